// "&Importar Folha" from the main window, offscreen, on a real program
// folder: the file chosen (only a ZOLT.RE is taken), the import in the
// progress window, the tree rebuilt with the imported employer; a refused
// file offers its findings as a list. A picture of the list goes to the
// build folder's screenshots/.
#include "../files_in/PayrollLines.h"
#include "ModalWatcher.h"
#include "db/unFBUtils.h"
#include "register/RegisterTree.h"
#include "reports/paint/BandedReport.h"
#include "shell/UserInteraction.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"
#include "ui/uEntrada.h"
#include "ui/uPrincipal.h"
#include "ui/uQReportPreview.h"
#include "ui/uRelatorios.h"
#include "ui/widgets/DataGrid.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace payroll_lines;
using ui_test::ModalWatcher;

// Each test drives a shown main window over the TestHome folder's database, with ui_ installed as
// the global interaction. Answers queued on ui_ are taken in the order the code under test asks
// for them, and ui_ records every dialog and message for the checks.
class PayrollImportWindow : public ::testing::Test {
protected:
    // The interaction is installed and the tree cleared before the main window is built, so the
    // window starts from an empty Arvore() and the dialogs it raises go to ui_.
    void SetUp() override
    {
        db_ = &home_.Connect();
        SetInteraction(&ui_);
        Arvore().Clear();
        window_ = std::make_unique<TfrmPrincipal>();
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    // TearDown runs in reverse order. The window goes first, while ui_ is still installed. Then
    // the tree is cleared. Last, the interaction is detached so that nothing keeps pointing at
    // this fixture's ui_ once it is destroyed.
    void TearDown() override
    {
        window_.reset();
        Arvore().Clear();
        SetInteraction(nullptr);
    }
    // Each line is encoded as Latin-1 and ended with CRLF, so {"A", "B"} is written as
    // "A\r\nB\r\n". The full path of the written file inside the home folder is returned.
    QString Write(const QStringList& lines, const QString& name = QStringLiteral("ZOLT.RE"))
    {
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += l.toLatin1() + "\r\n";
        home_.WriteFile(name, bytes);
        return home_.Path(name);
    }
    // The codes shown, in order ("990074", ...).
    QStringList Shown() const
    {
        QStringList codes;
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }
    // Reads the first field of the first row as an integer, so it only suits single-value queries
    // such as SELECT COUNT(*).
    int Count(const QString& sql)
    {
        auto rows = db_->Select(sql);
        rows->First();
        return rows->Fields(0).AsInteger();
    }
    // Searches every level of the trvCadastro tree for an item whose text matches exactly. If no
    // tree with that name exists, the result is false.
    bool TreeShows(const QString& text) const
    {
        auto* tree = window_->findChild<QTreeWidget*>(QStringLiteral("trvCadastro"));
        return tree && !tree->findItems(text, Qt::MatchRecursive | Qt::MatchExactly).isEmpty();
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
    std::unique_ptr<TfrmPrincipal> window_;
};

TEST_F(PayrollImportWindow, ASoundFileIsImportedAndTheTreeShowsItsEmployer)
{
    ASSERT_FALSE(TreeShows(QStringLiteral("COMERCIO DE TESTE LTDA")));
    // A file of another name is not taken: the dialog asks again.
    const QString other = Write(SoundFile(), QStringLiteral("FOLHA.TXT"));
    ui_.AnswerOpen(other);
    // Two open answers are queued. The FOLHA.TXT path is taken by the first dialog and the ZOLT.RE
    // path by the one asked next, which is why two open dialogs are expected below.
    ui_.AnswerOpen(Write(SoundFile()));
    ui_.Answer(results::kNo); // "990075": no balance request now
    // The shown message codes are streamed into the failure, so a failed import tells which
    // messages came up.
    ASSERT_TRUE(window_->ImportarFolha()) << Shown().join(QLatin1Char(' ')).toStdString();

    ASSERT_EQ(ui_.OpenDialogs().size(), 2);
    EXPECT_EQ(ui_.OpenDialogs().at(0).caption, QStringLiteral("Selecione o arquivo de ZOLT para importação"));
    EXPECT_EQ(ui_.OpenDialogs().at(0).filter, QStringLiteral("Arquivo de importação ZOLT (ZOLT.re)|ZOLT.re"));
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("990074"), QStringLiteral("990075")}));
    // The sound file gives two rows in QDVTBG04_VINCULO_EMPREGATICIO.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO")), 2);
    EXPECT_TRUE(TreeShows(QStringLiteral("COMERCIO DE TESTE LTDA")));
}

