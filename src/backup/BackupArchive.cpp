/*
 * Writes and extracts the password-encrypted ZIP files of backups through libzip. WriteArchive
 * builds the whole archive under a hidden partial name beside the target and renames it to the
 * target only after zip_close has written it. ExtractArchive first walks the name of each entry,
 * refusing folders, duplicates and wanted sizes past the limit, and only then extracts the wanted
 * entries, counting the bytes actually read. On any failure it deletes what it wrote. ZipError and
 * OpenError turn libzip errors into the text returned through error.
 */
#include "backup/BackupArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdio>
#include <zip.h>

namespace backup {
namespace {

// The message of the archive's last error, as libzip keeps it.
QString ZipError(zip_t* zip)
{
    return QString::fromLocal8Bit(zip_strerror(zip));
}

// zip_open gives back only an error code when it fails, so the code is turned into text through a
// temporary zip_error_t that is released afterwards.
QString OpenError(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

// Closes an archive opened for reading when the extraction leaves.
struct ReadArchive {
    zip_t* zip = nullptr;
    // zip_discard closes without writing anything, so each early return from the extraction
    // releases the archive.
    ~ReadArchive()
    {
        if (zip)
            zip_discard(zip);
    }
};

} // namespace

QString ArchivePassword()
{
    return QStringLiteral("vaxo3761");
}

// A name that passes holds no slash, backslash, colon or control character and is neither "." nor
// "..", so joined to the extraction folder it stays a file in that folder: "../x" and "C:x" fail,
// "data.txt" passes.
bool IsPlainEntryName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    return true;
}

ArchiveResult WriteArchive(const QString& target, const QStringList& files, const QString& password, QString& error)
{
    const QFileInfo info(target);
    // For the target /b/x.zip the partial name is /b/.x.zip.part, in the same folder so that the
    // rename stays on one file system; a leftover from an earlier failed run is removed first.
    const QString partial = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
    QFile::remove(partial);
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        error = OpenError(code);
        return ArchiveResult::WriteFailed;
    }
    const QByteArray secret = password.toLatin1();
    for (const QString& path : files) {
        // Only the file name is kept; since no overwrite flag is given, a second file with the
        // same name makes zip_file_add fail and the whole write fails.
        const QByteArray name = QFileInfo(path).fileName().toLatin1();
        zip_source_t* source = zip_source_file(zip, QFile::encodeName(path).constData(), 0, -1);
        zip_int64_t index = source ? zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_CP437) : -1;
        // A source that zip_file_add did not take is still owned here and must be freed; once
        // added, the archive owns it.
        if (source && index < 0)
            zip_source_free(source);
        // Level 9 deflate and the traditional encryption are set entry by entry with the Latin-1
        // password; any failure discards the archive and removes the partial file.
        if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, secret.constData()) !=
                0) {
            error = ZipError(zip);
            zip_discard(zip);
            QFile::remove(partial);
            return ArchiveResult::WriteFailed;
        }
    }
    // Everything is compressed and written here.
    if (zip_close(zip) != 0) {
        // A zip_close that fails leaves the archive open, so it is still discarded.
        error = ZipError(zip);
        zip_discard(zip);
        QFile::remove(partial);
        return ArchiveResult::WriteFailed;
    }
    // The archive takes the target name only at this point, so until here an existing target is
    // left as it was.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        error = QStringLiteral("não foi possível dar ao arquivo o nome ") + target;
        QFile::remove(partial);
        return ArchiveResult::WriteFailed;
    }
    return ArchiveResult::Done;
}

