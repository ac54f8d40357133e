#pragma once

#include <QObject>

class TChangeListener;
class TfrmPrincipal;
class QTimer;

// Several seats on one register: when any seat commits a change to what the
// tree shows, the main window builds its tree again and keeps the selection
// where it was. While this seat is busy (a record being typed, a dialog or a
// long operation up) the refresh waits until it is done, so nothing the user
// is typing is ever thrown away.
class TOtherSeatsRefresh : public QObject {
    Q_OBJECT
public:
    explicit TOtherSeatsRefresh(TfrmPrincipal& window);
    ~TOtherSeatsRefresh() override;

    // Starts listening on the program's database; false (and an error-log
    // entry) when the database does not allow it: the seat then works as
    // before, without hearing of the others.
    bool Start();
    bool Pending() const { return pending_; }

private:
    void Heard();
    void Refresh();
    bool Busy() const;

    TfrmPrincipal& window_;
    TChangeListener* listener_ = nullptr;
    QTimer* retry_ = nullptr;
    bool pending_ = false;
};
