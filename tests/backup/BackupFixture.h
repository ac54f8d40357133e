/*
 * Helpers the backup tests share. Picture turns a database into its user tables' sorted rows, so
 * two states compare with one equality. Count and Value read single results. FillRegister puts
 * rows with quotes, semicolons, line breaks and edge amounts into the tables. WriteZip and ReadZip
 * build and open archives entry by entry, so a test can take a sound backup apart, change one
 * entry and write it back. Each database helper works through the TDBUtils connection the caller
 * passes and keeps no state of its own.
 */
#pragma once

// What the backup tests share: a program folder whose register fills every
// table the backup carries, a picture of every table of the database to
// compare before and after, and ZIP archives laid out by hand.
#include "db/unFBUtils.h"
#include "shell/Cp1252.h"
#include "shell/SqlLiterals.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace backup_test {

// Every user table of the database with its rows, each row as the text of
// its columns, sorted: two databases with equal pictures hold equal data.
inline QMap<QString, QStringList> Picture(TDBUtils& db)
{
    // Maps each table name to its rows; QMap keeps the tables in name order, so comparing two
    // pictures compares them table by table.
    QMap<QString, QStringList> picture;
    // Only user tables: a system flag of 0 or null keeps out the engine's own relations, and a
    // null view BLR keeps out views, whose rows would repeat those of their tables.
    auto tables = db.Select(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                           "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
    for (tables->First(); !tables->Eof(); tables->Next()) {
        const QString table = tables->Fields(0).AsString();
        // Rows come in whatever order the engine returns; the sort below removes that, so a
        // restore that inserts in another order still gives an equal picture.
        auto rows = db.Select(QStringLiteral("SELECT * FROM ") + table);
        QStringList lines;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            QStringList values;
            // Each column becomes text. Null is written "<null>" so it differs from an empty
            // string, and a row's values are joined with "|": a row (1, NULL, 'A') reads
            // "1|<null>|A".
            for (int i = 0; i < rows->FieldCount(); ++i)
                values << (rows->Fields(i).IsNull() ? QStringLiteral("<null>") : rows->Fields(i).AsString());
            lines << values.join(QStringLiteral("|"));
        }
        lines.sort();
        picture.insert(table, lines);
    }
    return picture;
}

