// The guide consultation ("Consulta de Guias") over guides stored in a real
// database, its views, its worker tab and its printing through the preview;
// the movement simulation window over a simulation's rows. Screenshots land
// in the build folder (screenshots/guide-*.png, simulation-*.png).
#include "db/unTDBUtils.h"
#include "files/out/unProtocolo.h"
#include "register/BondKey.h"
#include "register/RegisterTree.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"
#include "reports/GuideFixtures.h"
#include "reports/paint/GuideDocument.h"
#include "reports/paint/StatementDocument.h"
#include "support/ScriptedInteraction.h"
#include "ui/UnArvoreView.h"
#include "ui/uConsultaGuiasTotal.h"
#include "ui/uPrincipal.h"
#include "ui/uQReportPreview.h"
#include "ui/uSimulaMovimento.h"
#include "ui/widgets/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QTreeWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace guides;

// A second guide of the same file, of another employer.
const QString kOtherLine = QStringLiteral("858000000125700000002392020612213556369000123457");
// Inscription of the second employer, used for the second stored guide in GuideConsultation and
// for the second employer of the simulation.
constexpr qint64 kOtherCnpj = 11222333000181LL;

// Creates the folder on every call (mkpath also succeeds when it already exists), so a test can
// save its picture without setting anything up first.
QString Screenshots()
{
    const QString folder = QStringLiteral(ZOLT_PROGRAM_DIR "/../screenshots");
    QDir().mkpath(folder);
    return folder;
}

// Walks the rows in their shown order and maps each one through RowAt to its model row, so the
// lists checked are in the grid's sorted order, not in insertion order.
QStringList Column(const DataGrid& grid, int column)
{
    QStringList texts;
    for (int shown = 0; shown < grid.RowCount(); ++shown)
        texts << grid.Model().Text(grid.RowAt(shown), column);
    return texts;
}

class GuideConsultation : public StoredGuides {
protected:
    void SetUp() override
    {
        // The protocol row is inserted with a protocol number and dates; a later test clears the
        // number to show that validation depends on it.
        StoredGuides::SetUp();
        // The file the guides came with, protocolled by the bank.
        TProtocolo file;
        file.identifier = kFile;
        file.fileType = filetype::kTermination;
        file.fileName = QStringLiteral("ZOLT.RE");
        file.protocolNumber = QStringLiteral("000123");
        file.protocolDate = D(2026, 12, 15);
        file.generationDate = D(2026, 12, 14);
        ASSERT_TRUE(file.Insert()) << file.MessageCode().toStdString();

        // The first employer's guide gets the two worker lines below, which the employer-filtered
        // view checks as workers == 2.
        StoreGuide();
        StoreLine(kOtherPis, QStringLiteral("ZULMIRA PRADO"));
        StoreLine(kPis, QStringLiteral("ANTONIO LIMA"));

        TGuiaEmpresa other;
        FillGuide(other, kOtherLine);
        other.Employer().inscription = QString::number(kOtherCnpj);
        other.Employer().name = QStringLiteral("ALFA SERVICOS S/A");
        // With the first guide's 1.234,56, this makes the file total 1.811,56 checked in the
        // listing test.
        other.total = 577;
        ASSERT_TRUE(other.SaveGuide()) << other.MessageCode().toStdString();
        // ANTONIO LIMA is also attached to the second guide, so the same PIS appears under both
        // guides.
        StoreLine(kPis, QStringLiteral("ANTONIO LIMA"), kOtherLine);
    }

    // Looks the grid up by object name; it returns null if no child has that name, and the callers
    // assert or dereference it.
    DataGrid* Grid(QWidget& w, const char* name) { return w.findChild<DataGrid*>(QLatin1String(name)); }
    QTabWidget* Tabs(QWidget& w) { return w.findChild<QTabWidget*>(QStringLiteral("pgcGuias")); }
    // Marks the guide shown at that position, as a click would.
    static void Mark(DataGrid& grid, int shown)
    {
        // Clearing first leaves exactly one row marked, even after "select all" has marked every
        // row.
        grid.clearSelection();
        grid.selectRow(shown);
    }

    // Records the messages the windows show and holds preset answers; tests read Messages() in the
    // order the messages were shown.
    ScriptedInteraction ui_;
};

