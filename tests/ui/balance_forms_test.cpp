// The balance forms after a real balance load, offscreen: the accounts the
// load kept for bonds in a movement confirmed (or not) in the confirmation
// window and stored with the termination balance; the consultation offered
// after the load, its worker tab and the deletion of an account.
#include "../files_in/BalanceLines.h"
#include "../files_in/PayrollLines.h"
#include "ModalWatcher.h"
#include "db/unFBUtils.h"
#include "files/in/unArqFolha.h"
#include "register/RegisterTree.h"
#include "shell/UserInteraction.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"
#include "ui/uCargaSaldo.h"
#include "ui/uConfAtualSaldoRescisorio.h"
#include "ui/uConsultaSaldoCarregadoIS.h"
#include "ui/widgets/DataGrid.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using namespace balance_lines;

// Each test imports a payroll file with two workers through TArqFolha, then loads balance files
// written into the home folder, with ui_ scripting the file and message answers.
class BalanceForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        SetInteraction(&ui_);
        // The register tree is reached through Arvore() and outlives a single test, so it is
        // emptied both before and after each one.
        Arvore().Clear();
        payroll_lines::WorkerFields jose;
        jose.pis = payroll_lines::kPis2;
        jose.name = QStringLiteral("JOSE DE SOUZA");
        TArqFolha payroll;
        payroll.fileName = Write({payroll_lines::Header(), payroll_lines::Employer(), payroll_lines::Worker(),
                                  payroll_lines::Worker(jose), payroll_lines::Trailer()},
                                 QStringLiteral("ZOLT.RE"));
        ASSERT_TRUE(payroll.Import());
    }
    void TearDown() override
    {
        Arvore().Clear();
        SetInteraction(nullptr);
    }
    // Each line is encoded as Latin-1 and ended with CRLF, e.g. lines A and B give "A\r\nB\r\n";
    // the full path is returned so it can be queued as an open-dialog answer.
    QString Write(const QStringList& lines, const QString& name = QStringLiteral("SALDO.ZKF"))
    {
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += l.toLatin1() + "\r\n";
        home_.WriteFile(name, bytes);
        return home_.Path(name);
    }
    // The values are spliced into the SQL text unquoted, so pis must be a bare digit string.
    void SetState(const QString& pis, int state)
    {
        db_->Execute(
            QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = %1 WHERE NU_PIS = %2")
                .arg(state)
                .arg(pis));
    }
    QString One(const QString& sql)
    {
        auto rows = db_->Select(sql);
        if (rows->IsEmpty())
            return QStringLiteral("<none>");
        rows->First();
        return rows->Fields(0).AsString().trimmed();
    }
    QStringList Codes() const
    {
        QStringList codes;
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }
    // A missing child records a non-fatal failure naming it, and null is still returned to the
    // caller.
    template <typename T> static T* Child(QWidget* w, const char* name)
    {
        T* child = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Joins the kPis1 worker's termination balance and its origin with a bar, e.g. "1234.56|C".
    QString MariaBalance()
    {
        return One(QStringLiteral("SELECT VR_SALDO_RESCISORIO || '|' || IC_ORIGEM_SALDO_RESCISORIO FROM "
                                  "QDVTBG06_INFORMACAO_RESCISAO WHERE NU_PIS = ") +
                   kPis1);
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
};

TEST_F(BalanceForms, QueuedAccountsConfirmedReachTheTerminationData)
{
    // The bond's movement state is changed before the tree is rebuilt, so the rebuilt tree
    // reflects it during the load.
    SetState(kPis1, 1);
    ASSERT_TRUE(Arvore().Build());
    const QString before = MariaBalance();
    ui_.AnswerOpen(Write(OneAccount()));
    ui_.Answer(results::kOk);  // "CT0230"
    ui_.Answer(results::kYes); // "Confirmar dados?"
    ui_.Answer(results::kNo);  // "CT0076"
    int rows = 0;
    ui_test::ModalWatcher confirmation(QStringLiteral("frmConfAtualSaldoRescisorio"), [&](QWidget* w) {
        auto* grid = Child<QTableWidget>(w, "grdTrabalhadores");
        rows = grid->rowCount();
        EXPECT_EQ(grid->item(0, 4)->text(), QStringLiteral("MARIA DA SILVA"));
        w->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/form-balance-confirmation.png"));
        // A save with no row ticked must leave the window open; select-all then ticks row 0, and
        // the second save is the one that closes it.
        Child<QPushButton>(w, "btnSalvar")->click(); // nothing ticked
        EXPECT_TRUE(w->isVisible());
        Child<QCheckBox>(w, "chkSelecionarTodas")->click();
        EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Checked);
        Child<QPushButton>(w, "btnSalvar")->click();
    });
    LoadBalances(nullptr);
    EXPECT_EQ(confirmation.Seen(), 1);
    EXPECT_EQ(rows, 1);
    ASSERT_GE(Codes().size(), 2);
    EXPECT_EQ(Codes().at(0), QStringLiteral("CT0230"));
    EXPECT_EQ(ui_.Messages().at(0).kind, DialogKind::Error);
    EXPECT_EQ(ui_.Messages().at(1).text, QStringLiteral("Confirmar dados?"));
    // Exactly one account row holding the loaded value must be stored, and the termination balance
    // then takes that value with origin C.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) || '|' || SUM(VR_SALDO_RESCISORIO) FROM "
                                 "QDVTBG10_CONTA_EMPREGADO_KAVO")),
              QStringLiteral("1|1234.56"));
    EXPECT_NE(before, MariaBalance());
    EXPECT_EQ(MariaBalance(), QStringLiteral("1234.56|C"));
    // The tree's entry knows the bank's account now.
    for (const TRecArvore& e : Arvore().Entries())
        if (e.kind == QLatin1String("F") && e.pis == kPis1.toLongLong()) {
            EXPECT_EQ(e.accountSituation, 0);
        }
}

