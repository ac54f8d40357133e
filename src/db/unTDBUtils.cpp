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
    const auto line = [&entry](const QString& s) { entry += s + QLatin1String(kCrLf); };
    line(QString());
    const auto& caption = ActiveWindowCaption();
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
    if (file.open(QIODevice::Append)) {
        file.write(cp1252::Encode(entry));
        file.close();
    }
}

void TDBUtils::Connect()
{
    connected_ = false;
    ConfigureConnection();
}

void TDBUtils::SetLogSQL(bool on)
{
    logSql_ = on;
    if (on)
        logErrors_ = false;
}

TransactionGuard::~TransactionGuard()
{
    if (done_)
        return;
    try {
        if (db_.InTransaction())
            db_.Rollback();
    } catch (...) {
        // Nothing sensible is left to do when even the rollback fails.
    }
}

void TransactionGuard::Commit()
{
    db_.Commit();
    done_ = true;
}