TEST_F(GuideConsultation, ListsTheGuidesOfAFileAndOfAnEmployerWithTheirTotals)
{
    TfrmConsultaGuiasTotal window;
    // Open returns false when the chosen view has no guides, as the last case of this test shows
    // for an unknown file.
    ASSERT_TRUE(window.Open(TGuideView::Informativas, kFile));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Consulta de Guias - Guias Validadas "));
    DataGrid* grid = Grid(window, "grdGuias");
    ASSERT_NE(grid, nullptr);
    // By inscription: the other employer's CNPJ is the smaller.
    EXPECT_EQ(Column(*grid, 1), (QStringList{QStringLiteral("11.222.333/0001-81"), QStringLiteral("12.345.678/0001-95")}));
    EXPECT_EQ(Column(*grid, 2),
              (QStringList{QStringLiteral("ALFA SERVICOS S/A"), QStringLiteral("EMPRESA TESTE D'AGUA LTDA")}));
    // Column 0 shows whether a guide is processed: "N" here, and "S" after Pay() in the
    // view-switching test.
    EXPECT_EQ(Column(*grid, 0), (QStringList{QStringLiteral("N"), QStringLiteral("N")}));
    EXPECT_EQ(Column(*grid, 3), (QStringList{QStringLiteral("21/12/2026"), QStringLiteral("21/12/2026")}));
    EXPECT_EQ(Column(*grid, 4), (QStringList{QStringLiteral("577,00"), QStringLiteral("1.234,56")}));
    // 577,00 of the second guide plus 1.234,56 of the first gives 1.811,56.
    EXPECT_DOUBLE_EQ(window.Total(), 1811.56);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblTotalGuias"))->text(),
              QStringLiteral("Guias: 2    Valor Total: 1.811,56"));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.grab().save(Screenshots() + QStringLiteral("/guide-consultation.png")));

    // One employer of the file.
    TfrmConsultaGuiasTotal one;
    // The pair (inscription type 1, kCnpj) limits the listing to that employer's guide; the title
    // for the Todas view has no view suffix.
    ASSERT_TRUE(one.Open(TGuideView::Todas, kFile, std::make_pair(1, kCnpj)));
    EXPECT_EQ(one.windowTitle(), QStringLiteral("Consulta de Guias"));
    ASSERT_EQ(one.Guides().size(), 1u);
    EXPECT_EQ(one.Guides()[0].typedLine, kTypedLine);
    EXPECT_EQ(one.Guides()[0].workers, 2);
    EXPECT_EQ(Column(*Grid(one, "grdGuias"), 4), QStringList{QStringLiteral("1.234,56")});

    // Another file has none.
    TfrmConsultaGuiasTotal none;
    EXPECT_FALSE(none.Open(TGuideView::Todas, QStringLiteral("202601010000000000000000009999")));
}

TEST_F(GuideConsultation, ViewsSwitchBetweenProcessedAndValidatedGuides)
{
    TfrmConsultaGuiasTotal window;
    // Before Pay() no guide is processed, so the processed view is empty and Open fails.
    EXPECT_FALSE(window.Open(TGuideView::Processadas, kFile));

    Pay(); // the bank settled and processed the first employer's guide
    // SetView reloads the guides for the new view on the same window, so Open does not have to be
    // called again.
    ASSERT_TRUE(window.SetView(TGuideView::Processadas));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Consulta de Guias - Guias Processadas "));
    DataGrid* grid = Grid(window, "grdGuias");
    EXPECT_EQ(Column(*grid, 2), QStringList{QStringLiteral("EMPRESA TESTE D'AGUA LTDA")});
    EXPECT_EQ(Column(*grid, 0), QStringList{QStringLiteral("S")});

    // The view box lists the validated guides still to be paid.
    auto* box = window.findChild<QComboBox*>(QStringLiteral("cbxSelecao"));
    // The combo-box index is taken from the enum value, so the order of the box's items must match
    // the TGuideView values.
    box->setCurrentIndex(static_cast<int>(TGuideView::Informativas));
    EXPECT_EQ(window.View(), TGuideView::Informativas);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Consulta de Guias - Guias Validadas "));
    EXPECT_EQ(Column(*grid, 2), QStringList{QStringLiteral("ALFA SERVICOS S/A")});

    box->setCurrentIndex(static_cast<int>(TGuideView::Todas));
    EXPECT_EQ(grid->RowCount(), 2);
    // Rows are ordered by inscription: the ALFA guide (unpaid, "N") comes first and the processed
    // EMPRESA TESTE guide ("S") comes second.
    EXPECT_EQ(Column(*grid, 0), (QStringList{QStringLiteral("N"), QStringLiteral("S")}));

    // Without the bank's protocol, an unprocessed guide is not validated.
    TProtocolo file;
    ASSERT_TRUE(file.Load(kFile));
    // Clearing the stored protocol number leaves the file without the bank's protocol.
    file.protocolNumber.clear();
    ASSERT_TRUE(file.Update());
    EXPECT_TRUE(window.SetView(TGuideView::Todas));
    // Even the Todas view now leaves out the unprocessed ALFA guide and keeps only the processed
    // one.
    EXPECT_EQ(Column(*grid, 2), QStringList{QStringLiteral("EMPRESA TESTE D'AGUA LTDA")});
    // Open and SetView return false when nothing is found, and the grid is emptied rather than
    // keeping the old rows.
    EXPECT_FALSE(window.SetView(TGuideView::Informativas));
    EXPECT_EQ(grid->RowCount(), 0);
}

