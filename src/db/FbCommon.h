#pragma once

// What the access object and the change listener share of the engine's
// interface: the master interface, the status holder that turns an engine
// error into EDatabaseError, and the attachment parameters.

#include "shell/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <firebird/Interface.h>
#include <ibase.h>

namespace fb {

using namespace Firebird;

inline IMaster* Master()
{
    static IMaster* master = fb_get_master_interface();
    return master;
}

inline QString DatabaseHeldElsewhereMessage()
{
    return QStringLiteral("A base de dados está aberta por outro programa que não permite o uso compartilhado "
                          "(uma versão anterior do ZOLT Eletrônica ou um servidor de banco de dados). Feche esse "
                          "programa e tente novamente.");
}

// True when the status vector carries the engine error code anywhere (the
// code that matters is often a secondary one, under a generic I/O error).
inline bool HasErrorCode(const intptr_t* v, intptr_t wanted)
{
    if (v == nullptr)
        return false;
    while (*v != isc_arg_end) {
        const intptr_t kind = v[0];
        if (kind == isc_arg_gds && v[1] == wanted)
            return true;
        // Every argument is one word except the counted string, which has two.
        v += kind == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

// Another attachment changed, or still holds, the rows this transaction
// wanted to change: two seats saving the same record, or a second insert of a
// key another seat has just inserted (every insert of the program looks for
// the key first, so only a concurrent one can collide).
inline bool IsConflict(const intptr_t* v)
{
    for (const intptr_t code : {isc_update_conflict, isc_lock_conflict, isc_deadlock, isc_lock_timeout,
                                isc_unique_key_violation, isc_no_dup})
        if (HasErrorCode(v, code))
            return true;
    return false;
}

// Status holder that turns an engine error into EDatabaseError.
class Status {
public:
    Status() : wrapper_(Master()->getStatus()) {}
    ~Status() { wrapper_.dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    CheckStatusWrapper* operator&() { return &wrapper_; }
    bool Failed() const { return (wrapper_.getState() & IStatus::STATE_ERRORS) != 0; }
    void Check()
    {
        if (!(wrapper_.getState() & IStatus::STATE_ERRORS))
            return;
        char buffer[2048];
        Master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, &wrapper_);
        const intptr_t* errors = wrapper_.getErrors();
        const long code = errors && errors[0] == isc_arg_gds ? static_cast<long>(errors[1]) : 0;
        const bool heldElsewhere = HasErrorCode(errors, isc_already_opened);
        const bool conflict = IsConflict(errors);
        wrapper_.init();
        if (heldElsewhere)
            throw EDatabaseError(DatabaseHeldElsewhereMessage(), isc_already_opened);
        if (conflict)
            NoteDatabaseConflict();
        throw EDatabaseError(QString::fromUtf8(buffer), code, conflict);
    }

private:
    CheckStatusWrapper wrapper_;
};

// The attachment parameters: the user, the connection's character set, and
// how the database is reached (the engine in this process, or a server).
QByteArray Dpb(const QString& user, const QString& password, bool create, bool remote = false);

}  // namespace fb
