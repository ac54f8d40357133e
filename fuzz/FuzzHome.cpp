/*
 * Sets up one program folder per process holding a working database and a pristine copy, and tells
 * whether an input changed the working copy. The constructor copies the template to the pristine
 * file and the pristine file to the working one, then connects. Instance runs the harness's
 * preparation on the working copy and adds the write-counting triggers. It then copies that
 * working file over the pristine one, so both carry the prepared rows and the triggers, and
 * records the pristine state. Changed first compares the write sequence with the last baseline and
 * reads the table digests only when it moved. Restore puts the pristine file back and reconnects,
 * which also takes a new baseline.
 */
#include "FuzzHome.h"

#include "calc/unTCalculo.h"
#include "db/unFBUtils.h"
#include "register/RegisterTree.h"
#include "shell/ProgramFolder.h"
#include "shell/Startup.h"
#include "shell/UserInteraction.h"
#include "shell/unGlobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace {

// Nobody answers: every question takes its default button, and nothing is
// printed for every input.
class SilentInteraction : public IUserInteraction {
public:
    // Every dialog answers with its default button's result, so no input ever waits on a person.
    int MessageDialog(const QString&, DialogKind, unsigned, int defaultButton) override
    {
        return ResultOfButton(defaultButton);
    }
    void SystemMessageBox(const QString&, const QString&, DialogKind) override {}
};