TEST_F(GuideConsultation, WorkerTabShowsTheLinesOfTheOneMarkedGuide)
{
    TfrmConsultaGuiasTotal window;
    ASSERT_TRUE(window.Open(TGuideView::Informativas, kFile));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DataGrid* guides = Grid(window, "grdGuias");
    QTabWidget* tabs = Tabs(window);

    // Both guides marked: no worker tab.
    window.findChild<QCheckBox*>(QStringLiteral("chkSelecionarTodas"))->setChecked(true);
    ASSERT_EQ(guides->SelectedRows().size(), 2);
    tabs->setCurrentIndex(1);
    // The tab change is undone, so the window stays on the guide list.
    EXPECT_EQ(tabs->currentIndex(), 0);
    ASSERT_EQ(ui_.Messages().size(), 1);
    EXPECT_TRUE(ui_.Messages()[0].text.contains(QStringLiteral("0229"))) << ui_.Messages()[0].text.toStdString();

    // Row 1 in inscription order is the EMPRESA TESTE guide, the one with two workers.
    Mark(*guides, 1);
    tabs->setCurrentIndex(1);
    ASSERT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("edtInscricao"))->text(),
              QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("edtRazaoSocial"))->text(),
              QStringLiteral("EMPRESA TESTE D'AGUA LTDA"));
    DataGrid* workers = Grid(window, "grdTrabalhadores");
    // By PIS; each line's twenty amounts come to 577,00.
    EXPECT_EQ(Column(*workers, 0), (QStringList{QStringLiteral("170.00000.00-5"), QStringLiteral("200.00000.00-5")}));
    EXPECT_EQ(Column(*workers, 1), (QStringList{QStringLiteral("ANTONIO LIMA"), QStringLiteral("ZULMIRA PRADO")}));
    EXPECT_EQ(Column(*workers, 2), (QStringList{QStringLiteral("02/03/2015"), QStringLiteral("02/03/2015")}));
    EXPECT_EQ(Column(*workers, 3), (QStringList{QStringLiteral("577,00"), QStringLiteral("577,00")}));
    // 577,00 for each of the two lines makes 1.154,00.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblTotalTrabalhadores"))->text(),
              QStringLiteral("Trabalhadores: 2    Valor Total: 1.154,00"));
    ASSERT_TRUE(window.grab().save(Screenshots() + QStringLiteral("/guide-consultation-workers.png")));
}

