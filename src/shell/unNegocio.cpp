/*
 * Implements the TNegocio base. It holds the database-access object captured at construction and
 * owns one result set. Its cursor moves reload the subclass attributes after each step, and its
 * lookups turn database failures into message code "0144". Every cursor operation passes through
 * RequireDataSet, which raises ENegocio when no result set is held.
 */
#include "shell/unNegocio.h"

#include "db/RowPrefetch.h"
#include "db/unTDBUtils.h"
#include "shell/unGlobal.h"

namespace {
const QString kNoDataSet = QStringLiteral("DataSet não inicializado");
}

// The global object is read once, so a later SetDatabase does not reach an existing business
// object. A null one only raises when Db() is called.
TNegocio::TNegocio() : db_(global::Database())
{
}

TNegocio::~TNegocio() = default;

TDBUtils& TNegocio::Db() const
{
    if (db_ == nullptr)
        throw ENegocio(QStringLiteral("Base de dados não conectada"));
    return *db_;
}

const TDataSet& TNegocio::RequireDataSet() const
{
    if (!dataSet_)
        throw ENegocio(kNoDataSet);
    return *dataSet_;
}

TDataSet* TNegocio::GetDataSet() const
{
    RequireDataSet();
    return dataSet_.get();
}

void TNegocio::SetDataSet(TDataSetPtr dataSet)
{
    if (dataSet_) {
        // Clear runs while the old rows are still held, so subclass cleanup can still read them.
        // The rows are then freed before the new set is taken.
        Clear();
        dataSet_.reset();
    }
    dataSet_ = std::move(dataSet);
}

void TNegocio::First()
{
    RequireDataSet();
    dataSet_->First();
    // Attributes are reset before each load, so no value of the previous row survives into the
    // next.
    Clear();
    if (!dataSet_->IsEmpty())
        LoadFromRecord();
}

void TNegocio::Next()
{
    RequireDataSet();
    dataSet_->Next();
    Clear();
    if (!dataSet_->IsEmpty())
        LoadFromRecord();
}

bool TNegocio::Eof() const
{
    return RequireDataSet().Eof();
}

int TNegocio::RecordCount() const
{
    return RequireDataSet().RecordCount();
}

TField TNegocio::Field(const QString& name) const
{
    return RequireDataSet().FieldByName(name);
}

bool TNegocio::FieldExists(const QString& name) const
{
    return RequireDataSet().HasField(name);
}

bool TNegocio::Locate(const QString& column, const QString& value)
{
    RequireDataSet();
    // The cursor is left on the match, or past the end when none matched; in that case the
    // attributes keep whatever was loaded before.
    for (dataSet_->First(); !dataSet_->Eof(); dataSet_->Next()) {
        if (dataSet_->FieldByName(column).AsString() == value) {
            LoadFromRecord();
            return true;
        }
    }
    return false;
}

bool TNegocio::LoadRows(const QString& sql, bool rethrow)
{
    ClearMessageCode();
    try {
        SetDataSet(PrefetchedSelect(Db(), sql));
        // First() repeats Clear and LoadFromRecord for the first row. An empty result leaves
        // nothing loaded.
        if (!dataSet_->IsEmpty())
            First();
    } catch (const std::exception&) {
        // Any std::exception becomes "0144", including the one Db() raises when not connected.
        messageCode_ = QStringLiteral("0144");
        if (rethrow)
            throw;
        return false;
    }
    return !dataSet_->IsEmpty();
}

bool TNegocio::FindWhere(const QString& where)
{
    ClearMessageCode();
    try {
        SetDataSet(PrefetchedSelect(Db(), FindStatement(where)));
        if (!GetDataSet()->IsEmpty())
            LoadFromRecord();
    } catch (const std::exception&) {
        messageCode_ = QStringLiteral("0144");
    }
    // Success is judged by the message code, not by rows: a lookup that finds nothing still
    // returns true.
    return messageCode_.isEmpty();
}