ArchiveResult ExtractArchive(const QString& archive, const QString& folder, const QStringList& wanted,
                             const QString& password, QStringList& extracted, QString& error, qint64 maxBytes)
{
    extracted.clear();
    // A missing path, or a path that names a folder, is reported as NotFound before libzip is
    // called.
    if (!QFileInfo(archive).isFile())
        return ArchiveResult::NotFound;
    int code = 0;
    ReadArchive in;
    // ZIP_CHECKCONS has libzip check the archive's consistency on open, so an inconsistent archive
    // is refused here as Damaged.
    in.zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!in.zip) {
        error = OpenError(code);
        if (code == ZIP_ER_NOENT)
            return ArchiveResult::NotFound;
        if (code == ZIP_ER_NOZIP)
            return ArchiveResult::NotZip;
        return ArchiveResult::Damaged;
    }
    const zip_int64_t count = zip_get_num_entries(in.zip, 0);
    // No entries counts as NotZip, and so does a failed count, which is negative.
    if (count <= 0) {
        error = QStringLiteral("arquivo ZIP vazio");
        return ArchiveResult::NotZip;
    }

    // The whole list is checked before anything is written.
    struct Entry {
        zip_uint64_t index;
        QString name;
    };
    std::vector<Entry> entries;
    QSet<QString> names;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        // Raw names read as Latin-1 map each byte to one character, so the name checks see every
        // byte of the stored name.
        const char* raw = zip_get_name(in.zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw) {
            error = ZipError(in.zip);
            return ArchiveResult::Damaged;
        }
        const QString name = QString::fromLatin1(raw);
        if (!IsPlainEntryName(name)) {
            error = QStringLiteral("entrada com pasta ou caminho: ") + name.left(120);
            return ArchiveResult::UnsafeName;
        }
        // Duplicates are looked for across all entries, wanted or not, before any file is written.
        if (names.contains(name)) {
            error = QStringLiteral("entrada repetida: ") + name;
            return ArchiveResult::Damaged;
        }
        names.insert(name);
        // An entry that is not wanted still passes the name checks but adds nothing to the size
        // total.
        if (!wanted.contains(name))
            continue;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(in.zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            error = ZipError(in.zip);
            return ArchiveResult::Damaged;
        }
        // The declared sizes of wanted entries are summed: with a limit of 2 GiB, two entries of
        // 1.5 GiB each pass one by one, but their 3 GiB sum returns TooLarge; the unsigned
        // comparison also catches a size too large for qint64, which would turn negative in total.
        total += static_cast<qint64>(st.size);
        if (st.size > static_cast<zip_uint64_t>(maxBytes) || total > maxBytes) {
            error = QStringLiteral("o conteúdo do arquivo passa do limite");
            return ArchiveResult::TooLarge;
        }
        entries.push_back({static_cast<zip_uint64_t>(i), name});
    }

    const QByteArray secret = password.toLatin1();
    // fail records why, deletes each file written so far in the folder and empties extracted, so a
    // failed call leaves none of its files behind.
    const auto fail = [&](ArchiveResult result, const QString& why) {
        error = why;
        for (const QString& name : extracted)
            QFile::remove(QDir(folder).filePath(name));
        extracted.clear();
        return result;
    };
    std::vector<char> buffer(1 << 16);
    qint64 written = 0;
    for (const Entry& e : entries) {
        zip_file_t* file = zip_fopen_index_encrypted(in.zip, e.index, 0, secret.constData());
        if (!file) {
            // The archive's error code tells a wrong or missing password apart from other failures
            // to open the entry.
            const int why = zip_error_code_zip(zip_get_error(in.zip));
            return fail(why == ZIP_ER_WRONGPASSWD || why == ZIP_ER_NOPASSWD ? ArchiveResult::WrongPassword
                                                                            : ArchiveResult::Damaged,
                        e.name + QStringLiteral(": ") + ZipError(in.zip));
        }
        const QString path = QDir(folder).filePath(e.name);
        // An existing file of that name is removed first, and NewOnly then refuses to open any
        // file that appears in the meantime, so no existing file is written through.
        QFile::remove(path);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            zip_fclose(file);
            return fail(ArchiveResult::WriteFailed, path + QStringLiteral(": ") + out.errorString());
        }
        // The name is recorded before any byte is written, so fail also deletes a partly written
        // file.
        extracted << e.name;
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
            if (n == 0)
                break;
            if (n < 0) {
                // A wrong password that passes the one-byte check ends here
                // too, as a check sum or inflate error.
                const QString why = e.name + QStringLiteral(": ") + QString::fromLocal8Bit(zip_file_strerror(file));
                zip_fclose(file);
                return fail(ArchiveResult::Damaged, why);
            }
            // written counts the bytes of all entries together, so the limit holds for the whole
            // extraction and not for each entry alone.
            written += n;
            // The sizes in the archive's directory may lie.
            if (written > maxBytes) {
                zip_fclose(file);
                return fail(ArchiveResult::TooLarge, QStringLiteral("o conteúdo do arquivo passa do limite"));
            }
            if (out.write(buffer.data(), n) != n) {
                zip_fclose(file);
                return fail(ArchiveResult::WriteFailed, path + QStringLiteral(": ") + out.errorString());
            }
        }
        // zip_fclose returns the entry's own error, so a failure seen only at its end still makes
        // the extraction Damaged.
        if (zip_fclose(file) != 0)
            return fail(ArchiveResult::Damaged, e.name + QStringLiteral(": ") + ZipError(in.zip));
        // Buffered bytes that cannot reach the disk count as a write failure, with the files
        // written so far removed.
        if (!out.flush()) {
            return fail(ArchiveResult::WriteFailed, path + QStringLiteral(": ") + out.errorString());
        }
        out.close();
    }
    return ArchiveResult::Done;
}

} // namespace backup
