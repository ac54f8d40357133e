#pragma once

#include "db/TDataSet.h"
#include "shell/Exceptions.h"

#include <QString>

class TDBUtils;

// Raised by business objects for programming errors (never for a user's bad
// input, which is a message code).
class ENegocio : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("ENegocio"); }
};

// Base of every business object: the program's database-access object, one
// current result set with a cursor over it, and the message-code slot through
// which an operation reports why it failed. Subclasses fill in Initialize,
// Clear and LoadFromRecord.
class TNegocio {
public:
    TNegocio();
    virtual ~TNegocio();
    TNegocio(const TNegocio&) = delete;
    TNegocio& operator=(const TNegocio&) = delete;

    // Resets every attribute and sets the select and from clauses; subclass
    // constructors call it right after construction.
    virtual void Initialize() = 0;
    // Frees owned related objects, or resets the attributes LoadFromRecord fills.
    virtual void Clear() = 0;
    // Copies the current row into the attributes (subclasses call this first).
    virtual void LoadFromRecord() { Clear(); }

    // Takes ownership of a result set (or none); the previous one and the
    // related objects loaded from it are released; nothing is loaded.
    void SetDataSet(TDataSetPtr dataSet);
    // The current result set, never null: without one it raises, like every
    // cursor operation. Ask HasDataSet first when having none is expected.
    TDataSet* GetDataSet() const;
    bool HasDataSet() const { return dataSet_ != nullptr; }

    void First();
    void Next();
    bool Eof() const;
    int RecordCount() const;
    TField Field(const QString& name) const;
    // True when the result set has a column of exactly that name.
    bool FieldExists(const QString& name) const;
    // Walks from the first row to the first whose column, read as text,
    // equals the value; loads it and returns true, or returns false with the
    // attributes unchanged.
    bool Locate(const QString& column, const QString& value);

    // Empty when the last operation succeeded; else a four-digit message code.
    const QString& MessageCode() const { return messageCode_; }
    void SetMessageCode(const QString& code) { messageCode_ = code; }
    void ClearMessageCode() { messageCode_.clear(); }

    bool LoadRelated() const { return loadRelated_; }
    void SetLoadRelated(bool load) { loadRelated_ = load; }

protected:
    TDBUtils& Db() const;
    // The standard lookup: select clause, from clause, a blank and the WHERE
    // condition; positions on the result and loads its first row. A database
    // error becomes "0144".
    bool FindWhere(const QString& where);
    // The statement FindWhere runs.
    QString FindStatement(const QString& where) const { return selectClause_ + fromClause_ + QLatin1Char(' ') + where; }
    // Runs a query, holds its rows and positions on the first one; true when
    // it found any. A database error becomes "0144" (and is passed on when
    // asked, for the operations whose callers roll back).
    bool LoadRows(const QString& sql, bool rethrow = false);

    QString selectClause_;
    QString fromClause_;
    QString messageCode_;

private:
    const TDataSet& RequireDataSet() const;
    TDataSetPtr dataSet_;
    bool loadRelated_ = true;
    TDBUtils* db_;
};
