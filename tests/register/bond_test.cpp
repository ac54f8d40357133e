// The bond's checks, the full validation in its fixed order, and the
// termination data checks.
#include "RegisterBuilders.h"
#include "db/unFBUtils.h"
#include "movement/Findings.h"
#include "support/TestHome.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace builders;

// Each test gets a connection from TestHome and three employers: a CNPJ employer of type 1 with
// FPAS 515, a CEI employer of type 2 with FPAS 868, and inscription 999 of type 2 with FPAS 515.
// The domestic cases switch between these employers.
class BondChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        InsertEmployer(*db_);
        InsertEmployer(*db_, 2, kCei, "868");
        InsertEmployer(*db_, 2, 999, "515");
    }
    // Saves the worker, then loads its bond back as the movement does and
    // runs the full validation.
    QString SaveAndValidate(TTrabalhador& w, int movementState = 0)
    {
        {
            // The insert is committed in its own transaction before the state update and the
            // reload.
            TransactionGuard guard(*db_);
            w.Insert();
            guard.Commit();
        }
        // The UPDATE has no WHERE clause, so it sets every bond row. The tests save one worker
        // each.
        db_->Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = %1").arg(movementState));
        TVinculo bond;
        // The bond is reloaded by its key so that ValidateAll runs on a loaded bond and not on
        // w.Bond(), which raises because it holds no data set of its own.
        bond.LoadByKey(w.Bond().employerType, w.Bond().employerInscription, w.Bond().pis, w.Bond().category,
                       w.Bond().admission);
        // Gives back the message code of the first check that fails, or an empty string when every
        // check passes.
        return bond.ValidateAll(true, nullptr);
    }
    TestHome home_;
    // What the validation records, kept in memory to be inspected.
    TMemoryFindings findings_;
    // capture_ is declared after findings_, so it is constructed after findings_ and destroyed
    // before it, and it records into findings_ for the whole fixture's life.
    TScopedFindingsRecorder capture_{findings_};
    // Points to the connection that home_ owns and is set in SetUp.
    TIbxUtils* db_ = nullptr;
};

using Change = std::function<void(TVinculo&)>;
using Check = std::function<bool(TVinculo&)>;

struct BondCase {
    const char* what;
    Change change;
    Check check;
    const char* code;
};

// These changes make a domestic bond: the CEI employer with FPAS 868, category 6, occupation
// 005121 and movement I4. A bond with only these changes passes the category check.
Change Domestic()
{
    return [](TVinculo& b) {
        b.employerType = 2;
        b.employerInscription = kCei;
        b.category = 6;
        b.cbo = QStringLiteral("005121");
        b.movementCode = QStringLiteral("I4");
        b.optionDate = b.admission;
    };
}

