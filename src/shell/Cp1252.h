#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Windows code page 1252: the single-byte character set of the database, the
// bank's files and the logs. Implemented here with its own table so that the
// byte values never depend on how a platform library maps the code page.
namespace cp1252 {

// Decode(Encode(text)) == text exactly when the text is representable, that
// is when every character is one of the 251 characters of the code page,
// which is also what the database (WIN1252) can hold. The C1 controls
// U+0080 to U+009F are not representable: their bytes are "€", "‚", ... in
// Windows-1252, or undefined.

// True when every character of the text has a Windows-1252 byte.
bool Representable(const QString& text);
// The first character that has no Windows-1252 byte, if any.
std::optional<QChar> FirstUnrepresentable(const QString& text);
// Bytes of the text; each character that FirstUnrepresentable would report
// becomes '?', so callers that must not lose text check it first.
QByteArray Encode(const QString& text);
// Text of the bytes. The five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the C1 controls of the same value, which keep them visible but are
// not representable: Encode writes them as '?' and the database refuses them.
// Every other byte round-trips: Encode(Decode(bytes)) == bytes.
QString Decode(const QByteArray& bytes);

}  // namespace cp1252
