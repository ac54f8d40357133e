#pragma once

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
