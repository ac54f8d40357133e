#include "db/unFBUtils.h"

#include "db/FbCommon.h"

#include "shell/Cp1252.h"
#include "shell/Exceptions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <firebird/Interface.h>
#include <ibase.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace Firebird;
using namespace fb;

namespace {

// Days between the engine's date origin (17/11/1858) and 30/12/1899.
constexpr int kEngineEpochOffset = 15018;
constexpr double kTimeUnitsPerDay = 864000000.0;  // ISC_TIME counts 1/10000 s
constexpr unsigned kDialect = 3;
constexpr unsigned kCharsetOctets = 1;

// Statement text goes to the engine as UTF-8 and is stored as WIN1252: text
// that the database cannot hold is refused here with a clear message rather
// than by a transliteration error from deep inside the engine.
QByteArray StatementBytes(const QString& sql)
{
    if (const auto bad = cp1252::FirstUnrepresentable(sql)) {
        const QString codePoint = QString::number(bad->unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        throw EDatabaseError(QStringLiteral("O texto contém o caractere \"%1\" (U+%2), que não pode ser gravado "
                                            "na base de dados (conjunto de caracteres Windows-1252).")
                                 .arg(*bad, codePoint));
    }
    return sql.toUtf8();
}

}  // namespace

namespace fb {

QByteArray Dpb(const QString& user, const QString& password, bool create, bool remote)
{
    Status st;
    IXpbBuilder* dpb = Master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.Check();
    dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    // Without this the client tries the network providers first and fails with
    // "Unable to complete network request": the engine must run in-process.
    // A server is only ever reached through the network provider, and the
    // register's personal and bank data never cross the network in clear: a
    // server that cannot encrypt the connection is refused.
    dpb->insertString(&st, isc_dpb_config, remote ? "Providers=Remote\nWireCrypt=Required" : "Providers=Engine12");
    if (create) {
        dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
        dpb->insertInt(&st, isc_dpb_sql_dialect, static_cast<int>(kDialect));
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
        dpb->insertInt(&st, isc_dpb_force_write, 1);
    }
    st.Check();
    QByteArray bytes(reinterpret_cast<const char*>(dpb->getBuffer(&st)), static_cast<int>(dpb->getBufferLength(&st)));
    st.Check();
    dpb->dispose();
    return bytes;
}

}  // namespace fb

namespace {

// Every transaction sees the register as it was when it began (snapshot), so
// a seat that changes rows another seat changed meanwhile is refused instead
// of silently overwriting them. A row another seat still holds is waited for,
// but not for ever: a seat never hangs behind another's long operation.
constexpr int kLockTimeoutSeconds = 30;

QByteArray Tpb()
{
    Status st;
    IXpbBuilder* tpb = Master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    st.Check();
    tpb->insertTag(&st, isc_tpb_concurrency);
    tpb->insertTag(&st, isc_tpb_write);
    tpb->insertTag(&st, isc_tpb_wait);
    tpb->insertInt(&st, isc_tpb_lock_timeout, kLockTimeoutSeconds);
    st.Check();
    QByteArray bytes(reinterpret_cast<const char*>(tpb->getBuffer(&st)), static_cast<int>(tpb->getBufferLength(&st)));
    st.Check();
    tpb->dispose();
    return bytes;
}

// An integer column, exact numerics included (NUMERIC(18,2) arrives as a
// 64-bit integer with scale -2).
template <typename Int>
TFieldValue ScaledInteger(const unsigned char* p, int scale)
{
    Int x;
    std::memcpy(&x, p, sizeof x);
    TFieldValue v;
    v.kind = TFieldValue::Kind::Integer;
    v.integer = x;
    v.scale = -scale;
    return v;
}

TFieldValue ReadColumn(IMessageMetadata* meta, unsigned i, const unsigned char* row, IAttachment* att,
                       ITransaction* tra)
{
    Status st;
    TFieldValue v;
    const unsigned nullOffset = meta->getNullOffset(&st, i);
    if (*reinterpret_cast<const short*>(row + nullOffset) != 0)
        return v;
    const unsigned offset = meta->getOffset(&st, i);
    const unsigned type = meta->getType(&st, i) & ~1u;
    const int scale = meta->getScale(&st, i);
    const unsigned charset = meta->getCharSet(&st, i);
    const unsigned char* p = row + offset;
    const auto decodeText = [charset](const char* data, int size) {
        return charset == kCharsetOctets ? QString::fromLatin1(data, size) : QString::fromUtf8(data, size);
    };
    switch (type) {
    case SQL_VARYING: {
        short len = 0;
        std::memcpy(&len, p, sizeof len);
        v.kind = TFieldValue::Kind::Text;
        v.text = decodeText(reinterpret_cast<const char*>(p + sizeof(short)), len);
        break;
    }
    case SQL_TEXT: {
        // CHAR columns arrive blank-padded to their byte width; the padding is
        // not part of the value.
        v.kind = TFieldValue::Kind::Text;
        int len = static_cast<int>(meta->getLength(&st, i));
        while (len > 0 && p[len - 1] == ' ')
            --len;
        v.text = decodeText(reinterpret_cast<const char*>(p), len);
        break;
    }
    case SQL_SHORT:
        v = ScaledInteger<qint16>(p, scale);
        break;
    case SQL_LONG:
        v = ScaledInteger<qint32>(p, scale);
        break;
    case SQL_INT64:
        v = ScaledInteger<qint64>(p, scale);
        break;
    case SQL_FLOAT: {
        float x;
        std::memcpy(&x, p, sizeof x);
        v.kind = TFieldValue::Kind::Float;
        v.number = x;
        break;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x;
        std::memcpy(&x, p, sizeof x);
        v.kind = TFieldValue::Kind::Float;
        v.number = x;
        break;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        v.kind = TFieldValue::Kind::Date;
        v.number = static_cast<double>(d - kEngineEpochOffset);
        break;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        v.kind = TFieldValue::Kind::DateTime;
        v.number = static_cast<double>(ts.timestamp_date - kEngineEpochOffset) + ts.timestamp_time / kTimeUnitsPerDay;
        break;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        v.kind = TFieldValue::Kind::Time;
        v.number = t / kTimeUnitsPerDay;
        break;
    }
    case SQL_BOOLEAN:
        v.kind = TFieldValue::Kind::Boolean;
        v.integer = *p ? 1 : 0;
        break;
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        IBlob* blob = att->openBlob(&st, tra, &id, 0, nullptr);
        st.Check();
        QByteArray bytes;
        char chunk[8192];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
            if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
                bytes.append(chunk, static_cast<int>(got));
            else
                break;
        }
        blob->close(&st);
        v.kind = TFieldValue::Kind::Text;
        v.text = decodeText(bytes.constData(), static_cast<int>(bytes.size()));
        break;
    }
    default:
        break;  // a type the program never selects reads as NULL
    }
    return v;
}

