/*
 * Implements the engine-independent half of the database-access object: the log writer, the queue
 * that folds waiting statements into one EXECUTE BLOCK, and the count of committed transactions
 * that touched the register tree's tables. Queue waits only while a TStatementBatch holds batches_
 * above zero inside a transaction. NoteChangedRows marks a transaction after a statement and
 * NoteCommit turns that mark into a count when it ends. TransactionGuard pairs StartTransaction
 * with a rollback on scope exit unless its Commit returned.
 */
#include "db/unTDBUtils.h"

#include "shell/Cp1252.h"
#include "shell/Exceptions.h"
#include "shell/ProgramFolder.h"

#include <QDateTime>
#include <QFile>

namespace {
const char* const kLogName = "ZOLCBD.log";
const char* const kCrLf = "\r\n";
}  // namespace

std::function<QString()>& TDBUtils::ActiveWindowCaption()
{
    static std::function<QString()> hook;
    return hook;
}

void TDBUtils::WriteLog(const QString& text, const std::exception* error)
{
    QString entry;
    // Every line of the entry ends in CR LF, and the entry opens and closes with an empty line
    // that separates it from its neighbours in the appended file.
    const auto line = [&entry](const QString& s) { entry += s + QLatin1String(kCrLf); };
    line(QString());
    const auto& caption = ActiveWindowCaption();
    // An empty hook still writes an empty line, so every entry keeps the same shape.
    line(caption ? caption() : QString());
    line(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
         QStringLiteral(" ----------------------"));
    line(text);
    if (error == nullptr) {
        line(QStringLiteral("SUCESSO             ----------------------"));
    } else {
        line(QStringLiteral("ERRO              ----------------------"));
        line(ExceptionMessage(*error));
    }
    line(QString());

    QFile file(ProgramPath(QString::fromLatin1(kLogName)));
    // When the file cannot be opened the entry is dropped without a word.
    if (file.open(QIODevice::Append)) {
        file.write(cp1252::Encode(entry));
        file.close();
    }
}

void TDBUtils::Connect()
{
    // Cleared before ConfigureConnection, so a failure inside it leaves Connected() false.
    connected_ = false;
    ConfigureConnection();
}

void TDBUtils::SetLogSQL(bool on)
{
    logSql_ = on;
    // Turning full SQL logging on clears error-only logging; turning it off leaves that flag as it
    // was.
    if (on)
        logErrors_ = false;
}

namespace {
// A block of this many statements runs fastest; its text stays far below the
// engine's limit even when every character takes three bytes.
constexpr int kBatchStatements = 25;
constexpr qsizetype kBatchChars = 16000;
} // namespace

void TDBUtils::Queue(const QString& sql)
{
    // Outside a batch or a transaction nothing may wait, since no later commit would run it.
    if (batches_ == 0 || !InTransaction()) {
        Execute(sql);
        return;
    }
    queued_.append(sql);
    queuedChars_ += sql.size();
    // Whichever limit comes first flushes: 25 short statements flush on the count, while one
    // 16000-character statement flushes as soon as it is queued.
    if (queued_.size() >= kBatchStatements || queuedChars_ >= kBatchChars)
        RunQueued();
}

void TDBUtils::RunQueued()
{
    if (queued_.isEmpty())
        return;
    QStringList statements;
    // The queue is emptied before Execute, so the engine's own call to RunQueued inside Execute
    // finds nothing; a single statement runs as it is, without a block.
    statements.swap(queued_);
    queuedChars_ = 0;
    if (statements.size() == 1)
        Execute(statements.first());
    else
        Execute(QStringLiteral("EXECUTE BLOCK AS BEGIN ") + statements.join(QStringLiteral("; ")) +
                QStringLiteral("; END"));
}

void TDBUtils::DropQueued()
{
    queued_.clear();
    queuedChars_ = 0;
}

void TDBUtils::NoteChangedRows(const QString& sql, int affected)
{
    // The tables whose triggers post the tree's change event.
    static const char* const kTreeTables[] = {"QDVTBG01_ABERTURA", "QDVTBG02_EMPRESA", "QDVTBG03_EMPREGADO",
                                              "QDVTBG04_VINCULO", "QDVTBG05_ALTERACAO"};
    if (affected <= 0)
        return;
    bool tree = false;
    for (const char* table : kTreeTables)
        tree = tree || sql.contains(QLatin1String(table));
    if (!tree)
        return;
    // Inside a transaction the change counts only when NoteCommit sees the commit succeed; outside
    // one the statement committed alone, so it counts now.
    if (InTransaction())
        treeChanged_ = true;
    else
        ++treeCommits_;
}

void TDBUtils::NoteCommit(bool committed)
{
    if (committed && treeChanged_)
        ++treeCommits_;
    // Cleared after a commit and after a rollback alike, so the next transaction starts unmarked.
    treeChanged_ = false;
}

TransactionGuard::TransactionGuard(TDBUtils& db) : db_(db)
{
    // A new unit of work: a conflict noted by an earlier one that nobody
    // reported is no longer news.
    ClearDatabaseConflict();
    db_.StartTransaction();
}

TransactionGuard::~TransactionGuard()
{
    if (done_)
        return;
    try {
        // done_ is still false when Commit was never reached or threw; the rollback's own
        // exception is swallowed because this destructor may be running during unwinding.
        if (db_.InTransaction())
            db_.Rollback();
    } catch (...) {
        // Nothing sensible is left to do when even the rollback fails.
    }
}

void TransactionGuard::Commit()
{
    db_.Commit();
    // Set only after Commit returns, so a commit that throws still gets the destructor's rollback.
    done_ = true;
}
