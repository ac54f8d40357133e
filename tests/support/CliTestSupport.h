#pragma once

// What the tests that drive zolt-cli over large registers share: PIS numbers
// with their check digit, names without digits, and a terminal for the
// command to show its progress on.
#include <QByteArray>
#include <QString>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace cli_test {

// The PIS of ten digits (leading zeros added) with its check digit: weights
// 3 2 9 8 7 6 5 4 3 2, 11 minus the remainder of 11, 0 for 10 and 11.
inline QString Pis(qint64 base)
{
    const QString ten = QString::number(base).rightJustified(10, QLatin1Char('0'));
    static const int weights[] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += ten.at(i).digitValue() * weights[i];
    const int digit = 11 - sum % 11;
    return ten + QString::number(digit >= 10 ? 0 : digit);
}

// A name of letters for each number: a worker's name has no digits.
inline QString Syllables(int n)
{
    static const char* const syllables[] = {"BA", "CE", "DI", "FO", "GU", "LA", "ME", "NI", "PO", "RU"};
    QString name;
    for (const QChar digit : QString::number(n).rightJustified(4, QLatin1Char('0')))
        name += QLatin1String(syllables[digit.digitValue()]);
    return name;
}

// Where zolt-cli shows its progress: a terminal.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            slave_ = QString::fromLocal8Bit(ptsname(master_));
    }
    ~PseudoTerminal()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    const QString& SlavePath() const { return slave_; }
    void Read(QByteArray& into, int waitMs)
    {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0)
            return;
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0)
            into.append(buffer, static_cast<qsizetype>(n));
    }

private:
    int master_ = -1;
    QString slave_;
};

} // namespace cli_test
