#pragma once

#include "db/TDataSet.h"

#include <QString>

class TDBUtils;

// The reference tables (indexes, rates, categories, code lists) never change
// while an operation runs, yet the calculation reads the same rows of them for
// every bond it touches. An operation over many bonds opens a scope; while one
// is open, a reference statement already answered is answered again from
// memory, by its complete text and database. The rows are the ones the engine
// gave the first time, so no result can differ from an uncached run.
class TReferenceScope {
public:
    TReferenceScope();
    ~TReferenceScope();
    TReferenceScope(const TReferenceScope&) = delete;
    TReferenceScope& operator=(const TReferenceScope&) = delete;
};

// A select on reference tables only: from memory while a scope is open,
// otherwise straight from the database.
TDataSetPtr ReferenceSelect(TDBUtils& db, const QString& sql);

// Drops every row held for the open scopes: after the reference tables were
// replaced (the index import) no answer of the old rows may be given again.
void ForgetReferenceRows();