TEST_F(BondChecks, RulesGiveTheirMessageCodes)
{
    // Each lambda runs a single check. A case pairs a change to a filled bond with one of these
    // checks and the code it should give; an empty code means the check passes.
    const auto category = [](TVinculo& b) { return b.ValidateCategory(false); };
    const auto cbo = [](TVinculo& b) { return b.ValidateCbo(); };
    const auto option = [](TVinculo& b) { return b.ValidateOptionDate(); };
    const auto rules = [](TVinculo& b) { return b.ValidateMovementRules(); };
    const auto notice = [](TVinculo& b) { return b.ValidateNoticeStart(); };
    const auto indicator = [](TVinculo& b) { return b.ValidateNoticeIndicator(); };
    const auto email = [](TVinculo& b) { return b.ValidateEmail(); };
    const auto movementDate = [](TVinculo& b) { return b.ValidateMovementDate(); };
    const auto admission = [](TVinculo& b) { return b.ValidateAdmissionDate(true); };
    const auto withdrawal = [](TVinculo& b) { return b.ValidateWithdrawalCode(); };
    const Change domestic = Domestic();
    const BondCase cases[] = {
        {"domestic worker passes", domestic, category, ""},
        {"domestic worker at a CNPJ employer", [&](TVinculo& b) { domestic(b); b.employerType = 1; b.employerInscription = kCnpj; },
         category, "0412"},
        {"I4 outside category 6", [](TVinculo& b) { b.movementCode = QStringLiteral("I4"); }, category, "0406"},
        {"FPAS 868 employer with category 1", [](TVinculo& b) { b.employerType = 2; b.employerInscription = kCei; },
         category, "0431"},
        {"domestic worker without FPAS 868", [&](TVinculo& b) { domestic(b); b.employerInscription = 999; }, category,
         "0424"},
        {"domestic worker dismissed with I1", [&](TVinculo& b) { domestic(b); b.movementCode = QStringLiteral("I1"); },
         category, "0433"},
        {"category 2 is not registered", [](TVinculo& b) { b.category = 2; }, category, "0336"},
        {"category 0", [](TVinculo& b) { b.category = 0; }, category, "15"},
        {"domestic occupation required", [&](TVinculo& b) { domestic(b); b.cbo = QStringLiteral("411005"); }, cbo, "0016"},
        {"domestic occupation elsewhere", [](TVinculo& b) { b.cbo = QStringLiteral("005121"); }, cbo, "0390"},
        {"occupation blank", [](TVinculo& b) { b.cbo = QStringLiteral("000000"); }, cbo, "0017"},
        {"occupation unknown", [](TVinculo& b) { b.cbo = QStringLiteral("999999"); }, cbo, "0337"},
        {"option one day after a 1990 admission", [](TVinculo& b) {
             // The option date is one day after a 1990 admission.
             b.admission = TDateTime::FromYmd(1990, 3, 1);
             b.optionDate = TDateTime::FromYmd(1990, 3, 2);
         },
         option, "0056"},
        {"option before admission", [](TVinculo& b) { b.optionDate = b.admission.AddDays(-1); }, option, "0059"},
        {"option missing", [](TVinculo& b) { b.optionDate = TDateTime::Null(); }, option, "0057"},
        {"option invalid", [](TVinculo& b) { b.optionDate = TDateTime::Invalid(); }, option, "0060"},
        {"apprentice option before 20/12/2000", [](TVinculo& b) {
             b.category = 7;
             b.admission = TDateTime::FromYmd(1995, 1, 2);
             b.optionDate = TDateTime::FromYmd(2000, 12, 19);
         },
         option, "0181"},
        {"agreement before 11/11/2017", [](TVinculo& b) {
             b.movementCode = QStringLiteral("I5");
             b.movementDate = TDateTime::FromYmd(2017, 11, 10);
             b.withdrawalCode = QStringLiteral("07");
         },
         rules, "0509"},
        {"agreement with a termination in 1826", [](TVinculo& b) {
             b.movementCode = QStringLiteral("I5");
             // A termination year of 1826 is also before 11/11/2017, so the same code 0509 is
             // given.
             b.movementDate = TDateTime::FromYmd(1826, 11, 11);
             b.withdrawalCode = QStringLiteral("07");
         },
         rules, "0509"},
        {"agreement with withdrawal other than 07", [](TVinculo& b) {
             b.movementCode = QStringLiteral("I5");
             // The withdrawal code stays at the 01 set by FillWorker.
             b.movementDate = TDateTime::FromYmd(2017, 11, 11);
         },
         rules, "0511"},
        {"agreement on 11/11/2017 with 07", [](TVinculo& b) {
             b.movementCode = QStringLiteral("I5");
             b.movementDate = TDateTime::FromYmd(2017, 11, 11);
             b.withdrawalCode = QStringLiteral("07");
         },
         rules, ""},
        {"I6 outside category 4", [](TVinculo& b) { b.movementCode = QStringLiteral("I6"); }, rules, "0510"},
        {"notice start with indemnified notice", [](TVinculo& b) { b.noticeStart = TDateTime::FromYmd(2024, 2, 5); },
         notice, "0145"},
        // A date before 1900 is a date given all the same: every check of
        // a date sees it, not only those of dates after 30/12/1899.
        {"notice start in 1826 with indemnified notice", [](TVinculo& b) { b.noticeStart = TDateTime::FromYmd(1826, 12, 1); },
         notice, "0145"},
        {"notice start in 1826", [](TVinculo& b) {
             // With worked notice (indicator 1) a notice start is allowed, so the code given comes
             // from the 1826 date alone.
             b.noticeIndicator = 1;
             b.noticeStart = TDateTime::FromYmd(1826, 12, 1);
         },
         notice, "0384"},
        {"option in 1826", [](TVinculo& b) { b.optionDate = TDateTime::FromYmd(1826, 12, 1); }, option, "0382"},
        {"termination in 1826", [](TVinculo& b) { b.movementDate = TDateTime::FromYmd(1826, 12, 1); }, movementDate, "0383"},
        {"admission in 1826", [](TVinculo& b) { b.admission = TDateTime::FromYmd(1826, 12, 1); }, admission, "0043"},
        {"notice start after termination", [](TVinculo& b) {
             b.noticeIndicator = 1;
             b.noticeStart = TDateTime::FromYmd(2024, 3, 6);
         },
         notice, "0399"},
        {"director with worked notice", [](TVinculo& b) { b.category = 5; b.noticeIndicator = 1; }, indicator, "0512"},
        {"term end with indemnified notice", [](TVinculo& b) { b.movementCode = QStringLiteral("I3"); }, indicator, "0423"},
        {"no notice indicator", [](TVinculo& b) { b.noticeIndicator = 0; }, indicator, "0080"},
        {"e-mail ok", [](TVinculo& b) { b.contactEmail = QStringLiteral("rh@empresa.com"); }, email, ""},
        {"e-mail two at signs", [](TVinculo& b) { b.contactEmail = QStringLiteral("a@@b.com"); }, email, "0065"},
        {"e-mail without dot", [](TVinculo& b) { b.contactEmail = QStringLiteral("a@bcom"); }, email, "0065"},
        {"termination before 16/02/1998", [](TVinculo& b) {
             // The chained assignment moves admission and option together, so only the termination
             // date is out of range.
             b.admission = b.optionDate = TDateTime::FromYmd(1990, 1, 2);
             b.movementDate = TDateTime::FromYmd(1998, 2, 13);
         },
         movementDate, "0393"},
        {"termination before admission", [](TVinculo& b) { b.movementDate = TDateTime::FromYmd(2015, 3, 1); b.optionDate = TDateTime::Null(); },
         movementDate, "0175"},
        {"no termination date", [](TVinculo& b) { b.movementDate = TDateTime::Null(); }, movementDate, "0050"},
        {"born after admission", [](TVinculo& b) { b.admission = TDateTime::FromYmd(1980, 5, 10); }, admission, "0044"},
        {"apprentice admitted before 20/12/2000", [](TVinculo& b) {
             b.category = 7;
             b.admission = TDateTime::FromYmd(2000, 12, 19);
         },
         admission, "0040"},
        {"withdrawal not allowed with the movement", [](TVinculo& b) { b.withdrawalCode = QStringLiteral("02"); },
         withdrawal, "0480"},
        {"withdrawal unknown", [](TVinculo& b) { b.withdrawalCode = QStringLiteral("99"); }, withdrawal, "0030"},
        {"bank, no branch, account", [](TVinculo& b) {
             // The branch is left empty: ValidateBank passes and ValidateBranch gives 0022.
             b.bank = QStringLiteral("001");
             b.account = QStringLiteral("12345");
         },
         [](TVinculo& b) { return b.ValidateBank() && b.ValidateBranch(); }, "0022"},
        {"bank of two digits", [](TVinculo& b) { b.bank = QStringLiteral("01"); }, [](TVinculo& b) { return b.ValidateBank(); }, "0032"},
        {"service taker type 0 with inscription", [](TVinculo& b) { b.serviceTakerInscription = kCnpj; },
         [](TVinculo& b) { return b.ValidateServiceTakerType(); }, "0148"},
        {"service taker CNPJ wrong", [](TVinculo& b) { b.serviceTakerType = 1; b.serviceTakerInscription = kCnpj + 1; },
         [](TVinculo& b) { return b.ValidateServiceTakerInscription(); }, "0069"},
        {"weekly hours 0", [](TVinculo& b) { b.weeklyHours = 0; }, [](TVinculo& b) { return b.ValidateWeeklyHours(); }, "0111"},
        {"replacement flag X", [](TVinculo& b) { b.replacementFlag = QStringLiteral("X"); },
         [](TVinculo& b) { return b.ValidateReplacementFlag(); }, "0115"},
        {"loan number repeated", [](TVinculo& b) { b.loans = {{QStringLiteral("00001"), QStringLiteral("AAAA"), QStringLiteral("01/01/2023")}}; },
         [](TVinculo& b) { return b.ValidateLoanContracts(); }, "0521"},
        {"loan institution unknown", [](TVinculo& b) { b.loans = {{QStringLiteral("99999"), QStringLiteral("C1"), QStringLiteral("01/01/2023")}}; },
         [](TVinculo& b) { return b.ValidateLoanInstitutionCodes(); }, "0522"},
        {"no loan listed", [](TVinculo&) {}, [](TVinculo& b) { return b.ValidateLoanInstitutions(); }, "0514"},
        {"loan without date", [](TVinculo& b) { b.loans = {{QStringLiteral("00001"), QStringLiteral("C1"), QStringLiteral("  /  /    ")}}; },
         [](TVinculo& b) { return b.ValidateLoanDates(); }, "0516"},
    };
    // Each case starts from a newly filled worker, so changes never carry over from one case to
    // the next.
    for (const BondCase& c : cases) {
        TTrabalhador w;
        FillWorker(w);
        TVinculo& b = w.Bond();
        c.change(b);
        // A check must return true exactly when no code is expected, and MessageCode must then
        // hold the expected code, empty on a pass.
        EXPECT_EQ(c.check(b), *c.code == '\0') << c.what;
        EXPECT_EQ(b.MessageCode(), QString::fromLatin1(c.code)) << c.what;
    }
}

