#pragma once

#include <QString>
#include <QtGlobal>

// Check digits of the employer's inscription and the modulus-11 digit of the
// collection barcode. None of them raises: a number that cannot be an
// inscription is simply not valid.

// CNPJ: 14 digits (leading zeros allowed), the last two being check digits.
// A negative number, one of more than 14 digits, or zero is not valid.
bool ValidCnpj(qint64 inscription);

// CEI: 12 digits, the last one a check digit. A negative number, one of more
// than 12 digits, or zero is not valid.
bool ValidCei(qint64 inscription);

// The bank's modulus 11: digits weighted 2, 3, ..., 9, 2, 3, ... from the
// rightmost leftwards; 11 minus the remainder of the sum, and "0" when the
// remainder is 0 or 1. Empty text gives "0"; a text with a character that is
// not a digit has no check digit and gives an empty text.
QString Mod11(const QString& digits);
