#include "files/out/ProtocolReceipt.h"

#include "db/unTDBUtils.h"
#include "files/out/unProtocolo.h"
#include "shell/ConversionError.h"
#include "shell/Dates.h"
#include "shell/Messages.h"
#include "shell/SignedMessage.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

namespace {

const QString kCannotOpen = QStringLiteral("0151");
const QString kNotAReceipt = QStringLiteral("0385");
const QString kSignatureNotValid = QStringLiteral("0491");
const QString kNoGuides = QStringLiteral("0486");
const QString kNoRegistryRow = QStringLiteral("0487");
const QString kDatabase = QStringLiteral("0144");
const QString kReplaceProtocol = QStringLiteral("0540");

const QString kFooter = QStringLiteral("footer");
const QString kSignature = QStringLiteral("signature");
const QString kContentId = QStringLiteral("content_id");
const QString kProtocolId = QStringLiteral("protocol_id");
const QString kProtocolDate = QStringLiteral("protocol_date");

// Widths of NU_IDENTIFICADOR_ARQUIVO and CO_PROTOCOLO: a longer value cannot
// name a registry row, nor be stored in it.
constexpr int kIdentifierWidth = 30;
constexpr int kProtocolWidth = 50;

TReceiptResult Refused(const QString& code)
{
    TReceiptResult result;
    result.outcome = TReceiptOutcome::Refused;
    result.messageCode = code;
    return result;
}

enum class Take { WalkInto, ReadText, Refuse };

// Reads a whole XML text. Each element named in `wanted` is offered to
// `accept` as it opens (text null), which walks into it, reads it as text
// (handing the trimmed text to `accept` again) or refuses the document. Any
// fault of the document (not well formed, truncated, wrongly encoded, a DTD,
// an element with children where text is due) or a refusal answers false.
template <typename Accept>
bool ReadElements(const QByteArray& bytes, const QStringList& wanted, Accept&& accept)
{
    QXmlStreamReader xml(bytes);
    QStringList path;  // names of the open elements
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            // A receipt has no document type; entity declarations are only a
            // way to make a small file expand into a large one.
            return false;
        case QXmlStreamReader::StartElement: {
            const QString name = xml.name().toString();
            const Take take = wanted.contains(name) ? accept(path, name, nullptr) : Take::WalkInto;
            if (take == Take::Refuse)
                return false;
            if (take == Take::ReadText) {
                const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
                if (xml.hasError() || accept(path, name, &text) == Take::Refuse)
                    return false;
            } else {
                path << name;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!path.isEmpty())
                path.removeLast();
            break;
        default:
            break;
        }
    }
    return !xml.hasError();
}

bool ParseReceiptDate(const QString& text, TDateTime& date)
{
    if (text.isEmpty()) {
        date = TDateTime::Null();
        return true;
    }
    const QDate parsed = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!parsed.isValid())
        return false;
    date = TDateTime::FromDate(parsed);
    return DateValidity(date) == 0;
}

// The facts the signed content states: each of the three elements at most
// once, anywhere in it.
bool SignedContentMatches(const QByteArray& content, const TProtocolReceipt& receipt)
{
    QHash<QString, QString> facts;
    QHash<QString, int> seen;
    const bool read = ReadElements(content, {kContentId, kProtocolId, kProtocolDate},
                                   [&](const QStringList&, const QString& name, const QString* text) {
                                       if (text == nullptr)  // the element opens: take it once only
                                           return ++seen[name] == 1 ? Take::ReadText : Take::Refuse;
                                       facts.insert(name, *text);
                                       return Take::ReadText;
                                   });
    return read && !content.trimmed().isEmpty() && facts.value(kContentId) == receipt.contentId &&
           facts.value(kProtocolId) == receipt.protocolId &&
           facts.value(kProtocolDate) == receipt.protocolDateText;
}

}  // namespace

