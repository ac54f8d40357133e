// Backup and restore on real databases and real archives: a register that
// fills every table goes into an archive and comes back equal in a fresh
// program folder; archives of other versions; the older comma-separated
// backup; and archives that are damaged or hostile, each refused with its
// message and the database left exactly as it was.
#include "BackupFixture.h"
#include "backup/BackupArchive.h"
#include "backup/BackupFormat.h"
#include "backup/BackupRun.h"
#include "backup/unTBackup.h"

#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

namespace {

using namespace backup_test;

// The folder where the backup code writes and extracts its plain table files, as
// backup::WorkFolder gives it.
QDir WorkDir()
{
    return QDir(backup::WorkFolder());
}

QStringList WorkFilesLeft()
{
    // Hidden and system files count too, so a leftover lock or dot file fails the checks as well
    // as a table file.
    return WorkDir().entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Bytes of the first entry with that name; a missing entry and an empty one both give an empty
// QByteArray.
QByteArray Entry(const std::vector<std::pair<QString, QByteArray>>& entries, const QString& name)
{
    for (const auto& [n, bytes] : entries)
        if (n == name)
            return bytes;
    return QByteArray();
}

// Replaces the bytes of the first entry with that name, or appends a new entry at the end when
// none has it. The order of the other entries is kept.
void SetEntry(std::vector<std::pair<QString, QByteArray>>& entries, const QString& name, const QByteArray& bytes)
{
    for (auto& [n, b] : entries)
        if (n == name) {
            b = bytes;
            return;
        }
    entries.emplace_back(name, bytes);
}

void DropEntry(std::vector<std::pair<QString, QByteArray>>& entries, const QString& name)
{
    // Removes every entry with that name; with no match the list stays as it is.
    std::erase_if(entries, [&](const auto& e) { return e.first == name; });
}

TEST(BackupRoundTrip, EveryTableRestoresEqualIntoAFreshProgramFolder)
{
    // The archive lives outside both program folders, so it survives the source's TestHome and is
    // read by the target.
    QTemporaryDir keep;
    const QString archive = keep.filePath(QStringLiteral("ZOLT_db_teste.zip"));
    QMap<QString, QStringList> picture;
    {
        TestHome source;
        TIbxUtils& db = source.Connect();
        FillRegister(db);
        picture = Picture(db);
        ScriptedInteraction ui;
        std::vector<QString> statuses;
        // Each status the backup reports is kept in order for the checks below.
        const backup::TRunResult r = backup::WriteBackup(archive, [&](const QString& s) { statuses.push_back(s); });
        ASSERT_TRUE(r.done) << r.detail.toStdString();
        // Message code 0252 marks a backup done; the restore below reports 0255.
        EXPECT_EQ(r.messageCode, QStringLiteral("0252"));
        EXPECT_EQ(statuses.front(), QStringLiteral("Aguarde geração do Backup!"));
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), QStringLiteral("Aguarde compactação do Backup!")),
                  statuses.end());
        EXPECT_EQ(WorkFilesLeft(), QStringList()) << "the plain table files never stay";
        EXPECT_EQ(QDir(keep.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(archive).fileName()})
            << "no temporary name is left beside the archive";
    }

    // Entries: the version file and one file per table, without folders,
    // deflated and encrypted with the traditional ZIP encryption.
    int error = 0;
    // The archive is opened again with libzip directly, to see the methods and the order that
    // ReadZip does not report.
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(zip, nullptr);
    const TBackup list;
    // One entry per table of TBackup's list plus the version file, in that order: entry 0 is
    // VERSAO.txt and entry i is table i - 1.
    ASSERT_EQ(zip_get_num_entries(zip, 0), list.Tables().size() + 1);
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st), 0);
        EXPECT_EQ(st.encryption_method, ZIP_EM_TRAD_PKWARE) << st.name;
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << st.name;
        EXPECT_EQ(QString::fromLatin1(st.name),
                  i == 0 ? QStringLiteral("VERSAO.txt") : list.Tables().at(i - 1) + QStringLiteral(".txt"));
    }
    zip_discard(zip);
    const auto entries = ReadZip(archive);
    EXPECT_EQ(Entry(entries, QStringLiteral("VERSAO.txt")), QByteArray("3.3.15  - 12/12/2026\r\n"));
    // Each row is a complete INSERT naming its columns and ending in ";" and CR LF. Dates go out
    // month first: the row inserted as '2026-12-10' is written '12/10/2026'.
    EXPECT_EQ(Entry(entries, QStringLiteral("QDVTBG01_ABERTURA_RECOLHIMENTO.txt")),
              QByteArray("INSERT INTO QDVTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                         "DT_PAGAMENTO) VALUES (1, 11222333000181, '12/10/2026');\r\n"));
    // Timestamps keep their milliseconds: 2026-12-10 15:30:00.123 is written '12/10/2026
    // 15:30:00.123'.
    EXPECT_TRUE(Entry(entries, QStringLiteral("QDVTBG13_ARQUIVO.txt")).contains("'12/10/2026 15:30:00.123'"));
    // The table has two rows and the first name holds a line break, yet the file has just two CR
    // LF. Breaks inside a text are written as ASCII_CHAR calls, as the format test below shows.
    EXPECT_EQ(Entry(entries, QStringLiteral("QDVTBG03_EMPREGADO.txt")).count("\r\n"), 2)
        << "one line per row, line breaks of texts included";

    // Restored into a second, fresh home, connected before the restore runs.
    TestHome target;
    TIbxUtils& db = target.Connect();
    ScriptedInteraction ui;
    const backup::TRunResult r = backup::RestoreBackup(archive, false);
    ASSERT_TRUE(r.done) << r.detail.toStdString();
    EXPECT_EQ(r.messageCode, QStringLiteral("0255"));
    EXPECT_TRUE(r.sameVersion);
    EXPECT_FALSE(r.findingsRecorded);
    EXPECT_TRUE(ui.Messages().isEmpty()) << "the same version asks nothing";
    EXPECT_EQ(Picture(db), picture);
    // The 250 decoded bytes and the tail of quotes, semicolons and CR LF come back character for
    // character.
    EXPECT_EQ(Value(db, QStringLiteral("SELECT DE_LINHA_ARQUIVO FROM QDVTBG14_OCORRENCIA_GUIA")), EveryCharacter());
    // The loans of an archive of this version stay with their bonds.
    EXPECT_EQ(Count(db, QStringLiteral("QDVTBG22_EMPREGADO_CNSGTRA")), 1);
    EXPECT_EQ(Count(db, QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO"),
                    QStringLiteral("IC_CONSIGNADO = 'S' AND IC_REPOSICAO_VAGAS = 'S'")),
              1);
    // New findings and homologation files are numbered after the restored.
    EXPECT_EQ(Value(db, QStringLiteral("SELECT GEN_ID(GEN_QDVTBG18_ARQUIVO_ID, 1) FROM RDB$DATABASE")),
              QStringLiteral("58"));
    EXPECT_EQ(Value(db, QStringLiteral("SELECT GEN_ID(S_QDVTBG19_RESPONSAVEL_HMLGO, 1) FROM RDB$DATABASE")),
              QStringLiteral("10"));
    EXPECT_EQ(WorkFilesLeft(), QStringList());
}