TEST_F(GuideConsultation, PrintsTheMarkedGuidesAndTheWorkersStatementsInThePreview)
{
    TfrmConsultaGuiasTotal window;
    ASSERT_TRUE(window.Open(TGuideView::Informativas, kFile));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int runs = 0;
    int pages = 0;
    QStringList printed;
    QString shot;
    // Takes the place of showing the preview: it prepares the report, counts runs and pages, and
    // lists what was printed, so only the last run's output is kept in printed.
    window.SetPreviewRunner([&](TQReportPreview& preview) {
        ++runs;
        ASSERT_TRUE(preview.PreparePreview());
        pages = preview.PageCount();
        printed.clear();
        // The type of the prepared report tells guide printing from statement printing; guides are
        // recorded as typed line plus total, statements by PIS.
        if (auto* guides = dynamic_cast<TGuideDocument*>(preview.Relatorio()))
            for (const TGuiaImpressa& g : guides->Guides())
                printed << g.typedLine + QLatin1Char(' ') + g.total.value;
        if (auto* statements = dynamic_cast<TStatementDocument*>(preview.Relatorio()))
            for (const TDemonstrativoTrabalhador& s : statements->Statements())
                printed << QString::number(s.pis);
        // A picture is taken only for runs that set shot beforehand; the test clears shot for the
        // runs in between.
        if (!shot.isEmpty()) {
            preview.resize(900, 700);
            preview.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&preview));
            preview.grab().save(Screenshots() + shot);
            preview.hide();
        }
    });

    // Nothing marked, nothing printed.
    window.findChild<DataGrid*>(QStringLiteral("grdGuias"))->clearSelection();
    // With no guide marked, Print returns without running the preview.
    window.Print();
    EXPECT_EQ(runs, 0);

    DataGrid* guides = Grid(window, "grdGuias");
    Mark(*guides, 1);
    shot = QStringLiteral("/guide-consultation-preview.png");
    // Clicking the button instead of calling Print also covers the button's wiring to printing.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(pages, 1);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].startsWith(kTypedLine)) << printed[0].toStdString();
    // The marked row is the EMPRESA TESTE guide, so its total 1.234,56 ends the printed entry.
    EXPECT_TRUE(printed[0].endsWith(QStringLiteral("1.234,56"))) << printed[0].toStdString();

    // Both guides, one page each.
    shot.clear();
    window.findChild<QCheckBox*>(QStringLiteral("chkSelecionarTodas"))->setChecked(true);
    window.Print();
    EXPECT_EQ(pages, 2);

    // The worker tab prints the statements of the marked workers, or of all.
    Mark(*guides, 1);
    // ShowWorkers opens the worker tab for the single marked guide, and from then on Print prints
    // statements instead of guides.
    ASSERT_TRUE(window.ShowWorkers());
    DataGrid* workers = Grid(window, "grdTrabalhadores");
    // Row 1 in PIS order is ZULMIRA PRADO (kOtherPis), so only her statement is printed.
    Mark(*workers, 1);
    window.Print();
    EXPECT_EQ(printed, QStringList{QString::number(kOtherPis)});
    EXPECT_EQ(pages, 1);
    window.findChild<QCheckBox*>(QStringLiteral("chkSelecionarTodos"))->setChecked(true);
    shot = QStringLiteral("/guide-statement-preview.png");
    window.Print();
    // Select-all prints every worker's statement, in PIS order, one page each.
    EXPECT_EQ(printed, (QStringList{QString::number(kPis), QString::number(kOtherPis)}));
    EXPECT_EQ(pages, 2);
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("btnImprimir"))->isEnabled());
}

