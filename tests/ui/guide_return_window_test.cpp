// "Carga > Guias Processadas na MOLVI" from the main window, offscreen, on a
// real program folder: the bank's processed-guide file chosen in the open
// dialog and loaded in the progress window turns the closed workers' icons
// into processed ones; a faulty file offers its findings as a list. A picture
// of the processed tree goes to the build folder's screenshots/.
#include "../movement/MovementFixture.h"
#include "ModalWatcher.h"
#include "reports/paint/BandedReport.h"
#include "ui/UnArvoreView.h"
#include "ui/uPrincipal.h"
#include "ui/uQReportPreview.h"
#include "ui/uRelatorios.h"

#include <QAction>
#include <QFile>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

using namespace movement_test;
using ui_test::ModalWatcher;

// Inscription of the second employer: SetUp inserts it into the register and gives it to jose_'s
// bond, so both bonds exist when the answer file is loaded.
constexpr qint64 kAnswerSecond = 98765432000198LL;

// Points at the fixture in the source tree, which is only read; the faulty-file test reads it and
// writes a shortened copy into home_ instead of changing it.
QString Fixture()
{
    return QStringLiteral(ZOLT_SOURCE_DIR "/tests/files_in/data/two-employers-with-complement.zkf");
}

class GuideReturnWindow : public MovementRegister {
public:
    void SetUp() override
    {
        // The base SetUp runs first, and the employer row is inserted before AddBond(1,
        // kAnswerSecond, ...) so the second bond has an employer to refer to.
        MovementRegister::SetUp();
        // The two closed bonds the bank's answer in the fixture carries.
        Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                               "NU_INSS, NU_SIMPLES, IC_ESTADO_EMPRESA) VALUES (1, %1, 'INDUSTRIA TESTE', 515, 1, 'E')")
                    .arg(kAnswerSecond));
        maria_ = AddBond(0);
        // The worker's text PIS and the bond's numeric PIS are set to the same number so that
        // worker and bond agree.
        jose_ = AddBond(1, kAnswerSecond, [](TTrabalhador& w) {
            w.pis = QStringLiteral("20000000005");
            w.Bond().pis = 20000000005LL;
        });
        // Both bonds are put in state 2 before the window is built, so the tree it shows starts
        // with the closed-worker icon the first test checks.
        SetState(maria_, 2);
        SetState(jose_, 2);
        // Routes the program's dialogs and messages to ui_, so AnswerOpen, Answer and Messages()
        // script and record them; TearDown removes it again.
        SetInteraction(&ui_);
        // Starts from an empty tree so the window built next reflects the rows just written.
        Arvore().Clear();
        window_ = std::make_unique<TfrmPrincipal>();
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        Tree()->expandAll();
    }
    void TearDown() override
    {
        // Teardown runs in reverse order: the window goes first, then the shared tree is cleared,
        // the interaction is removed, and the base fixture is torn down last.
        window_.reset();
        Arvore().Clear();
        SetInteraction(nullptr);
        MovementRegister::TearDown();
    }
    QTreeWidget* Tree() const { return window_->findChild<QTreeWidget*>(QStringLiteral("trvCadastro")); }
    // Returns -1 when no item or more than one item has exactly this text, so a repeated name
    // fails the comparison instead of reading one of the matches.
    int Icon(const char* text) const
    {
        const QList<QTreeWidgetItem*> found =
            Tree()->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() == 1 ? found.first()->data(0, TArvoreView::kIconSlotRole).toInt() : -1;
    }
    // Keeps only the first space-separated word of each message, so a message such as "CT0209 ..."
    // becomes "CT0209" and the tests compare message codes.
    QStringList Shown() const
    {
        QStringList codes;
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }

    TBondKey maria_;
    TBondKey jose_;
    std::unique_ptr<TfrmPrincipal> window_;
};

TEST_F(GuideReturnWindow, TheLoadedGuidesShowTheWorkersProcessed)
{
    ASSERT_EQ(Icon("TRABALHADOR A"), tree_icon::kWorkerClosed);
    ui_.AnswerOpen(Fixture());
    auto* command = window_->findChild<QAction*>(QStringLiteral("actCargaGuiasProcessadas"));
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    // Gives queued events time to run after the command is triggered, before the dialogs and
    // states are checked.
    QTest::qWait(100);

    ASSERT_EQ(ui_.OpenDialogs().size(), 1);
    EXPECT_EQ(ui_.OpenDialogs().at(0).filter, QStringLiteral("Arquivo de Guias Processadas na Molvi|*.ZKF"));
    EXPECT_TRUE(ui_.OpenDialogs().at(0).folder.endsWith(QStringLiteral("Arquivos/Guia Processada")));
    // An empty list means the load showed no message at all.
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_EQ(State(maria_), 3);
    EXPECT_EQ(State(jose_), 3);
    EXPECT_EQ(Icon("TRABALHADOR A"), tree_icon::kWorkerProcessed);
    EXPECT_EQ(Icon("TRABALHADOR B"), tree_icon::kWorkerProcessed);
    Tree()->expandAll();
    window_->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/guides-processed.png"));
}

TEST_F(GuideReturnWindow, AFaultyFileOffersItsFindings)
{
    QFile fixture(Fixture());
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray bytes = fixture.readAll();
    // Cutting the last 300 bytes removes the file's trailer, which makes the load fail with
    // findings.
    bytes.chop(300); // the trailer cut short
    home_.WriteFile(QStringLiteral("cortado.ZKF"), bytes);
    ui_.AnswerOpen(home_.Path(QStringLiteral("cortado.ZKF")));
    // The yes answer accepts the offer to see the findings, which opens the report preview handled
    // by the runner below.
    ui_.Answer(results::kYes);
    int rows = -1;
    int seen = 0;
    QStringList subtitle;
    // Replaces the preview with a callback that counts runs and records the findings report's row
    // count and subtitle; it is reset right after the call because it captures this test's locals
    // by reference.
    SetReportPreviewRunner([&](TQReportPreview& preview) {
        ++seen;
        ASSERT_TRUE(preview.PreparePreview());
        auto* document = dynamic_cast<TBandedReport*>(preview.Relatorio());
        ASSERT_NE(document, nullptr);
        rows = document->Model().RowCount();
        subtitle = document->Model().subtitle;
    });
    EXPECT_FALSE(window_->CarregarGuiasProcessadas());
    SetReportPreviewRunner({});
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("CT0209")});
    EXPECT_EQ(seen, 1);
    EXPECT_GT(rows, 0);
    EXPECT_EQ(subtitle, QStringList{QStringLiteral("ARQUIVO GUIAS PROCESSADAS")});
    // The failed load leaves the bond in state 2, and its icon stays closed.
    EXPECT_EQ(State(maria_), 2);
    EXPECT_EQ(Icon("TRABALHADOR A"), tree_icon::kWorkerClosed);
}

} // namespace
