// The register tree on a real database: its shape, texts, order and icons as
// built from the register, the employer status after state changes, locating,
// counting, removing and renaming entries, the user's answers to a pending
// name change with their effects in the database, and the commands each
// selection enables.
#include "RegisterBuilders.h"
#include "db/unFBUtils.h"
#include "register/RegisterTree.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using builders::One;

// Distinct inscription numbers used as employer keys. Their numeric order matches the alphabetical
// order of the names they get, but FillRegister inserts them in another order, so the tree's sort
// is what puts them in place.
constexpr qint64 kOffice = 11111111000191LL;
constexpr qint64 kAlfa = 22222222000191LL;
constexpr qint64 kBeta = 33333333000191LL;
constexpr qint64 kDelta = 44444444000191LL;
constexpr qint64 kGama = 55555555000191LL;

// PIS numbers one apart. The status test builds its workers as kAna + i, so its second worker
// reuses kCarlos's value; each case there has a database of its own.
constexpr qint64 kAna = 10000000001LL;
constexpr qint64 kCarlos = 10000000002LL;
constexpr qint64 kDiana = 10000000003LL;
constexpr qint64 kEdson = 10000000004LL;
constexpr qint64 kFabio = 10000000005LL;
constexpr qint64 kGabriela = 10000000006LL;

// Two admission dates. Bonds of one worker at one employer can differ only by admission, as
// FABIO's at BETA and ANA's two bonds do.
const TDateTime kAdmission = TDateTime::FromYmd(2015, 3, 2);
const TDateTime kLaterAdmission = TDateTime::FromYmd(2020, 1, 6);

// Rows written straight into the tables: the tree reads the register, it
// does not validate it.
class RegisterRows {
public:
    // Keeps a reference only, so the connection must outlive the object. Rows go straight in, with
    // no checks by the register classes.
    explicit RegisterRows(TDBUtils& db) : db_(db) {}

    // kind fills IC_ESTADO_EMPRESA. In these tests "R" gives a root with no employer entry, "E"
    // gives an employer under the root, and "A" gives both from one row. Text values go through
    // SqlText and numbers through QString::number.
    void Employer(int type, qint64 inscription, const QString& name, const QString& kind)
    {
        db_.Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                                   "IC_ESTADO_EMPRESA) VALUES (%1, %2, %3, %4)")
                        .arg(QString::number(type), QString::number(inscription), SqlText(name), SqlText(kind)));
    }
    // Only the PIS and the name. The tree shows this name on every bond of the PIS.
    void Worker(qint64 pis, const QString& name)
    {
        db_.Execute(QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (%1, %2)")
                        .arg(QString::number(pis), SqlText(name)));
    }
    // state is the bond's movement state, 0 to 3 in these tests. A validation of "S" shows up as
    // validate == true on the bond's entry, and the default "N" as false.
    void Bond(const TBondKey& key, int state, const QString& validation = QStringLiteral("N"))
    {
        db_.Execute(key.InsertStatement(QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO"),
                                        {QStringLiteral("IC_ESTADO_MOVIMENTO"), QStringLiteral("IC_VALIDACAO_VINCULO")},
                                        {QString::number(state), SqlText(validation)}));
    }
    // One row per bank account of a bond. workerSituation decides the order in which a bond's
    // account rows come, and the first row's value becomes the bond entry's accountSituation.
    void Account(const TBondKey& key, qint64 bankWorker, const QString& name, int workerSituation,
                 int employerSituation = 0)
    {
        db_.Execute(key.InsertStatement(
            QStringLiteral("QDVTBG10_CONTA_EMPREGADO_KAVO"),
            {QStringLiteral("NO_EMPREGADO"), QStringLiteral("NU_EMPREGADO_MOLVI"),
             QStringLiteral("NU_SITUACAO_CONTA_EMPREGADO"), QStringLiteral("NU_SITUACAO_CONTA_EMPRESA")},
            {SqlText(name), QString::number(bankWorker), QString::number(workerSituation),
             QString::number(employerSituation)}));
    }
    // A registration change tied to one bank account through bankWorker. In FillRegister only type
    // 406 with confirmation "N", whose account exists, shows up as a change entry. 407, "S" and a
    // missing account show nothing.
    void Change(const TBondKey& key, qint64 bankWorker, const QString& name, const QString& confirmation,
                int changeType = 406)
    {
        db_.Execute(key.InsertStatement(
            QStringLiteral("QDVTBG05_ALTERACAO_CADASTRAL"),
            {QStringLiteral("NU_TIPO_ALTERACAO"), QStringLiteral("DE_CONTEUDO_ANTERIOR"), QStringLiteral("IC_CONFIRMACAO"),
             QStringLiteral("NU_EMPREGADO_MOLVI_ALT_CDSTL")},
            {QString::number(changeType), SqlText(name), SqlText(confirmation), QString::number(bankWorker)}));
    }

private:
    // Bound at construction. Every insert runs on this connection, outside any transaction this
    // class opens.
    TDBUtils& db_;
};

// The parameters come in another order than the braces. With Key(kAlfa, kCarlos, kAdmission, 1,
// 2), for example, the last argument is the inscription type, 2, and the bond belongs to the
// type-2 ALFA.
TBondKey Key(qint64 employer, qint64 pis, TDateTime admission = kAdmission, int category = 1, int type = 1)
{
    return {type, employer, pis, category, admission};
}

// "level kind text icon state" of an entry.
QString Describe(const TRecArvore& e)
{
    // For example, "2 F DIANA COSTA 23 2" is level 2, kind F, the text, icon 23 and state 2. The
    // expected lists compare the whole tree in one string list.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(QString::number(e.level), e.kind, e.text, QString::number(e.icon), QString::number(e.state));
}

// Keeps the tree's own entry order, so a comparison also checks the order, not only the contents.
QStringList DescribeAll(const TArvore& tree)
{
    QStringList all;
    for (const TRecArvore& e : tree.Entries())
        all << Describe(e);
    return all;
}

// Each test gets a fresh home_ and an empty tree_. Tests that need several databases make their
// own TestHome inside the test.
class Tree : public ::testing::Test {
protected:
    // db_ points into home_, which owns the connection for the test's lifetime.
    void SetUp() override { db_ = &home_.Connect(); }

