// The collection movement on a real database: opening it with the payment
// date, the participation rules at each marking level with the findings they
// record, the questions about the bank's accounts, unmarking, refusing
// closed items, the withdrawal of closed bonds with their complements, the
// closing re-check, and the register tree following every change. Each
// operation lands whole or not at all.
#include "MovementFixture.h"
#include "calc/unComplementoSaldo.h"
#include "movement/Participation.h"
#include "movement/UnInconsistencia.h"
#include "movement/unMovimento.h"
#include "register/unResponsavel.h"
#include "shell/Messages.h"

#include <array>

namespace {

using namespace movement_test;

// ------------------------------------------------------------------ opening

class Opening : public MovementRegister {
protected:
    // Counts the rows of the opening table, so a test can show that a second save leaves one row
    // and that a refused date writes none.
    int MovementRows() { return Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG01_ABERTURA_RECOLHIMENTO")).toInt(); }
    // Returns an empty string when nothing was shown, so the prefix and suffix checks fail plainly
    // instead of reading past an empty list.
    QString LastText() const { return ui_.Messages().isEmpty() ? QString() : ui_.Messages().last().text; }
};

// A date the pro-rata table holds is saved as the opening row with the responsible party's
// inscription type and number, and it also becomes the global payment date. A second save only
// moves that row's date.
TEST_F(Opening, APaymentDateOfTheProRataTableOpensTheMovementForTheResponsibleParty)
{
    TMovimento movement(tree_);
    // No question or message is expected here because the register has no bonds yet, so there is
    // no worker for a complement offer.
    const TOpenOutcome first = movement.SavePaymentDate(QStringLiteral("15/12/2026"));
    EXPECT_TRUE(first.saved);
    EXPECT_TRUE(first.messageCode.isEmpty());
    EXPECT_TRUE(ui_.Messages().isEmpty());
    EXPECT_EQ(global::PaymentDate(), kPayment);
    EXPECT_EQ(Value(QStringLiteral("SELECT NU_TIPO_INSO_EMPRA || ' ' || NU_INSCRICAO || ' ' || DT_PAGAMENTO FROM "
                                   "QDVTBG01_ABERTURA_RECOLHIMENTO")),
              QStringLiteral("1 11222333000181 2026-12-15"));

    // Saving again moves the open movement to the new date: still one row.
    EXPECT_TRUE(movement.SavePaymentDate(QStringLiteral("21/12/2026")).saved);
    // Still one row: the save updates the open movement's date instead of adding a second opening.
    EXPECT_EQ(MovementRows(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT DT_PAGAMENTO FROM QDVTBG01_ABERTURA_RECOLHIMENTO")),
              QStringLiteral("21/12/2026"));
    // The global date follows the second save, so later operations price against the newer date.
    EXPECT_EQ(global::PaymentDate(), D(2026, 12, 21));
}

// Each refused date must leave no opening row, no payment date and exactly one message, whose kind
// is Information only for the empty date and Error for every other case here.
TEST_F(Opening, DatesThatCannotBeSavedAreRefusedWithTheirMessage)
{
    // One refused input with its expected message code, dialog kind and, for FE0201, the range the
    // message ends with.
    struct Case {
        const char* name;
        const char* date;
        // Optional database change run before the attempt. The changes accumulate across the loop
        // because every case shares one fixture database, so the two destructive cases are placed
        // last.
        std::function<void(Opening&)> prepare;
        const char* code;
        DialogKind kind;
        const char* range; // the accepted range FE0201 names
    };
    const std::vector<Case> cases = {
        {"empty", "", {}, "FE0062", DialogKind::Information, nullptr},
        {"not a calendar date", "31/02/2027", {}, "FE0063", DialogKind::Error, nullptr},
        // A Saturday inside the collection window of the table's first month.
        {"not a business day", "19/12/2026", {}, "FE0397", DialogKind::Error, nullptr},
        {"outside the collection window", "15/03/2027", {}, "FE0201", DialogKind::Error, "10/12/2026 à 26/02/2027"},
        {"before the collection window", "09/12/2026", {}, "FE0201", DialogKind::Error, "10/12/2026 à 26/02/2027"},
        // A business day inside the window that the bank published no index
        // for: refused and said so, not silently left unsaved.
        {"a business day without index", "16/12/2026",
         [](Opening& t) {
             // Removes that day's index only, so the window and its bounds stay as in the earlier
             // cases while this one day has no index.
             t.Execute(
                 QStringLiteral("DELETE FROM QDVTBT18_INDICE_PRORATA WHERE DT_RECOLHIMENTO_PRORATA = '2026-12-16'"));
         },
         "FE0201", DialogKind::Error, "10/12/2026 à 26/02/2027"},
        // Without a pro-rata table no date can be saved; the range comes from
        // the edital the program holds.
        {"no pro-rata table", "15/12/2026",
         [](Opening& t) {
             t.Execute(QStringLiteral("DELETE FROM QDVTBT16_INDICE_GUIA_RESCISORIA"));
             t.Execute(QStringLiteral("DELETE FROM QDVTBT18_INDICE_PRORATA"));
             global::SetProRataEditalDate(D(2026, 11, 1));
         },
         "FE0201", DialogKind::Error, "10/11/2026 à 09/12/2026"},
    };
    // Cases run in listed order against the same database, so a later case sees the deletions made
    // by earlier ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare)
            c.prepare(*this);
        ui_.Reset();
        global::SetPaymentDate(TDateTime::Null());
        // A fresh movement per case, so no state from a refused attempt carries into the next.
        TMovimento movement(tree_);
        const TOpenOutcome outcome = movement.SavePaymentDate(QString::fromLatin1(c.date));
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(outcome.messageCode, QLatin1String(c.code));
        ASSERT_EQ(ui_.Messages().size(), 1);
        // Every refusal text starts with its code followed by " - ", e.g. "FE0201 - ...".
        EXPECT_TRUE(LastText().startsWith(QLatin1String(c.code) + QStringLiteral(" - "))) << LastText().toStdString();
        EXPECT_EQ(ui_.Messages().last().kind, c.kind);
        if (c.range) {
            // The accepted range closes the message and is followed by a period.
            EXPECT_TRUE(LastText().endsWith(QString::fromUtf8(c.range) + QLatin1Char('.'))) << LastText().toStdString();
        }
        EXPECT_EQ(MovementRows(), 0);
        EXPECT_FALSE(global::PaymentDate().IsSet());
    }
}

TEST_F(Opening, APaymentDateOfTheTableOpensEvenWhenItIsNoBusinessDay)
{
    // Adds the missing index row for that day under the same edital, with one rate value in each
    // delay column.
    Execute(QStringLiteral("INSERT INTO QDVTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, "
                           "IN_ATRASO_MES, IN_ATRASO_1_MES, IN_ATRASO_2_MESES) VALUES ('2026-11-01', '2026-12-19', "
                           "0.08, 0.08, 0.08)"));
    TMovimento movement(tree_);
    EXPECT_TRUE(movement.SavePaymentDate(QStringLiteral("19/12/2026")).saved);
    EXPECT_EQ(MovementRows(), 1);
}

// After a save, the user is offered the complement of the first bond that is not closed. A Yes
// returns that worker's node and a No returns kNoNode. The closed bond (state 2) is passed over.
TEST_F(Opening, TheUserMayGoOnToTheComplementOfTheFirstWorkerNotClosed)
{
    const TBondKey closed = AddBond(0);
    const TBondKey open = AddBond(1);
    SetState(closed, 2);
    Build();
    // No is tried first and Yes second, each on a fresh message log, so each answer is checked on
    // its own question.
    for (const int answer : {results::kNo, results::kYes}) {
        ui_.Reset();
        ui_.Answer(answer);
        TMovimento movement(tree_);
        const TOpenOutcome outcome = movement.SavePaymentDate(QStringLiteral("15/12/2026"));
        ASSERT_TRUE(outcome.saved);
        ASSERT_EQ(ui_.Messages().size(), 1);
        EXPECT_EQ(ui_.Messages().first().text, TMovimento::ComplementQuestion());
        // The closed bond 0 is skipped, so Yes lands on bond 1 and not on the first bond of the
        // register.
        EXPECT_EQ(outcome.complementWorker, answer == results::kYes ? Node(open) : kNoNode);
    }
    // Without the question (zolt-cli), nothing is asked.
    ui_.Reset();
    TMovimento movement(tree_);
    // The second argument false suppresses the complement question, so a caller without dialogs
    // gets the save alone.
    EXPECT_TRUE(movement.SavePaymentDate(QStringLiteral("15/12/2026"), false).saved);
    EXPECT_TRUE(ui_.Messages().isEmpty());
}

// ------------------------------------------------------ participation rules

enum class Level { Worker, Employer, All };

std::string LevelName(Level level)
{
    return level == Level::Worker ? "Worker" : level == Level::Employer ? "Employer" : "All";
}

// One rule and how to break it for the bond under test (bond 0 of the first
// employer). workerRule: the single-worker marking checks it too.
struct RuleCase {
    // Test name fragment; together with the level it forms the parameterised test name.
    const char* name;
    const char* code;
    // Alters the worker before it is added, for rules that depend on the bond's own dates.
    std::function<void(TTrabalhador&)> build;
    // Database change made after the bond exists, for rules that depend on other tables.
    std::function<void(MovementRegister&, const TBondKey&)> setup;
    // False only for BalanceDiffersFromTheBanks, whose check the single-worker marking replaces
    // with the FE0435 question.
    bool workerRule = true;
};

// Parameterised over every pair of rule and marking level.
class ParticipationRules : public MovementRegister,
                           public ::testing::WithParamInterface<std::tuple<RuleCase, Level>> {};

// Built once and returned by reference, so ValuesIn and the name generator read the same cases.
const std::vector<RuleCase>& RuleCases()
{
    // Each case breaks exactly one rule for bond 0 of the first employer, so that rule's code is
    // the only finding expected.
    static const std::vector<RuleCase> cases = {
        {"PendingChange",
         "0139",
         {},
         [](MovementRegister& t, const TBondKey& k) {
             t.Execute(
                 k.InsertStatement(QStringLiteral("QDVTBG10_CONTA_EMPREGADO_KAVO"),
                                   {QStringLiteral("NO_EMPREGADO"), QStringLiteral("NU_EMPREGADO_MOLVI"),
                                    QStringLiteral("NU_SITUACAO_CONTA_EMPREGADO"), QStringLiteral("NU_SITUACAO_PIS"),
                                    QStringLiteral("DT_GRAVACAO_ARQUIVO"), QStringLiteral("NU_SITUACAO_CONTA_EMPRESA")},
                                   {QStringLiteral("'NOME NO BANCO'"), QStringLiteral("901"), QStringLiteral("1"),
                                    QStringLiteral("1"), SqlDate(kPayment), QStringLiteral("0")}));
             t.Execute(
                 k.InsertStatement(QStringLiteral("QDVTBG05_ALTERACAO_CADASTRAL"),
                                   {QStringLiteral("NU_TIPO_ALTERACAO"), QStringLiteral("DE_CONTEUDO_ANTERIOR"),
                                    QStringLiteral("IC_CONFIRMACAO"), QStringLiteral("NU_EMPREGADO_MOLVI_ALT_CDSTL")},
                                   {QStringLiteral("406"), QStringLiteral("'NOME NO BANCO'"), QStringLiteral("'N'"),
                                    QStringLiteral("901")}));
         }},
        {"NoTerminationValues",
         "0225",
         {},
         [](MovementRegister& t, const TBondKey& k) {
             // Both the remuneration and the notice value are zeroed, so the termination carries
             // no values at all.
             t.Execute(QStringLiteral("UPDATE QDVTBG06_INFORMACAO_RESCISAO SET VR_REMUNERACAO_RESCISAO = 0, "
                                      "VR_AVISO_PREVIO = 0 WHERE ") +
                       k.Where());
         }},
        {"RemunerationOfTheMonthBeforeFromJune2023",
         "0520",
         {},
         [](MovementRegister& t, const TBondKey& k) {
             // Setting the remuneration of the month before is enough to trip 0520 in this
             // fixture.
             t.Execute(
                 QStringLiteral("UPDATE QDVTBG06_INFORMACAO_RESCISAO SET VR_REMUNERACAO_ANTERIOR_RSCSO = 3000 WHERE ") +
                 k.Where());
         }},
        {"PaymentBeforeAdmission",
         "0141",
         [](TTrabalhador& w) {
             // Admission and option date are one day after kPayment, so the payment falls before
             // admission. The movement date is moved past them to keep the bond's own dates
             // ordered.
             TVinculo& b = w.Bond();
             b.admission = b.optionDate = D(2026, 12, 16);
             b.movementDate = D(2026, 12, 30);
         },
         {}},
        {"BalanceFileSixteenDaysAway",
         "0142",
         {},
         [](MovementRegister& t, const TBondKey& k) {
             t.Execute(k.InsertStatement(
                 QStringLiteral("QDVTBG10_CONTA_EMPREGADO_KAVO"),
                 {QStringLiteral("NU_EMPREGADO_MOLVI"), QStringLiteral("NU_SITUACAO_CONTA_EMPREGADO"),
                  QStringLiteral("NU_SITUACAO_PIS"), QStringLiteral("DT_GRAVACAO_ARQUIVO")},
                 {QStringLiteral("901"), QStringLiteral("1"), QStringLiteral("1"), SqlDate(kPayment.AddDays(16))}));
         }},
        {"BalanceDiffersFromTheBanks",
         "0454",
         {},
         [](MovementRegister& t, const TBondKey& k) {
             // The bank reports a balance of 500.00 with PIS situation 2, while the bond's
             // termination balance is left as the fixture made it, so the two differ.
             t.Execute(
                 k.InsertStatement(QStringLiteral("QDVTBG10_CONTA_EMPREGADO_KAVO"),
                                   {QStringLiteral("NU_EMPREGADO_MOLVI"), QStringLiteral("NU_SITUACAO_CONTA_EMPREGADO"),
                                    QStringLiteral("NU_SITUACAO_PIS"), QStringLiteral("VR_SALDO_RESCISORIO"),
                                    QStringLiteral("DT_GRAVACAO_ARQUIVO")},
                                   {QStringLiteral("901"), QStringLiteral("1"), QStringLiteral("2"),
                                    QStringLiteral("500.00"), SqlDate(kPayment)}));
         },
         false},
        {"TerminationThirtyOneDaysAfterPayment",
         "0223",
         [](TTrabalhador& w) { w.Bond().movementDate = kPayment.AddDays(31); },
         {}},
        {"DissidioAfterPayment",
         "0420",
         {},
         [](MovementRegister& t, const TBondKey& k) {
             t.Execute(QStringLiteral("UPDATE QDVTBG06_INFORMACAO_RESCISAO SET DT_DISSIDIO = '2026-12-16', "
                                      "VR_DISSIDIO = 100 WHERE ") +
                       k.Where());
         }},
        // Flagged by an earlier validation, and still without weekly hours.
        {"RegisterValidationFails",
         "0111",
         {},
         [](MovementRegister& t, const TBondKey& k) {
             // Marks the bond as flagged by an earlier validation and zeroes its weekly hours, so
             // validating again still fails.
             t.Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_VALIDACAO_VINCULO = 'S', "
                                      "QT_HORAS_TRBS_SMNA = 0 WHERE ") +
                       k.Where());
         }},
    };
    // Static storage keeps the cases alive for the whole test run.
    return cases;
}

