#pragma once

#include "shell/Barcode.h"

#include <QDateTime>

// The barcode clock of the tests: it never sleeps. Each wait counts and, when
// the clock runs, moves it one second on, as the real clock would be after
// the wait; a standing clock always reads the same moment.
class TestBarcodeClock final : public IBarcodeClock {
public:
    enum class Mode { Runs, Stands };
    explicit TestBarcodeClock(QDateTime now = QDateTime(QDate(2026, 12, 9), QTime(14, 0, 0)), Mode mode = Mode::Runs)
        : now_(std::move(now)), mode_(mode)
    {
    }
    void WaitOneSecond() override
    {
        ++waits;
        if (mode_ == Mode::Runs)
            now_ = now_.addSecs(1);
    }
    QDateTime Now() const override { return now_; }
    int waits = 0;

private:
    QDateTime now_;
    Mode mode_;
};
