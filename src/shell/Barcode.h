#pragma once

#include "shell/TDateTime.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The 44-digit barcode of a collection guide and its 48-digit typed line.
//
// Barcode: "858", the general check digit, the amount in cents (11 digits),
// "0239", the payment date "YYYYMMDD" and a 17-digit free field made of the
// moment the guide was made (day of the year, last digit of the year, seconds
// since midnight), digits 2 to 8 of the employer's 14-digit inscription and
// "2". The free field is the guide's identifier on the printed guide, so two
// guides must never share it: the maker waits a second before reading the
// clock.
//
// Typed line: the barcode in four blocks of 11 digits, each followed by its
// modulus-11 digit. It is the key of a guide in the database.

// Where a barcode takes its moment from. The program uses the system clock;
// tests give a clock of their own so that nothing really sleeps.
class IBarcodeClock {
public:
    virtual ~IBarcodeClock() = default;
    virtual void WaitOneSecond() = 0;
    virtual QDateTime Now() const = 0;  // local time
};

// The system clock: a real one-second sleep and the current local time.
IBarcodeClock& SystemBarcodeClock();

// The barcode for an employer inscription (CNPJ or CEI number), payment date
// and amount in reais (rounded to the nearest cent). Empty when the values
// cannot make a barcode: an inscription that is negative or longer than 14
// digits, a payment date that is not set, or an amount that is negative or
// needs more than 11 digits in cents. Waits one second on the clock first.
QString MakeBarcode(qint64 inscription, TDateTime paymentDate, double amount,
                    IBarcodeClock& clock = SystemBarcodeClock());

// The 48-digit typed line of a 44-digit barcode. A barcode that is not exactly
// 44 digits leaves `typedLine` unchanged and answers false.
bool TypedLine(const QString& barcode, QString& typedLine);

// Only the four block digits of the typed line (the guide record carries them
// on their own). Same refusal as TypedLine.
bool TypedLineDigits(const QString& barcode, QString& digits);

// A typed line as the user types it, with any separators: valid when it has
// exactly 48 digits and each block's modulus-11 digit matches.
bool ValidTypedLine(const QString& text);

// The barcode inside a 48-digit typed line: the line without its characters
// 12, 24, 36 and 48. Shorter text gives what it has of those blocks.
QString BarcodeOfTypedLine(const QString& typedLine);
