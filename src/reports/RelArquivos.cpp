/*
 * Builds the printable models of the sent-file lists from the rows TArquivosEnviados reads for a
 * selection. rel_arquivos::Build picks one of the three report classes by file type and copies out
 * its message code. Each class's Build fetches rows through Rows, sets the title and columns, then
 * fills the groups: two of them through WorkerGroups, the resend list through its own loop. The
 * rel_arquivos helpers format protocols, inscriptions, typed lines and dates for cells and
 * headings.
 */
#include "reports/RelArquivos.h"

#include "shell/Conversions.h"
#include "shell/Dates.h"

namespace {

// Message code for a selection with nothing to print; rel_arquivos::Build also gives it for an
// unknown file type.
const QString kEmpty = QStringLiteral("0086");

// The rows of the selection; none with the message code set when there is
// nothing to print.
std::optional<std::vector<TLinhaArquivoEnviado>> Rows(const TSelecaoArquivos& selection, QString& messageCode)
{
    // Cleared first, so a successful call leaves no stale code in the caller's member.
    messageCode.clear();
    TArquivosEnviados sent;
    std::vector<TLinhaArquivoEnviado> rows;
    // A failed read passes on the reader's own code rather than the empty-selection one.
    if (!sent.ReportRows(selection, rows)) {
        messageCode = sent.MessageCode();
        return std::nullopt;
    }
    if (rows.empty()) {
        messageCode = kEmpty;
        return std::nullopt;
    }
    return rows;
}

TReportModel NewModel(const QString& title)
{
    TReportModel model;
    model.frame = TReportFrame::Portrait;
    model.title = title;
    model.version = VersionText(false);
    return model;
}

// The file's line of a group heading: when the bank received it and under
// which protocol; the identifier tells apart files not sent yet.
QString FileLine(const TLinhaArquivoEnviado& r)
{
    return QStringLiteral("DATA ENVIO: ") + rel_arquivos::DateText(r.protocolDate) + QStringLiteral("    PROTOCOLO: ") +
           rel_arquivos::ProtocolText(r.protocolNumber) + QStringLiteral("    IDENTIFICADOR: ") + r.identifier;
}

QString EmployerLine(const TLinhaArquivoEnviado& r)
{
    QString line = QStringLiteral("EMPRESA: ") + rel_arquivos::InscriptionText(r.inscriptionType, r.inscription);
    if (!r.companyName.isEmpty())
        line += QStringLiteral(" - ") + r.companyName;
    return line;
}

// A new heading group starts when the identifier, the inscription or the typed line differs
// between consecutive rows, so each file's and employer's rows must arrive together.
bool SameEmployer(const TLinhaArquivoEnviado& a, const TLinhaArquivoEnviado& b)
{
    return a.identifier == b.identifier && a.inscriptionType == b.inscriptionType && a.inscription == b.inscription &&
           a.typedLine == b.typedLine;
}

QString PisText(qint64 pis)
{
    return pis ? FormatPis(QString::number(pis)) : QString();
}

QString CategoryText(int category)
{
    // Category 5 prints "05"; zero prints blank.
    return category ? QString::number(category).rightJustified(2, QLatin1Char('0')) : QString();
}

QString MovementText(const TLinhaArquivoEnviado& r)
{
    const QString date = rel_arquivos::DateText(r.movementDate);
    // Blank only when both parts are missing; otherwise one side of the dash may be empty.
    if (date.isEmpty() && r.movementCode.isEmpty())
        return QString();
    return date + QStringLiteral(" - ") + r.movementCode;
}

// One group per file and employer, each worker a row made by `row`.
template <typename RowOf>
void WorkerGroups(TReportModel& model, const std::vector<TLinhaArquivoEnviado>& rows, RowOf row,
                  bool withTotals = false)
{
    // Points into `rows`, which the loop does not change, so the address stays valid.
    const TLinhaArquivoEnviado* previous = nullptr;
    qint64 employerCents = 0;
    qint64 fileCents = 0;
    // Writes the employer total onto the last group before the next group is pushed, then resets
    // the sum. On the first call no group exists yet, so nothing is written. The totals row has
    // one cell per column: the label in the first, the amount in the last, the rest blank.
    const auto closeGroup = [&] {
        if (withTotals && !model.groups.empty()) {
            QStringList totals(static_cast<int>(model.columns.size()));
            totals.front() = QStringLiteral("TOTAL DA EMPRESA");
            totals.back() = FormatAmount(static_cast<double>(employerCents) / 100.0);
            model.groups.back().totals = totals;
        }
        employerCents = 0;
    };
    for (const TLinhaArquivoEnviado& r : rows) {
        if (previous == nullptr || !SameEmployer(*previous, r)) {
            closeGroup();
            TReportGroup group;
            group.header << FileLine(r) << EmployerLine(r);
            model.groups.push_back(group);
        }
        previous = &r;
        // A row without a worker still opens its employer's heading. Such an employer prints a
        // heading only, with a zero total when totals are on.
        if (!r.hasWorker)
            continue;
        model.groups.back().rows.push_back(row(r));
        // Sums are kept as whole cents in integers and divided by 100 only when printed. fileCents
        // runs over every row of the selection and becomes the grand total.
        employerCents += AmountCents(r.workerTotal);
        fileCents += AmountCents(r.workerTotal);
    }
    closeGroup();
    if (withTotals) {
        QStringList totals(static_cast<int>(model.columns.size()));
        totals.front() = QStringLiteral("TOTAL GERAL");
        totals.back() = FormatAmount(static_cast<double>(fileCents) / 100.0);
        model.summaryTotals = totals;
    }
}

} // namespace

