#pragma once

// Window-test helpers: answering a modal dialog from inside its own event
// loop, and the folder the tests' pictures go to.
#include <QApplication>
#include <QDir>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace ui_test {

inline QString ScreenshotFolder()
{
    const QString folder = QStringLiteral(ZOLT_PROGRAM_DIR "/../screenshots");
    QDir().mkpath(folder);
    return folder;
}

// Runs an action on the modal dialog of that name as soon as it is up; the
// dialog is answered from inside its own event loop.
class ModalWatcher {
public:
    ModalWatcher(const QString& objectName, std::function<void(QWidget*)> action)
        : name_(objectName), action_(std::move(action))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal->objectName() != name_ || !modal->isVisible())
                return;
            timer_.stop();
            ++seen_;
            action_(modal);
        });
        timer_.start(20);
    }
    int Seen() const { return seen_; }

private:
    QString name_;
    std::function<void(QWidget*)> action_;
    QTimer timer_;
    int seen_ = 0;
};

}  // namespace ui_test
