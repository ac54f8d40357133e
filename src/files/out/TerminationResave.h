#pragma once

#include "files/out/uEnvelopadorRVK.h"

#include <QList>
#include <QString>
#include <QStringList>

// Saving a registered termination file again: the lines stored when it was
// generated are written as "GuiaZOLT.ZK", byte for byte the file the first
// envelope carried, with the file's employer guides beside it, and sealed
// into a new envelope at the place the user chose; the registry row then
// names the new envelope. Nothing is recalculated and no guide changes.
class TRegravaArqRescisorio {
public:
    // True when the new envelope is in place and the registry names it.
    // Otherwise LastResult() tells why: "0306" no stored lines (or not a
    // whole termination file), "0092" no registry row of that identifier,
    // "0144" a database error, "0523"/"0490"/"0527"/"0524" the envelope (as
    // the seal library answered); the registry row is then unchanged and no
    // plain file is left behind.
    bool Save(const QString& fileIdentifier, const QString& envelopePath);

    const QString& LastResult() const { return lastResult_; }
    // Folder and name of the envelope written.
    const QString& SavedFile() const { return savedFile_; }

    // The stamp's business information for stored lines (header first):
    // the responsible party of the header, the collection date given
    // ("dd/mm/yyyy" or empty), the identifier, and the employers counted from
    // the lines, naming the employer when there is exactly one.
    static QList<TBussinessInfo> BusinessInformation(const QStringList& lines, const QString& fileIdentifier,
                                                     const QString& collectionDate, const QString& responsibleName);

private:
    QString lastResult_;
    QString savedFile_;
};
