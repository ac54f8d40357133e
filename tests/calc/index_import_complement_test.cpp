// The index import recomputes every balance complement of the bonds not
// closed in a movement at the JAM of the new pro-rata edital, and rewrites
// their totals, in the transaction that replaced the tables.
#include "../files_in/IndexPackageBuilder.h"
#include "../register/RegisterBuilders.h"
#include "IndexTestSupport.h"
#include "calc/unComplementoSaldo.h"
#include "files/in/unImportacaoIndice.h"
#include "shell/unGlobal.h"

namespace {

using namespace builders;
using namespace index_package;

// Checks that importing an index package reprices the balance complements of bonds still open and
// leaves a closed bond's complement as it was. The test saves two bonds and gives each a
// complement before any pro-rata edital is set. It then marks one bond closed and imports a
// package with an October 2026 JAM row. The fixture's helpers save bonds and read back each bond's
// complement deposit and its termination total.
class IndexImportComplements : public EmptyIndexTables {
protected:
    // Import sets a global edital date, so resetting it here keeps it from leaking into later
    // tests, even when an assertion ends a test early.
    void TearDown() override { global::SetProRataEditalDate(TDateTime::Null()); }

    TBondKey SaveBond(qint64 pis)
    {
        // A bond needs an employer row, so one is inserted only when none exists, letting several
        // bonds share it.
        if (One(*db_, QStringLiteral("SELECT COUNT(*) FROM QDVTBG02_EMPRESA")) == QStringLiteral("0"))
            InsertEmployer(*db_);
        TTrabalhador w;
        FillWorker(w, pis);
        TransactionGuard guard(*db_);
        w.Insert();
        guard.Commit();
        return w.Bond().Key();
    }

    QString Deposit(const TBondKey& key)
    {
        // Concatenating with '' turns the numeric deposit into text, so results compare as strings
        // such as "80.00".
        return One(*db_,
                   QStringLiteral("SELECT VR_DEPOSITO || '' FROM QDVTBG07_COMPLEMENTO_SALDO WHERE ") + key.Where());
    }

    QString Total(const TBondKey& key)
    {
        // COALESCE maps a total that was never written to -1, so it reads "-1" rather than an
        // empty string.
        return One(*db_, QStringLiteral("SELECT COALESCE(VR_DEPOSITO_CMPLO_SALDO, -1) || '' FROM "
                                        "QDVTBG06_INFORMACAO_RESCISAO WHERE ") +
                             key.Where());
    }
};

TEST_F(IndexImportComplements, AreRecomputedAtTheNewEdital)
{
    global::SetProRataEditalDate(TDateTime::Null());
    const TBondKey open = SaveBond(kPis);
    const TBondKey closed = SaveBond(kOtherPis);
    // This state value marks the second bond as closed in a movement, which the import must leave
    // untouched.
    db_->Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE ") +
                 closed.Where());
    for (const TBondKey& key : {open, closed}) {
        TComplementoSaldo c;
        c.key = key;
        c.kind = QStringLiteral("1");
        c.year = QStringLiteral("2026");
        c.month = QStringLiteral("10");
        c.remuneration = 1000.00;
        ASSERT_TRUE(c.AddComplement()) << c.MessageCode().toStdString();
        ASSERT_TRUE(c.UpdateBondTotal());
    }
    // With no edital date set, the complement carries no JAM, so the deposit is 80.00 on a
    // remuneration of 1000.00.
    ASSERT_EQ(Deposit(open), QStringLiteral("80.00")) << "no edital: no JAM";

    // The package's simplified table gives October 2026 a JAM of 1.25 %
    // under the edital of its pro-rata table, 01/03/2027.
    Package package = SoundPackage();
    package[QStringLiteral("SIMPLIFICADO")].content +=
        "INSERT INTO QDVTBT17_INDICE_SIMPLIFICADO (DT_EDITAL_SIMPLIFICADO, DT_COMPETENCIA_SIMPLIFICADO, "
        "IN_JAM_OPCAO_MAIOR_0971) VALUES ('2027-03-01', '2026-10-01', 0.012500000)\r\n";
    const QString path = home_.Path(QStringLiteral("IndicesZOLT.zip"));
    WritePackage(path, package);
    TImportacaoIndice import;
    ASSERT_TRUE(import.Import(path)) << import.Reason().toStdString();
    EXPECT_EQ(global::ProRataEditalDate(), TDateTime::FromYmd(2027, 3, 1));
    // 80.00 plus the package's 1.25 % JAM gives 80.00 x 1.0125 = 81.00, written both to the
    // complement and to the bond's total.
    EXPECT_EQ(Deposit(open), QStringLiteral("81.00"));
    EXPECT_EQ(Total(open), QStringLiteral("81.00"));
    EXPECT_EQ(Deposit(closed), QStringLiteral("80.00")) << "closed in a movement";
    EXPECT_EQ(Total(closed), QStringLiteral("80.00"));
}

} // namespace
