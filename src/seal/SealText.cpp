/*
 * Converts and checks text for the seal library: UTF-16 from the entry points becomes UTF-8,
 * ZOLC.ini values are read as UTF-8 or else as Windows-1252, tag values are escaped onto one line,
 * names are validated, and any text can be turned into a form fit to print. DecodeUtf8At is the
 * one UTF-8 decoder, used by IsValidUtf8 and PrintableText, so validation and printing agree on
 * which bytes are valid.
 */
#include "seal/SealText.h"

#include <array>

namespace zoltseal {
namespace {

// The caller passes a code point up to U+10FFFF; e.g. U+00E9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Windows-1252 bytes 0x80-0x9F; the five undefined ones stay C1 controls.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The code point of the UTF-8 sequence starting at bytes[i] and its length in
// bytes; false when no valid sequence starts there (a stray continuation
// byte, a cut sequence, an overlong form, a surrogate, past U+10FFFF).
bool DecodeUtf8At(const std::string& bytes, std::size_t i, char32_t& c, std::size_t& length)
{
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t extra = 0;
    if (b < 0x80) {
        c = b;
        length = 1;
        return true;
    } else if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        c = b & 0x07;
    } else {
        return false;
    }
    // The last continuation byte sits at i + extra, which must lie inside the text.
    if (i + extra >= bytes.size())
        return false;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto cont = static_cast<unsigned char>(bytes[i + k]);
        if ((cont & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (cont & 0x3F);
    }
    // E.g. 0xE0 0x80 0x80 decodes to 0, below 0x800, so it is overlong; 0xED 0xA0 0x80 decodes to
    // 0xD800, a surrogate.
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    length = extra + 1;
    return true;
}

// Characters that change how a terminal shows what follows, or where a line
// ends, without being visible themselves.
bool NeedsEscape(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F
           || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string Utf8FromUtf16(const char16_t* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    for (const char16_t* p = text; *p != 0; ++p) {
        char32_t c = *p;
        // A high surrogate followed by a low one joins into one code point: 0xD83D 0xDE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A zero terminator after a high surrogate fails
        // the test, so the scan stops there.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(p[1]) - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

bool IsValidUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    char32_t c = 0;
    std::size_t length = 0;
    while (i < bytes.size()) {
        if (!DecodeUtf8At(bytes, i, c, length))
            return false;
        i += length;
    }
    return true;
}

std::string Utf8FromIniLine(const std::string& bytes)
{
    // Valid UTF-8 is kept as is; otherwise every byte is one Windows-1252 character, bytes below
    // 0x80 and from 0xA0 up keeping their value, e.g. a lone 0xE9 becomes U+00E9.
    if (IsValidUtf8(bytes))
        return bytes;
    std::string out;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        AppendUtf8(out, b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : static_cast<char32_t>(b));
    }
    return out;
}

// Only backslash, tab, line feed and carriage return are escaped, so the value fits on one line; a
// backslash becomes two and a line feed becomes backslash-n, which UnescapeValue turns back.
std::string EscapeValue(const std::string& value)
{
    std::string out;
    for (const char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::string UnescapeValue(const std::string& escaped)
{
    std::string out;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        // A backslash at the very end is kept as is; an unknown escape such as backslash-x gives
        // just the x.
        if (escaped[i] != '\\' || i + 1 == escaped.size()) {
            out += escaped[i];
            continue;
        }
        switch (escaped[++i]) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: out += escaped[i];
        }
    }
    return out;
}

bool ValidTagName(const std::string& name)
{
    // Dot-separated parts of letters, digits, '_' and '-': "a.b" passes while "", ".a", "a..b" and
    // "a." fail because a part is empty.
    bool partEmpty = true;
    for (const char c : name) {
        if (c == '.') {
            if (partEmpty)
                return false;
            partEmpty = true;
            continue;
        }
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                             || c == '-';
        if (!allowed)
            return false;
        partEmpty = false;
    }
    return !partEmpty;
}

bool ValidMemberFileName(const std::string& name)
{
    // Refuses names that would leave or name a folder ('/', '\', ".", ".."), invalid UTF-8, C0
    // controls and DEL; other characters, blanks included, pass.
    if (name.empty() || name == "." || name == ".." || !IsValidUtf8(name))
        return false;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F)
            return false;
    }
    return true;
}

std::string PrintableText(const std::string& text)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        std::size_t length = 0;
        // A byte that starts no valid sequence shows as \x and two hex digits, and the scan moves
        // on by one byte.
        if (!DecodeUtf8At(text, i, c, length)) {
            const auto b = static_cast<unsigned char>(text[i]);
            out += "\\x";
            out += kDigits[b >> 4];
            out += kDigits[b & 0x0F];
            ++i;
            continue;
        }
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x80 && NeedsEscape(c)) {
            out += "\\x";
            out += kDigits[c >> 4];
            out += kDigits[c & 0x0F];
        } else if (NeedsEscape(c)) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kDigits[(c >> shift) & 0x0F];
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

// Lowercase, two digits per byte: {0xAB, 0x01} gives "ab01".
std::string HexOf(const unsigned char* bytes, std::size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

}  // namespace zoltseal