// Yes to "990075": the imported workers' balances are requested through the
// save dialog, and the request's outcome is not shown.
TEST_F(PayrollImportWindow, YesToTheBalanceQuestionRequestsTheImportedWorkersBalances)
{
    const QString envelope = home_.Path(QStringLiteral("envios/saldos.ZKF"));
    QDir().mkpath(home_.Path(QStringLiteral("envios")));
    ui_.AnswerOpen(Write(SoundFile()));
    // Answers are consumed in order: this Yes goes to "990075", and the save answer goes to the
    // dialog that follows it.
    ui_.Answer(results::kYes);
    ui_.AnswerSave(envelope);
    ASSERT_TRUE(window_->ImportarFolha()) << Shown().join(QLatin1Char(' ')).toStdString();

    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("990074"), QStringLiteral("990075")}));
    // The dialog proposes Arquivos/Solicitacao de Saldo and SolicitacaoIS.ZKF, while the scripted
    // answer writes to envios/saldos.ZKF. So the test checks both what was proposed and that the
    // file lands where the answer pointed.
    ASSERT_EQ(ui_.SaveDialogs().size(), 1);
    EXPECT_EQ(QDir::cleanPath(ui_.SaveDialogs().front().folder),
              QDir::cleanPath(home_.Path(QStringLiteral("Arquivos/Solicitacao de Saldo"))));
    EXPECT_EQ(ui_.SaveDialogs().front().proposedName, QStringLiteral("SolicitacaoIS.ZKF"));
    EXPECT_TRUE(QFileInfo(envelope).isFile());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO WHERE NU_ARQUIVO = 7")), 1);
    // There is one QDVTBG16 row per imported worker: two, the same count as the links in the first
    // test.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG16_ENVIO_EMPREGADO")), 2);
}

TEST_F(PayrollImportWindow, NoFileChosenImportsNothing)
{
    // No open answer is queued here. The test expects a single open dialog, no message and no link
    // row.
    EXPECT_FALSE(window_->ImportarFolha());
    EXPECT_EQ(ui_.OpenDialogs().size(), 1);
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO")), 0);
}

TEST_F(PayrollImportWindow, ARefusedFileOffersItsFindingsAsAList)
{
    QStringList lines = SoundFile();
    lines.removeLast(); // no trailer
    const QString path = Write(lines);
    struct Case {
        int answer;
        QStringList shown;
        int listed;
    };
    // With Yes to "990209", the findings list is previewed once. With No, "990476" follows and no
    // preview is run.
    for (const Case& c : {Case{results::kYes, {QStringLiteral("990209")}, 1},
                          Case{results::kNo, {QStringLiteral("990209"), QStringLiteral("990476")}, 0}}) {
        // Reset clears the previous round's answers and records, so Shown() and the dialog lists
        // start empty in each round.
        ui_.Reset();
        ui_.AnswerOpen(path);
        ui_.Answer(c.answer);
        int rows = -1;
        int seen = 0;
        // The runner stands in for the modal preview. It prepares the report and counts the
        // findings rows instead of showing them.
        SetReportPreviewRunner([&](TQReportPreview& preview) {
            ++seen;
            ASSERT_TRUE(preview.PreparePreview());
            auto* document = dynamic_cast<TBandedReport*>(preview.Relatorio());
            ASSERT_NE(document, nullptr);
            // One finding per row; a long text goes on in continuation rows.
            rows = 0;
            for (const TReportGroup& group : document->Model().groups)
                for (size_t row = 0; row < group.rows.size(); ++row)
                    rows += row < group.continuation.size() && group.continuation[row] ? 0 : 1;
        });
        EXPECT_FALSE(window_->ImportarFolha());
        // The runner is cleared so that it does not capture this round's locals after the loop
        // moves on.
        SetReportPreviewRunner({});
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(seen, c.listed);
        if (c.listed) {
            EXPECT_GT(rows, 0);
            // The findings listed must equal the QDVTBG18 rows stored for NU_ARQUIVO 1.
            EXPECT_EQ(rows, Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE "
                                                 "NU_ARQUIVO = 1")));
        }
        // Whichever answer is given, a refused file imports no link.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO")), 0);
    }
}

// The first run of the program: the first-entry dialog's "&Avançar" with
// "Importar Folha de Pagamento" imports the file and closes the dialog, so
// the main window follows; a refused file keeps the dialog open.
TEST_F(PayrollImportWindow, TheFirstEntryDialogImportsAndClosesOnlyWhenImported)
{
    // The main window is destroyed so that the first-entry dialog runs on its own.
    window_.reset();
    struct Case {
        QStringList lines;
        QList<int> answers;
        bool accepted;
    };
    QStringList refused = SoundFile();
    refused.removeFirst(); // no header
    // The refused file runs first and the sound file second. In both rounds, No is the only queued
    // answer.
    for (const Case& c : {Case{refused, {results::kNo}, false}, Case{SoundFile(), {results::kNo}, true}}) {
        ui_.Reset();
        ui_.AnswerOpen(Write(c.lines));
        for (const int answer : c.answers)
            ui_.Answer(answer);
        TfrmEntrada entry;
        entry.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&entry));
        // The import option is checked from the start, so clicking Avançar goes straight to the
        // import.
        EXPECT_TRUE(entry.ImportChoice()->isChecked());
        // The picture is saved in each round, and the second round overwrites the first.
        entry.grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/first-entry.png"));
        QTest::mouseClick(entry.AvancarButton(), Qt::LeftButton);
        ASSERT_EQ(ui_.OpenDialogs().size(), 1);
        EXPECT_EQ(ui_.OpenDialogs().at(0).caption,
                  QStringLiteral("Selecione o arquivo de folha de pagamento para importação"));
        EXPECT_EQ(entry.result() == QDialog::Accepted, c.accepted) << Shown().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(entry.isVisible(), !c.accepted);
        // Success is judged by whether any QDVTBG02 row has IC_ESTADO_EMPRESA 'E' or 'A'.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG02_EMPRESA WHERE IC_ESTADO_EMPRESA IN ('E', 'A')")) >
                      0,
                  c.accepted);
    }
}

} // namespace
