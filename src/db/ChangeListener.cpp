#include "db/ChangeListener.h"

#include "db/FbCommon.h"
#include "db/unFBUtils.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QPointer>
#include <algorithm>
#include <mutex>

using namespace fb;

namespace {

// The engine's event parameter block: version 1, then for each name its
// length, the name and the count last seen (four bytes, least significant
// first). The engine answers with the same block and the current counts.
QByteArray EventBlock(const QList<QByteArray>& names, const QList<quint32>& counts)
{
    QByteArray block;
    block.append(char(1));
    for (qsizetype n = 0; n < names.size(); ++n) {
        block.append(char(names[n].size()));
        block.append(names[n]);
        for (int i = 0; i < 4; ++i)
            block.append(char((counts.value(n) >> (8 * i)) & 0xFF));
    }
    return block;
}

QList<quint32> CountsOf(const QByteArray& block)
{
    QList<quint32> counts;
    qsizetype at = 1;
    while (at < block.size()) {
        at += 1 + static_cast<unsigned char>(block[at]);
        if (at + 4 > block.size())
            break;
        quint32 count = 0;
        for (int i = 3; i >= 0; --i)
            count = (count << 8) | static_cast<unsigned char>(block[at + i]);
        counts << count;
        at += 4;
    }
    return counts;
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
        void eventCallbackFunction(unsigned length, const unsigned char* block) override
        {
            std::lock_guard lock(state_.mutex);
            // Nothing comes with a cancelled wait or a lost connection.
            if (length == 0 || block == nullptr || !state_.owner)
                return;
            state_.answer = QByteArray(reinterpret_cast<const char*>(block), static_cast<int>(length));
            QPointer<TChangeListener> listener = state_.owner;
            QMetaObject::invokeMethod(
                listener.data(), [listener] { if (listener) listener->Deliver(); }, Qt::QueuedConnection);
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
    // The tree's event, and one only this listener waits for and posts once
    // at the start: its first delivery carries the count the engine had
    // reached before, which is no news.
    QList<QByteArray> names;
    QList<quint32> seen;
    bool primed = false;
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
    state->names = {EventName().toLatin1(),
                    QStringLiteral("ZOLT_INICIO_%1_%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
                        .toLatin1()};
    state->seen = {0, 0};
    state->own = &connection;
    state->ownSeen = connection.TreeCommits();
    state_ = state;
    try {
        Queue();
        Status post;
        ITransaction* tra = state->attachment->startTransaction(&post, 0, nullptr);
        post.Check();
        const QByteArray sql = "EXECUTE BLOCK AS BEGIN POST_EVENT '" + state->names[1] + "'; END";
        state->attachment->execute(&post, tra, static_cast<unsigned>(sql.size()), sql.constData(), 3, nullptr,
                                   nullptr, nullptr, nullptr);
        if (post.Failed()) {
            Status quiet;
            tra->rollback(&quiet);
            post.Check();
        }
        tra->commit(&post);
        post.Check();
    } catch (...) {
        Stop();
        throw;
    }
}

void TChangeListener::Queue()
{
    const QByteArray block = EventBlock(state_->names, state_->seen);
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
    // A count is the number of commits since the engine began counting for
    // the event; the first answer after this listener's own post only
    // reports what the tree's count had reached before.
    QList<quint32> counts = CountsOf(answer);
    if (counts.size() != state_->names.size())
        counts = state_->seen;  // nothing readable: wait again as before
    const qint64 commits = static_cast<qint64>(counts[0] - state_->seen[0]);
    state_->seen = counts;
    // Commits of this seat's own access object come back as well: only a
    // delivery of more commits than this seat made is another seat's news.
    const qint64 own = state_->own->TreeCommits();
    state_->ownPending += own - state_->ownSeen;
    state_->ownSeen = own;
    bool changed = commits > state_->ownPending;
    state_->ownPending = std::max<qint64>(0, state_->ownPending - commits);
    if (!state_->primed) {
        state_->primed = counts[1] > 0;
        changed = false;
    }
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