TEST_F(GuideConsultation, DeletingAProcessedGuideClosesItsWorkersAgain)
{
    // The register: the responsible office and the guide's employer with its
    // two workers, both processed.
    TDBUtils& db = global::Db();
    // Registers an office with state 'R' next to the employer with state 'E', before the tree is
    // built from these rows.
    db.Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                              "IC_ESTADO_EMPRESA) VALUES (1, 99888777000166, 'ESCRITORIO CONTABIL', 'R')"));
    db.Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                              "IC_ESTADO_EMPRESA) VALUES (1, ") +
               QString::number(kCnpj) + QStringLiteral(", 'EMPRESA TESTE', 'E')"));
    for (qint64 pis : {kPis, kOtherPis}) {
        db.Execute(QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (") +
                   QString::number(pis) + QStringLiteral(", 'TRABALHADOR')"));
        // Both bonds are written in movement state 3 (processed) under the same key apart from
        // PIS, so the deletion must move each one back.
        db.Execute(TBondKey{1, kCnpj, pis, 1, D(2015, 3, 2)}.InsertStatement(
            QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO"),
            {QStringLiteral("IC_ESTADO_MOVIMENTO"), QStringLiteral("IC_VALIDACAO_VINCULO")},
            {QStringLiteral("3"), SqlText(QStringLiteral("N"))}));
    }
    TArvore& tree = Arvore();
    // The tree is built before the guide is deleted, so the test checks that the deletion also
    // updates the tree already in memory.
    ASSERT_TRUE(tree.Build()) << tree.MessageCode().toStdString();
    Pay();

    TfrmConsultaGuiasTotal window;
    ASSERT_TRUE(window.Open(TGuideView::Todas, kFile));
    DataGrid* grid = Grid(window, "grdGuias");
    // Under Todas the rows are in inscription order, so row 1 is the EMPRESA TESTE guide that the
    // bonds belong to.
    Mark(*grid, 1);
    auto* excluir = window.findChild<QPushButton*>(QStringLiteral("btnExcluir"));
    ASSERT_NE(excluir, nullptr);
    EXPECT_EQ(excluir->text(), QStringLiteral("Excl&uir"));

    // "No" keeps everything.
    ui_.Answer(results::kNo);
    QTest::mouseClick(excluir, Qt::LeftButton);
    ASSERT_EQ(ui_.Messages().size(), 1);
    EXPECT_TRUE(ui_.Messages()[0].text.contains(QStringLiteral("0430"))) << ui_.Messages()[0].text.toStdString();
    EXPECT_EQ(grid->RowCount(), 2);

    ui_.Answer(results::kYes);
    QTest::mouseClick(excluir, Qt::LeftButton);
    EXPECT_EQ(Column(*grid, 2), QStringList{QStringLiteral("ALFA SERVICOS S/A")});
    // The deleted guide's row in the individual guide table is gone, looked up by its typed line.
    EXPECT_EQ(builders::One(db, QStringLiteral("SELECT COUNT(*) FROM QDVTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS = ") +
                                    SqlText(kTypedLine)),
              QStringLiteral("0"));
    for (qint64 pis : {kPis, kOtherPis}) {
        EXPECT_EQ(builders::One(db, QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QDVTBG04_VINCULO_EMPREGATICIO "
                                                   "WHERE NU_PIS = ") +
                                        QString::number(pis)),
                  QStringLiteral("2"));
        // Looks up each bond in the tree by inscription type, category, the "F" flag, admission
        // date, PIS and employer, then checks the state and icon of the tree's current item.
        ASSERT_TRUE(tree.LocateBond(1, 1, QStringLiteral("F"), D(2015, 3, 2), pis, kCnpj));
        EXPECT_EQ(tree.Current().state, 2);
        EXPECT_EQ(tree.Current().icon, tree_icon::kWorkerClosed);
    }
    // The tree is shared across tests, so it is cleared here rather than left built for the next
    // test.
    tree.Clear();
}

TEST_F(GuideConsultation, FilterWindowOpensTheChosenView)
{
    TfrmFiltroGuia filter;
    EXPECT_EQ(filter.windowTitle(), QStringLiteral("Filtro de Pesquisa de Guia"));
    int opened = 0;
    // Counts consultations the filter opens instead of showing them, and checks that the one it
    // opens uses the validated view with both guides.
    filter.SetConsultationRunner([&](TfrmConsultaGuiasTotal& window) {
        ++opened;
        EXPECT_EQ(window.View(), TGuideView::Informativas);
        EXPECT_EQ(window.Guides().size(), 2u);
    });
    auto* consult = filter.findChild<QPushButton*>(QStringLiteral("btnConsultar"));
    QTest::mouseClick(consult, Qt::LeftButton);
    // The first click, with the form as it opens, is refused with message 0264 and opens nothing.
    ASSERT_EQ(ui_.Messages().size(), 1);
    EXPECT_TRUE(ui_.Messages()[0].text.contains(QStringLiteral("0264"))) << ui_.Messages()[0].text.toStdString();

    filter.findChild<QRadioButton*>(QStringLiteral("rbtProcessadas"))->setChecked(true);
    QTest::mouseClick(consult, Qt::LeftButton);
    ASSERT_EQ(ui_.Messages().size(), 2);
    // With no guide paid yet, the processed view finds nothing: message 0087 is shown and no
    // window opens.
    EXPECT_TRUE(ui_.Messages()[1].text.contains(QStringLiteral("0087"))) << ui_.Messages()[1].text.toStdString();
    EXPECT_EQ(opened, 0);

    filter.findChild<QRadioButton*>(QStringLiteral("rbtInformativas"))->setChecked(true);
    QTest::mouseClick(consult, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    // The successful consultation adds no message.
    EXPECT_EQ(ui_.Messages().size(), 2);
    filter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&filter));
    ASSERT_TRUE(filter.grab().save(Screenshots() + QStringLiteral("/guide-filter.png")));
}