    // The register the tests share: an accounting office responsible for
    // four employers, bonds in all four movement states, a bond with two
    // bank accounts of which one reported a different name, and a worker
    // with bonds at two employers.
    void FillRegister()
    {
        RegisterRows r(*db_);
        // The responsible party with kind "R". Build fails with a message when no such row exists.
        r.Employer(1, kOffice, QStringLiteral("ESCRITORIO CONTABIL"), QStringLiteral("R"));
        // Inserted with trailing spaces. The expected text "BETA COMERCIO" shows that the build
        // trims names.
        r.Employer(1, kBeta, QStringLiteral("BETA COMERCIO   "), QStringLiteral("E"));
        // ALFA goes in after BETA and GAMA before DELTA, so the sorted order cannot come from
        // insertion order.
        r.Employer(1, kAlfa, QStringLiteral("ALFA INDUSTRIA"), QStringLiteral("E"));
        r.Employer(1, kGama, QStringLiteral("GAMA SERVICOS"), QStringLiteral("E"));
        r.Employer(1, kDelta, QStringLiteral("DELTA LTDA"), QStringLiteral("E"));
        r.Worker(kAna, QStringLiteral("ANA LIMA"));
        r.Worker(kCarlos, QStringLiteral("CARLOS REIS"));
        r.Worker(kDiana, QStringLiteral("DIANA COSTA"));
        r.Worker(kEdson, QStringLiteral("EDSON MELO"));
        r.Worker(kFabio, QStringLiteral("FABIO DE SOUZA"));
        r.Worker(kGabriela, QStringLiteral("GABRIELA NUNES"));
        // BETA's bonds: ANA idle (0), CARLOS at 1, and FABIO idle with the later admission.
        r.Bond(Key(kBeta, kAna), 0);
        r.Bond(Key(kBeta, kCarlos), 1);
        r.Bond(Key(kBeta, kFabio, kLaterAdmission), 0);
        // ALFA's bonds are both in states 2 and 3, DIANA's with validation "S". ALFA then shows
        // status 2 with icon 24.
        r.Bond(Key(kAlfa, kDiana), 2, QStringLiteral("S"));
        r.Bond(Key(kAlfa, kEdson), 3);
        // FABIO's second bond, at DELTA with kAdmission. The same PIS now sits under two
        // employers.
        r.Bond(Key(kDelta, kFabio), 0);
        r.Bond(Key(kDelta, kGabriela), 2);
        // FABIO's bond at DELTA: the bank holds two accounts, and the one
        // under another name reported a name change still pending.
        r.Account(Key(kDelta, kFabio), 901, QStringLiteral("FABIO DE SOUZA"), 1, 1);
        // The second account, with situation 2, so it comes after account 901. Its name differs
        // from the register's.
        r.Account(Key(kDelta, kFabio), 902, QStringLiteral("FABIO SOUZA"), 2, 1);
        // Pending ("N") type-406 change on account 902. It becomes the level-3 "C" entry under
        // FABIO at DELTA.
        r.Change(Key(kDelta, kFabio), 902, QStringLiteral("FABIO SOUZA"), QStringLiteral("N"));
        // Changes that show nothing: confirmed, of another type, of an
        // account that is not there.
        r.Account(Key(kAlfa, kEdson), 903, QStringLiteral("EDSON MELO"), 3, 2);
        // Account 903 exists, so only the confirmation "S" keeps this change out of the tree.
        r.Change(Key(kAlfa, kEdson), 903, QStringLiteral("EDSON MELO"), QStringLiteral("S"));
        // Still pending, but of type 407, so it shows nothing.
        r.Change(Key(kAlfa, kEdson), 903, QStringLiteral("EDSON MELO"), QStringLiteral("N"), 407);
        // Pending type 406, but no account 999 exists, so DIANA gets no change entry.
        r.Change(Key(kAlfa, kDiana), 999, QStringLiteral("DIANA C"), QStringLiteral("N"));
    }

    // Returns the first entry with the text. For "FABIO DE SOUZA" that is the bond at BETA, which
    // precedes DELTA. A missing text records a failure and returns kNoNode so the test keeps
    // running.
    TNodeId Node(const QString& text) const
    {
        for (const TRecArvore& e : tree_.Entries())
            if (e.text == text)
                return e.node;
        ADD_FAILURE() << "no node " << text.toStdString();
        return kNoNode;
    }
    // Relies on the text existing. The dereference is unchecked.
    const TRecArvore& EntryOf(const QString& text) const { return *tree_.Find(Node(text)); }
    // Texts in the order Children gives, which for a new worker differs from entry order, as the
    // adding test shows.
    QStringList ChildTexts(TNodeId node) const
    {
        QStringList texts;
        for (const TNodeId child : tree_.Children(node))
            texts << tree_.Find(child)->text;
        return texts;
    }
    // FABIO's change rows as "account type confirmation" strings sorted on all three columns, for
    // example "902 406 N". An empty list means the rows were deleted.
    QStringList Changes()
    {
        auto rows = db_->Select(QStringLiteral("SELECT NU_EMPREGADO_MOLVI_ALT_CDSTL, NU_TIPO_ALTERACAO, IC_CONFIRMACAO "
                                               "FROM QDVTBG05_ALTERACAO_CADASTRAL WHERE NU_PIS = %1 "
                                               "ORDER BY 1, 2, 3")
                                    .arg(QString::number(kFabio)));
        QStringList found;
        for (rows->First(); !rows->Eof(); rows->Next())
            found << QStringList{rows->Fields(0).AsString(), rows->Fields(1).AsString(), rows->Fields(2).AsString()}
                         .join(QLatin1Char(' '));
        return found;
    }
    // Reads the register's name for a PIS, which is what a resolved change may rewrite.
    QString WorkerName(qint64 pis)
    {
        return One(*db_, QStringLiteral("SELECT NO_EMPREGADO FROM QDVTBG03_EMPREGADO WHERE NU_PIS = %1")
                             .arg(QString::number(pis)));
    }

    // Owns the connection that db_ points into.
    TestHome home_;
    TIbxUtils* db_ = nullptr;
    // The tree under test. Build must be called before it has entries.
    TArvore tree_;
};

// ------------------------------------------------------------------ building

TEST_F(Tree, BuildsRootEmployersBondsAndPendingChangesInRegisterOrder)
{
    // The shared register: five employer rows, six workers, seven bonds and the account and change
    // rows.
    FillRegister();
    // Build reports success with a bool. The failure case is checked in its own test.
    ASSERT_TRUE(tree_.Build());
    // Employers by name, their bonds by worker name; the responsible-only
    // row adds nothing of its own below the root; the pending change follows
    // its bond; confirmed changes, other change types and changes of an
    // account that does not exist show nothing.
    EXPECT_EQ(DescribeAll(tree_), (QStringList{
                                      QStringLiteral("0 R ESCRITORIO CONTABIL 0 0"),
                                      QStringLiteral("1 E ALFA INDUSTRIA 24 2"),
                                      QStringLiteral("2 F DIANA COSTA 23 2"),
                                      QStringLiteral("2 F EDSON MELO 25 3"),
                                      QStringLiteral("1 E BETA COMERCIO 9 1"),
                                      QStringLiteral("2 F ANA LIMA 3 0"),
                                      QStringLiteral("2 F CARLOS REIS 11 1"),
                                      QStringLiteral("2 F FABIO DE SOUZA 3 0"),
                                      QStringLiteral("1 E DELTA LTDA 1 0"),
                                      QStringLiteral("2 F FABIO DE SOUZA 3 0"),
                                      QStringLiteral("3 C FABIO SOUZA 16 0"),
                                      QStringLiteral("2 F GABRIELA NUNES 23 2"),
                                      QStringLiteral("1 E GAMA SERVICOS 1 0"),
                                  }));
    // Only ALFA, BETA, DELTA and GAMA hang on the root. The office's own row adds no employer
    // entry.
    const TNodeId root = tree_.RootNode();
    EXPECT_EQ(ChildTexts(root), (QStringList{QStringLiteral("ALFA INDUSTRIA"), QStringLiteral("BETA COMERCIO"),
                                             QStringLiteral("DELTA LTDA"), QStringLiteral("GAMA SERVICOS")}));
    // GAMA has no bonds: no children and a bond count of zero, yet it still shows as an employer
    // with status 0.
    const TNodeId gama = Node(QStringLiteral("GAMA SERVICOS"));
    EXPECT_TRUE(tree_.Children(gama).empty());
    EXPECT_EQ(tree_.CountEmployerBonds(gama), 0);
    // Parents point where the levels say.
    for (const TRecArvore& e : tree_.Entries()) {
        // Find on the root's parent returns nullptr, which the loop accepts only at level 0.
        const TRecArvore* parent = tree_.Find(e.parent);
        if (e.level == 0)
            EXPECT_EQ(parent, nullptr);
        else
            ASSERT_TRUE(parent != nullptr && parent->level == e.level - 1) << Describe(e).toStdString();
    }
}