// Row count of a table, optionally restricted by a condition given without the WHERE keyword:
// Count(db, "T", "X = 1") runs "SELECT COUNT(*) FROM T WHERE X = 1".
inline qint64 Count(TDBUtils& db, const QString& table, const QString& where = QString())
{
    auto rows = db.Select(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                          (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    // COUNT(*) always yields one row, so the first row is read without checking for an empty
    // result.
    rows->First();
    return rows->Fields(0).AsInt64();
}

inline QString Value(TDBUtils& db, const QString& sql)
{
    auto rows = db.Select(sql);
    if (rows->IsEmpty())
        return QStringLiteral("<none>");
    rows->First();
    return rows->Fields(0).IsNull() ? QStringLiteral("<null>") : rows->Fields(0).AsString();
}

// Every Windows-1252 character the database can hold, quotes, semicolons and
// line breaks among them.
inline QString EveryCharacter()
{
    // Every byte from 1 to 255 except 0 and the five bytes Windows-1252 leaves undefined: 250
    // bytes, each of which decodes to a character the code page can write back.
    QByteArray bytes;
    for (int b = 1; b < 256; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            bytes += static_cast<char>(b);
    // The tail adds doubled quotes, semicolons and CR LF after the decoded bytes, so the text also
    // tests how a row is split into statements and lines.
    return cp1252::Decode(bytes) + QStringLiteral("'';\r\n;'");
}

// A register that fills every table the backup carries: an office, an
// employer with two bonds (one with a payroll loan and a vacancy
// replacement), their termination data, complements, accounts, a change, a
// generated file with its employers, workers, lines and guides, findings,
// homologation results and the movement.
inline void FillRegister(TDBUtils& db)
{
    // This text goes into QDVTBG14_OCORRENCIA_GUIA, where the round-trip test reads it back and
    // compares it with a fresh EveryCharacter().
    const QString all = EveryCharacter();
    // Besides texts with quotes, semicolons and line breaks, the rows carry several cases that a
    // backup line must write and a restore must read back unchanged. These are a leap day, a
    // negative amount, a one-cent amount, an eight-digit amount and timestamps with milliseconds.
    const QStringList statements{
        QStringLiteral(
            "INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_SIMPLES, SG_UF, NU_IBGE, "
            "NU_INSS, NO_RAZAO_SOCIAL, DE_LOGRADOURO, NO_BAIRRO, NU_CEP, NO_LOCALIDADE, NU_DDD, NU_TELEFONE, "
            "NO_CONTATO, CO_ENDERECO_VIRTUAL_CONTATO, IC_ESTADO_EMPRESA) VALUES (1, 11222333000181, 1, 'SP', "
            "4711302, 515, %1, 'RUA D''ÁGUA; 10', 'CENTRO', 1310100, 'SÃO PAULO', 11, 987654321, "
            "'JOÃO', 'a@b.com', 'A')")
            .arg(SqlText(QStringLiteral("CONTABILIDADE \"ÁGUIA\" D'OURO; LTDA\r\nFILIAL"))),
        QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                       "IC_ESTADO_EMPRESA) VALUES (2, 123456789012, 'OBRA CEI', 'E')"),
        QStringLiteral("INSERT INTO QDVTBG01_ABERTURA_RECOLHIMENTO VALUES (1, 11222333000181, '2026-12-10')"),
        QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO VALUES (12345678901, 5, %1, '1234567', '00012', 1, "
                       "'1980-02-29', '12345678909', 11, 912345678)")
            .arg(SqlText(QStringLiteral("JOSÉ D'ÁVILA\nSEGUNDA LINHA; FIM"))),
        QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (10987654321, 'MARIA')"),
        QStringLiteral("INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO VALUES (1, 11222333000181, 12345678901, 1, "
                       "'2015-03-02', 'I1', '411005', '01', '2015-03-02', 1, 55444333000100, 2, '2026-11-01', 'S', "
                       "44, 1, '2026-12-08', '001', '1234', '0000123456', 'S', 'N')"),
        QStringLiteral("INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                       "NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO, IC_VALIDACAO_VINCULO) VALUES "
                       "(2, 123456789012, 10987654321, 1, '2019-07-01', 2, 'S')"),
        QStringLiteral("INSERT INTO QDVTBG05_ALTERACAO_CADASTRAL VALUES (1, 11222333000181, 12345678901, 1, "
                       "'2015-03-02', 406, 'JOSE DAVILA', 'N', 77, 88)"),
        QStringLiteral("INSERT INTO QDVTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                       "NU_CATEGORIA, DT_ADMISSAO_VINCULO, DT_DISSIDIO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, "
                       "VR_REMUNERACAO_RESCISAO, VR_AVISO_PREVIO, IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA, "
                       "IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO, VR_MULTA_CNTRO_MULTA_RESCISORIA, "
                       "DT_DEVIDA_MULTA_RESCISORIA) VALUES (1, 11222333000181, 12345678901, 1, '2015-03-02', "
                       "'2026-05-01', 0.01, 1234567.89, 3000.10, 0, 'N', -12.50, 'B', 99999999.99, 0.00, "
                       "'2026-12-18')"),
        QStringLiteral("INSERT INTO QDVTBG07_COMPLEMENTO_SALDO VALUES (1, 11222333000181, 12345678901, 1, "
                       "'2015-03-02', 1, 2026, 10, 3000.00, 240.00)"),
        QStringLiteral("INSERT INTO QDVTBG10_CONTA_EMPREGADO_KAVO VALUES (1, 11222333000181, 12345678901, 1, "
                       "'2015-03-02', 'JOSE DAVILA', 555, 666, 1, 0, 1, 2026, 11, 15000.37, '2026-12-01', "
                       "'2026-11-10')"),
        QStringLiteral("INSERT INTO QDVTBG13_ARQUIVO VALUES ('202612101530000000000000000001', 'PROT-1', "
                       "'2026-12-10 16:01:02', 1, %1, '2026-12-10 15:30:00.123', 'S', 'N')")
            .arg(SqlText(QStringLiteral("/home/contador/Arquivos/Guia Rescisoria/GuiaZOLT; 1.ZKF"))),
        QStringLiteral("INSERT INTO QDVTBG08_GUIA_TOTALIZADORA VALUES ('858000000012345678901234567890123456789012"
                       "3456', '202612101530000000000000000001', 1, 11222333000181, 'CONTABILIDADE', 'RUA', 'CENTRO', "
                       "'SAO PAULO', 11, 987654321, 1310100, 'SP', 515, 1, 4711302, 104, 1234, '2026-12-10', "
                       "'2026-12-11', '2026-12-12', 4321.09)"),
        QStringLiteral("INSERT INTO QDVTBG09_GUIA_INDIVIDUAL (CO_BARRAS, NU_PIS_GUIA, DT_ADMISSAO_GUIA, "
                       "NU_CATEGORIA_GUIA, NO_EMPREGADO, IC_AVISO_PREVIO, VR_REMUNERACAO_ANTERIOR_RSCSO, "
                       "VR_MULTA_CNTRO_MULTA_RESCISORIA) VALUES ('85800000001234567890123456789012345678901234"
                       "56', 12345678901, '2015-03-02', 1, 'JOSE', '2', 1000.01, 0.99)"),
        QStringLiteral("INSERT INTO QDVTBG15_ENVIO_EMPRESA (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, "
                       "NU_INSCRICAO_ENVIO, NO_RAZAO_SOCIAL, VR_TOTAL_RECOLHIDO, CO_BARRAS_ENVIO_EMPRESA, "
                       "DT_RECOLHIMENTO_ENVIO_EMPRESA) VALUES ('202612101530000000000000000001', 1, 11222333000181, "
                       "'CONTABILIDADE', 4321.09, '123', '2026-12-10')"),
        QStringLiteral("INSERT INTO QDVTBG16_ENVIO_EMPREGADO (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, "
                       "NU_INSCRICAO_ENVIO, NU_PIS_ENVIO, NU_CATEGORIA_ENVIO, DT_ADMISSAO_ENVIO, NO_EMPREGADO, "
                       "VR_TOTAL_RECOLHIDO, CO_MOVIMENTACAO, DT_MOVIMENTACAO) VALUES "
                       "('202612101530000000000000000001', 1, 11222333000181, 12345678901, 1, '2015-03-02', 'JOSE', "
                       "4321.09, 'I1', '2026-12-08')"),
        QStringLiteral("INSERT INTO QDVTBG14_OCORRENCIA_GUIA VALUES ('202612101530000000000000000001', 1, %1)")
            .arg(SqlText(all)),
        QStringLiteral("INSERT INTO QDVTBG18_INCONSISTENCIA_ARQUIVO VALUES (41, 359, 3, '40', 7, 'CAMPO; ''X''', "
                       "'1', '11222333000181', 'CONTABILIDADE', '1', '11222333000181', 'EMPRESA', '12345678901', "
                       "'2015-03-02', '1', 'JOSE')"),
        QStringLiteral("INSERT INTO QDVTBG18_INCONSISTENCIA_ARQUIVO (NU_INCONSISTENCIA, NU_MENSAGEM, NU_ARQUIVO) "
                       "VALUES (57, 372, 1)"),
        QStringLiteral("INSERT INTO QDVTBG19_RESPONSAVEL_HMLGO VALUES ('9', 1, 11222333000181, 'CONTABILIDADE', "
                       "'2026-12-11 00:00:00', '1', 'M1', 'ACEITO')"),
        QStringLiteral("INSERT INTO QDVTBG20_EMPRESA_HMLGO VALUES ('9', 2, 1, 0, 1, 11222333000181, 'EMPRESA', "
                       "'M2', 'OK')"),
        QStringLiteral("INSERT INTO QDVTBG21_EMPREGADO_HMLGO VALUES ('9', 1, 0, 2, 12345678901, '2015-03-02', 1, "
                       "99, 3, 'JOSE', '01', '2027-01-31', 'CHAVE123', 'BD1', 'M3', 'OK', 'I1', '2026-12-08')"),
        QStringLiteral("INSERT INTO QDVTBG22_EMPREGADO_CNSGTRA VALUES (1, 11222333000181, 12345678901, 1, "
                       "'2015-03-02', '00001', 'CONTRATO-1', '2024-05-06')"),
        QStringLiteral("INSERT INTO QDVTBG30_REPOSICAO_VAGA VALUES (1, 11222333000181, 12345678901, 1, "
                       "'2015-03-02', 1, 'N', 'S', 11, 33334444, '411005', 'rh@empresa.com')"),
    };
    // Statements run in list order, one Execute each.
    for (const QString& s : statements)
        db.Execute(s);
}

// A ZIP laid out by hand: entries with their bytes, encrypted with the
// password unless it is empty.
inline void WriteZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries,
                     const QString& password = QStringLiteral("vaxo3761"))
{
    // The old file is removed first and the archive is opened with ZIP_TRUNCATE, so a path the
    // tests reuse never keeps entries from an earlier call.
    QFile::remove(path);
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // An ASSERT in a void helper ends only this function. The calling test is marked failed but
    // goes on, so its later checks see a missing or partial archive.
    ASSERT_NE(zip, nullptr);
    // Latin-1 bytes of the password, handed to libzip for each entry.
    const QByteArray secret = password.toLatin1();
    for (const auto& [name, bytes] : entries) {
        // With its last argument 1, zip_source_buffer makes libzip free the buffer, so the bytes
        // are copied into malloc'd memory. At least one byte is allocated so an empty entry still
        // gets a valid pointer.
        void* copy = std::malloc(static_cast<std::size_t>(std::max<qsizetype>(bytes.size(), 1)));
        std::memcpy(copy, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        zip_source_t* source = zip_source_buffer(zip, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
        // Names are written as Latin-1 bytes with the CP437 flag. A test can therefore store names
        // such as "../x.txt" or an absolute path exactly as given.
        const zip_int64_t index = zip_file_add(zip, name.toLatin1().constData(), source, ZIP_FL_ENC_CP437);
        ASSERT_GE(index, 0) << zip_strerror(zip);
        // An empty password leaves the entry unencrypted.
        if (!password.isEmpty()) {
            ASSERT_EQ(
                zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, secret.constData()),
                0);
        }
    }
    // Nothing reaches disk until zip_close, which compresses, encrypts and writes every entry; a
    // nonzero result fails the test.
    ASSERT_EQ(zip_close(zip), 0);
}

// The entries of an archive with their plain bytes.
inline std::vector<std::pair<QString, QByteArray>> ReadZip(const QString& path,
                                                           const QString& password = QStringLiteral("vaxo3761"))
{
    // Entries in archive order, each name with its decrypted bytes.
    std::vector<std::pair<QString, QByteArray>> entries;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    // An archive that cannot be opened yields an empty list rather than a failure, so a caller
    // checks the size.
    if (!zip)
        return entries;
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        // The same password is given to every entry. If an entry cannot be opened, f is null and
        // the entry is still listed, with empty bytes.
        zip_file_t* f =
            zip_fopen_index_encrypted(zip, static_cast<zip_uint64_t>(i), 0, password.toLatin1().constData());
        QByteArray bytes;
        char buffer[65536];
        zip_int64_t got = 0;
        // Reads in 64 KiB blocks until zip_fread returns 0 at the end or -1 on error; bytes read
        // before an error stay in the entry.
        while (f && (got = zip_fread(f, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<qsizetype>(got));
        if (f)
            zip_fclose(f);
        entries.emplace_back(QString::fromLatin1(zip_get_name(zip, static_cast<zip_uint64_t>(i), 0)), bytes);
    }
    // The archive was opened read-only: zip_discard closes it without writing anything back.
    zip_discard(zip);
    return entries;
}

} // namespace backup_test
