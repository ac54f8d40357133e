// The main window on a real register, offscreen: its menus, toolbar and
// context menus with their captions, accelerators and enabling; the tabs over
// the tree; the tree drawn with its icons; the frame each level shows; the
// frame base's edit mode; the exit command; and a picture of the window in the
// build folder (screenshots/main-window.png) to be looked at.
#include "db/unFBUtils.h"
#include "register/BondKey.h"
#include "register/RegisterTree.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"
#include "ui/UnArvoreView.h"
#include "ui/ZoltIcons.h"
#include "ui/uFramePadrao.h"
#include "ui/uPrincipal.h"
#include "ui/uProgImporta.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Employer inscriptions. kOffice is inserted as the responsible party ("R"), the others as
// employers ("E").
constexpr qint64 kOffice = 11111111000191LL;
constexpr qint64 kAlfa = 22222222000191LL;
constexpr qint64 kBeta = 33333333000191LL;
constexpr qint64 kDelta = 44444444000191LL;
constexpr qint64 kGama = 55555555000191LL;

// PIS numbers of the five workers.
constexpr qint64 kAna = 10000000001LL;
constexpr qint64 kCarlos = 10000000002LL;
constexpr qint64 kDiana = 10000000003LL;
constexpr qint64 kEdson = 10000000004LL;
constexpr qint64 kFabio = 10000000005LL;

TBondKey Key(qint64 employer, qint64 pis)
{
    // Every bond in the register uses the same first and fourth fields and the date 2015-03-02.
    // The CLI argument "1:employer:pis:1:02/03/2015" below names these same five values.
    return {1, employer, pis, 1, TDateTime::FromYmd(2015, 3, 2)};
}

// An accounting office responsible for four employers: one whose bonds are
// closed and processed, one with a bond marked and one not, one whose only
// bond has a name change pending at the bank, and one without bonds.
void FillRegister(TDBUtils& db)
{
    // Inserts an employer with inscription type 1; the kind letter goes into IC_ESTADO_EMPRESA,
    // and text goes through SqlText to be quoted.
    auto employer = [&db](qint64 inscription, const char* name, const char* kind) {
        db.Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                                  "IC_ESTADO_EMPRESA) VALUES (1, %1, %2, %3)")
                       .arg(QString::number(inscription), SqlText(QString::fromLatin1(name)),
                            SqlText(QString::fromLatin1(kind))));
    };
    auto worker = [&db](qint64 pis, const char* name) {
        db.Execute(QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (%1, %2)")
                       .arg(QString::number(pis), SqlText(QString::fromLatin1(name))));
    };
    // The movement state goes into IC_ESTADO_MOVIMENTO, and every bond is inserted with validation
    // 'N'. The tree test below maps state 0 to slot 3, 1 to 11, 2 to 23 and 3 to 25.
    auto bond = [&db](qint64 employerInscription, qint64 pis, int state) {
        db.Execute(Key(employerInscription, pis)
                       .InsertStatement(QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO"),
                                        {QStringLiteral("IC_ESTADO_MOVIMENTO"), QStringLiteral("IC_VALIDACAO_VINCULO")},
                                        {QString::number(state), SqlText(QStringLiteral("N"))}));
    };
    // A bank account of the bond, with its own name and number; both situation fields are 1.
    auto account = [&db](qint64 employerInscription, qint64 pis, int bankWorker, const char* name) {
        db.Execute(Key(employerInscription, pis)
                       .InsertStatement(QStringLiteral("QDVTBG10_CONTA_EMPREGADO_KAVO"),
                                        {QStringLiteral("NO_EMPREGADO"), QStringLiteral("NU_EMPREGADO_MOLVI"),
                                         QStringLiteral("NU_SITUACAO_CONTA_EMPREGADO"),
                                         QStringLiteral("NU_SITUACAO_CONTA_EMPRESA")},
                                        {SqlText(QString::fromLatin1(name)), QString::number(bankWorker),
                                         QStringLiteral("1"), QStringLiteral("1")}));
    };
    // Employers are inserted out of alphabetical order. The tree test still expects ALFA, BETA,
    // DELTA, GAMA, so the tree does not follow the order of insertion.
    employer(kOffice, "ESCRITORIO CONTABIL", "R");
    employer(kBeta, "BETA COMERCIO", "E");
    employer(kAlfa, "ALFA INDUSTRIA", "E");
    employer(kGama, "GAMA SERVICOS", "E");
    employer(kDelta, "DELTA LTDA", "E");
    worker(kAna, "ANA LIMA");
    worker(kCarlos, "CARLOS REIS");
    worker(kDiana, "DIANA COSTA");
    worker(kEdson, "EDSON MELO");
    worker(kFabio, "FABIO DE SOUZA");
    // Beta has one idle bond (Ana) and one marked (Carlos); Alfa has bonds in states 2 and 3;
    // Delta's only bond is Fabio's; Gama has none.
    bond(kBeta, kAna, 0);
    bond(kBeta, kCarlos, 1);
    bond(kAlfa, kDiana, 2);
    bond(kAlfa, kEdson, 3);
    bond(kDelta, kFabio, 0);
    // Fabio has two accounts, 901 and 902; the pending change below points at 902 and carries that
    // account's name.
    account(kDelta, kFabio, 901, "FABIO DE SOUZA");
    account(kDelta, kFabio, 902, "FABIO SOUZA");
    // An unconfirmed change of type 406 with the earlier name "FABIO SOUZA". In the tree it is the
    // child of FABIO DE SOUZA with slot 16, and selecting it asks 990301.
    db.Execute(Key(kDelta, kFabio)
                   .InsertStatement(QStringLiteral("QDVTBG05_ALTERACAO_CADASTRAL"),
                                    {QStringLiteral("NU_TIPO_ALTERACAO"), QStringLiteral("DE_CONTEUDO_ANTERIOR"),
                                     QStringLiteral("IC_CONFIRMACAO"), QStringLiteral("NU_EMPREGADO_MOLVI_ALT_CDSTL")},
                                    {QStringLiteral("406"), SqlText(QStringLiteral("FABIO SOUZA")),
                                     SqlText(QStringLiteral("N")), QStringLiteral("902")}));
}