QString LongTime(const QDateTime& t)
{
    return t.toString(QStringLiteral("hh:mm:ss"));
}

}  // namespace

struct TIbxUtils::Engine {
    IAttachment* attachment = nullptr;
    ITransaction* transaction = nullptr;
};

namespace {

// The installed engine's root folder (plugins, messages, character sets), next
// to the client library the program was linked with.
QString InstalledEngineRoot()
{
    QStringList candidates;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&fb_get_master_interface), &info) != 0 && info.dli_fname != nullptr) {
        const QString libDir = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
        candidates << libDir + QStringLiteral("/firebird/3.0");
    }
#ifdef ZOLT_FIREBIRD_ROOT
    candidates << QStringLiteral(ZOLT_FIREBIRD_ROOT);
#endif
    for (const QString& root : candidates)
        if (QFileInfo::exists(root + QStringLiteral("/firebird.msg")) && QFileInfo(root + QStringLiteral("/plugins")).isDir())
            return QFileInfo(root).canonicalFilePath();
    return QString();
}

// What our engine root changes in the installed configuration. The engine
// embedded in a process takes a database file for itself alone by default, so
// the window program and a zolt-cli run on the same program folder would lock
// each other out; in this mode every process that opens the file coordinates
// through the lock files of the shared lock folder instead.
const QByteArray kEngineConfig =
    "# Written by the program: every process that opens a program folder's\n"
    "# database shares it through the lock folder.\n"
    "ServerMode = SuperClassic\n";

