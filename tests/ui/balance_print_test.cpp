// The balance consultation's "&Imprimir" and "&Localizar", and the report
// menu's entries for the findings and the balance file's occurrences,
// offscreen: the report each opens in the preview (its pictures in the build
// folder's screenshots/), and the messages when there is nothing to print.
#include "../reports/FindingsFixtures.h"
#include "ModalWatcher.h"
#include "reports/paint/BandedReport.h"
#include "support/ScriptedInteraction.h"
#include "ui/uConsultaSaldoCarregadoIS.h"
#include "ui/uLocalizaPadrao.h"
#include "ui/uQReportPreview.h"
#include "ui/uRelatorios.h"
#include "ui/widgets/DataGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace findings;
using ui_test::ModalWatcher;

// Builds on Register with two employers and three workers. All three workers are bonded at
// employer A, and Maria is also bonded at B; each bond has one account. The preview runner
// replaces the preview window: each report is counted in runs_, and its model is kept in printed_
// for the checks.
class BalancePrint : public Register {
protected:
    void SetUp() override
    {
        Register::SetUp();
        SetInteraction(&ui_);
        Employer(1, kEmployerA, QStringLiteral("PADARIA BOM PAO"));
        Employer(2, kEmployerB, QStringLiteral("OBRA CENTRAL"));
        Worker(kPis1, QStringLiteral("MARIA DA SILVA"));
        Worker(kPis2, QStringLiteral("JOSE DE SOUZA"));
        Worker(kPis3, QStringLiteral("ANA PEREIRA"));
        // Each of the three workers gets a bond at employer A; the extra bond below gives Maria a
        // second employer, which Locate has to choose between.
        for (const qint64 pis : {kPis1, kPis2, kPis3})
            BondRow(Bond(1, kEmployerA, pis), 0);
        BondRow(Bond(2, kEmployerB, kPis1), 0);
        // The last value is the balance: 300 + 2500.25 + 10 = 2810.25 at employer A, and 99.99 at
        // B. The third value (11, 12, 13, 21) shows up in the worker report padded to eleven
        // digits, e.g. "00000000012" for JOSE.
        StoreAccount({Bond(1, kEmployerA, kPis1), QStringLiteral("MARIA DA SILVA"), 11, 501, 0, 0, 1, 300});
        StoreAccount({Bond(1, kEmployerA, kPis2), QStringLiteral("JOSE DE SOUZA"), 12, 501, 0, 0, 1, 2500.25});
        StoreAccount({Bond(1, kEmployerA, kPis3), QStringLiteral("ANA PEREIRA"), 13, 501, 0, 0, 1, 10});
        StoreAccount({Bond(2, kEmployerB, kPis1), QStringLiteral("MARIA DA SILVA"), 21, 777, 0, 0, 1, 99.99});
        // Runs instead of the modal preview. An ASSERT in this lambda leaves only the lambda, but
        // runs_ is already counted and the failure is still recorded.
        SetReportPreviewRunner([this](TQReportPreview& preview) {
            ++runs_;
            ASSERT_TRUE(preview.PreparePreview());
            auto* document = dynamic_cast<TBandedReport*>(preview.Relatorio());
            ASSERT_NE(document, nullptr);
            printed_ = document->Model();
            // Only a set shot_ shows and grabs the preview. Clearing it afterwards means later
            // reports in the same test do not overwrite the picture.
            if (!shot_.isEmpty()) {
                preview.resize(900, 700);
                preview.show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&preview));
                preview.grab().save(ui_test::ScreenshotFolder() + shot_);
                preview.hide();
                shot_.clear();
            }
        });
    }
    void TearDown() override
    {
        // Empties the runner so no later preview calls into this fixture after it is destroyed.
        SetReportPreviewRunner({});
        SetInteraction(nullptr);
    }
    QStringList Codes() const
    {
        QStringList codes;
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }
    // The text of one column across all rows of a group, in the order the report holds them.
    static QStringList Column(const TReportGroup& group, int column)
    {
        QStringList texts;
        for (const QStringList& row : group.rows)
            texts << row.at(column);
        return texts;
    }

    ScriptedInteraction ui_;
    int runs_ = 0;
    TReportModel printed_;
    QString shot_;
};

