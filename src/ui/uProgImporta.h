#pragma once

#include "shell/LongOperation.h"

#include <QDialog>
#include <QStringList>
#include <QThread>
#include <exception>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window's background thread: runs one long operation and keeps
// its outcome, or the error that escaped it, for the interface thread.
class TMyThread final : public QThread {
    Q_OBJECT
public:
    TMyThread(ILongOperation& operation, IProgressSink& progress, QObject* parent = nullptr);
    // Read once the thread has finished.
    const TOperationOutcome& Outcome() const { return outcome_; }
    std::exception_ptr Error() const { return error_; }
    // Operations running on a background thread now. While one runs the
    // interface thread must not read what the operation may be changing (the
    // register tree, the database).
    static int Running();

protected:
    void run() override;

private:
    ILongOperation& operation_;
    IProgressSink& progress_;
    TOperationOutcome outcome_;
    std::exception_ptr error_;
};

// The progress window ("Importação"): shows a long operation's steps, gauge and
// status while the operation runs on TMyThread, then handles the outcome on
// the interface thread and closes. Shown modally, it is also what keeps the
// interface thread away from the database while the operation uses it.
class TfrmProgImporta final : public QDialog {
    Q_OBJECT
public:
    using OutcomeHandler = std::function<void(const TOperationOutcome&)>;

    // operation: the operation number (1 payroll import, 2 balance load,
    // 3 identification-key load, 4 guide return load, 6 termination file);
    // steps: up to four step texts, a blank one hiding its line.
    TfrmProgImporta(int operation, const QString& title, const QString& fileName, const QStringList& steps,
                    ILongOperation& longOperation, QWidget* parent = nullptr);
    ~TfrmProgImporta() override;

    // Runs on the interface thread when the operation has ended (also after an
    // error or a cancel), before the window closes.
    void SetOutcomeHandler(OutcomeHandler handler) { handler_ = std::move(handler); }

    int Operation() const { return operation_; }
    const QString& FileName() const { return fileName_; }
    // The operation's outcome, once the window has closed.
    const TOperationOutcome& Outcome() const { return outcome_; }
    bool Cancelled() const;

    // Escape and the window's close ask the operation to stop; the window
    // closes when it has.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Relay;

    void StartOperation();
    void RequestCancel();
    void OperationEnded();
    void ShowProgress();

    int operation_;
    QString fileName_;
    std::unique_ptr<Relay> relay_;
    TMyThread* thread_ = nullptr;
    OutcomeHandler handler_;
    TOperationOutcome outcome_;
    bool started_ = false;
    bool ended_ = false;

    QLabel* title_ = nullptr;
    QLabel* stepIcons_[progress_step::kCount] = {};
    QLabel* stepTexts_[progress_step::kCount] = {};
    QProgressBar* gauge_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