// The character-set module is only accepted from a real file under the root
// (a link to it is refused and WIN1252 then "is not installed"), so its
// folder is copied: each file under a temporary name, then renamed, so that a
// process starting meanwhile never sees half a file.
bool CopyFolderFiles(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& source : QDir(from).entryInfoList(QDir::Files | QDir::System | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + source.fileName();
        const QFileInfo existing(target);
        if (existing.isFile() && !existing.isSymLink() && existing.size() == source.size() &&
            existing.lastModified() >= source.lastModified())
            continue;
        const QString partial = target + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
        QFile::remove(partial);
        if (!QFile::copy(source.absoluteFilePath(), partial))
            return false;
        if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
            QFile::remove(partial);
            return false;
        }
    }
    return true;
}

// A root folder of our own for the embedded engine: the installed engine's
// files linked in, and our configuration. Several processes may build it at
// the same time; every step tolerates finding another's work already done.
bool PrepareEngineRoot(const QString& root, const QString& installed)
{
    if (!QDir().mkpath(root))
        return false;
    const QFileInfoList entries =
        QDir(installed).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == QStringLiteral("firebird.conf"))
            continue;
        if (entry.fileName() == QStringLiteral("intl")) {
            if (!CopyFolderFiles(entry.absoluteFilePath(), root + QStringLiteral("/intl")))
                return false;
            continue;
        }
        const QString link = root + QLatin1Char('/') + entry.fileName();
        const QString target = entry.absoluteFilePath();
        const QFileInfo current(link);
        if (current.isSymLink() && current.symLinkTarget() == target)
            continue;
        if (current.exists() || current.isSymLink())
            QFile::remove(link);
        if (!QFile::link(target, link) && QFileInfo(link).symLinkTarget() != target)
            return false;
    }
    const QString conf = root + QStringLiteral("/firebird.conf");
    QFile existing(conf);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == kEngineConfig)
        return true;
    existing.close();
    QSaveFile out(conf);
    if (!out.open(QIODevice::WriteOnly) || out.write(kEngineConfig) != kEngineConfig.size())
        return false;
    return out.commit();
}

}  // namespace

