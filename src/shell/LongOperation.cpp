/*
 * Writes a long operation's progress as text lines to a C stream, flushing each line at once so a
 * watcher sees it immediately. The gauge calls track a position against a maximum and print a
 * percentage only when a new tenth is passed. Status texts print only when they change and are not
 * blank, and step numbers print as "started" or "done" lines. SetMaximum must come first: until it
 * gives a positive maximum, no percentage is printed.
 */
#include "shell/LongOperation.h"

TTextProgressSink::TTextProgressSink(std::FILE* out, const QStringList& stepTexts)
    : out_(out), stepTexts_(stepTexts)
{
}

void TTextProgressSink::WriteLine(const QString& line)
{
    // A null stream silently drops every line.
    if (out_ == nullptr)
        return;
    const QByteArray text = line.toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

void TTextProgressSink::SetMaximum(int maximum)
{
    maximum_ = maximum;
    position_ = 0;
    // Clearing the shown tenth lets a new gauge print from 10% again.
    tenthShown_ = 0;
}

void TTextProgressSink::SetPosition(int position)
{
    position_ = position;
    ShowTenth();
}

void TTextProgressSink::Advance()
{
    ++position_;
    ShowTenth();
}

// A line at each tenth of the way rather than one per unit: a payroll file
// has tens of thousands of lines.
void TTextProgressSink::ShowTenth()
{
    if (maximum_ <= 0)
        return;
    // Widened to 64 bits so position * 10 cannot overflow, and capped at 10 if the position runs
    // past the maximum; for example, maximum 250 and position 75 give 750 / 250 = 3, printed as
    // "30%".
    const int tenth = static_cast<int>(qMin<qint64>(10, qint64(position_) * 10 / maximum_));
    if (tenth <= tenthShown_)
        return;
    tenthShown_ = tenth;
    WriteLine(QString::number(tenth * 10) + QLatin1Char('%'));
}

void TTextProgressSink::SetStatus(const QString& text)
{
    // Repeats of the current status are skipped, so a loop setting the same text prints it once.
    if (text == status_ || text.trimmed().isEmpty())
        return;
    status_ = text;
    WriteLine(text);
}

void TTextProgressSink::SetStep(int step)
{
    if (step < 1 || step > 2 * progress_step::kCount)
        return;
    const bool done = step > progress_step::kCount;
    // For example, step 6 is past kCount 4, so it is "done" with index 1, the second step text.
    const int index = (done ? step - progress_step::kCount : step) - 1;
    const QString name = index < stepTexts_.size() && !stepTexts_[index].isEmpty()
                             ? stepTexts_[index]
                             : QStringLiteral("Etapa ") + QString::number(index + 1);
    WriteLine(done ? name + QStringLiteral(": concluído") : name + QStringLiteral(" ..."));
}
