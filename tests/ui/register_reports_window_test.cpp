// "&Relatórios > &Cadastro", offscreen on a real program folder: the
// employer list, the worker list through the employer selection window
// ("Selecionar Empresas") and the registration-change list, each opening the
// preview on its report, or "RE0086" when there is nothing to print.
#include "../reports/RegisterFixture.h"
#include "ModalWatcher.h"
#include "db/unFBUtils.h"
#include "reports/paint/BandedReport.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"
#include "ui/uQReportPreview.h"
#include "ui/uRelatoriosCadastro.h"
#include "ui/uSelecionaEmpresas.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace register_fixture;
using TOrdem = TRelTrabalhadores::TOrdem;

class RegisterReportsWindow : public ::testing::Test {
protected:
    void SetUp() override { db_ = &home_.Connect(); }

    // Shown() keeps only the first space-separated word of each recorded message, so "RE0086 - Não
    // existem dados para emissão do relatório." becomes "RE0086". Tests can then compare message
    // codes without the wording.
    QStringList Shown() const
    {
        QStringList codes;
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }

    // What the preview was given: the report's title, its employer lines and
    // the names of its rows.
    struct Previewed {
        // Counts calls to the runner. Zero means the report stopped at its message and never
        // reached the preview.
        int runs = 0;
        QString title;
        QString previewTitle;
        QStringList headers;
        QStringList names;
    };
    // Recorder returns a runner lambda that holds seen by reference, so seen must outlive the Show
    // call that uses it. nameColumn picks the cell recorded from each row: 0 for employers, 1 for
    // workers, 3 for registration changes. A non-empty picture also shows the preview and saves a
    // screenshot under that file name.
    RegisterPreviewRunner Recorder(Previewed& seen, int nameColumn = 1, const QString& picture = QString())
    {
        return [&seen, nameColumn, picture](TQReportPreview& preview) {
            ++seen.runs;
            seen.previewTitle = preview.TituloPreview();
            // A fatal assertion here returns from the lambda only: a report that is not a
            // TBandedReport stops the recording and the test goes on marked as failed.
            auto* banded = dynamic_cast<TBandedReport*>(preview.Relatorio());
            ASSERT_NE(banded, nullptr);
            seen.title = banded->Model().title;
            // Each group adds its header's first cell, then the chosen cell of each of its rows.
            // headers therefore follows group order, and names follows group order and then row
            // order.
            for (const TReportGroup& g : banded->Model().groups) {
                seen.headers << g.header.value(0);
                for (const QStringList& row : g.rows)
                    seen.names << row.value(nameColumn);
            }
            if (!picture.isEmpty()) {
                // The preview as the user sees it, on the first page.
                ASSERT_TRUE(preview.PreparePreview());
                // A fixed size makes every saved screenshot the same dimensions. The status text
                // check expects the whole report to fit on one page.
                preview.resize(1100, 760);
                preview.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
                EXPECT_EQ(preview.StatusText(), QStringLiteral("Página 1 de 1"));
                preview.grab().save(ui_test::ScreenshotFolder() + QLatin1Char('/') + picture);
                preview.close();
            }
        };
    }

    // Column 0 of the employer grid carries the check box. The row must exist, because item() is
    // dereferenced without a check.
    static void Mark(QTableWidget* grid, int row, bool on = true)
    {
        grid->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    // Marked() returns the name (column 2) of each checked row, in grid order. An empty list means
    // nothing is marked.
    static QStringList Marked(QTableWidget* grid)
    {
        QStringList names;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->checkState() == Qt::Checked)
                names << grid->item(r, 2)->text();
        return names;
    }

