// The register search's queries: employers by a name fragment, CNPJ and CEI;
// workers' bonds by a name fragment and PIS, each row with its grid texts.
#include "db/unFBUtils.h"
#include "register/RegisterSearch.h"
#include "register/RegisterTree.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace {

// Seeds four employer rows, two workers and three bonds in SetUp, then calls SearchRegister and
// checks the two outputs of a result, which are read at the same index: entries, holding each
// row's keys, and texts, holding its grid columns. Employer searches match a name fragment
// regardless of case and surrounding blanks, or an exact CNPJ or CEI, and the row in state R is
// not returned. Worker searches return one row for each bond, so a worker with two bonds appears
// twice. Arvore() is cleared before and after each test so that no test sees a tree left by
// another.
constexpr qint64 kOffice = 11222333000181LL;
constexpr qint64 kAlfa = 22222222000191LL;
constexpr qint64 kBeta = 33333333000191LL;
// The 12-digit number is stored with inscription type 2, while the 14-digit ones use type 1, and
// the CNPJ and CEI keys are told apart by that type.
constexpr qint64 kCei = 123456789010LL;
// kAna gets two bonds and kBruno one.
constexpr qint64 kAna = 10000000001LL;
constexpr qint64 kBruno = 10000000002LL;

class RegisterSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        Arvore().Clear();
        // The helpers place their values directly into the SQL text, so the names passed to them
        // carry no apostrophe.
        auto employer = [this](int type, qint64 inscription, const char* name, const char* state) {
            db_->Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                        "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (%1, %2, '%3', '%4')")
                             .arg(type)
                             .arg(inscription)
                             .arg(QLatin1String(name), QLatin1String(state)));
        };
        // The state R row also contains ALFA in its name, so the name search can show that this
        // row is left out.
        employer(1, kOffice, "ESCRITORIO CONTABIL ALFA", "R");
        employer(1, kBeta, "BETA COMERCIO", "E");
        employer(1, kAlfa, "ALFA INDUSTRIA", "A");
        // ALFAVILLE contains ALFA, so a fragment also matches inside a word.
        employer(2, kCei, "OBRA DA ALFAVILLE", "E");
        auto worker = [this](qint64 pis, const char* name) {
            db_->Execute(QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (%1, '%2')")
                             .arg(pis)
                             .arg(QLatin1String(name)));
        };
        worker(kAna, "ANA MARIA LIMA");
        worker(kBruno, "BRUNO LIMA");
        auto bond = [this](int type, qint64 inscription, qint64 pis, const char* admission) {
            db_->Execute(QStringLiteral("INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                        "NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO) VALUES (%1, %2, %3, 1, '%4')")
                             .arg(type)
                             .arg(inscription)
                             .arg(pis)
                             .arg(QLatin1String(admission)));
        };
        // kAna's bonds, one at kBeta and one at the CEI employer, give the PIS search its two
        // rows.
        bond(1, kBeta, kAna, "2015-03-02");
        bond(2, kCei, kAna, "2019-07-01");
        bond(1, kAlfa, kBruno, "2010-01-04");
    }
    void TearDown() override { Arvore().Clear(); }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(RegisterSearchTest, EmployersByANameFragmentInLowerCaseInNameOrder)
{
    // The content has blanks around it and is in lower case, yet it matches. Rows come back in
    // name order: ALFA INDUSTRIA comes before OBRA DA ALFAVILLE.
    const TRegisterSearchResult r = SearchRegister(TSearchKind::Employer, TSearchKey::Name, QStringLiteral(" alfa "));
    ASSERT_EQ(r.entries.size(), 2u); // the responsible party alone is no employer
    // A CNPJ is shown masked as 22.222.222/0001-91, while the CEI is shown as its plain digits.
    EXPECT_EQ(r.texts[0], (QStringList{QStringLiteral("ALFA INDUSTRIA"), QStringLiteral("22.222.222/0001-91")}));
    EXPECT_EQ(r.texts[1], (QStringList{QStringLiteral("OBRA DA ALFAVILLE"), QStringLiteral("123456789010")}));
    // Kind 0 marks an employer row, and worker rows carry kind 1. An employer entry has pis 0.
    EXPECT_EQ(r.entries[0].kind, 0);
    EXPECT_EQ(r.entries[0].inscriptionType, 1);
    EXPECT_EQ(r.entries[0].inscription, kAlfa);
    EXPECT_EQ(r.entries[1].inscriptionType, 2);
    EXPECT_EQ(r.entries[1].inscription, kCei);
    EXPECT_EQ(r.entries[1].pis, 0);
}