TEST_F(Tree, EntriesCarryTheKeysAndTheBanksAccountData)
{
    FillRegister();
    ASSERT_TRUE(tree_.Build());
    // The root is the first entry and carries the office's key with no PIS.
    const TRecArvore& root = tree_.Entries().front();
    EXPECT_EQ(root.inscriptionType, 1);
    EXPECT_EQ(root.inscription, kOffice);
    EXPECT_EQ(root.pis, 0);

    // Employer entries carry their inscription but no PIS.
    const TRecArvore& alfa = EntryOf(QStringLiteral("ALFA INDUSTRIA"));
    EXPECT_EQ(alfa.inscription, kAlfa);
    EXPECT_EQ(alfa.pis, 0);
    EXPECT_EQ(alfa.accountSituation, -1);  // its first row, DIANA's bond, has no account row

    const TRecArvore& diana = EntryOf(QStringLiteral("DIANA COSTA"));
    EXPECT_EQ(diana.inscriptionType, 1);
    EXPECT_EQ(diana.inscription, kAlfa);
    EXPECT_EQ(diana.pis, kDiana);
    EXPECT_EQ(diana.category, 1);
    EXPECT_EQ(diana.admission, kAdmission);
    // DIANA's bond was written with validation "S", EDSON's with the default "N".
    EXPECT_TRUE(diana.validate);
    EXPECT_EQ(diana.accountSituation, -1);
    const TRecArvore& edson = EntryOf(QStringLiteral("EDSON MELO"));
    EXPECT_FALSE(edson.validate);
    // From account 903, whose workerSituation is 3.
    EXPECT_EQ(edson.accountSituation, 3);

    // The change entry repeats its bond's key: DELTA, FABIO's PIS, category 1 and kAdmission. That
    // is how LocateBond finds it with kind "C".
    const TRecArvore& change = EntryOf(QStringLiteral("FABIO SOUZA"));
    EXPECT_EQ(change.inscription, kDelta);
    EXPECT_EQ(change.pis, kFabio);
    EXPECT_EQ(change.category, 1);
    EXPECT_EQ(change.admission, kAdmission);
    const TRecArvore* worker = tree_.Find(change.parent);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->accountSituation, 1);  // the account rows come by situation
    // EmployerOf climbs two levels from the change entry, past the worker, to DELTA.
    EXPECT_EQ(tree_.EmployerOf(change.node), Node(QStringLiteral("DELTA LTDA")));
}

TEST_F(Tree, TheResponsiblePartyThatIsAlsoAnEmployerIsRootAndEmployer)
{
    RegisterRows r(*db_);
    // Kind "A": the same row is the root and also an employer entry at level 1, with no "R" row
    // present.
    r.Employer(1, kAlfa, QStringLiteral("ALFA INDUSTRIA"), QStringLiteral("A"));
    r.Employer(1, kBeta, QStringLiteral("BETA COMERCIO"), QStringLiteral("E"));
    r.Worker(kAna, QStringLiteral("ANA LIMA"));
    r.Bond(Key(kAlfa, kAna), 1);
    // Four entries: the root, ALFA again as employer, ANA's bond and BETA.
    ASSERT_TRUE(tree_.Build());
    EXPECT_EQ(DescribeAll(tree_), (QStringList{QStringLiteral("0 A ALFA INDUSTRIA 0 0"),
                                               QStringLiteral("1 A ALFA INDUSTRIA 9 1"),
                                               QStringLiteral("2 F ANA LIMA 11 1"),
                                               QStringLiteral("1 E BETA COMERCIO 1 0")}));
    // Located as an employer: the root is passed over.
    ASSERT_TRUE(tree_.LocateEmployer(kAlfa));
    EXPECT_EQ(tree_.CurrentIndex(), 1);
    // Root() holds the key and kind of the root as read, here kind "A".
    ASSERT_TRUE(tree_.Root().has_value());
    EXPECT_EQ(tree_.Root()->kind, QStringLiteral("A"));
}

TEST_F(Tree, ABuildWithoutResponsiblePartyOrWithoutRowsFails)
{
    // An empty database fails with no failure text and no entries.
    EXPECT_FALSE(tree_.Build());
    EXPECT_TRUE(tree_.FailureText().isEmpty());
    EXPECT_EQ(tree_.EntryCount(), 0);

    // An employer row alone is not enough. The build needs an "R" or "A" row for the root.
    RegisterRows(*db_).Employer(1, kAlfa, QStringLiteral("ALFA INDUSTRIA"), QStringLiteral("E"));
    EXPECT_FALSE(tree_.Build());
    // This text is the message the failing build reports when there is no responsible party.
    EXPECT_EQ(tree_.FailureText(), QStringLiteral("Não existe responsável cadastrado."));
    EXPECT_EQ(tree_.EntryCount(), 0);
    // After a failed build, Root() is empty as well.
    EXPECT_FALSE(tree_.Root().has_value());
}

TEST_F(Tree, EmployersSharingTheNumberUnderTwoInscriptionTypesKeepTheirOwnBonds)
{
    RegisterRows r(*db_);
    r.Employer(1, kOffice, QStringLiteral("ESCRITORIO CONTABIL"), QStringLiteral("R"));
    // Two employers share inscription kAlfa and the name, differing only in inscription type.
    r.Employer(1, kAlfa, QStringLiteral("ALFA"), QStringLiteral("E"));
    r.Employer(2, kAlfa, QStringLiteral("ALFA"), QStringLiteral("E"));
    r.Worker(kAna, QStringLiteral("ANA LIMA"));
    r.Worker(kCarlos, QStringLiteral("CARLOS REIS"));
    // ANA's bond belongs to type 1, CARLOS's, through the fifth argument, to type 2.
    r.Bond(Key(kAlfa, kAna, kAdmission, 1, 1), 0);
    r.Bond(Key(kAlfa, kCarlos, kAdmission, 1, 2), 1);
    ASSERT_TRUE(tree_.Build());
    // The root, two ALFA entries and one bond under each.
    ASSERT_EQ(tree_.EntryCount(), 5);
    for (const TRecArvore& e : tree_.Entries()) {
        if (e.level != 2)
            continue;
        const TRecArvore* employer = tree_.Find(e.parent);
        EXPECT_EQ(employer->inscriptionType, e.inscriptionType) << e.text.toStdString();
        EXPECT_EQ(employer->inscription, e.inscription);
        // Each ALFA holds exactly one bond, so its icon must be EmployerIcon of that bond's state.
        // A bond attached to the wrong ALFA would fail here.
        EXPECT_EQ(employer->icon, TArvore::EmployerIcon(e.state)) << e.text.toStdString();
    }
}

TEST_F(Tree, AWorkersTwoBondsWithTwoAccountsEachGiveTwoNodes)
{
    // Rows come by worker name, then by account situation: the accounts of
    // two bonds of one name interleave.
    RegisterRows r(*db_);
    r.Employer(1, kOffice, QStringLiteral("ESCRITORIO CONTABIL"), QStringLiteral("R"));
    r.Employer(1, kAlfa, QStringLiteral("ALFA"), QStringLiteral("E"));
    r.Worker(kAna, QStringLiteral("ANA LIMA"));
    // Two bonds of ANA at ALFA that differ only by admission. Each has two accounts and a pending
    // change on the second account.
    for (const TDateTime admission : {kAdmission, kLaterAdmission}) {
        r.Bond(Key(kAlfa, kAna, admission), 0);
        r.Account(Key(kAlfa, kAna, admission), 1, QStringLiteral("ANA LIMA"), 1);
        r.Account(Key(kAlfa, kAna, admission), 2, QStringLiteral("ANA M LIMA"), 2);
        r.Change(Key(kAlfa, kAna, admission), 2, QStringLiteral("ANA M LIMA"), QStringLiteral("N"));
    }
    // Account rows come by worker name and then by situation, so the rows of the two bonds
    // alternate. The build must still group them by bond.
    ASSERT_TRUE(tree_.Build());
    // Drops the root and employer lines and counts the bond lines. Two means the interleaved rows
    // made two bonds, not four.
    EXPECT_EQ(DescribeAll(tree_).mid(2).join(QLatin1Char('|')).count(QStringLiteral("2 F ANA LIMA")), 2);
    // The root, ALFA, two bonds and one change entry under each.
    EXPECT_EQ(tree_.EntryCount(), 6);
    for (const TRecArvore& e : tree_.Entries())
        if (e.kind == QLatin1String("C")) {
            const TRecArvore* worker = tree_.Find(e.parent);
            ASSERT_NE(worker, nullptr);
            // Each change hangs under the bond with its own admission, not under the one read
            // last.
            EXPECT_EQ(worker->admission, e.admission);
        }
}

