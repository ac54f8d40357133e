#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Windows code page 1252: the single-byte character set of the database, the
// bank's files and the logs. Implemented here with its own table so that the
// byte values never depend on how a platform library maps the code page.
namespace cp1252 {

// True when every character of the text has a Windows-1252 byte.
bool Representable(const QString& text);
// The first character that has no Windows-1252 byte, if any.
std::optional<QChar> FirstUnrepresentable(const QString& text);
// Bytes of the text; a character without a byte becomes '?' (the C1 controls
// that Decode gives for the undefined bytes go back to those bytes).
QByteArray Encode(const QString& text);
// Text of the bytes; the five undefined bytes map to the C1 controls.
QString Decode(const QByteArray& bytes);

}  // namespace cp1252
