// "Carga > Valor para Fins Rescisórios" as the main window runs it, offscreen,
// on a real program folder: the bank's balance file chosen in the open
// dialog, loaded in the progress window, and the end the user is shown: the
// offer of the consultation, a partial load, a refused file.
#include "../files_in/BalanceLines.h"
#include "../files_in/PayrollLines.h"
#include "db/unFBUtils.h"
#include "files/in/unArqFolha.h"
#include "register/RegisterTree.h"
#include "shell/UserInteraction.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"
#include "ui/uCargaSaldo.h"

#include <gtest/gtest.h>

namespace {

using namespace balance_lines;

// Every test starts on home_'s program folder with a payroll of two workers already imported, and
// with ui_ installed as the interaction that scripts dialogs and records messages.
class BalanceLoadWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        // Installed before any window runs so that every dialog is answered from ui_. TearDown
        // sets it back to nullptr so no later code reaches this fixture's ui_ after it is
        // destroyed.
        SetInteraction(&ui_);
        Arvore().Clear();
        // The payroll holds the default worker and JOSE under kPis2, so the register has both
        // workers before a balance file is loaded. A failed import stops the test before its body
        // runs.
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
    // Each line is encoded as Latin-1 and ended with CR LF, so two three-letter lines give ten
    // bytes. Files share the default name SALDO.ZKF, so a second Write in one test replaces the
    // first file. Returns the full path the open dialog is answered with.
    QString Write(const QStringList& lines, const QString& name = QStringLiteral("SALDO.ZKF"))
    {
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += l.toLatin1() + "\r\n";
        home_.WriteFile(name, bytes);
        return home_.Path(name);
    }
    // The codes shown, with their kind.
    QStringList Shown() const
    {
        QStringList codes;
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0) + QLatin1Char('/') +
                         QString::number(static_cast<int>(m.kind));
        return codes;
    }
    // Counts every row in the account table, so the result includes the effect of every earlier
    // load in the same test.
    int Accounts()
    {
        auto rows = db_->Select(QStringLiteral("SELECT COUNT(*) FROM QDVTBG10_CONTA_EMPREGADO_KAVO"));
        rows->First();
        return rows->Fields(0).AsInteger();
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
};

// The dialog kinds as number strings, in the same form as the suffix Shown appends.
const QString kConfirmation = QString::number(static_cast<int>(DialogKind::Confirmation));
const QString kInformation = QString::number(static_cast<int>(DialogKind::Information));
const QString kError = QString::number(static_cast<int>(DialogKind::Error));

TEST_F(BalanceLoadWindow, ASoundFileIsLoadedAndTheConsultationOffered)
{
    ui_.AnswerOpen(Write(SoundFile()));
    // The confirmation that offers the consultation is answered No, so the test ends at the offer.
    ui_.Answer(results::kNo); // "CT0076"
    EXPECT_TRUE(LoadBalances(nullptr));
    ASSERT_EQ(ui_.OpenDialogs().size(), 1);
    EXPECT_EQ(ui_.OpenDialogs().at(0).filter, QStringLiteral("Arquivo de Saldo Rescisório|*.ZKF"));
    EXPECT_TRUE(ui_.OpenDialogs().at(0).folder.endsWith(QStringLiteral("Arquivos/Saldo Rescisorio")));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("CT0076/") + kConfirmation});
    EXPECT_EQ(ui_.Messages().at(0).buttons, buttons::kYesNo);
    // A sound file stores one account for each of the two payroll workers.
    EXPECT_EQ(Accounts(), 2);
}

TEST_F(BalanceLoadWindow, APartialLoadInformsAndARefusedFileIsAnError)
{
    QStringList lines = SoundFile();
    // Changes one character, at offset 129 of the third line. The load still returns true but
    // stores only one account, and CT0253 comes back as information instead of the offer.
    lines[2].replace(129, 1, QStringLiteral("1")); // Maria's zeros
    ui_.AnswerOpen(Write(lines));
    EXPECT_TRUE(LoadBalances(nullptr));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("CT0253/") + kInformation});
    EXPECT_EQ(Accounts(), 1);

    ui_.Reset();
    // A file with only a header and an all-zero trailer is refused: false and CT0402 as an error.
    // The count stays at 1, so the refusal leaves the earlier partial load in place.
    ui_.AnswerOpen(Write(Numbered({Header(), Trailer(0, 0, 0, 0)})));
    EXPECT_FALSE(LoadBalances(nullptr));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("CT0402/") + kError});
    EXPECT_EQ(Accounts(), 1);

    // No file chosen: nothing happens.
    ui_.Reset();
    // An empty path stands for a cancelled open dialog. The load returns false and shows nothing.
    ui_.AnswerOpen(QString());
    EXPECT_FALSE(LoadBalances(nullptr));
    EXPECT_TRUE(ui_.Messages().isEmpty());
}

} // namespace