TEST_F(BondChecks, FullValidationPassesAConsistentBondAndMarksIt)
{
    TTrabalhador w;
    FillWorker(w);
    EXPECT_EQ(SaveAndValidate(w), QString());
    // After a passing validation the bond's validation flag is stored as N and no finding is
    // recorded.
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT IC_VALIDACAO_VINCULO FROM QDVTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("N"));
    EXPECT_TRUE(findings_.Findings().isEmpty());
}

TEST_F(BondChecks, BranchCheckRunsBeforeTheAccountCheck)
{
    TTrabalhador w;
    FillWorker(w);
    w.Bond().bank = QStringLiteral("001");
    w.Bond().account = QStringLiteral("12345");
    // Bank and account without a branch give 0022, the branch check's code from the case table, so
    // the account check never decides.
    EXPECT_EQ(SaveAndValidate(w), QStringLiteral("0022"));
}

TEST_F(BondChecks, AnInconsistentParticipatingBondLeavesTheMovementWithAFinding)
{
    TTrabalhador w;
    FillWorker(w);
    w.Bond().weeklyHours = 0;
    // The bond started at state 1 and fails on weekly hours. The row then holds flag S and state
    // 0, shown concatenated as "S0", and exactly one finding is recorded.
    EXPECT_EQ(SaveAndValidate(w, 1), QStringLiteral("0111"));
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT IC_VALIDACAO_VINCULO || IC_ESTADO_MOVIMENTO FROM QDVTBG04_VINCULO_EMPREGATICIO")),
              QStringLiteral("S0"));
    ASSERT_EQ(findings_.Findings().size(), 1);
    const TFinding& f = findings_.Findings()[0];
    EXPECT_EQ(f.message, 111);
    EXPECT_EQ(f.origin, 3);
    EXPECT_EQ(f.pis, kPis);
    EXPECT_EQ(f.workerName, QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(f.employerName, QStringLiteral("EMPRESA TESTE"));
    EXPECT_EQ(f.category, 1);
    EXPECT_EQ(f.admission, TDateTime::FromYmd(2015, 3, 2));
    // The bond's identification has fields of its own; no field content,
    // record type or line applies to a bond.
    EXPECT_EQ(f.fieldContent, QString());
    EXPECT_EQ(f.recordType, QString());
    EXPECT_EQ(f.line, 0);
}

