// "Carga > Ocorrência Chave Identificação" and the consultation window,
// offscreen on a real program folder: an occurrence file chosen in the open
// dialog and loaded in the progress window fills the homologation results,
// which the consultation shows by file, employer and worker, prints and
// deletes.
#include "../files_in/KeyOccurrenceLines.h"
#include "db/unFBUtils.h"
#include "reports/paint/BandedReport.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"
#include "ui/uCargaChaveIdentificacao.h"
#include "ui/uConsultaOcorrenciaChave.h"
#include "ui/uQReportPreview.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace key_lines;

// Fixture: SetUp connects the program folder's database; the ScriptedInteraction answers the open
// dialog and the questions, and records every message.
class KeyOccurrenceWindow : public ::testing::Test {
protected:
    void SetUp() override { db_ = &home_.Connect(); }

    QString Write(const QStringList& lines, const QString& name)
    {
        // Every line is written as Latin-1 followed by CRLF, and the full path is returned so that
        // it can be given as the open dialog's answer.
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += l.toLatin1() + "\r\n";
        home_.WriteFile(name, bytes);
        return home_.Path(name);
    }

    bool Load(const QStringList& lines, const QString& name = QStringLiteral("OCORRENCIA.ZK"))
    {
        // The written file is queued as the dialog's answer before the load runs. The default name
        // ends in .ZK, the extension in the dialog's filter.
        ui_.AnswerOpen(Write(lines, name));
        return LoadKeyOccurrences(nullptr);
    }

    QStringList Shown() const
    {
        // Only the code before the first space of each message is kept and compared.
        QStringList codes;
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }

    static QStringList Column(QTableWidget* grid, int column)
    {
        // The text of every row in one column, top to bottom.
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << grid->item(r, column)->text();
        return texts;
    }

    static void Mark(QTableWidget* grid, int row, bool on = true)
    {
        // Column 0's check box is the row's mark, and the window acts on marked rows.
        grid->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    int Count(const char* table)
    {
        // The table name is pasted into the SQL as it stands; only the tests' fixed names go in.
        return db_->Select(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))->Fields(0).AsInteger();
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
};

TEST_F(KeyOccurrenceWindow, TheLoadedFileIsShownByFileEmployerAndWorker)
{
    // Header, one employer with two workers (the second with PIS 17000000005), and a second
    // employer whose inscription carries leading zeros. The load must succeed without showing any
    // message.
    ASSERT_TRUE(Load({Header(), Employer(2), Worker(3), Worker(4, QStringLiteral("17000000005")),
                      Employer(5, QStringLiteral("00000000000067890"))}));
    ASSERT_EQ(ui_.OpenDialogs().size(), 1);
    EXPECT_EQ(ui_.OpenDialogs().at(0).filter, QStringLiteral("Arquivo de Ocorrência Chave Identificação|*.ZK"));
    // The dialog opens in the program folder's "Arquivos/Arquivo de Ocorrencia".
    EXPECT_TRUE(ui_.OpenDialogs().at(0).folder.endsWith(QStringLiteral("Arquivos/Arquivo de Ocorrencia")));
    EXPECT_EQ(Shown(), QStringList());

    TfrmConsultaOcorrenciaChaveIdentificacao window;
    // LoadFiles fills the grids from the database; it must succeed before the window is shown.
    ASSERT_TRUE(window.LoadFiles());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Consulta Ocorrência Chave Identificação"));
    QTableWidget* files = window.FileGrid();
    ASSERT_EQ(files->rowCount(), 1);
    // One file row: sequence 1, the responsible party's formatted inscription, its name, and
    // today's date as the load date, in dd/MM/yyyy.
    EXPECT_EQ(files->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(files->item(0, 1)->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(files->item(0, 2)->text(), QStringLiteral("ESCRITORIO CONTABIL"));
    EXPECT_EQ(files->item(0, 3)->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("btnImprimir"))->isEnabled());

    // The employer tab shows the file's responsible name. Column 3 lists the inscriptions with
    // leading zeros dropped: "00000000000067890" becomes "67890".
    window.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(window.Tabs()->currentIndex(), 1);
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("edtRazaoResponsavel"))->text(),
              QStringLiteral("ESCRITORIO CONTABIL"));
    QTableWidget* employers = window.EmployerGrid();
    EXPECT_EQ(Column(employers, 3), (QStringList{QStringLiteral("12345"), QStringLiteral("67890")}));