TEST_F(Tree, ProgressAdvancesOncePerRowAndEndsAtItsMaximum)
{
    FillRegister();
    std::vector<std::pair<int, int>> calls;
    // The callback gets the current position and the maximum.
    ASSERT_TRUE(tree_.Build([&](int position, int maximum) { calls.emplace_back(position, maximum); }));
    // 10 rows: the office, GAMA without bonds, seven bonds and FABIO's
    // second account at DELTA.
    const int rows = 10;
    // One call per row, plus a closing call.
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(rows + 1));
    for (int i = 0; i < rows; ++i)
        EXPECT_EQ(calls[static_cast<std::size_t>(i)], std::make_pair(i + 1, rows));
    // The closing call repeats (10, 10).
    EXPECT_EQ(calls.back(), std::make_pair(rows, rows));
}

// ------------------------------------------------------------ employer status

TEST_F(Tree, EmployerStatusFollowsItsBondsOnBuildAndAfterEveryChange)
{
    // The movement states of ALFA's bonds, with the status and icon the employer must show.
    struct Case {
        std::vector<int> states;
        int status;
        int icon;
    };
    // Rules the table holds: any bond at 1 gives status 1 with icon 9. Otherwise any bond at 0, or
    // no bonds at all, gives 0 with icon 1. Otherwise, all bonds in 2 or 3, gives 2 with icon 24.
    // For {0, 3, 3}: there is no 1 and there is a 0, so status 0 and icon 1.
    const Case cases[] = {
        {{}, 0, 1},     {{0}, 0, 1},     {{1}, 1, 9},        {{0, 1}, 1, 9},  {{2}, 2, 24},
        {{3}, 2, 24},   {{2, 3}, 2, 24}, {{0, 2}, 0, 1},     {{1, 2}, 1, 9},  {{0, 3, 3}, 0, 1},
    };
    for (const Case& c : cases) {
        // A fresh database per case, so the PIS numbers and bonds of one case do not reach the
        // next. The fixture's db_ stays unused here.
        TestHome home;
        TIbxUtils& db = home.Connect();
        RegisterRows r(db);
        r.Employer(1, kOffice, QStringLiteral("ESCRITORIO CONTABIL"), QStringLiteral("R"));
        r.Employer(1, kAlfa, QStringLiteral("ALFA"), QStringLiteral("E"));
        for (std::size_t i = 0; i < c.states.size(); ++i) {
            const qint64 pis = kAna + static_cast<qint64>(i);
            // Names TRABALHADOR A, B, C sort in index order, so the tree's level-2 entries line up
            // with c.states.
            r.Worker(pis, QStringLiteral("TRABALHADOR ") + QChar(QLatin1Char('A' + static_cast<char>(i))));
            r.Bond(Key(kAlfa, pis), c.states[i]);
        }
        const std::string label = ::testing::PrintToString(c.states);
        TArvore built;
        ASSERT_TRUE(built.Build()) << label;
        // Index 0 is the root, so index 1 is ALFA.
        const TRecArvore& employer = built.Entries().at(1);
        EXPECT_EQ(employer.state, c.status) << label;
        EXPECT_EQ(employer.icon, c.icon) << label;

        // The same states reached through the tree from all bonds idle.
        db.Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0"));
        // Rebuilt with every bond at 0. The states are then set one by one through SetEntryState,
        // so the incremental recomputation must agree with the build.
        TArvore changed;
        ASSERT_TRUE(changed.Build()) << label;
        std::vector<TNodeId> workers;
        for (const TRecArvore& e : changed.Entries())
            if (e.level == 2)
                workers.push_back(e.node);
        // One level-2 entry per bond: no change entries exist in these registers.
        ASSERT_EQ(workers.size(), c.states.size());
        for (std::size_t i = 0; i < workers.size(); ++i)
            changed.SetEntryState(workers[i], c.states[i]);
        EXPECT_EQ(changed.Entries().at(1).state, c.status) << label;
        EXPECT_EQ(changed.Entries().at(1).icon, c.icon) << label;
    }
}

TEST_F(Tree, APendingChangeIsNotABondOfItsOwnForTheEmployerStatus)
{
    FillRegister();
    RegisterRows r(*db_);
    // DIANA's closed bond gets a pending change of its own.
    r.Account(Key(kAlfa, kDiana), 904, QStringLiteral("DIANA C"), 2);
    r.Change(Key(kAlfa, kDiana), 904, QStringLiteral("DIANA C"), QStringLiteral("N"));
    ASSERT_TRUE(tree_.Build());
    const TNodeId alfa = Node(QStringLiteral("ALFA INDUSTRIA"));
    // DIANA is at 2 and EDSON at 3, so ALFA is closed even with the change entry present.
    ASSERT_EQ(tree_.Find(alfa)->icon, tree_icon::kEmployerClosed);
    // The change hangs under DIANA's bond as her only child.
    ASSERT_EQ(ChildTexts(Node(QStringLiteral("DIANA COSTA"))), QStringList{QStringLiteral("DIANA C")});
    // A processed bond becomes closed again: every bond is still closed.
    tree_.SetEntryState(Node(QStringLiteral("EDSON MELO")), 2);
    EXPECT_EQ(tree_.Find(alfa)->icon, tree_icon::kEmployerClosed);
    EXPECT_EQ(tree_.Find(alfa)->state, 2);
    // With EDSON at 0, ALFA goes idle, as the {0, 2} case of the status table predicts.
    tree_.SetEntryState(Node(QStringLiteral("EDSON MELO")), 0);
    EXPECT_EQ(tree_.Find(alfa)->icon, tree_icon::kEmployerIdle);
}

