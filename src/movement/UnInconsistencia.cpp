/*
 * Stores and reads findings in the findings table, one TInconsistencia per finding, with every
 * field held as text. Assign fills the fields from a TFinding, padding numbers to their file
 * widths. Record checks that the message number exists in the message table, takes the next id
 * from a generator and inserts the row with each text clipped and cleaned to its column width.
 * Read loads findings together with their message text through a left join, and Description fills
 * in the values for the messages that take them. Database errors become the message code "0144"
 * and a failing return value rather than exceptions.
 */
#include "movement/UnInconsistencia.h"

#include "db/unTDBUtils.h"
#include "shell/Cp1252.h"
#include "shell/Dates.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

#include <QStringList>

namespace {

// Left in messageCode_ whenever a statement throws; it has the same value as the code the movement
// helpers test for.
const QString kDatabase = QStringLiteral("0144");
// Returned by Record, together with messageCode_ "0396", when the message number is not in the
// message table. A caller testing for 1 sees this as a failure, while a test for 0 does not.
constexpr int kUnknownMessage = 396;

// Widths of the text columns of QDVTBG18_INCONSISTENCIA_ARQUIVO.
constexpr int kShortWidth = 5;    // record type, inscription types, category
constexpr int kNumberWidth = 20;  // inscriptions, PIS
constexpr int kNameWidth = 150;   // names

// Zero gives an empty string rather than "0", so an unset number is stored blank. Otherwise the
// value is left-padded, so Digits(82, 4) is "0082", and a value longer than the width is kept
// whole.
QString Digits(qint64 value, int width = 0)
{
    return value == 0 ? QString() : QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// An inscription as the files carry it: a CNPJ in 14 digits, a CEI in 12.
QString InscriptionText(int type, qint64 inscription)
{
    // Other inscription types get width 0, that is, no padding.
    return Digits(inscription, type == 1 ? 14 : type == 2 ? 12 : 0);
}

// "ddmmyyyy" to a date; blank, zeros or anything that is no calendar date
// store no date (the finding is still recorded: its content keeps the text).
TDateTime AdmissionDate(const QString& text)
{
    // Slashes are removed first, so "dd/mm/yyyy" and "ddmmyyyy" parse alike, taking the day from
    // the first two digits, the month from the next two and the year from the last four.
    QString digits = text.trimmed();
    digits.remove(QLatin1Char('/'));
    if (digits.size() != 8)
        return TDateTime::Null();
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return TDateTime::Null();
    return TDateTime::FromYmd(digits.mid(4, 4).toInt(), digits.mid(2, 2).toInt(), digits.left(2).toInt());
}

// Replaces the "&" marks in order, as the message catalogue does.
QString Fill(QString text, const QStringList& values)
{
    for (const QString& value : values) {
        // Each value replaces the first mark still present, so a value that itself contains "&"
        // would be replaced by the next value. Values beyond the number of marks are dropped.
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (at < 0)
            break;
        text.replace(at, 1, value);
    }
    return text;
}

// The window of payment dates the payroll import accepts: day 10 of the
// month of the pro-rata table's payment date to day 9 of the next month.
QString CollectionWindowText(TDBUtils& db)
{
    QDate from;
    QDate to;
    // Only the first row is used. An empty table or an unset date leaves from invalid.
    auto rows = db.Select(QStringLiteral("SELECT DT_RECOLHIMENTO_PRORATA FROM QDVTBT18_INDICE_PRORATA "));
    if (!rows->IsEmpty()) {
        rows->First();
        const TDateTime month = rows->FieldByName(QStringLiteral("DT_RECOLHIMENTO_PRORATA")).AsDateTime();
        if (month.IsSet()) {
            // Example: a payment date in March gives day 10 of March to day 9 of April (the 10th
            // of the next month minus one day).
            from = QDate(month.Year(), month.Month(), 10);
            to = from.addMonths(1).addDays(-1);
        }
    }
    if (!from.isValid())
        return FormatDate(TDateTime::Null()) + QStringLiteral(" à ") + FormatDate(TDateTime::Null());
    return from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") + to.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

TInconsistencia::TInconsistencia()
{
    // The qualified name calls this class's Initialize directly, without virtual dispatch.
    TInconsistencia::Initialize();
}

void TInconsistencia::Initialize()
{
    ClearMessageCode();
    TInconsistencia::Clear();
    // The select and from clauses are kept apart so that Read can append its WHERE and ORDER BY.
    // The left join keeps a finding whose message number has no catalogue row, with an empty
    // DE_MENSAGEM.
    selectClause_ = QStringLiteral(
        "SELECT INC.NU_INCONSISTENCIA, INC.NU_MENSAGEM, INC.NU_ARQUIVO, INC.CO_REGISTRO, INC.NU_LINHA_ERRO, "
        "INC.DE_CONTEUDO_CAMPO, INC.NU_TIPO_INSCRICAO_RSPNL_INCNA, INC.NU_INSCRICAO_RSPNL_INCNA, "
        "INC.NO_RAZAO_SOCIAL_RSPNL_INCNA, INC.NU_TIPO_INSCRICAO_EMPRESA, INC.NU_INSCRICAO_EMPRESA, "
        "INC.NO_RAZAO_SOCIAL, INC.CO_PIS_INCONSISTENCIA, INC.DT_ADMISSAO_INCONSISTENCIA, "
        "INC.CO_CATEGORIA_INCONSISTENCIA, INC.NO_EMPREGADO, MSG.DE_MENSAGEM ");
    fromClause_ = QStringLiteral(
        "FROM QDVTBG18_INCONSISTENCIA_ARQUIVO INC "
        "LEFT JOIN QDVTBT13_MENSAGEM_SISTEMA MSG ON MSG.NU_MENSAGEM = INC.NU_MENSAGEM ");
}

void TInconsistencia::Clear()
{
    number = 0;
    message = 0;
    fileNumber = 0;
    recordType.clear();
    line = 0;
    fieldContent.clear();
    responsibleType.clear();
    responsibleInscription.clear();
    responsibleName.clear();
    employerType.clear();
    employerInscription.clear();
    employerName.clear();
    pis.clear();
    admission.clear();
    category.clear();
    workerName.clear();
    messageText.clear();
}

void TInconsistencia::LoadFromRecord()
{
    TNegocio::LoadFromRecord();
    number = Field(QStringLiteral("NU_INCONSISTENCIA")).AsInt64();
    message = Field(QStringLiteral("NU_MENSAGEM")).AsInteger();
    fileNumber = Field(QStringLiteral("NU_ARQUIVO")).AsInteger();
    recordType = Field(QStringLiteral("CO_REGISTRO")).AsString();
    line = Field(QStringLiteral("NU_LINHA_ERRO")).AsInteger();
    fieldContent = Field(QStringLiteral("DE_CONTEUDO_CAMPO")).AsString();
    responsibleType = Field(QStringLiteral("NU_TIPO_INSCRICAO_RSPNL_INCNA")).AsString();
    responsibleInscription = Field(QStringLiteral("NU_INSCRICAO_RSPNL_INCNA")).AsString();
    responsibleName = Field(QStringLiteral("NO_RAZAO_SOCIAL_RSPNL_INCNA")).AsString();
    employerType = Field(QStringLiteral("NU_TIPO_INSCRICAO_EMPRESA")).AsString();
    employerInscription = Field(QStringLiteral("NU_INSCRICAO_EMPRESA")).AsString();
    employerName = Field(QStringLiteral("NO_RAZAO_SOCIAL")).AsString();
    pis = Field(QStringLiteral("CO_PIS_INCONSISTENCIA")).AsString();
    // Admission comes back as ddMMyyyy text, the form that Assign writes and AdmissionDate parses,
    // so a loaded finding can be recorded again unchanged.
    const TDateTime date = Field(QStringLiteral("DT_ADMISSAO_INCONSISTENCIA")).AsDateOrNull();
    admission = date.IsSet() ? date.Format(QStringLiteral("ddMMyyyy")) : QString();
    category = Field(QStringLiteral("CO_CATEGORIA_INCONSISTENCIA")).AsString();
    workerName = Field(QStringLiteral("NO_EMPREGADO")).AsString();
    messageText = Field(QStringLiteral("DE_MENSAGEM")).AsString();
}

QString TInconsistencia::StoredText(const QString& text, int width)
{
    QString out;
    out.reserve(qMin<qsizetype>(text.size(), width));
    // Output stops at width characters. A control character, DEL or any character the cp1252 check
    // rejects becomes '?', and a surrogate pair becomes a single '?'. Example: "A\tB" becomes
    // "A?B".
    for (qsizetype i = 0; i < text.size() && out.size() < width; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;  // one mark for the whole character
            out.append(QLatin1Char('?'));
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F || !cp1252::Representable(QString(c))) {
            out.append(QLatin1Char('?'));
        } else {
            out.append(c);
        }
    }
    return out;
}

QString TInconsistencia::StoredContent(const QString& content)
{
    // Content is padded with spaces to exactly kContentWidth; the other text columns are only
    // clipped.
    return StoredText(content, kContentWidth).leftJustified(kContentWidth, QLatin1Char(' '));
}

bool TInconsistencia::ClearFindings(int originNumber)
{
    ClearMessageCode();
    try {
        // Deletes every finding of that origin number, whichever run wrote it.
        Db().Execute(QStringLiteral("DELETE FROM QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = ") +
                     SqlInteger(originNumber));
    } catch (const std::exception&) {
        // The error becomes a message code and false instead of an exception; ClearClosingFindings
        // is what raises.
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

int TInconsistencia::Record(TDBUtils* statement)
{
    ClearMessageCode();
    try {
        TDBUtils& db = statement ? *statement : Db();
        // A finding whose message number has no catalogue row is not inserted, and no generator
        // value is taken for it.
        if (db.Select(QStringLiteral("SELECT NU_MENSAGEM FROM QDVTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = ") +
                      SqlInteger(message))
                ->IsEmpty()) {
            messageCode_ = QStringLiteral("0396");
            return kUnknownMessage;
        }
        // GEN_ID advances the generator by one and returns the new value from the single-row
        // RDB$DATABASE table. The id is taken before the insert so that it can be written into the
        // row and then kept in number.
        auto next = db.Select(QStringLiteral("SELECT GEN_ID(GEN_QDVTBG18_ARQUIVO_ID, 1) FROM RDB$DATABASE"));
        next->First();
        const qint64 id = next->Fields(0).AsInt64();
        const QStringList values{
            SqlInt64(id),
            SqlInteger(message),
            SqlInteger(fileNumber),
            SqlText(StoredText(recordType, kShortWidth)),
            SqlInteger(line),
            SqlText(StoredContent(fieldContent)),
            SqlText(StoredText(responsibleType, kShortWidth)),
            SqlText(StoredText(responsibleInscription, kNumberWidth)),
            SqlText(StoredText(responsibleName, kNameWidth)),
            SqlText(StoredText(employerType, kShortWidth)),
            SqlText(StoredText(employerInscription, kNumberWidth)),
            SqlText(StoredText(employerName, kNameWidth)),
            SqlText(StoredText(pis, kNumberWidth)),
            SqlDate(AdmissionDate(admission)),
            SqlText(StoredText(category, kShortWidth)),
            SqlText(StoredText(workerName, kNameWidth)),
        };
        db.Execute(QStringLiteral("INSERT INTO QDVTBG18_INCONSISTENCIA_ARQUIVO (NU_INCONSISTENCIA, NU_MENSAGEM, "
                                  "NU_ARQUIVO, CO_REGISTRO, NU_LINHA_ERRO, DE_CONTEUDO_CAMPO, "
                                  "NU_TIPO_INSCRICAO_RSPNL_INCNA, NU_INSCRICAO_RSPNL_INCNA, "
                                  "NO_RAZAO_SOCIAL_RSPNL_INCNA, NU_TIPO_INSCRICAO_EMPRESA, NU_INSCRICAO_EMPRESA, "
                                  "NO_RAZAO_SOCIAL, CO_PIS_INCONSISTENCIA, DT_ADMISSAO_INCONSISTENCIA, "
                                  "CO_CATEGORIA_INCONSISTENCIA, NO_EMPREGADO) VALUES (") +
                   values.join(QStringLiteral(", ")) + QLatin1Char(')'));
        // number changes only after the insert succeeds; after a throw it keeps its previous
        // value.
        number = id;
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return 0;
    }
    // Record returns 1 when stored, 0 on a database error and 396 for an unknown message.
    return 1;
}

bool TInconsistencia::Read(int originNumber)
{
    QString where;
    // Origin 0 reads the findings of every origin.
    if (originNumber != 0)
        where = QStringLiteral("WHERE INC.NU_ARQUIVO = ") + SqlInteger(originNumber) + QLatin1Char(' ');
    return LoadRows(selectClause_ + fromClause_ + where +
                    QStringLiteral("ORDER BY INC.NU_INCONSISTENCIA, INC.NU_INSCRICAO_EMPRESA, INC.NO_EMPREGADO, "
                                   "INC.NU_ARQUIVO, INC.CO_REGISTRO, INC.NU_LINHA_ERRO"));
}

bool TInconsistencia::HasClosingFindings()
{
    return Read(origin::kClosing);
}

bool TInconsistencia::RecordParticipation(const QString& code, const QString& responsibleTypeText,
                                          const QString& worker, const QString& admissionText,
                                          const QString& categoryText, const QString& pisText,
                                          const QString& companyName, const QString& employerInscriptionText,
                                          const QString& employerTypeText, const QString& responsibleNameText,
                                          const QString& responsibleInscriptionText)
{
    try {
        Clear();
        fileNumber = origin::kClosing;
        // A screen prefix in front of the number ("FE0139") selects nothing
        // more than the number itself.
        message = code.trimmed().right(4).toInt();
        responsibleType = responsibleTypeText;
        workerName = worker;
        admission = admissionText;
        category = categoryText;
        pis = pisText;
        employerName = companyName;
        employerInscription = employerInscriptionText;
        employerType = employerTypeText;
        responsibleName = responsibleNameText;
        responsibleInscription = responsibleInscriptionText;
        // Record's 0 and 396 both come out as false here.
        return Record() == 1;
    } catch (const std::exception&) {
        return false;
    }
}

void TInconsistencia::Assign(const TFinding& finding)
{
    Clear();
    message = finding.message;
    fileNumber = finding.origin;
    recordType = finding.recordType;
    line = finding.line;
    fieldContent = finding.fieldContent;
    // Types and category become unpadded digits. Inscriptions are padded according to their type,
    // and the PIS to 11 digits. Example: employer type 1 with inscription 123 gives "1" and
    // "00000000000123", and any zero number gives empty text.
    responsibleType = Digits(finding.responsibleType);
    responsibleInscription = InscriptionText(finding.responsibleType, finding.responsibleInscription);
    responsibleName = finding.responsibleName;
    employerType = Digits(finding.employerType);
    employerInscription = InscriptionText(finding.employerType, finding.employerInscription);
    employerName = finding.employerName;
    pis = Digits(finding.pis, 11);
    // Formatted as ddMMyyyy so that Record's AdmissionDate can parse it back into a date.
    admission = finding.admission.IsSet() ? finding.admission.Format(QStringLiteral("ddMMyyyy")) : QString();
    category = Digits(finding.category);
    workerName = finding.workerName;
}

QString TInconsistencia::Description() const
{
    QString text = messageText;
    try {
        // Only messages 201 and 372 get values. For 372 the first two characters of the field
        // content, a slash and the next four make the first value, and the payment date makes the
        // second.
        if (message == 201) {
            text = Fill(text, {CollectionWindowText(Db())});
        } else if (message == 372) {
            const QString competence = fieldContent.left(2) + QLatin1Char('/') + fieldContent.mid(2, 4);
            text = Fill(text, {competence, FormatDate(global::PaymentDate())});
        }
    } catch (const std::exception&) {
        // Without the database the text is printed with its marks.
    }
    // The number is padded to four digits in front of the text: message 82 with text "X" gives
    // "0082 - X".
    return QString::number(message).rightJustified(4, QLatin1Char('0')) + QStringLiteral(" - ") + text;
}

int TTableFindings::Record(const TFinding& finding)
{
    TInconsistencia inconsistency;
    inconsistency.Assign(finding);
    // Record's result of 0, 1 or 396 is passed straight through.
    return inconsistency.Record();
}