// ------------------------------------------------------------------ simulation

TSimulatedWorker Worker(qint64 pis, const QString& name, double total)
{
    TSimulatedWorker w;
    // Every simulated worker gets the first employer's key with the same category and admission
    // date; only the PIS changes between calls.
    w.key = {1, kCnpj, pis, 1, D(2015, 3, 2)};
    w.name = name;
    w.total = total;
    return w;
}

TEST(SimulationWindow, ShowsTheEmployersAndTheWorkersOfASimulationWithTotals)
{
    TSimulationOutcome outcome;
    outcome.result = TSimulationResult::Ready;
    outcome.paymentDate = D(2026, 12, 21);
    TSimulatedEmployer first;
    first.inscriptionType = 1;
    first.inscription = kCnpj;
    first.name = QStringLiteral("Empresa Teste Ltda");
    first.paymentDate = outcome.paymentDate;
    first.workers = {Worker(kPis, QStringLiteral("ANTONIO LIMA"), 1000.5),
                     Worker(kOtherPis, QStringLiteral("ZULMIRA PRADO"), 234.06)};
    // Set by hand to the sum of the two workers: 1.000,50 + 234,06 = 1.234,56.
    first.total = 1234.56;
    TSimulatedEmployer second;
    second.inscriptionType = 1;
    second.inscription = kOtherCnpj;
    second.name = QStringLiteral("ALFA SERVICOS S/A");
    second.paymentDate = outcome.paymentDate;
    second.workers = {Worker(kPis, QStringLiteral("ANTONIO LIMA"), 10)};
    second.total = 10;
    outcome.employers = {first, second};

    TfrmSimulaMovimento window;
    window.SetOutcome(outcome);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Simulação de Cálculo ZOLT"));
    auto* employers = window.findChild<DataGrid*>(QStringLiteral("grdEmpresas"));
    ASSERT_NE(employers, nullptr);
    // Employers keep the order they were given in, not inscription order, so kCnpj's row comes
    // before the smaller kOtherCnpj.
    EXPECT_EQ(Column(*employers, 0), (QStringList{QStringLiteral("12.345.678/0001-95"), QStringLiteral("11.222.333/0001-81")}));
    // The window shows names in upper case: "Empresa Teste Ltda" appears as "EMPRESA TESTE LTDA".
    EXPECT_EQ(Column(*employers, 1), (QStringList{QStringLiteral("EMPRESA TESTE LTDA"), QStringLiteral("ALFA SERVICOS S/A")}));
    EXPECT_EQ(Column(*employers, 2), (QStringList{QStringLiteral("21/12/2026"), QStringLiteral("21/12/2026")}));
    EXPECT_EQ(Column(*employers, 3), (QStringList{QStringLiteral("1.234,56"), QStringLiteral("10,00")}));
    // 1.234,56 + 10,00 = 1.244,56 over the two employers.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblTotalEmpresas"))->text(),
              QStringLiteral("Empresas: 2    Valor Total: 1.244,56"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.grab().save(Screenshots() + QStringLiteral("/simulation.png")));

    // A double-click on an employer shows its workers.
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("pgcSimulacao"));
    // Presses, double-clicks and releases at the centre of the first row's name cell, so the
    // double-click reaches the grid as a real sequence of mouse events.
    const QRect cell = employers->visualRect(employers->model()->index(0, 1));
    QTest::mouseClick(employers->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(employers->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(employers->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(window.ShownEmployer(), 0);
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("edtRazaoSocial"))->text(),
              QStringLiteral("EMPRESA TESTE LTDA"));
    auto* workers = window.findChild<DataGrid*>(QStringLiteral("grdTrabalhadores"));
    EXPECT_EQ(Column(*workers, 0), (QStringList{QStringLiteral("170.00000.00-5"), QStringLiteral("200.00000.00-5")}));
    EXPECT_EQ(Column(*workers, 3), (QStringList{QStringLiteral("1.000,50"), QStringLiteral("234,06")}));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblTotalTrabalhadores"))->text(),
              QStringLiteral("Trabalhadores: 2    Valor Total: 1.234,56"));
    ASSERT_TRUE(window.grab().save(Screenshots() + QStringLiteral("/simulation-workers.png")));

    // The other employer through the tab, with its row current.
    tabs->setCurrentIndex(0);
    // With the other employer's row current, moving back to the worker tab reloads that tab for
    // row 1.
    employers->SetCurrentRow(1);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(window.ShownEmployer(), 1);
    EXPECT_EQ(Column(*workers, 1), QStringList{QStringLiteral("ANTONIO LIMA")});
}