void PrepareEmbeddedEngine()
{
    static const bool prepared = [] {
        // The engine's lock files default to a shared folder under /tmp that
        // belongs to whoever ran first; a per-user folder keeps two users of
        // the same machine from locking each other out. Every process of the
        // user meets the others there.
        QString lockFolder = qEnvironmentVariable("FIREBIRD_LOCK");
        if (lockFolder.isEmpty()) {
            lockFolder = QDir::tempPath() + QStringLiteral("/zolt-firebird-%1").arg(getuid());
            QDir().mkpath(lockFolder);
            QFile::setPermissions(lockFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("FIREBIRD_LOCK", lockFolder.toLocal8Bit());
        }
        // An engine root set from outside (FIREBIRD) is the administrator's
        // choice and is kept as it is.
        if (qEnvironmentVariableIsEmpty("FIREBIRD")) {
            const QString installed = InstalledEngineRoot();
            const QString root = lockFolder + QStringLiteral("/engine");
            if (!installed.isEmpty() && PrepareEngineRoot(root, installed))
                qputenv("FIREBIRD", root.toLocal8Bit());
        }
        return true;
    }();
    (void)prepared;
}

void ShutdownEmbeddedEngine()
{
    Status st;
    IProvider* dispatcher = Master()->getDispatcher();
    dispatcher->shutdown(&st, 0, fb_shutrsn_app_stopped);
    dispatcher->release();
}

TIbxUtils::TIbxUtils() : engine_(std::make_unique<Engine>())
{
    PrepareEmbeddedEngine();
}

TIbxUtils::~TIbxUtils()
{
    try {
        Disconnect();
    } catch (...) {
        // Freeing must not raise; the engine drops whatever is left.
    }
}

bool TIbxUtils::InTransaction() const
{
    return engine_->transaction != nullptr;
}

void TIbxUtils::ConfigureConnection()
{
    // The attachment parameters are built at connect time from the path,
    // user name and password set on this object.
}

void TIbxUtils::Connect()
{
    TDBUtils::Connect();
    if (engine_->attachment)
        Disconnect();
    const QByteArray dpb = Dpb(UserName, Password, false, Remote);
    const QString target = Remote ? DatabasePath : QDir::toNativeSeparators(DatabasePath);
    Status st;
    IProvider* dispatcher = Master()->getDispatcher();
    IAttachment* att = dispatcher->attachDatabase(&st, target.toUtf8().constData(),
                                                  static_cast<unsigned>(dpb.size()),
                                                  reinterpret_cast<const unsigned char*>(dpb.constData()));
    dispatcher->release();
    st.Check();
    engine_->attachment = att;
    connected_ = true;
}

void TIbxUtils::CreateDatabase(const QString& path)
{
    PrepareEmbeddedEngine();
    const QByteArray dpb = Dpb(QStringLiteral("SYSDBA"), QStringLiteral("plinkerow"), true);
    Status st;
    IProvider* dispatcher = Master()->getDispatcher();
    IAttachment* att = dispatcher->createDatabase(&st, QDir::toNativeSeparators(path).toUtf8().constData(),
                                                  static_cast<unsigned>(dpb.size()),
                                                  reinterpret_cast<const unsigned char*>(dpb.constData()));
    dispatcher->release();
    st.Check();
    att->detach(&st);
    st.Check();
}

void TIbxUtils::Disconnect()
{
    DropQueued();
    Status st;
    if (engine_->transaction) {
        engine_->transaction->rollback(&st);
        if (st.Failed())
            engine_->transaction->release();
        engine_->transaction = nullptr;
    }
    if (engine_->attachment) {
        engine_->attachment->detach(&st);
        if (st.Failed())
            engine_->attachment->release();
        engine_->attachment = nullptr;
    }
    connected_ = false;
}

void TIbxUtils::StartTransaction()
{
    if (!engine_->attachment)
        throw EDatabaseError(QStringLiteral("Base de dados não conectada"));
    if (engine_->transaction)
        throw EDatabaseError(QStringLiteral("A transação já está ativa"));
    static const QByteArray tpb = Tpb();
    Status st;
    ITransaction* tra = engine_->attachment->startTransaction(&st, static_cast<unsigned>(tpb.size()),
                                                             reinterpret_cast<const unsigned char*>(tpb.constData()));
    st.Check();
    engine_->transaction = tra;
}

void TIbxUtils::Commit()
{
    if (!engine_->transaction)
        throw EDatabaseError(QStringLiteral("Nenhuma transação ativa"));
    RunQueued();
    Status st;
    engine_->transaction->commit(&st);
    st.Check();  // a failed commit keeps the transaction for a rollback
    engine_->transaction = nullptr;
    NoteCommit(true);
}

void TIbxUtils::Rollback()
{
    DropQueued();
    if (!engine_->transaction)
        throw EDatabaseError(QStringLiteral("Nenhuma transação ativa"));
    NoteCommit(false);
    Status st;
    engine_->transaction->rollback(&st);
    ITransaction* tra = engine_->transaction;
    engine_->transaction = nullptr;
    if (st.Failed())
        tra->release();
    st.Check();
}

template <typename Work>
auto TIbxUtils::RunStatement(const QString& sql, bool isSelect, Work&& work)
{
    ++statements_;
    const bool wasActive = InTransaction();
    try {
        const QByteArray text = StatementBytes(sql);
        // The clock is read for the log only: reading it costs a look at the
        // time-zone file, statement after statement.
        const QDateTime start = logSql_ ? QDateTime::currentDateTime() : QDateTime();
        if (!wasActive)
            StartTransaction();
        auto result = work(text);
        if (logSql_) {
            if (isSelect) {
                const QDateTime end = QDateTime::currentDateTime();
                const QDateTime elapsed = QDateTime(QDate(2000, 1, 1), QTime(0, 0)).addMSecs(start.msecsTo(end));
                WriteLog(sql + QLatin1Char('\r') + QStringLiteral("Tempo ") + LongTime(start) +
                             QStringLiteral(" a ") + LongTime(end) + QStringLiteral(" Diferença ") + LongTime(elapsed),
                         nullptr);
            } else {
                WriteLog(sql, nullptr);
            }
        }
        if (!wasActive)
            Commit();
        return result;
    } catch (const std::exception& e) {
        lastException_ = std::current_exception();
        if (logSql_ || logErrors_)
            WriteLog(sql, &e);
        if (!wasActive && InTransaction()) {
            try {
                Rollback();
            } catch (...) {
                // The original error is what the caller needs to see.
            }
        }
        throw;
    }
}

TDataSetPtr TIbxUtils::Select(const QString& sql)
{
    if (!engine_->attachment)
        throw EDatabaseError(QStringLiteral("Base de dados não conectada"));
    RunQueued();
    return RunStatement(sql, true, [this](const QByteArray& text) {
        Status st;
        IAttachment* att = engine_->attachment;
        ITransaction* tra = engine_->transaction;
        IStatement* stmt = att->prepare(&st, tra, static_cast<unsigned>(text.size()), text.constData(), kDialect,
                                        IStatement::PREPARE_PREFETCH_METADATA);
        st.Check();
        IMessageMetadata* meta = nullptr;
        IResultSet* cursor = nullptr;
        const auto cleanup = [&] {
            Status quiet;
            if (cursor)
                cursor->close(&quiet);
            if (meta)
                meta->release();
            stmt->free(&quiet);
        };
        try {
            meta = stmt->getOutputMetadata(&st);
            st.Check();
            const unsigned count = meta->getCount(&st);
            QStringList names;
            for (unsigned i = 0; i < count; ++i)
                names << QString::fromUtf8(meta->getAlias(&st, i));
            cursor = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
            st.Check();
            std::vector<unsigned char> buffer(meta->getMessageLength(&st));
            std::vector<std::vector<TFieldValue>> rows;
            while (cursor->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK) {
                std::vector<TFieldValue> row;
                row.reserve(count);
                for (unsigned i = 0; i < count; ++i)
                    row.push_back(ReadColumn(meta, i, buffer.data(), att, tra));
                rows.push_back(std::move(row));
            }
            st.Check();
            cleanup();
            return std::make_unique<TDataSet>(std::move(names), std::move(rows));
        } catch (...) {
            cleanup();
            throw;
        }
    });
}

int TIbxUtils::Execute(const QString& sql)
{
    if (!engine_->attachment)
        throw EDatabaseError(QStringLiteral("Base de dados não conectada"));
    RunQueued();
    const int changed = RunStatement(sql, false, [this](const QByteArray& text) {
        Status st;
        IAttachment* att = engine_->attachment;
        ITransaction* tra = engine_->transaction;
        IStatement* stmt = att->prepare(&st, tra, static_cast<unsigned>(text.size()), text.constData(), kDialect,
                                        IStatement::PREPARE_PREFETCH_METADATA);
        st.Check();
        IMessageMetadata* out = nullptr;
        const auto cleanup = [&] {
            Status quiet;
            if (out)
                out->release();
            stmt->free(&quiet);
        };
        try {
            out = stmt->getOutputMetadata(&st);
            st.Check();
            std::vector<unsigned char> buffer(out->getMessageLength(&st) + 1);
            const unsigned type = stmt->getType(&st);
            stmt->execute(&st, tra, nullptr, nullptr, out->getCount(&st) > 0 ? out : nullptr,
                          out->getCount(&st) > 0 ? buffer.data() : nullptr);
            st.Check();
            int affected = -1;
            if (type == isc_info_sql_stmt_insert || type == isc_info_sql_stmt_update ||
                type == isc_info_sql_stmt_delete) {
                affected = static_cast<int>(stmt->getAffectedRecords(&st));
                st.Check();
            }
            cleanup();
            return affected;
        } catch (...) {
            cleanup();
            throw;
        }
    });
    NoteChangedRows(sql, changed);
    return changed;
}