// At single-worker level the first failing rule is shown and nothing is recorded. At employer or
// root level the bond is left out, its finding recorded and the others marked.
TEST_P(ParticipationRules, ABondThatBreaksARuleIsLeftOutAndTheOthersAreMarked)
{
    const RuleCase& rule = std::get<0>(GetParam());
    const Level level = std::get<1>(GetParam());
    // The bad bond and the good bond share the first employer, and a third bond sits under the
    // second employer to show how far each level reaches.
    const TBondKey bad = AddBond(0, kFirst, rule.build);
    const TBondKey good = AddBond(1);
    const TBondKey elsewhere = AddBond(2, kSecond);
    // Cases without a setup break their rule through build alone.
    if (rule.setup)
        rule.setup(*this, bad);
    // A finding of the last closing attempt, which the marking clears.
    Execute(QStringLiteral("INSERT INTO QDVTBG18_INCONSISTENCIA_ARQUIVO (NU_INCONSISTENCIA, NU_MENSAGEM, NU_ARQUIVO) "
                           "VALUES (GEN_ID(GEN_QDVTBG18_ARQUIVO_ID, 1), 368, 3)"));
    // Built after every database change, so the tree starts from what the database now holds.
    Build();
    // Sets the payment date directly, skipping the opening save that the Opening tests cover.
    global::SetPaymentDate(kPayment);
    TMovimento movement(tree_);

    if (level == Level::Worker) {
        // Answers FE0435 with Yes, so the bond is marked despite the differing balance.
        if (!rule.workerRule)
            ui_.Answer(results::kYes); // "0435": the bank's balance differs; include the worker
        const TMovementOutcome outcome = movement.Mark(Node(bad));
        EXPECT_TRUE(outcome.done);
        if (!rule.workerRule) {
            // Not a rule of the single marking: the question stands for it.
            EXPECT_EQ(Shown(), QStringList{QStringLiteral("FE0435")});
            EXPECT_EQ(outcome.rejected, 0);
            EXPECT_EQ(State(bad), 1);
            return;
        }
        // Rejected and not changed: the single marking stops at the bond's first failing rule.
        EXPECT_EQ(outcome.rejected, 1);
        EXPECT_EQ(outcome.changed, 0);
        // The first failing rule is shown, not recorded.
        EXPECT_EQ(Shown(), QStringList{QStringLiteral("FE") + QLatin1String(rule.code)});
        EXPECT_EQ(ui_.Messages().last().kind, DialogKind::Information);
        EXPECT_EQ(ClosingFindings(), QStringList());
        EXPECT_EQ(State(bad), 0);
        // The tree keeps the bad bond and its employer idle, matching state 0 in the database.
        EXPECT_EQ(Entry(bad)->icon, tree_icon::kWorkerIdle);
        EXPECT_EQ(EmployerEntry(kFirst)->icon, tree_icon::kEmployerIdle);
        return;
    }

    // The employer level reaches the first employer's bonds only; the root reaches both employers.
    const TMovementOutcome outcome =
        level == Level::Employer ? movement.Mark(EmployerNode(kFirst)) : movement.Mark(tree_.RootNode());
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(outcome.rejected, 1);
    // changed counts the bonds marked: 1 at employer level (good) and 2 at root (good and
    // elsewhere).
    EXPECT_EQ(outcome.changed, level == Level::Employer ? 1 : 2);
    EXPECT_EQ(ClosingFindings(), QStringList{QLatin1String(rule.code)});
    // "Some could not take part: see the report?" No: told they were left out.
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("FE0224"), QStringLiteral("FE0400")}));
    EXPECT_FALSE(outcome.printReport);
    EXPECT_EQ(outcome.messageCode, QStringLiteral("FE0400"));
    EXPECT_EQ(State(bad), 0);
    EXPECT_EQ(State(good), 1);
    // The second employer's bond is reached only when marking from the root.
    EXPECT_EQ(State(elsewhere), level == Level::All ? 1 : 0);
    EXPECT_EQ(Entry(bad)->icon, tree_icon::kWorkerIdle);
    EXPECT_EQ(Entry(good)->icon, tree_icon::kWorkerParticipating);
    // One marked bond is enough for the employer to show as participating, with state 1, even
    // though the bad bond stays out.
    EXPECT_EQ(EmployerEntry(kFirst)->icon, tree_icon::kEmployerParticipating);
    EXPECT_EQ(EmployerEntry(kFirst)->state, 1);
    EXPECT_EQ(EmployerEntry(kSecond)->icon,
              level == Level::All ? tree_icon::kEmployerParticipating : tree_icon::kEmployerIdle);
}