TEST(SimulationWindow, DetailsShowEveryAmountOfTheFourPartsOfAWorker)
{
    TSimulationOutcome outcome;
    outcome.result = TSimulationResult::Ready;
    TSimulatedEmployer e;
    e.inscriptionType = 1;
    e.inscription = kCnpj;
    e.name = QStringLiteral("EMPRESA TESTE LTDA");
    e.paymentDate = D(2026, 12, 21);
    TSimulatedWorker w = Worker(kPis, QStringLiteral("Antonio Lima"), 0);
    w.movementDate = D(2026, 11, 30);
    w.movementCode = QStringLiteral("I1");
    w.previousRemuneration = 3000;
    w.terminationRemuneration = 2500.5;
    w.noticeAmount = 0; // no notice: part 3 has nothing and no due date
    w.fineBase = 12345.67;
    // Only parts 0, 1 and 3 are filled; part 2 keeps its defaults, which the details show as zeros
    // and no due date.
    for (int part : {0, 1, 3}) {
        TPartRecord& p = w.parts[static_cast<std::size_t>(part)];
        p.deposit = 100 + part;
        p.jam = 10.25 + part;
        p.penalty = 5 + part;
        p.contribution = 20 + part;
        p.contributionPenalty = 1.5 + part;
        p.due = D(2026, 12, 7);
        // The worker's total is the sum of the filled parts' amounts; the expected " Total a
        // Recolher" of 430,25 is 136,75 + 141,75 + 151,75, the five amounts of parts 0, 1 and 3.
        w.total += p.Amounts();
    }
    e.workers = {w, Worker(kOtherPis, QStringLiteral("ZULMIRA PRADO"), 10)};
    // The employer total is this worker plus the second worker's 10.
    e.total = w.total + 10;
    outcome.employers = {e};

    TfrmSimulaMovimento window;
    window.SetOutcome(outcome);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int shown = 0;
    // Receives the details window instead of it being shown modally; it starts at the first
    // worker.
    window.SetDetailsRunner([&](TfrmDetalhesRecolEmp& details) {
        ++shown;
        EXPECT_EQ(details.windowTitle(), QStringLiteral("Detalhes do Recolhimento por Empregado"));
        EXPECT_EQ(details.CurrentWorker(), 0);
        // ValueOf with part -1 reads the fields shared by all parts; labels are matched as
        // written, so part 1's deposit label has no accent and part 3's does.
        EXPECT_EQ(details.ValueOf(-1, QStringLiteral("Empresa:")),
                  QStringLiteral("12.345.678/0001-95 - EMPRESA TESTE LTDA"));
        EXPECT_EQ(details.ValueOf(-1, QStringLiteral("Nome:")), QStringLiteral("ANTONIO LIMA"));
        EXPECT_EQ(details.ValueOf(-1, QStringLiteral("Movimentação:")), QStringLiteral("30/11/2026 - I1"));
        EXPECT_EQ(details.ValueOf(-1, QStringLiteral("Categoria:")), QStringLiteral("01"));
        EXPECT_EQ(details.ValueOf(0, QStringLiteral("Remuneração:")), QStringLiteral("3.000,00"));
        EXPECT_EQ(details.ValueOf(1, QStringLiteral("Deposito:")), QStringLiteral("101,00"));
        // Part 1's contribution penalty is 1,5 + 1 = 2,50.
        EXPECT_EQ(details.ValueOf(1, QStringLiteral("Multa Contrib. Social:")), QStringLiteral("2,50"));
        EXPECT_EQ(details.ValueOf(2, QStringLiteral("Remuneração:")), QStringLiteral("0,00"));
        EXPECT_EQ(details.ValueOf(2, QStringLiteral("Jam:")), QStringLiteral("0,00"));
        EXPECT_EQ(details.ValueOf(2, QStringLiteral("Data Devida:")), QString());
        EXPECT_EQ(details.ValueOf(3, QStringLiteral("Depósito:")), QStringLiteral("103,00"));
        EXPECT_EQ(details.ValueOf(3, QStringLiteral("Saldo Rescisório:")), QStringLiteral("12.345,67"));
        EXPECT_EQ(details.ValueOf(3, QStringLiteral("Data Devida:")), QStringLiteral("07/12/2026"));
        // Deposits and JAM of the parts: 100 + 10,25 + 101 + 11,25 + 103 + 13,25.
        EXPECT_EQ(details.ValueOf(-1, QStringLiteral(" Total do Trabalhador")), QStringLiteral("338,75"));
        EXPECT_EQ(details.ValueOf(-1, QStringLiteral(" Total a Recolher")), QStringLiteral("430,25"));
        details.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&details));
        EXPECT_TRUE(details.grab().save(Screenshots() + QStringLiteral("/simulation-details.png")));
        QTest::mouseClick(details.findChild<QPushButton*>(QStringLiteral("btnProximo")), Qt::LeftButton);
        EXPECT_EQ(details.CurrentWorker(), 1);
        EXPECT_EQ(details.ValueOf(-1, QStringLiteral("Nome:")), QStringLiteral("ZULMIRA PRADO"));
        // Next on the last of the two workers stays on that worker.
        details.Next();
        EXPECT_EQ(details.CurrentWorker(), 1);
    });
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnDetalhes")), Qt::LeftButton);
    EXPECT_EQ(shown, 1);
}