// Created on first call with a fixed one-argument command line; argc and argv are static because
// the application object keeps referring to them.
QCoreApplication& Application()
{
    static int argc = 1;
    static char name[] = "zolt-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace

// The lambda runs only on the first call: later calls get the same home and their prepare and
// referenceTables are ignored. The home is never deleted.
FuzzHome& FuzzHome::Instance(const std::function<void(TIbxUtils&)>& prepare, bool referenceTables)
{
    static FuzzHome* home = [&] {
        auto* h = new FuzzHome();
        h->referenceTables_ = referenceTables;
        if (!referenceTables)
            h->scope_ = std::make_unique<TCalculationScope>();
        if (prepare)
            prepare(h->Db());
        h->InstallWriteCounter();
        // Disconnecting first lets the engine release the working file before it is copied.
        h->Disconnect();
        // QFile::copy refuses to overwrite an existing file, so the pristine copy made by the
        // constructor is removed first.
        QFile::remove(h->Path(QStringLiteral("BD/PRISTINE.FDB")));
        if (!QFile::copy(h->Path(QStringLiteral("BD/ZOLT.FDB")), h->Path(QStringLiteral("BD/PRISTINE.FDB"))))
            Require(false, "the prepared database can be kept");
        // Set before Connect so that Connect reads the sequence's current value as the first
        // baseline.
        h->counting_ = true;
        h->Connect();
        h->pristine_ = h->State();
        return h;
    }();
    return *home;
}

FuzzHome::FuzzHome()
{
    Application();
    startup::SetProcessFormats();
    static SilentInteraction silent;
    SetInteraction(&silent);
    // One folder per process, removed at a normal end and left behind on
    // purpose when a finding aborts the run (the database then shows what
    // the input did). In memory when the machine has a memory file system:
    // the engine flushes every commit to disk, and a reader commits several
    // times per input.
    const QString root =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    // The process id keeps parallel fuzzing processes apart; a folder left by an earlier process
    // with the same id is removed first.
    const QString base = root + QStringLiteral("/zolt-fuzz-") + QString::number(QCoreApplication::applicationPid());
    QDir(base).removeRecursively();
    QDir().mkpath(base + QStringLiteral("/BD"));
    folder_ = base;
    // atexit takes only a lambda without captures, so the folder's path is kept in a static.
    static QString removed;
    removed = base;
    std::atexit([] { QDir(removed).removeRecursively(); });
    qputenv("ZOLT_HOME", folder_.toUtf8());
    ResetProgramFolder();
    QFile ini(Path(QStringLiteral("ZOLC.ini")));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("LOGSQL=N\r\nGRAVA_ARQUIVO=N\r\n") < 0)
        Require(false, "the program folder can be written");
    ini.close();
    // Each failed copy aborts the run; the permissions let the engine write the file whatever the
    // template's permissions are.
    if (!QFile::copy(QStringLiteral(ZOLT_TEMPLATE_DB), Path(QStringLiteral("BD/PRISTINE.FDB"))))
        Require(false, "the delivered database can be copied", QStringLiteral(ZOLT_TEMPLATE_DB));
    QFile(Path(QStringLiteral("BD/PRISTINE.FDB"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The working copy is made from the pristine one after its permissions were set.
    if (!QFile::copy(Path(QStringLiteral("BD/PRISTINE.FDB")), Path(QStringLiteral("BD/ZOLT.FDB"))))
        Require(false, "the working database can be copied");
    Connect();
}

FuzzHome::~FuzzHome() = default;

void FuzzHome::Connect()
{
    // Each connection is a new object; the register tree is emptied so a tree built on the
    // previous database is not reused.
    db_ = std::make_unique<TIbxUtils>();
    db_->DatabasePath = Path(QStringLiteral("BD/ZOLT.FDB"));
    db_->UserName = QStringLiteral("SYSDBA");
    db_->Password = QStringLiteral("plinkerow");
    db_->Connect();
    global::SetDatabase(db_.get());
    Arvore().Clear();
    // Before Instance turns counting on, the sequence does not yet exist.
    if (counting_)
        writes_ = Writes();
}

void FuzzHome::InstallWriteCounter()
{
    (void)State();  // the compared tables
    db_->Execute(QStringLiteral("CREATE SEQUENCE FUZZ_WRITES"));
    for (qsizetype i = 0; i < stateTables_.size(); ++i)
        db_->Execute(QStringLiteral("CREATE TRIGGER FUZZ_WRITES_%1 FOR %2 AFTER INSERT OR UPDATE OR DELETE "
                                    "AS DECLARE N BIGINT; BEGIN N = GEN_ID(FUZZ_WRITES, 1); END")
                         .arg(i)
                         .arg(stateTables_[i]));
}

qint64 FuzzHome::Writes()
{
    // GEN_ID with a step of 0 reads the sequence without advancing it.
    return Count(QStringLiteral("SELECT GEN_ID(FUZZ_WRITES, 0) FROM RDB$DATABASE"));
}

void FuzzHome::Disconnect()
{
    // Does nothing without a connection; the global database is cleared only while it still points
    // at this one.
    if (!db_)
        return;
    if (global::Database() == db_.get())
        global::SetDatabase(nullptr);
    db_->Disconnect();
    db_.reset();
}

TIbxUtils& FuzzHome::Db()
{
    return *db_;
}

QString FuzzHome::Path(const QString& relative) const
{
    return folder_ + QLatin1Char('/') + relative;
}

QString FuzzHome::WriteInput(const QString& name, const QByteArray& bytes) const
{
    const QString path = Path(name);
    QFile f(path);
    // A write shorter than the input counts as a failure and aborts.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        Require(false, "the input can be written", path);
    return path;
}

FuzzHome::TState FuzzHome::State(const QStringList& without)
{
    if (db_->InTransaction())
        Require(false, "the reader ends its transactions");
    // One statement for the whole state: per table its row count and, for
    // the business tables, a sum of the rows' column digests (the order of
    // rows is not part of the state). Built once per process.
    if (stateTables_.isEmpty()) {
        auto tables = db_->Select(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                 "WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL "
                                                 "ORDER BY RDB$RELATION_NAME"));
        QStringList names;
        for (tables->First(); !tables->Eof(); tables->Next())
            names << tables->Fields(0).AsString();
        QStringList parts;
        for (const QString& table : names) {
            // A business table with columns A and B gives COALESCE(SUM(1 * MOD(…A…) + 3 *
            // MOD(…B…)), 0); the odd weights 1, 3, 5… differ per column, so moving a value to
            // another column changes the sum. A NULL hashes to NULL and counts as 1.
            if (table == QLatin1String("QDVTBG18_INCONSISTENCIA_ARQUIVO"))
                continue;
            const bool business = table.startsWith(QLatin1String("QDVTBG"));
            if (!business && !referenceTables_)
                continue;
            QString digest = QStringLiteral("0");
            if (business) {
                auto columns =
                    db_->Select(QStringLiteral("SELECT TRIM(r.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS r "
                                               "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
                                               "WHERE r.RDB$RELATION_NAME = '") +
                                table + QStringLiteral("' AND f.RDB$FIELD_TYPE <> 261 ORDER BY r.RDB$FIELD_POSITION"));
                QStringList terms;
                int weight = 1;
                for (columns->First(); !columns->Eof(); columns->Next(), weight += 2)
                    terms << QStringLiteral("%1 * MOD(COALESCE(HASH(CAST(%2 AS VARCHAR(2000))), 1), 1000003)")
                                 .arg(weight)
                                 .arg(columns->Fields(0).AsString());
                if (!terms.isEmpty())
                    digest =
                        QStringLiteral("COALESCE(SUM(") + terms.join(QStringLiteral(" + ")) + QStringLiteral("), 0)");
            }
            // Each part yields "count:digest", such as "12:48213"; tables without a digest give
            // "count:0".
            parts << QStringLiteral("(SELECT COUNT(*) || ':' || %1 FROM %2)").arg(digest, table);
            stateTables_ << table;
        }
        // One row with one field per compared table, in stateTables_ order, so field i belongs to
        // stateTables_[i].
        stateSql_ = QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" FROM RDB$DATABASE");
    }
    TState state;
    auto row = db_->Select(stateSql_);
    row->First();
    for (int i = 0; i < stateTables_.size(); ++i) {
        // The query still computes every table; without only drops entries from the returned
        // state.
        if (without.contains(stateTables_[i]))
            continue;
        state.tables << stateTables_[i];
        state.digests.push_back(row->Fields(i).AsString().toLatin1());
    }
    return state;
}

bool FuzzHome::Changed(const QStringList& without)
{
    if (db_->InTransaction())
        Require(false, "the reader ends its transactions");
    // An unchanged sequence means no row was written since the baseline, so no state is read.
    const qint64 writes = Writes();
    if (writes == writes_)
        return false;
    if (without.isEmpty()) {
        const bool changed = !(State() == pristine_);
        // Rows written and rolled back: the database is the pristine one
        // again, and the next input starts from here.
        if (!changed)
            writes_ = writes;
        return changed;
    }
    const TState now = State(without);
    // Compared by table name because a state read with without has fewer tables than the pristine
    // one; a table the pristine state lacks counts as changed.
    for (qsizetype i = 0; i < now.tables.size(); ++i) {
        const qsizetype j = pristine_.tables.indexOf(now.tables[i]);
        if (j < 0 || pristine_.digests[size_t(j)] != now.digests[size_t(i)])
            return true;
    }
    return false;
}

void FuzzHome::Restore()
{
    // The connection is dropped before the working file is deleted and replaced.
    Disconnect();
    QFile::remove(Path(QStringLiteral("BD/ZOLT.FDB")));
    if (!QFile::copy(Path(QStringLiteral("BD/PRISTINE.FDB")), Path(QStringLiteral("BD/ZOLT.FDB"))))
        Require(false, "the pristine database can be put back");
    QFile(Path(QStringLiteral("BD/ZOLT.FDB"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Connect takes a new write baseline and empties the register tree.
    Connect();
}

qint64 FuzzHome::Count(const QString& sql)
{
    auto rows = db_->Select(sql);
    rows->First();
    // An empty result answers 0, and so does a value that is not a number.
    return rows->Eof() ? 0 : rows->Fields(0).AsString().toLongLong();
}

void FuzzHome::Require(bool condition, const char* rule, const QString& detail)
{
    if (condition)
        return;
    std::fprintf(stderr, "\n*** broken rule: %s %s\n", rule, qPrintable(detail));
    // abort skips the atexit handlers, so the folder and its database stay for inspection.
    std::abort();
}

void FuzzHome::RequireNone(const QString& sql, const char* rule)
{
    const qint64 n = Count(sql);
    Require(n == 0, rule, QString::number(n) + QStringLiteral(" rows: ") + sql);
}
