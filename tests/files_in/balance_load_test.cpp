// The bank's termination balance file: its structure, totals and field
// findings (origin 2) on files laid out here by hand from the record tables,
// and the load that stores each bond's accounts with its balance, records
// the bank's other name as a pending change, keeps the accounts of bonds in
// a movement for confirmation and marks the request's registry row.
#include "BalanceLines.h"
#include "PayrollLines.h"
#include "db/unFBUtils.h"
#include "files/in/unArqCargaSaldo.h"
#include "files/in/unArqFolha.h"
#include "files/out/unProtocolo.h"
#include "register/RegisterTree.h"
#include "shell/LongOperation.h"
#include "support/TestHome.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace balance_lines;

// One finding as stored for the balance file: the file line it was raised on and its message
// number. The defaulted == lets whole expected vectors be compared with EXPECT_EQ.
struct Found {
    int line;
    int message;
    bool operator==(const Found&) const = default;
};

// gtest finds this overload by argument-dependent lookup, so a failing comparison prints each
// finding as {line, message} instead of raw bytes.
void PrintTo(const Found& f, std::ostream* os)
{
    *os << "{" << f.line << ", " << f.message << "}";
}

// Every Load is given this moment. The sound-file test expects the registry row's generation date
// to read 21/03/2024 09:30:15 afterwards, which shows the load writes this value over the
// request's own date.
const TDateTime kLoadTime = TDateTime::FromDateTime(QDateTime(QDate(2024, 3, 21), QTime(9, 30, 15)));

// Employer A with Maria and José, employer B with Maria: the register the
// balance request was made from.
QStringList RegisterPayroll()
{
    using namespace payroll_lines;
    // José's register name is JOSE DE SOUZA, but the bank's account line carries JOSE SOUZA. The
    // sound-file test expects that bank name stored as his pending change.
    WorkerFields jose;
    jose.pis = payroll_lines::kPis2;
    jose.name = QStringLiteral("JOSE DE SOUZA");
    // Default worker fields with only employer B's inscription, so the register holds Maria in two
    // bonds and the file can leave her bond at B out.
    WorkerFields mariaAtB;
    mariaAtB.inscription = payroll_lines::kEmployerB;
    // Order matters to the payroll import: the header, then each employer followed by its own
    // workers, then the trailer.
    return {payroll_lines::Header(),
            payroll_lines::Employer(),
            Worker(),
            Worker(jose),
            payroll_lines::Employer(payroll_lines::kEmployerB, QStringLiteral("INDUSTRIA TESTE LTDA")),
            Worker(mariaAtB),
            payroll_lines::Trailer()};
}

class BalanceLoad : public ::testing::Test {
protected:
    // Each test starts from a connected home with the register imported from this payroll and a
    // protocol row for the balance request under kFileId. That protocol row is the registry row
    // that Registry() reads and the load marks.
    void SetUp() override
    {
        db_ = &home_.Connect();
        // Arvore() is shared beyond a single test, so it is cleared here and again in TearDown,
        // keeping one test's tree out of the next.
        Arvore().Clear();
        QByteArray bytes;
        // Lines are written in Latin-1 with CRLF endings, the same way Write lays out the balance
        // file.
        for (const QString& l : RegisterPayroll())
            bytes += l.toLatin1() + "\r\n";
        home_.WriteFile(QStringLiteral("ZOLT.RE"), bytes);
        TArqFolha payroll;
        payroll.fileName = home_.Path(QStringLiteral("ZOLT.RE"));
        // An ASSERT in SetUp ends the test, so no case runs against an empty register; the
        // import's last result is printed on failure.
        ASSERT_TRUE(payroll.Import()) << payroll.LastResult().toStdString();
        TProtocolo request;
        request.identifier = kFileId;
        request.fileType = filetype::kBalanceRequest;
        request.fileName = QStringLiteral("SOLICITACAO.ZK");
        // This generation date is 1 March. After a load, Registry() shows kLoadTime in its place.
        request.generationDate = TDateTime::FromYmd(2024, 3, 1);
        ASSERT_TRUE(request.Insert());
    }
    void TearDown() override { Arvore().Clear(); }

    // Every call writes the same SALDO.ZKF and so overwrites the previous file. A second Load in
    // one test therefore reads only its own lines.
    QString Write(const QStringList& lines)
    {
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += l.toLatin1() + "\r\n";
        home_.WriteFile(QStringLiteral("SALDO.ZKF"), bytes);
        return home_.Path(QStringLiteral("SALDO.ZKF"));
    }

    bool Load(const QStringList& lines)
    {
        // A fresh loader for each call keeps counters such as AccountsStored and FindingCount from
        // adding up across loads. file_ stays alive so the test can read them afterwards.
        file_ = std::make_unique<TArqCargaSaldo>();
        return file_->Load(Write(lines), kLoadTime);
    }

