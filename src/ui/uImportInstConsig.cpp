/*
 * Runs the consignee-institution update under a small progress window. The update reports through
 * a callback that moves the bar and the status text, and its outcome is shown as an "IC"-prefixed
 * message code. A timer then accepts the dialog, so the modal loop that follows ends by itself.
 */
#include "ui/uImportInstConsig.h"

#include "files/in/unInstituicaoConsignataria.h"
#include "shell/Messages.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The prefix of this window's messages.
const QString kPrefix = QStringLiteral("IC");
} // namespace

TfrmImportInstConsig::TfrmImportInstConsig(QWidget* parent)
    : QDialog(parent), bar_(new QProgressBar(this)), status_(new QLabel(this)), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("frmImportInstConsig"));
    setWindowTitle(QStringLiteral("Atualização Instituição Consignatária."));
    bar_->setObjectName(QStringLiteral("pbProgresso"));
    bar_->setRange(0, 100);
    status_->setObjectName(QStringLiteral("lblStatus"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(bar_);
    resize(420, 90);
    // The bar and the status follow the update every half second; once it
    // ended the window closes.
    timer_->setInterval(500);
}

TfrmImportInstConsig::~TfrmImportInstConsig() = default;

bool TfrmImportInstConsig::Run(TAtualizaInstituicao& update, const std::function<void()>& refresh)
{
    show();
    // The callback runs inside update.Run() on this thread, so processEvents is what repaints the
    // bar and label while the update blocks. An empty status keeps the previous text.
    update.SetProgress([this](int position, const QString& status) {
        bar_->setValue(position);
        if (!status.isEmpty())
            status_->setText(status);
        QApplication::processEvents();
    });
    const bool done = update.Run();
    if (done) {
        // The refresh runs before the success message, so the main window is already up to date
        // when "IC0078" appears.
        if (refresh)
            refresh();
        ShowMessageCode(kPrefix + QStringLiteral("0078"), DialogKind::Information);
    } else {
        ShowMessageCode(kPrefix + update.ResultCode(), DialogKind::Error);
    }
    // The timer starts only after the message is dismissed. Its timeout accepts the dialog, so the
    // exec in UpdateInstitutions returns about half a second later.
    connect(timer_, &QTimer::timeout, this, &QDialog::accept);
    timer_->start();
    return done;
}

bool UpdateInstitutions(QWidget* parent, const std::function<void()>& refresh)
{
    TfrmImportInstConsig window(parent);
    TAtualizaInstituicao update;
    const bool done = window.Run(update, refresh);
    // Run works with the window only shown, not modal. exec then holds the caller until the timer
    // accepts, and the result returned is still the update's.
    window.exec();
    return done;
}