TEST_F(Tree, StateChangesAreAnnouncedWithWhatTheWindowShows)
{
    FillRegister();
    std::vector<TTreeEvent> events;
    // The returned ticket is what Unsubscribe takes.
    const int ticket = tree_.Subscribe([&](const TTreeEvent& e) { events.push_back(e); });
    ASSERT_TRUE(tree_.Build());
    ASSERT_EQ(events.size(), 2u);  // cleared, then built
    EXPECT_EQ(events[0].kind, TTreeEvent::Kind::Reset);
    EXPECT_EQ(events[1].kind, TTreeEvent::Kind::Reset);

    events.clear();
    const TNodeId ana = Node(QStringLiteral("ANA LIMA"));
    const TNodeId beta = Node(QStringLiteral("BETA COMERCIO"));
    tree_.SetEntryState(Node(QStringLiteral("CARLOS REIS")), 0);  // BETA's only participating bond
    // First the worker's entry, then its employer, because BETA's status changed from 1 to 0.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, TTreeEvent::Kind::Changed);
    // The worker event carries the new icon, so a window can repaint without reading the tree.
    EXPECT_EQ(events[0].icon, tree_icon::kWorkerIdle);
    EXPECT_EQ(events[1].node, beta);
    EXPECT_EQ(events[1].icon, tree_icon::kEmployerIdle);
    EXPECT_EQ(events[1].text, QStringLiteral("BETA COMERCIO"));

    // No employer event when its status stays.
    events.clear();
    // ANA was already at 0. The worker event still fires, but BETA stays idle, so no second event
    // is sent.
    tree_.SetEntryState(ana, 0);
    EXPECT_EQ(events.size(), 1u);

    // After unsubscribing, the tree still updates: BETA goes back to participating with no event
    // sent.
    tree_.Unsubscribe(ticket);
    events.clear();
    tree_.SetEntryState(ana, 1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(tree_.Find(beta)->icon, tree_icon::kEmployerParticipating);
}

// ------------------------------------------------------- locating and counting

TEST_F(Tree, LocatingSetsTheCursorOnTheEntryOfTheKey)
{
    FillRegister();
    ASSERT_TRUE(tree_.Build());
    // locate runs one search. A null text means the search must fail.
    struct Case {
        const char* what;
        std::function<bool()> locate;
        const char* text;  // nullptr: not found
    };
    // LocateBond takes the inscription type, category, entry kind, admission, PIS and employer
    // inscription. Kind "C" finds the change entry, and any mismatch in key parts fails.
    const Case cases[] = {
        {"employer", [&] { return tree_.LocateEmployer(kDelta); }, "DELTA LTDA"},
        {"responsible only", [&] { return tree_.LocateEmployer(kOffice); }, nullptr},
        {"unknown employer", [&] { return tree_.LocateEmployer(kAna); }, nullptr},
        {"first bond", [&] { return tree_.LocateFirstBond(1, kAlfa); }, "DIANA COSTA"},
        {"first bond, other type", [&] { return tree_.LocateFirstBond(2, kAlfa); }, nullptr},
        {"first bond of none", [&] { return tree_.LocateFirstBond(1, kGama); }, nullptr},
        {"bond", [&] { return tree_.LocateBond(1, 1, QStringLiteral("F"), kAdmission, kFabio, kDelta); },
         "FABIO DE SOUZA"},
        {"bond at the other employer",
         [&] { return tree_.LocateBond(1, 1, QStringLiteral("F"), kLaterAdmission, kFabio, kBeta); }, "FABIO DE SOUZA"},
        {"pending change", [&] { return tree_.LocateBond(1, 1, QStringLiteral("C"), kAdmission, kFabio, kDelta); },
         "FABIO SOUZA"},
        {"no change there", [&] { return tree_.LocateBond(1, 1, QStringLiteral("C"), kAdmission, kAna, kBeta); },
         nullptr},
        {"other admission", [&] { return tree_.LocateBond(1, 1, QStringLiteral("F"), kLaterAdmission, kAna, kBeta); },
         nullptr},
        {"other category", [&] { return tree_.LocateBond(1, 2, QStringLiteral("F"), kAdmission, kAna, kBeta); },
         nullptr},
    };
    for (const Case& c : cases) {
        // Resets the cursor to the root before each case, so a failed search must leave the index
        // at 0.
        tree_.LocateNode(tree_.RootNode());
        const bool found = c.locate();
        EXPECT_EQ(found, c.text != nullptr) << c.what;
        if (c.text) {
            EXPECT_EQ(tree_.Current().text, QString::fromLatin1(c.text)) << c.what;
            // The cursor's copy and the entry at CurrentIndex must be the same node.
            EXPECT_EQ(tree_.Entries()[static_cast<std::size_t>(tree_.CurrentIndex())].node, tree_.Current().node);
        } else {
            EXPECT_EQ(tree_.CurrentIndex(), 0) << c.what << ": the cursor stays";
        }
    }
    // kNoNode is never found.
    EXPECT_FALSE(tree_.LocateNode(kNoNode));
    // EDSON's state 3 comes through on the located entry.
    ASSERT_TRUE(tree_.LocateBond(1, 1, QStringLiteral("F"), kAdmission, kEdson, kAlfa));
    EXPECT_EQ(tree_.Current().pis, kEdson);
    EXPECT_EQ(tree_.Current().state, 3);
}

TEST_F(Tree, CountsOverBondsEmployersAndStates)
{
    FillRegister();
    ASSERT_TRUE(tree_.Build());
    // The thirteen entries of the expected list in the building test.
    EXPECT_EQ(tree_.EntryCount(), 13);
    EXPECT_EQ(tree_.CountEmployerBonds(Node(QStringLiteral("DELTA LTDA"))), 3);  // with the change entry
    // ANA, CARLOS and FABIO with the later admission.
    EXPECT_EQ(tree_.CountEmployerBonds(Node(QStringLiteral("BETA COMERCIO"))), 3);
    // DIANA and GABRIELA at 2, EDSON at 3.
    EXPECT_EQ(tree_.CountBondsInStates({2, 3}), 3);
    // The second argument narrows the three bonds to one.
    EXPECT_EQ(tree_.CountBondsInStates({2, 3}, true), 1);
    // CARLOS only.
    EXPECT_EQ(tree_.CountBondsInStates({1}), 1);
    EXPECT_EQ(tree_.CountBondsInStates({0}), 4);  // ANA, both FABIOs, the change
    // Only EDSON is at 3 under ALFA.
    EXPECT_EQ(tree_.CountEmployerBondsInStates(Node(QStringLiteral("ALFA INDUSTRIA")), {3}), 1);
    // All of BETA's bonds are at 0 or 1.
    EXPECT_EQ(tree_.CountEmployerBondsInStates(Node(QStringLiteral("BETA COMERCIO")), {2, 3}), 0);
    // Entries of any kind: CARLOS and his employer.
    EXPECT_EQ(tree_.CountParticipating(), 2);
}

// ------------------------------------------------- removing, adding, renaming

TEST_F(Tree, RemovingAnEntryTakesWhatHangsOnItAndRecomputesTheEmployer)
{
    FillRegister();
    ASSERT_TRUE(tree_.Build());
    std::vector<TTreeEvent> events;
    tree_.Subscribe([&](const TTreeEvent& e) { events.push_back(e); });

    // The cursor is put on GAMA, which sits after the removed entry, so its index must move.
    ASSERT_TRUE(tree_.LocateEmployer(kGama));
    // CARLOS was BETA's only bond at 1, so BETA turns idle.
    tree_.RemoveNode(Node(QStringLiteral("CARLOS REIS")));
    const TRecArvore& beta = EntryOf(QStringLiteral("BETA COMERCIO"));
    EXPECT_EQ(beta.icon, tree_icon::kEmployerIdle);
    // One Removed event, then one event for the recomputed employer.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, TTreeEvent::Kind::Removed);
    EXPECT_EQ(events[1].node, beta.node);
    // The cursor follows its entry to its new place.
    EXPECT_EQ(tree_.Current().text, QStringLiteral("GAMA SERVICOS"));
    EXPECT_EQ(tree_.Entries()[static_cast<std::size_t>(tree_.CurrentIndex())].text, QStringLiteral("GAMA SERVICOS"));

    const TNodeId delta = Node(QStringLiteral("DELTA LTDA"));
    // The parent of the change entry is FABIO's bond at DELTA, saved to check it disappears with
    // its employer.
    const TNodeId fabio = tree_.Find(Node(QStringLiteral("FABIO SOUZA")))->parent;
    // Takes DELTA, both of its bonds and the change entry below FABIO.
    tree_.RemoveNode(delta);
    EXPECT_EQ(tree_.Find(delta), nullptr);
    EXPECT_EQ(tree_.Find(fabio), nullptr);
    // FABIO's bond at BETA remains: removal follows the tree, not the PIS.
    EXPECT_EQ(DescribeAll(tree_), (QStringList{
                                      QStringLiteral("0 R ESCRITORIO CONTABIL 0 0"),
                                      QStringLiteral("1 E ALFA INDUSTRIA 24 2"),
                                      QStringLiteral("2 F DIANA COSTA 23 2"),
                                      QStringLiteral("2 F EDSON MELO 25 3"),
                                      QStringLiteral("1 E BETA COMERCIO 1 0"),
                                      QStringLiteral("2 F ANA LIMA 3 0"),
                                      QStringLiteral("2 F FABIO DE SOUZA 3 0"),
                                      QStringLiteral("1 E GAMA SERVICOS 1 0"),
                                  }));
    // Removing the current entry leaves the copy of its fields, not a place.
    ASSERT_TRUE(tree_.LocateEmployer(kGama));
    // Removes the entry the cursor is on.
    tree_.RemoveNode(tree_.Current().node);
    // The index becomes -1, while Current() keeps GAMA's fields.
    EXPECT_EQ(tree_.CurrentIndex(), -1);
    EXPECT_EQ(tree_.Current().inscription, kGama);
}

TEST_F(Tree, NewRecordsJoinTheTreeWhereTheScansExpectThem)
{
    FillRegister();
    ASSERT_TRUE(tree_.Build());
    const TNodeId alfa = Node(QStringLiteral("ALFA INDUSTRIA"));
    // Adds a bond with GABRIELA's PIS under another name. With no state argument it joins as idle.
    const TNodeId worker = tree_.AddWorker(alfa, QStringLiteral("BRUNO ALVES"), kGabriela, 1, kLaterAdmission);
    ASSERT_NE(worker, kNoNode);
    // The new entry becomes the cursor.
    EXPECT_EQ(tree_.Current().node, worker);
    // Right after the employer's own entries, so they stay contiguous.
    EXPECT_EQ(tree_.IndexOf(worker), 4);
    // DIANA, EDSON and the new bond.
    EXPECT_EQ(tree_.CountEmployerBonds(alfa), 3);
    EXPECT_EQ(tree_.Find(alfa)->icon, tree_icon::kEmployerIdle);  // an idle bond joined the closed ones
    // BRUNO comes first here while its entry sits at index 4 after EDSON. Child order and entry
    // order differ.
    EXPECT_EQ(ChildTexts(alfa), (QStringList{QStringLiteral("BRUNO ALVES"), QStringLiteral("DIANA COSTA"),
                                             QStringLiteral("EDSON MELO")}));
    // Found by key, PIS and later admission, whatever text it shows.
    EXPECT_TRUE(tree_.LocateBond(1, 1, QStringLiteral("F"), kLaterAdmission, kGabriela, kAlfa));

    // Takes name, inscription type, inscription and kind. The new employer goes under the root
    // with no bonds, hence idle.
    const TNodeId zeta = tree_.AddEmployer(QStringLiteral("ZETA"), 2, 123456789012LL, QStringLiteral("E"));
    EXPECT_EQ(tree_.Find(zeta)->parent, tree_.RootNode());
    EXPECT_EQ(tree_.Find(zeta)->icon, tree_icon::kEmployerIdle);
    EXPECT_TRUE(tree_.LocateEmployer(123456789012LL));
    // The sixth argument sets the state, 1 here, which makes ZETA participating.
    const TNodeId first = tree_.AddWorker(zeta, QStringLiteral("ZE"), kAna, 1, kAdmission, 1);
    EXPECT_EQ(tree_.EmployerOf(first), zeta);
    EXPECT_EQ(tree_.Find(zeta)->icon, tree_icon::kEmployerParticipating);
    // A bond cannot hang on the root, so the call returns kNoNode.
    EXPECT_EQ(tree_.AddWorker(tree_.RootNode(), QStringLiteral("X"), 1, 1, kAdmission), kNoNode);

    // A new root replaces the one there.
    const TNodeId root = tree_.RootNode();
    // AddRoot keeps the existing root node and rewrites its entry instead of adding a second root.
    EXPECT_EQ(tree_.AddRoot(QStringLiteral("NOVO ESCRITORIO"), 1, kOffice, QStringLiteral("R")), root);
    EXPECT_EQ(tree_.Find(root)->text, QStringLiteral("NOVO ESCRITORIO"));

    TArvore empty;
    // A tree without a root refuses employers.
    EXPECT_EQ(empty.AddEmployer(QStringLiteral("ALFA"), 1, kAlfa, QStringLiteral("E")), kNoNode);
    const TNodeId newRoot = empty.AddRoot(QStringLiteral("ALFA"), 1, kAlfa, QStringLiteral("A"));
    EXPECT_EQ(empty.RootNode(), newRoot);
    // Once a root exists, the same call succeeds at level 1.
    EXPECT_EQ(empty.Find(empty.AddEmployer(QStringLiteral("ALFA"), 1, kAlfa, QStringLiteral("A")))->level, 1);
}

TEST_F(Tree, AWorkersNewNameReachesEveryBondOfThePisButNotItsChanges)
{
    FillRegister();
    ASSERT_TRUE(tree_.Build());
    // Renames by PIS across employers.
    tree_.RenameWorker(kFabio, QStringLiteral("FABIO S SOUZA"));
    int renamed = 0;
    for (const TRecArvore& e : tree_.Entries()) {
        if (e.pis != kFabio)
            continue;
        // Only bond entries take the new name. The change entry keeps the bank's name.
        if (e.kind == QLatin1String("F")) {
            EXPECT_EQ(e.text, QStringLiteral("FABIO S SOUZA"));
            ++renamed;
        } else {
            EXPECT_EQ(e.text, QStringLiteral("FABIO SOUZA"));
        }
    }
    // FABIO's bonds at BETA and DELTA.
    EXPECT_EQ(renamed, 2);
    // The text changes, the key stays.
    tree_.RenameNode(Node(QStringLiteral("GAMA SERVICOS")), QStringLiteral("GAMA SERVICOS GERAIS"));
    EXPECT_EQ(tree_.Find(Node(QStringLiteral("GAMA SERVICOS GERAIS")))->inscription, kGama);
}

TEST_F(Tree, TheRootAsTheRegisterObjectsSetIt)
{
    // A new tree has no root until SetRoot or a build.
    EXPECT_FALSE(tree_.Root().has_value());
    tree_.SetRoot({1, kOffice, QStringLiteral("R")});
    ASSERT_TRUE(tree_.Root().has_value());
    EXPECT_EQ(tree_.Root()->inscription, kOffice);
    tree_.SetRootKind(QStringLiteral("A"));
    EXPECT_EQ(tree_.Root()->kind, QStringLiteral("A"));
    // SetRoot adds the root as the single entry.
    EXPECT_EQ(tree_.EntryCount(), 1);
    tree_.Clear();
    // Clear drops the entries.
    EXPECT_FALSE(tree_.HasEntries());
}

// ---------------------------------------------------------------- the database

TEST_F(Tree, BondStatesAndTheOpenMovementInTheDatabase)
{
    FillRegister();
    // Writes movement state 1 to ANA's bond at BETA with kAdmission. The tree is not built, so
    // this only touches the database.
    tree_.SetBondState(1, 1, kAdmission, 1, kAna, kBeta);
    // Reads a bond's state through the WHERE clause Key builds from the full bond key.
    const auto state = [&](qint64 employer, qint64 pis, TDateTime admission = kAdmission) {
        return One(*db_, QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE ") +
                             Key(employer, pis, admission).Where());
    };
    EXPECT_EQ(state(kBeta, kAna), QStringLiteral("1"));
    // Same worker table and employer, other admission: untouched.
    EXPECT_EQ(state(kBeta, kFabio, kLaterAdmission), QStringLiteral("0"));  // same employer, other bond

    // Only the bonds in the given states move.
    tree_.SetEmployerBondsState(1, 0, {1}, kBeta);
    // ANA was at 1 after the earlier call, so it moves back to 0 along with CARLOS.
    EXPECT_EQ(state(kBeta, kAna), QStringLiteral("0"));
    EXPECT_EQ(state(kBeta, kCarlos), QStringLiteral("0"));
    // Only ALFA's bonds at 2 move. EDSON at 3 and DELTA's GABRIELA at 2 stay.
    tree_.SetEmployerBondsState(1, 0, {2}, kAlfa);
    EXPECT_EQ(state(kAlfa, kDiana), QStringLiteral("0"));
    EXPECT_EQ(state(kAlfa, kEdson), QStringLiteral("3"));
    EXPECT_EQ(state(kDelta, kGabriela), QStringLiteral("2"));

    // An open movement row for the office, matched by the global payment date set next.
    db_->Execute(QStringLiteral("INSERT INTO QDVTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                "DT_PAGAMENTO) VALUES (1, %1, '2024-03-15')")
                     .arg(QString::number(kOffice)));
    global::SetPaymentDate(TDateTime::FromYmd(2024, 3, 15));
    // Clears both the table and the global date.
    tree_.ClearOpenMovement();
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT COUNT(*) FROM QDVTBG01_ABERTURA_RECOLHIMENTO")), QStringLiteral("0"));
    EXPECT_TRUE(global::PaymentDate().IsNull());
}

// --------------------------------------------------------- pending name change

TEST_F(Tree, EachAnswerToAPendingNameChange)
{
    // One answer to the question and what the database, the messages and the tree must hold
    // afterwards.
    struct Case {
        const char* what;
        int answer;
        const char* bankName;
        TChangeResolution resolution;
        QStringList messages;    // codes shown, in order
        QString registerName;    // in the database afterwards
        QStringList changes;     // FABIO's change rows afterwards
        bool changeNodeStays;
        QString workerText;      // the text of FABIO's worker nodes afterwards
    };
    // The change row as FillRegister left it.
    const QStringList pending{QStringLiteral("902 406 N")};
    // yes confirms the change to "S" and keeps the register name. no writes the bank's name and
    // deletes the change row. cancel changes nothing. no with a refused bank name shows 990093 and
    // changes nothing. Only yes shows 990302.
    const Case cases[] = {
        {"yes", results::kYes, "FABIO SOUZA", TChangeResolution::Confirmed,
         {QStringLiteral("990301"), QStringLiteral("990302")}, QStringLiteral("FABIO DE SOUZA"),
         {QStringLiteral("902 406 S")}, false, QStringLiteral("FABIO DE SOUZA")},
        {"no", results::kNo, "FABIO SOUZA", TChangeResolution::Rejected, {QStringLiteral("990301")},
         QStringLiteral("FABIO SOUZA"), {}, false, QStringLiteral("FABIO SOUZA")},
        {"cancel", results::kCancel, "FABIO SOUZA", TChangeResolution::Cancelled, {QStringLiteral("990301")},
         QStringLiteral("FABIO DE SOUZA"), pending, true, QStringLiteral("FABIO DE SOUZA")},
        {"no, with a name the register refuses", results::kNo, "FABIO 2 SOUZA", TChangeResolution::InvalidName,
         {QStringLiteral("990301"), QStringLiteral("990093")}, QStringLiteral("FABIO DE SOUZA"), pending, true,
         QStringLiteral("FABIO DE SOUZA")},
    };
    // Each case needs FillRegister's data untouched, so it gets its own database. db_ is repointed
    // so FillRegister, Changes and WorkerName use it.
    for (const Case& c : cases) {
        TestHome home;
        db_ = &home.Connect();
        FillRegister();
        const QString bankName = QString::fromLatin1(c.bankName);
        // Sets the name the bank holds for account 902. The refused-name case gets one with a
        // digit.
        db_->Execute(QStringLiteral("UPDATE QDVTBG10_CONTA_EMPREGADO_KAVO SET NO_EMPREGADO = %1 WHERE NU_EMPREGADO_MOLVI = 902")
                         .arg(SqlText(bankName)));
        TArvore tree;
        ASSERT_TRUE(tree.Build()) << c.what;
        TNodeId changeNode = kNoNode;
        // FillRegister leaves exactly one change entry, FABIO's at DELTA.
        for (const TRecArvore& e : tree.Entries())
            if (e.kind == QLatin1String("C"))
                changeNode = e.node;
        ASSERT_NE(changeNode, kNoNode) << c.what;
        const TNodeId worker = tree.Find(changeNode)->parent;

        ScriptedInteraction ui;
        // The scripted answer to the question the resolution asks.
        ui.Answer(c.answer);
        const TChangeOutcome outcome = tree.ResolveChangeNode(changeNode);
        EXPECT_EQ(outcome.resolution, c.resolution) << c.what;
        // In all four cases the outcome points the selection at the change's worker entry.
        EXPECT_EQ(outcome.select, worker) << c.what;
        QStringList shown;
        for (const auto& m : ui.Messages())
            shown << m.text.left(6);
        EXPECT_EQ(shown, c.messages) << c.what;
        ASSERT_FALSE(ui.Messages().isEmpty());
        // The first message is the question with yes, no and cancel.
        EXPECT_EQ(ui.Messages().front().buttons, buttons::kYesNoCancel) << c.what;

        EXPECT_EQ(WorkerName(kFabio), c.registerName) << c.what;
        EXPECT_EQ(Changes(), c.changes) << c.what;
        EXPECT_EQ(tree.Find(changeNode) != nullptr, c.changeNodeStays) << c.what;
        for (const TRecArvore& e : tree.Entries()) {
            if (e.pis == kFabio && e.kind == QLatin1String("F")) {
                EXPECT_EQ(e.text, c.workerText) << c.what;
            }
        }
        // Each path ends its transaction, whether by commit or rollback.
        EXPECT_FALSE(global::Db().InTransaction()) << c.what;

        // What a rebuild shows agrees with what the tree kept.
        TArvore rebuilt;
        ASSERT_TRUE(rebuilt.Build());
        EXPECT_EQ(DescribeAll(rebuilt), DescribeAll(tree)) << c.what;
        // Closes this case's database before the next case opens its own.
        home.Disconnect();
    }
    // db_ would point into the case's TestHome, which no longer exists.
    db_ = nullptr;
}

TEST_F(Tree, AFailedResolutionRollsBackAndLeavesTheTree)
{
    FillRegister();
    ASSERT_TRUE(tree_.Build());
    // A trigger that raises an exception on any update or delete of change rows, so both no and
    // yes fail when they touch them.
    db_->Execute(QStringLiteral("CREATE EXCEPTION E_TESTE_FALHA 'falha provocada'"));
    db_->Execute(QStringLiteral("CREATE TRIGGER T_TESTE_FALHA FOR QDVTBG05_ALTERACAO_CADASTRAL BEFORE UPDATE OR "
                                "DELETE AS BEGIN EXCEPTION E_TESTE_FALHA; END"));
    const QStringList before = DescribeAll(tree_);
    // cancel writes nothing, so only the two answers that write are tried.
    for (const int answer : {results::kNo, results::kYes}) {
        ScriptedInteraction ui;
        ui.Answer(answer);
        const TChangeOutcome outcome = tree_.ResolveChangeNode(Node(QStringLiteral("FABIO SOUZA")));
        EXPECT_EQ(outcome.resolution, TChangeResolution::Failed);
        // The outcome carries the database error code.
        EXPECT_EQ(outcome.messageCode, QStringLiteral("0144"));
        // Neither the name nor the confirmation survives the failed change
        // of the change rows, and no success is announced.
        EXPECT_EQ(WorkerName(kFabio), QStringLiteral("FABIO DE SOUZA"));
        EXPECT_EQ(Changes(), QStringList{QStringLiteral("902 406 N")});
        EXPECT_EQ(DescribeAll(tree_), before);
        // The question and then the error, with no success message in between.
        ASSERT_EQ(ui.Messages().size(), 2);
        EXPECT_EQ(ui.Messages().back().text.left(6), QStringLiteral("990144"));
        EXPECT_FALSE(db_->InTransaction());
    }
}

TEST_F(Tree, OnlyAChangeNodeAsksAnything)
{
    FillRegister();
    ASSERT_TRUE(tree_.Build());
    ScriptedInteraction ui;
    // A bond, an employer and the root give NotAChange without asking anything.
    for (const char* text : {"FABIO DE SOUZA", "DELTA LTDA", "ESCRITORIO CONTABIL"})
        EXPECT_EQ(tree_.ResolveChangeNode(Node(QString::fromLatin1(text))).resolution, TChangeResolution::NotAChange);
    // So does a node that does not exist.
    EXPECT_EQ(tree_.ResolveChangeNode(kNoNode).resolution, TChangeResolution::NotAChange);
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// -------------------------------------------------- what a selection enables

std::map<std::string, bool> Flags(const TTreeCommands& c)
{
    // Names each flag so a case can list only the ones it checks. A misspelled name makes flags.at
    // throw, which fails the case.
    return {
        {"new", c.newEnabled},
        {"newEmployer", c.newEmployerEnabled},
        {"newWorker", c.newWorkerEnabled},
        {"alter", c.alterEnabled},
        {"delete", c.deleteEnabled},
        {"fullToolbar", c.fullToolbar},
        {"printGuide", c.printProcessedGuideEnabled},
        {"markVisible", c.markVisible},
        {"mark", c.markEnabled},
        {"unmarkVisible", c.unmarkVisible},
        {"markAllVisible", c.markAllVisible},
        {"markAll", c.markAllEnabled},
        {"unmarkAllVisible", c.unmarkAllVisible},
        {"simulationVisible", c.simulationVisible},
        {"simulation", c.simulationEnabled},
        {"withdraw", c.withdrawEnabled},
        {"locate", c.locateEnabled},
        {"editItems", c.editMovementItemsVisible},
        {"editAll", c.editUsesAllVariants},
        {"editMarkVisible", c.editMarkVisible},
        {"editMark", c.editMarkEnabled},
        {"editUnmarkVisible", c.editUnmarkVisible},
        {"editWithdraw", c.editWithdrawEnabled},
        {"employerAlter", c.employerFrameAlterEnabled},
        {"workerAlter", c.workerFrameAlterEnabled},
        {"workerDelete", c.workerFrameDeleteEnabled},
        {"balanceOccurrence", c.balanceOccurrenceEnabled},
        {"complementaryEdit", c.complementaryEditEnabled},
        {"movementSimulation", c.movementSimulationEnabled},
        {"movementClosing", c.movementClosingEnabled},
    };
}

TEST_F(Tree, WhatEachSelectionEnables)
{
    FillRegister();
    ASSERT_TRUE(tree_.Build());
    using R = TTreeTab;
    // The selected text, the tab, whether a movement is open, and the frame and menu expected,
    // plus the flags to check.
    struct Case {
        const char* node;
        TTreeTab tab;
        bool movementOpen;
        TTreeFrame frame;
        TTreeMenu menu;
        std::map<std::string, bool> expected;  // the flags that matter for the case
    };
    // Each text names the entry Node finds. "FABIO SOUZA" is the change entry, which on the
    // movement tab has no frame. Only the office's cases pass movementOpen as true, and the third
    // case differs from the second only there.
    const Case cases[] = {
        {"ESCRITORIO CONTABIL", R::Register, true, TTreeFrame::Responsible, TTreeMenu::Responsible,
         {{"new", true}, {"newEmployer", true}, {"newWorker", false}, {"alter", true}, {"delete", false},
          {"fullToolbar", true}, {"editItems", false}, {"markAllVisible", false}}},
        {"ESCRITORIO CONTABIL", R::Movement, true, TTreeFrame::Movement, TTreeMenu::Marking,
         {{"new", false}, {"newEmployer", false}, {"alter", false}, {"fullToolbar", false}, {"markVisible", false},
          {"markAllVisible", true}, {"markAll", true}, {"simulationVisible", true}, {"simulation", true},
          {"unmarkAllVisible", true}, {"withdraw", true}, {"editItems", true}, {"editAll", true},
          {"editWithdraw", true}, {"editMark", false}, {"movementSimulation", true}, {"movementClosing", true}}},
        {"ESCRITORIO CONTABIL", R::Movement, false, TTreeFrame::Movement, TTreeMenu::Marking,
         {{"movementSimulation", false}, {"movementClosing", false}}},
        {"ALFA INDUSTRIA", R::Register, false, TTreeFrame::Employer, TTreeMenu::Employer,
         {{"employerAlter", false}, {"alter", false}, {"delete", true}, {"newWorker", true}, {"newEmployer", false}}},
        {"ALFA INDUSTRIA", R::Movement, false, TTreeFrame::Employer, TTreeMenu::Marking,
         {{"markVisible", true}, {"mark", false}, {"withdraw", true}, {"markAllVisible", false}, {"delete", false},
          {"editMarkVisible", true}, {"editUnmarkVisible", false}, {"editWithdraw", true}, {"editMark", false}}},
        {"BETA COMERCIO", R::Register, false, TTreeFrame::Employer, TTreeMenu::Employer,
         {{"employerAlter", true}, {"alter", true}}},
        {"BETA COMERCIO", R::Movement, false, TTreeFrame::Employer, TTreeMenu::Unmarking,
         {{"unmarkVisible", true}, {"markVisible", false}, {"withdraw", false}, {"editMarkVisible", false},
          {"editUnmarkVisible", true}, {"editWithdraw", false}, {"editMark", true}}},
        {"DELTA LTDA", R::Movement, false, TTreeFrame::Employer, TTreeMenu::Marking,
         {{"mark", true}, {"withdraw", true}, {"editWithdraw", true}, {"editMark", false}}},
        {"GAMA SERVICOS", R::Movement, false, TTreeFrame::Employer, TTreeMenu::Marking,
         {{"mark", false}, {"withdraw", false}, {"editWithdraw", false}, {"editMark", true}}},
        {"CARLOS REIS", R::Movement, false, TTreeFrame::Complementary, TTreeMenu::Unmarking,
         {{"withdraw", false}, {"complementaryEdit", true}, {"editUnmarkVisible", true}}},
        {"ANA LIMA", R::Register, false, TTreeFrame::Worker, TTreeMenu::Worker,
         {{"workerAlter", true}, {"workerDelete", true}, {"balanceOccurrence", true}, {"printGuide", false},
          {"delete", true}, {"newWorker", false}}},
        {"ANA LIMA", R::Movement, false, TTreeFrame::Complementary, TTreeMenu::Marking,
         {{"mark", true}, {"withdraw", false}, {"editWithdraw", false}, {"editMark", true}, {"delete", false}}},
        {"DIANA COSTA", R::Register, false, TTreeFrame::Worker, TTreeMenu::Worker,
         {{"workerAlter", false}, {"workerDelete", false}, {"balanceOccurrence", false}, {"alter", false},
          {"printGuide", false}}},
        {"DIANA COSTA", R::Movement, false, TTreeFrame::Complementary, TTreeMenu::Marking,
         {{"mark", false}, {"withdraw", true}, {"complementaryEdit", false}, {"editWithdraw", true},
          {"editMark", false}}},
        {"EDSON MELO", R::Register, false, TTreeFrame::Worker, TTreeMenu::Worker,
         {{"printGuide", true}, {"workerAlter", false}, {"alter", false}}},
        {"EDSON MELO", R::Movement, false, TTreeFrame::Complementary, TTreeMenu::Marking,
         {{"mark", false}, {"withdraw", true}, {"editWithdraw", false}, {"editMark", true}, {"printGuide", false}}},
        {"FABIO SOUZA", R::Movement, false, TTreeFrame::None, TTreeMenu::Marking,
         {{"mark", false}, {"locate", false}, {"withdraw", false}}},
        {"FABIO SOUZA", R::Register, false, TTreeFrame::Worker, TTreeMenu::Worker,
         {{"locate", true}, {"alter", true}, {"delete", true}}},
    };
    for (const Case& c : cases) {
        // Names the case by text and tab, since most texts appear twice.
        const std::string label = std::string(c.node) + (c.tab == R::Register ? " register" : " movement");
        // Commands works from the node, the tab and whether a movement is open.
        const TTreeCommands commands = tree_.Commands(Node(QString::fromLatin1(c.node)), c.tab, c.movementOpen);
        EXPECT_TRUE(commands.selected) << label;
        EXPECT_EQ(commands.frame, c.frame) << label;
        EXPECT_EQ(commands.contextMenu, c.menu) << label;
        const auto flags = Flags(commands);
        // Only the listed flags are checked; the rest may take any value.
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(flags.at(name), value) << label << ": " << name;
    }
    // With no node there is no selection and no frame.
    const TTreeCommands none = tree_.Commands(kNoNode, R::Register, true);
    EXPECT_FALSE(none.selected);
    EXPECT_EQ(none.frame, TTreeFrame::None);
}

TEST_F(Tree, OnTheMovementTabNovoAlterarAndExcluirStayDisabled)
{
    FillRegister();
    ASSERT_TRUE(tree_.Build());
    // Every entry, root, employers, bonds and the change, with a movement open.
    for (const TRecArvore& e : tree_.Entries()) {
        const TTreeCommands c = tree_.Commands(e.node, TTreeTab::Movement, true);
        EXPECT_FALSE(c.newEnabled || c.newEmployerEnabled || c.newWorkerEnabled || c.alterEnabled || c.deleteEnabled ||
                     c.fullToolbar)
            << e.text.toStdString();
    }
}

}  // namespace