TEST_F(BondChecks, ADissidioBefore1900FailsTheFullValidation)
{
    TTrabalhador w;
    FillWorker(w);
    TRescisao& t = w.Bond().Termination();
    t.dissidioDate = TDateTime::FromYmd(1826, 12, 1);  // meant 01/12/2026
    t.dissidioValue = 5000;
    // The previous and termination remunerations are zeroed, leaving the notice amount and the
    // dissídio value.
    t.previousRemuneration = t.terminationRemuneration = 0;
    // 0472 is the code the dissídio date check gives for a date before 1900, as in
    // TerminationDataRules.
    EXPECT_EQ(SaveAndValidate(w, 1), QStringLiteral("0472"));
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT IC_VALIDACAO_VINCULO || IC_ESTADO_MOVIMENTO FROM QDVTBG04_VINCULO_EMPREGATICIO")),
              QStringLiteral("S0"));
}

TEST_F(BondChecks, FullValidationWithoutLoadedBondsRaises)
{
    // A worker's bond holds no result set of its own: there is nothing to
    // validate, and answering "consistent" would hide it.
    TTrabalhador w;
    FillWorker(w);
    // Two bonds are tried, the worker's own and a default-constructed one. ValidateAll must throw
    // ENegocio for both instead of returning.
    for (TVinculo* bond : {&w.Bond(), static_cast<TVinculo*>(nullptr)}) {
        TVinculo fresh;
        TVinculo& b = bond ? *bond : fresh;
        try {
            b.ValidateAll(false, nullptr);
            // Reached only if ValidateAll returned without throwing.
            ADD_FAILURE() << "no exception";
        } catch (const ENegocio& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("DataSet não inicializado"));
        }
    }
}

