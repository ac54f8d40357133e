/*
 * Reads, in two grouped queries, each PIS's earliest admission date and each bond's latest
 * balance-complement competence into hash tables. While the snapshot lives, it is the current one
 * of its thread. Construction pushes it onto a per-thread chain: the snapshot that was current
 * before is kept and restored by the destructor, so nested snapshots must be destroyed in reverse
 * order of creation. AdmittedBefore and ComplementAfter then answer from the tables without
 * further database access.
 */
#include "register/RegisterSnapshot.h"

#include "db/unTDBUtils.h"
#include "shell/unGlobal.h"

namespace {
// The innermost open snapshot of this thread; each thread sees only its own.
thread_local const TRegisterSnapshot* tCurrent = nullptr;
} // namespace

TRegisterSnapshot::TRegisterSnapshot()
{
    TDBUtils& db = global::Db();
    // Bonds without an admission date never answer "admitted before".
    auto bonds = db.Select(QStringLiteral("SELECT NU_PIS, MIN(DT_ADMISSAO_VINCULO) FROM "
                                          "QDVTBG04_VINCULO_EMPREGATICIO WHERE DT_ADMISSAO_VINCULO IS NOT NULL "
                                          "GROUP BY NU_PIS"));
    // One earliest admission per PIS. A PIS with no dated bond is absent and so answers false.
    for (bonds->First(); !bonds->Eof(); bonds->Next())
        earliestAdmission_.insert(bonds->Fields(0).AsInt64(), bonds->Fields(1).AsDateTime().Date());
    auto complements = db.Select(
        QStringLiteral("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, "
                       "MAX(AA_COMPETENCIA * 100 + MM_COMPETENCIA) FROM QDVTBG07_COMPLEMENTO_SALDO WHERE "
                       "AA_COMPETENCIA IS NOT NULL AND MM_COMPETENCIA IS NOT NULL GROUP BY NU_TIPO_INSO_EMPRA, "
                       "NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO"));
    // Bonds are keyed by text built from all five key fields. The competence is year * 100 +
    // month, so March 2024 is 202403 and a plain integer comparison orders competences.
    for (complements->First(); !complements->Eof(); complements->Next())
        latestCompetence_.insert(KeyText(complements->Fields(0).AsInteger(), complements->Fields(1).AsInt64(),
                                         complements->Fields(2).AsInt64(), complements->Fields(3).AsInteger(),
                                         complements->Fields(4).AsDateTime().Date()),
                                 complements->Fields(5).AsInteger());
    // Registered only after both reads. If a query throws, the constructor never completes and the
    // thread's current snapshot stays as it was.
    previous_ = tCurrent;
    tCurrent = this;
}

TRegisterSnapshot::~TRegisterSnapshot()
{
    tCurrent = previous_;
}

const TRegisterSnapshot* TRegisterSnapshot::Current()
{
    return tCurrent;
}

QString TRegisterSnapshot::KeyText(int employerType, qint64 inscription, qint64 pis, int category,
                                   const QDate& admission)
{
    // The admission enters as its Julian day number, so the key does not depend on date
    // formatting. Type 1, inscription 123, PIS 456 and category 1 give "1:123:456:1:" followed by
    // that day number.
    return QStringLiteral("%1:%2:%3:%4:%5")
        .arg(QString::number(employerType), QString::number(inscription), QString::number(pis),
             QString::number(category), QString::number(admission.toJulianDay()));
}

bool TRegisterSnapshot::AdmittedBefore(qint64 pis, const QDate& date) const
{
    const auto found = earliestAdmission_.constFind(pis);
    // Strictly before: an earliest admission on the date itself answers false.
    return found != earliestAdmission_.constEnd() && *found < date;
}

bool TRegisterSnapshot::ComplementAfter(const TBondKey& key, int yearMonth) const
{
    // A bond without an admission date has no complement.
    if (key.admission.IsNull() || key.admission.IsInvalid())
        return false;
    const auto found = latestCompetence_.constFind(
        KeyText(key.employerType, key.employerInscription, key.pis, key.category, key.admission.Date()));
    // Strictly after: a latest competence equal to yearMonth answers false.
    return found != latestCompetence_.constEnd() && *found > yearMonth;
}
