/*
 * Builds an envelope in a hidden temporary folder beside its destination and moves it into place
 * only after the database work commits. TEnvelopeWorkFolder owns that folder: Create clears
 * leftovers with the same prefix and makes a fresh one, WriteLines and the caller's seal step fill
 * it, and MoveInto renames the finished envelope onto the target. DeliverRequest sets the order:
 * build, then register rows and seal in one transaction, commit, and only then move.
 */
#include "files/out/EnvelopeWorkFolder.h"

#include "db/unTDBUtils.h"
#include "files/out/UnArquivo.h"
#include "files/out/unArquivosEnviados.h"
#include "shell/Cp1252.h"
#include "shell/Dates.h"
#include "shell/unGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

TEnvelopeWorkFolder::TEnvelopeWorkFolder(QString prefix) : prefix_(std::move(prefix)) {}

bool TEnvelopeWorkFolder::Create(const QString& folder)
{
    dir_.reset();
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return false;
    // Hidden is needed because a prefix that starts with a dot makes these folders hidden on Unix.
    const QStringList left =
        dir.entryList({prefix_ + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : left)
        QDir(dir.filePath(name)).removeRecursively();
    // QTemporaryDir replaces XXXXXX with random characters and deletes the folder and its contents
    // when dir_ is reset or destroyed.
    dir_ = std::make_unique<QTemporaryDir>(dir.filePath(prefix_ + QStringLiteral("XXXXXX")));
    return dir_->isValid();
}

QString TEnvelopeWorkFolder::Path() const
{
    return dir_ ? dir_->path() : QString();
}

bool TEnvelopeWorkFolder::MoveInto(const QString& envelopeName, const QString& target) const
{
    if (!IsValid())
        return false;
    // The work folder is made in the target's own folder, so the rename stays on one file system.
    const QByteArray from = QFile::encodeName(QDir(dir_->path()).filePath(envelopeName));
    const QByteArray to = QFile::encodeName(target);
    return std::rename(from.constData(), to.constData()) == 0;
}

bool TEnvelopeWorkFolder::WriteLines(const QString& name, const QStringList& lines) const
{
    if (!IsValid())
        return false;
    // Written under a temporary name and renamed, so that no half file is
    // ever left under the name the envelope takes.
    QSaveFile file(QDir(dir_->path()).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    file.write(cp1252::Encode(text));
    return file.commit();
}

bool DeliverRequest(TArquivo& file, const QString& workPrefix, const QString& envelopePath,
                    const QString& fileIdentifier, const QString& recordFileName, const QStringList& lines,
                    const TRequestSteps& steps)
{
    static const QString kEnvelopeNotWritten = QStringLiteral("0524");
    static const QString kDatabase = QStringLiteral("0144");
    const QFileInfo chosen(envelopePath);
    const QString envelopeName = chosen.fileName();
    TEnvelopeWorkFolder work(workPrefix);
    try {
        TDBUtils& db = global::Db();
        const TDateTime today = ServerNow(false);
        // Runs before the transaction opens, so a failure here leaves no rows.
        if (!steps.build(today))
            return false;
        TransactionGuard transaction(db);
        if (!steps.registerRows(today))
            return false;
        // The lines are built by now: the step above filled them.
        if (!work.Create(chosen.absolutePath()) || !work.WriteLines(recordFileName, lines)) {
            file.SetLastResult(kEnvelopeNotWritten);
            return false;
        }
        if (!steps.seal(work.Path(), envelopeName))
            return false;
        transaction.Commit();
    } catch (const std::exception&) {
        // A code already set by a failing step is kept; only an unset result becomes the database
        // code.
        if (file.LastResult().isEmpty())
            file.SetLastResult(kDatabase);
        return false;
    }
    // This runs after the commit, so the rows can only be undone by deleting them; the work folder
    // is removed when work goes out of scope.
    if (!work.MoveInto(envelopeName, chosen.absoluteFilePath())) {
        // The rows must not list a file that is not there.
        TArquivosEnviados().Delete(fileIdentifier);
        file.SetLastResult(kEnvelopeNotWritten);
        return false;
    }
    return true;
}