// Combines the nine rules with the three levels, giving 27 tests.
INSTANTIATE_TEST_SUITE_P(Rules, ParticipationRules,
                         ::testing::Combine(::testing::ValuesIn(RuleCases()),
                                            ::testing::Values(Level::Worker, Level::Employer, Level::All)),
                         [](const ::testing::TestParamInfo<std::tuple<RuleCase, Level>>& p) {
                             // E.g. "PendingChange_Employer"; the names must stay unique and free
                             // of spaces, so the rule names are written as single words.
                             return std::string(std::get<0>(p.param).name) + "_" + LevelName(std::get<1>(p.param));
                         });

// Shares the MovementRegister fixture; each test builds its own bonds.
class Marking : public MovementRegister {};

// With no payment date set, marking at any level is refused with FE0062 and changes no bond. Only
// the root refusal is shown as Information.
TEST_F(Marking, WithoutAnOpenMovementNothingIsMarked)
{
    const TBondKey bond = AddBond(0);
    Build();
    const struct {
        Level level;
        DialogKind kind;
    } cases[] = {{Level::Worker, DialogKind::Error},
                 {Level::Employer, DialogKind::Error},
                 {Level::All, DialogKind::Information}};
    for (const auto& c : cases) {
        SCOPED_TRACE(LevelName(c.level));
        ui_.Reset();
        TMovimento movement(tree_);
        // Picks the node for the level: the bond, its employer or the whole register.
        const TNodeId node = c.level == Level::Worker     ? Node(bond)
                             : c.level == Level::Employer ? EmployerNode(kFirst)
                                                          : tree_.RootNode();
        const TMovementOutcome outcome = movement.Mark(node);
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.messageCode, QStringLiteral("FE0062"));
        EXPECT_EQ(Shown(), QStringList{QStringLiteral("FE0062")});
        EXPECT_EQ(ui_.Messages().last().kind, c.kind);
        // The bond stays at state 0 after every refused attempt.
        EXPECT_EQ(State(bond), 0);
    }
}

