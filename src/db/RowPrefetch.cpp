/*
 * Holds answers read ahead, keyed by database object and statement text, while at least one
 * prefetch scope is open; closing the last scope drops them. Keep splits one multi-row result into
 * per-statement answers. PrefetchedSelect hands an answer out, erasing a Once answer on its first
 * use, or reads the database when none is kept.
 */
#include "db/RowPrefetch.h"

#include "db/unTDBUtils.h"

#include <QHash>
#include <QMutex>
#include <utility>
#include <vector>

namespace {

struct Answer {
    TDataSet rows;
    TRowPrefetch::Use use = TRowPrefetch::Use::Once;
};

QMutex gMutex;
int gScopes = 0;
QHash<std::pair<const TDBUtils*, QString>, Answer> gAnswers;

} // namespace

TRowPrefetch::TRowPrefetch()
{
    QMutexLocker lock(&gMutex);
    ++gScopes;
}

TRowPrefetch::~TRowPrefetch()
{
    QMutexLocker lock(&gMutex);
    if (--gScopes == 0)
        gAnswers.clear();
}

bool TRowPrefetch::Active()
{
    QMutexLocker lock(&gMutex);
    return gScopes > 0;
}

void TRowPrefetch::Keep(TDBUtils& db, TDataSet& rows, const std::function<QString(const TDataSet&)>& statementOf,
                        const QStringList& emptyAnswers, Use use)
{
    QHash<QString, std::vector<int>> groups;
    QStringList order;
    int index = 0;
    // Example: rows naming A, B, A give A the row indices 0 and 2 and B index 1, and order keeps A
    // before B.
    for (rows.First(); !rows.Eof(); rows.Next(), ++index) {
        const QString sql = statementOf(rows);
        auto found = groups.find(sql);
        if (found == groups.end()) {
            order.append(sql);
            found = groups.insert(sql, {});
        }
        found->push_back(index);
    }
    QMutexLocker lock(&gMutex);
    // Grouping runs without the lock; with no scope open the rows are simply not kept.
    if (gScopes == 0)
        return;
    for (const QString& sql : emptyAnswers)
        if (!groups.contains(sql))
            gAnswers.insert({&db, sql}, Answer{rows.Subset({}), use});
    for (const QString& sql : order)
        gAnswers.insert({&db, sql}, Answer{rows.Subset(groups.value(sql)), use});
}

TDataSetPtr PrefetchedSelect(TDBUtils& db, const QString& sql)
{
    {
        QMutexLocker lock(&gMutex);
        if (gScopes > 0) {
            const auto found = gAnswers.find({&db, sql});
            if (found != gAnswers.end()) {
                auto rows = std::make_unique<TDataSet>(found->rows);
                if (found->use == TRowPrefetch::Use::Once)
                    gAnswers.erase(found);
                return rows;
            }
        }
    }
    return db.Select(sql);
}
