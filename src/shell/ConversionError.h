#pragma once

#include "shell/Exceptions.h"

#include <QString>

// Outcome of the last validating conversion (and of the envelope operations):
// an empty code when it succeeded, else "0011" bad number, "0212" bad date,
// "0489"/"0490"/"0491" envelope and signature failures, with the offending
// text. Each validating conversion clears it first.
struct TConversionError {
    QString code;
    QString text;
    void Clear()
    {
        code.clear();
        text.clear();
    }
    void Set(const QString& newCode, const QString& newText = QString())
    {
        code = newCode;
        text = newText;
    }
    bool Failed() const { return !code.isEmpty(); }
};

// The program-wide slot.
TConversionError& ConversionError();

// A value that no text can represent truthfully: an amount that is not a
// finite number or does not fit in 64-bit cents, a number that is not finite.
// Raised (never reported through the slot) by the writers of amounts and
// numbers, so that the operation stops and its transaction guard rolls back
// instead of storing an invented value.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EConvertError"); }
};