    // Only findings with file number 2 are read, in the order they were inserted. The tests expect
    // each load's findings to replace the earlier ones: after a second Load, only that load's
    // findings are listed.
    std::vector<Found> Findings()
    {
        std::vector<Found> found;
        auto rows = db_->Select(QStringLiteral("SELECT NU_LINHA_ERRO, NU_MENSAGEM FROM QDVTBG18_INCONSISTENCIA_ARQUIVO "
                                               "WHERE NU_ARQUIVO = 2 ORDER BY NU_INCONSISTENCIA"));
        for (rows->First(); !rows->Eof(); rows->Next())
            found.push_back({rows->Fields(0).AsInteger(), rows->Fields(1).AsInteger()});
        return found;
    }

    QStringList Rows(const QString& sql)
    {
        // Each row becomes its trimmed values joined by '|'. As the expectations show, amounts
        // come out with a decimal comma (1234,56) and dates as dd/MM/yyyy. Row order is whatever
        // the query's ORDER BY gives.
        auto rows = db_->Select(sql);
        QStringList out;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            QStringList values;
            for (int i = 0; i < rows->FieldCount(); ++i)
                values << rows->Fields(i).AsString().trimmed();
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }

    // The accounts, the bonds' balances and the pending changes.
    QStringList Snapshot()
    {
        // The three queries are concatenated. Equal snapshots before and after a load prove the
        // load changed none of the accounts, the bond balances or the pending changes.
        return Rows(QStringLiteral("SELECT NU_INSCRICAO, NU_PIS, NU_EMPREGADO_MOLVI, VR_SALDO_RESCISORIO FROM "
                                   "QDVTBG10_CONTA_EMPREGADO_KAVO ORDER BY 1, 2, 3")) +
               Rows(QStringLiteral("SELECT NU_INSCRICAO, NU_PIS, IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO FROM "
                                   "QDVTBG06_INFORMACAO_RESCISAO ORDER BY 1, 2")) +
               Rows(QStringLiteral("SELECT NU_PIS, DE_CONTEUDO_ANTERIOR FROM QDVTBG05_ALTERACAO_CADASTRAL ORDER BY 1"));
    }

    QString Balance(const QString& inscription, const QString& pis)
    {
        // This returns "origin|value" of the first matching row, or an empty string when there is
        // none, because QStringList::value returns a default QString past the end.
        return Rows(QStringLiteral("SELECT IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO FROM "
                                   "QDVTBG06_INFORMACAO_RESCISAO WHERE NU_INSCRICAO = %1 AND NU_PIS = %2")
                        .arg(inscription, pis))
            .value(0);
    }

    QString Registry()
    {
        // This returns "validity flag|generation date" for the request's registry row. The tests
        // mostly look at left(1), the flag alone.
        return Rows(QStringLiteral("SELECT IC_ARQUIVO_VALIDO, DT_GERACAO_ARQUIVO FROM QDVTBG13_ARQUIVO WHERE "
                                   "NU_IDENTIFICADOR_ARQUIVO = '%1'")
                        .arg(kFileId))
            .value(0);
    }

    const TRecArvore* TreeEmployer(const QString& inscription)
    {
        // The employer is located by its numeric inscription; the node that is current after
        // locating it is then looked up. A null result means the tree has no such employer.
        if (!Arvore().LocateEmployer(inscription.toLongLong()))
            return nullptr;
        return Arvore().Find(Arvore().Current().node);
    }

    TestHome home_;
    // This pointer does not own the connection; it points into home_'s connection and lives only
    // as long as home_.
    TIbxUtils* db_ = nullptr;
    std::unique_ptr<TArqCargaSaldo> file_;
};

// ------------------------------------------------------------------ layouts

TEST_F(BalanceLoad, EveryLayoutFitsTheLine)
{
    // Each of the five record types the loader knows must have a layout with no reported problems
    // and a width of 160. Type '4' must have no layout at all.
    for (const char type : {'0', '1', '2', '8', '9'}) {
        const record::TLayout* layout = TArqCargaSaldo::LayoutOf(QLatin1Char(type));
        ASSERT_NE(layout, nullptr) << type;
        EXPECT_TRUE(record::LayoutProblems(*layout).isEmpty())
            << type << ": " << record::LayoutProblems(*layout).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(layout->width, 160);
    }
    EXPECT_EQ(TArqCargaSaldo::LayoutOf(QLatin1Char('4')), nullptr);
}

// ------------------------------------------------------------------ sound files