namespace rel_arquivos {

QString ProtocolText(const QString& stored)
{
    // Surrounding spaces and every dot are dropped before regrouping: " 12345678.90 " becomes
    // "1234567890" and prints as "12345678.90". An empty protocol gives an empty text.
    QString raw = stored.trimmed();
    raw.remove(QLatin1Char('.'));
    QStringList groups;
    for (qsizetype i = 0; i < raw.size(); i += 8)
        groups << raw.mid(i, 8);
    return groups.join(QLatin1Char('.'));
}

QString InscriptionText(int type, qint64 inscription)
{
    // Only type 1 goes through FormatCnpj. A zero inscription of another type prints as twelve
    // zeros, since nothing here blanks it.
    const QString digits = QString::number(inscription);
    if (type == 1)
        return FormatCnpj(digits);
    return digits.rightJustified(12, QLatin1Char('0'));
}

QString TypedLineText(const QString& typedLine)
{
    const QString digits = DigitsOnly(typedLine);
    // The grouping applies only when exactly 48 digits remain after everything else is dropped; a
    // shorter or longer line prints trimmed, as typed.
    if (digits.size() != 48)
        return typedLine.trimmed();
    QStringList groups;
    for (int i = 0; i < 4; ++i)
        groups << digits.mid(i * 12, 12);
    return groups.join(QLatin1Char(' '));
}

QString DateText(TDateTime date)
{
    if (date.IsNull())
        return QString();
    // Tested before IsSet, so a zero value prints eight zeros whatever IsSet would answer.
    if (date.Value() == 0.0)
        return QStringLiteral("00000000");
    return date.IsSet() ? FormatDate(date) : QString();
}

std::optional<TReportModel> Build(const TSelecaoArquivos& selection, QString& messageCode)
{
    // Types 3 and 9 share one report. The message code is taken from the report object whether or
    // not it built a model.
    switch (selection.fileType) {
    case 3:
    case 9: {
        TRelArquivosEnviados report;
        auto model = report.Build(selection);
        messageCode = report.MessageCode();
        return model;
    }
    case 6: {
        TRelArqSolicitaReenvio report;
        auto model = report.Build(selection);
        messageCode = report.MessageCode();
        return model;
    }
    case 7: {
        TRelArqSolicitaSaldo report;
        auto model = report.Build(selection);
        messageCode = report.MessageCode();
        return model;
    }
    default:
        messageCode = kEmpty;
        return std::nullopt;
    }
}

} // namespace rel_arquivos