TEST_F(RegisterSearchTest, EmployersByInscription)
{
    struct Case {
        TSearchKey key;
        QString content;
        qint64 expected; // 0: nothing found
    };
    // Every case runs against the same seeded rows, and an expected value of 0 means that entries
    // is empty.
    const Case cases[] = {
        {TSearchKey::Cnpj, QStringLiteral("33333333000191"), kBeta},
        {TSearchKey::Cnpj, QStringLiteral("123456789010"), 0}, // a CEI's number is no CNPJ
        {TSearchKey::Cei, QStringLiteral("123456789010"), kCei},
        {TSearchKey::Cnpj, QStringLiteral("11222333000181"), 0}, // the responsible party alone
        {TSearchKey::Cnpj, QStringLiteral("0"), 0},
    };
    for (const Case& c : cases) {
        const TRegisterSearchResult r = SearchRegister(TSearchKind::Employer, c.key, c.content);
        SCOPED_TRACE(c.content.toStdString());
        // Finding nothing is not an error, so the message code stays empty in every case.
        EXPECT_TRUE(r.messageCode.isEmpty());
        if (c.expected == 0) {
            EXPECT_TRUE(r.entries.empty());
            continue;
        }
        ASSERT_EQ(r.entries.size(), 1u);
        EXPECT_EQ(r.entries[0].inscription, c.expected);
    }
}

TEST_F(RegisterSearchTest, AWorkerFoundByPisGivesOneRowPerBond)
{
    const TRegisterSearchResult r = SearchRegister(TSearchKind::Worker, TSearchKey::Pis, QStringLiteral("10000000001"));
    ASSERT_EQ(r.entries.size(), 2u);
    QStringList admissions;
    for (std::size_t i = 0; i < r.entries.size(); ++i) {
        EXPECT_EQ(r.texts[i][0], QStringLiteral("ANA MARIA LIMA"));
        // The PIS is shown as 100.00000.00-1, and the third column holds the admission date as
        // dd/MM/yyyy.
        EXPECT_EQ(r.texts[i][1], QStringLiteral("100.00000.00-1"));
        EXPECT_EQ(r.entries[i].kind, 1);
        EXPECT_EQ(r.entries[i].pis, kAna);
        EXPECT_EQ(r.entries[i].category, 1);
        admissions << r.texts[i][2];
    }
    // Row order is not asserted, so the date texts are sorted before comparing; sorted as text,
    // "01/07/2019" comes before "02/03/2015".
    admissions.sort();
    EXPECT_EQ(admissions, (QStringList{QStringLiteral("01/07/2019"), QStringLiteral("02/03/2015")}));
    for (std::size_t i = 0; i < r.entries.size(); ++i) {
        // The date text identifies which bond a row belongs to, and that bond's keys are then
        // checked.
        const bool cei = r.texts[i][2] == QStringLiteral("01/07/2019");
        EXPECT_EQ(r.entries[i].inscriptionType, cei ? 2 : 1);
        EXPECT_EQ(r.entries[i].inscription, cei ? kCei : kBeta);
        EXPECT_EQ(r.entries[i].admission, cei ? TDateTime::FromYmd(2019, 7, 1) : TDateTime::FromYmd(2015, 3, 2));
    }
}

TEST_F(RegisterSearchTest, WorkersByANameFragment)
{
    // "lima" matches both workers, which gives three rows: two for kAna's bonds first, then
    // kBruno's single bond at kAlfa last.
    const TRegisterSearchResult r = SearchRegister(TSearchKind::Worker, TSearchKey::Name, QStringLiteral("lima"));
    ASSERT_EQ(r.entries.size(), 3u);
    EXPECT_EQ(r.texts[0][0], QStringLiteral("ANA MARIA LIMA"));
    EXPECT_EQ(r.texts[2][0], QStringLiteral("BRUNO LIMA"));
    EXPECT_EQ(r.entries[2].inscription, kAlfa);
    EXPECT_TRUE(SearchRegister(TSearchKind::Worker, TSearchKey::Name, QStringLiteral("ZULEICA")).entries.empty());
    // A fragment made only of blanks finds nothing rather than every worker.
    EXPECT_TRUE(SearchRegister(TSearchKind::Worker, TSearchKey::Name, QStringLiteral("   ")).entries.empty());
}

TEST_F(RegisterSearchTest, AnApostropheInTheFragmentIsText)
{
    // The apostrophe must reach the query as part of the fragment: no row is found and no message
    // code is set.
    const TRegisterSearchResult r = SearchRegister(TSearchKind::Employer, TSearchKey::Name, QStringLiteral("D'AGUA"));
    EXPECT_TRUE(r.entries.empty());
    EXPECT_TRUE(r.messageCode.isEmpty());
}

} // namespace