// Every menu item as "Menu/Submenu/Item", hidden ones marked "(oculto)".
void CollectPaths(QMenu* menu, const QString& prefix, QStringList& paths)
{
    // Depth-first, in menu order. Separators are skipped; a submenu is not listed itself but adds
    // its text to the prefix of its items, as in "&Arquivo/&Novo/&Empresa". Hidden items are still
    // listed, marked, so the expected list pins them too.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString path = prefix + QLatin1Char('/') + action->text();
        if (action->menu()) {
            CollectPaths(action->menu(), path, paths);
            continue;
        }
        paths << (action->isVisible() ? path : path + QStringLiteral(" (oculto)"));
    }
}

QString DescribeTree(QTreeWidgetItem* item, int depth = 0)
{
    // One line per item: two spaces per level, the text, and the icon slot from kIconSlotRole in
    // brackets; children follow in their order.
    QString text = QString(depth * 2, QLatin1Char(' ')) + item->text(0) + QStringLiteral(" [") +
                   QString::number(item->data(0, TArvoreView::kIconSlotRole).toInt()) + QStringLiteral("]\n");
    for (int i = 0; i < item->childCount(); ++i)
        text += DescribeTree(item->child(i), depth + 1);
    return text;
}

// Plugs a do-nothing operation into every command, as the later windows do,
// so that only the selection rules decide.
void PlugEverything(TfrmPrincipal& window)
{
    // Walks every Command value from 0 to kCommandCount-1 and fills only the ones without a
    // handler, so the window's own handlers stay.
    for (int i = 0; i < kCommandCount; ++i)
        if (!window.HasCommandHandler(static_cast<Command>(i)))
            window.SetCommandHandler(static_cast<Command>(i), [] {});
}

// Each test builds a register, opens a main window on it, and finds parts of the window by object
// name.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The register is filled before any window opens, so the tree is built from it. Payment
        // date and frame mode are reset because tests below change the frame mode.
        db_ = &home_.Connect();
        FillRegister(*db_);
        global::SetPaymentDate(global::NullDate());
        SetFrameMode(frame_mode::kViewing);
    }
    // The tree model is emptied after each test, so the next window builds only from its own
    // register.
    void TearDown() override { Arvore().Clear(); }

    TfrmPrincipal& Open()
    {
        // Each call replaces the previous window. Tree, Item and the other helpers work on
        // window_, so Open must come first.
        window_ = std::make_unique<TfrmPrincipal>();
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        return *window_;
    }
    QTreeWidget* Tree() const { return window_->findChild<QTreeWidget*>(QStringLiteral("trvCadastro")); }
    QTreeWidgetItem* Item(const QString& text) const
    {
        // An exact match across all levels; there must be exactly one, and value(0) gives null
        // when there is none.
        const QList<QTreeWidgetItem*> found = Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << text.toStdString();
        return found.value(0);
    }
    void Select(const QString& text) { Tree()->setCurrentItem(Item(text)); }
    QString FrameShown() const
    {
        // The object name of pnlFrames' current page names the frame shown.
        return window_->findChild<QStackedWidget*>(QStringLiteral("pnlFrames"))->currentWidget()->objectName();
    }
    QAction* Action(const char* name) const { return window_->findChild<QAction*>(QString::fromLatin1(name)); }
    QWidget* ToolButton(const char* name) const
    {
        // Looks up a widget of the toolbar by object name, such as the drop-down buttons btnNovo
        // and btnImprimir.
        return window_->findChild<QToolBar*>(QStringLiteral("tbrPrincipal"))
            ->findChild<QWidget*>(QString::fromLatin1(name));
    }
    // Toolbar buttons that can be pressed, by their captions.
    QStringList EnabledToolButtons() const
    {
        // It is the toolbar widget's enabling that counts, not the action's; the caption is the
        // action's iconText.
        QStringList enabled;
        auto* bar = window_->findChild<QToolBar*>(QStringLiteral("tbrPrincipal"));
        for (QAction* action : bar->actions())
            if (!action->isSeparator() && bar->widgetForAction(action)->isEnabled())
                enabled << action->iconText();
        return enabled;
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    std::unique_ptr<TfrmPrincipal> window_;
};

