/*
 * Writes a small register straight into the database as SQL text built with QString::arg. There is
 * one helper each for an employer, a worker, a bond and a registration change, and each issues one
 * INSERT. Store calls them in the order employers, workers, bonds, changes. Values are spliced in
 * as given: Employer and Change wrap the name, state and bank name in quotes themselves. The
 * worker's CTPS, series and birth date, and the bond's option date, movement date and code, must
 * be passed as ready SQL literals or NULL.
 */
#pragma once

// A small register for the register lists (the bakery's address texts as
// long as the payroll file's fields allow): an accountant's office that is
// only the responsible party, three employers (a CNPJ, a CEI and one that is
// also the responsible party, without workers), four bonds of three workers
// and two registration changes reported by the bank.
#include "db/unTDBUtils.h"
#include "support/CliTestSupport.h"

#include <QString>

namespace register_fixture {

constexpr qint64 kOffice = 11222333000181LL;
constexpr qint64 kPadaria = 12345678000195LL;
constexpr qint64 kConstrutora = 51234567890LL; // a CEI: printed with 12 digits
constexpr qint64 kAcougue = 99888777000166LL;

// Name order ANA, JOSE, MARIA; PIS order MARIA, JOSE, ANA; admission order
// ANA, MARIA, JOSE at the bakery.
inline qint64 MariaPis()
{
    // The PIS is recomputed from the same seed on every call, so Store and the tests that look
    // rows up agree on it without a stored constant.
    return cli_test::Pis(1100000001).toLongLong();
}
inline qint64 JosePis()
{
    return cli_test::Pis(1200000002).toLongLong();
}
inline qint64 AnaPis()
{
    return cli_test::Pis(1300000003).toLongLong();
}

// rest holds extra column names and values holds their literals, each with a leading comma, or
// both empty for none; they must name the same number of columns. arg(rest) is called first
// because %1 sits in the column list and QString::arg fills the lowest-numbered marker. The last
// call fills %4, %5 and %6 at once.
inline void Employer(TDBUtils& db, int type, qint64 inscription, const QString& name, const QString& state,
                     const QString& rest = QString(), const QString& values = QString())
{
    db.Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                              "IC_ESTADO_EMPRESA%1) VALUES (%2, %3, '%4', '%5'%6)")
                   .arg(rest)
                   .arg(type)
                   .arg(inscription)
                   .arg(name, state, values));
}

// ctps, series and birth are spliced unquoted, so callers pass literals such as '12345' or NULL.
// Sex 1 and education level 7 are the same for every worker.
inline void Worker(TDBUtils& db, qint64 pis, const QString& name, const QString& ctps, const QString& series,
                   const QString& birth)
{
    db.Execute(QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO, NU_CTPS, NU_SERIE_CTPS, "
                              "DT_NASCIMENTO, IC_SEXO, NU_GRAU_INSTRUCAO) VALUES (%1, '%2', %3, %4, %5, 1, 7)")
                   .arg(pis)
                   .arg(name, ctps, series, birth));
}

// Dates and texts as SQL literals ("NULL" for none).
inline void Bond(TDBUtils& db, int type, qint64 inscription, qint64 pis, int category, const QString& admission,
                 const QString& option, const QString& movementDate, const QString& movementCode, int takerType,
                 qint64 taker, int notice)
{
    // The admission is quoted here because it is part of the key and is never NULL. A taker type
    // or inscription of 0 is written as NULL, and the movement state is always 0. After %1 to %4
    // are filled one by one and %5 to %8 in one call, the remaining lowest markers are %9, %10 and
    // %11, in that order.
    db.Execute(QStringLiteral("INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                              "NU_CATEGORIA, DT_ADMISSAO_VINCULO, DT_OPCAO, DT_MOVIMENTACAO_VINCULO, "
                              "CO_MOVIMENTACAO, NU_TIPO_INSO_TMDR, NU_INSCRICAO_TMDR, IC_AVISO_PREVIO, "
                              "IC_ESTADO_MOVIMENTO) VALUES (%1, %2, %3, %4, '%5', %6, %7, %8, %9, %10, %11, 0)")
                   .arg(type)
                   .arg(inscription)
                   .arg(pis)
                   .arg(category)
                   .arg(admission, option, movementDate, movementCode)
                   .arg(takerType == 0 ? QStringLiteral("NULL") : QString::number(takerType))
                   .arg(taker == 0 ? QStringLiteral("NULL") : QString::number(taker))
                   .arg(notice));
}

inline void Change(TDBUtils& db, int type, qint64 inscription, qint64 pis, int category, const QString& admission,
                   const QString& bankName, qint64 bankEmployer, qint64 bankWorker)
{
    // Every change has type 406 and confirmation 'N'. bankName fills DE_CONTEUDO_ANTERIOR, and the
    // bank's employer and worker numbers fill the last two columns.
    db.Execute(QStringLiteral("INSERT INTO QDVTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                              "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, DE_CONTEUDO_ANTERIOR, "
                              "IC_CONFIRMACAO, NU_EMPRESA_MOLVI_ALT_CADASTRAL, NU_EMPREGADO_MOLVI_ALT_CDSTL) VALUES "
                              "(%1, %2, %3, %4, '%5', 406, '%6', 'N', %7, %8)")
                   .arg(type)
                   .arg(inscription)
                   .arg(pis)
                   .arg(category)
                   .arg(admission, bankName)
                   .arg(bankEmployer)
                   .arg(bankWorker));
}