    // Orders() writes each order item as "[x] Nome" or "[ ] PIS/PASEP". One list comparison then
    // checks both the position and the check state of every column.
    static QStringList Orders(QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                         list->item(i)->text();
        return texts;
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
};

// On the empty database each of the three reports shows RE0086 and never calls its runner.
TEST_F(RegisterReportsWindow, NothingToPrintShowsItsMessageAndNoPreview)
{
    Previewed seen;
    ShowEmployerReport(nullptr, Recorder(seen));
    ShowWorkerReport(nullptr, Recorder(seen));
    ShowRegistrationChangeReport(nullptr, Recorder(seen));
    EXPECT_EQ(seen.runs, 0);
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("RE0086"), QStringLiteral("RE0086"), QStringLiteral("RE0086")}));
    EXPECT_EQ(ui_.Messages().at(0).text, QStringLiteral("RE0086 - Não existem dados para emissão do relatório."));

    // Employers without workers: the employer list prints, the worker list
    // has nothing to choose from.
    Employer(*db_, 1, kAcougue, QStringLiteral("AÇOUGUE CENTRAL"), QStringLiteral("E"));
    // Clears the recorded messages so the next Shown() holds only what follows.
    ui_.Reset();
    // The worker list offers only employers that have workers. The single employer has none, so
    // RE0086 appears again and no selection window opens.
    ShowWorkerReport(nullptr, Recorder(seen));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("RE0086")});
    // The employer list needs no workers, so this time the runner is called once.
    ShowEmployerReport(nullptr, Recorder(seen));
    EXPECT_EQ(seen.runs, 1);
}

TEST_F(RegisterReportsWindow, TheEmployerAndChangeListsOpenInThePreview)
{
    // Store fills the fixture's employers, workers and changes. The headers below come out in name
    // order: AÇOUGUE, CONSTRUTORA, PADARIA.
    Store(*db_);
    Previewed employers;
    ShowEmployerReport(nullptr, Recorder(employers, 0, QStringLiteral("report-register-employers.png")));
    EXPECT_EQ(employers.runs, 1);
    EXPECT_EQ(employers.title, QStringLiteral("RELAÇÃO DAS EMPRESAS CONSTANTES NA BASE"));
    EXPECT_EQ(employers.previewTitle, QStringLiteral("Relação das Empresas"));
    EXPECT_EQ(employers.headers, (QStringList{QStringLiteral("EMPRESA: 99.888.777/0001-66 - AÇOUGUE CENTRAL"),
                                              QStringLiteral("EMPRESA: 051234567890 - CONSTRUTORA ALFA"),
                                              QStringLiteral("EMPRESA: 12.345.678/0001-95 - PADARIA BOM PAO LTDA")}));

    Previewed changes;
    ShowRegistrationChangeReport(nullptr, Recorder(changes, 3, QStringLiteral("report-register-changes.png")));
    EXPECT_EQ(changes.runs, 1);
    EXPECT_EQ(changes.title, QStringLiteral("RELATÓRIO DE ALTERAÇÕES CADASTRAIS DO TRABALHADOR"));
    EXPECT_EQ(changes.names, (QStringList{QStringLiteral("ANA LIMA SOUZA"), QStringLiteral("MARIA DA SILVA SANTOS")}));
    // Neither report raised a message, since both had data.
    EXPECT_EQ(Shown(), QStringList());
}

TEST_F(RegisterReportsWindow, TheSelectionWindowMarksEmployersAndOrdersColumns)
{
    Store(*db_);
    // The window is built and shown directly rather than through ShowWorkerReport. Load() must
    // fill the grid and the order list before anything is checked.
    TfrmSelecionaEmpresas window;
    ASSERT_TRUE(window.Load());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Selecionar Empresas"));
    QTableWidget* grid = window.EmployerGrid();
    // Only employers with workers, by name.
    ASSERT_EQ(grid->rowCount(), 2);
    // Column 1 holds the inscription as displayed and column 2 the name. CONSTRUTORA sorts before
    // PADARIA, so it is row 0.
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("051234567890"));
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("CONSTRUTORA ALFA"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(Marked(grid), QStringList());
    EXPECT_EQ(Orders(window.OrderList()),
              (QStringList{QStringLiteral("[x] Nome"), QStringLiteral("[ ] PIS/PASEP"), QStringLiteral("[ ] Admissão"),
                           QStringLiteral("[ ] Categoria"), QStringLiteral("[ ] Data Opção"),
                           QStringLiteral("[ ] Data Movimentação")}));

    // OK with nothing marked: the message, and the window stays.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    // OK with no employer marked raises RE0116. result() is still 0, so the dialog was neither
    // accepted nor rejected.
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("RE0116")});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.result(), 0);

    // The space bar marks the current row; "Selecionar Todas" follows.
    auto* all = window.findChild<QCheckBox*>(QStringLiteral("chkTodas"));
    // The grid needs the focus and a current cell on row 1 for the Space key to toggle that row.
    grid->setFocus();
    grid->setCurrentCell(1, 2);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(Marked(grid), QStringList{QStringLiteral("PADARIA BOM PAO LTDA")});
    // With one of two rows marked, chkTodas stays off; marking row 0 as well turns it on.
    EXPECT_FALSE(all->isChecked());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblMarcadas"))->text(),
              QStringLiteral("1 de 2 empresa(s) marcada(s)"));
    Mark(grid, 0);
    EXPECT_TRUE(all->isChecked());
    // Clicking chkTodas while it is checked unmarks every row, and clicking it again marks both.
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(Marked(grid), QStringList());
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(Marked(grid).size(), 2);

    // Admission first, then the name: marked and moved up.
    QListWidget* order = window.OrderList();
    // Row 2 is "Admissão". Two clicks of btnAcima move it from row 2 to row 0 and the current row
    // follows it; the third click leaves it at 0.
    order->setCurrentRow(2);
    order->item(2)->setCheckState(Qt::Checked);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnAcima")), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnAcima")), Qt::LeftButton);
    // Already first: stays.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnAcima")), Qt::LeftButton);
    EXPECT_EQ(order->currentRow(), 0);
    EXPECT_EQ(Orders(order).mid(0, 3), (QStringList{QStringLiteral("[x] Admissão"), QStringLiteral("[x] Nome"),
                                                    QStringLiteral("[ ] PIS/PASEP")}));
    window.grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/report-register-select-employers.png"));

    // Selection() lists the marked employers as keys in grid order. It lists only the checked
    // order columns, top to bottom, so the unchecked ones are left out.
    const TRelTrabalhadores::TSelection selection = window.Selection();
    EXPECT_EQ(selection.employers, (std::vector<TChaveEmpresa>{{2, kConstrutora}, {1, kPadaria}}));
    EXPECT_EQ(selection.order, (std::vector<TOrdem>{TOrdem::Admissao, TOrdem::Nome}));

    // Enter is OK.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("RE0116")});
}

