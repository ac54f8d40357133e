/*
 * Seeds a fresh test database with employers, workers, bonds, bank account rows and file findings
 * through a gtest fixture. SetUp connects to the TestHome database, and every helper after that
 * writes through the shared db_ pointer. Each helper builds one INSERT, except Finding, which
 * fills a TInconsistencia and records it. Text values pass through SqlText, and the account's
 * numbers, amounts and dates pass through SqlInt64, SqlAmount and SqlDate. Bond rows and accounts
 * take their key columns from a TBondKey, whose InsertStatement is given the extra column names
 * and their values.
 */
#pragma once

// The register rows, findings and bank accounts the findings, occurrence and
// balance reports print, stored in a fresh program folder.
#include "db/unFBUtils.h"
#include "movement/UnInconsistencia.h"
#include "register/BondKey.h"
#include "shell/SqlLiterals.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace findings {

constexpr qint64 kEmployerA = 12345678000195LL; // CNPJ
constexpr qint64 kEmployerB = 123456789010LL;   // CEI
constexpr qint64 kPis1 = 20000000005LL;
constexpr qint64 kPis2 = 17000000005LL;
constexpr qint64 kPis3 = 12000000009LL;

// Every bond built here has 1 as its fourth key value and the date 2010-03-01, so two bonds from
// this helper differ only by type, inscription and PIS.
inline TBondKey Bond(int type, qint64 inscription, qint64 pis)
{
    return TBondKey{type, inscription, pis, 1, TDateTime::FromYmd(2010, 3, 1)};
}

// One row of the bank account table. The defaults give a zero balance, situations 0 except the PIS
// situation 1, and fixed file and interest dates, so a test sets only the fields it checks.
struct Account {
    TBondKey bond;
    QString bankName;
    qint64 bankWorker = 0;
    qint64 bankEmployer = 0;
    int accountSituation = 0;
    int employerSituation = 0;
    int pisSituation = 1;
    double balance = 0;
    TDateTime fileDate = TDateTime::FromYmd(2026, 11, 20);
    TDateTime interestDate = TDateTime::FromYmd(2026, 10, 10);
};

class Register : public ::testing::Test {
protected:
    // db_ points into home_, which returned the connection by reference; no helper may run before
    // SetUp sets it.
    void SetUp() override { db_ = &home_.Connect(); }

    // The state defaults to E. The name and state are quoted through SqlText, while the type and
    // inscription are written as plain numbers.
    void Employer(int type, qint64 inscription, const QString& name, const QString& state = QStringLiteral("E"))
    {
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                    "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (%1, %2, %3, %4)")
                         .arg(type)
                         .arg(inscription)
                         .arg(SqlText(name), SqlText(state)));
    }
    void Worker(qint64 pis, const QString& name)
    {
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (%1, %2)")
                         .arg(pis)
                         .arg(SqlText(name)));
    }
    // Writes the bond's key columns plus IC_ESTADO_MOVIMENTO set to the given state.
    void BondRow(const TBondKey& k, int state)
    {
        db_->Execute(k.InsertStatement(QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO"),
                                       {QStringLiteral("IC_ESTADO_MOVIMENTO")}, {QString::number(state)}));
    }
    // The column list and the value list are matched by position, nine each, so adding a column
    // means adding its value at the same place in the second list.
    void StoreAccount(const Account& a)
    {
        db_->Execute(a.bond.InsertStatement(
            QStringLiteral("QDVTBG10_CONTA_EMPREGADO_KAVO"),
            {QStringLiteral("NO_EMPREGADO"), QStringLiteral("NU_EMPREGADO_MOLVI"), QStringLiteral("NU_EMPRESA_MOLVI"),
             QStringLiteral("NU_SITUACAO_CONTA_EMPREGADO"), QStringLiteral("NU_SITUACAO_CONTA_EMPRESA"),
             QStringLiteral("NU_SITUACAO_PIS"), QStringLiteral("VR_SALDO_RESCISORIO"),
             QStringLiteral("DT_GRAVACAO_ARQUIVO"), QStringLiteral("DT_CREDITO_JUROS")},
            {SqlText(a.bankName), SqlInt64(a.bankWorker), SqlInt64(a.bankEmployer), QString::number(a.accountSituation),
             QString::number(a.employerSituation), QString::number(a.pisSituation), SqlAmount(a.balance),
             SqlDate(a.fileDate), SqlDate(a.interestDate)}));
    }

    // One finding as a file process records it.
    void Finding(int origin, int message, const QString& employerType, const QString& employerInscription,
                 const QString& employerName, const QString& content = QString(), const QString& worker = QString(),
                 const QString& pis = QString(), int line = 0, const QString& record = QString())
    {
        // Every finding gets the same responsible office. Admission and category are filled only
        // when a worker name is given, so employer-level findings leave them empty.
        TInconsistencia f;
        f.fileNumber = origin;
        f.message = message;
        f.recordType = record;
        f.line = line;
        f.fieldContent = content;
        f.responsibleType = QStringLiteral("1");
        f.responsibleInscription = QStringLiteral("11222333000181");
        f.responsibleName = QStringLiteral("ESCRITORIO CONTABIL");
        f.employerType = employerType;
        f.employerInscription = employerInscription;
        f.employerName = employerName;
        f.workerName = worker;
        f.pis = pis;
        f.admission = worker.isEmpty() ? QString() : QStringLiteral("01032010");
        f.category = worker.isEmpty() ? QString() : QStringLiteral("1");
        // ASSERT_EQ in a void helper ends only this helper when Record() does not return 1; the
        // calling test goes on unless it checks for a fatal failure.
        ASSERT_EQ(f.Record(), 1);
    }

    TestHome home_;
    // Null until SetUp runs.
    TIbxUtils* db_ = nullptr;
};

} // namespace findings