TEST_F(BondChecks, WorkerChecksComeFirst)
{
    TTrabalhador w;
    FillWorker(w);
    // The CPF differs from the filler's only in its last digit. Both the worker and the bond are
    // inconsistent, and the worker's code 0038 is the one returned instead of 0111.
    w.cpf = QStringLiteral("52998224724");
    w.Bond().weeklyHours = 0;
    EXPECT_EQ(SaveAndValidate(w), QStringLiteral("0038"));
}

TEST_F(BondChecks, TermEndWithoutRemunerationsIsIncomplete)
{
    TTrabalhador w;
    FillWorker(w);
    TVinculo& b = w.Bond();
    b.movementCode = QStringLiteral("I3");
    b.withdrawalCode = QStringLiteral("04");
    b.noticeIndicator = 1;
    TRescisao& t = b.Termination();
    t.previousRemuneration = t.terminationRemuneration = t.noticeAmount = 0;
    // Zeroing all three amounts gives 0225, the completeness check's code.
    EXPECT_EQ(SaveAndValidate(w), QStringLiteral("0225"));
}

TEST_F(BondChecks, MarkingAllAfterARestore)
{
    TTrabalhador w;
    FillWorker(w);
    // The stored state is 1 when MarkValidation is called on a bond that was never loaded. With
    // both arguments true, the row reads "S0" afterwards.
    SaveAndValidate(w, 1);
    TVinculo b;
    ASSERT_TRUE(b.MarkValidation(true, true));
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT IC_VALIDACAO_VINCULO || IC_ESTADO_MOVIMENTO FROM QDVTBG04_VINCULO_EMPREGATICIO")),
              QStringLiteral("S0"));
}

