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
    explicit EDatabaseError(const QString& message, long engineCode = 0)
        : Exception(message), engineCode_(engineCode) {}
    QString ClassName() const override { return QStringLiteral("EDatabaseError"); }
    long EngineCode() const { return engineCode_; }

private:
    long engineCode_;
};

// Class name of any exception for the error log.
QString ExceptionClassName(const std::exception& e);
// Message of any exception, decoded from UTF-8 for foreign ones.
QString ExceptionMessage(const std::exception& e);
