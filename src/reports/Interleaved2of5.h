#pragma once

#include <QString>

// The bars and spaces of an Interleaved 2 of 5 symbol, the symbology of the
// bank's collection barcodes. Each pair of digits is five bars (the first
// digit) interleaved with five spaces (the second), two of each five wide;
// the symbol opens with four narrow elements and closes with a wide bar, a
// narrow space and a narrow bar.
//
// The answer is one letter per element, alternating bar and space from the
// first bar: 'n' narrow, 'w' wide. Empty for text that is not an even number
// of digits (the symbology cannot carry anything else).
QString Interleaved2of5Pattern(const QString& digits);

// The width of a pattern in narrow modules when a wide element is `ratio`
// narrow ones.
double Interleaved2of5Modules(const QString& pattern, double ratio);
