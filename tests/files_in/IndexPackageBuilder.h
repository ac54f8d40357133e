/*
 * Builds zip packages on disk for tests. A Package maps each entry name to its bytes, its
 * modification stamp and whether it is encrypted; SoundPackage fills one with a data file per
 * table plus a check file for each, and WritePackage writes any such map with libzip. Because a
 * Package is a plain map, entries can be changed, added or removed before WritePackage is called.
 */
#pragma once

// Index packages built with libzip for the tests: entries with their
// content and modification stamp, the sound package of a few rows per table
// stamped 25/12/2023 10:30 with check number 48604.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTime>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

namespace index_package {

// Default stamp taken by every Entry that does not set its own.
inline const QDateTime kStamp(QDate(2023, 12, 25), QTime(10, 30));

struct Entry {
    QByteArray content;
    QDateTime stamp = kStamp;
    bool encrypted = false;
};

using Package = std::map<QString, Entry>;

inline QByteArray Lines(const QStringList& lines)
{
    // Lines are joined with CRLF and one more CRLF is added at the end; toLatin1 gives one byte
    // per character, so only Latin-1 text comes through unchanged.
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// A sound package: a few rows for each table, every data file stamped
// 25/12/2023 10:30 and its check file holding 48604.
inline Package SoundPackage()
{
    Package p;
    // The rows mix statements with and without a closing semicolon and in upper and lower case, so
    // a reader must accept both forms.
    p[QStringLiteral("DIAUTIL")] = {
        Lines({QStringLiteral("INSERT INTO QDVTBT15_DIA_UTIL (DT_UTIL) VALUES ('2027-03-01');"),
               QStringLiteral("INSERT INTO QDVTBT15_DIA_UTIL (DT_UTIL) VALUES ('2027-03-02');"),
               QStringLiteral("insert into QDVTBT15_DIA_UTIL values (DATE '2027-03-03')")})};
    p[QStringLiteral("GUIARESCISORIA")] = {
        Lines({QStringLiteral("INSERT INTO QDVTBT16_INDICE_GUIA_RESCISORIA VALUES ('2027-03-01', '2027-02-07', "
                              "'2027-03-10', 1.010000000, 1.020000000);")})};
    p[QStringLiteral("SIMPLIFICADO")] = {Lines(
        {QStringLiteral("INSERT INTO QDVTBT17_INDICE_SIMPLIFICADO (DT_EDITAL_SIMPLIFICADO, "
                        "DT_COMPETENCIA_SIMPLIFICADO, IN_JAM_OPCAO_67) VALUES ('2027-03-01', '2027-02-01', NULL);"),
         QStringLiteral("INSERT INTO QDVTBT17_INDICE_SIMPLIFICADO (DT_EDITAL_SIMPLIFICADO, "
                        "DT_COMPETENCIA_SIMPLIFICADO, IN_JAM_OPCAO_67) VALUES ('2027-03-01', '2027-01-01', -0.5);")})};
    p[QStringLiteral("PRORATA")] = {
        Lines({QStringLiteral("INSERT INTO QDVTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, "
                              "IN_ATRASO_MES, IN_ATRASO_1_MES, IN_ATRASO_2_MESES) VALUES ('2027-03-01', "
                              "'2027-03-10', 1.000000000, 1.001, 1.002);")})};
    // Each of the four data entries gets a companion named with a ".001" suffix holding the same
    // check line, and all keep the default stamp.
    for (const char* name : {"DIAUTIL", "GUIARESCISORIA", "SIMPLIFICADO", "PRORATA"})
        p[QLatin1String(name) + QStringLiteral(".001")] = {"48604\r\n"};
    return p;
}

inline void WritePackage(const QString& path, const Package& package)
{
    // Removed first so that nothing of an earlier package at this path remains; ZIP_TRUNCATE also
    // empties an existing archive on open.
    QFile::remove(path);
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The ASSERT macros here return only from WritePackage, so a failure marks the test failed
    // while the caller carries on.
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, entry] : package) {
        // With freep 0 libzip neither copies nor frees the buffer and reads it only at zip_close,
        // so the Package must stay alive until then.
        zip_source_t* source = zip_source_buffer(zip, entry.content.constData(), entry.content.size(), 0);
        // Names are stored as Latin-1; ZIP_FL_OVERWRITE would replace an entry of the same name,
        // though map keys are already unique.
        const zip_int64_t index = zip_file_add(zip, name.toLatin1().constData(), source, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        const auto i = static_cast<zip_uint64_t>(index);
        // The entry's QDateTime is turned into seconds since the epoch for the zip's modification
        // time.
        ASSERT_EQ(zip_file_set_mtime(zip, i, static_cast<time_t>(entry.stamp.toSecsSinceEpoch()), 0), 0);
        if (entry.encrypted) {
            // Encrypted entries use traditional PKWARE encryption with a fixed password.
            ASSERT_EQ(zip_file_set_encryption(zip, i, ZIP_EM_TRAD_PKWARE, "segredo"), 0);
        }
    }
    // The archive is written to disk only here, at zip_close.
    ASSERT_EQ(zip_close(zip), 0);
}

} // namespace index_package
