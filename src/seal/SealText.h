#pragma once

#include <string>

// Text handling of the seal library, which works in UTF-8 internally and
// depends on nothing but the C++ library, OpenSSL and libzip.
namespace zoltseal {

// A wide (UTF-16) string from the program; lone surrogates become U+FFFD.
std::string Utf8FromUtf16(const char16_t* text);

// A line of ZOLC.ini: the program writes it in Windows-1252, but a file saved
// by a modern editor may already be UTF-8. Valid UTF-8 is kept as it is.
std::string Utf8FromIniLine(const std::string& bytes);
bool IsValidUtf8(const std::string& bytes);

// Stamp values may hold any text; in the stamp member a value is one line, so
// backslash, tab, line feed and carriage return are written as \\ \t \n \r.
std::string EscapeValue(const std::string& value);
std::string UnescapeValue(const std::string& escaped);

// A tag name: dot-separated parts of letters, digits, "_" and "-", none empty.
bool ValidTagName(const std::string& name);
// A file name inside the envelope: not empty, not "." or "..", no "/", no
// control characters, valid UTF-8.
bool ValidMemberFileName(const std::string& name);

// Text from an envelope (member names, tag values, the signer) made safe to
// print on a terminal or in a log: every line feed, carriage return, tab,
// other C0 control, DEL and C1 control is written as an escape (\n, \r, \t,
// \x1b, \u009b), as are the line separators and the bidirectional overrides
// that could make printed text read differently from what it is; a byte that
// is not valid UTF-8 becomes \xNN and a backslash \\. So no value can start a
// line of its own or send the terminal a command.
std::string PrintableText(const std::string& text);

std::string HexOf(const unsigned char* bytes, std::size_t length);

}  // namespace zoltseal
