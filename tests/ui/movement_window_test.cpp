// The collection movement from the main window, offscreen, on a real program
// folder: the participation commands of the movement tab on a worker, an
// employer and the root, the simulation, and the closing with its
// confirmation, work-booklet declaration and save dialog, which writes the
// envelope, closes the bonds and ends the movement; then the withdrawal. A
// closing the user leaves at the declaration or the save dialog changes
// nothing. Pictures of the declaration and of the closed tree go to the build
// folder's screenshots/.
#include "../movement/MovementFixture.h"
#include "ModalWatcher.h"
#include "files/out/unTArqRescisorio.h"
#include "reports/paint/BandedReport.h"
#include "ui/QtInteraction.h"
#include "ui/UnArvoreView.h"
#include "ui/uAbreMovimento.h"
#include "ui/uDeclaracao.h"
#include "ui/uFramePadrao.h"
#include "ui/uPrincipal.h"
#include "ui/uQReportPreview.h"
#include "ui/uRelatorios.h"
#include "ui/uSimulaMovimento.h"
#include "ui/widgets/DateField.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace {

using namespace movement_test;
using ui_test::ModalWatcher;
using ui_test::ScreenshotFolder;

const char kRoot[] = "ESCRITORIO CONTABIL";
const char kFirstName[] = "EMPRESA TESTE";
const char kSecondName[] = "Segunda Empresa";

class MovementWindow : public MovementRegister {
public:
    void SetUp() override
    {
        MovementRegister::SetUp();
        // The termination file's header and employer records carry the state.
        Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET SG_UF = 'SP', NO_LOCALIDADE = 'SAO PAULO'"));
        a_ = OnTime(0);
        b_ = OnTime(1);
        c_ = OnTime(2, kSecond);
        SetFrameMode(frame_mode::kViewing);
        ASSERT_TRUE(saved_.isValid());
        window_ = std::make_unique<TfrmPrincipal>();
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        window_->SetCurrentTab(TTreeTab::Movement);
        Tree()->expandAll();
    }
    void TearDown() override
    {
        window_.reset();
        Arvore().Clear();
        MovementRegister::TearDown();
    }

    // Bonds terminated on 08/12/2026, paid on time on 10/12/2026.
    TBondKey OnTime(int n, qint64 employer = kFirst)
    {
        return AddBond(n, employer, [](TTrabalhador& w) { w.Bond().movementDate = D(2026, 12, 8); });
    }

