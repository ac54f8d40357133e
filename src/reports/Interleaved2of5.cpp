/*
 * Builds the narrow/wide element pattern of an Interleaved 2 of 5 symbol from an even run of
 * digits, and measures a pattern in narrow modules. The width function takes any pattern and
 * counts every letter other than 'w' as one module.
 */
#include "reports/Interleaved2of5.h"

namespace {

// Narrow and wide elements of each digit, 0 to 9.
constexpr const char* kDigits[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                     "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

} // namespace

QString Interleaved2of5Pattern(const QString& digits)
{
    if (digits.isEmpty() || digits.size() % 2 != 0)
        return QString();
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    QString pattern = QStringLiteral("nnnn");
    for (int i = 0; i < digits.size(); i += 2) {
        const char* bars = kDigits[digits.at(i).unicode() - '0'];
        const char* spaces = kDigits[digits.at(i + 1).unicode() - '0'];
        // Digits "12" give bars wnnnw and spaces nwnnw, which interleave as wnnwnnnnww; with both
        // guards the pattern has 17 letters.
        for (int k = 0; k < 5; ++k) {
            pattern += QLatin1Char(bars[k]);
            pattern += QLatin1Char(spaces[k]);
        }
    }
    return pattern + QStringLiteral("wnn");
}

double Interleaved2of5Modules(const QString& pattern, double ratio)
{
    double modules = 0;
    for (const QChar c : pattern)
        modules += c == QLatin1Char('w') ? ratio : 1.0;
    return modules;
}