TEST_F(MainWindow, MenusToolbarAndShortcutsCarryEveryCommand)
{
    TfrmPrincipal& window = Open();
    EXPECT_EQ(window.objectName(), QStringLiteral("frmPrincipal"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ZOLT Eletrônica"));
    // The window opens at a fixed 990×635.
    EXPECT_EQ(window.size(), QSize(990, 635));

    QStringList paths;
    QStringList tops;
    // Collects the top captions and every leaf path under each of them.
    for (QAction* top : window.menuBar()->actions()) {
        tops << top->text();
        CollectPaths(top->menu(), top->text(), paths);
    }
    EXPECT_EQ(tops,
              (QStringList{QStringLiteral("&Arquivo"), QStringLiteral("&Editar"), QStringLiteral("E&xibir"),
                           QStringLiteral("&Relatórios"), QStringLiteral("&Ferramentas"), QStringLiteral("A&juda")}));
    const QStringList expected{
        QStringLiteral("&Arquivo/&Novo/&Empresa"),
        QStringLiteral("&Arquivo/&Novo/&Trabalhador"),
        QStringLiteral("&Arquivo/Al&terar"),
        QStringLiteral("&Arquivo/Excl&uir"),
        QStringLiteral("&Arquivo/&Importar Folha"),
        QStringLiteral("&Arquivo/&Sair"),
        // The movement items show on the movement tab only.
        QStringLiteral("&Editar/Marcar Participação (oculto)"),
        QStringLiteral("&Editar/Desmarcar Participação (oculto)"),
        QStringLiteral("&Editar/&Retirar Fechamento (oculto)"),
        QStringLiteral("&Editar/&Localizar"),
        QStringLiteral("E&xibir/Arquivos &Gerados para Envio à MOLVI"),
        QStringLiteral("E&xibir/&Saldo Rescisório"),
        QStringLiteral("E&xibir/Arquivo &Reenvio Rejeitado (oculto)"),
        QStringLiteral("&Relatórios/&Cadastro/&Empresa"),
        QStringLiteral("&Relatórios/&Cadastro/&Trabalhador"),
        QStringLiteral("&Relatórios/&Cadastro/&Alteração Cadastral"),
        QStringLiteral("&Relatórios/&Inconsistência/&Folha de Pagamento"),
        QStringLiteral("&Relatórios/&Inconsistência/Fe&chamento"),
        QStringLiteral("&Relatórios/&Inconsistência/&Arquivo de Saldo &Rescisório"),
        QStringLiteral("&Relatórios/&Inconsistência/Arquivo Guias &Processadas na MOLVI"),
        QStringLiteral("&Relatórios/&Ocorrência Arquivo Saldo Rescisório"),
        QStringLiteral("&Relatórios/Oco&rrência Chave Identificação"),
        QStringLiteral("&Relatórios/&Guias/Por &Guias"),
        QStringLiteral("&Relatórios/&Guias/Por &Protocolo"),
        QStringLiteral("&Ferramentas/&Carga/Guias &Processadas na MOLVI"),
        QStringLiteral("&Ferramentas/&Carga/&Valor para Fins Rescisórios"),
        QStringLiteral("&Ferramentas/&Carga/Ocorrência Chave Identificação"),
        QStringLiteral("&Ferramentas/&Carga/&Índices do KAVO"),
        QStringLiteral("&Ferramentas/&Carga/Instituição Consig&natária"),
        QStringLiteral("&Ferramentas/&Gerar/Solicitação de Saldo &Rescisório"),
        QStringLiteral("&Ferramentas/&Gerar/Solicitação de Reenvio de Guias &Processadas na MOLVI"),
        QStringLiteral("&Ferramentas/&Fazer Backup"),
        QStringLiteral("&Ferramentas/&Restaurar Backup"),
        QStringLiteral("&Ferramentas/Restaurar Backup (&Versão Anterior) (oculto)"),
        QStringLiteral("A&juda/&Ajuda"),
        QStringLiteral("A&juda/Site da &MOLVI"),
        QStringLiteral("A&juda/&Sobre ..."),
    };
    // The whole list is compared in order, so any added, moved or renamed item, or a change in
    // visibility, changes it.
    EXPECT_EQ(paths, expected);

    EXPECT_EQ(Action("actAlterar")->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(Action("actExcluir")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(Action("actAjuda")->shortcut(), QKeySequence(Qt::Key_F1));
    // Help has an application-wide shortcut: F1 works in any window of the program, not only the
    // main one.
    EXPECT_EQ(Action("actAjuda")->shortcutContext(), Qt::ApplicationShortcut);

    QStringList toolbar;
    auto* bar = window.findChild<QToolBar*>(QStringLiteral("tbrPrincipal"));
    // Toolbar captions in order, separators left out.
    for (QAction* action : bar->actions())
        if (!action->isSeparator())
            toolbar << action->iconText();
    EXPECT_EQ(toolbar, (QStringList{QStringLiteral("Novo"), QStringLiteral("Alterar"), QStringLiteral("Excluir"),
                                    QStringLiteral("Importar Folha"), QStringLiteral("Relatórios"),
                                    QStringLiteral("Localizar"), QStringLiteral("Ajuda"), QStringLiteral("Sair")}));
    // Novo and Relatórios open their menus at once on a press (InstantPopup), so their default
    // actions must carry a menu.
    for (const char* button : {"btnNovo", "btnImprimir"}) {
        auto* dropDown = qobject_cast<QToolButton*>(ToolButton(button));
        ASSERT_NE(dropDown, nullptr) << button;
        EXPECT_EQ(dropDown->popupMode(), QToolButton::InstantPopup);
        ASSERT_NE(dropDown->defaultAction()->menu(), nullptr) << button;
    }
    QStringList reports;
    // The toolbar's report menu is walked under the prefix "Relatórios"; it holds eight leaves.
    CollectPaths(qobject_cast<QToolButton*>(ToolButton("btnImprimir"))->defaultAction()->menu(),
                 QStringLiteral("Relatórios"), reports);
    EXPECT_EQ(reports.size(), 8);
    EXPECT_TRUE(reports.contains(QStringLiteral("Relatórios/&Ocorrência Arquivo Saldo Rescisório")));

    // Every command but the movement's (which need a worker or an open
    // movement) and the older backup's restore is plugged in.
    Select(QStringLiteral("BETA COMERCIO"));
    QStringList enabled;
    // With an employer selected, every enabled and visible "act" object is collected and sorted.
    // actNovaEmpresa is not in the list, and actRestaurarBackupAntigo is checked as disabled
    // below.
    for (QAction* action : window.findChildren<QAction*>())
        if (action->objectName().startsWith(QStringLiteral("act")) && action->isEnabled() && action->isVisible())
            enabled << action->objectName();
    enabled.sort();
    EXPECT_EQ(enabled, (QStringList{QStringLiteral("actAjuda"),
                                    QStringLiteral("actAlterar"),
                                    QStringLiteral("actArquivosGerados"),
                                    QStringLiteral("actCargaChave"),
                                    QStringLiteral("actCargaConsignataria"),
                                    QStringLiteral("actCargaGuiasProcessadas"),
                                    QStringLiteral("actCargaIndices"),
                                    QStringLiteral("actCargaSaldo"),
                                    QStringLiteral("actExcluir"),
                                    QStringLiteral("actFazerBackup"),
                                    QStringLiteral("actGerarReenvio"),
                                    QStringLiteral("actGerarSolicitacaoSaldo"),
                                    QStringLiteral("actGuiasPorGuia"),
                                    QStringLiteral("actGuiasPorProtocolo"),
                                    QStringLiteral("actImportarFolha"),
                                    QStringLiteral("actImprimir"),
                                    QStringLiteral("actLocalizar"),
                                    QStringLiteral("actNovoTrabalhador"),
                                    QStringLiteral("actRelAlteracaoCadastral"),
                                    QStringLiteral("actRelEmpresa"),
                                    QStringLiteral("actRelInconsistenciaFechamento"),
                                    QStringLiteral("actRelInconsistenciaFolha"),
                                    QStringLiteral("actRelInconsistenciaGuias"),
                                    QStringLiteral("actRelInconsistenciaSaldo"),
                                    QStringLiteral("actRelOcorrenciaChave"),
                                    QStringLiteral("actRelOcorrenciaSaldo"),
                                    QStringLiteral("actRelTrabalhador"),
                                    QStringLiteral("actRestaurarBackup"),
                                    QStringLiteral("actSair"),
                                    QStringLiteral("actSaldoRescisorio"),
                                    QStringLiteral("actSiteMolvi"),
                                    QStringLiteral("actSobre")}));
    // The drop-downs open on what they hold ("Novo" the new worker,
    // "Relatórios" the reports).
    EXPECT_EQ(EnabledToolButtons(),
              (QStringList{QStringLiteral("Novo"), QStringLiteral("Alterar"), QStringLiteral("Excluir"),
                           QStringLiteral("Importar Folha"), QStringLiteral("Relatórios"), QStringLiteral("Localizar"),
                           QStringLiteral("Ajuda"), QStringLiteral("Sair")}));
    EXPECT_FALSE(Action("actRestaurarBackupAntigo")->isEnabled());
}

TEST_F(MainWindow, TreeShowsTheRegisterWithTheIconOfEachState)
{
    Open();
    ASSERT_EQ(Tree()->topLevelItemCount(), 1);
    Tree()->expandAll();
    // Whole tree with each slot. Delta (with a bond) and Gama (without one) both show slot 1, and
    // the pending change shows under its worker.
    EXPECT_EQ(DescribeTree(Tree()->topLevelItem(0)), QStringLiteral("ESCRITORIO CONTABIL [0]\n"
                                                                    "  ALFA INDUSTRIA [24]\n"
                                                                    "    DIANA COSTA [23]\n"
                                                                    "    EDSON MELO [25]\n"
                                                                    "  BETA COMERCIO [9]\n"
                                                                    "    ANA LIMA [3]\n"
                                                                    "    CARLOS REIS [11]\n"
                                                                    "  DELTA LTDA [1]\n"
                                                                    "    FABIO DE SOUZA [3]\n"
                                                                    "      FABIO SOUZA [16]\n"
                                                                    "  GAMA SERVICOS [1]\n"));
    // Each slot has its own drawing, and each item shows its slot's.
    QSet<QByteArray> drawings;
    // Each slot's 16-pixel drawing goes into a set as raw pixels; nine entries for nine slots
    // means no two share a drawing. Slot 2 has none.
    for (const int slot : {0, 1, 3, 9, 11, 16, 23, 24, 25}) {
        ASSERT_FALSE(TreeIcon(slot).isNull()) << slot;
        const QImage image = TreeIcon(slot).pixmap(16).toImage();
        drawings.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(drawings.size(), 9);
    EXPECT_TRUE(TreeIcon(2).isNull());
    // Equal cache keys show that an item holds the very icon TreeIcon gives for its slot.
    EXPECT_EQ(Item(QStringLiteral("EDSON MELO"))->icon(0).cacheKey(), TreeIcon(25).cacheKey());
    EXPECT_EQ(Item(QStringLiteral("ALFA INDUSTRIA"))->icon(0).cacheKey(), TreeIcon(24).cacheKey());
    // The first node is selected.
    EXPECT_EQ(Tree()->currentItem(), Tree()->topLevelItem(0));
    // On opening, the root is current and the responsible party's frame is shown.
    EXPECT_EQ(FrameShown(), QStringLiteral("frmResponsavel"));
}

TEST_F(MainWindow, EachLevelShowsItsFrameOnEachTab)
{
    TfrmPrincipal& window = Open();
    // With every command plugged in, only the selection rules decide what is enabled.
    PlugEverything(window);
    struct Case {
        TTreeTab tab;
        const char* node;
        const char* frame;
        const char* title;
    };
    // Level and tab choose the frame. An employer shows the same frame on both tabs; the root and
    // a worker show other frames on the movement tab.
    const Case cases[] = {
        {TTreeTab::Register, "ESCRITORIO CONTABIL", "frmResponsavel", "Cadastro de Responsável"},
        {TTreeTab::Register, "BETA COMERCIO", "frmEmpresas", "Cadastro de Empresa"},
        {TTreeTab::Register, "ANA LIMA", "frmFuncionarios", "Cadastro de Trabalhador"},
        {TTreeTab::Movement, "ESCRITORIO CONTABIL", "frmAbreMovimento", "Abertura de Movimento"},
        {TTreeTab::Movement, "BETA COMERCIO", "frmEmpresas", "Cadastro de Empresa"},
        {TTreeTab::Movement, "ANA LIMA", "frmDadosComplementares", "Complemento de Saldo do Trabalhador"},
    };
    for (const Case& c : cases) {
        window.SetCurrentTab(c.tab);
        Select(QString::fromLatin1(c.node));
        EXPECT_EQ(FrameShown(), QString::fromLatin1(c.frame)) << c.node;
        auto* frame = qobject_cast<TFramePadrao*>(
            window.findChild<QStackedWidget*>(QStringLiteral("pnlFrames"))->currentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Title(), QString::fromUtf8(c.title));
        // Changing the selection never leaves the frame in edit mode.
        EXPECT_EQ(FrameMode(), frame_mode::kViewing);
    }
    // The root's selection keeps the responsible party for the movement.
    window.SetCurrentTab(TTreeTab::Register);
    // Selecting the root stores the responsible party's inscription and name in the window.
    Select(QStringLiteral("ESCRITORIO CONTABIL"));
    EXPECT_EQ(window.ResponsibleParty().inscription, kOffice);
    EXPECT_EQ(window.ResponsibleParty().name, QStringLiteral("ESCRITORIO CONTABIL"));

    // The worker menu: only a processed worker prints its processed guide,
    // and closed items cannot be changed.
    Select(QStringLiteral("EDSON MELO"));
    // Edson (state 3) may print his processed guide but not be changed; Diana (state 2) may not
    // print; Ana (state 0) may be changed.
    EXPECT_EQ(window.SelectionCommands().contextMenu, TTreeMenu::Worker);
    EXPECT_TRUE(Action("actImprimirGuiaProcessada")->isEnabled());
    EXPECT_FALSE(Action("actAlterar")->isEnabled());
    Select(QStringLiteral("DIANA COSTA"));
    EXPECT_FALSE(Action("actImprimirGuiaProcessada")->isEnabled());
    Select(QStringLiteral("ANA LIMA"));
    EXPECT_TRUE(Action("actAlterar")->isEnabled());
    EXPECT_TRUE(window.ContextMenu(TTreeMenu::Worker)->actions().contains(Action("actImprimirGuiaProcessada")));

    // The movement tab: participating items get the unmarking menu, the
    // others the marking one, with the single items.
    window.SetCurrentTab(TTreeTab::Movement);
    // On the movement tab Beta gets the unmarking menu and Ana the marking one. actMarcarTodos
    // stays hidden while a single item is selected.
    Select(QStringLiteral("BETA COMERCIO"));
    EXPECT_EQ(window.SelectionCommands().contextMenu, TTreeMenu::Unmarking);
    EXPECT_TRUE(window.ContextMenu(TTreeMenu::Unmarking)->actions().contains(Action("actDesmarcarParticipacao")));
    Select(QStringLiteral("ANA LIMA"));
    EXPECT_EQ(window.SelectionCommands().contextMenu, TTreeMenu::Marking);
    EXPECT_TRUE(Action("actMarcarParticipacao")->isVisible());
    EXPECT_FALSE(Action("actMarcarTodos")->isVisible());
}

TEST_F(MainWindow, TabsSwitchTheToolbarAndTheEditMenu)
{
    TfrmPrincipal& window = Open();
    PlugEverything(window);
    // On the register tab an employer allows a new worker, but not a new employer.
    Select(QStringLiteral("BETA COMERCIO"));
    EXPECT_EQ(EnabledToolButtons(),
              (QStringList{QStringLiteral("Novo"), QStringLiteral("Alterar"), QStringLiteral("Excluir"),
                           QStringLiteral("Importar Folha"), QStringLiteral("Relatórios"), QStringLiteral("Localizar"),
                           QStringLiteral("Ajuda"), QStringLiteral("Sair")}));
    EXPECT_TRUE(Action("actNovoTrabalhador")->isEnabled());
    EXPECT_FALSE(Action("actNovaEmpresa")->isEnabled());

    auto* tabs = window.findChild<QTabBar*>(QStringLiteral("tabArvore"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("&Cadastro"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("&Movimento"));
    // The movement tab leaves five buttons enabled, the same for each level and state tried.
    tabs->setCurrentIndex(1);
    const QStringList reduced{QStringLiteral("Importar Folha"), QStringLiteral("Relatórios"),
                              QStringLiteral("Localizar"), QStringLiteral("Ajuda"), QStringLiteral("Sair")};
    EXPECT_EQ(EnabledToolButtons(), reduced);
    // Whatever is selected there.
    for (const char* node : {"ESCRITORIO CONTABIL", "ALFA INDUSTRIA", "ANA LIMA", "EDSON MELO"}) {
        Select(QString::fromLatin1(node));
        EXPECT_EQ(EnabledToolButtons(), reduced) << node;
    }
    // The "&Editar" menu shows its movement items there, as they apply.
    Select(QStringLiteral("BETA COMERCIO"));
    // Emitting aboutToShow runs the menu's update without opening it. For Beta on the movement
    // tab: unmark and withdraw-closing are shown, mark is hidden.
    QMenu* edit = window.findChild<QMenu*>(QStringLiteral("mnuEditar"));
    emit edit->aboutToShow();
    EXPECT_FALSE(Action("actEdtMarcarParticipacao")->isVisible());
    EXPECT_TRUE(Action("actEdtDesmarcarParticipacao")->isVisible());
    EXPECT_TRUE(Action("actEdtRetirarFechamento")->isVisible());

    // Back on the register tab all eight buttons are enabled and the movement items are hidden
    // again.
    tabs->setCurrentIndex(0);
    EXPECT_EQ(EnabledToolButtons().size(), 8);
    emit edit->aboutToShow();
    EXPECT_FALSE(Action("actEdtDesmarcarParticipacao")->isVisible());
    EXPECT_FALSE(Action("actEdtRetirarFechamento")->isVisible());
}

TEST_F(MainWindow, CommandsWithADialogDisableTheWindowAroundIt)
{
    TfrmPrincipal& window = Open();
    QStringList enabledDuring;
    // The handler records what is enabled while it runs: only pnlFrames. The tab bar, tree,
    // toolbar and every top menu are disabled, and all of them come back after it returns.
    window.SetCommandHandler(Command::ArquivosGerados, [&] {
        for (const char* name : {"tabArvore", "trvCadastro", "tbrPrincipal", "pnlFrames"})
            if (window.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled())
                enabledDuring << QString::fromLatin1(name);
        for (QAction* top : window.menuBar()->actions())
            if (top->isEnabled())
                enabledDuring << top->text();
    });
    ASSERT_TRUE(Action("actArquivosGerados")->isEnabled());
    Action("actArquivosGerados")->trigger();
    EXPECT_EQ(enabledDuring, QStringList{QStringLiteral("pnlFrames")});
    EXPECT_TRUE(Tree()->isEnabled());
    EXPECT_TRUE(window.findChild<QToolBar*>(QStringLiteral("tbrPrincipal"))->isEnabled());
    for (QAction* top : window.menuBar()->actions())
        EXPECT_TRUE(top->isEnabled()) << top->text().toStdString();
}

// A register frame with a field: its "Al&terar" takes the window out of
// browsing, "&Cancelar" brings it back and has the selection loaded again.
class EditableFrame : public TFramePadrao {
public:
    // The object name is the employer frame's, so FrameShown reports it like the real one. The
    // field is placed in Body().
    EditableFrame() : TFramePadrao(QStringLiteral("Cadastro de Empresa"), QStringLiteral("10"))
    {
        setObjectName(QStringLiteral("frmEmpresas"));
        name = new QLineEdit(Body());
        name->setText(QStringLiteral("BETA COMERCIO"));
    }
    bool LoadEntry(const TRecArvore& entry) override
    {
        // Counts loads and keeps the text loaded, so the test can see when the selection was
        // loaded again.
        ++loads;
        loaded = entry.text;
        return true;
    }
    QLineEdit* name;
    int loads = 0;
    QString loaded;
};

TEST_F(MainWindow, FrameEditModeDisablesTheTreeAndKeepsTheFrame)
{
    TfrmPrincipal& window = Open();
    auto* frame = new EditableFrame();
    // The frame takes the employer level's place in the window.
    window.SetFrame(TTreeFrame::Employer, frame);
    Select(QStringLiteral("BETA COMERCIO"));
    EXPECT_EQ(FrameShown(), QStringLiteral("frmEmpresas"));
    EXPECT_EQ(frame->loaded, QStringLiteral("BETA COMERCIO"));
    auto* alterar = frame->findChild<QPushButton*>(QStringLiteral("btnAlterar"));
    auto* salvar = frame->findChild<QPushButton*>(QStringLiteral("btnSalvar"));
    auto* cancelar = frame->findChild<QPushButton*>(QStringLiteral("btnCancelar"));
    EXPECT_TRUE(alterar->isVisible());
    EXPECT_FALSE(salvar->isVisible());
    EXPECT_EQ(alterar->text(), QStringLiteral("Al&terar"));
    EXPECT_EQ(frame->findChild<QPushButton*>(QStringLiteral("btnExcluir"))->text(), QStringLiteral("Excl&uir"));

    // browsingChanged is watched: entering edit mode must emit it exactly once, with false.
    QSignalSpy browsing(frame, &TFramePadrao::browsingChanged);
    // Alterar switches to editing: tree, tabs and toolbar are disabled, the frame stays enabled,
    // Salvar and Cancelar appear, Alterar hides, and the field keeps its record.
    QTest::mouseClick(alterar, Qt::LeftButton);
    EXPECT_EQ(FrameMode(), frame_mode::kEditing);
    ASSERT_EQ(browsing.count(), 1);
    EXPECT_FALSE(browsing.at(0).at(0).toBool());
    EXPECT_FALSE(Tree()->isEnabled());
    EXPECT_FALSE(window.findChild<QTabBar*>(QStringLiteral("tabArvore"))->isEnabled());
    EXPECT_FALSE(window.findChild<QToolBar*>(QStringLiteral("tbrPrincipal"))->isEnabled());
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(salvar->isVisible() && salvar->isEnabled());
    EXPECT_TRUE(cancelar->isVisible() && cancelar->isEnabled());
    EXPECT_FALSE(alterar->isVisible());
    EXPECT_EQ(frame->name->text(), QStringLiteral("BETA COMERCIO")); // editing keeps the record

    const int loadsBefore = frame->loads;
    // The window is activated and the field focused, so the Escape key reaches the frame.
    QApplication::setActiveWindow(&window);
    frame->name->setFocus();
    QTest::keyClick(frame->name, Qt::Key_Escape); // Escape answers "&Cancelar"
    EXPECT_EQ(FrameMode(), frame_mode::kViewing);
    EXPECT_TRUE(Tree()->isEnabled());
    EXPECT_TRUE(alterar->isVisible());
    EXPECT_FALSE(cancelar->isVisible());
    // Cancelling loads the selection again, so the count of loads must go up.
    EXPECT_GT(frame->loads, loadsBefore);

    // A new record starts from empty controls.
    SetFrameMode(frame_mode::kNew);
    // In kNew mode Alterar empties the controls; Salvar then returns to viewing and enables the
    // tree.
    frame->Alterar();
    EXPECT_EQ(FrameMode(), frame_mode::kNew);
    EXPECT_TRUE(frame->name->text().isEmpty());
    frame->Salvar();
    EXPECT_EQ(FrameMode(), frame_mode::kViewing);
    EXPECT_TRUE(Tree()->isEnabled());
}

TEST_F(MainWindow, PendingChangeIsAskedAboutWhenSelected)
{
    ScriptedInteraction ui;
    Open();
    // kCancel is queued for the question the selection will raise.
    ui.Answer(results::kCancel);
    Select(QStringLiteral("FABIO SOUZA"));
    // The question comes later through the event loop, so events are processed until a message
    // arrives or 5 seconds pass.
    QElapsedTimer waited;
    waited.start();
    while (ui.Messages().isEmpty() && waited.elapsed() < 5000)
        QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].text.startsWith(QStringLiteral("990301"))) << ui.Messages()[0].text.toStdString();
    // Cancelled: the change stays and its worker is selected.
    EXPECT_EQ(Tree()->currentItem(), Item(QStringLiteral("FABIO DE SOUZA")));
    // Cancelled: the change stays the worker's only child, and the selection falls back to the
    // worker with its frame.
    EXPECT_EQ(FrameShown(), QStringLiteral("frmFuncionarios"));
    EXPECT_EQ(Item(QStringLiteral("FABIO DE SOUZA"))->childCount(), 1);
}

// The guide return load changes icons from the background thread: the tree
// is drawn again once the operation has ended, not while it runs.
TEST_F(MainWindow, IconsChangedByABackgroundOperationAreDrawnWhenItEnds)
{
    TfrmPrincipal& window = Open();
    // The node id is taken on the interface thread, before the operation runs on the background
    // thread.
    const TNodeId carlos = TArvoreView::NodeOf(Item(QStringLiteral("CARLOS REIS")));
    std::atomic<bool> changed{false};
    // The operation changes Carlos's state in the shared model, raises the flag, then sleeps 300
    // ms so the interface thread can sample while it is still running.
    TFunctionOperation operation([&](IProgressSink&) {
        Arvore().SetEntryState(carlos, 3);
        changed = true;
        QThread::msleep(300); // the interface thread goes on meanwhile
        TOperationOutcome outcome;
        outcome.success = true;
        return outcome;
    });
    // What the interface thread draws while the operation runs.
    QSet<int> slotsWhileRunning;
    // Every 10 ms, while progress.exec runs its event loop, Carlos's slot is recorded, only after
    // the change and while a thread is still running. The set must hold just the old slot: empty
    // would mean nothing was sampled, and two values a redraw during the run.
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        if (changed && TMyThread::Running() > 0)
            slotsWhileRunning << Item(QStringLiteral("CARLOS REIS"))->data(0, TArvoreView::kIconSlotRole).toInt();
    });
    sample.start(10);
    // exec runs the operation and returns after it ends.
    TfrmProgImporta progress(4, QStringLiteral("Importação de Arquivo Processado"), QString(),
                             {QStringLiteral("Validando arquivo")}, operation, &window);
    progress.exec();
    sample.stop();
    EXPECT_EQ(slotsWhileRunning, QSet<int>{tree_icon::kWorkerParticipating});
    QElapsedTimer waited;
    waited.start();
    // The loop waits on slot 25 and the check uses kWorkerProcessed, so the two must agree. Beta
    // is checked for kEmployerIdle.
    while (Item(QStringLiteral("CARLOS REIS"))->data(0, TArvoreView::kIconSlotRole).toInt() != 25 &&
           waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Item(QStringLiteral("CARLOS REIS"))->data(0, TArvoreView::kIconSlotRole).toInt(),
              tree_icon::kWorkerProcessed);
    EXPECT_EQ(Item(QStringLiteral("BETA COMERCIO"))->data(0, TArvoreView::kIconSlotRole).toInt(),
              tree_icon::kEmployerIdle);
}

} // namespace

// Catches the bank's site instead of starting a browser.
class SiteCatcher : public QObject {
    Q_OBJECT
public:
    // Each URL handed over is stored instead of opening a browser.
    QList<QUrl> opened;
public slots:
    // A slot, because QDesktopServices calls the handler by the name "open".
    void open(const QUrl& url) { opened << url; }
};

namespace {

TEST_F(MainWindow, SiteOpensInTheBrowserAndExitDisconnects)
{
    TfrmPrincipal& window = Open();
    SiteCatcher catcher;
    // The https handler is set only around the command, so no other test routes https here.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    Action("actSiteMolvi")->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_TRUE(catcher.opened[0].host().contains(QStringLiteral("molvi")))
        << catcher.opened[0].toString().toStdString();

    // The scratch folder goes with the exit; a link in its place is removed
    // as a link, and what it pointed at stays.
    QTemporaryDir elsewhere;
    // TEMP is made a link to a separate folder holding one file. Exiting must remove the link
    // without following it, close the database (global::Database becomes null) and hide the
    // window.
    QFile kept(elsewhere.filePath(QStringLiteral("guardado.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    ASSERT_TRUE(QFile::link(elsewhere.path(), home_.Path(QStringLiteral("TEMP"))));
    ASSERT_NE(global::Database(), nullptr);
    Action("actSair")->trigger();
    EXPECT_FALSE(QFileInfo::exists(home_.Path(QStringLiteral("TEMP"))));
    EXPECT_FALSE(QFileInfo(home_.Path(QStringLiteral("TEMP"))).isSymLink());
    EXPECT_TRUE(QFile::exists(elsewhere.filePath(QStringLiteral("guardado.txt"))));
    EXPECT_EQ(global::Database(), nullptr);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindow, AboutBoxShowsTheVersionWithTheWindowDisabled)
{
    TfrmPrincipal& window = Open();
    QString title;
    QString details;
    bool treeEnabled = true;
    // The about box is modal, so trigger returns only after it closes. The timer fires inside its
    // loop, reads the title, the informative text and the tree's state, then accepts it.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        details = box->informativeText();
        treeEnabled = Tree()->isEnabled();
        box->accept();
    });
    Action("actSobre")->trigger();
    EXPECT_EQ(title, QStringLiteral("Sobre o ZOLT"));
    // The version text must be non-empty and appear in the box; the tree is disabled while the box
    // is open and enabled after.
    EXPECT_FALSE(window.VersionText().trimmed().isEmpty());
    EXPECT_TRUE(details.contains(window.VersionText().trimmed())) << details.toStdString();
    EXPECT_FALSE(treeEnabled);
    EXPECT_TRUE(Tree()->isEnabled());
}

TEST_F(MainWindow, GuideConsultationCommandOpensTheGuideFilter)
{
    Open();
    QString opened;
    // The modal is identified by its class name, then closed so that trigger returns.
    QTimer::singleShot(50, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        opened = QString::fromLatin1(dialog->metaObject()->className());
        dialog->close();
    });
    Action("actGuiasPorGuia")->trigger();
    EXPECT_EQ(opened, QStringLiteral("TfrmFiltroGuia"));
}

TEST_F(MainWindow, ProtocolReceiptIsAttachedOrRefusedWithItsMessage)
{
    TfrmPrincipal& window = Open();
    ScriptedInteraction ui;
    // An empty path, as from a cancelled dialog, shows nothing.
    window.AttachReceipt(QString()); // the dialog was cancelled
    EXPECT_TRUE(ui.Messages().isEmpty());
    home_.WriteFile(QStringLiteral("recibo.xml"), "isto não é um recibo");
    // A file that is not a receipt gives an FE0385 message, and the protocol command stays
    // enabled.
    window.AttachReceipt(home_.Path(QStringLiteral("recibo.xml")));
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].text.startsWith(QStringLiteral("FE0385 - "))) << ui.Messages()[0].text.toStdString();
    EXPECT_TRUE(Action("actGuiasPorProtocolo")->isEnabled());
}

TEST_F(MainWindow, ExitRemovesTheScratchFolder)
{
    TfrmPrincipal& window = Open();
    // A nested folder with a file, so that exiting has to remove the whole tree under TEMP.
    ASSERT_TRUE(QDir().mkpath(home_.Path(QStringLiteral("TEMP/sub"))));
    home_.WriteFile(QStringLiteral("TEMP/sub/a.txt"), "x");
    Action("actSair")->trigger();
    EXPECT_FALSE(QFileInfo::exists(home_.Path(QStringLiteral("TEMP"))));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindow, ScreenshotOfTheRegisterTab)
{
    TfrmPrincipal& window = Open();
    // Events are processed before each grab, so the picture shows the selection; one picture is
    // taken per tab.
    Tree()->expandAll();
    Select(QStringLiteral("CARLOS REIS"));
    QApplication::processEvents();
    const QString folder = QStringLiteral(ZOLT_PROGRAM_DIR "/../screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/main-window.png");
    ASSERT_TRUE(window.grab().save(file));
    window.SetCurrentTab(TTreeTab::Movement);
    Select(QStringLiteral("BETA COMERCIO"));
    QApplication::processEvents();
    ASSERT_TRUE(window.grab().save(folder + QStringLiteral("/main-window-movimento.png")));
    EXPECT_TRUE(QFile::exists(file));
}

} // namespace