std::optional<TReportModel> TRelArquivosEnviados::Build(const TSelecaoArquivos& selection)
{
    const auto rows = Rows(selection, messageCode_);
    if (!rows)
        return std::nullopt;
    // The title depends on whether the selection names a protocol; dots and spaces alone count as
    // none.
    QString protocol = selection.protocol.trimmed();
    protocol.remove(QLatin1Char('.'));
    TReportModel model =
        NewModel(protocol.isEmpty() ? QStringLiteral("RELAÇÃO DOS ARQUIVOS RESCISÓRIOS A SEREM ENVIADOS ")
                                    : QStringLiteral("RELAÇÃO DOS ARQUIVOS RESCISÓRIOS ENVIADOS "));
    // The amount sits in the last column, so the totals rows WorkerGroups writes put their sums
    // under it.
    model.columns = {{QStringLiteral("TRABALHADOR"), 3.2, TCellAlign::Left},
                     {QStringLiteral("PIS/PASEP"), 1.35, TCellAlign::Left},
                     {QStringLiteral("ADMISSÃO"), 1.05, TCellAlign::Left},
                     {QStringLiteral("CAT"), 0.45, TCellAlign::Center},
                     {QStringLiteral("MOVIMENTAÇÃO"), 1.45, TCellAlign::Left},
                     {QStringLiteral("TOTAL RECOLHIDO"), 1.5, TCellAlign::Right}};
    WorkerGroups(
        model, *rows,
        [](const TLinhaArquivoEnviado& r) {
            return QStringList{r.workerName,
                               PisText(r.pis),
                               rel_arquivos::DateText(r.admission),
                               CategoryText(r.category),
                               MovementText(r),
                               FormatAmount(r.workerTotal)};
        },
        true);
    return model;
}

std::optional<TReportModel> TRelArqSolicitaSaldo::Build(const TSelecaoArquivos& selection)
{
    const auto rows = Rows(selection, messageCode_);
    if (!rows)
        return std::nullopt;
    TReportModel model = NewModel(QStringLiteral("RELAÇÃO DOS ARQUIVOS DE SOLICITAÇÃO DE SALDO RESCISÓRIO ENVIADOS"));
    model.columns = {{QStringLiteral("TRABALHADOR"), 3.6, TCellAlign::Left},
                     {QStringLiteral("PIS/PASEP"), 1.4, TCellAlign::Left},
                     {QStringLiteral("ADMISSÃO"), 1.1, TCellAlign::Left},
                     {QStringLiteral("CAT"), 0.5, TCellAlign::Center}};
    // No totals here: withTotals stays false, so neither employer nor grand totals are written.
    WorkerGroups(model, *rows, [](const TLinhaArquivoEnviado& r) {
        return QStringList{r.workerName, PisText(r.pis), rel_arquivos::DateText(r.admission), CategoryText(r.category)};
    });
    return model;
}

std::optional<TReportModel> TRelArqSolicitaReenvio::Build(const TSelecaoArquivos& selection)
{
    const auto rows = Rows(selection, messageCode_);
    if (!rows)
        return std::nullopt;
    TReportModel model = NewModel(QStringLiteral("RELATÓRIO PARA CONFERÊNCIA"));
    model.columns = {{QStringLiteral("TIPO INSCRIÇÃO:"), 1.1, TCellAlign::Left},
                     {QStringLiteral("INSCRIÇÃO"), 1.5, TCellAlign::Left},
                     {QStringLiteral("CÓDIGO DE BARRAS"), 3.6, TCellAlign::Left},
                     {QStringLiteral("DATA PAGAMENTO"), 1.2, TCellAlign::Left}};
    // One group per request, one row per guide asked for.
    QString file;
    for (const TLinhaArquivoEnviado& r : *rows) {
        // Groups follow the identifier alone, not the employer, and only consecutive rows share
        // one. The empty-groups test opens the first group even when the first identifier is empty
        // like `file`.
        if (model.groups.empty() || r.identifier != file) {
            TReportGroup group;
            group.header << FileLine(r);
            model.groups.push_back(group);
            file = r.identifier;
        }
        // Types 1 and 2 get their labels; any other type prints as its bare number.
        const QString type = r.inscriptionType == 1   ? QStringLiteral("1 - CNPJ")
                             : r.inscriptionType == 2 ? QStringLiteral("2 - CEI")
                                                      : QString::number(r.inscriptionType);
        model.groups.back().rows.push_back({type, rel_arquivos::InscriptionText(r.inscriptionType, r.inscription),
                                            rel_arquivos::TypedLineText(r.typedLine),
                                            rel_arquivos::DateText(r.paymentDate)});
    }
    return model;
}
