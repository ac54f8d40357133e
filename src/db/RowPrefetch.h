#pragma once

#include "db/TDataSet.h"

#include <QString>
#include <QStringList>
#include <functional>

class TDBUtils;

// Rows read ahead for an operation over many bonds. Loading bonds one at a
// time costs a handful of statements each; instead the operation reads the
// rows of all of them with one statement per table and keeps each bond's rows
// under the exact text of the statement that would have read them alone.
// While the scope is open that statement is answered from memory.
//
// An answer is given once and then dropped, so a row the operation changes
// after reading it is read again from the database; only answers kept as
// shared (rows the operation never writes, such as employers) are given
// again.
class TRowPrefetch {
public:
    TRowPrefetch();
    ~TRowPrefetch();
    TRowPrefetch(const TRowPrefetch&) = delete;
    TRowPrefetch& operator=(const TRowPrefetch&) = delete;

    static bool Active();
    enum class Use { Once, Shared };
    // Splits rows into answers: statementOf names, for the row under the
    // cursor, the statement that reads it alone; rows naming the same
    // statement make one answer, in their order. Each text of emptyAnswers
    // that no row named gets an answer without rows.
    static void Keep(TDBUtils& db, TDataSet& rows, const std::function<QString(const TDataSet&)>& statementOf,
                     const QStringList& emptyAnswers = {}, Use use = Use::Once);
};

// The rows of a select: the answer kept for its text while a prefetch is
// open, otherwise the database's.
TDataSetPtr PrefetchedSelect(TDBUtils& db, const QString& sql);
