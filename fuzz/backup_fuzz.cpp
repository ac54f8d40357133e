// The restore of a backup archive on any bytes. The first byte picks a
// table file of a backup of the fuzzing database, the rest replaces that
// file's content; the archive is then written as the program writes it and
// restored. An input starting as a ZIP file is restored as the archive
// itself. A failed restore leaves the database as it was; a restored one
// builds its register tree.
#include "FuzzHome.h"
#include "backup/BackupArchive.h"
#include "backup/BackupRun.h"
#include "backup/unTBackup.h"
#include "db/unFBUtils.h"
#include "files/in/unArqFolha.h"
#include "register/RegisterTree.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

namespace {

// The table files and version file of a backup of the pristine database.
QStringList& TemplateFiles()
{
    static QStringList files;
    return files;
}

QString TemplateFolder()
{
    return FuzzHome::Instance().Path(QStringLiteral("template"));
}

void MakeTemplate()
{
    FuzzHome& home = FuzzHome::Instance();
    const QString archive = home.Path(QStringLiteral("template.zip"));
    const backup::TRunResult written = backup::WriteBackup(archive);
    FuzzHome::Require(written.done, "the template backup is written", written.detail);
    QDir().mkpath(TemplateFolder());
    QStringList extracted;
    QString error;
    const auto r = backup::ExtractArchive(archive, TemplateFolder(), TBackup().WorkFileNames(),
                                          backup::ArchivePassword(), extracted, error);
    FuzzHome::Require(r == backup::ArchiveResult::Done, "the template backup is extracted", error);
    extracted.sort();
    TemplateFiles() = extracted;
    FuzzHome::Require(TemplateFiles().size() == 25, "the template backup holds its 25 files");
}

// The database backed up and restored: the payroll seed imported, so the
// register has rows, and the index tables emptied, so each restore stays
// small (they are most of an archive otherwise).
void Prepare(TIbxUtils& db)
{
    TArqFolha payroll;
    payroll.fileName = QStringLiteral(ZOLT_SOURCE_DIR "/fuzz/corpus/payroll/sound-file.re");
    FuzzHome::Require(payroll.Import(), "the payroll seed is imported", payroll.LastResult());
    for (const char* table : {"QDVTBT15_DIA_UTIL", "QDVTBT16_INDICE_GUIA_RESCISORIA", "QDVTBT17_INDICE_SIMPLIFICADO",
                              "QDVTBT18_INDICE_PRORATA"})
        db.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    Arvore().Clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzHome& home = FuzzHome::Instance(Prepare);
    if (TemplateFiles().isEmpty())
        MakeTemplate();
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString archive = home.Path(QStringLiteral("restore.zip"));
    if (input.startsWith("PK")) {
        home.WriteInput(QStringLiteral("restore.zip"), input);
    } else {
        if (input.isEmpty())
            return 0;
        const QString work = home.Path(QStringLiteral("input"));
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        const int chosen = int(quint8(input[0])) % int(TemplateFiles().size());
        QStringList files;
        for (int i = 0; i < TemplateFiles().size(); ++i) {
            const QString target = work + QLatin1Char('/') + TemplateFiles()[i];
            if (i == chosen) {
                QFile f(target);
                if (!f.open(QIODevice::WriteOnly))
                    FuzzHome::Require(false, "the table file can be written");
                f.write(input.mid(1));
            } else {
                QFile::copy(TemplateFolder() + QLatin1Char('/') + TemplateFiles()[i], target);
            }
            files << target;
        }
        QString error;
        QFile::remove(archive);
        FuzzHome::Require(backup::WriteArchive(archive, files, backup::ArchivePassword(), error) ==
                              backup::ArchiveResult::Done,
                          "the archive is written", error);
    }
    const backup::TRunResult restored = backup::RestoreBackup(archive, false);
    if (!restored.done) {
        FuzzHome::Require(!home.Changed(), "a failed restore leaves the database as it was",
                          restored.messageCode + QLatin1Char(' ') + restored.detail);
        Arvore().Clear();
        return 0;
    }
    if (!home.Changed()) {
        Arvore().Clear();
        return 0;
    }
    // The archive's rows are the register now: the register tree is built on
    // them as the program does after a restore. Rows of a table whose parent
    // row the archive lacks (a balance complement without its bond) are
    // restored as they are; the restore keeps the archive, it does not judge
    // it.
    Arvore().Build();
    home.Restore();
    return 0;
}
