#include "shell/CheckDigits.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::array<int, 12> kCnpjFirstWeights = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array<int, 13> kCnpjSecondWeights = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array<int, 11> kCeiWeights = {7, 4, 1, 8, 5, 2, 1, 6, 3, 7, 4};

// The number written with exactly `width` digits, or empty when it does not
// fit (negative, too long) or is zero: zero is never an inscription.
QString FixedDigits(qint64 number, int width)
{
    if (number <= 0)
        return QString();
    const QString digits = QString::number(number).rightJustified(width, QLatin1Char('0'));
    return digits.size() == width ? digits : QString();
}

template <std::size_t N>
int WeightedSum(const QString& digits, const std::array<int, N>& weights)
{
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i)
        sum += digits.at(static_cast<qsizetype>(i)).digitValue() * weights[i];
    return sum;
}

// Both CNPJ digits and the barcode share this rule: remainders 0 and 1 give 0.
int ElevenMinusRemainder(int sum)
{
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

}  // namespace

bool ValidCnpj(qint64 inscription)
{
    const QString digits = FixedDigits(inscription, 14);
    if (digits.isEmpty())
        return false;
    QString base = digits.left(12);
    base += QChar(u'0' + ElevenMinusRemainder(WeightedSum(base, kCnpjFirstWeights)));
    base += QChar(u'0' + ElevenMinusRemainder(WeightedSum(base, kCnpjSecondWeights)));
    return base == digits;
}

bool ValidCei(qint64 inscription)
{
    const QString digits = FixedDigits(inscription, 12);
    if (digits.isEmpty())
        return false;
    const int sum = WeightedSum(digits, kCeiWeights);
    // A one-digit sum is taken whole; a longer one by its tens and units
    // added together (the hundreds do not count).
    const int d = sum < 10 ? 10 - sum : 10 - ((sum / 10 % 10 + sum % 10) % 10);
    const int check = d == 10 ? 0 : d;
    return digits.at(11).digitValue() == check;
}

QString Mod11(const QString& digits)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
        sum += c.digitValue() * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    return QString::number(ElevenMinusRemainder(sum));
}
