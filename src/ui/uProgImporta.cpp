/*
 * Runs a long operation on a background thread behind a modal progress dialog and hands its
 * outcome back to the interface thread. The dialog starts TMyThread on its first show. The
 * operation reports through Relay, which records state under a mutex and posts one queued
 * ShowProgress per batch of calls. The thread's finished signal reaches OperationEnded, which
 * passes any captured error to the application handler, rolls back an open transaction after a
 * failure or cancel, calls the outcome handler and then closes the dialog. Cancelling only sets a
 * flag the operation polls, and the dialog stays open until the thread ends.
 */
#include "ui/uProgImporta.h"

#include "db/unTDBUtils.h"
#include "shell/ErrorLog.h"
#include "shell/Exceptions.h"
#include "shell/unGlobal.h"
#include "ui/ZoltIcons.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <atomic>

namespace {

// Counts the TMyThread runs in progress across all windows; it is raised and lowered inside run.
std::atomic<int> gRunning{0};

// Zero-initialized step arrays start every step as waiting, which leaves its icon blank.
enum StepState { kStepWaiting = 0, kStepRunning = 1, kStepDone = 2 };

constexpr int kStepIconSize = 16;

}  // namespace

// ---- TMyThread ---------------------------------------------------------

TMyThread::TMyThread(ILongOperation& operation, IProgressSink& progress, QObject* parent)
    : QThread(parent), operation_(operation), progress_(progress)
{
}

int TMyThread::Running()
{
    return gRunning.load();
}

void TMyThread::run()
{
    // Raised on the worker thread itself, so Running is nonzero only while run executes; a
    // throwing Run still reaches the decrement through the catch.
    ++gRunning;
    try {
        outcome_ = operation_.Run(progress_);
    } catch (...) {
        // Handled on the interface thread, where the error handler may show
        // its message.
        error_ = std::current_exception();
        // The outcome is reset so it carries nothing from the failed run; OperationEnded marks it
        // unsuccessful.
        outcome_ = TOperationOutcome();
    }
    --gRunning;
}

// ---- the progress relay --------------------------------------------------

// The operation's sink. It may be called from the background thread, so it
// only records what the operation said and asks the interface thread, once
// per batch of calls, to show it: a file of many thousand lines does not
// flood the interface with one event per line.
class TfrmProgImporta::Relay final : public IProgressSink {
public:
    explicit Relay(TfrmProgImporta* window) : window_(window) {}

    // Snapshot that Take hands to the interface thread; every field is guarded by mutex_.
    struct State {
        int maximum = 0;
        int position = 0;
        QString status;
        std::array<int, progress_step::kCount> steps{};
    };

    void SetMaximum(int maximum) override
    {
        Change([&](State& s) {
            // A negative maximum becomes 0, which ShowProgress ignores, leaving the gauge as it
            // was. A new maximum restarts the position at 0.
            s.maximum = qMax(0, maximum);
            s.position = 0;
        });
    }
    void SetPosition(int position) override
    {
        Change([&](State& s) { s.position = position; });
    }
    void Advance() override
    {
        Change([](State& s) { ++s.position; });
    }
    void SetStatus(const QString& text) override
    {
        Change([&](State& s) { s.status = text; });
    }
    void SetStep(int step) override
    {
        // Numbers 1..kCount mark a step running and kCount+1..2*kCount mark it done; for example,
        // kCount+1 finishes the first step. Anything outside that range is ignored.
        if (step < 1 || step > 2 * progress_step::kCount)
            return;
        Change([&](State& s) {
            if (step > progress_step::kCount)
                s.steps[step - progress_step::kCount - 1] = kStepDone;
            else
                s.steps[step - 1] = kStepRunning;
        });
    }
    bool Cancelled() const override { return cancelled_.load(); }

    void Cancel() { cancelled_ = true; }
    // Clearing pending_ lets the next Change post a fresh ShowProgress; changes made between the
    // post and this call are folded into the returned copy.
    State Take()
    {
        QMutexLocker lock(&mutex_);
        pending_ = false;
        return state_;
    }

private:
    template <typename F>
    void Change(F&& change)
    {
        bool post = false;
        {
            QMutexLocker lock(&mutex_);
            change(state_);
            // Only the first change after a Take posts. For example, a thousand Advance calls made
            // before the interface thread runs produce a single ShowProgress.
            post = !pending_;
            pending_ = true;
        }
        if (post)
            QMetaObject::invokeMethod(window_, [w = window_] { w->ShowProgress(); }, Qt::QueuedConnection);
    }

