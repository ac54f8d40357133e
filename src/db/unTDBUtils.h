#pragma once

#include "db/TDataSet.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <exception>
#include <functional>

// Engine-independent part of the database-access object: connection settings,
// the SQL log and the transaction protocol every business object relies on.
class TDBUtils {
public:
    TDBUtils() = default;
    virtual ~TDBUtils() = default;
    TDBUtils(const TDBUtils&) = delete;
    TDBUtils& operator=(const TDBUtils&) = delete;

    // The database file, or "host[/port]:database" on a server when Remote.
    QString DatabasePath;
    QString UserName;
    QString Password;
    // Attached through a database server shared by several seats rather than
    // by the engine embedded in this process.
    bool Remote = false;

    // The same database, user and way of attaching as another access object
    // (a second connection of the same seat).
    void CopyConnection(const TDBUtils& other)
    {
        DatabasePath = other.DatabasePath;
        UserName = other.UserName;
        Password = other.Password;
        Remote = other.Remote;
    }

    virtual bool InTransaction() const { return inTransaction_; }
    virtual void ConfigureConnection() = 0;
    // Appends an entry to "ZOLCBD.log" in the program folder. Never raises.
    virtual void WriteLog(const QString& text, const std::exception* error);
    virtual void Connect();
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual void StartTransaction() = 0;
    // All rows of the query, fetched before returning; the caller owns them.
    virtual TDataSetPtr Select(const QString& sql) = 0;
    // Rows affected as the engine reports them, -1 when it reports none.
    virtual int Execute(const QString& sql) = 0;
    virtual void Disconnect() = 0;

    // Statements whose outcome no caller reads (the rows a file generation
    // adds) may wait while a TStatementBatch is open, and reach the engine
    // together as one EXECUTE BLOCK, which costs the engine about half as much
    // per statement. Any other statement and the commit run what waits first,
    // so the statements keep their order; a rollback drops it with the rest
    // of the transaction. Without a batch or a transaction it runs at once.
    void Queue(const QString& sql);

    void SetLogSQL(bool on);
    bool LogSQL() const { return logSql_; }
    bool LogErrors() const { return logErrors_; }
    bool Connected() const { return connected_; }
    // Statements run since the object was created (for the benchmarks).
    qint64 StatementCount() const { return statements_; }
    // Committed transactions of this object that changed rows of the tables
    // the register tree shows: the change events this seat caused itself.
    qint64 TreeCommits() const { return treeCommits_; }

    // The log names the window that was active when the statement ran; the
    // windowing layer installs this (no window: the hook is empty).
    static std::function<QString()>& ActiveWindowCaption();

protected:
    // Runs what Queue left waiting; the engines call it before anything else.
    void RunQueued();
    void DropQueued();

    bool logErrors_ = false;
    bool logSql_ = false;
    bool inTransaction_ = false;
    bool connected_ = false;
    qint64 statements_ = 0;
    // Counts the transaction in TreeCommits() when it commits; the
    // engines call it after a statement that changed rows.
    void NoteChangedRows(const QString& sql, int affected);
    void NoteCommit(bool committed);
    std::atomic<qint64> treeCommits_{0};
    bool treeChanged_ = false;

private:
    friend class TStatementBatch;
    QStringList queued_;
    qsizetype queuedChars_ = 0;
    int batches_ = 0;
};

// Open while a generation adds its rows: see TDBUtils::Queue. Whatever still
// waits when it closes runs with the next statement or the commit.
class TStatementBatch {
public:
    explicit TStatementBatch(TDBUtils& db) : db_(db) { ++db_.batches_; }
    ~TStatementBatch() { --db_.batches_; }
    TStatementBatch(const TStatementBatch&) = delete;
    TStatementBatch& operator=(const TStatementBatch&) = delete;

private:
    TDBUtils& db_;
};

// Runs a unit of work atomically: rolls the transaction back when it leaves
// scope without Commit(), so an exception never leaves a half-written save.
class TransactionGuard {
public:
    explicit TransactionGuard(TDBUtils& db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    void Commit();

private:
    TDBUtils& db_;
    bool done_ = false;
};
