/*
 * Counts open reference scopes and, while any is open, keeps the rows of each answered statement
 * keyed by database object and statement text; closing the last scope drops them all.
 */
#include "db/ReferenceCache.h"

#include "db/unTDBUtils.h"

#include <QHash>
#include <QMutex>
#include <utility>

namespace {

QMutex gMutex;
int gScopes = 0;
// Keyed by the database object too: tests and tools may hold two at once.
QHash<std::pair<const TDBUtils*, QString>, TDataSet> gRows;

} // namespace

TReferenceScope::TReferenceScope()
{
    QMutexLocker lock(&gMutex);
    ++gScopes;
}

TReferenceScope::~TReferenceScope()
{
    QMutexLocker lock(&gMutex);
    if (--gScopes == 0)
        gRows.clear();
}

TDataSetPtr ReferenceSelect(TDBUtils& db, const QString& sql)
{
    const std::pair<const TDBUtils*, QString> key{&db, sql};
    {
        QMutexLocker lock(&gMutex);
        if (gScopes == 0)
            return db.Select(sql);
        const auto found = gRows.constFind(key);
        if (found != gRows.constEnd())
            return std::make_unique<TDataSet>(*found);
    }
    // The database is read outside the lock; if every scope closed meanwhile, the rows are
    // returned but not kept.
    TDataSetPtr rows = db.Select(sql);
    QMutexLocker lock(&gMutex);
    if (gScopes > 0)
        gRows.insert(key, *rows);
    return rows;
}

void ForgetReferenceRows()
{
    QMutexLocker lock(&gMutex);
    gRows.clear();
}