TEST_F(BalanceLoad, ASoundFileStoresTheAccountsTheirBalancesAndTheBanksOtherName)
{
    // The sound file holds employer A with Maria's and José's accounts. Two accounts are stored,
    // and José's differing name makes a change.
    ASSERT_TRUE(Load(SoundFile())) << file_->LastResult().toStdString();
    EXPECT_TRUE(Findings().empty());
    EXPECT_EQ(file_->AccountsStored(), 2);
    EXPECT_TRUE(file_->ChangesRecorded());
    // No bond is in a movement here, so nothing is held back for confirmation.
    EXPECT_FALSE(file_->ConfirmationNeeded());
    EXPECT_EQ(file_->FileIdentifier(), kFileId);

    // This reads every account column, to show that each field lands in its column. The balance
    // 1234,56 on Maria's row and 500 on José's come straight from the file.
    EXPECT_EQ(Rows(QStringLiteral(
                  "SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, NO_EMPREGADO, "
                  "NU_EMPREGADO_MOLVI, NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_PIS, AA_MAIOR_COMPETENCIA, "
                  "MM_MAIOR_COMPETENCIA, VR_SALDO_RESCISORIO, DT_GRAVACAO_ARQUIVO, NU_SITUACAO_CONTA_EMPRESA, "
                  "NU_EMPRESA_MOLVI, DT_CREDITO_JUROS FROM QDVTBG10_CONTA_EMPREGADO_KAVO ORDER BY NU_PIS")),
              (QStringList{"1|12345678000195|17000000005|1|02/03/2015|MARIA DA SILVA|1001|0|1|2024|2|1234,56|"
                           "20/03/2024|0|4455|10/02/2024",
                           "1|12345678000195|20000000005|1|02/03/2015|JOSE SOUZA|2002|0|2|2024|2|500|"
                           "20/03/2024|0|4455|10/02/2024"}));
    // Only the main PIS's accounts make the balance; both come from the bank.
    EXPECT_EQ(Balance(kEmployerA, kPis1), QStringLiteral("C|1234,56"));
    EXPECT_EQ(Balance(kEmployerA, kPis2), QStringLiteral("C|0"));
    // Maria at B is not in the file: her balance stays the employer's.
    EXPECT_EQ(Balance(kEmployerB, kPis1), QStringLiteral("E|5000"));
    // This is the pending change expected for José: the employer and bond keys, change type 406,
    // the bank's name as the content, confirmation N, and the bank's employer and worker numbers.
    const QString change = QStringLiteral("1|12345678000195|20000000005|1|02/03/2015|406|JOSE SOUZA|N|4455|2002");
    const QString changeSql = QStringLiteral(
        "SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, "
        "DE_CONTEUDO_ANTERIOR, IC_CONFIRMACAO, NU_EMPRESA_MOLVI_ALT_CADASTRAL, NU_EMPREGADO_MOLVI_ALT_CDSTL FROM "
        "QDVTBG05_ALTERACAO_CADASTRAL");
    EXPECT_EQ(Rows(changeSql), QStringList{change});
    // A successful load sets the flag to S and replaces the generation date with kLoadTime.
    EXPECT_EQ(Registry(), QStringLiteral("S|21/03/2024 09:30:15"));
    // The tree was rebuilt with the change under José: root, A, Maria, José,
    // the change, B, Maria.
    EXPECT_EQ(Arvore().EntryCount(), 7);
    // Employer A's node takes situation 0 from the employer line.
    const TRecArvore* a = TreeEmployer(kEmployerA);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->accountSituation, 0);

    // The same file again replaces the same rows and rewrites the change.
    const QStringList before = Snapshot();
    // The stored change is altered on purpose. The second load must write it back to JOSE SOUZA,
    // not just leave the existing row in place, for the snapshot below to match.
    db_->Execute(QStringLiteral("UPDATE QDVTBG05_ALTERACAO_CADASTRAL SET DE_CONTEUDO_ANTERIOR = 'OUTRO NOME'"));
    ASSERT_TRUE(Load(SoundFile())) << file_->LastResult().toStdString();
    // Equal snapshots mean reloading replaced rows rather than adding duplicates.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Rows(changeSql), QStringList{change});
}

// A first load gives Maria account 1001 with 1234,56. The file below then brings two accounts for
// her bond; both must survive, so the first account's replacement of the old rows must not repeat
// for the second.
TEST_F(BalanceLoad, TwoAccountsOfOneBondReplaceItsOldRowsOnce)
{
    ASSERT_TRUE(Load(OneAccount()));
    AccountFields main;
    // Amounts are in cents: 100000 is stored as 1000 and 50000 as 500, so the totals lines carry
    // 150000.
    main.balance = 100000;
    AccountFields other;
    other.bankWorker = 1002;
    other.balance = 50000;
    other.pisSituation = 2;
    // The bank holds the register's name on the other PIS too: the
    // account is stored, though the load is not clean.
    EXPECT_FALSE(Load(
        Numbered({Header(), Employer(), Account(main), Account(other), Totals(2, 150000), Trailer(1, 2, 1, 150000)})));
    EXPECT_TRUE(Findings().empty());
    EXPECT_EQ(file_->LastResult(), QStringLiteral("0253"));
    // Account 1001 now holds 1000 instead of the first load's 1234,56, and 1002 is added beside
    // it.
    EXPECT_EQ(Rows(QStringLiteral("SELECT NU_EMPREGADO_MOLVI, NU_SITUACAO_PIS, VR_SALDO_RESCISORIO FROM "
                                  "QDVTBG10_CONTA_EMPREGADO_KAVO ORDER BY 1")),
              (QStringList{"1001|1|1000", "1002|2|500"}));
    // The bond balance is 1000, not 1500: the account with PIS situation 2 is left out of it.
    EXPECT_EQ(Balance(kEmployerA, kPis1), QStringLiteral("C|1000"));
    // Both accounts carry the register's name, so no change row appears.
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM QDVTBG05_ALTERACAO_CADASTRAL")).isEmpty());
    EXPECT_EQ(Registry().left(1), QStringLiteral("S"));
}