// Called directly in RecordAll mode for the closing, the participation check records the missing
// payment date as finding 0062. The same check accepts once the date is set.
TEST_F(Marking, TheRuleCheckItselfRecordsNoOpenMovementAs62)
{
    const TBondKey bond = AddBond(0);
    Build();
    // The responsible party is loaded from the database before the check is built with it.
    TResponsavel responsible;
    responsible.Load();
    TParticipationCheck check(tree_, responsible);
    TVinculo loaded;
    // A bond is loaded by its five-part key: employer type and inscription, PIS, category and
    // admission.
    ASSERT_TRUE(loaded.LoadByKey(bond.employerType, bond.employerInscription, bond.pis, bond.category, bond.admission));
    const TParticipationResult result = check.Check(loaded, TReportMode::RecordAll, TParticipationCaller::Fechamento);
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.codes, QStringList{QStringLiteral("0062")});
    EXPECT_EQ(ClosingFindings(), QStringList{QStringLiteral("0062")});
    // Setting the date alone turns the same bond from refused to accepted, so 0062 was its only
    // fault.
    global::SetPaymentDate(kPayment);
    EXPECT_TRUE(check.Check(loaded, TReportMode::RecordAll, TParticipationCaller::Fechamento).accepted);
}

// A bond breaks three rules at once: movement date 40 days after kPayment (0223), a remuneration
// of the month before (0520) and a dissidio after payment (0420). The employer marking records all
// three in the order the checks run. The worker marking shows only the first.
TEST_F(Marking, EveryFailingRuleOfABondIsRecordedOneOnlyIsShown)
{
    const TBondKey bond = AddBond(0, kFirst, [](TTrabalhador& w) { w.Bond().movementDate = kPayment.AddDays(40); });
    SetTerminationColumn(bond, "VR_REMUNERACAO_ANTERIOR_RSCSO = 3000, DT_DISSIDIO = '2026-12-20', VR_DISSIDIO = 10");
    Build();
    global::SetPaymentDate(kPayment);
    TMovimento movement(tree_);
    movement.Mark(EmployerNode(kFirst));
    // The order 0520, 0223, 0420 is the order the rules are evaluated in, not the order they were
    // set up in.
    EXPECT_EQ(ClosingFindings(), (QStringList{QStringLiteral("0520"), QStringLiteral("0223"), QStringLiteral("0420")}));
    ui_.Reset();
    // The same movement object is reused; the single marking starts by clearing the three findings
    // recorded above.
    movement.Mark(Node(bond));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("FE0520")});
    EXPECT_EQ(ClosingFindings(), QStringList()) << "a marking starts by clearing the last attempt's findings";
}

// Each case sits exactly on a rule's limit or on an exception to it, so every bond must be marked
// and none rejected.
TEST_F(Marking, TheLimitsOfTheDateRulesAreInclusive)
{
    const struct {
        const char* name;
        std::function<void(TTrabalhador&)> build;
        std::function<void(MovementRegister&, const TBondKey&)> setup;
    } cases[] = {
        // Validated again with the worker whose PIS is valid.
        {"register validation passes again",
         {},
         [](MovementRegister& t, const TBondKey& k) { t.SetBondColumn(k, "IC_VALIDACAO_VINCULO = 'S'"); }},
        {"termination 30 days after payment",
         [](TTrabalhador& w) { w.Bond().movementDate = kPayment.AddDays(30); },
         {}},
        {"balance file 15 days before",
         {},
         [](MovementRegister& t, const TBondKey& k) { t.AddAccount(k, 901, 1, 1, 0, kPayment.AddDays(-15)); }},
        {"balance file 15 days after",
         {},
         [](MovementRegister& t, const TBondKey& k) { t.AddAccount(k, 901, 1, 1, 0, kPayment.AddDays(15)); }},
        {"dissidio on the payment date",
         {},
         [](MovementRegister& t, const TBondKey& k) {
             t.SetTerminationColumn(k, "DT_DISSIDIO = '2026-12-15', VR_DISSIDIO = 10");
         }},
        {"admission on the payment date",
         [](TTrabalhador& w) {
             w.Bond().admission = w.Bond().optionDate = kPayment;
             w.Bond().movementDate = kPayment.AddDays(5);
         },
         {}},
        // The bank's balance equals the termination balance.
        {"same balance as the bank's",
         {},
         [](MovementRegister& t, const TBondKey& k) {
             // The bank's 500 equals the termination balance of 500 taken from origin 'C', so no
             // difference is found.
             t.AddAccount(k, 901, 1, 2, 500, kPayment);
             t.SetTerminationColumn(k, "VR_SALDO_RESCISORIO = 500, IC_ORIGEM_SALDO_RESCISORIO = 'C'");
         }},
        // A balance the employer informed is not held against the bank's.
        {"balance informed by the employer",
         {},
         [](MovementRegister& t, const TBondKey& k) {
             // The employer-informed balance of 100 differs from the bank's 500 and the file is 40
             // days old, and the bond is still accepted.
             t.AddAccount(k, 901, 1, 2, 500, kPayment.AddDays(-40));
             t.SetTerminationColumn(k, "VR_SALDO_RESCISORIO = 100, IC_ORIGEM_SALDO_RESCISORIO = 'E'");
         }},
    };
    // Numbers each case's bond, so every case gets its own bond under the first employer and n
    // ends as the bond count.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TBondKey bond = AddBond(n++, kFirst, c.build);
        if (c.setup)
            c.setup(*this, bond);
    }
    Build();
    global::SetPaymentDate(kPayment);
    TMovimento movement(tree_);
    const TMovementOutcome outcome = movement.Mark(EmployerNode(kFirst));
    // On failure, prints the recorded findings to name the case that was refused.
    EXPECT_EQ(outcome.rejected, 0) << ClosingFindings().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(outcome.changed, n);
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 1")),
              QString::number(n));
    // Zero flagged rows: marking a bond that passes validation clears its earlier flag.
    EXPECT_EQ(
        Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE IC_VALIDACAO_VINCULO = 'S'")),
        QStringLiteral("0"));
}

