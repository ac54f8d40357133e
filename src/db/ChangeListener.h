#pragma once

#include <QObject>
#include <QString>
#include <memory>

class TDBUtils;

// Several seats on one register: tells this seat when another seat committed
// a change to what the register tree shows (this seat's own commits through
// the access object it listens for are left out). The
// database's triggers post the engine event ZOLT_ARVORE; the listener waits
// for it on an attachment of its own, without polling, and emits Changed() in
// the thread that owns it, once for every delivery (commits that land close
// together arrive as one).
class TChangeListener : public QObject {
    Q_OBJECT
public:
    explicit TChangeListener(QObject* parent = nullptr);
    ~TChangeListener() override;

    // Attaches to the database the access object is attached to and starts
    // listening; the access object must outlive the listening. Raises
    // EDatabaseError when it cannot.
    void Start(const TDBUtils& connection);
    void Stop();
    bool Listening() const;

    static QString EventName() { return QStringLiteral("ZOLT_ARVORE"); }

signals:
    void Changed();

private:
    struct State;
    std::shared_ptr<State> state_;
    void Deliver();
    void Queue();
};
