#pragma once

#include "shell/TDateTime.h"

#include <QByteArray>
#include <QString>

// The bank's protocol receipt: an XML file whose document element holds a
// "footer" with the receipt's facts and the bank's signature:
//
//   <...><footer>
//     <signature>base64 CMS signed message, content attached</signature>
//     <content_id>file identifier</content_id>
//     <protocol_id>protocol number</protocol_id>
//     <protocol_date>dd/mm/yyyy</protocol_date>
//   </footer></...>
//
// The footer itself is plain text anyone can edit, so the signature must
// vouch for what is stored: its signed content is an XML text that carries
// the same "content_id", "protocol_id" and "protocol_date" elements (at any
// depth, each at most once), and a receipt is accepted only when each equals
// the footer's value (a date absent from both is equal). A valid signature
// over other facts is a tampered receipt.

// What the footer states. Texts are trimmed; the date is the null date when
// the footer gives none.
struct TProtocolReceipt {
    QString signature;
    QString contentId;
    QString protocolId;
    QString protocolDateText;
    TDateTime protocolDate = TDateTime::Null();
};

// Receipts are a few kilobytes; anything past this is not a receipt and is
// refused before it is read into memory.
constexpr qint64 kMaxProtocolReceiptBytes = 8 * 1024 * 1024;

// Reads the footer of the receipt's bytes. False with "0385" when the text is
// not a well-formed XML document (truncated, wrongly encoded, empty, with a
// document type declaration), when a footer or one of its four elements
// appears twice, when the signature, content id or protocol id is empty,
// when a value exceeds its column or the date is not a dd/mm/yyyy date.
bool ReadProtocolReceipt(const QByteArray& xml, TProtocolReceipt& receipt, QString& messageCode);

// True when the signature is a valid signed message whose content states the
// footer's facts. On false the conversion error slot holds "0491".
bool ReceiptSignatureValid(const TProtocolReceipt& receipt);

enum class TReceiptOutcome {
    NoFile,    // no file name given: nothing happened
    Attached,  // the registry row now holds the receipt's protocol
    Kept,      // the row already held another protocol and the user kept it
    Refused,   // nothing changed; messageCode says why
};

struct TReceiptResult {
    TReceiptOutcome outcome = TReceiptOutcome::NoFile;
    // Four digits when refused (the main window shows it behind "FE"):
    // "0151" unreadable file, "0385" not a receipt or incomplete, "0491"
    // signature not valid, "0486" no employer guide of the file, "0487" no
    // registry row, "0144" database error.
    QString messageCode;
    // The file identifier when attached (or kept): its guides are then shown on the
    // guide consultation's "Informativas" view.
    QString identifier;
};

// "Por &Protocolo": reads the receipt at `path`, checks it and its signature,
// and sets the protocol number and date of the registry row it names. When
// `expectedIdentifier` is given (the command line names the file it means),
// a receipt of another file is refused with "0487".
//
// The same protocol again is attached again without a question (a signed
// receipt of the same protocol may only correct its date). A row that
// already holds another protocol is not overwritten silently: the user
// is asked (message `messagePrefix` + "0540", old and new protocol), "No"
// being the default, so an unattended run keeps the stored protocol.
TReceiptResult AttachProtocolReceipt(const QString& path, const QString& expectedIdentifier = QString(),
                                     const QString& messagePrefix = QStringLiteral("FE"));