TEST_F(RegisterReportsWindow, TheWorkerListPrintsTheMarkedEmployersInTheChosenOrder)
{
    Store(*db_);
    Previewed seen;
    {
        // The bakery alone, by PIS.
        ui_test::ModalWatcher watcher(QStringLiteral("frmSelecionaEmpresas"), [](QWidget* modal) {
            auto* window = static_cast<TfrmSelecionaEmpresas*>(modal);
            // Row 1 is the bakery, because rows are sorted by name.
            window->EmployerGrid()->item(1, 0)->setCheckState(Qt::Checked);
            QListWidget* order = window->OrderList();
            // Nome (item 0) is unchecked and PIS/PASEP (item 1) checked, so PIS is the only
            // ordering.
            order->item(0)->setCheckState(Qt::Unchecked);
            order->item(1)->setCheckState(Qt::Checked);
            QTest::keyClick(window->EmployerGrid(), Qt::Key_Return);
        });
        ShowWorkerReport(nullptr, Recorder(seen, 1, QStringLiteral("report-register-workers.png")));
        EXPECT_EQ(watcher.Seen(), 1);
    }
    EXPECT_EQ(seen.runs, 1);
    EXPECT_EQ(seen.title, QStringLiteral("RELAÇÃO DOS TRABALHADORES CONSTANTES NA BASE"));
    EXPECT_EQ(seen.previewTitle, QStringLiteral("Relação dos Trabalhadores"));
    EXPECT_EQ(seen.headers, QStringList{QStringLiteral("EMPRESA: 12.345.678/0001-95 - PADARIA BOM PAO LTDA")});
    // The names are not in alphabetical order; they follow the PIS order chosen above.
    EXPECT_EQ(seen.names, (QStringList{QStringLiteral("MARIA DA SILVA"), QStringLiteral("JOSE DE SOUZA"),
                                       QStringLiteral("ANA LIMA")}));

    // Cancelled with Escape: nothing printed, nothing said.
    {
        ui_test::ModalWatcher watcher(QStringLiteral("frmSelecionaEmpresas"), [](QWidget* modal) {
            auto* window = static_cast<TfrmSelecionaEmpresas*>(modal);
            // Escape rejects the dialog even with every employer marked. runs stays 1 and no
            // message is recorded.
            window->SelectAll(true);
            QTest::keyClick(window->EmployerGrid(), Qt::Key_Escape);
        });
        ShowWorkerReport(nullptr, Recorder(seen));
        EXPECT_EQ(watcher.Seen(), 1);
    }
    EXPECT_EQ(seen.runs, 1);
    EXPECT_EQ(Shown(), QStringList());
}

} // namespace