// The main window's "Simulação" runs the simulation of the selection; with
// no movement open it says so and no simulation window follows.
TEST(SimulationWindow, MainWindowCommandRunsTheSimulationOfTheSelection)
{
    TestHome home;
    home.Connect();
    // Sets up one employer with a single bond in movement state 1, beside the office row, on a
    // fresh connected home.
    TDBUtils& db = global::Db();
    db.Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                              "IC_ESTADO_EMPRESA) VALUES (1, 99888777000166, 'ESCRITORIO CONTABIL', 'R')"));
    db.Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                              "IC_ESTADO_EMPRESA) VALUES (1, ") +
               QString::number(kCnpj) + QStringLiteral(", 'EMPRESA TESTE', 'E')"));
    db.Execute(QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (") +
               QString::number(kPis) + QStringLiteral(", 'ANTONIO LIMA')"));
    db.Execute(TBondKey{1, kCnpj, kPis, 1, D(2015, 3, 2)}.InsertStatement(
        QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO"),
        {QStringLiteral("IC_ESTADO_MOVIMENTO"), QStringLiteral("IC_VALIDACAO_VINCULO")},
        {QStringLiteral("1"), SqlText(QStringLiteral("N"))}));
    // Clears the payment date before the command runs; the command then shows message 0062 and
    // opens no simulation window.
    global::SetPaymentDate(global::NullDate());
    ScriptedInteraction ui;
    {
        TfrmPrincipal window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.SetCurrentTab(TTreeTab::Movement);
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("trvCadastro"));
        ASSERT_NE(tree, nullptr);
        // Selects the first top-level item of the movement tab's tree, which gives the command its
        // selection.
        tree->setCurrentItem(tree->topLevelItem(0));
        QAction* simulation = window.CommandAction(Command::Simulacao);
        ASSERT_TRUE(simulation->isEnabled());
        simulation->trigger();
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages()[0].text.contains(QStringLiteral("0062"))) << ui.Messages()[0].text.toStdString();
        // Checks every top-level widget, so a simulation window opened without being shown modally
        // would also be found.
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<TfrmSimulaMovimento*>(top), nullptr);
    }
    Arvore().Clear();
}

} // namespace