TEST_F(BalancePrint, EmployerTabPrintsTheEmployerInTheWorkerGridsOrder)
{
    TfrmConsultaSaldoCarregadoIS window;
    ASSERT_TRUE(window.Fill());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* print = window.findChild<QPushButton*>(QStringLiteral("btnImprimir"));
    ASSERT_TRUE(print->isEnabled());

    // shot_ is set just before the first click, so the picture is of this first report.
    shot_ = QStringLiteral("/balance-consultation-employer-report.png");
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_EQ(runs_, 1);
    EXPECT_EQ(printed_.title, QStringLiteral("RELATÓRIO DE SALDO PARA FINS RESCISÓRIOS POR EMPRESA"));
    ASSERT_EQ(printed_.groups.size(), 1u);
    // A single group, for PADARIA BOM PAO; Maria's account at OBRA CENTRAL is not in it.
    EXPECT_EQ(printed_.groups[0].header.at(0), QStringLiteral("EMPRESA: 12.345.678/0001-95 - PADARIA BOM PAO"));
    // Unsorted grid: by PIS.
    EXPECT_EQ(Column(printed_.groups[0], 0),
              (QStringList{QStringLiteral("ANA PEREIRA"), QStringLiteral("JOSE DE SOUZA"),
                           QStringLiteral("MARIA DA SILVA")}));
    // 2810.25 from the three A accounts, written with a dot as the thousands separator and a comma
    // as the decimal mark.
    EXPECT_EQ(printed_.groups[0].totals.at(5), QStringLiteral("2.810,25"));

    // The user sorts the workers by balance, highest first, and comes back.
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("pgcConsulta"));
    // The worker grid is sorted on its own tab. Printing from the employer tab then follows that
    // sort: 2500.25, 300, 10.
    tabs->setCurrentIndex(1);
    auto* workers = window.findChild<DataGrid*>(QStringLiteral("grdTrabalhadores"));
    workers->sortByColumn(5, Qt::DescendingOrder);
    tabs->setCurrentIndex(0);
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_EQ(runs_, 2);
    EXPECT_EQ(Column(printed_.groups[0], 0),
              (QStringList{QStringLiteral("JOSE DE SOUZA"), QStringLiteral("MARIA DA SILVA"),
                           QStringLiteral("ANA PEREIRA")}));
    // Sorted by a column the report has no order for: by PIS.
    workers->sortByColumn(3, Qt::DescendingOrder);
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(Column(printed_.groups[0], 0).first(), QStringLiteral("ANA PEREIRA"));
    EXPECT_TRUE(ui_.Messages().isEmpty());
}

TEST_F(BalancePrint, WorkerTabPrintsTheHighlightedAccount)
{
    TfrmConsultaSaldoCarregadoIS window;
    ASSERT_TRUE(window.Fill());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.findChild<QTabWidget*>(QStringLiteral("pgcConsulta"))->setCurrentIndex(1);
    auto* workers = window.findChild<DataGrid*>(QStringLiteral("grdTrabalhadores"));
    ASSERT_EQ(workers->RowCount(), 3);
    // JOSE's row is found by name rather than by a fixed index, so the check does not depend on
    // the grid's order.
    for (int row = 0; row < workers->RowCount(); ++row)
        if (workers->Model().Text(row, 1) == QStringLiteral("JOSE DE SOUZA"))
            workers->SetCurrentRow(row);
    shot_ = QStringLiteral("/balance-consultation-worker-report.png");
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton);
    ASSERT_EQ(runs_, 1);
    EXPECT_EQ(printed_.title, QStringLiteral("RELATÓRIO DE SALDO PARA FINS RESCISÓRIOS POR TRABALHADOR"));
    ASSERT_EQ(printed_.groups.size(), 1u);
    // Label/value rows of the worker report: his code, 12 padded to eleven digits, and his balance
    // of 2500.25.
    EXPECT_EQ(printed_.groups[0].rows.at(4),
              (QStringList{QStringLiteral("CÓDIGO TRABALHADOR MOLVI "), QStringLiteral("00000000012")}));
    EXPECT_EQ(printed_.groups[0].rows.at(9),
              (QStringList{QStringLiteral("SALDO PARA FINS RESCISÓRIOS "), QStringLiteral("2.500,25")}));
}