// A recorded finding carries the responsible party, the employer and the worker key, and has no
// register code or error line.
TEST_F(Marking, AFindingNamesTheResponsiblePartyTheEmployerAndTheWorker)
{
    const TBondKey bond = AddBond(0);
    SetTerminationColumn(bond, "VR_REMUNERACAO_ANTERIOR_RSCSO = 3000");
    Build();
    global::SetPaymentDate(kPayment);
    TMovimento movement(tree_);
    movement.Mark(tree_.RootNode());
    // Each column is joined with '|'. NU_MENSAGEM comes back as 520 without its leading zero, and
    // the two empty coalesced columns leave the string ending in '|'.
    EXPECT_EQ(
        Value(QStringLiteral(
            "SELECT NU_MENSAGEM || '|' || NU_TIPO_INSCRICAO_RSPNL_INCNA || '|' || NU_INSCRICAO_RSPNL_INCNA || '|' "
            "|| NO_RAZAO_SOCIAL_RSPNL_INCNA || '|' || NU_TIPO_INSCRICAO_EMPRESA || '|' || NU_INSCRICAO_EMPRESA "
            "|| '|' || NO_RAZAO_SOCIAL || '|' || CO_PIS_INCONSISTENCIA || '|' || NO_EMPREGADO || '|' || "
            "CO_CATEGORIA_INCONSISTENCIA || '|' || DT_ADMISSAO_INCONSISTENCIA || '|' || "
            "COALESCE(CO_REGISTRO, '') || COALESCE(CAST(NU_LINHA_ERRO AS VARCHAR(10)), '') FROM "
            "QDVTBG18_INCONSISTENCIA_ARQUIVO "
            "WHERE NU_ARQUIVO = 3")),
        QStringLiteral("520|1|11222333000181|ESCRITORIO CONTABIL|1|12345678000195|EMPRESA TESTE|17000000005|"
                       "TRABALHADOR A|1|2015-03-02|"));
}

// An already participating bond that fails validation again (0017) goes back to state 0 and keeps
// its flag 'S'. The other bond keeps the employer participating.
TEST_F(Marking, AParticipatingBondThatFailsItsValidationAgainLeavesTheMovement)
{
    const TBondKey bond = AddBond(0);
    const TBondKey other = AddBond(1);
    SetState(bond, 1);
    SetBondColumn(bond, "IC_VALIDACAO_VINCULO = 'S', CO_CBO = '000000'");
    Build();
    // Checks the tree's starting point: the employer is already participating before any marking.
    ASSERT_EQ(EmployerEntry(kFirst)->icon, tree_icon::kEmployerParticipating);
    global::SetPaymentDate(kPayment);
    TMovimento movement(tree_);
    const TMovementOutcome outcome = movement.Mark(EmployerNode(kFirst));
    EXPECT_EQ(outcome.rejected, 1);
    EXPECT_EQ(ClosingFindings(), QStringList{QStringLiteral("0017")});
    EXPECT_EQ(State(bond), 0);
    EXPECT_EQ(
        Value(QStringLiteral("SELECT IC_VALIDACAO_VINCULO FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE ") + bond.Where()),
        QStringLiteral("S"));
    EXPECT_EQ(Entry(bond)->state, 0);
    EXPECT_EQ(Entry(bond)->icon, tree_icon::kWorkerIdle);
    EXPECT_EQ(State(other), 1);
    EXPECT_EQ(EmployerEntry(kFirst)->icon, tree_icon::kEmployerParticipating);
}

// Answering Yes to FE0224 sets printReport so the window can print the findings, and FE0400 is
// then not shown.
TEST_F(Marking, YesToTheReportQuestionAsksTheWindowToPrintIt)
{
    const TBondKey bond = AddBond(0);
    SetTerminationColumn(bond, "VR_REMUNERACAO_ANTERIOR_RSCSO = 3000");
    Build();
    global::SetPaymentDate(kPayment);
    ui_.Answer(results::kYes);
    TMovimento movement(tree_);
    const TMovementOutcome outcome = movement.Mark(tree_.RootNode());
    EXPECT_TRUE(outcome.printReport);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("FE0224")});
}

// The bank's accounts in situation 3 carry no balance: the user decides
// whether their bonds take part.
struct WarningCase {
    // Case name used as the test name.
    const char* name;
    Level level;
    // Passed to every account row created, for the case where the employer's own situation
    // triggers a question.
    int employerSituation;         // of the bonds' account rows
    // Bonds A and B are bonds 0 and 1 of the first employer.
    std::array<int, 2> situations; // of bonds A and B (-1: no account row)
    std::array<int, 2> states;     // of bonds A and B before marking
    // The single message expected, or none at all.
    const char* question;          // nullptr: none asked
    // Queued only when a question is expected.
    int answer;
    std::array<int, 2> expected; // states afterwards
};

class AccountWarnings : public MovementRegister, public ::testing::WithParamInterface<WarningCase> {};

// Bonds A and B get optional bank account rows with the case's situations, then one level is
// marked and the question shown and final states are checked.
TEST_P(AccountWarnings, AccountsWithoutDataTakePartOnlyWhenTheUserSaysSo)
{
    const WarningCase& c = GetParam();
    std::vector<TBondKey> bonds;
    for (int i = 0; i < 2; ++i) {
        bonds.push_back(AddBond(i));
        // Employee numbers 900 and 901 keep the two account rows apart.
        if (c.situations[i] >= 0)
            AddAccount(bonds[i], 900 + i, c.situations[i], 1, 0, kPayment, c.employerSituation);
        // Sets the starting states, e.g. 2 for the closed-bond cases.
        SetState(bonds[i], c.states[i]);
    }
    Build();
    global::SetPaymentDate(kPayment);
    // Queues the answer only when a question is expected, so a case expecting none has no reply
    // waiting.
    if (c.question)
        ui_.Answer(c.answer);
    TMovimento movement(tree_);
    // The worker level marks bond B, the one given situation 3 in the worker cases.
    const TNodeId node = c.level == Level::All        ? tree_.RootNode()
                         : c.level == Level::Employer ? EmployerNode(kFirst)
                                                      : Node(bonds[1]);
    movement.Mark(node);
    // At most one question is shown per marking in these cases.
    EXPECT_EQ(Shown(), c.question ? QStringList{QLatin1String(c.question)} : QStringList());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(State(bonds[i]), c.expected[i]) << i;
}

// EmployerItselfNo: situation 3 on the employer leads to FE0415, and with No bond A (situation 3)
// stays out while B is marked. The ScanStops case marks B even with situation 3, because the scan
// ends at A (state 2) before reaching B.
INSTANTIATE_TEST_SUITE_P(
    Questions, AccountWarnings,
    ::testing::Values(
        WarningCase{"RootYes", Level::All, 0, {1, 3}, {0, 0}, "FE0416", results::kYes, {1, 1}},
        WarningCase{"RootNo", Level::All, 0, {1, 3}, {0, 0}, "FE0416", results::kNo, {1, 0}},
        WarningCase{"RootSkipsClosedBonds", Level::All, 0, {3, 1}, {2, 0}, nullptr, 0, {2, 1}},
        WarningCase{"EmployerItselfNo", Level::Employer, 3, {3, 1}, {0, 0}, "FE0415", results::kNo, {0, 1}},
        WarningCase{"EmployersBondNo", Level::Employer, 0, {1, 3}, {0, 0}, "FE0417", results::kNo, {1, 0}},
        WarningCase{"EmployersBondYes", Level::Employer, 0, {1, 3}, {0, 0}, "FE0417", results::kYes, {1, 1}},
        // The employer's scan ends at its first closed bond.
        WarningCase{"EmployerScanStopsAtAClosedBond", Level::Employer, 0, {1, 3}, {2, 0}, nullptr, 0, {2, 1}},
        WarningCase{"WorkerNo", Level::Worker, 0, {-1, 3}, {0, 0}, "FE0418", results::kNo, {0, 0}},
        WarningCase{"WorkerYes", Level::Worker, 0, {-1, 3}, {0, 0}, "FE0418", results::kYes, {0, 1}}),
    [](const ::testing::TestParamInfo<WarningCase>& p) { return std::string(p.param.name); });

