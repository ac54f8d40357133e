#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TIbxUtils;
struct TCalculationScope;

// The program folder a fuzz harness works in: made once per process in a
// temporary folder, with a copy of the delivered database (optionally
// prepared further by the harness) kept aside as the pristine copy. Every
// input runs against the working copy; after it the harness compares the
// tables a reader may write with the pristine state, and puts the pristine
// file back (engine detached) only when the input changed them.
//
// A broken rule ends the run with abort(), which libFuzzer records as a
// crash with the input that caused it.
class FuzzHome {
public:
    // The tables compared: the business tables (register, movement, guides,
    // registry) by content, and the reference tables by row count only for
    // a reader that writes them (counting the index tables is most of an
    // input's time otherwise). The findings table is never compared: every
    // refused file records its findings.
    struct TState {
        QStringList tables;
        std::vector<QByteArray> digests;
        bool operator==(const TState&) const = default;
    };

    // prepare: runs once on the fresh copy before it is kept as pristine
    // (seeding rows the reader needs, such as a registered file).
    static FuzzHome& Instance(const std::function<void(TIbxUtils&)>& prepare = {}, bool referenceTables = false);

    TIbxUtils& Db();
    QString Path(const QString& relative) const;
    // Writes the input as a file of the program folder and answers its path.
    QString WriteInput(const QString& name, const QByteArray& bytes) const;

    // The compared state now, leaving out the tables named (those a refused
    // file may still mark, such as a registry row's processed flag).
    TState State(const QStringList& without = {});
    const TState& Pristine() const { return pristine_; }
    // Whether the working copy differs from the pristine state.
    bool Changed(const QStringList& without = {});
    // Puts the pristine database back, reconnected, with the register tree
    // emptied.
    void Restore();

    // An integer answer of a query ("SELECT COUNT(*) ...").
    qint64 Count(const QString& sql);
    // Ends the run as a finding when the condition fails.
    static void Require(bool condition, const char* rule, const QString& detail = QString());
    // Require(Count(sql) == 0): the rows the query counts break the rule.
    void RequireNone(const QString& sql, const char* rule);

private:
    FuzzHome();
    ~FuzzHome();
    void Connect();
    void Disconnect();

    QString folder_;
    std::unique_ptr<TIbxUtils> db_;
    TState pristine_;
    bool referenceTables_ = false;
    QStringList stateTables_;
    QString stateSql_;
    // A sequence every compared table's triggers step on each row written
    // (committed or not: sequences ignore rollbacks). While it stands still
    // nothing was written, and the state need not be read: most inputs are
    // refused before they write, and reading the state is most of their time.
    void InstallWriteCounter();
    qint64 Writes();
    bool counting_ = false;
    qint64 writes_ = 0;
    // Held for the whole run by the harnesses of readers that never write
    // the reference tables: the business days and reference rows are then
    // read once per process instead of once per input, as a reader's own
    // scope nests in an open one.
    std::unique_ptr<TCalculationScope> scope_;
};