    QTreeWidget* Tree() const { return window_->findChild<QTreeWidget*>(QStringLiteral("trvCadastro")); }
    QTreeWidgetItem* Item(const QString& text) const
    {
        const QList<QTreeWidgetItem*> found = Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << text.toStdString();
        return found.value(0);
    }
    int Icon(const char* text) const
    {
        QTreeWidgetItem* item = Item(QString::fromUtf8(text));
        return item ? item->data(0, TArvoreView::kIconSlotRole).toInt() : -1;
    }
    // The icons of the three workers and the two employers, in that order.
    std::vector<int> Icons() const
    {
        return {Icon("TRABALHADOR A"), Icon("TRABALHADOR B"), Icon("TRABALHADOR C"), Icon(kFirstName),
                Icon(kSecondName)};
    }
    std::vector<int> States() { return {State(a_), State(b_), State(c_)}; }
    void Select(const char* text) { Tree()->setCurrentItem(Item(QString::fromUtf8(text))); }
    QAction* Action(const char* name) const { return window_->findChild<QAction*>(QString::fromLatin1(name)); }
    // Runs a command of the selection as its menu item would.
    void Run(const char* node, const char* action)
    {
        Select(node);
        QAction* command = Action(action);
        ASSERT_NE(command, nullptr) << action;
        ASSERT_TRUE(command->isVisible() && command->isEnabled()) << action << " on " << node;
        command->trigger();
    }
    TfrmAbreMovimento* Frame() const { return qobject_cast<TfrmAbreMovimento*>(window_->Frame(TTreeFrame::Movement)); }
    int MovementRows() { return Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG01_ABERTURA_RECOLHIMENTO")).toInt(); }

    void OpenMovement()
    {
        Select(kRoot);
        QTest::mouseClick(Frame()->NovaAberturaButton(), Qt::LeftButton);
        Frame()->DateControl()->setText(QStringLiteral("10/12/2026"));
        QTest::mouseClick(Frame()->SalvarAberturaButton(), Qt::LeftButton);
        ASSERT_EQ(MovementRows(), 1);
        ASSERT_TRUE(Frame()->FechamentoButton()->isEnabled());
    }
    // "Fec&hamento" with the declaration ticked or closed unticked.
    void Close(bool tick, QString* picture = nullptr)
    {
        Select(kRoot);
        ModalWatcher declaration(QStringLiteral("frmDeclaracao"), [this, tick, picture](QWidget* dialog) {
            declarationTitle_ = dialog->windowTitle();
            declarationSize_ = dialog->size();
            declarationOffset_ = dialog->frameGeometry().center() - window_->frameGeometry().center();
            declarationText_ = dialog->findChild<QLabel*>(QStringLiteral("lblDeclaracao"))->text();
            if (picture != nullptr) {
                *picture = ScreenshotFolder() + QStringLiteral("/movement-declaration.png");
                dialog->grab().save(*picture);
            }
            if (tick)
                dialog->findChild<QCheckBox*>(QStringLiteral("chkDeclaracao"))->click();
            else
                dialog->close();
        });
        QTest::mouseClick(Frame()->FechamentoButton(), Qt::LeftButton);
        declarationsSeen_ = declaration.Seen();
    }
    QString EnvelopePath() const { return saved_.filePath(QStringLiteral("Fechamento.ZKF")); }

    std::unique_ptr<TfrmPrincipal> window_;
    TBondKey a_, b_, c_;
    QTemporaryDir saved_;
    int declarationsSeen_ = 0;
    QString declarationTitle_;
    QSize declarationSize_;
    QPoint declarationOffset_;
    QString declarationText_;
};

using Slots = std::vector<int>;
using Values = std::vector<int>;
constexpr int W0 = tree_icon::kWorkerIdle;
constexpr int W1 = tree_icon::kWorkerParticipating;
constexpr int W2 = tree_icon::kWorkerClosed;
constexpr int E0 = tree_icon::kEmployerIdle;
constexpr int E1 = tree_icon::kEmployerParticipating;
constexpr int E2 = tree_icon::kEmployerClosed;

TEST_F(MovementWindow, MarkSimulateCloseAndWithdrawFromTheMovementTab)
{
    OpenMovement();
    EXPECT_EQ(Icons(), (Slots{W0, W0, W0, E0, E0}));

    // A worker, an employer, then everything from the root; each step shows
    // in the database and in the tree at once.
    Run("TRABALHADOR A", "actMarcarParticipacao");
    EXPECT_EQ(States(), (Values{1, 0, 0}));
    EXPECT_EQ(Icons(), (Slots{W1, W0, W0, E1, E0}));
    // The selection now offers the unmarking.
    EXPECT_TRUE(Action("actDesmarcarParticipacao")->isVisible());
    EXPECT_FALSE(Action("actMarcarParticipacao")->isVisible());

    Run(kSecondName, "actMarcarParticipacao");
    EXPECT_EQ(States(), (Values{1, 0, 1}));
    EXPECT_EQ(Icons(), (Slots{W1, W0, W1, E1, E1}));

    Run(kRoot, "actMarcarTodos");
    EXPECT_EQ(States(), (Values{1, 1, 1}));
    EXPECT_EQ(Icons(), (Slots{W1, W1, W1, E1, E1}));

    Run("TRABALHADOR B", "actDesmarcarParticipacao");
    EXPECT_EQ(States(), (Values{1, 0, 1}));
    EXPECT_EQ(Icons(), (Slots{W1, W0, W1, E1, E1}));
    Run(kRoot, "actDesmarcarTodos");
    EXPECT_EQ(States(), (Values{0, 0, 0}));
    EXPECT_EQ(Icons(), (Slots{W0, W0, W0, E0, E0}));
    // "&Editar" at the root runs the all-bonds marking.
    Select(kRoot);
    Action("actEdtMarcarParticipacao")->trigger();
    EXPECT_EQ(States(), (Values{1, 1, 1}));
    EXPECT_TRUE(ui_.Messages().isEmpty()) << Shown().join(';').toStdString();

    // The frame's simulation shows every participating bond.
    double simulated = -1;
    {
        ModalWatcher simulation(QStringLiteral("frmSimulaMovimento"), [&simulated](QWidget* window) {
            simulated = qobject_cast<TfrmSimulaMovimento*>(window)->Total();
            window->close();
        });
        Select(kRoot);
        QTest::mouseClick(Frame()->SimulacaoButton(), Qt::LeftButton);
        EXPECT_EQ(simulation.Seen(), 1);
    }
    EXPECT_DOUBLE_EQ(simulated, 2016.00);
    EXPECT_EQ(States(), (Values{1, 1, 1}));

    // The closing: confirmed, declared, saved where the user chose.
    ui_.Answer(results::kYes);
    ui_.AnswerSave(EnvelopePath());
    QString declarationPicture;
    QString progressTitle;
    int progressHeight = 0;
    ModalWatcher progress(QStringLiteral("frmProgImporta"), [&](QWidget* window) {
        progressTitle = window->findChild<QLabel*>(QStringLiteral("lblTitulo"))->text();
        progressHeight = window->height();
        window->grab().save(ScreenshotFolder() + QStringLiteral("/movement-closing-progress.png"));
    });
    Close(true, &declarationPicture);
    // The generation may end before the watcher looks: only what it saw.
    if (progress.Seen() > 0) {
        EXPECT_EQ(progressTitle, QStringLiteral("Geração de arquivo ZOLT"));
        EXPECT_EQ(progressHeight, 160);
    }
    EXPECT_EQ(declarationsSeen_, 1);
    EXPECT_EQ(declarationTitle_, QStringLiteral("Importante"));
    EXPECT_EQ(declarationSize_, QSize(570, 120));
    EXPECT_LE(declarationOffset_.manhattanLength(), 2) << "centred on the main window";
    EXPECT_EQ(declarationText_,
              QStringLiteral("Declaro que foi efetuada a anotação da data de rescisão na CTPS do(s) trabalhador(es)."));
    EXPECT_EQ(Shown(), (QStringList{"990404", "990245"}));
    ASSERT_EQ(ui_.SaveDialogs().size(), 1);
    const ScriptedInteraction::SaveAsked& asked = ui_.SaveDialogs().first();
    EXPECT_EQ(asked.filter, QStringLiteral("Arquivo Rescisório|*.ZKF"));
    EXPECT_EQ(asked.proposedName, QStringLiteral("GuiaZOLT.ZKF"));
    EXPECT_EQ(QDir(asked.folder).canonicalPath(),
              QDir(home_.Path(QStringLiteral("Arquivos/Guia Rescisoria"))).canonicalPath());
    EXPECT_TRUE(QFileInfo(asked.folder).isDir()) << "the folder is made when missing";

    EXPECT_EQ(QDir(saved_.path()).entryList(QDir::Files), QStringList{QStringLiteral("Fechamento.ZKF")});
    EXPECT_EQ(Value(QStringLiteral("SELECT NM_ARQUIVO FROM QDVTBG13_ARQUIVO")), EnvelopePath());
    EXPECT_EQ(States(), (Values{2, 2, 2}));
    EXPECT_EQ(MovementRows(), 0);
    EXPECT_FALSE(global::PaymentDate().IsSet());
    EXPECT_EQ(Icons(), (Slots{W2, W2, W2, E2, E2}));
    for (const TRecArvore& e : Arvore().Entries()) {
        if (e.level == tree_level::kEmployer) {
            EXPECT_EQ(e.state, 2) << e.text.toStdString();
        }
    }
    // The frame shows no movement; the window is usable again.
    EXPECT_TRUE(Frame()->DateControl()->text().trimmed().isEmpty()) << Frame()->DateControl()->text().toStdString();
    EXPECT_FALSE(Frame()->FechamentoButton()->isEnabled());
    EXPECT_TRUE(Frame()->isEnabled());
    EXPECT_TRUE(Tree()->isEnabled());
    EXPECT_TRUE(QFile::exists(declarationPicture));
    QApplication::processEvents();
    EXPECT_TRUE(window_->grab().save(ScreenshotFolder() + QStringLiteral("/movement-closed.png")));

    // A closed worker cannot be marked; the withdrawal puts everything back.
    Select("TRABALHADOR A");
    EXPECT_FALSE(Action("actMarcarParticipacao")->isEnabled());
    ui_.Reset();
    ui_.Answer(results::kYes);
    Run(kRoot, "actRetirarParticipacao");
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Confirma")});
    EXPECT_EQ(States(), (Values{0, 0, 0}));
    EXPECT_EQ(Icons(), (Slots{W0, W0, W0, E0, E0}));
    Select(kRoot);
    EXPECT_FALSE(Action("actRetirarParticipacao")->isEnabled());
}

TEST_F(MovementWindow, ClosingLeftBeforeTheGenerationChangesNothing)
{
    OpenMovement();
    Run(kRoot, "actMarcarTodos");
    ASSERT_EQ(States(), (Values{1, 1, 1}));

    struct Case {
        const char* what;
        int confirm;       // the answer to "990404"
        bool tick;         // the declaration
        bool saveAnswered; // the save dialog chose a file
        int declarations;  // how many times the declaration showed
        int saveDialogs;
    };
    const Case cases[] = {
        {"the confirmation answered No", results::kNo, true, true, 0, 0},
        {"the declaration closed without ticking", results::kYes, false, true, 1, 0},
        {"the save dialog cancelled", results::kYes, true, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_.Reset();
        ui_.Answer(c.confirm);
        ui_.AnswerSave(c.saveAnswered ? EnvelopePath() : QString());
        Close(c.tick);
        EXPECT_EQ(declarationsSeen_, c.declarations);
        EXPECT_EQ(ui_.SaveDialogs().size(), c.saveDialogs);
        EXPECT_EQ(Shown(), QStringList{QStringLiteral("990404")});
        EXPECT_EQ(States(), (Values{1, 1, 1}));
        EXPECT_EQ(Icons(), (Slots{W1, W1, W1, E1, E1}));
        EXPECT_EQ(MovementRows(), 1);
        EXPECT_TRUE(global::PaymentDate().IsSet());
        EXPECT_EQ(Frame()->DateControl()->text(), QStringLiteral("10/12/2026"));
        EXPECT_TRUE(QDir(saved_.path()).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO")), QStringLiteral("0"));
        EXPECT_TRUE(Tree()->isEnabled());
        EXPECT_TRUE(Frame()->isEnabled());
    }
}

TEST_F(MovementWindow, MarkingEveryBondWithOneLeftOutOffersTheClosingReport)
{
    // Terminated too far after the payment date: the rules leave it out.
    const TBondKey late = AddBond(3, kSecond, [](TTrabalhador& w) { w.Bond().movementDate = D(2027, 3, 1); });
    window_->ReloadTree();
    Tree()->expandAll();
    OpenMovement();

    struct Case {
        const char* what;
        int answer; // to "FE0224"
        QStringList shown;
    };
    const Case cases[] = {
        // The report itself is printed elsewhere; the marking stands.
        {"report asked for", results::kYes, {"FE0224"}},
        {"report declined", results::kNo, {"FE0224", "FE0400"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_.Reset();
        ui_.Answer(c.answer);
        Run(kRoot, "actMarcarTodos");
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(States(), (Values{1, 1, 1}));
        EXPECT_EQ(State(late), 0);
        EXPECT_EQ(Icon("TRABALHADOR D"), W0);
        EXPECT_EQ(Icon(kSecondName), E1);
        EXPECT_EQ(ClosingFindings(), QStringList{QStringLiteral("0223")});
        EXPECT_TRUE(Tree()->isEnabled());
        Run(kRoot, "actDesmarcarTodos");
        EXPECT_EQ(States(), (Values{0, 0, 0}));
    }
}

TEST_F(MovementWindow, AFailedGenerationKeepsTheBondsMarkedAndTheMovementOpen)
{
    // A state of one letter shifts the header, which the file then refuses.
    Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET SG_UF = 'S' WHERE NU_INSCRICAO = ") + QString::number(kOffice));
    OpenMovement();
    Run(kRoot, "actMarcarTodos");

    ui_.Reset();
    ui_.Answer(results::kYes); // "990404"
    ui_.Answer(results::kNo);  // the inconsistency report offered
    ui_.AnswerSave(EnvelopePath());
    Close(true);
    EXPECT_EQ(Shown(), (QStringList{"990404", "FE0367", "990476"}));
    EXPECT_TRUE(ClosingFindings().contains(QStringLiteral("0377"))) << ClosingFindings().join(';').toStdString();
    EXPECT_EQ(States(), (Values{1, 1, 1}));
    EXPECT_EQ(Icons(), (Slots{W1, W1, W1, E1, E1}));
    EXPECT_EQ(MovementRows(), 1);
    EXPECT_EQ(global::PaymentDate(), D(2026, 12, 10));
    EXPECT_EQ(Frame()->DateControl()->text(), QStringLiteral("10/12/2026"));
    EXPECT_TRUE(Frame()->FechamentoButton()->isEnabled());
    EXPECT_TRUE(QDir(saved_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO")), QStringLiteral("0"));

    // Accepted, the offer opens the closing's inconsistency report.
    QString title;
    SetReportPreviewRunner([&title](TQReportPreview& preview) {
        ASSERT_TRUE(preview.PreparePreview());
        auto* document = dynamic_cast<TBandedReport*>(preview.Relatorio());
        ASSERT_NE(document, nullptr);
        title = document->Model().title;
    });
    ui_.Reset();
    ui_.Answer(results::kYes); // "990404"
    ui_.Answer(results::kYes); // the inconsistency report offered
    ui_.AnswerSave(EnvelopePath());
    Close(true);
    SetReportPreviewRunner({});
    EXPECT_EQ(Shown(), (QStringList{"990404", "FE0367"}));
    EXPECT_EQ(title, QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DE VALIDAÇÃO DE FECHAMENTO"));
}

// Another seat closing the same movement at the same time: this seat's
// closing waits for the other's and is then refused with its own message;
// nothing of it is kept, and the bonds and movement stay as they were here.
TEST_F(MovementWindow, AClosingThatAnotherSeatOvertakesIsToldAndLeavesNothing)
{
    OpenMovement();
    Run(kRoot, "actMarcarTodos");
    TIbxUtils other;
    other.CopyConnection(*db_);
    other.Connect();
    other.StartTransaction();
    other.Execute(QStringLiteral("UPDATE QDVTBG01_ABERTURA_RECOLHIMENTO SET DT_PAGAMENTO = DT_PAGAMENTO"));
    // The other seat commits once this seat's closing waits for its row.
    TIbxUtils monitor;
    monitor.CopyConnection(*db_);
    monitor.Connect();
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (One(monitor, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                        "MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
                .toInt() < 1)
            return;
        release.stop();
        other.Commit();
    });
    release.start(50);

    ui_.Reset();
    ui_.Answer(results::kYes); // "990404"
    ui_.AnswerSave(EnvelopePath());
    Close(true);
    EXPECT_FALSE(release.isActive()) << "the closing never waited for the other seat";
    EXPECT_EQ(Shown(), (QStringList{"990404", "FE0542"}));
    EXPECT_TRUE(ui_.Messages().back().text.startsWith(
        QStringLiteral("FE0542 - Outro usuário fechou o movimento ao mesmo tempo.")));
    EXPECT_EQ(States(), (Values{1, 1, 1}));
    EXPECT_EQ(MovementRows(), 1);
    EXPECT_TRUE(QDir(saved_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO")), QStringLiteral("0"));
}

// The real save dialog behind the question: it opens in the folder with the
// proposed name and the filter, and a name typed without the pattern's
// extension gets it.
TEST(EnvelopeSaveDialog, OpensInTheFolderWithTheProposedNameAndFilter)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* what;
        const char* typed; // nullptr: the dialog is cancelled
        QString expected;
    };
    const Case cases[] = {
        {"the proposed name kept", "GuiaZOLT.ZKF", folder.filePath(QStringLiteral("GuiaZOLT.ZKF"))},
        {"a bare name", "Dezembro", folder.filePath(QStringLiteral("Dezembro.ZKF"))},
        {"cancelled", nullptr, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString directory;
        QStringList proposed;
        QStringList filters;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            answer.stop();
            directory = dialog->directory().absolutePath();
            proposed = dialog->selectedFiles();
            filters = dialog->nameFilters();
            if (c.typed == nullptr) {
                dialog->reject();
                return;
            }
            // What the user types into the name field.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromLatin1(c.typed));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        answer.start(20);
        QtInteraction qt;
        const QString chosen = qt.SaveFileName(QStringLiteral("Salvar"), folder.path(), QStringLiteral("GuiaZOLT.ZKF"),
                                               QStringLiteral("Arquivo Rescisório|*.ZKF"));
        EXPECT_EQ(QDir(directory).canonicalPath(), QDir(folder.path()).canonicalPath());
        EXPECT_EQ(proposed, QStringList{folder.filePath(QStringLiteral("GuiaZOLT.ZKF"))});
        EXPECT_EQ(filters, QStringList{QStringLiteral("Arquivo Rescisório (*.ZKF)")});
        EXPECT_EQ(chosen, c.expected);
    }
}

} // namespace