bool ReadProtocolReceipt(const QByteArray& bytes, TProtocolReceipt& receipt, QString& messageCode)
{
    messageCode.clear();
    receipt = TProtocolReceipt();
    QHash<QString, QString> footer;
    int footers = 0;
    const QStringList wanted = {kFooter, kSignature, kContentId, kProtocolId, kProtocolDate};
    const auto take = [&](const QStringList& path, const QString& name, const QString* text) {
        if (name == kFooter) {
            // The footer is a child of the document element; it is walked
            // into, never read as text. A second one makes the receipt say
            // two things.
            if (path.size() == 1 && ++footers > 1)
                return Take::Refuse;
            return Take::WalkInto;
        }
        if (path.size() != 2 || path.last() != kFooter)
            return Take::WalkInto;  // the same names elsewhere say nothing of the receipt
        if (text == nullptr)
            return footer.contains(name) ? Take::Refuse : Take::ReadText;
        footer.insert(name, *text);
        return Take::ReadText;
    };
    const bool read = ReadElements(bytes, wanted, take);
    if (!read || bytes.trimmed().isEmpty()) {
        messageCode = kNotAReceipt;
        return false;
    }
    receipt.signature = footer.value(kSignature);
    receipt.contentId = footer.value(kContentId);
    receipt.protocolId = footer.value(kProtocolId);
    receipt.protocolDateText = footer.value(kProtocolDate);
    if (receipt.signature.isEmpty() || receipt.contentId.isEmpty() || receipt.protocolId.isEmpty() ||
        receipt.contentId.size() > kIdentifierWidth || receipt.protocolId.size() > kProtocolWidth ||
        !ParseReceiptDate(receipt.protocolDateText, receipt.protocolDate)) {
        messageCode = kNotAReceipt;
        return false;
    }
    return true;
}

bool ReceiptSignatureValid(const TProtocolReceipt& receipt)
{
    QByteArray content;
    if (!SignatureValid(receipt.signature, &content))
        return false;
    if (!SignedContentMatches(content, receipt)) {
        ConversionError().Set(kSignatureNotValid);
        return false;
    }
    return true;
}

TReceiptResult AttachProtocolReceipt(const QString& path, const QString& expectedIdentifier,
                                     const QString& messagePrefix)
{
    if (path.trimmed().isEmpty())
        return {};

    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return Refused(kCannotOpen);
    if (file.size() > kMaxProtocolReceiptBytes)
        return Refused(kNotAReceipt);
    // Read no more than the limit allows, whatever size was reported: the
    // file may grow or be a device.
    const QByteArray bytes = file.read(kMaxProtocolReceiptBytes + 1);
    file.close();
    if (bytes.size() > kMaxProtocolReceiptBytes)
        return Refused(kNotAReceipt);

    TProtocolReceipt receipt;
    QString code;
    if (!ReadProtocolReceipt(bytes, receipt, code))
        return Refused(code);
    if (!ReceiptSignatureValid(receipt))
        return Refused(kSignatureNotValid);

    const QString& fileIdentifier = receipt.contentId;
    if (!expectedIdentifier.trimmed().isEmpty() && expectedIdentifier.trimmed() != fileIdentifier)
        return Refused(kNoRegistryRow);
    try {
        if (global::Db()
                .Select(QStringLiteral("SELECT FIRST 1 CO_BARRAS FROM QDVTBG08_GUIA_TOTALIZADORA "
                                       "WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
                        SqlText(fileIdentifier))
                ->IsEmpty())
            return Refused(kNoGuides);
    } catch (const std::exception&) {
        return Refused(kDatabase);
    }

    TProtocolo row;
    if (!row.Load(fileIdentifier))
        return Refused(row.MessageCode().isEmpty() ? kNoRegistryRow : kDatabase);

    const QString stored = row.protocolNumber.trimmed();
    if (!stored.isEmpty() && stored != receipt.protocolId) {
        const int answer =
            ShowMessageCodeEx(messagePrefix + kReplaceProtocol, DialogKind::Confirmation, 0, QString(),
                              buttons::kBitNo, {stored, receipt.protocolId}, buttons::kYesNo);
        if (answer != results::kYes) {
            TReceiptResult kept;
            kept.outcome = TReceiptOutcome::Kept;
            kept.identifier = fileIdentifier;
            return kept;
        }
    }

    row.protocolNumber = receipt.protocolId;
    row.protocolDate = receipt.protocolDate;
    if (!row.Update())
        return Refused(kDatabase);

    TReceiptResult attached;
    attached.outcome = TReceiptOutcome::Attached;
    attached.identifier = fileIdentifier;
    return attached;
}
