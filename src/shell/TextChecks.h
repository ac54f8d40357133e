#pragma once

#include <QString>

// Checks the validations build on; none shows a message.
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
// Not empty, no leading blank; upper-cased and trimmed it holds only A-Z, 0-9
// and blanks, passes NoRepeatedRun and NoDoubleBlanks.
bool ValidName(const QString& text);
// At least one blank separates a first and a last part of 2 or more characters.
bool HasTwoWords(const QString& text);
// The part occurs in the text, first at a position after the first.
bool ContainsAfterStart(const QString& text, const QString& part);
// Digits, backspace and tab are the keys numeric fields accept.
bool AllowedKey(QChar key);
