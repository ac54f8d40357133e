/*
 * Backs up the listed tables into one Windows-1252 text file per table plus a version file, and
 * restores them from such files. Export reads every table inside one transaction and writes each
 * row as an insert line. CheckFiles or CheckOldFiles parse every file into insert statements
 * without touching the database, and keep them in memory up to a limit. Restore or
 * RestoreOldFormat then delete all listed tables and queue the kept statements, or parse the files
 * again, inside one transaction. ReadVersion must run before CheckFiles and Restore, because their
 * version checks read the archive version it stores; each failure leaves a message code and a
 * reason through Fail.
 */
#include "backup/unTBackup.h"

#include "backup/BackupFormat.h"
#include "db/unTDBUtils.h"
#include "movement/UnInconsistencia.h"
#include "register/unResponsavel.h"
#include "register/unVinculo.h"
#include "shell/Cp1252.h"
#include "shell/Exceptions.h"
#include "shell/SqlLiterals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <functional>

namespace {

// Its file is skipped for archives below kLoansVersionNumber, and Restore empties it for them.
const QString kLoanTable = QStringLiteral("QDVTBG22_EMPREGADO_CNSGTRA");
// Its rows are numbered by GEN_QDVTBG18_ARQUIVO_ID: old-format findings without numbers draw from
// that generator, and RaiseGenerators lifts it past the restored ones.
const QString kFindingTable = QStringLiteral("QDVTBG18_INCONSISTENCIA_ARQUIVO");
const QString kMissingFolder = QStringLiteral("Diretório não exite.");
const QString kInvalidArchive = QStringLiteral("Arquivo de Backup inválido.");
const QString kStructureChanged = QStringLiteral("Estrutura da tabela alterada.");

// A row of a table file longer than this is no row of ours.
constexpr qint64 kMaxLineBytes = 4 << 20;

// A line with bytes above 127 that reads as UTF-8 throughout was not written
// by this program: its accented letters in Windows-1252 are single bytes,
// which never form UTF-8 sequences with the letters around them. Read as
// Windows-1252 it would store "JOSÃ‰" for "JOSÉ".
bool IsUtf8Text(const QByteArray& bytes)
{
    // Pure ASCII is never taken as UTF-8: it reads the same in both encodings, so it passes on to
    // the Windows-1252 decoding.
    bool high = false;
    for (const char c : bytes)
        high = high || static_cast<unsigned char>(c) >= 0x80;
    if (!high)
        return false;
    // A stateless decoder judges this line alone, so a broken sequence in one line cannot affect
    // the verdict on the next.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

// The statements of a table file, one at a time: a line each, except that a
// text still open at the end of a line goes on in the next one (archives of
// earlier releases wrote line breaks of texts as they were). Windows-1252,
// CR LF or LF. False with the reason and line number when the file cannot be
// read or a line is too long.
bool ForEachStatement(const QString& path, const std::function<bool(const QString&, int)>& take, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // Holds the lines of one statement while a quoted text stays open across line breaks; first is
    // the line number where that statement began, for error messages.
    QString statement;
    int first = 0;
    int lineNo = 0;
    bool openQuote = false;
    // One buffer for every line: reading into a fresh one of the greatest
    // size would cost a large allocation per line.
    std::vector<char> buffer(static_cast<std::size_t>(kMaxLineBytes) + 1);
    while (!file.atEnd()) {
        // The buffer holds kMaxLineBytes plus one byte, so a line that fills it without a newline
        // is known to be longer than the limit.
        const qint64 got = file.readLine(buffer.data(), static_cast<qint64>(buffer.size()));
        ++lineNo;
        if (got < 0) {
            error = path + QStringLiteral(": ") + file.errorString();
            return false;
        }
        const QByteArray bytes = QByteArray::fromRawData(buffer.data(), static_cast<qsizetype>(got));
        // A line of exactly kMaxLineBytes that ends in a newline still passes; only a full read
        // with no newline is too long.
        if (got >= kMaxLineBytes && !bytes.endsWith('\n')) {
            error = QStringLiteral("linha %1 longa demais").arg(lineNo);
            return false;
        }
        if (bytes.contains('\0')) {
            error = QStringLiteral("linha %1 com caractere nulo").arg(lineNo);
            return false;
        }
        if (IsUtf8Text(bytes)) {
            error = QStringLiteral("linha %1 gravada em UTF-8; os backups são em Windows-1252").arg(lineNo);
            return false;
        }
        // The lines are taken as Windows-1252 only after the null and UTF-8 checks have ruled out
        // other encodings.
        QString line = cp1252::Decode(bytes);
        if (statement.isEmpty())
            first = lineNo;
        // Line ends are cut only outside an open text; inside one they stay part of the value,
        // which keeps the line breaks of older archives.
        if (!openQuote && line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        if (!openQuote && line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        statement += line;
        // A doubled quote inside a text adds two and keeps the parity. For example, 'D''ÁVILA' has
        // four quotes, so the text counts as closed at the end of the line.
        openQuote ^= (line.count(QLatin1Char('\'')) % 2) == 1;
        if (openQuote) {
            // An open text that keeps growing is cut off once the joined statement passes the line
            // limit, so a stray quote cannot pull the rest of the file into memory.
            if (statement.size() > kMaxLineBytes) {
                error = QStringLiteral("linha %1: texto sem aspas de fechamento").arg(first);
                return false;
            }
            continue;
        }
        // Blank statements are skipped; a false from take stops the reading and leaves take's own
        // error in place.
        if (!statement.trimmed().isEmpty() && !take(statement, first))
            return false;
        statement.clear();
    }
    // A quote still open at the end of the file means the last statement never closed; it is
    // reported at the line where that statement began.
    if (openQuote) {
        error = QStringLiteral("linha %1: texto sem aspas de fechamento").arg(first);
        return false;
    }
    return true;
}

QString WorkFile(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

} // namespace

// The table list is built here once; CheckOldFiles rebuilds it without the homologation tables for
// this object.
TBackup::TBackup(bool withHomologation)
{
    BuildTableList(withHomologation);
}

void TBackup::BuildTableList(bool withHomologation)
{
    // The order matters: Restore inserts in this order and deletes in the reverse one.
    tables_ = QStringList{
        QStringLiteral("QDVTBG02_EMPRESA"),
        QStringLiteral("QDVTBG01_ABERTURA_RECOLHIMENTO"),
        QStringLiteral("QDVTBG03_EMPREGADO"),
        QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO"),
        QStringLiteral("QDVTBG06_INFORMACAO_RESCISAO"),
        QStringLiteral("QDVTBG05_ALTERACAO_CADASTRAL"),
        QStringLiteral("QDVTBG07_COMPLEMENTO_SALDO"),
        QStringLiteral("QDVTBG10_CONTA_EMPREGADO_KAVO"),
        QStringLiteral("QDVTBG13_ARQUIVO"),
        QStringLiteral("QDVTBG08_GUIA_TOTALIZADORA"),
        QStringLiteral("QDVTBG09_GUIA_INDIVIDUAL"),
        QStringLiteral("QDVTBG15_ENVIO_EMPRESA"),
        QStringLiteral("QDVTBG16_ENVIO_EMPREGADO"),
        QStringLiteral("QDVTBG14_OCORRENCIA_GUIA"),
        kFindingTable,
        QStringLiteral("QDVTBT15_DIA_UTIL"),
        QStringLiteral("QDVTBT16_INDICE_GUIA_RESCISORIA"),
        QStringLiteral("QDVTBT17_INDICE_SIMPLIFICADO"),
        QStringLiteral("QDVTBT18_INDICE_PRORATA"),
        kLoanTable,
        QStringLiteral("QDVTBG30_REPOSICAO_VAGA"),
    };
    if (withHomologation)
        tables_ << QStringLiteral("QDVTBG19_RESPONSAVEL_HMLGO") << QStringLiteral("QDVTBG20_EMPRESA_HMLGO")
                << QStringLiteral("QDVTBG21_EMPREGADO_HMLGO");
}

QStringList TBackup::WorkFileNames() const
{
    // The version file comes first, then one file per listed table. With the homologation tables
    // that is 25 names, without them 22.
    QStringList names{VersionFileName()};
    for (const QString& t : tables_)
        names << TableFileName(t);
    return names;
}

// Always returns false, so callers can write return Fail(...) and leave the code and reason in one
// step.
bool TBackup::Fail(const QString& code, const QString& text)
{
    messageCode_ = code;
    errorText_ = text;
    return false;
}

QString TBackup::DatabaseVersionLine()
{
    // The newest version row wins. An empty parameter table gives an empty line, which can never
    // match an archive's version line.
    auto rows = Db().Select(QStringLiteral("SELECT CO_VERSAO_SISTEMA, DT_VERSAO_SISTEMA FROM "
                                           "QDVTBT22_PARAMETRO_SISTEMA ORDER BY DT_VERSAO_SISTEMA DESC"));
    if (rows->IsEmpty())
        return QString();
    rows->First();
    return rows->Fields(0).AsString().trimmed() + QStringLiteral("  - ") +
           rows->Fields(1).AsDateTime().Format(QStringLiteral("dd/MM/yyyy"));
}

bool TBackup::WriteVersionFile(const QString& folder)
{
    QFile file(WorkFile(folder, VersionFileName()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // One line in Windows-1252 ending in CR LF. ReadVersion reads it back with the line end
    // trimmed off.
    const QByteArray line = cp1252::Encode(DatabaseVersionLine()) + "\r\n";
    return file.write(line) == line.size() && file.flush();
}

bool TBackup::ReadVersion(const QString& folder, int mode)
{
    // All three results are reset first, so a missing or unreadable version file leaves an empty
    // version, and CheckFiles then fails on it.
    archiveVersion_.clear();
    archiveVersionLine_.clear();
    sameVersion_ = false;
    QFile file(WorkFile(folder, VersionFileName()));
    if (file.open(QIODevice::ReadOnly))
        archiveVersionLine_ = cp1252::Decode(file.readLine(4096)).trimmed();
    // The first six characters are the version: "3.3.15  - 12/12/2026" gives "3.3.15".
    archiveVersion_ = archiveVersionLine_.left(6);
    // Mode 1 compares only the version and leaves sameVersion_ false. Any other mode also demands
    // the whole line, date included, to equal this database's line.
    if (mode == 1)
        return archiveVersion_ == QLatin1String(kSystemVersion);
    const QString own = DatabaseVersionLine().trimmed();
    sameVersion_ = archiveVersion_ == QLatin1String(kSystemVersion) && archiveVersionLine_ == own;
    return sameVersion_;
}

std::optional<int> TBackup::ArchiveVersionNumber() const
{
    // The dots are dropped and the digits read as one number: "3.3.15" gives 3315 and "3.3.9"
    // gives 339. An empty or non-numeric version gives nullopt.
    QString digits = archiveVersion_;
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    const int n = digits.trimmed().toInt(&ok);
    if (!ok || n <= 0)
        return std::nullopt;
    return n;
}

void TBackup::DeleteWorkFiles(const QString& folder)
{
    // Removes every name an archive may carry, whether or not it exists here; a removal that fails
    // is ignored.
    for (const QString& name : WorkFileNames())
        QFile::remove(WorkFile(folder, name));
}

bool TBackup::Export(const QString& folder)
{
    // The code and reason of an earlier operation are cleared, so a success here reports none.
    ClearMessageCode();
    errorText_.clear();
    if (!QFileInfo(folder).isDir())
        return Fail(QStringLiteral("0107"), kMissingFolder);
    if (!WriteVersionFile(folder))
        return Fail(QStringLiteral("0107"), QStringLiteral("Erro ao criar arquivo de versão"));
    // All tables are read in one transaction: one moment of the register.
    TransactionGuard snapshot(Db());
    // The columns come from the database, not from a fixed list, so the exported lines name
    // exactly the table's present columns.
    for (const QString& table : tables_) {
        const backup::TColumns columns = backup::TableColumns(Db(), table);
        if (columns.empty())
            return Fail(QStringLiteral("0107"), QStringLiteral("Tabela não encontrada: ") + table);
        QStringList names;
        for (const backup::TColumn& c : columns)
            names << c.name;
        auto rows = Db().Select(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                                QStringLiteral(" FROM ") + table);
        // A table whose file cannot be written fails the backup: an archive
        // without it would restore that table empty.
        QFile file(WorkFile(folder, TableFileName(table)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Fail(QStringLiteral("0107"), file.fileName() + QStringLiteral(": ") + file.errorString());
        QByteArray block;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const QString line = backup::InsertLine(table, columns, *rows);
            // A text that Windows-1252 cannot hold fails the backup rather than be written
            // changed.
            if (!cp1252::Representable(line))
                return Fail(QStringLiteral("0107"), table + QStringLiteral(": texto fora do Windows-1252"));
            block += cp1252::Encode(line);
            block += "\r\n";
            // Rows are gathered in blocks of about one MiB and then written, which bounds memory
            // for large tables without a write per row.
            if (block.size() > (1 << 20)) {
                if (file.write(block) != block.size())
                    return Fail(QStringLiteral("0107"), file.fileName() + QStringLiteral(": ") + file.errorString());
                block.clear();
            }
        }
        // The last partial block is written and the file flushed, so a full disk shows up here as
        // a failure of this table.
        if (file.write(block) != block.size() || !file.flush())
            return Fail(QStringLiteral("0107"), file.fileName() + QStringLiteral(": ") + file.errorString());
    }
    snapshot.Commit();
    return true;
}

bool TBackup::MayLack(const QString& table) const
{
    // Archives of versions before the homologation results lack their
    // tables; the payroll-loan file is not read below 3.3.15. Any other
    // missing file is a damaged archive: restoring without it would empty
    // the table.
    if (table.startsWith(QLatin1String("QDVTBG19")) || table.startsWith(QLatin1String("QDVTBG20")) ||
        table.startsWith(QLatin1String("QDVTBG21")))
        return true;
    // The loan file may be missing only when the archive's version is known and below
    // kLoansVersionNumber.
    const auto version = ArchiveVersionNumber();
    return table == kLoanTable && version && *version < kLoansVersionNumber;
}

bool TBackup::ReadCurrentTable(const QString& folder, const QString& table, bool execute)
{
    const backup::TColumns columns = backup::TableColumns(Db(), table);
    if (columns.empty())
        return Fail(QStringLiteral("0104"), QStringLiteral("Tabela não encontrada: ") + table);
    bool firstRow = true;
    QString error;
    // Called once per statement by ForEachStatement. It returns false with error set to stop the
    // reading at the first bad line.
    const auto take = [&](const QString& text, int lineNo) {
        QString why;
        const auto row = backup::ParseInsertLine(text, table, why);
        // The row is turned into an insert against the database's columns; an empty result means
        // parse or build failed, with why giving the reason.
        const QString statement = row ? backup::InsertStatement(table, columns, *row, false, why) : QString();
        if (statement.isEmpty()) {
            error = QStringLiteral("%1, linha %2: %3").arg(TableFileName(table)).arg(lineNo).arg(why);
            return false;
        }
        // Only the first row is checked against the table's columns. The check is skipped when the
        // archive lacks files, since such an older archive may lack columns too.
        if (firstRow && !filesMissing_) {
            // Every column of the table must be named by the archive's rows.
            for (const backup::TColumn& c : columns) {
                if (!row->columns.contains(c.name)) {
                    structureChanged_ = true;
                    error = kStructureChanged + QStringLiteral(" ") + table + QStringLiteral(".") + c.name;
                    return false;
                }
            }
        }
        firstRow = false;
        // With execute the statement goes into the database's queue at once; otherwise it is kept
        // for the restore that follows the check.
        if (execute)
            Db().Queue(statement);
        else
            Keep(table, statement);
        return true;
    };
    if (!ForEachStatement(WorkFile(folder, TableFileName(table)), take, error)) {
        // structureChanged_ is set only by the column check in take, so any other reading failure
        // becomes 0104.
        if (structureChanged_)
            return Fail(QStringLiteral("0479"), error);
        return Fail(QStringLiteral("0104"), error.isEmpty() ? kInvalidArchive : error);
    }
    return true;
}

void TBackup::StartKeeping()
{
    // A check starts with an empty store. keptAll_ turns false once the total passes kKeptChars,
    // for example after 70 million characters against the limit of 64 × 2^20.
    kept_.clear();
    keptChars_ = 0;
    keptAll_ = true;
}

void TBackup::Keep(const QString& table, const QString& statement)
{
    if (!keptAll_)
        return;
    keptChars_ += statement.size();
    // When the limit is crossed, everything kept so far is dropped, because a partial store cannot
    // stand in for the files. From then on the restore reads every file again.
    if (keptChars_ > kKeptChars) {
        kept_.clear();
        keptAll_ = false;
        return;
    }
    kept_[table] << statement;
}

bool TBackup::CheckFiles(const QString& folder)
{
    // The folder is forgotten until this check passes, so a failed check can never let Restore
    // skip its own check.
    checkedFolder_.clear();
    StartKeeping();
    ClearMessageCode();
    errorText_.clear();
    structureChanged_ = false;
    filesMissing_ = false;
    if (!QFileInfo(folder).isDir())
        return Fail(QStringLiteral("0104"), kMissingFolder);
    // This relies on ReadVersion having stored the archive's version before the call.
    const auto version = ArchiveVersionNumber();
    if (!version)
        return Fail(QStringLiteral("0104"), QStringLiteral("Versão do backup ilegível."));
    // A newer release may keep data this one would misread or drop.
    if (*version > kSystemVersionNumber)
        return Fail(QStringLiteral("0104"), QStringLiteral("Backup de versão mais nova: ") + archiveVersion_);
    // The first pass only checks that the files exist, so a damaged archive fails before any file
    // is parsed.
    for (const QString& table : tables_) {
        if (QFileInfo::exists(WorkFile(folder, TableFileName(table))))
            continue;
        if (!MayLack(table))
            return Fail(QStringLiteral("0104"), kInvalidArchive + QStringLiteral(" Falta ") + TableFileName(table));
        filesMissing_ = true;
    }
    // The second pass parses each file that is present; the loan file of an older archive is left
    // unread, as Restore leaves it unloaded.
    for (const QString& table : tables_) {
        if (table == kLoanTable && *version < kLoansVersionNumber)
            continue;
        if (QFileInfo::exists(WorkFile(folder, TableFileName(table))) && !ReadCurrentTable(folder, table, false))
            return false;
    }
    // Set only after every file passed, so Restore of this same folder can use the kept statements
    // without reading again.
    checkedFolder_ = folder;
    return true;
}

void TBackup::RaiseGenerators()
{
    // Generators are outside transactions: they are only ever raised, so a
    // restore that fails later leaves gaps in the numbers and nothing worse.
    const auto raise = [&](const QString& generator, qint64 highest) {
        // GEN_ID with 0 reads the current value. Adding highest minus current brings it to
        // highest: current 10 and highest 25 add 15 and leave 25. A generator already at or above
        // highest is left alone.
        auto rows = Db().Select(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(generator));
        rows->First();
        const qint64 current = rows->Fields(0).AsInt64();
        if (highest > current)
            Db().Select(
                QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator, SqlInt64(highest - current)));
    };
    auto findings = Db().Select(QStringLiteral("SELECT MAX(NU_INCONSISTENCIA) FROM ") + kFindingTable);
    findings->First();
    raise(QStringLiteral("GEN_QDVTBG18_ARQUIVO_ID"), findings->Fields(0).AsInt64());

    // The homologation results carry the number of their loaded file as text.
    qint64 highest = 0;
    auto files = Db().Select(QStringLiteral("SELECT NU_IDENTIFICADOR_ARQUIVO FROM QDVTBG19_RESPONSAVEL_HMLGO UNION "
                                            "SELECT NU_IDENTIFICADOR_ARQUIVO FROM QDVTBG20_EMPRESA_HMLGO UNION "
                                            "SELECT NU_IDENTIFICADOR_ARQUIVO FROM QDVTBG21_EMPREGADO_HMLGO"));
    // Only all-digit identifiers of 1 to 18 characters count, which always fit in qint64; empty or
    // other texts are skipped.
    for (files->First(); !files->Eof(); files->Next()) {
        const QString id = files->Fields(0).AsString().trimmed();
        bool ok = id.size() <= 18 && !id.isEmpty();
        for (const QChar c : id)
            ok = ok && c.isDigit();
        if (ok)
            highest = std::max(highest, id.toLongLong());
    }
    raise(QStringLiteral("S_QDVTBG19_RESPONSAVEL_HMLGO"), highest);
}

bool TBackup::Restore(const QString& folder)
{
    // A restore without a passed check of this folder runs the check first, which also fills the
    // kept statements.
    if (checkedFolder_ != folder && !CheckFiles(folder))
        return false;
    // The mark is spent here, so another Restore of the same folder checks the files again.
    checkedFolder_.clear();
    const bool kept = keptAll_;
    findingsRecorded_ = false;
    // The check that passed failed on an unreadable version, so the optional holds a value here.
    const int version = *ArchiveVersionNumber();
    try {
        TransactionGuard guard(Db());
        // Deletion runs in reverse of the list order, the opposite of the insert order below.
        for (qsizetype i = tables_.size() - 1; i >= 0; --i)
            Db().Execute(QStringLiteral("DELETE FROM ") + tables_[i]);
        {
            TStatementBatch batch(Db());
            // This skips the same files as CheckFiles: the loan table of older archives and the
            // files an archive may lack. Those tables stay empty after the deletion above.
            for (const QString& table : tables_) {
                if (table == kLoanTable && version < kLoansVersionNumber)
                    continue;
                if (!QFileInfo::exists(WorkFile(folder, TableFileName(table))))
                    continue;
                if (kept) {
                    for (const QString& statement : std::as_const(kept_[table]))
                        Db().Queue(statement);
                } else if (!ReadCurrentTable(folder, table, true)) {
                    return false;
                }
            }
        }
        // Before the revalidation records its findings: new rows are
        // numbered after the restored ones.
        RaiseGenerators();
        // A different version, or the same version with another date line, takes the path chosen
        // by SetRevision. The default revalidates.
        if (!sameVersion_) {
            TVinculo bonds;
            if (revision_ == Revision::Revalidate) {
                TInconsistencia findings;
                // The old findings of origin kClosing are cleared before the revalidation records
                // new ones.
                if (!findings.ClearFindings(origin::kClosing))
                    return Fail(QStringLiteral("0104"), QStringLiteral("Erro ao apagar as inconsistências"));
                TResponsavel responsible;
                responsible.Load();
                // Validation runs only when some bond was loaded. findingsRecorded_ tells the
                // caller whether to ask 0478.
                if (bonds.LoadEvery() && bonds.RecordCount() > 0) {
                    bool found = false;
                    bonds.ValidateAll(true, &responsible, &found);
                    findingsRecorded_ = found;
                }
            } else if (!bonds.MarkValidation(true, true)) {
                return Fail(QStringLiteral("0104"), QStringLiteral("Erro ao marcar os vínculos"));
            }
        }
        // The payroll-loan contracts and the vacancy-replacement flags came
        // with 3.3.15: an older archive has no contracts to go with its
        // flags. An archive of 3.3.15 or later keeps them as they were.
        if (version < kLoansVersionNumber) {
            Db().Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_REPOSICAO_VAGAS = 'N' WHERE "
                                        "IC_REPOSICAO_VAGAS = 'S'"));
            Db().Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_CONSIGNADO = 'N' WHERE "
                                        "IC_CONSIGNADO = 'S'"));
            Db().Execute(QStringLiteral("DELETE FROM ") + kLoanTable);
        }
        // The transaction is committed only after every step. Any thrown exception reaches the
        // catch below without this commit.
        guard.Commit();
    } catch (const std::exception& e) {
        // Every exception of the restore becomes code 0104, with its text as the reason.
        return Fail(QStringLiteral("0104"), ExceptionMessage(e));
    }
    return true;
}

bool TBackup::ReadOldTable(const QString& folder, const QString& table, bool execute)
{
    const backup::TColumns columns = backup::TableColumns(Db(), table);
    if (columns.empty())
        return Fail(QStringLiteral("0104"), QStringLiteral("Tabela não encontrada: ") + table);
    // Only the finding table gets the number insertion below.
    const bool findings = table == kFindingTable;
    std::optional<QStringList> header;
    QString error;
    const auto take = [&](const QString& text, int lineNo) {
        QString why;
        // The first statement of an old-format file is its header naming the columns. Every later
        // line is read as values in that column order.
        if (!header) {
            header = backup::ParseOldHeader(text, table, why);
            if (!header) {
                error = QStringLiteral("%1, linha %2: %3").arg(TableFileName(table)).arg(lineNo).arg(why);
                return false;
            }
            return true;
        }
        const auto values = backup::ParseOldLine(text, why);
        QString statement;
        if (values) {
            backup::TRow row{*header, *values};
            statement = backup::InsertStatement(table, columns, row, true, why);
        }
        if (statement.isEmpty()) {
            error = QStringLiteral("%1, linha %2: %3").arg(TableFileName(table)).arg(lineNo).arg(why);
            return false;
        }
        // The older release kept no finding numbers: each finding gets the
        // next one.
        if (findings && !header->contains(QStringLiteral("NU_INCONSISTENCIA"))) {
            const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (");
            const QString valuesHead = QStringLiteral(") VALUES (");
            statement = head + QStringLiteral("NU_INCONSISTENCIA, ") + statement.mid(head.size());
            statement.replace(statement.indexOf(valuesHead), valuesHead.size(),
                              valuesHead + QStringLiteral("GEN_ID(GEN_QDVTBG18_ARQUIVO_ID, 1), "));
        }
        if (execute)
            Db().Queue(statement);
        else
            Keep(table, statement);
        return true;
    };
    if (!ForEachStatement(WorkFile(folder, TableFileName(table)), take, error))
        return Fail(QStringLiteral("0104"), error.isEmpty() ? kInvalidArchive : error);
    return true;
}

bool TBackup::CheckOldFiles(const QString& folder)
{
    checkedFolder_.clear();
    StartKeeping();
    ClearMessageCode();
    errorText_.clear();
    // The old form has no homologation tables. From here on this object's list, and so any later
    // export or check, lacks them until BuildTableList runs again.
    BuildTableList(false);
    if (!QFileInfo(folder).isDir())
        return Fail(QStringLiteral("0104"), kMissingFolder);
    // In the old form every listed file must exist, the loan file included; nothing is allowed to
    // be missing.
    for (const QString& table : tables_)
        if (!QFileInfo::exists(WorkFile(folder, TableFileName(table))))
            return Fail(QStringLiteral("0104"), kInvalidArchive + QStringLiteral(" Falta ") + TableFileName(table));
    for (const QString& table : tables_)
        if (!ReadOldTable(folder, table, false))
            return false;
    checkedFolder_ = folder;
    return true;
}

bool TBackup::RestoreOldFormat(const QString& folder)
{
    if (checkedFolder_ != folder && !CheckOldFiles(folder))
        return false;
    checkedFolder_.clear();
    // Unlike Restore, nothing here depends on the archive's version: there is no revalidation and
    // no loan clean-up.
    const bool kept = keptAll_;
    try {
        TransactionGuard guard(Db());
        for (qsizetype i = tables_.size() - 1; i >= 0; --i)
            Db().Execute(QStringLiteral("DELETE FROM ") + tables_[i]);
        {
            TStatementBatch batch(Db());
            for (const QString& table : tables_) {
                if (kept) {
                    for (const QString& statement : std::as_const(kept_[table]))
                        Db().Queue(statement);
                } else if (!ReadOldTable(folder, table, true)) {
                    return false;
                }
            }
        }
        // This runs after the batch has closed, so the numbers drawn for the findings and the
        // homologation identifiers are in the restored tables when the generators are read.
        RaiseGenerators();
        guard.Commit();
    } catch (const std::exception& e) {
        return Fail(QStringLiteral("0104"), ExceptionMessage(e));
    }
    return true;
}