#include "main_window_test.moc"

namespace {

// Runs zolt-cli on the test's program folder: another seat, in another
// process, on the same register.
int OtherSeat(const TestHome& home, const QStringList& arguments, QString* err = nullptr)
{
    // Runs zolt-cli with --home and the test's program folder followed by the arguments. It gives
    // -1 when the process does not finish within 120 s or ends abnormally, and the exit code
    // otherwise; stderr goes to err when err is given.
    QProcess cli;
    cli.start(QStringLiteral(ZOLT_CLI), QStringList{QStringLiteral("--home"), home.Path()} + arguments);
    if (!cli.waitForFinished(120000))
        return -1;
    if (err)
        *err = QString::fromUtf8(cli.readAllStandardError());
    return cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
}

}  // namespace

TEST_F(MainWindow, AChangeCommittedByAnotherSeatAppearsInTheTreeOnceThisSeatIsFree)
{
    Open();
    Tree()->expandAll();
    Select(QStringLiteral("CARLOS REIS"));
    // slot reads an item's icon slot. waitFor polls every 50 ms through qWait, which keeps events
    // flowing, for up to 20 s, then returns the last check.
    const auto slot = [this](const char* text) {
        return Item(QString::fromLatin1(text))->data(0, TArvoreView::kIconSlotRole).toInt();
    };
    const auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 20000)
            QTest::qWait(50);
        return done();
    };
    // Carlos starts marked (state 1, slot 11).
    ASSERT_EQ(slot("CARLOS REIS"), 11);

    // Another seat takes Carlos out of the movement: the tree shows it, and
    // Carlos is still the selection.
    QString err;
    // The other seat unmarks Carlos through his bond key. The tree shows slot 3 without this
    // window doing anything, and the selection stays on Carlos.
    ASSERT_EQ(OtherSeat(home_, {QStringLiteral("movement"), QStringLiteral("unmark"), QStringLiteral("--bond"),
                                QStringLiteral("1:%1:%2:1:02/03/2015").arg(kBeta).arg(kCarlos)},
                        &err),
              0)
        << err.toStdString();
    EXPECT_TRUE(waitFor([&] { return slot("CARLOS REIS") == 3; })) << slot("CARLOS REIS");
    ASSERT_NE(Tree()->currentItem(), nullptr);
    EXPECT_EQ(Tree()->currentItem()->text(0), QStringLiteral("CARLOS REIS"));

    // A seat in this process, through a connection of its own, is another
    // seat as well.
    {
        // A connection with copied settings updates Ana to state 1; the tree follows with 11. The
        // connection ends at the close of the block.
        TIbxUtils third;
        third.CopyConnection(*db_);
        third.Connect();
        third.Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1 WHERE ") +
                      Key(kBeta, kAna).Where());
    }
    EXPECT_TRUE(waitFor([&] { return slot("ANA LIMA") == 11; })) << slot("ANA LIMA");

    // While a record is being typed here, the tree waits; it follows as soon
    // as the record is saved or given up.
    SetFrameMode(frame_mode::kEditing);
    // In edit mode the other seat's unmarking of Ana is held back: after 2 s she still shows 11.
    // Back in viewing she turns 3, and the selection is kept.
    ASSERT_EQ(OtherSeat(home_, {QStringLiteral("movement"), QStringLiteral("unmark"), QStringLiteral("--bond"),
                                QStringLiteral("1:%1:%2:1:02/03/2015").arg(kBeta).arg(kAna)},
                        &err),
              0)
        << err.toStdString();
    QTest::qWait(2000);
    EXPECT_EQ(slot("ANA LIMA"), 11) << "refreshed while a record was being typed";
    SetFrameMode(frame_mode::kViewing);
    EXPECT_TRUE(waitFor([&] { return slot("ANA LIMA") == 3; })) << slot("ANA LIMA");
    EXPECT_EQ(Tree()->currentItem()->text(0), QStringLiteral("CARLOS REIS"));

    // This seat's own commits go into its tree as it makes them; the change
    // event they post back is not taken for another seat's.
    db_->Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1 WHERE ") +
                 Key(kBeta, kCarlos).Where());
    // This window's own connection sets Carlos to 1 straight in the table, past the tree. If its
    // change event were taken for another seat's, the tree would be rebuilt and show 11; staying 3
    // shows that it was not.
    QTest::qWait(2000);
    EXPECT_EQ(slot("CARLOS REIS"), 3) << "the tree was built again for this seat's own change";
    // A picture of the window after the other seats' changes, to be looked at.
    const QString folder = QStringLiteral(ZOLT_PROGRAM_DIR "/../screenshots");
    QDir().mkpath(folder);
    window_->grab().save(folder + QStringLiteral("/main-window-other-seat.png"));
}
