// The protocol receipt (XML with a signed footer) on any bytes, attached as
// "Por Protocolo" does. Only an attached receipt may change the registry.
#include "FuzzHome.h"
#include "files/out/ProtocolReceipt.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzHome& home = FuzzHome::Instance();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TProtocolReceipt receipt;
    QString code;
    // The footer is read on its own first: an accepted one must yield all three fields, and a
    // refused one must give the code 0385.
    if (ReadProtocolReceipt(bytes, receipt, code)) {
        FuzzHome::Require(!receipt.signature.isEmpty() && !receipt.contentId.isEmpty() && !receipt.protocolId.isEmpty(),
                          "an accepted footer has its signature, content and protocol");
        (void)ReceiptSignatureValid(receipt);
    } else {
        FuzzHome::Require(code == QLatin1String("0385"), "a refused footer says 0385", code);
    }
    // The bytes are then written and attached through the full path; only an attached receipt may
    // change the database, so only that branch restores it.
    const TReceiptResult result = AttachProtocolReceipt(home.WriteInput(QStringLiteral("recibo.xml"), bytes));
    if (result.outcome == TReceiptOutcome::Attached) {
        home.Restore();
        return 0;
    }
    // Outcomes other than Refused are not held to a four-character message code.
    FuzzHome::Require(result.outcome != TReceiptOutcome::Refused || result.messageCode.size() == 4,
                      "a refused receipt gives a message code", result.messageCode);
    FuzzHome::Require(!home.Changed(), "a receipt not attached changes nothing", result.messageCode);
    return 0;
}