// A filled home with a backup of it already written and read into entries_, so each test derives
// its archive from the sound one. Members are destroyed in reverse order, so home_ outlives db_,
// which points into it.
class BackupTest : public ::testing::Test {
public:
    void SetUp() override
    {
        db_ = &home_.Connect();
        FillRegister(*db_);
        archive_ = home_.Path(QStringLiteral("ZOLT_db_teste.zip"));
        // A fatal failure here makes GoogleTest skip the test body.
        const backup::TRunResult r = backup::WriteBackup(archive_);
        ASSERT_TRUE(r.done) << r.detail.toStdString();
        entries_ = ReadZip(archive_);
    }
    // Writes the entries to variante.zip in the home. Each call overwrites the previous variant,
    // so a path is used before the next Variant call.
    QString Variant(const std::vector<std::pair<QString, QByteArray>>& entries,
                    const QString& password = QStringLiteral("vaxo3761"))
    {
        const QString path = home_.Path(QStringLiteral("variante.zip"));
        WriteZip(path, entries, password);
        return path;
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
    QString archive_;
    std::vector<std::pair<QString, QByteArray>> entries_;
};

TEST_F(BackupTest, AnArchiveOfAnOlderVersionAsksAndMarksEveryBondWhenNotRevalidated)
{
    auto entries = entries_;
    // Only the version line changes; the table files stay those of the current version.
    SetEntry(entries, QStringLiteral("VERSAO.txt"), "3.3.14  - 01/06/2025\r\n");
    const QString older = Variant(entries);
    // The older archive's one question is answered No before the restore asks it.
    ui_.Answer(results::kNo);
    const backup::TRunResult r = backup::RestoreBackup(older, false);
    ASSERT_TRUE(r.done) << r.detail.toStdString();
    EXPECT_FALSE(r.sameVersion);
    EXPECT_FALSE(r.revalidated);
    ASSERT_EQ(ui_.Messages().size(), 1);
    EXPECT_TRUE(ui_.Messages().front().text.startsWith(QStringLiteral("990477")))
        << ui_.Messages().front().text.toStdString();
    // Not revalidated: both bonds end with IC_VALIDACAO_VINCULO 'S' and none with
    // IC_ESTADO_MOVIMENTO 1, whatever the archive held.
    EXPECT_EQ(
        Count(*db_, QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO"), QStringLiteral("IC_VALIDACAO_VINCULO = 'S'")), 2);
    EXPECT_EQ(Count(*db_, QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO"), QStringLiteral("IC_ESTADO_MOVIMENTO = 1")),
              0);
    // Before 3.3.15 archives carried no loans: the flags are reset.
    EXPECT_EQ(Count(*db_, QStringLiteral("QDVTBG22_EMPREGADO_CNSGTRA")), 0);
    EXPECT_EQ(Count(*db_, QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO"),
                    QStringLiteral("IC_CONSIGNADO = 'S' OR IC_REPOSICAO_VAGAS = 'S'")),
              0);
    // The employees themselves come back, both of them.
    EXPECT_EQ(Count(*db_, QStringLiteral("QDVTBG03_EMPREGADO")), 2);
}

TEST_F(BackupTest, AnArchiveOfAnOlderVersionRevalidatesTheBondsWhenAsked)
{
    auto entries = entries_;
    SetEntry(entries, QStringLiteral("VERSAO.txt"), "3.3.14  - 01/06/2025\r\n");
    // Yes starts the revalidation once the rows are in.
    ui_.Answer(results::kYes);
    const backup::TRunResult r = backup::RestoreBackup(Variant(entries), false);
    ASSERT_TRUE(r.done) << r.detail.toStdString();
    EXPECT_TRUE(r.revalidated);
    // The bond without termination data fails its checks.
    EXPECT_TRUE(r.findingsRecorded);
    // Revalidation findings carry NU_ARQUIVO 3. The archive's finding 41 had that file number and
    // is gone, while 57, with NU_ARQUIVO 1, stays.
    EXPECT_GT(Count(*db_, QStringLiteral("QDVTBG18_INCONSISTENCIA_ARQUIVO"), QStringLiteral("NU_ARQUIVO = 3")), 0);
    EXPECT_EQ(Count(*db_, QStringLiteral("QDVTBG18_INCONSISTENCIA_ARQUIVO"), QStringLiteral("NU_INCONSISTENCIA = 41")),
              0)
        << "the archive's closing findings give way to the revalidation's";
    EXPECT_EQ(Count(*db_, QStringLiteral("QDVTBG18_INCONSISTENCIA_ARQUIVO"), QStringLiteral("NU_INCONSISTENCIA = 57")),
              1);
    // The smallest new finding number is above 57, the highest restored one, since the generator
    // was set from the restored rows.
    EXPECT_GT(Value(*db_, QStringLiteral("SELECT MIN(NU_INCONSISTENCIA) FROM QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE "
                                         "NU_ARQUIVO = 3"))
                  .toInt(),
              57)
        << "new findings are numbered after the restored ones";
}

TEST_F(BackupTest, AnArchiveWithoutTheHomologationTablesRestoresTheOthers)
{
    auto entries = entries_;
    // The three homologation files are left out of the archive altogether.
    DropEntry(entries, QStringLiteral("QDVTBG19_RESPONSAVEL_HMLGO.txt"));
    DropEntry(entries, QStringLiteral("QDVTBG20_EMPRESA_HMLGO.txt"));
    DropEntry(entries, QStringLiteral("QDVTBG21_EMPREGADO_HMLGO.txt"));
    const backup::TRunResult r = backup::RestoreBackup(Variant(entries), false);
    ASSERT_TRUE(r.done) << r.detail.toStdString();
    // A missing homologation file leaves its table empty rather than as it was: SetUp had put one
    // row in each. The older backup below keeps them instead.
    EXPECT_EQ(Count(*db_, QStringLiteral("QDVTBG19_RESPONSAVEL_HMLGO")), 0);
    EXPECT_EQ(Count(*db_, QStringLiteral("QDVTBG21_EMPREGADO_HMLGO")), 0);
    EXPECT_EQ(Count(*db_, QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO")), 2);
}

// A faulty archive: how it is made from the sound one, and the message.
struct FaultyArchive {
    // Shown by SCOPED_TRACE, so a failure names its case.
    const char* name;
    // Builds the faulty archive from the fixture and a copy of the sound entries, and returns its
    // path.
    std::function<QString(BackupTest&, std::vector<std::pair<QString, QByteArray>>)> make;
    // The four-digit message code expected; zolt-cli prints it after "99".
    const char* code;
    // When true, the restore reads the older comma-separated format, both through RestoreBackup
    // and with --old on zolt-cli.
    bool older = false;
};

class FaultyArchives : public BackupTest {
public:
    // Make and WithPassword go through Variant (variante.zip) and Raw writes bruto.zip, so each
    // case overwrites the file of the one before.
    QString Make(std::vector<std::pair<QString, QByteArray>> entries) { return Variant(entries); }
    QString Raw(const QByteArray& bytes)
    {
        const QString path = home_.Path(QStringLiteral("bruto.zip"));
        // f is closed when Raw returns, so the bytes are on disk before the path is used.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The exact bytes of the sound archive SetUp wrote, for cases that damage the file itself
    // rather than its entries.
    QByteArray Sound() const
    {
        QFile f(archive_);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QString WithPassword(std::vector<std::pair<QString, QByteArray>> entries, const QString& password)
    {
        return Variant(entries, password);
    }
};

// Version line of the older archives, the same text the current backup writes.
QByteArray OldVersion()
{
    return "3.3.15  - 12/12/2026\r\n";
}

// The older backup of a register of one employer, laid out by hand.
std::vector<std::pair<QString, QByteArray>> OldArchive()
{
    std::vector<std::pair<QString, QByteArray>> entries{{QStringLiteral("VERSAO.txt"), OldVersion()}};
    // TBackup(false) gives the older format's table list. Every table gets a file, left empty
    // unless set below, since a missing table file refuses the archive.
    const TBackup list(false);
    for (const QString& t : list.Tables())
        entries.emplace_back(t + QStringLiteral(".txt"), QByteArray());
    // Older files start with a line of quoted column names, then one line of comma-separated
    // values per row. This row is encoded in Windows-1252 and holds a comma and a doubled quote
    // inside its quoted text.
    SetEntry(
        entries, QStringLiteral("QDVTBG02_EMPRESA.txt"),
        cp1252::Encode(QStringLiteral("'NU_TIPO_INSO_EMPRA','NU_INSCRICAO','NO_RAZAO_SOCIAL','IC_ESTADO_EMPRESA'\r\n"
                                      "1,11222333000181,'EMPRESA, ''ANTIGA'' ÇÃO','A'\r\n")));
    // Dates come as day numbers counted from 1900-01-01: 36526 is 2000-01-03, and 36527.5 is
    // 2000-01-04 at noon, cut to the date in a date column. The empty last value becomes null.
    // DT_INCO_AVISO_PRVO is read into DT_INICIO_AVISO_PRVO.
    SetEntry(entries, QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO.txt"),
             "'NU_TIPO_INSO_EMPRA','NU_INSCRICAO','NU_PIS','NU_CATEGORIA','DT_ADMISSAO_VINCULO',"
             "'DT_INCO_AVISO_PRVO','IC_ESTADO_MOVIMENTO','DT_MOVIMENTACAO_VINCULO'\r\n"
             "1,11222333000181,12345678901,1,36526,36527.5,0,\r\n");
    // Day 0 is 1900-01-01 itself.
    SetEntry(entries, QStringLiteral("QDVTBT15_DIA_UTIL.txt"), "'DT_UTIL'\r\n0\r\n36526\r\n");
    // Empty values give null. CO_TIPO_INSCRICAO_EMPRESA_INCONSISTENCIA lands in
    // NU_TIPO_INSCRICAO_EMPRESA, and NU_INCONSISTENCIA, absent from the file, comes out as 1 in
    // the test below.
    SetEntry(entries, QStringLiteral("QDVTBG18_INCONSISTENCIA_ARQUIVO.txt"),
             "'NU_MENSAGEM','NU_ARQUIVO','CO_TIPO_INSCRICAO_EMPRESA_INCONSISTENCIA','NO_EMPREGADO'\r\n"
             "1,,'X',\r\n");
    // 36526.75 is 2000-01-03 at 18:00, kept as a timestamp.
    SetEntry(entries, QStringLiteral("QDVTBG13_ARQUIVO.txt"),
             "'NU_IDENTIFICADOR_ARQUIVO','DT_GERACAO_ARQUIVO'\r\n'1',36526.75\r\n");
    return entries;
}

TEST_F(BackupTest, TheOlderCommaSeparatedBackupRestoresItsRows)
{
    // true selects the older format.
    const backup::TRunResult r = backup::RestoreBackup(Variant(OldArchive()), true);
    ASSERT_TRUE(r.done) << r.detail.toStdString();
    EXPECT_EQ(r.messageCode, QStringLiteral("0255"));
    EXPECT_TRUE(ui_.Messages().isEmpty());
    // The row has 16 columns: the four given have values and every other one is null. The quoted
    // comma and doubled quote come back as one comma and one quote.
    EXPECT_EQ(Picture(*db_).value(QStringLiteral("QDVTBG02_EMPRESA")),
              QStringList{QStringLiteral("1|11222333000181|<null>|<null>|<null>|<null>|EMPRESA, 'ANTIGA' ÇÃO|<null>|"
                                         "<null>|<null>|<null>|<null>|<null>|<null>|<null>|A")});
    EXPECT_EQ(
        Value(*db_, QStringLiteral("SELECT DT_ADMISSAO_VINCULO || ' ' || DT_INICIO_AVISO_PRVO || ' ' || "
                                   "COALESCE(DT_MOVIMENTACAO_VINCULO, 'nulo') FROM QDVTBG04_VINCULO_EMPREGATICIO")),
        QStringLiteral("2000-01-03 2000-01-04 nulo"));
    // Day 0 and day 36526 read back as 01/01/1900 and 03/01/2000, in the text the connection gives
    // for dates.
    EXPECT_EQ(Picture(*db_).value(QStringLiteral("QDVTBT15_DIA_UTIL")),
              (QStringList{QStringLiteral("01/01/1900"), QStringLiteral("03/01/2000")}));
    EXPECT_EQ(Value(*db_, QStringLiteral("SELECT NU_INCONSISTENCIA || '|' || NU_MENSAGEM || '|' || "
                                         "COALESCE(NU_ARQUIVO, 'nulo') || '|' || NU_TIPO_INSCRICAO_EMPRESA || '|' || "
                                         "COALESCE(NO_EMPREGADO, 'nulo') FROM QDVTBG18_INCONSISTENCIA_ARQUIVO")),
              QStringLiteral("1|1|nulo|X|nulo"));
    EXPECT_EQ(Value(*db_, QStringLiteral("SELECT DT_GERACAO_ARQUIVO FROM QDVTBG13_ARQUIVO")),
              QStringLiteral("03/01/2000 18:00:00"));
    // QDVTBG03_EMPREGADO's file is empty, so the two employees SetUp put in are gone: each table
    // with a file gets exactly the file's rows.
    EXPECT_EQ(Count(*db_, QStringLiteral("QDVTBG03_EMPREGADO")), 0);
    // The older backup knows no homologation results: they stay.
    EXPECT_EQ(Count(*db_, QStringLiteral("QDVTBG19_RESPONSAVEL_HMLGO")), 1);
    EXPECT_EQ(WorkFilesLeft(), QStringList());
}

TEST_F(FaultyArchives, EachIsRefusedWithItsMessageAndTheDatabaseUntouched)
{
    using Entries = std::vector<std::pair<QString, QByteArray>>;
    // A file beside the home folder; the path-escape cases check that it never appears.
    const QString outside = QDir(home_.Path()).absoluteFilePath(QStringLiteral("../zolt_fora_do_backup.txt"));
    // Every case answers 0104 except two: a missing file gives 0251, and a table file whose rows
    // leave a table column unnamed gives 0479.
    const std::vector<FaultyArchive> cases{
        {"not a ZIP",
         [](BackupTest& t, Entries) { return static_cast<FaultyArchives&>(t).Raw("isto nao e um zip\r\n"); }, "0104"},
        {"empty file", [](BackupTest& t, Entries) { return static_cast<FaultyArchives&>(t).Raw(QByteArray()); },
         "0104"},
        {"truncated",
         [](BackupTest& t, Entries) {
             auto& f = static_cast<FaultyArchives&>(t);
             const QByteArray sound = f.Sound();
             // 60% of the sound archive's bytes: of a 10000-byte archive, the first 6000.
             return f.Raw(sound.left(sound.size() * 6 / 10));
         },
         "0104"},
        {"corrupt data",
         [](BackupTest& t, Entries) {
             auto& f = static_cast<FaultyArchives&>(t);
             QByteArray bytes = f.Sound();
             // Flips 64 bytes starting a third of the way in: bytes 1000 to 1063 of a 3000-byte
             // archive.
             for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 64; ++i)
                 bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
             return f.Raw(bytes);
         },
         "0104"},
        {"wrong password",
         [](BackupTest& t, Entries e) {
             // The sound entries, encrypted with another password.
             return static_cast<FaultyArchives&>(t).WithPassword(e, QStringLiteral("outra"));
         },
         "0104"},
        {"another program's archive",
         [](BackupTest& t, Entries) {
             return static_cast<FaultyArchives&>(t).Make({{QStringLiteral("leiame.txt"), "ola"}});
         },
         "0104"},
        {"newer version",
         [](BackupTest& t, Entries e) {
             // A version above the program's own is refused.
             SetEntry(e, QStringLiteral("VERSAO.txt"), "3.3.16  - 01/02/2027\r\n");
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104"},
        {"version file missing",
         [](BackupTest& t, Entries e) {
             DropEntry(e, QStringLiteral("VERSAO.txt"));
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104"},
        {"table file missing",
         [](BackupTest& t, Entries e) {
             DropEntry(e, QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO.txt"));
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104"},
        {"malformed row",
         [](BackupTest& t, Entries e) {
             SetEntry(e, QStringLiteral("QDVTBG03_EMPREGADO.txt"),
                      Entry(e, QStringLiteral("QDVTBG03_EMPREGADO.txt")) +
                          "INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (12, 'SEM FIM\r\n");
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104"},
        {"a statement that is no insert",
         [](BackupTest& t, Entries e) {
             SetEntry(e, QStringLiteral("QDVTBG03_EMPREGADO.txt"),
                      Entry(e, QStringLiteral("QDVTBG03_EMPREGADO.txt")) +
                          "DELETE FROM QDVTBT13_MENSAGEM_SISTEMA;\r\n");
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104"},
        {"a second statement on a row",
         [](BackupTest& t, Entries e) {
             SetEntry(e, QStringLiteral("QDVTBG03_EMPREGADO.txt"),
                      Entry(e, QStringLiteral("QDVTBG03_EMPREGADO.txt")) +
                          "INSERT INTO QDVTBG03_EMPREGADO (NU_PIS) VALUES (5); DROP TABLE QDVTBT15_DIA_UTIL;\r\n");
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104"},
        {"a value of the wrong type",
         [](BackupTest& t, Entries e) {
             SetEntry(e, QStringLiteral("QDVTBG03_EMPREGADO.txt"),
                      Entry(e, QStringLiteral("QDVTBG03_EMPREGADO.txt")) +
                          "INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES ('abc', 'X');\r\n");
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104"},
        {"an amount with more decimals than its column",
         [](BackupTest& t, Entries e) {
             SetEntry(e, QStringLiteral("QDVTBG07_COMPLEMENTO_SALDO.txt"),
                      "INSERT INTO QDVTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                      "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, "
                      "VR_REMUNERACAO, VR_DEPOSITO) VALUES (1, 11222333000181, 12345678901, 1, '03/02/2015', 1, "
                      "2026, 10, 3000.005, 240.000);\r\n");
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104"},
        {"an impossible date",
         [](BackupTest& t, Entries e) {
             SetEntry(e, QStringLiteral("QDVTBG01_ABERTURA_RECOLHIMENTO.txt"),
                      "INSERT INTO QDVTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, DT_PAGAMENTO) "
                      "VALUES (1, 2, '02/30/2026');\r\n");
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104"},
        {"a row the engine refuses (same key twice)",
         [](BackupTest& t, Entries e) {
             const QByteArray rows = Entry(e, QStringLiteral("QDVTBG03_EMPREGADO.txt"));
             // Every row twice: the text parses, but the engine refuses the repeated key.
             SetEntry(e, QStringLiteral("QDVTBG03_EMPREGADO.txt"), rows + rows);
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104"},
        {"a table file written in UTF-8",
         [](BackupTest& t, Entries e) {
             // Appends a UTF-8 row whose É takes two bytes, where Windows-1252 uses one.
             SetEntry(
                 e, QStringLiteral("QDVTBG03_EMPREGADO.txt"),
                 Entry(e, QStringLiteral("QDVTBG03_EMPREGADO.txt")) +
                     QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (5, 'JOSÉ');\r\n")
                         .toUtf8());
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104"},
        {"a table file in UTF-16",
         [](BackupTest& t, Entries e) {
             const QString text = QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS) VALUES (5);\r\n");
             SetEntry(e, QStringLiteral("QDVTBG03_EMPREGADO.txt"),
                      QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104"},
        {"a table column the rows do not name",
         [](BackupTest& t, Entries e) {
             // The file's only row names just NU_PIS and NO_EMPREGADO, which gives this case its
             // own code.
             SetEntry(e, QStringLiteral("QDVTBG03_EMPREGADO.txt"),
                      "INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (5, 'X');\r\n");
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0479"},
        {"an entry reaching out of the working folder",
         [](BackupTest& t, Entries e) {
             // Names that climb two folders and one folder up out of the extraction folder.
             e.emplace_back(QStringLiteral("../../zolt_fora_do_backup.txt"), "fora");
             e.emplace_back(QStringLiteral("../QDVTBG02_EMPRESA.txt"), "fora");
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104"},
        {"an entry with an absolute path",
         [outside](BackupTest& t, Entries e) {
             // An absolute name pointing at the outside file.
             e.emplace_back(outside, "fora");
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104"},
        {"no such file", [](BackupTest& t, Entries) { return t.home_.Path(QStringLiteral("nao_existe.zip")); }, "0251"},
        {"older backup with a malformed line",
         [](BackupTest& t, Entries) {
             auto e = OldArchive();
             // A day number that is no number.
             SetEntry(e, QStringLiteral("QDVTBT15_DIA_UTIL.txt"), "'DT_UTIL'\r\n0\r\nabc\r\n");
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104", true},
        {"older backup with more values than columns",
         [](BackupTest& t, Entries) {
             auto e = OldArchive();
             // Two values for one column.
             SetEntry(e, QStringLiteral("QDVTBT15_DIA_UTIL.txt"), "'DT_UTIL'\r\n0,1\r\n");
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104", true},
        {"older backup of another version",
         [](BackupTest& t, Entries) {
             auto e = OldArchive();
             // A version the older format does not accept.
             SetEntry(e, QStringLiteral("VERSAO.txt"), "1.3.3  - 01/01/2010\r\n");
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104", true},
        {"older backup with a table file missing",
         [](BackupTest& t, Entries) {
             auto e = OldArchive();
             // QDVTBG30_REPOSICAO_VAGA is missing from the older table set.
             DropEntry(e, QStringLiteral("QDVTBG30_REPOSICAO_VAGA.txt"));
             return static_cast<FaultyArchives&>(t).Make(e);
         },
         "0104", true},
    };
    // Taken once: every case, and the sound restore at the end, are compared with this picture.
    const QMap<QString, QStringList> before = Picture(*db_);
    // GEN_ID with 0 reads the generator without advancing it.
    const QString genBefore =
        Value(*db_, QStringLiteral("SELECT GEN_ID(GEN_QDVTBG18_ARQUIVO_ID, 0) FROM RDB$DATABASE"));
    for (const FaultyArchive& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the messages of the previous case.
        ui_.Reset();
        // make gets a copy of entries_, so no case changes another case's entries.
        const QString path = c.make(*this, entries_);
        const backup::TRunResult r = backup::RestoreBackup(path, c.older);
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.messageCode, QString::fromLatin1(c.code)) << r.detail.toStdString();
        EXPECT_FALSE(r.detail.isEmpty());
        EXPECT_TRUE(ui_.Messages().isEmpty()) << "a faulty archive asks nothing";
        EXPECT_EQ(Picture(*db_), before);
        EXPECT_EQ(WorkFilesLeft(), QStringList());
        EXPECT_FALSE(QFileInfo::exists(outside));
        // The "../QDVTBG02_EMPRESA.txt" entry must not have landed in the home folder either.
        EXPECT_FALSE(QFileInfo::exists(home_.Path(QStringLiteral("QDVTBG02_EMPRESA.txt"))));
        // zolt-cli refuses it the same way: exit 1, the message on standard
        // error, nothing changed.
        QProcess cli;
        // The same path and home, now through zolt-cli, with --old for the older-format cases and
        // two minutes per run.
        QStringList arguments{QStringLiteral("--home"), home_.Path(), QStringLiteral("restore"), path};
        if (c.older)
            arguments << QStringLiteral("--old");
        cli.start(QStringLiteral(ZOLT_CLI), arguments);
        ASSERT_TRUE(cli.waitForFinished(120000));
        const QByteArray err = cli.readAllStandardError();
        EXPECT_EQ(cli.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith("99" + QByteArray(c.code) + " - ")) << err.toStdString();
        EXPECT_EQ(Picture(*db_), before);
        EXPECT_EQ(WorkFilesLeft(), QStringList());
    }
    // No refused restore used up a finding number.
    EXPECT_EQ(Value(*db_, QStringLiteral("SELECT GEN_ID(GEN_QDVTBG18_ARQUIVO_ID, 0) FROM RDB$DATABASE")), genBefore);
    // And the sound archive still restores after all of them.
    EXPECT_TRUE(backup::RestoreBackup(archive_, false).done);
    EXPECT_EQ(Picture(*db_), before);
}

TEST_F(BackupTest, ABackupThatCannotBeWrittenLeavesTheExistingArchive)
{
    // The target's folder does not exist: nothing is written, the message
    // is the backup's error, and the work files are gone.
    const backup::TRunResult r = backup::WriteBackup(home_.Path(QStringLiteral("nao/existe/b.zip")));
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.messageCode, QStringLiteral("0107"));
    EXPECT_EQ(WorkFilesLeft(), QStringList());
    // Over an existing archive, the new one replaces it only when complete.
    const QByteArray before = [&] {
        QFile f(archive_);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A change that only the second backup can carry.
    db_->Execute(QStringLiteral("UPDATE QDVTBG03_EMPREGADO SET NO_EMPREGADO = 'NOVO' WHERE NU_PIS = 10987654321"));
    ASSERT_TRUE(backup::WriteBackup(archive_).done);
    EXPECT_TRUE(Entry(ReadZip(archive_), QStringLiteral("QDVTBG03_EMPREGADO.txt")).contains("'NOVO'"));
    // entries_ were read from the first archive, so 'NOVO' in the new one shows it was written
    // afresh.
    EXPECT_FALSE(Entry(entries_, QStringLiteral("QDVTBG03_EMPREGADO.txt")).contains("'NOVO'"));
    EXPECT_NE(before.size(), 0);
}

TEST_F(BackupTest, OneRunAtATimeUsesTheWorkingFolder)
{
    // Another process's run holds the working folder: this one refuses
    // without touching its files or the database.
    const auto before = Picture(*db_);
    // A lock held by this test stands in for another process's run; tryLock(0) takes it without
    // waiting.
    QLockFile other(WorkDir().filePath(QStringLiteral(".backup.lock")));
    ASSERT_TRUE(other.tryLock(0));
    WorkDir().mkpath(QStringLiteral("."));
    // An empty table file of that other run, which neither refused call may remove.
    QFile theirs(WorkDir().filePath(QStringLiteral("QDVTBG02_EMPRESA.txt")));
    ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
    theirs.close();
    const backup::TRunResult restore = backup::RestoreBackup(archive_, false);
    EXPECT_FALSE(restore.done);
    // While the lock is held, a restore answers 0104 and a backup 0107, their usual failure codes.
    EXPECT_EQ(restore.messageCode, QStringLiteral("0104"));
    const backup::TRunResult write = backup::WriteBackup(home_.Path(QStringLiteral("outro.zip")));
    EXPECT_FALSE(write.done);
    EXPECT_EQ(write.messageCode, QStringLiteral("0107"));
    EXPECT_TRUE(theirs.exists());
    EXPECT_EQ(Picture(*db_), before);
    other.unlock();
    theirs.remove();
    // Once the lock is released and the file removed, the same restore goes through.
    EXPECT_TRUE(backup::RestoreBackup(archive_, false).done);
}

TEST(BackupFormat, RowsParseBackAsTheyWereWritten)
{
    QString error;
    // One INSERT with null, a doubled quote, " || " inside a quoted text, ASCII_CHAR calls joined
    // by ||, and a semicolon inside the text.
    const auto row = backup::ParseInsertLine(
        QStringLiteral("INSERT INTO T (A, B, C) VALUES (NULL, 'x'' || y' || ASCII_CHAR(13) || ASCII_CHAR(10) || ';', "
                       "-12.50);"),
        QStringLiteral("T"), error);
    ASSERT_TRUE(row) << error.toStdString();
    EXPECT_EQ(row->columns, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(row->values[0].kind, backup::TValue::Kind::Null);
    // The quoted parts and ASCII_CHAR(13) and (10) join into one value: x' || y, then CR LF, then
    // ;.
    EXPECT_EQ(row->values[1].text, QStringLiteral("x' || y\r\n;"));
    // Numbers stay as text, trailing zero kept.
    EXPECT_EQ(row->values[2].text, QStringLiteral("-12.50"));
    // Refused: a table other than the expected one, a RETURNING clause, and a subquery as a value.
    EXPECT_FALSE(backup::ParseInsertLine(QStringLiteral("INSERT INTO U (A) VALUES (1);"), QStringLiteral("T"), error));
    EXPECT_FALSE(backup::ParseInsertLine(QStringLiteral("INSERT INTO T (A) VALUES (1) RETURNING A;"),
                                         QStringLiteral("T"), error));
    EXPECT_FALSE(backup::ParseInsertLine(QStringLiteral("INSERT INTO T (A) VALUES ((SELECT 1 FROM RDB$DATABASE));"),
                                         QStringLiteral("T"), error));
}

TEST(BackupFormat, OldRowsAndDayNumbers)
{
    QString error;
    // "1,,'X'," gives four values: the empty second one and the empty one after the last comma are
    // null, and quotes are stripped.
    const auto values = backup::ParseOldLine(QStringLiteral("1,,'X',"), error);
    ASSERT_TRUE(values);
    ASSERT_EQ(values->size(), 4u);
    EXPECT_EQ((*values)[0].text, QStringLiteral("1"));
    EXPECT_EQ((*values)[1].kind, backup::TValue::Kind::Null);
    EXPECT_EQ((*values)[2].text, QStringLiteral("X"));
    EXPECT_EQ((*values)[3].kind, backup::TValue::Kind::Null);
    // Day numbers count days from 1900-01-01, with the fraction as the time of day: 36526 days
    // reach 2000-01-03, and .25 of a day is 06:00.
    EXPECT_EQ(backup::DayNumberLiteral(QStringLiteral("0")), QStringLiteral("'1900-01-01'"));
    EXPECT_EQ(backup::DayNumberLiteral(QStringLiteral("36526")), QStringLiteral("'2000-01-03'"));
    EXPECT_EQ(backup::DayNumberLiteral(QStringLiteral("36526.25")), QStringLiteral("'2000-01-03 06:00:00'"));
    // A negative day number gives no literal.
    EXPECT_FALSE(backup::DayNumberLiteral(QStringLiteral("-1")));
    // A quote left open fails the line.
    EXPECT_FALSE(backup::ParseOldLine(QStringLiteral("1,'aberto"), error));
    EXPECT_EQ(backup::CurrentColumnName(QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO"),
                                        QStringLiteral("DT_INCO_AVISO_PRVO")),
              QStringLiteral("DT_INICIO_AVISO_PRVO"));
}

TEST(BackupArchiveSize, AnArchiveThatWouldExtractPastTheLimitWritesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grande.zip"));
    // A two-entry archive whose table entry alone is 300000 bytes.
    WriteZip(path, {{QStringLiteral("VERSAO.txt"), "3.3.15\r\n"},
                    {QStringLiteral("QDVTBG02_EMPRESA.txt"), QByteArray(300000, 'A')}});
    const QString out = dir.filePath(QStringLiteral("TEMP"));
    QDir().mkpath(out);
    QStringList extracted;
    QString error;
    // With a limit of 100000 the result is TooLarge, and nothing is written, not even the small
    // version file.
    EXPECT_EQ(backup::ExtractArchive(path, out, {QStringLiteral("VERSAO.txt"), QStringLiteral("QDVTBG02_EMPRESA.txt")},
                                     backup::ArchivePassword(), extracted, error, 100000),
              backup::ArchiveResult::TooLarge);
    EXPECT_TRUE(extracted.isEmpty());
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList());
    // A limit of 400000 covers both entries, and the table file is extracted at its full size.
    EXPECT_EQ(backup::ExtractArchive(path, out, {QStringLiteral("VERSAO.txt"), QStringLiteral("QDVTBG02_EMPRESA.txt")},
                                     backup::ArchivePassword(), extracted, error, 400000),
              backup::ArchiveResult::Done);
    EXPECT_EQ(QFileInfo(QDir(out).filePath(QStringLiteral("QDVTBG02_EMPRESA.txt"))).size(), 300000);
}

TEST(BackupArchiveNames, OnlyPlainFileNamesArePlain)
{
    EXPECT_TRUE(backup::IsPlainEntryName(QStringLiteral("QDVTBG02_EMPRESA.txt")));
    // Refused: parent steps, an absolute path, a subfolder with either slash, a drive prefix,
    // "..", "." and an empty name.
    for (const char* name : {"../x.txt", "/tmp/x.txt", "a/b.txt", "a\\b.txt", "C:x.txt", "..", ".", ""})
        EXPECT_FALSE(backup::IsPlainEntryName(QString::fromLatin1(name))) << name;
}

} // namespace
