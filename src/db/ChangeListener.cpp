#include "db/ChangeListener.h"

#include "db/FbCommon.h"
#include "db/unFBUtils.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <mutex>

using namespace fb;

namespace {

// The engine's event parameter block for one event name: version 1, then
// the name's length, the name and the count last seen (four bytes, least
// significant first). The engine answers with the same block and the
// current count.
QByteArray EventBlock(const QByteArray& name, quint32 count)
{
    QByteArray block;
    block.append(char(1));
    block.append(char(name.size()));
    block.append(name);
    for (int i = 0; i < 4; ++i)
        block.append(char((count >> (8 * i)) & 0xFF));
    return block;
}

quint32 CountOf(const QByteArray& block)
{
    if (block.size() < 2)
        return 0;
    const int at = 2 + static_cast<unsigned char>(block[1]);
    if (block.size() < at + 4)
        return 0;
    quint32 count = 0;
    for (int i = 3; i >= 0; --i)
        count = (count << 8) | static_cast<unsigned char>(block[at + i]);
    return count;
}

}  // namespace

struct TChangeListener::State {
    // Called by the engine on a thread of its own: the answer is kept and
    // handed to the listener's thread, where everything else happens.
    class Callback : public IEventCallbackImpl<Callback, CheckStatusWrapper> {
    public:
        explicit Callback(State& state) : state_(state) {}
        void addRef() override {}
        int release() override { return 1; }
        void eventCallbackFunction(unsigned length, const unsigned char* events) override
        {
            std::lock_guard lock(state_.mutex);
            // Nothing comes with a cancelled wait or a lost connection.
            if (length == 0 || events == nullptr || !state_.owner)
                return;
            state_.answer = QByteArray(reinterpret_cast<const char*>(events), static_cast<int>(length));
            QPointer<TChangeListener> owner = state_.owner;
            QMetaObject::invokeMethod(
                owner.data(), [owner] { if (owner) owner->Deliver(); }, Qt::QueuedConnection);
        }

    private:
        State& state_;
    };

    std::mutex mutex;
    QPointer<TChangeListener> owner;
    QByteArray answer;
    Callback callback{*this};
    IAttachment* attachment = nullptr;
    IEvents* events = nullptr;
    quint32 seen = 0;
    // This seat's own commits: heard like any other, but nothing to refresh.
    const TDBUtils* own = nullptr;
    qint64 ownSeen = 0;
    qint64 ownPending = 0;
};

TChangeListener::TChangeListener(QObject* parent) : QObject(parent) {}

TChangeListener::~TChangeListener()
{
    Stop();
}

bool TChangeListener::Listening() const
{
    return state_ && state_->attachment != nullptr;
}

void TChangeListener::Start(const TDBUtils& connection)
{
    Stop();
    PrepareEmbeddedEngine();
    auto state = std::make_shared<State>();
    const QByteArray dpb = Dpb(connection.UserName, connection.Password, false, connection.Remote);
    Status st;
    IProvider* dispatcher = Master()->getDispatcher();
    state->attachment = dispatcher->attachDatabase(&st, connection.DatabasePath.toUtf8().constData(), static_cast<unsigned>(dpb.size()),
                                                   reinterpret_cast<const unsigned char*>(dpb.constData()));
    dispatcher->release();
    st.Check();
    state->owner = this;
    state->own = &connection;
    state->ownSeen = connection.TreeCommits();
    state_ = state;
    try {
        Queue();
    } catch (...) {
        Stop();
        throw;
    }
}

void TChangeListener::Queue()
{
    const QByteArray block = EventBlock(EventName().toLatin1(), state_->seen);
    Status st;
    IEvents* events = state_->attachment->queEvents(&st, &state_->callback, static_cast<unsigned>(block.size()),
                                                    reinterpret_cast<const unsigned char*>(block.constData()));
    st.Check();
    std::lock_guard lock(state_->mutex);
    state_->events = events;
}

void TChangeListener::Deliver()
{
    if (!state_ || !state_->attachment)
        return;
    QByteArray answer;
    IEvents* delivered = nullptr;
    {
        std::lock_guard lock(state_->mutex);
        answer = state_->answer;
        delivered = state_->events;
        state_->events = nullptr;
    }
    // A delivered wait is over; its handle only needs letting go. (The
    // client may call back from inside, so never under the lock.)
    if (delivered)
        delivered->release();
    // The count is the number of commits since the engine began counting for
    // this event; the first answer may only report what it had reached
    // before this seat listened, which costs one needless refresh at most.
    const quint32 count = CountOf(answer);
    const qint64 commits = static_cast<qint64>(count - state_->seen);
    state_->seen = count;
    // Commits of this seat's own access object come back as well: only a
    // delivery of more commits than this seat made is another seat's news.
    const qint64 own = state_->own->TreeCommits();
    state_->ownPending += own - state_->ownSeen;
    state_->ownSeen = own;
    const bool changed = commits > state_->ownPending;
    state_->ownPending = std::max<qint64>(0, state_->ownPending - commits);
    try {
        Queue();
    } catch (const std::exception&) {
        // The connection is gone: this seat stops hearing of changes but
        // keeps working with what it shows.
        Stop();
    }
    if (changed)
        emit Changed();
}

void TChangeListener::Stop()
{
    if (!state_)
        return;
    std::shared_ptr<State> state = std::move(state_);
    IEvents* events = nullptr;
    {
        std::lock_guard lock(state->mutex);
        state->owner = nullptr;
        events = state->events;
        state->events = nullptr;
    }
    Status st;
    if (events) {
        events->cancel(&st);
        if (st.Failed())
            events->release();
    }
    if (state->attachment) {
        Status detach;
        state->attachment->detach(&detach);
        if (detach.Failed())
            state->attachment->release();
        state->attachment = nullptr;
    }
}