TEST_F(BalancePrint, LocateFindsAnEmployerAndAWorkersAccount)
{
    TfrmConsultaSaldoCarregadoIS window;
    ASSERT_TRUE(window.Fill());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("pgcConsulta"));
    auto* employers = window.findChild<DataGrid*>(QStringLiteral("grdEmpresas"));
    auto* workers = window.findChild<DataGrid*>(QStringLiteral("grdTrabalhadores"));
    // Builds a handler for a search dialog. It types value into the named field with key events
    // and then clicks Localizar. The cast assumes that every watched dialog is a
    // TfrmLocalizaPadrao.
    const auto search = [](const char* field, const QString& value) {
        return [field, value](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QLatin1String(field)), value);
            static_cast<TfrmLocalizaPadrao*>(dialog)->LocalizarButton()->click();
        };
    };

    {
        // Each watcher lives only in its block, so each Localizar call is handled by the search
        // made for it.
        ModalWatcher watcher(QStringLiteral("frmLocalizaEmpresa"), search("edtRazaoSocial", QStringLiteral("obra")));
        // Lower-case "obra" still finds OBRA CENTRAL.
        EXPECT_TRUE(window.Localizar());
    }
    EXPECT_EQ(employers->Model().Text(employers->CurrentRow(), 1), QStringLiteral("OBRA CENTRAL"));

    // A PIS with an account at one employer: its account on the worker tab.
    {
        // A PIS search from the employer tab moves to the worker tab when that PIS has exactly one
        // account.
        ModalWatcher watcher(QStringLiteral("frmLocalizaEmpresa"), search("edtPis", QString::number(kPis2)));
        EXPECT_TRUE(window.Localizar());
    }
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(workers->Model().Text(workers->CurrentRow(), 1), QStringLiteral("JOSE DE SOUZA"));

    // On the worker tab, a name among the accounts shown.
    {
        // On the worker tab a different dialog, frmLocalizaTrabalhador, is the one that opens.
        ModalWatcher watcher(QStringLiteral("frmLocalizaTrabalhador"), search("edtNome", QStringLiteral("ana")));
        EXPECT_TRUE(window.Localizar());
    }
    EXPECT_EQ(workers->Model().Text(workers->CurrentRow(), 1), QStringLiteral("ANA PEREIRA"));

    // A PIS with accounts at two employers: the user picks the second.
    tabs->setCurrentIndex(0);
    {
        ModalWatcher watcher(QStringLiteral("frmLocalizaEmpresa"), search("edtPis", QString::number(kPis1)));
        // Maria has accounts at both employers, so a selection dialog with two rows opens. OBRA
        // CENTRAL is picked by name, not by position.
        ModalWatcher pick(QStringLiteral("frmSelecaoContaSaldo"), [](QWidget* dialog) {
            auto* grid = dialog->findChild<DataGrid*>(QStringLiteral("grdEmpresas"));
            ASSERT_EQ(grid->RowCount(), 2);
            dialog->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/balance-account-selection.png"));
            for (int row = 0; row < grid->RowCount(); ++row)
                if (grid->Model().Text(row, 1) == QStringLiteral("OBRA CENTRAL"))
                    grid->SetCurrentRow(row);
            dialog->findChild<QPushButton*>(QStringLiteral("btnSelecionar"))->click();
        });
        EXPECT_TRUE(window.Localizar());
        EXPECT_EQ(pick.Seen(), 1);
    }
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(employers->Model().Text(employers->CurrentRow(), 1), QStringLiteral("OBRA CENTRAL"));
    // Column 5 is the balance, and 99,99 is Maria's account at OBRA CENTRAL.
    EXPECT_EQ(workers->Model().Text(workers->CurrentRow(), 5), QStringLiteral("99,99"));

    // Nobody of that PIS.
    tabs->setCurrentIndex(0);
    ui_.Reset();
    {
        // A PIS with no account makes Localizar return false and show SR0092.
        ModalWatcher watcher(QStringLiteral("frmLocalizaEmpresa"), search("edtPis", QStringLiteral("99999999999")));
        EXPECT_FALSE(window.Localizar());
    }
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("SR0092")});
}

TEST_F(BalancePrint, ReportMenuEntriesOpenTheirReportOrSayThereIsNone)
{
    QWidget parent;
    // With no findings, the menu entry shows RE0086 and opens no preview; the preview call returns
    // false.
    OpenFindingsReport(&parent, 1);
    EXPECT_EQ(runs_, 0);
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("RE0086")});
    EXPECT_FALSE(PreviewFindingsReport(&parent, 1));

    // One finding for employer 1 is enough for both entries to open the report.
    Finding(1, 92, QStringLiteral("1"), QStringLiteral("12345678000195"), QStringLiteral("PADARIA BOM PAO"));
    ui_.Reset();
    shot_ = QStringLiteral("/findings-report-preview.png");
    OpenFindingsReport(&parent, 1);
    EXPECT_EQ(runs_, 1);
    EXPECT_EQ(printed_.subtitle, QStringList{QStringLiteral("FOLHA DE PAGAMENTO")});
    EXPECT_TRUE(PreviewFindingsReport(&parent, 1));
    EXPECT_EQ(runs_, 2);
    EXPECT_TRUE(ui_.Messages().isEmpty());

    // Every account here is regular under the register's name.
    OpenBalanceOccurrenceReport(&parent);
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("RE0086")});
    EXPECT_FALSE(OpenBondOccurrenceReport(&parent, Bond(1, kEmployerA, kPis1)));
    // Storing Maria's A account again under "MARIA SILVA", which differs from the register's
    // "MARIA DA SILVA", gives that bond an occurrence, so both reports open.
    StoreAccount({Bond(1, kEmployerA, kPis1), QStringLiteral("MARIA SILVA"), 14, 501, 0, 0, 1, 0});
    EXPECT_TRUE(OpenBondOccurrenceReport(&parent, Bond(1, kEmployerA, kPis1)));
    EXPECT_EQ(runs_, 3);
    EXPECT_EQ(printed_.title, QStringLiteral("RELATÓRIO OCORRÊNCIAS ARQUIVO SALDO RESCISÓRIO"));
    ui_.Reset();
    OpenBalanceOccurrenceReport(&parent);
    EXPECT_EQ(runs_, 4);
    EXPECT_TRUE(ui_.Messages().isEmpty());
}

} // namespace
