#pragma once

#include <QString>
#include <QStringList>

// The backup archive as a ZIP file: entries stored without folders,
// deflated at level 9 and encrypted with the traditional ZIP password
// encryption.
namespace backup {

// The password every backup archive is encrypted with.
QString ArchivePassword();

enum class ArchiveResult {
    Done,
    NotFound,      // the archive file does not exist
    NotZip,        // not a ZIP file (or an empty one)
    WrongPassword, // an entry does not open with the password
    Damaged,       // truncated, inconsistent, failing its check sum, or entries named twice
    UnsafeName,    // an entry named with a folder, "..", or an absolute path
    TooLarge,      // more than the archive's entries may hold once extracted
    WriteFailed,   // the archive or an extracted file could not be written
};

// What the extraction of a backup may hold at most once extracted: far more
// than a register of tens of thousands of bonds needs, far less than fills a
// disk.
constexpr qint64 kMaxExtractedBytes = qint64(2) << 30;

// Writes the files as entries named after them, under a temporary name in
// the target's folder, renamed to the target when complete: a failure leaves
// no archive, and an existing one untouched.
ArchiveResult WriteArchive(const QString& target, const QStringList& files, const QString& password, QString& error);

// Extracts the entries named in wanted into the folder; other entries are
// left in the archive. An archive with an entry whose name could reach
// outside the folder is refused whole before anything is written. On any
// failure the files written so far are deleted. extracted: the names
// written.
ArchiveResult ExtractArchive(const QString& archive, const QString& folder, const QStringList& wanted,
                             const QString& password, QStringList& extracted, QString& error,
                             qint64 maxBytes = kMaxExtractedBytes);

// Whether an entry name is a plain file name (no folder, no "..", no drive,
// no absolute path, no control character).
bool IsPlainEntryName(const QString& name);

} // namespace backup