// Lines here: 1 header, 2 employer A, 3–4 accounts, 5 totals, 6 employer B in situation 2, 7
// totals, 8 trailer. The finding therefore falls on B's employer line. A's totals are 123456 +
// 50000 = 173456.
TEST_F(BalanceLoad, AnEmployerInSituationTwoIsReportedAndLoadsNothing)
{
    // José's other name rebuilds the tree; B keeps its situation in it.
    EXPECT_FALSE(Load(Numbered({Header(), Employer(), Account(), Account(JoseOtherPis()), Totals(2, 173456),
                                Employer(kEmployerB, 2), Totals(0, 0), Trailer(2, 2, 2, 173456)})));
    EXPECT_EQ(Findings(), (std::vector<Found>{{6, 440}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CO_REGISTRO, DE_CONTEUDO_CAMPO, NU_INSCRICAO_EMPRESA FROM "
                                  "QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 2")),
              QStringList{QStringLiteral("01|Ocorrência:|98765432000198")});
    // The accounts at A are in; the load is partial.
    EXPECT_EQ(file_->LastResult(), QStringLiteral("0253"));
    EXPECT_EQ(file_->AccountsStored(), 2);
    EXPECT_TRUE(file_->ChangesRecorded());
    const TRecArvore* b = TreeEmployer(kEmployerB);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->accountSituation, 2);

    // Alone in its file: nothing is loaded at all.
    const QStringList before = Snapshot();
    // Employer B is alone in this file and nothing at all is stored.
    EXPECT_FALSE(Load(Numbered({Header(), Employer(kEmployerB, 1), Totals(0, 0), Trailer(1, 0, 1, 0)})));
    EXPECT_EQ(Findings(), (std::vector<Found>{{2, 439}}));
    EXPECT_EQ(file_->LastResult(), QStringLiteral("0402"));
    EXPECT_EQ(Snapshot(), before);
    // After a load that stores nothing, the registry flag reads N.
    EXPECT_EQ(Registry().left(1), QStringLiteral("N"));
}

TEST_F(BalanceLoad, AnEmployerInSituationThreeLosesItsAccounts)
{
    AccountFields atB;
    atB.inscription = kEmployerB;
    // B first gets Maria's account, so the situation-3 load below has accounts to remove.
    ASSERT_TRUE(
        Load(Numbered({Header(), Employer(kEmployerB), Account(atB), Totals(1, 123456), Trailer(1, 1, 1, 123456)})));
    EXPECT_EQ(Balance(kEmployerB, kPis1), QStringLiteral("C|1234,56"));

    // With a company name the line is refused and the accounts stay.
    QString named = Employer(kEmployerB, 3);
    // Columns 16 to 55 (index 15, 40 characters) of the employer line receive a company name,
    // padded by Left to 40 characters.
    named.replace(15, 40, Left(QStringLiteral("INDUSTRIA TESTE LTDA"), 40));
    const QStringList before = Snapshot();
    EXPECT_FALSE(Load(Numbered({Header(), named, Totals(0, 0), Trailer(1, 0, 1, 0)})));
    EXPECT_EQ(Findings(), (std::vector<Found>{{2, 281}}));
    EXPECT_EQ(Snapshot(), before);

    // Without: the accounts go, and the balance they gave with them.
    EXPECT_FALSE(Load(Numbered({Header(), Employer(kEmployerB, 3), Totals(0, 0), Trailer(1, 0, 1, 0)})));
    EXPECT_TRUE(Findings().empty());
    EXPECT_EQ(file_->LastResult(), QStringLiteral("0402"));
    // Without a name, situation 3 deletes B's accounts. The bond's balance becomes N|0 instead of
    // the value the account gave.
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM QDVTBG10_CONTA_EMPREGADO_KAVO")).isEmpty());
    EXPECT_EQ(Balance(kEmployerB, kPis1), QStringLiteral("N|0"));
    const TRecArvore* b = TreeEmployer(kEmployerB);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->accountSituation, 3);
}

