#include "reports/RelInconsistencia.h"

#include "movement/UnInconsistencia.h"
#include "register/unResponsavel.h"
#include "reports/RelOcorrenciaChave.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"

#include <algorithm>

namespace {

const QString kDatabase = QStringLiteral("0144");

// A column of the detail and how many characters of its 7.5-point text one
// line of it holds on the portrait page (wider texts go on to the next line).
struct FindingColumn {
    const char* title;
    double width;
    TCellAlign align;
    int characters;
};

// The file findings: the record and line of the file where the fault is.
// Widths in points of the portrait page's 555; about 5 points a character
// of names and contents, 4 of the messages' mixed case.
const std::vector<FindingColumn> kFileColumns = {
    {"REGISTRO", 44, TCellAlign::Center, 4},
    {"LINHA DO ERRO", 70, TCellAlign::Center, 9},
    {"CONTEÚDO DO CAMPO", 100, TCellAlign::Left, 19},
    {"TRABALHADOR", 88, TCellAlign::Left, 15},
    {"PIS/PASEP", 62, TCellAlign::Left, 14},
    {"ADMISSÃO", 48, TCellAlign::Left, 10},
    {"CAT", 20, TCellAlign::Center, 3},
    {"CÓDIGO - DESCRIÇÃO DO ERRO", 123, TCellAlign::Left, 27},
};

// The closing findings concern bonds, not file lines.
const std::vector<FindingColumn> kClosingColumns = {
    {"CONTEÚDO DO CAMPO", 120, TCellAlign::Left, 23},
    {"TRABALHADOR", 110, TCellAlign::Left, 19},
    {"PIS/PASEP", 64, TCellAlign::Left, 14},
    {"ADMISSÃO", 48, TCellAlign::Left, 10},
    {"CAT", 20, TCellAlign::Center, 3},
    {"CÓDIGO - DESCRIÇÃO DO ERRO", 193, TCellAlign::Left, 45},
};

bool AllDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// "ddmmyyyy" as "dd/mm/yyyy"; anything else as it was recorded.
QString AdmissionText(const QString& ddmmyyyy)
{
    const QString t = ddmmyyyy.trimmed();
    if (t.size() != 8 || !AllDigits(t))
        return t;
    return t.left(2) + QLatin1Char('/') + t.mid(2, 2) + QLatin1Char('/') + t.mid(4);
}

QString PartyLine(const QString& label, const QString& inscription, const QString& name)
{
    QString line = label + inscription;
    if (!name.trimmed().isEmpty())
        line += (inscription.isEmpty() ? QString() : QStringLiteral(" - ")) + name.trimmed();
    return line;
}

} // namespace

QString TRelInconsistencia::FileKind(int origin)
{
    switch (origin) {
    case origin::kPayroll:
        return QStringLiteral("FOLHA DE PAGAMENTO");
    case origin::kBalanceFile:
        return QStringLiteral("ARQUIVO SALDO RESCISÓRIO");
    case origin::kIdentification:
        return QStringLiteral("ARQUIVO GUIAS PARA RECOLHIMENTO");
    case origin::kProcessedGuides:
        return QStringLiteral("ARQUIVO GUIAS PROCESSADAS");
    default:
        return QString();
    }
}

QString TRelInconsistencia::InscriptionText(const QString& type, const QString& inscription)
{
    const QString digits = inscription.trimmed();
    if (!AllDigits(digits) || digits.size() > 14)
        return digits;
    const int t = type.trimmed().toInt();
    if (t == 1 || t == 2)
        return TRelOcorrenciaChave::InscriptionText(t, digits.toLongLong());
    return digits;
}

QString TRelInconsistencia::PisText(const QString& pis)
{
    const QString digits = pis.trimmed();
    if (!AllDigits(digits) || digits.size() > 11)
        return digits;
    if (digits.toLongLong() == 0)
        return QString();
    return FormatPis(digits);
}

std::optional<TReportModel> TRelInconsistencia::Build(int originNumber)
{
    messageCode_.clear();
    if (originNumber < origin::kPayroll || originNumber > origin::kProcessedGuides)
        return std::nullopt;
    TInconsistencia findings;
    if (!findings.Read(originNumber)) {
        messageCode_ = findings.MessageCode();
        return std::nullopt;
    }
    const bool closing = originNumber == origin::kClosing;
    TReportModel model;
    model.frame = TReportFrame::Portrait;
    model.version = VersionText(false);
    model.title = closing ? QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DE VALIDAÇÃO DE FECHAMENTO")
                          : QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DE VALIDAÇÃO DE CARGA");
    if (!closing)
        model.subtitle << FileKind(originNumber);
    const std::vector<FindingColumn>& layout = closing ? kClosingColumns : kFileColumns;
    std::vector<int> widths;
    for (const FindingColumn& c : layout) {
        model.columns.push_back({QString::fromUtf8(c.title), c.width, c.align});
        widths.push_back(c.characters);
    }

    // The bonds of the movement answer to the registered responsible party;
    // a file's findings carry the responsible party of the file.
    QString registeredResponsible;
    if (closing) {
        TResponsavel responsible;
        try {
            responsible.Load();
        } catch (const std::exception&) {
            messageCode_ = kDatabase;
            return std::nullopt;
        }
        registeredResponsible = PartyLine(
            QStringLiteral("RESPONSÁVEL: "),
            InscriptionText(QString::number(responsible.inscriptionType), responsible.inscription), responsible.name);
    }

    // A new group wherever the responsible party or the employer changes
    // from one finding to the next, in the order the findings were recorded.
    QString groupKey;
    for (findings.First(); !findings.Eof(); findings.Next()) {
        const QString responsibleLine =
            closing ? registeredResponsible
                    : PartyLine(QStringLiteral("RESPONSÁVEL: "),
                                InscriptionText(findings.responsibleType, findings.responsibleInscription),
                                findings.responsibleName);
        const QString employer = InscriptionText(findings.employerType, findings.employerInscription);
        const bool hasEmployer = !employer.isEmpty() || !findings.employerName.trimmed().isEmpty();
        const QString key = responsibleLine + QLatin1Char('\n') + findings.employerType.trimmed() + QLatin1Char(':') +
                            employer + QLatin1Char('\n') + findings.employerName.trimmed();
        if (model.groups.empty() || key != groupKey) {
            TReportGroup group;
            group.header << responsibleLine;
            if (hasEmployer)
                group.header << PartyLine(QStringLiteral("EMPRESA: "), employer, findings.employerName);
            model.groups.push_back(std::move(group));
            groupKey = key;
        }
        QStringList cells;
        if (!closing)
            cells << findings.recordType.trimmed() << (findings.line > 0 ? QString::number(findings.line) : QString());
        cells << findings.fieldContent.trimmed() << findings.workerName.trimmed() << PisText(findings.pis)
              << AdmissionText(findings.admission) << findings.category.trimmed() << findings.Description();
        AddWrappedRow(model.groups.back(), cells, widths);
    }
    return model;
}

std::optional<TReportModel> TRelInconsistenciaFechamento::Build()
{
    return TRelInconsistencia::Build(origin::kClosing);
}