// A worker whose bank balance (500) differs from the termination balance is asked FE0435 before
// any rule runs. No leaves the bond unmarked. Equal balances ask nothing.
TEST_F(Marking, TheWorkersBalanceQuestionComesBeforeTheRules)
{
    const TBondKey bond = AddBond(0);
    AddAccount(bond, 901, 1, 2, 500, kPayment);
    Build();
    global::SetPaymentDate(kPayment);
    TMovimento movement(tree_);
    // No stops the marking before the rules, so done is false.
    ui_.Answer(results::kNo);
    const TMovementOutcome declined = movement.Mark(Node(bond));
    EXPECT_FALSE(declined.done);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("FE0435")});
    EXPECT_EQ(State(bond), 0);
    // With the termination balance equal to the bank's, nothing is asked.
    SetTerminationColumn(bond, "VR_SALDO_RESCISORIO = 500, IC_ORIGEM_SALDO_RESCISORIO = 'C'");
    ui_.Reset();
    // The same movement marks the bond once the termination balance equals the bank's 500.
    EXPECT_EQ(movement.Mark(Node(bond)).changed, 1);
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_EQ(State(bond), 1);
}

// ------------------------------------------------------------- closed items

TEST_F(Marking, ClosedAndProcessedItemsCannotBeMarkedOrUnmarked)
{
    // Bonds 0 and 1 of the first employer, one closed and one processed, plus the single bond of
    // the second employer, closed, so that employer has only closed bonds.
    const TBondKey closed = AddBond(0);
    const TBondKey processed = AddBond(1);
    const TBondKey allClosed = AddBond(2, kSecond);
    SetState(closed, 2);
    SetState(processed, 3);
    SetState(allClosed, 2);
    Build();
    // An employer whose bonds are all closed shows the closed icon, which is what makes its node
    // refused below.
    ASSERT_EQ(EmployerEntry(kSecond)->icon, tree_icon::kEmployerClosed);
    global::SetPaymentDate(kPayment);
    // The refusal carries no FE code, so it is compared as the whole caption-and-text string.
    const QString refusal = TMovimento::Caption() + QStringLiteral(": ") + TMovimento::ClosedItemText();
    EXPECT_EQ(refusal, QStringLiteral("ZOLT Eletrônica: O item selecionado não pode ser modificado."));
    // Three nodes tried with both marking and unmarking make six refused attempts, each on a fresh
    // movement.
    for (const TNodeId node : {Node(closed), Node(processed), EmployerNode(kSecond)}) {
        for (const bool mark : {true, false}) {
            ui_.Reset();
            TMovimento movement(tree_);
            const TMovementOutcome outcome = mark ? movement.Mark(node) : movement.Unmark(node);
            EXPECT_FALSE(outcome.done);
            EXPECT_EQ(Shown(), QStringList{refusal});
        }
    }
    // None of the six attempts changed a state.
    EXPECT_EQ(State(closed), 2);
    EXPECT_EQ(State(processed), 3);
    EXPECT_EQ(State(allClosed), 2);
}

// ------------------------------------------------------------------ unmark

TEST_F(Marking, UnmarkingAWorkerAnEmployerAndEverything)
{
    // a and b under the first employer; c and a closed bond under the second.
    const TBondKey a = AddBond(0);
    const TBondKey b = AddBond(1);
    const TBondKey c = AddBond(2, kSecond);
    const TBondKey closed = AddBond(3, kSecond);
    for (const TBondKey& k : {a, b, c})
        SetState(k, 1);
    SetState(closed, 2);
    Build();
    // No payment date is set anywhere in this test: unmarking needs no open movement.
    TMovimento movement(tree_);

    // A worker: its employer still has a participating bond.
    TMovementOutcome outcome = movement.Unmark(Node(a));
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(outcome.changed, 1);
    EXPECT_EQ(State(a), 0);
    EXPECT_EQ(Entry(a)->icon, tree_icon::kWorkerIdle);
    EXPECT_EQ(EmployerEntry(kFirst)->icon, tree_icon::kEmployerParticipating);
    outcome = movement.Unmark(Node(b));
    // With b unmarked as well, the first employer has no participating bond left and turns idle.
    EXPECT_EQ(EmployerEntry(kFirst)->icon, tree_icon::kEmployerIdle);

    // An employer: its participating bonds only; the closed one stays.
    SetState(a, 1);
    Build();
    outcome = movement.Unmark(EmployerNode(kSecond));
    // Only c changes: the employer unmark skips the closed bond and leaves the other employer's a
    // alone.
    EXPECT_EQ(outcome.changed, 1);
    EXPECT_EQ(State(c), 0);
    EXPECT_EQ(State(closed), 2);
    EXPECT_EQ(State(a), 1);
    // The employer's own state in the tree follows its bonds back to 0.
    EXPECT_EQ(EmployerEntry(kSecond)->state, 0);
    EXPECT_EQ(EmployerEntry(kSecond)->icon, tree_icon::kEmployerIdle);

    // Everything: no movement needs to be open.
    SetState(c, 1);
    Build();
    // The root unmark changes a and c (2) and still leaves the closed bond at state 2.
    outcome = movement.Unmark(tree_.RootNode());
    EXPECT_EQ(outcome.changed, 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 1")),
              QStringLiteral("0"));
    EXPECT_EQ(State(closed), 2);
    // The tree and the database agree: nothing is participating afterwards.
    EXPECT_EQ(tree_.CountParticipating(), 0);
    EXPECT_EQ(Shown(), QStringList());
}

// ------------------------------------------------------------ transactions

// A database error halfway through a marking leaves nothing of it: no bond
// marked, the last attempt's findings still there, the tree as it was.
TEST_F(Marking, AMarkingThatFailsHalfwayLeavesTheDatabaseAndTheTreeAsTheyWere)
{
    // Four bonds under the first employer; the trigger below refuses the third one (Pis(2)) as it
    // turns to state 1.
    std::vector<TBondKey> bonds;
    for (int i = 0; i < 4; ++i)
        bonds.push_back(AddBond(i));
    // A leftover finding from an earlier attempt; it must survive because the failed marking's
    // clearing is undone too.
    Execute(QStringLiteral("INSERT INTO QDVTBG18_INCONSISTENCIA_ARQUIVO (NU_INCONSISTENCIA, NU_MENSAGEM, NU_ARQUIVO) "
                           "VALUES (GEN_ID(GEN_QDVTBG18_ARQUIVO_ID, 1), 368, 3)"));
    // A database exception raised from the trigger makes the update fail mid-marking.
    Execute(QStringLiteral("CREATE EXCEPTION E_TEST_MARK 'marking refused'"));
    Execute(QStringLiteral("CREATE TRIGGER T_TEST_MARK FOR QDVTBG04_VINCULO_EMPREGATICIO BEFORE UPDATE AS BEGIN "
                           "IF (NEW.NU_PIS = %1 AND NEW.IC_ESTADO_MOVIMENTO = 1) THEN EXCEPTION E_TEST_MARK; END")
                .arg(Pis(2)));
    // Reconnects so the new trigger applies, and db_ is re-pointed to the new connection because
    // the old one is replaced.
    home_.Connect(); // the new trigger in force
    db_ = &home_.Db();
    Build();
    global::SetPaymentDate(kPayment);
    TMovimento movement(tree_);
    // The root marking hits the trigger at the third bond, after the clearing and after earlier
    // bonds were updated.
    const TMovementOutcome outcome = movement.Mark(tree_.RootNode());
    EXPECT_FALSE(outcome.done);
    // The database failure is reported as FE0144.
    EXPECT_EQ(outcome.messageCode, QStringLiteral("FE0144"));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("FE0144")});
    for (const TBondKey& k : bonds) {
        // Bonds 0 and 1, updated before the failure, are back at 0, and the tree shows every bond
        // idle.
        EXPECT_EQ(State(k), 0);
        EXPECT_EQ(Entry(k)->icon, tree_icon::kWorkerIdle);
    }
    // The old 0368 finding is still there: the clearing was rolled back with the rest.
    EXPECT_EQ(ClosingFindings(), QStringList{QStringLiteral("0368")});
    // The failed marking left no transaction open on the connection.
    EXPECT_FALSE(db_->InTransaction());
}