TEST_F(BalanceLoad, ABondInAMovementIsListedForConfirmationAndNothingOfItIsWritten)
{
    // José's bond is put in a movement, and the tree is rebuilt so the loader sees the new state.
    db_->Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1 WHERE NU_PIS = "
                                "20000000005"));
    ASSERT_TRUE(Arvore().Build());
    TArqCargaSaldo file;
    file.fileName = Write(SoundFile());
    // The sink ignores progress and records only the step numbers Execute passes through. It never
    // cancels.
    struct Quiet final : IProgressSink {
        void SetMaximum(int) override {}
        void SetPosition(int) override {}
        void Advance() override {}
        void SetStatus(const QString&) override {}
        void SetStep(int step) override { steps.push_back(step); }
        bool Cancelled() const override { return false; }
        std::vector<int> steps;
    } sink;
    const TOperationOutcome outcome = file.Execute(sink);
    EXPECT_TRUE(outcome.success) << outcome.resultCode.toStdString();
    EXPECT_TRUE(outcome.confirmed);
    EXPECT_EQ(outcome.findings, 0);
    // This is the exact order of steps Execute reports for a load that ends in a confirmation
    // list.
    EXPECT_EQ(sink.steps, (std::vector<int>{1, 5, 2, 6, 3, 7}));
    ASSERT_EQ(file.Pending().size(), 1u);
    // José's account is kept in memory with every field the file gave: the bond key from the
    // register, the bank's numbers, the balance 50000 cents read as 500.00, the competence, both
    // dates, and the bond's movement state.
    const TContaSaldoPendente& p = file.Pending().front();
    EXPECT_EQ(p.key.pis, kPis2.toLongLong());
    EXPECT_EQ(p.key.employerInscription, kEmployerA.toLongLong());
    EXPECT_EQ(p.key.admission, TDateTime::FromYmd(2015, 3, 2));
    EXPECT_EQ(p.bankWorkerNumber, 2002);
    EXPECT_EQ(p.bankEmployerNumber, 4455);
    EXPECT_EQ(p.pisSituation, 2);
    EXPECT_DOUBLE_EQ(p.balance, 500.00);
    EXPECT_EQ(p.competenceYear, 2024);
    EXPECT_EQ(p.competenceMonth, 2);
    EXPECT_EQ(p.fileDate, TDateTime::FromYmd(2024, 3, 20));
    EXPECT_EQ(p.interestCreditDate, TDateTime::FromYmd(2024, 2, 10));
    EXPECT_EQ(p.movementState, 1);
    EXPECT_EQ(p.clean, QStringLiteral("True"));
    // Only Maria's account is written. Nothing of José's bond reaches the tables, not even his
    // name change.
    EXPECT_EQ(Rows(QStringLiteral("SELECT NU_PIS FROM QDVTBG10_CONTA_EMPREGADO_KAVO")), QStringList{kPis1});
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM QDVTBG05_ALTERACAO_CADASTRAL")).isEmpty());
}

