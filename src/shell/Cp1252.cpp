#include "shell/Cp1252.h"

namespace cp1252 {
namespace {

// Unicode values of the bytes 0x80 to 0x9F; 0 marks the five undefined bytes.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte of a character, when Decode gives that character back for it and
// the database (WIN1252) can hold it. The C1 controls U+0080 to U+009F have
// no byte: the bytes 0x80 to 0x9F are other characters in Windows-1252 ("€"
// for 0x80), and the five undefined ones are no characters at all (the engine
// cannot transliterate them).
std::optional<char> ByteOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == u)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

}  // namespace

bool Representable(const QString& text)
{
    return !FirstUnrepresentable(text).has_value();
}

std::optional<QChar> FirstUnrepresentable(const QString& text)
{
    for (const QChar c : text)
        if (!ByteOf(c))
            return c;
    return std::nullopt;
}

QByteArray Encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text)
        out.append(ByteOf(c).value_or('?'));  // exactly what FirstUnrepresentable reports becomes '?'
    return out;
}

QString Decode(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(static_cast<char16_t>(b)));
    }
    return out;
}

}  // namespace cp1252