// ------------------------------------------------------------------ closing

TEST_F(Marking, TheClosingRecheckUnmarksTheBondsTheRulesNowRefuse)
{
    // The closing re-check on an empty register with no payment date fails with FE0108.
    TMovimento movement(tree_);
    Build();
    EXPECT_FALSE(movement.RecheckForClosing().done);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("FE0108")});

    // Three participating bonds across two employers, all passing every rule.
    const TBondKey a = AddBond(0);
    const TBondKey b = AddBond(1);
    const TBondKey c = AddBond(2, kSecond);
    for (const TBondKey& k : {a, b, c})
        SetState(k, 1);
    Build();
    global::SetPaymentDate(kPayment);
    ui_.Reset();
    // With every bond still passing, the re-check is done and says nothing.
    TMovementOutcome outcome = movement.RecheckForClosing();
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(Shown(), QStringList());

    // The bank's balance file went stale meanwhile.
    AddAccount(b, 901, 1, 1, 0, kPayment.AddDays(-20));
    // The re-check fails the closing as a whole (done false), unmarks only b, records 0142 and
    // shows FE0368 as an error.
    outcome = movement.RecheckForClosing();
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.rejected, 1);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("FE0368")});
    EXPECT_EQ(ui_.Messages().last().kind, DialogKind::Error);
    EXPECT_EQ(ClosingFindings(), QStringList{QStringLiteral("0142")});
    EXPECT_EQ(State(a), 1);
    EXPECT_EQ(State(b), 0);
    EXPECT_EQ(State(c), 1);
    EXPECT_EQ(Entry(b)->icon, tree_icon::kWorkerIdle);
    // a still participates, so the first employer keeps its participating icon after b is dropped.
    EXPECT_EQ(EmployerEntry(kFirst)->icon, tree_icon::kEmployerParticipating);
}

// --------------------------------------------------------------- withdrawal

class Withdrawal : public MovementRegister {
protected:
    // A bond in a movement state with a calculated guide, a complement month
    // whose stored deposit is out of date and a pending name change.
    TBondKey Closed(int n, qint64 employer, int state)
    {
        // Employee number 900+n keeps each bond's account and change rows apart.
        const TBondKey key = AddBond(n, employer);
        SetState(key, state);
        // Guide values (240 deposit, its due date, 5 JAM) and a stored complement total of 1 that
        // the withdrawal is expected to replace.
        SetTerminationColumn(key, "VR_DEPOSITO_RESCISAO = 240, DT_DEVIDA_RESCISAO = '2024-03-15', "
                                  "VR_JAM_SALDO_RESCISORIO = 5, VR_DEPOSITO_CMPLO_SALDO = 1");
        // One complement month of 12/2023 on remuneration 1000.00, with a stored deposit of 1.00.
        Execute(key.InsertStatement(QStringLiteral("QDVTBG07_COMPLEMENTO_SALDO"),
                                    {QStringLiteral("NU_COMPLEMENTO"), QStringLiteral("AA_COMPETENCIA"),
                                     QStringLiteral("MM_COMPETENCIA"), QStringLiteral("VR_REMUNERACAO"),
                                     QStringLiteral("VR_DEPOSITO")},
                                    {QStringLiteral("1"), QStringLiteral("2023"), QStringLiteral("12"),
                                     QStringLiteral("1000.00"), QStringLiteral("1.00")}));
        AddAccount(key, 900 + n, 1, 1, 0, kPayment);
        // The pending change makes one "C" node per bond in the tree, which ChangeNodes counts.
        AddChange(key, 900 + n);
        return key;
    }
    // "state|calculated deposit|its due date|balance JAM|complement deposit|
    // complement total|pending changes"
    QString Describe(const TBondKey& key)
    {
        // One row per bond joins the bond to its termination record. The complement deposit and
        // the count of pending changes come from correlated subqueries.
        auto rows = db_->Select(
            QStringLiteral(
                "SELECT V.IC_ESTADO_MOVIMENTO, R.VR_DEPOSITO_RESCISAO, R.DT_DEVIDA_RESCISAO, "
                "R.VR_JAM_SALDO_RESCISORIO, (SELECT C.VR_DEPOSITO FROM QDVTBG07_COMPLEMENTO_SALDO C WHERE ") +
            key.Where(QStringLiteral("C")) +
            QStringLiteral(
                "), R.VR_DEPOSITO_CMPLO_SALDO, (SELECT COUNT(*) FROM QDVTBG05_ALTERACAO_CADASTRAL A WHERE ") +
            key.Where(QStringLiteral("A")) +
            QStringLiteral(") FROM QDVTBG04_VINCULO_EMPREGATICIO V JOIN QDVTBG06_INFORMACAO_RESCISAO R ON "
                           "R.NU_TIPO_INSO_EMPRA = V.NU_TIPO_INSO_EMPRA AND R.NU_INSCRICAO = V.NU_INSCRICAO AND "
                           "R.NU_PIS = V.NU_PIS AND R.NU_CATEGORIA = V.NU_CATEGORIA AND R.DT_ADMISSAO_VINCULO = "
                           "V.DT_ADMISSAO_VINCULO WHERE ") +
            key.Where(QStringLiteral("V")));
        // A missing bond gives a marker string instead of failing on First().
        if (rows->IsEmpty())
            return QStringLiteral("<no bond>");
        rows->First();
        QStringList parts;
        // Fixed order of seven columns: state, deposit, due date, JAM, complement deposit,
        // complement total, change count.
        for (int i = 0; i < 7; ++i) {
            const TField f = rows->Fields(i);
            // NULL prints as "null", so cleared guide values show as "0|null|null|null|...".
            if (f.IsNull())
                parts << QStringLiteral("null");
            else if (i == 2)
                parts << f.AsDateTime().Format(QStringLiteral("yyyy-MM-dd"));
            else if (i == 0 || i == 6)
                parts << f.AsString();
            else
                parts << QString::number(f.AsFloat(), 'f', 2);
        }
        return parts.join(QLatin1Char('|'));
    }
    // Counts the tree's pending-change entries, so a test can show the tree lost them together
    // with the database rows.
    int ChangeNodes()
    {
        int n = 0;
        for (const TRecArvore& e : tree_.Entries())
            n += e.kind == QLatin1String("C") ? 1 : 0;
        return n;
    }
    // Without a pro-rata edital a month's deposit is the category's 8 %.
    const QString kUntouchedClosed = QStringLiteral("2|240.00|2024-03-15|5.00|1.00|1.00|1");
};

