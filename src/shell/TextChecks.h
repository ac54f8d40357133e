#pragma once

#include <QString>

// Checks the validations build on; none shows a message. Texts are judged as
// the single-byte (Windows-1252) texts they are stored as: character by
// character, with the two helpers below instead of QString::toUpper and
// QString::trimmed, whose Unicode rules change the length ("ß" -> "SS"), leave
// the code page or bring characters into it ("ı" -> "I"), and trim blanks
// the code page does not have.

// The capital of a letter when both are Windows-1252 characters (a-z, à-þ,
// š, œ, ž, ÿ); any other character (ß, µ, ı, ...) is returned unchanged.
QChar UpperSingleByte(QChar c);
QString UpperSingleByte(const QString& text);
// The text without the leading and trailing blanks and control characters
// (U+0000 to U+0020), as a single-byte text is trimmed.
QString TrimSingleByte(const QString& text);

bool AllDigits(const QString& text);  // true for empty text
bool LettersAndBlanks(const QString& text);
bool AllZeros(const QString& text, int length);
bool AllNines(const QString& text, int length);
bool AllSameChar(const QString& text);  // true for empty text
bool IsBlank(const QString& text);
bool NoDoubleBlanks(const QString& text);
// The trimmed text is not one character repeated over its whole length,
// ignoring letter case (one character alone fails, empty text passes).
bool NoRepeatedRun(const QString& text);
// Not empty, no leading blank; trimmed and upper-cased (the helpers above) it
// is not empty and holds only A-Z, 0-9 and blanks, passes NoRepeatedRun and
// NoDoubleBlanks.
bool ValidName(const QString& text);
// At least one blank separates a first and a last part of 2 or more characters.
bool HasTwoWords(const QString& text);
// The area-code rule ("0024"): the trimmed text as a number
// written with at least four digits (leading zeros), or "0000" when it is not
// a number, holds at most two "0" characters. The whole number is judged, not
// its last four digits: 61 and 101 pass, 10, 0 and 100023 fail.
bool AreaCodeAllowed(const QString& text);
// The part occurs in the text, first at a position after the first.
bool ContainsAfterStart(const QString& text, const QString& part);
// Digits, backspace and tab are the keys numeric fields accept.
bool AllowedKey(QChar key);
