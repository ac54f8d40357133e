/*
 * Builds the two balance reports from the worker account table; both share the kAccounts query and
 * the formatting helpers below. TRelSaldoEmpresa appends an employer filter and an ORDER BY, then
 * walks the sorted rows into one group per employer, summing balances in integer cents for each
 * employer's total and for a grand total. TRelSaldoTrabalhador narrows the same query to a bond or
 * a PIS and turns each matching account into a group of labelled rows. Both return none with
 * "0144" on a database exception, and none with an empty code when no account matched.
 */
#include "reports/RelSaldo.h"

#include "db/unTDBUtils.h"
#include "reports/RelOcorrenciaChave.h"
#include "reports/ReportTexts.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

namespace {

const QString kDatabase = QStringLiteral("0144");

// The accounts with their employer's name; the name printed for the worker
// is the one the bank's file reported, as the consultation shows it.
const QString kAccounts =
    QStringLiteral("SELECT CONTA.NU_TIPO_INSO_EMPRA, CONTA.NU_INSCRICAO, CONTA.NU_PIS, CONTA.NU_CATEGORIA, "
                   "CONTA.DT_ADMISSAO_VINCULO, CONTA.NO_EMPREGADO, CONTA.NU_EMPREGADO_MOLVI, CONTA.NU_EMPRESA_MOLVI, "
                   "CONTA.VR_SALDO_RESCISORIO, CONTA.DT_GRAVACAO_ARQUIVO, CONTA.DT_CREDITO_JUROS, EMP.NO_RAZAO_SOCIAL "
                   "FROM QDVTBG10_CONTA_EMPREGADO_KAVO CONTA "
                   "LEFT JOIN QDVTBG02_EMPRESA EMP ON EMP.NU_TIPO_INSO_EMPRA = CONTA.NU_TIPO_INSO_EMPRA AND "
                   "EMP.NU_INSCRICAO = CONTA.NU_INSCRICAO "
                   "WHERE CONTA.NU_SITUACAO_CONTA_EMPREGADO <> 3");

// Each pair becomes one parenthesised type-and-inscription test, so that several can be joined
// with OR.
QString EmployerCondition(const std::pair<int, qint64>& employer)
{
    return QStringLiteral("(CONTA.NU_TIPO_INSO_EMPRA = ") + SqlInteger(employer.first) +
           QStringLiteral(" AND CONTA.NU_INSCRICAO = ") + SqlInt64(employer.second) + QLatin1Char(')');
}

QString Category(int category)
{
    // Category 5 prints as "05"; categories of three or more digits are left as they are.
    return QString::number(category).rightJustified(2, QLatin1Char('0'));
}

QString Pis(qint64 pis)
{
    return pis == 0 ? QString() : FormatPis(QString::number(pis));
}

// Zero means no bank number and prints as an empty cell rather than as a run of zeros.
QString BankNumber(qint64 number, int digits)
{
    return number == 0 ? QString() : PadLeftZeros(QString::number(number), digits);
}

// "dd/mm/yyyy"; a date left at the start of the day count (30/12/1899)
// prints as "00000000", no date as nothing.
QString DateText(const TField& field)
{
    const TDateTime date = field.AsDateOrNull();
    if (date.Value() == 0)
        return QStringLiteral("00000000");
    return ReportDate(date);
}

// Stored with two decimals: the sum in cents is exact.
qint64 Cents(const TField& field)
{
    return AmountCents(field.AsFloat());
}

QString CentsText(qint64 cents)
{
    // Divides only for printing: 12345 cents is passed on as 123.45.
    return FormatAmount(static_cast<double>(cents) / 100.0);
}

} // namespace

QString TRelSaldoEmpresa::OrderColumns(TOrder order, bool descending)
{
    // Type and inscription always lead the list, because Build groups consecutive rows by
    // employer. The chosen column then sorts the workers within each employer; for example,
    // Balance with descending gives "..., CONTA.VR_SALDO_RESCISORIO DESC, CONTA.NU_PIS, ...".
    const QString direction = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    QString column;
    switch (order) {
    case TOrder::Name:
        column = QStringLiteral("CONTA.NO_EMPREGADO");
        break;
    case TOrder::Admission:
        column = QStringLiteral("CONTA.DT_ADMISSAO_VINCULO");
        break;
    case TOrder::Balance:
        column = QStringLiteral("CONTA.VR_SALDO_RESCISORIO");
        break;
    case TOrder::Pis:
        column = QStringLiteral("CONTA.NU_PIS");
        break;
    }
    // Ties in the same order the grid shows them when unsorted.
    return QStringLiteral("CONTA.NU_TIPO_INSO_EMPRA, CONTA.NU_INSCRICAO, ") + column + direction +
           QStringLiteral(", CONTA.NU_PIS, CONTA.DT_ADMISSAO_VINCULO, CONTA.NU_CATEGORIA, CONTA.NU_EMPREGADO_MOLVI");
}