struct TerminationCase {
    const char* what;
    std::function<void(TRescisao&, TVinculo&)> change;
    std::function<bool(TRescisao&)> check;
    const char* code;
};

TEST_F(BondChecks, TerminationDataRules)
{
    const auto dissidio = [](TRescisao& t) { return t.ValidateDissidioDate(); };
    const auto limit = [](TRescisao& t) { return t.ValidatePensionPercentageLimit(); };
    const auto previous = [](TRescisao& t) { return t.ValidatePreviousRemuneration(); };
    const TerminationCase cases[] = {
        {"dissídio on the termination date", [](TRescisao& t, TVinculo& b) { t.dissidioDate = b.movementDate; }, dissidio, "0409"},
        {"dissídio the day after", [](TRescisao& t, TVinculo& b) { t.dissidioDate = b.movementDate.AddDays(1); }, dissidio, ""},
        {"dissídio before admission", [](TRescisao& t, TVinculo& b) { t.dissidioDate = b.admission.AddDays(-1); }, dissidio, "0047"},
        {"dissídio in 1826", [](TRescisao& t, TVinculo&) { t.dissidioDate = TDateTime::FromYmd(1826, 12, 1); }, dissidio, "0472"},
        {"dissídio on 31/12/1899", [](TRescisao& t, TVinculo&) { t.dissidioDate = TDateTime::FromYmd(1899, 12, 31); }, dissidio,
         "0472"},
        {"dissídio not a date", [](TRescisao& t, TVinculo&) { t.dissidioDate = TDateTime::Invalid(); }, dissidio, "0048"},
        {"no dissídio", [](TRescisao&, TVinculo&) {}, dissidio, ""},
        {"alimony 100 %", [](TRescisao& t, TVinculo&) { t.pensionIndicator = QStringLiteral("P"); t.pensionValue = 100.0; }, limit, ""},
        {"alimony 100.01 % on import", [](TRescisao& t, TVinculo&) { t.pensionIndicator = QStringLiteral("P"); t.pensionValue = 100.01; }, limit, "0378"},
        {"alimony 100.01 % on the form", [](TRescisao& t, TVinculo&) { t.pensionIndicator = QStringLiteral("P"); t.pensionValue = 100.01; },
         [](TRescisao& t) { return t.ValidatePensionPercentage(); }, ""},
        {"previous pay below the minimum with rate 8 wins over 0186", [](TRescisao& t, TVinculo&) {
             t.dissidioDate = TDateTime::FromYmd(2024, 4, 1);
             // With rate 8 the previous pay of 100 is below the minimum, and 0448 is given even
             // though the dissídio date alone would give 0186.
             t.previousRemuneration = 100;
         },
         previous, "0448"},
        {"previous pay with a dissídio", [](TRescisao& t, TVinculo&) { t.dissidioDate = TDateTime::FromYmd(2024, 4, 1); },
         previous, "0186"},
        {"previous pay with a dissídio in 1826", [](TRescisao& t, TVinculo&) { t.dissidioDate = TDateTime::FromYmd(1826, 12, 1); },
         previous, "0186"},
        {"termination pay with a dissídio in 1826", [](TRescisao& t, TVinculo&) { t.dissidioDate = TDateTime::FromYmd(1826, 12, 1); },
         [](TRescisao& t) { return t.ValidateTerminationRemuneration(); }, "0187"},
        {"previous pay in the admission month", [](TRescisao&, TVinculo& b) { b.admission = TDateTime::FromYmd(2024, 3, 1); },
         previous, "0425"},
        {"apprentice pay below the minimum (rate 2)", [](TRescisao& t, TVinculo& b) {
             b.category = 7;
             t.terminationRemuneration = 100;
         },
         [](TRescisao& t) { return t.ValidateTerminationRemuneration(); }, "0447"},
        {"worked notice with an amount", [](TRescisao&, TVinculo& b) { b.noticeIndicator = 1; },
         [](TRescisao& t) { return t.ValidateNoticeAmount(); }, "0392"},
        {"indemnified notice without an amount", [](TRescisao& t, TVinculo&) { t.noticeAmount = 0; },
         [](TRescisao& t) { return t.ValidateNoticeAmount(); }, "0391"},
        {"dissídio value without a date", [](TRescisao& t, TVinculo&) { t.dissidioValue = 10; },
         [](TRescisao& t) { return t.ValidateDissidioValue(); }, "0191"},
        {"pension indicator blank", [](TRescisao& t, TVinculo&) { t.pensionIndicator.clear(); },
         [](TRescisao& t) { return t.ValidatePensionIndicator(); }, "0081"},
        {"pension indicator X", [](TRescisao& t, TVinculo&) { t.pensionIndicator = QStringLiteral("X"); },
         [](TRescisao& t) { return t.ValidatePensionIndicator(); }, "82"},
        {"nothing to collect", [](TRescisao& t, TVinculo&) { t.previousRemuneration = t.terminationRemuneration = t.noticeAmount = 0; },
         [](TRescisao& t) { return t.ValidateCompleteness(); }, "0225"},
    };
    for (const TerminationCase& c : cases) {
        TTrabalhador w;
        FillWorker(w);
        TVinculo& b = w.Bond();
        TRescisao& t = b.Termination();
        c.change(t, b);
        // As in the bond cases, the return value and MessageCode are checked together for each
        // case.
        EXPECT_EQ(c.check(t), *c.code == '\0') << c.what;
        EXPECT_EQ(t.MessageCode(), QString::fromLatin1(c.code)) << c.what;
    }
}