TEST_F(BalanceForms, QueuedAccountsCancelledStayUnstored)
{
    // With this state the confirmation window still appears; ticking all and then pressing
    // Cancelar must leave the account table empty and the balance unchanged.
    SetState(kPis1, 2);
    ASSERT_TRUE(Arvore().Build());
    const QString before = MariaBalance();
    ui_.AnswerOpen(Write(OneAccount()));
    ui_.Answer(results::kNo); // "CT0076", should it be asked
    ui_test::ModalWatcher confirmation(QStringLiteral("frmConfAtualSaldoRescisorio"), [](QWidget* w) {
        Child<QCheckBox>(w, "chkSelecionarTodas")->click();
        Child<QPushButton>(w, "btnCancelar")->click();
    });
    LoadBalances(nullptr);
    EXPECT_EQ(confirmation.Seen(), 1);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG10_CONTA_EMPREGADO_KAVO")), QStringLiteral("0"));
    EXPECT_EQ(MariaBalance(), before);
}

TEST_F(BalanceForms, TheConsultationOfferedAfterTheLoadShowsAndDeletesAccounts)
{
    ui_.AnswerOpen(Write(SoundFile()));
    ui_.Answer(results::kYes); // "CT0076"
    ui_.Answer(results::kYes); // "SR0036"
    QStringList employer;
    int workers = 0;
    // Reads the first employer's first and third columns, switches to the workers tab, selects the
    // row with that account identifier and deletes it.
    ui_test::ModalWatcher consultation(QStringLiteral("frmConsultaSaldoCarregadoIS"), [&](QWidget* w) {
        auto* employers = Child<DataGrid>(w, "grdEmpresas");
        employer << employers->Model().Text(0, 0) << employers->Model().Text(0, 2);
        w->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/form-balance-consultation.png"));
        Child<QTabWidget>(w, "pgcConsulta")->setCurrentIndex(1);
        auto* grid = Child<DataGrid>(w, "grdTrabalhadores");
        workers = grid->RowCount();
        w->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/form-balance-consultation-workers.png"));
        for (int row = 0; row < grid->RowCount(); ++row)
            if (grid->Model().Text(row, 0) == QStringLiteral("200.00000.00-5"))
                grid->SetCurrentRow(row);
        Child<QPushButton>(w, "btnExcluir")->click();
        // After one of two accounts is deleted, one row remains and the employer total drops from
        // 1.734,56 to 1.234,56, so the deleted account held 500,00.
        EXPECT_EQ(grid->RowCount(), 1);
        EXPECT_EQ(employers->Model().Text(0, 2), QStringLiteral("1.234,56"));
        Child<QPushButton>(w, "btnFechar")->click();
    });
    EXPECT_TRUE(LoadBalances(nullptr));
    EXPECT_EQ(consultation.Seen(), 1);
    EXPECT_EQ(employer, (QStringList{QStringLiteral("12.345.678/0001-95"), QStringLiteral("1.734,56")}));
    EXPECT_EQ(workers, 2);
    // Only two answers are queued, so the third message takes its default button.
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("CT0076"), QStringLiteral("SR0036"), QStringLiteral("SR0068")}));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) || '|' || MIN(NU_PIS) FROM QDVTBG10_CONTA_EMPREGADO_KAVO")),
              QStringLiteral("1|") + kPis1);
    // Neither the load nor the deletion may write a register-change row.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG05_ALTERACAO_CADASTRAL")), QStringLiteral("0"));
}

TEST_F(BalanceForms, AnAccountOfAClosedBondIsNotDeleted)
{
    ui_.AnswerOpen(Write(OneAccount()));
    ui_.Answer(results::kNo); // "CT0076"
    // The account is stored first, while the bond is still in its imported state; only afterwards
    // is the state changed and the tree rebuilt.
    ASSERT_TRUE(LoadBalances(nullptr));
    SetState(kPis1, 2);
    ASSERT_TRUE(Arvore().Build());
    // Reset drops the load's messages and any leftover answers, so Codes() covers the consultation
    // alone.
    ui_.Reset();
    ui_.Answer(results::kYes); // "SR0036"
    ui_test::ModalWatcher consultation(QStringLiteral("frmConsultaSaldoCarregadoIS"), [](QWidget* w) {
        Child<QTabWidget>(w, "pgcConsulta")->setCurrentIndex(1);
        Child<QPushButton>(w, "btnExcluir")->click();
        Child<QPushButton>(w, "btnFechar")->click();
    });
    ShowBalanceConsultation(nullptr);
    // The delete attempt yields SR0231 instead of removing anything, and the account count stays
    // at 1.
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("SR0036"), QStringLiteral("SR0231")}));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG10_CONTA_EMPREGADO_KAVO")), QStringLiteral("1"));
}

} // namespace
