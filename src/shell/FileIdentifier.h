#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// Identifiers and seals of files exchanged with the bank.

// The 30-digit identifier of a generated file: the database engine's current
// timestamp as "yyyyMMddhhmmsszzz" (17 digits) followed by the sum of the
// Windows-1252 codes of `text` (the file's header) modulo 65536, zero-filled
// to 13 digits. It keys the file registry and the guide tables, so the clock
// is the engine's, never this machine's. Raises when there is no database
// object or the engine fails.
QString MakeFileIdentifier(const QString& text);

// The two terms of the date seal of a file last modified at `modified`, from
// the digits of "dd/mm/yy" (d1..d6) and "hh:nn" (t1..t4):
// A = d4 x (d3 x d1) + 2^d2 x 3^d5 x 5^d6 and B = t4 + 2^t3 x 3^t2 x 5^t3.
struct DateSealTerms {
    qint64 a = 0;
    qint64 b = 0;
};
DateSealTerms DateSealTermsOf(const QDateTime& modified);

// The seal value: A + B cut to its low 32 bits, read as a signed number.
qint32 DateSealValue(const QDateTime& modified);

// The index package ships each data file with a seal file whose first line is
// the seal value of the data file's last-modification minute (leading zeros
// allowed). True when both files exist and the seal file's first line, read
// as a 64-bit integer (-1 when it is not a number), equals that value.
bool DateSealMatches(const QString& dataFilePath, const QString& sealFilePath);
