// The index package on any bytes. An input that starts as a ZIP file is the
// package itself; any other input holds the four data files, separated by
// record separators (0x1e), packed here as the bank packs them (stamped, with their
// check files) so that every input reaches the line checks. A refused
// package changes no table; an imported one fills only the four index
// tables, with the rows of its lines.
#include "FuzzHome.h"
#include "db/unFBUtils.h"
#include "files/in/unImportacaoIndice.h"
#include "register/RegisterTree.h"

#include <QDateTime>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <zip.h>

namespace {

const QDateTime kStamp(QDate(2023, 12, 25), QTime(10, 30));

bool Pack(const QString& path, const QByteArray& input)
{
    QFile::remove(path);
    QList<QByteArray> parts = input.split('\x1e');
    static const char* const kNames[] = {"DIAUTIL", "GUIARESCISORIA", "SIMPLIFICADO", "PRORATA"};
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    static QByteArray contents[8];
    const QByteArray check = QByteArray::number(indexpackage::CheckNumber(kStamp)) + "\r\n";
    for (int i = 0; i < 4; ++i) {
        contents[2 * i] = parts.value(i);
        contents[2 * i + 1] = check;
        const QByteArray names[2] = {kNames[i], QByteArray(kNames[i]) + ".001"};
        for (int j = 0; j < 2; ++j) {
            const QByteArray& content = contents[2 * i + j];
            zip_source_t* source = zip_source_buffer(zip, content.constData(), zip_uint64_t(content.size()), 0);
            const zip_int64_t index = zip_file_add(zip, names[j].constData(), source, ZIP_FL_OVERWRITE);
            if (index < 0) {
                zip_source_free(source);
                zip_discard(zip);
                return false;
            }
            zip_file_set_mtime(zip, zip_uint64_t(index), time_t(kStamp.toSecsSinceEpoch()), 0);
        }
    }
    return zip_close(zip) == 0;
}

// The import replaces the four tables whole: they start empty here, so that
// counting them after every input stays cheap.
void Prepare(TIbxUtils& db)
{
    for (const char* table : {"QDVTBT15_DIA_UTIL", "QDVTBT16_INDICE_GUIA_RESCISORIA", "QDVTBT17_INDICE_SIMPLIFICADO",
                              "QDVTBT18_INDICE_PRORATA"})
        db.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzHome& home = FuzzHome::Instance(Prepare, true);
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = home.Path(QStringLiteral("IndicesZOLT.zip"));
    if (input.startsWith("PK"))
        home.WriteInput(QStringLiteral("IndicesZOLT.zip"), input);
    else if (!Pack(path, input))
        return 0;
    TImportacaoIndice import;
    const bool imported = import.Import(path);
    const QStringList indexTables{
        QStringLiteral("QDVTBT15_DIA_UTIL"), QStringLiteral("QDVTBT16_INDICE_GUIA_RESCISORIA"),
        QStringLiteral("QDVTBT17_INDICE_SIMPLIFICADO"), QStringLiteral("QDVTBT18_INDICE_PRORATA"),
        // The balance complements are recomputed at the new indices.
        QStringLiteral("QDVTBG07_COMPLEMENTO_SALDO")};
    if (!imported) {
        FuzzHome::Require(import.ResultCode() == QLatin1String("0192"), "a refused package says 0192",
                          import.ResultCode());
        FuzzHome::Require(!home.Changed(), "a refused package changes no table", import.Reason());
        Arvore().Clear();
        return 0;
    }
    FuzzHome::Require(!home.Changed(indexTables), "a package changes only the index tables");
    qint64 rows = 0;
    for (int i = 0; i < 4; ++i)
        rows += home.Count(QStringLiteral("SELECT COUNT(*) FROM ") + indexTables[i]);
    FuzzHome::Require(rows == import.RowsInserted(), "the index tables hold the package's rows",
                      QString::number(rows) + QStringLiteral(" / ") + QString::number(import.RowsInserted()));
    home.Restore();
    return 0;
}
