/*
 * Shows the business code's messages and file questions as Qt dialogs. MessageDialog builds its
 * box through BuildMessageDialog from a bit set of buttons; each button carries its result number
 * in a property that is read back after the box closes. Every dialog goes through
 * OnInterfaceThread, so a call from a worker thread blocks until the interface thread has shown it
 * and returned the answer. DialogFilter turns pipe-separated filters into Qt's filter syntax.
 */
#include "ui/QtInteraction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <memory>

namespace {

struct ButtonSpec {
    const char* caption;
    int result;
};

// Bit n of a button set is button n; captions and results as the program's
// message dialogs have always shown them.
const ButtonSpec kButtons[] = {
    {"&Sim", results::kYes}, {"&Não", results::kNo},       {"OK", results::kOk},
    {"Cancelar", results::kCancel}, {"&Abortar", 3},       {"&Repetir", 4},
    {"&Ignorar", 5},         {"&Todos", 8},                 {"Nã&o para Todos", 9},
    {"&Sim para Todos", 10}, {"&Help", 11},
};

// Custom, and any kind not listed, shows no icon.
QMessageBox::Icon IconOf(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning:
        return QMessageBox::Warning;
    case DialogKind::Error:
        return QMessageBox::Critical;
    case DialogKind::Information:
        return QMessageBox::Information;
    case DialogKind::Confirmation:
        return QMessageBox::Question;
    case DialogKind::Custom:
        break;
    }
    return QMessageBox::NoIcon;
}

// Sizes the widget first, since its rect is only right after adjustSize; with no primary screen it
// stays where it is.
void CentreOnScreen(QWidget* w)
{
    w->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        w->move(area.center() - w->rect().center());
    }
}

}  // namespace

QString QtInteraction::KindCaption(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning:
        return QStringLiteral("Atenção");
    case DialogKind::Error:
        return QStringLiteral("Erro");
    case DialogKind::Information:
        return QStringLiteral("Informação");
    case DialogKind::Confirmation:
        return QStringLiteral("Confirma");
    case DialogKind::Custom:
        break;
    }
    return QString();
}

QMessageBox* QtInteraction::BuildMessageDialog(const QString& text, DialogKind kind, unsigned buttonSet,
                                               int defaultButton)
{
    // The caller owns the returned box; MessageDialog deletes it through a unique_ptr.
    auto* box = new QMessageBox(IconOf(kind), KindCaption(kind), text);
    box->setObjectName(QStringLiteral("MessageDialog"));
    // An empty set still shows one OK button.
    if (buttonSet == 0)
        buttonSet = buttons::kOk;
    // Only the eleven table entries are tested, so bits above 10 add no button. Example: bits 1
    // and 3 give "&Não" then "Cancelar", in bit order.
    for (int bit = 0; bit < static_cast<int>(std::size(kButtons)); ++bit) {
        if (!(buttonSet & (1u << bit)))
            continue;
        QPushButton* b = box->addButton(QString::fromUtf8(kButtons[bit].caption), QMessageBox::AcceptRole);
        b->setProperty("zoltResult", kButtons[bit].result);
        b->setObjectName(QStringLiteral("button%1").arg(bit));
        if (bit == defaultButton) {
            box->setDefaultButton(b);
            b->setFocus();
        }
        // No and Cancel both set the escape button, so with both in the set the later one,
        // Cancelar at bit 3, replaces "&Não" at bit 1.
        if (kButtons[bit].result == results::kCancel || kButtons[bit].result == results::kNo)
            box->setEscapeButton(b);
    }
    // A default bit outside the set falls back to the first button.
    if (box->defaultButton() == nullptr && !box->buttons().isEmpty()) {
        // The first button in the box's list; reached only when at least one was added.
        auto* first = qobject_cast<QPushButton*>(box->buttons().first());
        box->setDefaultButton(first);
        first->setFocus();
    }
    CentreOnScreen(box);
    return box;
}

namespace {

// Boxes are widgets and live on the interface thread only; a background
// operation's message waits there for the user's answer, like any modal box.
template <typename Show>
auto OnInterfaceThread(Show&& show)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, or when already on its thread, the dialog runs directly.
    if (app == nullptr || QThread::currentThread() == app->thread())
        return show();
    // The result type must be default-constructible; the blocking queued call keeps this thread
    // waiting until the lambda has run, so the captured locals still exist when it runs.
    decltype(show()) result{};
    QMetaObject::invokeMethod(
        app, [&] { result = show(); }, Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace

int QtInteraction::MessageDialog(const QString& text, DialogKind kind, unsigned buttonSet, int defaultButton)
{
    return OnInterfaceThread([&] {
        std::unique_ptr<QMessageBox> box(BuildMessageDialog(text, kind, buttonSet, defaultButton));
        box->exec();
        const QAbstractButton* clicked = box->clickedButton();
        // A box closed with no button clicked answers Cancel.
        if (clicked == nullptr)
            return results::kCancel;
        return clicked->property("zoltResult").toInt();
    });
}

void QtInteraction::SystemMessageBox(const QString& text, const QString& caption, DialogKind icon)
{
    OnInterfaceThread([&] {
        // One OK button; the 0 only gives OnInterfaceThread a result type.
        QMessageBox box(IconOf(icon), caption, text, QMessageBox::Ok);
        box.setObjectName(QStringLiteral("SystemMessageBox"));
        CentreOnScreen(&box);
        box.exec();
        return 0;
    });
}

QString QtInteraction::DialogFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Pairs of description and pattern; a trailing odd piece is dropped. Example:
    // "A|*.x;*.y|B|*.z" gives "A (*.x *.y);;B (*.z)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QStringLiteral(")");
    return filters.join(QStringLiteral(";;"));
}

QString QtInteraction::OpenFileName(const QString& caption, const QString& folder, const QString& proposedName,
                                    const QString& filter)
{
    return OnInterfaceThread([&] {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, QDir(folder).filePath(proposedName),
                                            DialogFilter(filter));
    });
}

QString QtInteraction::SaveFileName(const QString& caption, const QString& folder, const QString& proposedName,
                                    const QString& filter)
{
    return OnInterfaceThread([&] {
        const QString qtFilter = DialogFilter(filter);
        QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), caption,
                                                    QDir(folder).filePath(proposedName), qtFilter);
        // The dialog does not add the pattern's extension to a bare name.
        const QStringList parts = filter.split(QLatin1Char('|'));
        // Only a single "*.ext" first pattern is appended: "recibo" under "Arquivo|*.ZKF" becomes
        // "recibo.ZKF", while a name with its own suffix, the empty path of a cancelled dialog or
        // a list of patterns stays as it is.
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty() && parts.size() > 1 &&
            parts[1].startsWith(QStringLiteral("*.")) && !parts[1].contains(QLatin1Char(';')))
            path += parts[1].mid(1);
        return path;
    });
}