// Inserts in the order employers, workers, bonds, changes, so each bond and change names an
// employer and worker already stored.
inline void Store(TDBUtils& db)
{
    Employer(db, 1, kOffice, QStringLiteral("ESCRITORIO CONTABIL"), QStringLiteral("R"));
    // The bakery has eleven extra columns with eleven values, among them the longest address texts
    // and an e-mail. The two strings must keep the same count when one is changed.
    Employer(db, 1, kPadaria, QStringLiteral("PADARIA BOM PAO LTDA"), QStringLiteral("E"),
             QStringLiteral(", DE_LOGRADOURO, NO_BAIRRO, NO_LOCALIDADE, SG_UF, NU_CEP, NU_DDD, NU_TELEFONE, NU_IBGE, "
                            "NU_INSS, NU_SIMPLES, CO_ENDERECO_VIRTUAL_CONTATO"),
             QStringLiteral(", 'RUA DOUTOR JOSE BONIFACIO DE ANDRADA E SILVA 12345', "
                            "'JARDIM DAS OLIVEIRAS', 'SAO JOSE DOS PINHAIS', 'PR', 1310100, 11, 33334444, 4721102, "
                            "515, 1, 'contato.financeiro.departamento.pessoal@padariabompao.com.br'"));
    // Ten extra columns and ten values; the inscription type 2 goes with the 11-digit CEI
    // constant.
    Employer(db, 2, kConstrutora, QStringLiteral("CONSTRUTORA ALFA"), QStringLiteral("E"),
             QStringLiteral(", DE_LOGRADOURO, NO_BAIRRO, NO_LOCALIDADE, SG_UF, NU_CEP, NU_DDD, NU_TELEFONE, NU_IBGE, "
                            "NU_INSS, NU_SIMPLES"),
             QStringLiteral(", 'QUADRA 5 LOTE 10', 'ASA SUL', 'BRASILIA', 'DF', 70390100, 61, 987654321, 4120400, "
                            "507, 2"));
    // The butcher's is in state A, with only a contact name and CEP 0 beyond the basic columns,
    // and its name carries a cedilla.
    Employer(db, 1, kAcougue, QStringLiteral("AÇOUGUE CENTRAL"), QStringLiteral("A"),
             QStringLiteral(", NO_CONTATO, NU_CEP"), QStringLiteral(", 'JOAO CONTADOR SOUZA', 0"));

    Worker(db, MariaPis(), QStringLiteral("MARIA DA SILVA"), QStringLiteral("'12345'"), QStringLiteral("'12'"),
           QStringLiteral("'1980-05-10'"));
    Worker(db, JosePis(), QStringLiteral("JOSE DE SOUZA"), QStringLiteral("'7654321'"), QStringLiteral("'54321'"),
           QStringLiteral("'1975-01-31'"));
    // A director: the work card stored is not printed.
    Worker(db, AnaPis(), QStringLiteral("ANA LIMA"), QStringLiteral("'999'"), QStringLiteral("'1'"),
           QStringLiteral("NULL"));

    // Maria at the bakery: admitted on the leap day 2000-02-29, with movement I1 on 2026-11-30,
    // the office as the type-1 service taker, and notice 2.
    Bond(db, 1, kPadaria, MariaPis(), 1, QStringLiteral("2000-02-29"), QStringLiteral("'2000-02-29'"),
         QStringLiteral("'2026-11-30'"), QStringLiteral("'I1'"), 1, kOffice, 2);
    // Jose has no option, movement or taker: the NULL literals cover the texts, and the zero taker
    // type and inscription become NULL too. His notice is written as 0, not NULL.
    Bond(db, 1, kPadaria, JosePis(), 1, QStringLiteral("2010-01-04"), QStringLiteral("NULL"), QStringLiteral("NULL"),
         QStringLiteral("NULL"), 0, 0, 0);
    // An option date stored as the start of the day count.
    Bond(db, 1, kPadaria, AnaPis(), 5, QStringLiteral("1995-06-01"), QStringLiteral("'1899-12-30'"),
         QStringLiteral("'2026-10-15'"), QStringLiteral("'J'"), 0, 0, 1);
    // Ana has two bonds, one per employer, under categories 5 and 1. At the builder, the taker is
    // the builder itself, with type 2.
    Bond(db, 2, kConstrutora, AnaPis(), 1, QStringLiteral("2019-07-01"), QStringLiteral("'2019-07-01'"),
         QStringLiteral("'2026-12-01'"), QStringLiteral("'K'"), 2, kConstrutora, 3);

    // Each change repeats the full key of a bond above (type, inscription, PIS, category,
    // admission): Maria's at the bakery and Ana's at the builder.
    Change(db, 1, kPadaria, MariaPis(), 1, QStringLiteral("2000-02-29"), QStringLiteral("MARIA DA SILVA SANTOS"), 123,
           4567);
    Change(db, 2, kConstrutora, AnaPis(), 1, QStringLiteral("2019-07-01"), QStringLiteral("ANA LIMA SOUZA"), 999, 89);
}

} // namespace register_fixture
