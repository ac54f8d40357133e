#pragma once

#include "shell/unNegocio.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Backup and restore of the register and movement data: the table list, the
// version file, the export into table files and the two restores. The
// archive around the files and the dialogue are BackupRun's.
class TBackup : public TNegocio {
public:
    // The version this program restores without revalidation.
    static constexpr const char* kSystemVersion = "3.3.15";
    static constexpr int kSystemVersionNumber = 3315;
    // The version from which archives carry the payroll-loan contracts and
    // the bond flags that go with them.
    static constexpr int kLoansVersionNumber = 3315;

    explicit TBackup(bool withHomologation = true);
    void Initialize() override {}
    void Clear() override {}

    // With or without the three homologation tables (the older form has
    // none).
    void BuildTableList(bool withHomologation);
    const QStringList& Tables() const { return tables_; }
    static QString TableFileName(const QString& table) { return table + QStringLiteral(".txt"); }
    static QString VersionFileName() { return QStringLiteral("VERSAO.txt"); }
    // Every file name an archive may carry.
    QStringList WorkFileNames() const;

    // The database's version line: the version, a blank, " - " and its date
    // ("3.3.15  - 12/12/2026").
    QString DatabaseVersionLine();
    bool WriteVersionFile(const QString& folder);
    // Mode 0: whether the archive is of the same version (also kept);
    // mode 1: whether the archive's version is kSystemVersion.
    bool ReadVersion(const QString& folder, int mode);
    QString ArchiveVersion() const { return archiveVersion_; }
    // 3.3.15 gives 3315; nullopt when the archive has no readable version.
    std::optional<int> ArchiveVersionNumber() const;
    bool SameVersion() const { return sameVersion_; }

    void DeleteWorkFiles(const QString& folder);
    bool Export(const QString& folder);

    // What a restore of an archive of another version does to the bonds.
    enum class Revision { Revalidate, MarkInconsistent };
    void SetRevision(Revision revision) { revision_ = revision; }

    // Reads every table file of the current form without touching the
    // database: false with the message code ("0104", or "0479" when a table
    // has a column that the rows do not name) and the reason.
    bool CheckFiles(const QString& folder);
    // Replaces the listed tables by the archive's rows in one transaction:
    // any failure rolls every table back.
    bool Restore(const QString& folder);
    bool CheckOldFiles(const QString& folder);
    bool RestoreOldFormat(const QString& folder);

    bool StructureChanged() const { return structureChanged_; }
    bool FindingsRecorded() const { return findingsRecorded_; }
    // Why the last operation failed, for the log and the command line.
    const QString& ErrorText() const { return errorText_; }

private:
    // Tables whose file an archive may lack: the ones older versions did
    // not have.
    bool MayLack(const QString& table) const;
    bool Fail(const QString& code, const QString& text);
    bool ReadCurrentTable(const QString& folder, const QString& table, bool execute);
    bool ReadOldTable(const QString& folder, const QString& table, bool execute);
    void RaiseGenerators();

    QStringList tables_;
    QString archiveVersion_;
    QString archiveVersionLine_;
    bool sameVersion_ = false;
    bool structureChanged_ = false;
    bool findingsRecorded_ = false;
    bool filesMissing_ = false;
    Revision revision_ = Revision::Revalidate;
    QString errorText_;
    // The folder whose files the last check passed: the restore that
    // follows does not read them twice before it writes.
    QString checkedFolder_;
    // The statements the check built, kept for the restore that follows
    // unless they pass kKeptChars (then the restore reads the files again).
    static constexpr qsizetype kKeptChars = qsizetype(64) << 20;
    QHash<QString, QStringList> kept_;
    qsizetype keptChars_ = 0;
    bool keptAll_ = false;
    void Keep(const QString& table, const QString& statement);
    void StartKeeping();
};
