#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Base of the system's own exceptions: a message text for the user or the
// error log, and the class name that the error log records as "Tipo de Erro".
class Exception : public std::exception {
public:
    explicit Exception(const QString& message) : message_(message), utf8_(message.toUtf8()) {}
    const char* what() const noexcept override { return utf8_.constData(); }
    const QString& Message() const { return message_; }
    virtual QString ClassName() const { return QStringLiteral("Exception"); }

private:
    QString message_;
    QByteArray utf8_;
};

// A failure reported by the database engine (or refused before reaching it).
class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const QString& message, long engineCode = 0, bool conflict = false)
        : Exception(message), engineCode_(engineCode), conflict_(conflict) {}
    QString ClassName() const override { return QStringLiteral("EDatabaseError"); }
    long EngineCode() const { return engineCode_; }
    // Another seat changed or holds the same rows: the work was refused and
    // its transaction is to be rolled back; nothing is wrong with the data.
    bool Conflict() const { return conflict_; }

private:
    long engineCode_;
    bool conflict_;
};

// True when the exception is a database conflict with another seat.
bool IsDatabaseConflict(const std::exception& e);

// Most failures reach the user as the catalogue's "database error" (0144),
// raised far from where the exception was caught. The access object notes a
// conflict here when it raises one; the message layer takes the note and
// shows the conflict's own message (0541) instead, and every new unit of work
// drops a note nobody took.
void NoteDatabaseConflict();
bool TakeDatabaseConflict();
void ClearDatabaseConflict();

// Class name of any exception for the error log.
QString ExceptionClassName(const std::exception& e);
// Message of any exception, decoded from UTF-8 for foreign ones.
QString ExceptionMessage(const std::exception& e);
