#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>

// The long operations (payroll import, balance load, identification-key load,
// guide return load, termination file generation) run the same way under the
// progress window's background thread and in zolt-cli's foreground: they
// report through a progress sink and end with an outcome. Nothing here or in
// an operation touches a widget.

// Steps as the progress window shows them: step numbers 1 to 4 put step n in
// progress, 5 to 8 mark step n - 4 done.
namespace progress_step {
constexpr int kCount = 4;
constexpr int InProgress(int step) { return step; }
constexpr int Done(int step) { return step + kCount; }
}  // namespace progress_step

// Where an operation says how far it is. An operation may call it from any
// thread; a sink shown in a window passes the values to the interface thread.
class IProgressSink {
public:
    virtual ~IProgressSink() = default;
    // The gauge's end; the position goes back to 0.
    virtual void SetMaximum(int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    // One unit more (one line read, one bond written).
    virtual void Advance() = 0;
    virtual void SetStatus(const QString& text) = 0;
    // See progress_step.
    virtual void SetStep(int step) = 0;
    // True once the user asked to stop: the operation leaves at its next safe
    // point, with what it started rolled back, and says so in its outcome.
    virtual bool Cancelled() const = 0;
};

// How an operation ended.
struct TOperationOutcome {
    bool success = false;
    // A four-digit message code (empty when there is nothing to say); the
    // caller adds its screen prefix.
    QString resultCode;
    // Inconsistency findings recorded by the run.
    int findings = 0;
    // The user stopped it.
    bool cancelled = false;
    // The balance load's confirmation flag: the loaded balances await the
    // user's confirmation.
    bool confirmed = false;
};

class ILongOperation {
public:
    virtual ~ILongOperation() = default;
    // Runs to the end. A failure the user can cause is an outcome; only
    // unexpected errors are raised.
    virtual TOperationOutcome Run(IProgressSink& progress) = 0;
};

// An operation given as a function (the callers' adapters over the importers).
class TFunctionOperation final : public ILongOperation {
public:
    using Body = std::function<TOperationOutcome(IProgressSink&)>;
    explicit TFunctionOperation(Body body) : body_(std::move(body)) {}
    TOperationOutcome Run(IProgressSink& progress) override { return body_(progress); }

private:
    Body body_;
};

// zolt-cli's sink: a line per step started or done and per status text, and
// the gauge in tenths as it passes them; never cancelled. The step texts are
// those the progress window would show.
class TTextProgressSink final : public IProgressSink {
public:
    explicit TTextProgressSink(std::FILE* out, const QStringList& stepTexts = {});
    void SetMaximum(int maximum) override;
    void SetPosition(int position) override;
    void Advance() override;
    void SetStatus(const QString& text) override;
    void SetStep(int step) override;
    bool Cancelled() const override { return false; }

private:
    void WriteLine(const QString& line);
    void ShowTenth();

    std::FILE* out_;
    QStringList stepTexts_;
    QString status_;
    int maximum_ = 0;
    int position_ = 0;
    int tenthShown_ = 0;
};