std::optional<TReportModel> TRelSaldoEmpresa::Build(const std::vector<std::pair<int, qint64>>& employers, TOrder order,
                                                    bool descending)
{
    messageCode_.clear();
    QString sql = kAccounts;
    // With no employer given, no filter is added and every account outside situation 3 is
    // reported.
    if (!employers.empty()) {
        QStringList conditions;
        for (const auto& e : employers)
            conditions << EmployerCondition(e);
        // The outer parentheses keep the OR list as one term; without them, the situation test in
        // kAccounts would bind only to the first employer. Two employers give " AND ((...) OR
        // (...))".
        sql += QStringLiteral(" AND (") + conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    sql += QStringLiteral(" ORDER BY ") + OrderColumns(order, descending);

    TReportModel model;
    model.frame = TReportFrame::Portrait;
    model.version = VersionText(false);
    model.title = QStringLiteral("RELATÓRIO DE SALDO PARA FINS RESCISÓRIOS POR EMPRESA");
    model.columns = {{QStringLiteral("NOME TRABALHADOR"), 2.45, TCellAlign::Left},
                     {QStringLiteral("CÓDIGO TRABALHADOR MOLVI"), 1.95, TCellAlign::Left},
                     {QStringLiteral("PIS/PASEP"), 1.5, TCellAlign::Left},
                     {QStringLiteral("ADMISSÃO"), 1.05, TCellAlign::Left},
                     {QStringLiteral("CATEGORIA"), 1.0, TCellAlign::Center},
                     {QStringLiteral("SALDO PARA FINS RESCISÓRIOS"), 2.3, TCellAlign::Right},
                     {QStringLiteral("CRED. JUROS"), 1.05, TCellAlign::Center}};
    try {
        auto rows = global::Db().Select(sql);
        int groupType = -1;
        qint64 groupInscription = -1;
        // Balances are summed in cents so that totals stay exact. groupCents restarts for each
        // employer, while totalCents runs over the whole report.
        qint64 groupCents = 0;
        qint64 totalCents = 0;
        // Writes the running employer sum into the last group's totals row, under the balance
        // column. It runs before each new group is pushed and once after the loop, and does
        // nothing before the first group exists.
        const auto closeGroup = [&] {
            if (!model.groups.empty())
                model.groups.back().totals = {QStringLiteral("TOTAL DA EMPRESA"),
                                              QString(),
                                              QString(),
                                              QString(),
                                              QString(),
                                              CentsText(groupCents),
                                              QString()};
        };
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const auto field = [&rows](const char* name) { return rows->FieldByName(QLatin1String(name)); };
            const int type = field("NU_TIPO_INSO_EMPRA").AsInteger();
            const qint64 inscription = field("NU_INSCRICAO").AsInt64();
            if (type != groupType || inscription != groupInscription) {
                // The finished employer gets its total before groupCents is reset below.
                closeGroup();
                TReportGroup group;
                group.header << QStringLiteral("EMPRESA: ") + TRelOcorrenciaChave::InscriptionText(type, inscription) +
                                    QStringLiteral(" - ") + field("NO_RAZAO_SOCIAL").AsString().trimmed()
                             << QStringLiteral("CÓDIGO DA EMPRESA NA MOLVI: ") +
                                    BankNumber(field("NU_EMPRESA_MOLVI").AsInt64(), 1);
                model.groups.push_back(std::move(group));
                groupType = type;
                groupInscription = inscription;
                groupCents = 0;
            }
            // The same cents value feeds the row, the employer sum and the grand total, so the
            // printed totals add up to the printed rows: rows of 100.00 and 50.50 give an employer
            // total of 150.50.
            const qint64 cents = Cents(field("VR_SALDO_RESCISORIO"));
            groupCents += cents;
            totalCents += cents;
            model.groups.back().rows.push_back(
                {field("NO_EMPREGADO").AsString().trimmed(), BankNumber(field("NU_EMPREGADO_MOLVI").AsInt64(), 11),
                 Pis(field("NU_PIS").AsInt64()), DateText(field("DT_ADMISSAO_VINCULO")),
                 Category(field("NU_CATEGORIA").AsInteger()), CentsText(cents), DateText(field("DT_CREDITO_JUROS"))});
        }
        // Closes the last employer, which no later change of employer would close.
        closeGroup();
        // The grand total prints only when there are at least two employers; with one, it would
        // repeat the employer total.
        if (model.groups.size() > 1)
            model.summaryTotals = {QStringLiteral("TOTAL GERAL"), QString(), QString(), QString(), QString(),
                                   CentsText(totalCents),         QString()};
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return std::nullopt;
    }
    if (model.groups.empty())
        return std::nullopt;
    return model;
}