TEST_F(BondChecks, ClearCalculationOnlyTouchesClosedAndProcessedBonds)
{
    TTrabalhador w;
    FillWorker(w);
    // State 2 is set before calculated values are written into the termination row.
    SaveAndValidate(w, 2);
    db_->Execute(QStringLiteral("UPDATE QDVTBG06_INFORMACAO_RESCISAO SET VR_DEPOSITO_RESCISAO = 240, "
                                "DT_DEVIDA_RESCISAO = '2024-03-15', VR_JAM_SALDO_RESCISORIO = 5"));
    TRescisao t;
    // Called with both arguments empty, on a TRescisao that was not loaded.
    ASSERT_TRUE(t.ClearCalculation(std::nullopt, std::nullopt));
    // COALESCE turns NULL into -1, so both cleared columns show as -1.00.
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT COALESCE(VR_DEPOSITO_RESCISAO, -1) || COALESCE(VR_JAM_SALDO_RESCISORIO, -1) "
                                       "FROM QDVTBG06_INFORMACAO_RESCISAO")),
              QStringLiteral("-1.00-1.00"));
    // The entered remuneration of 3000 is left in place.
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT VR_REMUNERACAO_RESCISAO FROM QDVTBG06_INFORMACAO_RESCISAO")), QStringLiteral("3000"));
    // This LoadByKey takes its arguments in the order shown, unlike the bond's. After reloading,
    // part 1 has no due date and the remuneration is still 3000.
    ASSERT_TRUE(t.LoadByKey(1, 1, TDateTime::FromYmd(2015, 3, 2), kPis, kCnpj));
    EXPECT_TRUE(t.parts[1].due.IsNull());
    EXPECT_EQ(t.terminationRemuneration, 3000.0);
}

}  // namespace
