#pragma once

// A register for the collection movement: an accounting office responsible
// for two employers, and bonds built from the register builders that pass
// every participation rule at the payment date 15/12/2026 (a date of the
// sample pro-rata table), to be changed one field at a time.
#include "../register/RegisterBuilders.h"
#include "db/unFBUtils.h"
#include "register/RegisterTree.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace movement_test {

using builders::One;

inline TDateTime D(int y, int m, int d)
{
    return TDateTime::FromYmd(y, m, d);
}

constexpr qint64 kOffice = 11222333000181LL;
constexpr qint64 kFirst = builders::kCnpj;   // "EMPRESA TESTE"
constexpr qint64 kSecond = 33444555000100LL; // "SEGUNDA EMPRESA"
const TDateTime kPayment = D(2026, 12, 15);  // a Tuesday of the sample pro-rata table

// PIS numbers of the workers; the first has a valid check digit, for the
// bonds that go through the register validation.
inline qint64 Pis(int n)
{
    return n == 0 ? builders::kPis : 10000000000LL + n;
}

// The helpers are public so that case tables can use them.
class MovementRegister : public ::testing::Test {
public:
    void SetUp() override
    {
        db_ = &home_.Connect();
        global::SetPaymentDate(TDateTime::Null());
        global::SetProRataEditalDate(TDateTime::Null());
        Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                               "IC_ESTADO_EMPRESA) VALUES (1, %1, 'ESCRITORIO CONTABIL', 'R')")
                    .arg(kOffice));
        builders::InsertEmployer(*db_);
        Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                               "NU_INSS, NU_SIMPLES, IC_ESTADO_EMPRESA) VALUES (1, %1, 'Segunda Empresa', 515, 1, 'E')")
                    .arg(kSecond));
    }
    void TearDown() override
    {
        global::SetPaymentDate(TDateTime::Null());
        global::SetProRataEditalDate(TDateTime::Null());
    }

    void Execute(const QString& sql) { db_->Execute(sql); }
    QString Value(const QString& sql) { return One(*db_, sql); }

    // A terminated category 1 worker (dismissed without cause on
    // 05/03/2024, indemnified notice) whose termination data passes the
    // rules: no remuneration of the month before the termination.
    TBondKey AddBond(int n, qint64 employer = kFirst, const std::function<void(TTrabalhador&)>& change = {})
    {
        TTrabalhador w;
        builders::FillWorker(w, Pis(n));
        w.name = QStringLiteral("TRABALHADOR %1").arg(QChar(QLatin1Char('A' + n)));
        TVinculo& b = w.Bond();
        b.SetLoadRelated(false);
        b.employerInscription = employer;
        b.Termination().previousRemuneration = 0;
        b.SetLoadRelated(true);
        if (change)
            change(w);
        TransactionGuard guard(*db_);
        EXPECT_TRUE(w.Insert()) << w.MessageCode().toStdString() << " " << w.Bond().MessageCode().toStdString();
        guard.Commit();
        return w.Bond().Key();
    }

    // The termination file's header and guides need a state for the office
    // and the employers.
    void GiveStates()
    {
        Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET SG_UF = 'SP' WHERE NU_INSCRICAO = ") +
                QString::number(kOffice));
        Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET SG_UF = 'RJ' WHERE NU_INSCRICAO <> ") +
                QString::number(kOffice));
    }
    // Many terminated category 1 bonds of the first employer, PIS
    // 20000000001 onwards, with termination data that passes every rule at a
    // payment date of December 2026, written in one block.
    void AddTerminatedBonds(int count, int state, const char* movementDate)
    {
        Execute(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                "INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (20000000000 + :I, 'TRABALHADOR ' || "
                ":I); "
                "INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
                "DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, NU_TIPO_INSO_TMDR, "
                "IC_AVISO_PREVIO, QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, DT_MOVIMENTACAO_VINCULO, "
                "IC_VALIDACAO_VINCULO) VALUES (1, %2, 20000000000 + :I, 1, '2015-03-02', 'I1', '411005', '01', "
                "'2015-03-02', 0, 2, 44, %3, '%4', 'N'); "
                "INSERT INTO QDVTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
                "DT_ADMISSAO_VINCULO, VR_REMUNERACAO_RESCISAO, VR_AVISO_PREVIO, IC_ORIGEM_SALDO_RESCISORIO, "
                "IC_TIPO_PNSO_ALMNA) VALUES (1, %2, 20000000000 + :I, 1, '2015-03-02', 3000, 3000, 'N', 'N'); "
                "I = I + 1; END END")
                .arg(QString::number(count), QString::number(kFirst), QString::number(state),
                     QString::fromLatin1(movementDate)));
    }

    void SetState(const TBondKey& key, int state)
    {
        Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = ") +
                QString::number(state) + QStringLiteral(" WHERE ") + key.Where());
    }
    void SetBondColumn(const TBondKey& key, const char* assignment)
    {
        Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET ") + QLatin1String(assignment) +
                QStringLiteral(" WHERE ") + key.Where());
    }
    void SetTerminationColumn(const TBondKey& key, const char* assignment)
    {
        Execute(QStringLiteral("UPDATE QDVTBG06_INFORMACAO_RESCISAO SET ") + QLatin1String(assignment) +
                QStringLiteral(" WHERE ") + key.Where());
    }
    // An account row of the bank for the bond.
    void AddAccount(const TBondKey& key, qint64 bankWorker, int situation, int pisSituation, double balance,
                    TDateTime fileDate, int employerSituation = 0)
    {
        Execute(key.InsertStatement(QStringLiteral("QDVTBG10_CONTA_EMPREGADO_KAVO"),
                                    {QStringLiteral("NO_EMPREGADO"), QStringLiteral("NU_EMPREGADO_MOLVI"),
                                     QStringLiteral("NU_SITUACAO_CONTA_EMPREGADO"), QStringLiteral("NU_SITUACAO_PIS"),
                                     QStringLiteral("VR_SALDO_RESCISORIO"), QStringLiteral("DT_GRAVACAO_ARQUIVO"),
                                     QStringLiteral("NU_SITUACAO_CONTA_EMPRESA")},
                                    {SqlText(QStringLiteral("NOME NO BANCO")), QString::number(bankWorker),
                                     QString::number(situation), QString::number(pisSituation), SqlAmount(balance),
                                     SqlDate(fileDate), QString::number(employerSituation)}));
    }
    // A pending name change reported by the bank on that account.
    void AddChange(const TBondKey& key, qint64 bankWorker)
    {
        Execute(key.InsertStatement(QStringLiteral("QDVTBG05_ALTERACAO_CADASTRAL"),
                                    {QStringLiteral("NU_TIPO_ALTERACAO"), QStringLiteral("DE_CONTEUDO_ANTERIOR"),
                                     QStringLiteral("IC_CONFIRMACAO"), QStringLiteral("NU_EMPREGADO_MOLVI_ALT_CDSTL")},
                                    {QStringLiteral("406"), SqlText(QStringLiteral("NOME NO BANCO")),
                                     QStringLiteral("'N'"), QString::number(bankWorker)}));
    }

    int State(const TBondKey& key)
    {
        return Value(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE ") +
                     key.Where())
            .toInt();
    }
    // The messages of the findings of origin 3, in the order recorded.
    QStringList ClosingFindings()
    {
        QStringList codes;
        auto rows = db_->Select(QStringLiteral("SELECT NU_MENSAGEM, CO_PIS_INCONSISTENCIA FROM "
                                               "QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 3 ORDER BY "
                                               "NU_INCONSISTENCIA"));
        for (rows->First(); !rows->Eof(); rows->Next())
            codes << rows->Fields(0).AsString().rightJustified(4, QLatin1Char('0'));
        return codes;
    }
    // The texts shown through the interaction, each cut to its code or
    // first words ("FE0224", "FE0062", "O item selecionado ...").
    QStringList Shown() const
    {
        QStringList shown;
        for (const auto& m : ui_.Messages())
            shown << (m.caption.isEmpty() ? m.text.section(QLatin1Char(' '), 0, 0)
                                          : m.caption + QStringLiteral(": ") + m.text);
        return shown;
    }
    // The tree entry of a bond, or of an employer (PIS 0).
    const TRecArvore* Entry(const TBondKey& key)
    {
        for (const TRecArvore& e : tree_.Entries())
            if (e.kind == QLatin1String("F") && e.inscription == key.employerInscription && e.pis == key.pis &&
                e.category == key.category && e.admission == key.admission)
                return &e;
        return nullptr;
    }
    const TRecArvore* EmployerEntry(qint64 inscription)
    {
        for (const TRecArvore& e : tree_.Entries())
            if (e.level == tree_level::kEmployer && e.inscription == inscription)
                return &e;
        return nullptr;
    }
    TNodeId Node(const TBondKey& key)
    {
        const TRecArvore* e = Entry(key);
        return e ? e->node : kNoNode;
    }
    TNodeId EmployerNode(qint64 inscription)
    {
        const TRecArvore* e = EmployerEntry(inscription);
        return e ? e->node : kNoNode;
    }
    void Build() { ASSERT_TRUE(tree_.Build()) << tree_.FailureText().toStdString(); }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
    TArvore tree_;
};

} // namespace movement_test