    TfrmProgImporta* window_;
    QMutex mutex_;
    State state_;
    bool pending_ = false;
    // Atomic because the worker reads it through Cancelled while the interface thread sets it; it
    // is never reset.
    std::atomic<bool> cancelled_{false};
};

// ---- the window ----------------------------------------------------------

TfrmProgImporta::TfrmProgImporta(int operation, const QString& title, const QString& fileName,
                                 const QStringList& steps, ILongOperation& longOperation, QWidget* parent)
    : QDialog(parent), operation_(operation), fileName_(fileName), relay_(std::make_unique<Relay>(this))
{
    setObjectName(QStringLiteral("frmProgImporta"));
    setWindowTitle(QStringLiteral("Importação"));
    // The flags give a title bar with no close button, so the running operation is stopped through
    // Cancelar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);

    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("lblTitulo"));
    QFont titleFont = title_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    title_->setFont(titleFont);
    layout->addWidget(title_);

    auto* stepGrid = new QGridLayout();
    stepGrid->setHorizontalSpacing(8);
    stepGrid->setVerticalSpacing(4);
    stepGrid->setColumnMinimumWidth(0, kStepIconSize);
    stepGrid->setColumnStretch(1, 1);
    for (int i = 0; i < progress_step::kCount; ++i) {
        const QString number = QString::number(i + 1);
        stepIcons_[i] = new QLabel(this);
        stepIcons_[i]->setObjectName(QStringLiteral("imgPasso") + number);
        stepIcons_[i]->setFixedSize(kStepIconSize, kStepIconSize);
        // Missing entries in steps become empty texts, and a blank text hides both the icon and
        // the text of its row.
        stepTexts_[i] = new QLabel(i < steps.size() ? steps[i] : QString(), this);
        stepTexts_[i]->setObjectName(QStringLiteral("lblPasso") + number);
        const bool shown = !stepTexts_[i]->text().trimmed().isEmpty();
        stepIcons_[i]->setVisible(shown);
        stepTexts_[i]->setVisible(shown);
        stepGrid->addWidget(stepIcons_[i], i, 0, Qt::AlignVCenter);
        stepGrid->addWidget(stepTexts_[i], i, 1, Qt::AlignVCenter);
    }
    layout->addLayout(stepGrid);

    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("pgbProgresso"));
    // A range of 0..0 shows Qt's busy indicator until the operation sets a positive maximum.
    gauge_->setRange(0, 0);
    gauge_->setValue(0);
    gauge_->setTextVisible(true);
    layout->addWidget(gauge_);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel_->setObjectName(QStringLiteral("btnCancelar"));
    // Not auto-default, so Enter does not press Cancelar.
    cancel_->setAutoDefault(false);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &TfrmProgImporta::RequestCancel);

    // The thread is a child of the dialog, so the destructor must wait for it before the children
    // are deleted.
    thread_ = new TMyThread(longOperation, *relay_, this);
    // finished is delivered to this object's thread, so OperationEnded runs on the interface
    // thread.
    connect(thread_, &QThread::finished, this, &TfrmProgImporta::OperationEnded);

    setMinimumWidth(440);
    adjustSize();
}

TfrmProgImporta::~TfrmProgImporta()
{
    // Closed while the operation still runs (the program is being ended):
    // ask it to stop and let it reach its safe point. The interface thread
    // keeps serving it meanwhile, since a question the operation asks waits
    // for this thread.
    if (thread_->isRunning()) {
        relay_->Cancel();
        QEventLoop loop;
        connect(thread_, &QThread::finished, &loop, &QEventLoop::quit);
        // Checked again after connecting: had the thread ended in between, finished would never
        // reach the loop.
        if (thread_->isRunning())
            loop.exec();
    }
    // Makes sure run has returned before the child thread object is deleted.
    thread_->wait();
}

bool TfrmProgImporta::Cancelled() const
{
    return relay_->Cancelled();
}

void TfrmProgImporta::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // started_ keeps the operation from starting again if the dialog is hidden and shown once
    // more.
    if (!started_)
        StartOperation();
}