    // The worker tab wants exactly one employer.
    window.Tabs()->setCurrentIndex(2);
    // With no employer marked, the worker tab is refused: the tabs stay on 1 and GR0229 is shown.
    EXPECT_EQ(window.Tabs()->currentIndex(), 1);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("GR0229")});
    // After the first employer is marked, the switch goes through.
    Mark(employers, 0);
    window.Tabs()->setCurrentIndex(2);
    ASSERT_EQ(window.Tabs()->currentIndex(), 2);
    // Both workers of the marked employer, with the PIS formatted: 17000000005 becomes
    // "170.00000.00-5".
    EXPECT_EQ(Column(window.WorkerGrid(), 1),
              (QStringList{QStringLiteral("200.00000.00-5"), QStringLiteral("170.00000.00-5")}));
    EXPECT_EQ(Column(window.WorkerGrid(), 2),
              (QStringList{QStringLiteral("MARIA DA SILVA"), QStringLiteral("MARIA DA SILVA")}));
    EXPECT_EQ(Column(window.WorkerGrid(), 3),
              (QStringList{QStringLiteral("29/02/2000"), QStringLiteral("29/02/2000")}));
    // Deleting is not offered from the worker tab.
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("btnExcluir"))->isEnabled());

    // Printed from the worker tab: the marked worker of the employer.
    Mark(window.WorkerGrid(), 1);
    // title and rows stay -1/empty unless the runner was called, so the checks below also prove
    // that Print reached it.
    QString title;
    int rows = -1;
    // The runner takes the place of showing the preview: it checks that the report is a
    // TBandedReport, then keeps its model's title and row count.
    window.SetPreviewRunner([&](TQReportPreview& preview) {
        auto* banded = dynamic_cast<TBandedReport*>(preview.Relatorio());
        ASSERT_NE(banded, nullptr);
        title = banded->Model().title;
        rows = banded->Model().RowCount();
    });
    window.Print();
    EXPECT_EQ(title, QStringLiteral("RELATÓRIO DE MOVIMENTAÇÕES ACATADAS"));
    // The row count is pinned exactly for one marked worker of one employer.
    EXPECT_EQ(rows, 11);
    // A picture of the window is saved beside the program folder, to be looked at.
    window.grab().save(QStringLiteral(ZOLT_PROGRAM_DIR "/../screenshots/key-occurrences.png"));
}

TEST_F(KeyOccurrenceWindow, DeletingEveryEmployerDeletesTheFile)
{
    // Two files: the first with two employers, each with one worker; the second, with header "2",
    // with one employer and one worker. That makes three employers and three workers in all.
    ASSERT_TRUE(Load({Header(), Employer(2), Worker(3), Employer(4), Worker(5)}));
    ASSERT_TRUE(Load({Header(QStringLiteral("2")), Employer(2), Worker(3)}, QStringLiteral("SEGUNDO.ZK")));
    TfrmConsultaOcorrenciaChaveIdentificacao window;
    ASSERT_TRUE(window.LoadFiles());
    ASSERT_EQ(window.FileGrid()->rowCount(), 2);
    // One employer of the first file.
    window.Tabs()->setCurrentIndex(1);
    // The second employer row of the first file is marked, and kYes answers the confirmation.
    // Employers go from 3 to 2, workers from 3 to 2, and the grid keeps one row.
    Mark(window.EmployerGrid(), 1);
    ui_.Answer(results::kYes);
    window.Delete();
    EXPECT_EQ(Count("QDVTBG20_EMPRESA_HMLGO"), 2);
    EXPECT_EQ(Count("QDVTBG21_EMPREGADO_HMLGO"), 2);
    EXPECT_EQ(window.EmployerGrid()->rowCount(), 1);
    // Every employer left: the file goes.
    window.findChild<QCheckBox*>(QStringLiteral("chkTodosEmpresa"))->setChecked(true);
    // chkTodosEmpresa marks the one employer left. Deleting it empties the first file, so the file
    // goes too: responsible parties 2→1, one file row, and the window is back on tab 0.
    ui_.Answer(results::kYes);
    window.Delete();
    EXPECT_EQ(Count("QDVTBG19_RESPONSAVEL_HMLGO"), 1);
    EXPECT_EQ(Count("QDVTBG20_EMPRESA_HMLGO"), 1);
    EXPECT_EQ(window.FileGrid()->rowCount(), 1);
    EXPECT_EQ(window.Tabs()->currentIndex(), 0);
    // The last file from the first tab: nothing is left, the window closes.
    ui_.Answer(results::kYes);
    // Deleting the last file from tab 0 empties every table, and the window ends Accepted. GR0485
    // is counted once for each of the three deletions.
    window.Delete();
    EXPECT_EQ(Count("QDVTBG19_RESPONSAVEL_HMLGO"), 0);
    EXPECT_EQ(Count("QDVTBG21_EMPREGADO_HMLGO"), 0);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(Shown().count(QStringLiteral("GR0485")), 3);
}

TEST_F(KeyOccurrenceWindow, AFaultyFileIsRefusedWithItsMessage)
{
    // Answers are used in order: kOk for the first message (990385) and kNo for the second
    // (CT0209).
    ui_.Answer(results::kOk);
    ui_.Answer(results::kNo);
    // The worker line cut to 450 characters makes the file faulty; the load returns false and
    // stores nothing.
    EXPECT_FALSE(Load({Header(), Employer(2), Worker(3).left(450)}));
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("990385"), QStringLiteral("CT0209")}));
    EXPECT_EQ(Count("QDVTBG19_RESPONSAVEL_HMLGO"), 0);
    // Reset drops the earlier messages and answers. With no file loaded, the consultation only
    // shows RE0087.
    ui_.Reset();
    ShowKeyOccurrences(nullptr);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("RE0087")});
}

} // namespace