std::optional<TReportModel> TRelSaldoTrabalhador::Build(const TSelection& selection)
{
    messageCode_.clear();
    QString sql = kAccounts;
    // A bond takes precedence: its key already fixes the PIS and the employer, so pis and employer
    // are ignored in that case.
    if (selection.bond) {
        sql += QStringLiteral(" AND ") + selection.bond->Where(QStringLiteral("CONTA"));
    } else {
        // Without a bond, the PIS filter is always added, and a given employer only narrows it
        // further.
        sql += QStringLiteral(" AND CONTA.NU_PIS = ") + SqlInt64(selection.pis);
        if (selection.employer)
            sql += QStringLiteral(" AND ") + EmployerCondition(*selection.employer);
    }
    // The bank's worker number narrows either branch, picking one account when a bond has several.
    if (selection.bankWorkerNumber)
        sql += QStringLiteral(" AND CONTA.NU_EMPREGADO_MOLVI = ") + SqlInt64(*selection.bankWorkerNumber);
    // Sorting by employer first, then admission and category, keeps one PIS's accounts at an
    // employer together.
    sql += QStringLiteral(" ORDER BY CONTA.NU_TIPO_INSO_EMPRA, CONTA.NU_INSCRICAO, CONTA.DT_ADMISSAO_VINCULO, "
                          "CONTA.NU_CATEGORIA, CONTA.NU_EMPREGADO_MOLVI");

    TReportModel model;
    model.frame = TReportFrame::Portrait;
    model.version = VersionText(false);
    model.title = QStringLiteral("RELATÓRIO DE SALDO PARA FINS RESCISÓRIOS POR TRABALHADOR");
    // One account is a form of labelled values.
    model.columns = {{QString(), 1.6, TCellAlign::Left}, {QString(), 4.4, TCellAlign::Left}};
    try {
        auto rows = global::Db().Select(sql);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const auto field = [&rows](const char* name) { return rows->FieldByName(QLatin1String(name)); };
            const int type = field("NU_TIPO_INSO_EMPRA").AsInteger();
            const qint64 inscription = field("NU_INSCRICAO").AsInt64();
            // Each account is a separate group headed by its worker, with no totals.
            TReportGroup account;
            account.header << QStringLiteral("TRABALHADOR: ") + Pis(field("NU_PIS").AsInt64()) + QStringLiteral(" - ") +
                                  field("NO_EMPREGADO").AsString().trimmed();
            const auto row = [&account](const QString& label, const QString& value) {
                account.rows.push_back({label, value});
            };
            row(QStringLiteral("EMPRESA"), field("NO_RAZAO_SOCIAL").AsString().trimmed());
            row(QStringLiteral("INSCRIÇÃO"), TRelOcorrenciaChave::InscriptionText(type, inscription));
            row(QStringLiteral("CÓDIGO EMPRESA MOLVI"), BankNumber(field("NU_EMPRESA_MOLVI").AsInt64(), 1));
            row(QStringLiteral("NOME TRABALHADOR "), field("NO_EMPREGADO").AsString().trimmed());
            row(QStringLiteral("CÓDIGO TRABALHADOR MOLVI "), BankNumber(field("NU_EMPREGADO_MOLVI").AsInt64(), 11));
            row(QStringLiteral("PIS/PASEP"), Pis(field("NU_PIS").AsInt64()));
            row(QStringLiteral("ADMISSÃO"), DateText(field("DT_ADMISSAO_VINCULO")));
            row(QStringLiteral("CATEGORIA"), Category(field("NU_CATEGORIA").AsInteger()));
            // The balance's date is the date the bank's file was recorded, not the interest credit
            // date that the employer report shows.
            row(QStringLiteral("SALDO EM  "), DateText(field("DT_GRAVACAO_ARQUIVO")));
            row(QStringLiteral("SALDO PARA FINS RESCISÓRIOS "), CentsText(Cents(field("VR_SALDO_RESCISORIO"))));
            model.groups.push_back(std::move(account));
        }
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return std::nullopt;
    }
    if (model.groups.empty())
        return std::nullopt;
    return model;
}