void TfrmProgImporta::StartOperation()
{
    started_ = true;
    thread_->start(QThread::NormalPriority);
}

void TfrmProgImporta::RequestCancel()
{
    if (ended_)
        return;
    relay_->Cancel();
    cancel_->setEnabled(false);
    status_->setText(QStringLiteral("Cancelando ..."));
    // A cancel before the first show ends the window at once, because no thread will emit
    // finished.
    if (!started_)
        OperationEnded();
}

void TfrmProgImporta::reject()
{
    if (ended_) {
        // Once the operation has ended, reject really closes the window; before that it only asks
        // for a cancel.
        QDialog::reject();
        return;
    }
    RequestCancel();
}

void TfrmProgImporta::closeEvent(QCloseEvent* event)
{
    if (ended_) {
        QDialog::closeEvent(event);
        return;
    }
    // Ignored so the window stays open until the thread finishes; OperationEnded then closes it.
    event->ignore();
    RequestCancel();
}

void TfrmProgImporta::keyPressEvent(QKeyEvent* event)
{
    // Neither Ctrl+F4 nor Escape ends a running operation by accident: only
    // the "Cancelar" button stops it.
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::ControlModifier))) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmProgImporta::ShowProgress()
{
    const Relay::State state = relay_->Take();
    if (state.maximum > 0) {
        gauge_->setRange(0, state.maximum);
        // The position is clamped to the range; for example, 120 Advance calls against a maximum
        // of 100 show 100.
        gauge_->setValue(qBound(0, state.position, state.maximum));
    }
    // After a cancel the "Cancelando ..." text stays until the end, when the final status replaces
    // it.
    if (!relay_->Cancelled() || ended_)
        status_->setText(state.status);
    for (int i = 0; i < progress_step::kCount; ++i) {
        // A waiting step keeps its current pixmap, and only a running step's text is bold.
        switch (state.steps[i]) {
        case kStepRunning:
            stepIcons_[i]->setPixmap(ZoltIcon(QStringLiteral("passo-andamento")).pixmap(kStepIconSize));
            stepIcons_[i]->setProperty("passo", QStringLiteral("andamento"));
            break;
        case kStepDone:
            stepIcons_[i]->setPixmap(ZoltIcon(QStringLiteral("passo-concluido")).pixmap(kStepIconSize));
            stepIcons_[i]->setProperty("passo", QStringLiteral("concluido"));
            break;
        default:
            break;
        }
        QFont font = stepTexts_[i]->font();
        font.setBold(state.steps[i] == kStepRunning);
        stepTexts_[i]->setFont(font);
    }
}

void TfrmProgImporta::OperationEnded()
{
    if (ended_)
        return;
    ended_ = true;
    // Shows the final state before the outcome is read.
    ShowProgress();
    // When the window was cancelled before showing, the thread never ran, so a default outcome is
    // used.
    outcome_ = started_ ? thread_->Outcome() : TOperationOutcome();
    // An error that escaped Run always makes the outcome a failure, whatever it reported.
    if (std::exception_ptr error = started_ ? thread_->Error() : nullptr) {
        outcome_.success = false;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            HandleApplicationException(e);
        } catch (...) {
            HandleApplicationException(Exception(QStringLiteral("Erro desconhecido")));
        }
    }
    // A cancel request overrides success even when the operation finished its work.
    if (relay_->Cancelled()) {
        outcome_.cancelled = true;
        outcome_.success = false;
    }
    // The operation has ended, so this thread may touch the connection again:
    // what a failed or cancelled run left open is undone here rather than
    // committed by the next statement.
    TDBUtils* db = global::Database();
    if (!outcome_.success && db != nullptr && db->Connected() && db->InTransaction()) {
        try {
            db->Rollback();
        } catch (const std::exception& e) {
            // A failed rollback goes to the application handler, and the window still closes.
            HandleApplicationException(e);
        }
    }
    cancel_->setEnabled(false);
    // The handler sees the final outcome before the dialog closes and control returns to the
    // caller of exec.
    if (handler_)
        handler_(outcome_);
    // Only success accepts; a cancel and a failure both reject, so callers tell them apart through
    // Outcome().cancelled.
    if (outcome_.success)
        accept();
    else
        QDialog::reject();
}
