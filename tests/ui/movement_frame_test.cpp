// The movement frame on a real database: opening a movement with a payment
// date of the pro-rata table stores it and enables the simulation and the
// closing; a date the table cannot price shows the movement's message and
// stores nothing.
#include "../movement/MovementFixture.h"
#include "ui/UnArvoreView.h"
#include "ui/uAbreMovimento.h"
#include "ui/uPrincipal.h"
#include "ui/widgets/DateField.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTest>

namespace {

using namespace movement_test;

// Fixture over the movement register that also empties the shared tree entries and counts the
// opening rows, where 0 means no movement is open and 1 means one is.
class MovementFrame : public MovementRegister {
protected:
    void TearDown() override
    {
        // Arvore() outlives the frames and windows built here, so it is emptied before the base
        // teardown and the next test starts without these nodes.
        Arvore().Clear();
        MovementRegister::TearDown();
    }
    int MovementRows() { return Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG01_ABERTURA_RECOLHIMENTO")).toInt(); }
};

TEST_F(MovementFrame, OpeningAMovementStoresTheDateAndEnablesSimulationAndClosing)
{
    TfrmAbreMovimento frame;
    frame.show();
    // Its messages carry this prefix, which is why the refused date below shows a text starting
    // "FE0201 - ".
    EXPECT_EQ(frame.MessagePrefix(), QStringLiteral("FE"));
    EXPECT_FALSE(frame.SimulacaoButton()->isEnabled());
    EXPECT_FALSE(frame.FechamentoButton()->isEnabled());
    EXPECT_FALSE(frame.DateControl()->isEnabled());
    EXPECT_TRUE(frame.SalvarAberturaButton()->isHidden());

    // The new-opening click switches the frame from browsing to editing: the date field opens,
    // while simulation and closing are hidden until the date is saved.
    QTest::mouseClick(frame.NovaAberturaButton(), Qt::LeftButton);
    EXPECT_TRUE(frame.DateControl()->isEnabled());
    EXPECT_TRUE(frame.SimulacaoButton()->isHidden());
    EXPECT_TRUE(frame.FechamentoButton()->isHidden());
    EXPECT_FALSE(frame.Browsing());
    // 15/12/2026 is a payment date the pro-rata table can price, so saving it succeeds.
    frame.DateControl()->setText(QStringLiteral("15/12/2026"));
    QTest::mouseClick(frame.SalvarAberturaButton(), Qt::LeftButton);

    // A successful save raises no message at all.
    EXPECT_TRUE(ui_.Messages().isEmpty());
    EXPECT_EQ(MovementRows(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT DT_PAGAMENTO FROM QDVTBG01_ABERTURA_RECOLHIMENTO")),
              QStringLiteral("15/12/2026"));
    // Saving also sets the process-wide payment date, which must match the fixture's kPayment.
    EXPECT_EQ(global::PaymentDate(), kPayment);
    EXPECT_TRUE(frame.Browsing());
    EXPECT_FALSE(frame.DateControl()->isEnabled());
    EXPECT_EQ(frame.DateControl()->text(), QStringLiteral("15/12/2026"));
    // The buttons hidden during editing come back and are now enabled, since a movement exists.
    EXPECT_FALSE(frame.SimulacaoButton()->isHidden());
    EXPECT_TRUE(frame.SimulacaoButton()->isEnabled());
    EXPECT_TRUE(frame.FechamentoButton()->isEnabled());
    EXPECT_TRUE(frame.SalvarAberturaButton()->isHidden());

    // A new frame shows the open movement's date.
    TfrmAbreMovimento other;
    // The new frame reads the open movement from the database, not from the first frame.
    EXPECT_EQ(other.DateControl()->text(), QStringLiteral("15/12/2026"));
    EXPECT_TRUE(other.SimulacaoButton()->isEnabled());
}

TEST_F(MovementFrame, ADateOutsideTheIndexTablesShowsTheMessageAndStoresNothing)
{
    TfrmAbreMovimento frame;
    frame.show();
    QTest::mouseClick(frame.NovaAberturaButton(), Qt::LeftButton);
    // 15/03/2027 lies beyond the pro-rata table, so saving has to fail.
    frame.DateControl()->setText(QStringLiteral("15/03/2027"));
    QTest::mouseClick(frame.SalvarAberturaButton(), Qt::LeftButton);

    // ASSERT, because the following lines read first() and must not run on an empty list.
    ASSERT_EQ(ui_.Messages().size(), 1);
    EXPECT_TRUE(ui_.Messages().first().text.startsWith(QStringLiteral("FE0201 - ")))
        << ui_.Messages().first().text.toStdString();
    EXPECT_EQ(MovementRows(), 0);
    // A failed save leaves the global payment date unset, as it was.
    EXPECT_FALSE(global::PaymentDate().IsSet());
    // Still opening: the date can be corrected.
    EXPECT_FALSE(frame.Browsing());
    EXPECT_TRUE(frame.DateControl()->isEnabled());
    EXPECT_EQ(frame.DateControl()->text(), QStringLiteral("15/03/2027"));
    EXPECT_FALSE(frame.SalvarAberturaButton()->isHidden());

    // Cancelling goes back to no movement.
    QTest::mouseClick(frame.CancelarAberturaButton(), Qt::LeftButton);
    // Cancelling returns to browsing with an empty date, so both actions stay disabled.
    EXPECT_TRUE(frame.Browsing());
    EXPECT_TRUE(frame.DateControl()->text().isEmpty());
    EXPECT_FALSE(frame.SimulacaoButton()->isEnabled());
    EXPECT_FALSE(frame.FechamentoButton()->isEnabled());
}

TEST_F(MovementFrame, TheMovementTabsRootShowsTheFrameThatOpensTheMovementAndSimulates)
{
    TfrmPrincipal window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // qobject_cast yields null if the window's movement slot holds some other frame type, which
    // the next line catches.
    auto* frame = qobject_cast<TfrmAbreMovimento*>(window.Frame(TTreeFrame::Movement));
    ASSERT_NE(frame, nullptr);
    window.SetCurrentTab(TTreeTab::Movement);
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("trvCadastro"));
    ASSERT_NE(tree, nullptr);
    // The first top-level item of the movement tab is the root, and selecting it brings the frame
    // forward in pnlFrames.
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(window.findChild<QStackedWidget*>(QStringLiteral("pnlFrames"))->currentWidget(), frame);

    // Opening keeps the tree away until the date is saved.
    QTest::mouseClick(frame->NovaAberturaButton(), Qt::LeftButton);
    EXPECT_FALSE(tree->isEnabled());
    frame->DateControl()->setText(QStringLiteral("15/12/2026"));
    QTest::mouseClick(frame->SalvarAberturaButton(), Qt::LeftButton);
    EXPECT_TRUE(tree->isEnabled());
    EXPECT_EQ(MovementRows(), 1);
    EXPECT_EQ(window.findChild<QStackedWidget*>(QStringLiteral("pnlFrames"))->currentWidget(), frame);
    // ASSERT, since clicking a disabled button would do nothing and the message check would then
    // fail for the wrong reason.
    ASSERT_TRUE(frame->SimulacaoButton()->isEnabled());

    // "&Simulação" runs the window's simulation: no bond takes part, so it
    // only says so.
    ui_.Reset();
    // Earlier messages were cleared just before, so the single message counted here comes from the
    // simulation alone.
    QTest::mouseClick(frame->SimulacaoButton(), Qt::LeftButton);
    ASSERT_EQ(ui_.Messages().size(), 1);
    EXPECT_TRUE(ui_.Messages().first().text.startsWith(QStringLiteral("FE0108 - "))) << ui_.Messages().first().text.toStdString();
}

} // namespace