TEST_F(BalanceLoad, AnAccountOfABondNotInTheRegisterIsFoundAndTheOthersLoad)
{
    // José's other PIS with an admission date the register lacks, so no bond matches this account.
    AccountFields stranger = JoseOtherPis();
    stranger.admission = QStringLiteral("01012016");
    EXPECT_FALSE(Load(
        Numbered({Header(), Employer(), Account(), Account(stranger), Totals(2, 173456), Trailer(1, 2, 1, 173456)})));
    EXPECT_EQ(Findings(), (std::vector<Found>{{4, 289}}));
    // The finding row carries the responsible party and company columns, the account's PIS,
    // admission and category, and the name read from the line.
    EXPECT_EQ(Rows(QStringLiteral(
                  "SELECT CO_REGISTRO, DE_CONTEUDO_CAMPO, NU_TIPO_INSCRICAO_RSPNL_INCNA, NU_INSCRICAO_RSPNL_INCNA, "
                  "NO_RAZAO_SOCIAL_RSPNL_INCNA, NU_TIPO_INSCRICAO_EMPRESA, NU_INSCRICAO_EMPRESA, NO_RAZAO_SOCIAL, "
                  "CO_PIS_INCONSISTENCIA, DT_ADMISSAO_INCONSISTENCIA, CO_CATEGORIA_INCONSISTENCIA, NO_EMPREGADO FROM "
                  "QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 2")),
              QStringList{QStringLiteral("02||1|11222333000181|ESCRITORIO CONTABIL TESTE|1|12345678000195|"
                                         "COMERCIO DE TESTE LTDA|20000000005|01/01/2016|01|JOSE SOUZA")});
    EXPECT_EQ(file_->LastResult(), QStringLiteral("0253"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT NU_PIS FROM QDVTBG10_CONTA_EMPREGADO_KAVO")), QStringList{kPis1});
}

// ------------------------------------------------------------------ faulty files

// A faulty file and the findings (line, message) it must give; its accounts
// must leave the register as it was.
struct FaultCase {
    // This label is printed by PrintTo when a case fails.
    const char* what;
    // A builder, not a list, so each case makes its lines only when the test runs.
    std::function<QStringList()> lines;
    std::vector<Found> expected;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.what;
}

// The one-account file's line n (1-based) with its characters from `first`
// on replaced.
std::function<QStringList()> Patched(int n, int first, const QString& text)
{
    // This copies OneAccount on every call and patches one line. The column is 1-based, so
    // Patched(4, 16, text) overwrites text.size() characters from index 15 of the fourth line.
    return [=] {
        QStringList lines = OneAccount();
        lines[n - 1].replace(first - 1, text.size(), text);
        return lines;
    };
}

class BalanceFaults : public BalanceLoad, public ::testing::WithParamInterface<FaultCase> {};

// Every faulty file must be rejected as a whole. Its findings, in order, match the case; the
// result is 0402; no account is stored; the tables are unchanged; and the registry flag is not set
// to S.
TEST_P(BalanceFaults, RecordEveryFindingAndLoadNothing)
{
    const FaultCase& c = GetParam();
    const QStringList before = Snapshot();
    EXPECT_FALSE(Load(c.lines()));
    EXPECT_EQ(Findings(), c.expected);
    EXPECT_EQ(file_->FindingCount(), static_cast<int>(c.expected.size()));
    EXPECT_EQ(file_->LastResult(), QStringLiteral("0402"));
    EXPECT_EQ(file_->AccountsStored(), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_NE(Registry().left(1), QStringLiteral("S"));
}

INSTANTIATE_TEST_SUITE_P(
    Structure, BalanceFaults,
    ::testing::Values(
        FaultCase{"header and trailer only",
                  [] {
                      return Numbered({Header(), Trailer(0, 0, 0, 0)});
                  },
                  {{0, 401}}},
        FaultCase{"an empty file", [] { return QStringList{}; }, {{0, 401}}},
        FaultCase{"no trailer",
                  [] {
                      return Numbered({Header(), Employer(), Account(), Totals(1, 123456)});
                  },
                  {{0, 401}}},
        FaultCase{"record type 5",
                  [] {
                      QStringList l = OneAccount();
                      l.insert(3, Line({{1, "5"}}));
                      return l;
                  },
                  {{4, 113}}},
        FaultCase{"an empty line among the accounts",
                  [] {
                      QStringList l = OneAccount();
                      l.insert(3, QString());
                      return l;
                  },
                  {{4, 113}}},
        FaultCase{"no totals line after the accounts",
                  [] {
                      return Numbered({Header(), Employer(), Account(), Trailer(1, 1, 0, 123456)});
                  },
                  {{4, 135}}},
        FaultCase{"a second header",
                  [] {
                      QStringList l = OneAccount();
                      l.insert(4, Header());
                      return l;
                  },
                  {{5, 135}}},
        FaultCase{"an account line one character too long",
                  [] {
                      QStringList l = OneAccount();
                      // The line is now 161 characters instead of the layout's 160.
                      l[2] += QLatin1Char('0');
                      return l;
                  },
                  {{3, 410}}},
        FaultCase{"an account line cut short",
                  [] {
                      QStringList l = OneAccount();
                      // The line is now 150 characters.
                      l[2].chop(10);
                      return l;
                  },
                  {{3, 410}}},
        // A name in UTF-8 read as Windows-1252 takes one character more.
        FaultCase{"a name in UTF-8",
                  [] {
                      QStringList l = OneAccount();
                      // Ã takes two bytes in UTF-8, and fromLatin1 turns each byte into a
                      // character. The 14-character name thus becomes 15, and with 26 spaces it
                      // fills 41 positions where 40 are replaced, giving a 161-character line.
                      const QString utf8 = QString::fromLatin1(QStringLiteral("MARIA DA SILV\u00C3").toUtf8());
                      l[2].replace(26, 40, utf8 + QString(26, QLatin1Char(' ')));
                      return l;
                  },
                  {{3, 410}}},
        FaultCase{"the payroll file",
                  [] {
                      return QStringList{payroll_lines::Header(), payroll_lines::Employer(), payroll_lines::Worker(),
                                         payroll_lines::Trailer()};
                  },
                  {{0, 401}}},
        FaultCase{"text that is no balance file",
                  [] {
                      return QStringList{QStringLiteral("Prezado cliente,"), QStringLiteral("segue o arquivo.")};
                  },
                  {{0, 401}}}));

INSTANTIATE_TEST_SUITE_P(
    Totals, BalanceFaults,
    ::testing::Values(FaultCase{"employer count of workers", Patched(4, 16, Right(2, 7)), {{4, 357}}},
                      FaultCase{"employer sum", Patched(4, 23, Right(123457, 16)), {{4, 358}}},
                      FaultCase{"employer count not a number", Patched(4, 16, QStringLiteral("00000X1")), {{4, 11}}},
                      FaultCase{"trailer employers", Patched(5, 2, Right(2, 7)), {{5, 295}}},
                      FaultCase{"trailer workers", Patched(5, 9, Right(2, 7)), {{5, 343}}},
                      FaultCase{"trailer totals lines", Patched(5, 16, Right(2, 7)), {{5, 344}}},
                      FaultCase{"trailer sum", Patched(5, 23, Right(1, 16)), {{5, 330}}},
                      FaultCase{"a balance that is no number",
                                Patched(3, 75, QStringLiteral("00000001234X6")),
                                {{3, 11}, {4, 358}, {5, 330}}}));

INSTANTIATE_TEST_SUITE_P(
    Fields, BalanceFaults,
    ::testing::Values(
        FaultCase{"header zeros", Patched(1, 130, QStringLiteral("1")), {{1, 13}}},
        FaultCase{"header blanks", Patched(1, 100, QStringLiteral("X")), {{1, 9}}},
        FaultCase{"header KAVO", Patched(1, 5, QStringLiteral("KAVX")), {{1, 247}}},
        FaultCase{"remittance type 2", Patched(1, 2, QStringLiteral("2")), {{1, 131}}},
        FaultCase{"file date 32/01", Patched(1, 54, QStringLiteral("32012024")), {{1, 212}}},
        FaultCase{"no request identifier", Patched(1, 62, QString(30, QLatin1Char(' '))), {{1, 450}}},
        FaultCase{"employer zeros", Patched(2, 100, QStringLiteral("7")), {{2, 13}}},
        FaultCase{"employer situation not a number", Patched(2, 87, QStringLiteral("0X")), {{2, 11}}},
        // An occurrence with the data of a regular account.
        FaultCase{"employer situation 4",
                  Patched(2, 87, QStringLiteral("04")),
                  {{2, 281}, {2, 280}, {2, 346}, {2, 347}, {2, 248}}},
        FaultCase{"interest date before 1967", Patched(2, 56, QStringLiteral("31121966")), {{2, 369}}},
        FaultCase{"account zeros", Patched(3, 130, QStringLiteral("1")), {{3, 13}}},
        FaultCase{"admission 31/02", Patched(3, 67, QStringLiteral("31022015")), {{3, 212}}},
        FaultCase{"bank worker number not a number", Patched(3, 16, QStringLiteral("00000A01001")), {{3, 11}}},
        FaultCase{"PIS check digit", Patched(3, 105, QStringLiteral("17000000006")), {{3, 109}}},
        FaultCase{"PIS situation 3", Patched(3, 116, QStringLiteral("03")), {{3, 285}}},
        FaultCase{"competence month 13", Patched(3, 120, QStringLiteral("202413")), {{3, 34}}},
        FaultCase{"a balance on an account with an occurrence", Patched(3, 118, QStringLiteral("01")), {{3, 379}}},
        FaultCase{"sequence not a number", Patched(3, 155, QStringLiteral("00000A")), {{3, 11}}}));

TEST_F(BalanceLoad, ABinaryOrMissingFileIsRecordedAsUnreadable)
{
    const QStringList before = Snapshot();
    // The explicit size of 13 keeps the embedded NUL bytes in the QByteArray.
    home_.WriteFile(QStringLiteral("SALDO.ZKF"), QByteArray("0\0\0\x01\x02 binario", 13));
    file_ = std::make_unique<TArqCargaSaldo>();
    EXPECT_FALSE(file_->Load(home_.Path(QStringLiteral("SALDO.ZKF")), kLoadTime));
    EXPECT_EQ(Findings(), (std::vector<Found>{{0, 151}}));
    EXPECT_EQ(file_->LastResult(), QStringLiteral("0402"));
    // The second call names a file that does not exist. Its finding replaces the first one, so the
    // list shows a single entry again.
    EXPECT_FALSE(file_->Load(home_.Path(QStringLiteral("longe/SALDO.ZKF")), kLoadTime));
    EXPECT_EQ(Findings(), (std::vector<Found>{{0, 151}}));
    EXPECT_EQ(Snapshot(), before);
    // Neither failed load touched the registry row, so its flag stays empty.
    EXPECT_EQ(Registry().section(QLatin1Char('|'), 0, 0), QString());
}

// A line with findings is not stored; the lines after it are.
TEST_F(BalanceLoad, AFaultyAccountIsLeftOutAndTheOthersLoad)
{
    QStringList lines = SoundFile();
    // Index 129 is column 130 of Maria's account line, the same spot as the "account zeros" case.
    lines[2].replace(129, 1, QStringLiteral("1"));
    EXPECT_FALSE(Load(lines));
    EXPECT_EQ(Findings(), (std::vector<Found>{{3, 13}}));
    // José's line after the faulty one is stored, so the result is partial (0253). The flag is
    // still set to S.
    EXPECT_EQ(file_->LastResult(), QStringLiteral("0253"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT NU_PIS FROM QDVTBG10_CONTA_EMPREGADO_KAVO")), QStringList{kPis2});
    EXPECT_EQ(Registry().left(1), QStringLiteral("S"));
}

// Two accounts of a bond apart in the file: the second adds to the rows the
// first replaced.
TEST_F(BalanceLoad, AnotherAccountOfABondFurtherOnAddsToItsNewRows)
{
    // The first load gives Maria account 1001. In the file below, her second account comes after
    // José's.
    ASSERT_TRUE(Load(OneAccount()));
    AccountFields other;
    other.bankWorker = 1002;
    other.balance = 50000;
    other.pisSituation = 2;
    other.name = QStringLiteral("MARIA SILVA");
    EXPECT_TRUE(Load(Numbered({Header(), Employer(), Account(), Account(JoseOtherPis()), Account(other),
                               Totals(3, 223456), Trailer(1, 3, 1, 223456)})))
        << file_->LastResult().toStdString();
    // Account 1001 was replaced by the first of Maria's lines; 1002 from her later line is added
    // to it, not put in its place.
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT NU_PIS, NU_EMPREGADO_MOLVI FROM QDVTBG10_CONTA_EMPREGADO_KAVO ORDER BY 1, 2")),
        (QStringList{"17000000005|1001", "17000000005|1002", "20000000005|2002"}));
    EXPECT_EQ(Balance(kEmployerA, kPis1), QStringLiteral("C|1234,56"));
}

// The engine refuses the second account of Maria: both of her accounts are
// rolled back, her old row and balance stay, José's account is stored.
TEST_F(BalanceLoad, AnAccountTheEngineRefusesRollsItsBondBackWhole)
{
    ASSERT_TRUE(Load(OneAccount()));
    // The trigger raises an exception on any insert of bank worker 1002, so the engine itself
    // refuses Maria's second account.
    db_->Execute(QStringLiteral("CREATE EXCEPTION E_TESTE_RECUSA 'recusado'"));
    db_->Execute(QStringLiteral("CREATE TRIGGER T_TESTE_RECUSA FOR QDVTBG10_CONTA_EMPREGADO_KAVO BEFORE INSERT AS "
                                "BEGIN IF (NEW.NU_EMPREGADO_MOLVI = 1002) THEN EXCEPTION E_TESTE_RECUSA; END"));
    AccountFields main;
    main.balance = 100000;
    AccountFields other;
    other.bankWorker = 1002;
    other.balance = 50000;
    other.pisSituation = 2;
    other.name = QStringLiteral("MARIA SILVA");
    EXPECT_FALSE(Load(Numbered({Header(), Employer(), Account(main), Account(other), Account(JoseOtherPis()),
                                Totals(3, 200000), Trailer(1, 3, 1, 200000)})));
    EXPECT_EQ(Findings(), (std::vector<Found>{{4, 250}}));
    EXPECT_EQ(file_->LastResult(), QStringLiteral("0253"));
    // Maria's row from the first load, 1001 with 1234,56, is back in place. The new 1001 with 1000
    // was rolled back together with the refused 1002.
    EXPECT_EQ(Rows(QStringLiteral("SELECT NU_PIS, NU_EMPREGADO_MOLVI, VR_SALDO_RESCISORIO FROM "
                                  "QDVTBG10_CONTA_EMPREGADO_KAVO ORDER BY 1, 2")),
              (QStringList{"17000000005|1001|1234,56", "20000000005|2002|500"}));
    EXPECT_EQ(Balance(kEmployerA, kPis1), QStringLiteral("C|1234,56"));
    // José's bond was written after the refusal, including his name change.
    EXPECT_EQ(Rows(QStringLiteral("SELECT NU_PIS FROM QDVTBG05_ALTERACAO_CADASTRAL")), QStringList{kPis2});
}

TEST_F(BalanceLoad, AFindingTheCatalogueLacksStopsTheLoad)
{
    // The catalogue loses message 13, the message the patched account line below would raise.
    db_->Execute(QStringLiteral("DELETE FROM QDVTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = 13"));
    QStringList lines = SoundFile();
    lines[2].replace(129, 1, QStringLiteral("1"));
    const QStringList before = Snapshot();
    EXPECT_FALSE(Load(lines));
    // With the message missing, the whole load stops with 0396. No finding is stored and not even
    // José's account is written.
    EXPECT_EQ(file_->LastResult(), QStringLiteral("0396"));
    EXPECT_TRUE(Findings().empty());
    EXPECT_EQ(Snapshot(), before);
}

// Stops once the record pass has passed Maria's line.
class CancellingSink final : public IProgressSink {
public:
    // Cancelled turns true once Advance has been called `after` times, and stays true.
    explicit CancellingSink(int after) : after_(after) {}
    void SetMaximum(int) override {}
    void SetPosition(int) override {}
    void Advance() override { ++advanced_; }
    void SetStatus(const QString&) override {}
    void SetStep(int) override {}
    bool Cancelled() const override { return advanced_ >= after_; }

private:
    int after_;
    int advanced_ = 0;
};

TEST_F(BalanceLoad, ACancelKeepsWhatWasStoredAndIsNoSuccess)
{
    TArqCargaSaldo file;
    file.fileName = Write(SoundFile());
    // Structure twice and totals once over six lines, then three lines.
    CancellingSink sink(3 * 6 + 3);
    const TOperationOutcome outcome = file.Execute(sink);
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.cancelled);
    // Maria's account stays stored, so the result is partial and the registry flag is S, yet a
    // cancelled load never counts as a success.
    EXPECT_EQ(outcome.resultCode, QStringLiteral("0253"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT NU_PIS FROM QDVTBG10_CONTA_EMPREGADO_KAVO")), QStringList{kPis1});
    EXPECT_EQ(Registry().left(1), QStringLiteral("S"));
}

} // namespace
