/*
 * Test data for the register tests: fixed CNPJ, CEI and PIS numbers, an insert of an employer row,
 * and a filler that gives a worker, its bond and its termination values which pass every check.
 * Tests insert the employers they need, fill a worker, change one field and then check it in
 * memory or save it. One reads a single value back from the database, so a test can assert on what
 * was stored.
 */
#pragma once

// Builders for register tests: one consistent employer, worker and bond that
// passes every check, to be changed one field at a time.
#include "db/unTDBUtils.h"
#include "register/UnRescisao.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"

#include <QString>

namespace builders {

constexpr qint64 kCnpj = 12345678000195LL;
constexpr qint64 kCei = 123456789010LL;
constexpr qint64 kPis = 17000000005LL;
constexpr qint64 kOtherPis = 20000000005LL;

inline void InsertEmployer(TDBUtils& db, int type = 1, qint64 inscription = kCnpj, const char* fpas = "515")
{
    // Type and inscription identify the employer. Every employer gets the same name and is
    // inserted with state 'E'. The fpas text is placed in the SQL without quotes, so it must be a
    // numeric literal.
    db.Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, NU_INSS, "
                              "NU_SIMPLES, IC_ESTADO_EMPRESA) VALUES (%1, %2, 'EMPRESA TESTE', %3, 1, 'E')")
                   .arg(type)
                   .arg(inscription)
                   .arg(QLatin1String(fpas)));
}

// A terminated category 1 worker of the CNPJ employer, dismissed without
// cause (I1) on 05/03/2024 with indemnified notice.
inline void FillWorker(TTrabalhador& w, qint64 pis = kPis)
{
    // The worker keeps the PIS as text, left-padded with zeros to eleven digits, while the bond
    // keeps it as a number.
    w.pis = QString::number(pis).rightJustified(11, QLatin1Char('0'));
    w.name = QStringLiteral("MARIA DA SILVA");
    w.ctps = QStringLiteral("1234567");
    w.ctpsSeries = QStringLiteral("12345");
    w.sex = 2;
    w.birthDate = TDateTime::FromYmd(1980, 5, 10);
    w.education = QStringLiteral("07");
    w.cpf = QStringLiteral("52998224725");
    TVinculo& b = w.Bond();
    b.SetLoadRelated(false);
    b.employerType = 1;
    b.employerInscription = kCnpj;
    b.pis = pis;
    b.category = 1;
    b.admission = TDateTime::FromYmd(2015, 3, 2);
    // The option date is set to the admission date, which is the value the option-date cases below
    // change.
    b.optionDate = b.admission;
    b.movementDate = TDateTime::FromYmd(2024, 3, 5);
    b.movementCode = QStringLiteral("I1");
    b.withdrawalCode = QStringLiteral("01");
    b.cbo = QStringLiteral("411005");
    b.noticeIndicator = 2;
    b.weeklyHours = 44;
    b.replacementFlag = QStringLiteral("N");
    TRescisao& t = b.Termination();
    t.previousRemuneration = 3000;
    t.terminationRemuneration = 3000;
    t.noticeAmount = 3000;
    // Turned off while the fields below are set and turned back on before returning, so the bond
    // leaves FillWorker with related loading on.
    t.pensionIndicator = QStringLiteral("N");
    b.SetLoadRelated(true);
}

inline QString One(TDBUtils& db, const QString& sql)
{
    auto rows = db.Select(sql);
    if (rows->IsEmpty())
        return QStringLiteral("<none>");
    rows->First();
    return rows->Fields(0).AsString();
}

}  // namespace builders