// Withdrawing the first employer asks for confirmation. On Yes its closed and processed bonds
// return to state 0 with guide values cleared, the complement repriced to 80.00 and the pending
// changes deleted. The second employer is untouched.
TEST_F(Withdrawal, AnEmployersClosedBondsGoBackWithTheirComplementsRecomputed)
{
    const TBondKey closed = Closed(0, kFirst, 2);
    const TBondKey processed = Closed(1, kFirst, 3);
    const TBondKey marked = Closed(2, kFirst, 1);
    const TBondKey elsewhere = Closed(3, kSecond, 2);
    Build();
    ASSERT_EQ(ChangeNodes(), 4);
    TMovimento movement(tree_);

    // "Confirma a retirada ...?" No: nothing changes.
    ui_.Answer(results::kNo);
    // No answers the confirmation, and the bond still matches kUntouchedClosed.
    EXPECT_FALSE(movement.Withdraw(EmployerNode(kFirst)).done);
    ASSERT_EQ(ui_.Messages().size(), 1);
    EXPECT_EQ(ui_.Messages().first().text, QStringLiteral("Confirma a retirada da participação de movimento?"));
    EXPECT_EQ(Describe(closed), kUntouchedClosed);

    ui_.Reset();
    ui_.Answer(results::kYes);
    const TMovementOutcome outcome = movement.Withdraw(EmployerNode(kFirst));
    EXPECT_TRUE(outcome.done);
    // 2 counts the closed and the processed bond; the marked bond is repriced but not counted.
    EXPECT_EQ(outcome.changed, 2);
    EXPECT_EQ(Describe(closed), QStringLiteral("0|null|null|null|80.00|80.00|0"));
    EXPECT_EQ(Describe(processed), QStringLiteral("0|null|null|null|80.00|80.00|0"));
    // Still in the open movement: its guide values are not a closing's, its
    // complement follows the edital in force all the same.
    EXPECT_EQ(Describe(marked), QStringLiteral("1|240.00|2024-03-15|5.00|80.00|80.00|0"));
    EXPECT_EQ(Describe(elsewhere), kUntouchedClosed);

    for (const TBondKey& k : {closed, processed})
        EXPECT_EQ(Entry(k)->icon, tree_icon::kWorkerIdle);
    EXPECT_EQ(EmployerEntry(kFirst)->icon, tree_icon::kEmployerParticipating);
    // Only the second employer's change node is left.
    EXPECT_EQ(ChangeNodes(), 1) << "the employer's pending changes are gone from the tree too";
    EXPECT_EQ(EmployerEntry(kSecond)->icon, tree_icon::kEmployerClosed);

    // One bond, confirmed by the caller (zolt-cli).
    ui_.Reset();
    // true means the caller already confirmed, so no question is shown and the single bond is
    // withdrawn.
    EXPECT_EQ(movement.Withdraw(Node(elsewhere), true).changed, 1);
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_EQ(Describe(elsewhere), QStringLiteral("0|null|null|null|80.00|80.00|0"));
    // With its only bond withdrawn, the second employer turns idle.
    EXPECT_EQ(EmployerEntry(kSecond)->icon, tree_icon::kEmployerIdle);
    EXPECT_EQ(ChangeNodes(), 0);
}

// With no closed or processed bond under a node, withdrawing does nothing and asks no
// confirmation, at every level.
TEST_F(Withdrawal, NothingToWithdrawAsksNothing)
{
    const TBondKey idle = AddBond(0);
    const TBondKey marked = AddBond(1);
    SetState(marked, 1);
    Build();
    TMovimento movement(tree_);
    for (const TNodeId node : {Node(idle), Node(marked), EmployerNode(kFirst), tree_.RootNode()})
        EXPECT_FALSE(movement.Withdraw(node).done);
    EXPECT_EQ(Shown(), QStringList());
    // The marked bond keeps state 1.
    EXPECT_EQ(State(marked), 1);
}

// At the root every closed bond goes back, and the withdrawn bonds'
// complements are priced again like those of the bonds that stayed open.
TEST_F(Withdrawal, TheWholeRegister)
{
    // The open bond (state 0) is still built with guide values and a stale complement, to show
    // what the root withdrawal does to a bond it does not count.
    const TBondKey closed = Closed(0, kFirst, 2);
    const TBondKey open = Closed(1, kFirst, 0);
    const TBondKey elsewhere = Closed(2, kSecond, 3);
    Build();
    TMovimento movement(tree_);
    const TMovementOutcome outcome = movement.Withdraw(tree_.RootNode(), true);
    EXPECT_TRUE(outcome.done);
    // 2 counts the two closed bonds; the open bond is repriced but not counted.
    EXPECT_EQ(outcome.changed, 2);
    EXPECT_EQ(Describe(closed), QStringLiteral("0|null|null|null|80.00|80.00|0"));
    EXPECT_EQ(Describe(elsewhere), QStringLiteral("0|null|null|null|80.00|80.00|0"));
    // The open bond keeps its guide values, while its complement goes to 80.00 and its change is
    // removed.
    EXPECT_EQ(Describe(open), QStringLiteral("0|240.00|2024-03-15|5.00|80.00|80.00|0"));
    // Every pending change in the register is deleted.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG05_ALTERACAO_CADASTRAL")), QStringLiteral("0"));
    EXPECT_EQ(ChangeNodes(), 0);
    // No bond remains in state 2 or 3.
    EXPECT_EQ(tree_.CountBondsInStates({2, 3}), 0);
    EXPECT_EQ(EmployerEntry(kSecond)->icon, tree_icon::kEmployerIdle);
}

// A trigger refuses the deletion of pending changes, the withdrawal's last step. The error
// (FE0144) undoes every earlier step: states, cleared values, repricing and the tree.
TEST_F(Withdrawal, AFailureInItsLastStepUndoesEveryStep)
{
    const TBondKey closed = Closed(0, kFirst, 2);
    const TBondKey processed = Closed(1, kFirst, 3);
    Execute(QStringLiteral("CREATE EXCEPTION E_TEST_WITHDRAW 'withdrawal refused'"));
    Execute(QStringLiteral("CREATE TRIGGER T_TEST_WITHDRAW FOR QDVTBG05_ALTERACAO_CADASTRAL BEFORE DELETE AS BEGIN "
                           "EXCEPTION E_TEST_WITHDRAW; END"));
    // Reconnects so the trigger applies, and re-points db_ to the new connection.
    home_.Connect();
    db_ = &home_.Db();
    Build();
    TMovimento movement(tree_);
    const TMovementOutcome outcome = movement.Withdraw(EmployerNode(kFirst), true);
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("FE0144")});
    EXPECT_EQ(Describe(closed), kUntouchedClosed);
    // The processed bond keeps state 3 and its stored values, just as the closed one keeps
    // kUntouchedClosed.
    EXPECT_EQ(Describe(processed), QStringLiteral("3|240.00|2024-03-15|5.00|1.00|1.00|1"));
    // The tree was not changed either: the closed icon and both change nodes remain.
    EXPECT_EQ(Entry(closed)->icon, tree_icon::kWorkerClosed);
    EXPECT_EQ(ChangeNodes(), 2);
}

} // namespace
