// The rejected-resend notice on any lines: it only records findings, so the
// register is never changed.
#include "FuzzHome.h"
#include "files/in/unArqReenvioRejeitado.h"
#include "shell/Cp1252.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzHome& home = FuzzHome::Instance();
    TArqReeenvioRejeitado notice(5);
    const QString text = cp1252::Decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    notice.lines = text.split(QStringLiteral("\r\n"));
    const bool read = notice.Run();
    FuzzHome::Require(!read || notice.RefusedGuides() >= 0, "a read notice counts its refused guides");
    FuzzHome::Require(!home.Changed(), "a resend notice changes nothing but findings", notice.LastResult());
    return 0;
}
