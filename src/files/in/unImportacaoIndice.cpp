/*
 * Checks and loads the index package: a ZIP of exactly eight entries, four statement files and one
 * check file (".001") for each. ReadPackage reads every entry, matches each data file's
 * modification stamp against the number on its check file's first line, and keeps only lines that
 * parse as a single-row INSERT into that file's own table. TScanner and Literal do that parsing.
 * TImportacaoIndice::Import then, in one transaction, empties the four tables, runs the
 * statements, rebuilds the tree, recomputes balance complements and commits; any refusal or error
 * leaves code "0192" and a reason.
 */
#include "files/in/unImportacaoIndice.h"

#include "calc/unComplementoSaldo.h"
#include "db/ReferenceCache.h"
#include "db/unTDBUtils.h"
#include "register/RegisterTree.h"
#include "shell/Cp1252.h"
#include "shell/unGlobal.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <stdexcept>
#include <zip.h>

namespace indexpackage {

namespace {

struct TEntryName {
    const char* data;
    const char* table;
};

// In the order the tables are filled.
constexpr std::array<TEntryName, 4> kDataFiles{{
    {"DIAUTIL", "QDVTBT15_DIA_UTIL"},
    {"GUIARESCISORIA", "QDVTBT16_INDICE_GUIA_RESCISORIA"},
    {"SIMPLIFICADO", "QDVTBT17_INDICE_SIMPLIFICADO"},
    {"PRORATA", "QDVTBT18_INDICE_PRORATA"},
}};

// No published table comes near this; a larger entry is no index file.
constexpr zip_uint64_t kMaxEntryBytes = 64u * 1024 * 1024;

// ------------------------------------------------------------------ statement check

class TScanner {
public:
    // The scanner keeps a reference to the text, which must outlive it.
    explicit TScanner(const QString& text) : text_(text) {}

    void SkipBlanks()
    {
        while (pos_ < text_.size() && text_.at(pos_).isSpace())
            ++pos_;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return pos_ >= text_.size();
    }
    // An identifier (letters, digits, underscore, starting with a letter),
    // upper-cased.
    QString Word()
    {
        SkipBlanks();
        const qsizetype start = pos_;
        // With no letter at the cursor nothing is consumed and the word is empty, which callers
        // treat as a mismatch.
        if (pos_ < text_.size() && IsAsciiLetter(text_.at(pos_)))
            while (pos_ < text_.size() && (IsAsciiLetter(text_.at(pos_)) || IsAsciiDigit(text_.at(pos_)) ||
                                           text_.at(pos_) == QLatin1Char('_')))
                ++pos_;
        return text_.mid(start, pos_ - start).toUpper();
    }
    bool Symbol(char c)
    {
        SkipBlanks();
        if (pos_ < text_.size() && text_.at(pos_) == QLatin1Char(c)) {
            ++pos_;
            return true;
        }
        return false;
    }
    // A quoted text with doubled quotes inside.
    bool Text()
    {
        SkipBlanks();
        if (pos_ >= text_.size() || text_.at(pos_) != QLatin1Char('\''))
            return false;
        for (++pos_; pos_ < text_.size(); ++pos_) {
            if (text_.at(pos_) != QLatin1Char('\''))
                continue;
            // Two quotes in a row are one quote inside the text, so 'it''s' is read as one
            // literal.
            if (pos_ + 1 < text_.size() && text_.at(pos_ + 1) == QLatin1Char('\'')) {
                ++pos_;
                continue;
            }
            ++pos_;
            return true;
        }
        // An unterminated quote fails, but the cursor is left past the text.
        return false;
    }
    // [-]digits[.digits]
    bool Number()
    {
        SkipBlanks();
        qsizetype p = pos_;
        // A leading plus is accepted as well as a minus.
        if (p < text_.size() && (text_.at(p) == QLatin1Char('-') || text_.at(p) == QLatin1Char('+')))
            ++p;
        const qsizetype digits = p;
        while (p < text_.size() && IsAsciiDigit(text_.at(p)))
            ++p;
        if (p < text_.size() && text_.at(p) == QLatin1Char('.')) {
            ++p;
            while (p < text_.size() && IsAsciiDigit(text_.at(p)))
                ++p;
        }
        // Needs at least one digit: "-5", "5." and ".5" pass, while a lone sign or a lone "." is
        // refused and the cursor stays put.
        if (p == digits || (p == digits + 1 && text_.at(digits) == QLatin1Char('.')))
            return false;
        pos_ = p;
        return true;
    }
    qsizetype Position() const { return pos_; }
    void SetPosition(qsizetype p) { pos_ = p; }

private:
    static bool IsAsciiLetter(QChar c)
    {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    }
    static bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    const QString& text_;
    qsizetype pos_ = 0;
};

bool Literal(TScanner& s)
{
    if (s.Text() || s.Number())
        return true;
    // Word consumes a keyword even when it does not match, so the position is restored on failure
    // for the caller's next attempt.
    const qsizetype at = s.Position();
    const QString word = s.Word();
    if (word == QLatin1String("NULL"))
        return true;
    if ((word == QLatin1String("DATE") || word == QLatin1String("TIMESTAMP")) && s.Text())
        return true;
    s.SetPosition(at);
    return false;
}

// ------------------------------------------------------------------ package

QString Upper(const QString& name)
{
    // Entries may sit in a folder of the package; only their names count.
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    // With no separator, lastIndexOf gives -1 and mid(0) keeps the whole name.
    return name.mid(slash + 1).toUpper();
}

struct TZip {
    zip_t* zip = nullptr;
    ~TZip()
    {
        // Discarding closes the archive without writing anything back into it.
        if (zip)
            zip_discard(zip);
    }
};

// The entry's bytes, or none when it cannot be read (encrypted, damaged,
// too large).
std::optional<QByteArray> ReadEntry(zip_t* zip, zip_uint64_t index, zip_uint64_t size)
{
    // Checked before allocating, so a declared size can never force a buffer larger than 64 MiB.
    if (size > kMaxEntryBytes)
        return std::nullopt;
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (!file)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    const zip_int64_t read = size ? zip_fread(file, bytes.data(), size) : 0;
    // Reading one byte more tells a size that lies from one that does not.
    char extra = 0;
    const zip_int64_t more = zip_fread(file, &extra, 1);
    const bool closed = zip_fclose(file) == 0;
    // A short read, any byte beyond the declared size, or a failed close (which can report a bad
    // checksum) all refuse the entry.
    if (read != static_cast<zip_int64_t>(size) || more != 0 || !closed)
        return std::nullopt;
    return bytes;
}

QStringList LinesOf(const QByteArray& bytes)
{
    QString text = cp1252::Decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CRLF is replaced first so it yields one line break, not two; lone CRs then become breaks
    // too.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

} // namespace

bool IsPackageName(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    // The first name must match exactly, while the second is accepted in any letter case.
    return name == QLatin1String("IndicesZOLT.zip") || name.toUpper() == QLatin1String("IND_ZOLT.ZIP");
}

qint64 CheckNumber(const QDateTime& stamp)
{
    const QString date = stamp.toString(QStringLiteral("ddMMyy"));
    // Minutes come before hours here, so the time digits run minute-tens, minute-units, hour-tens,
    // hour-units.
    const QString time = stamp.toString(QStringLiteral("mmHH"));
    const auto d = [&date](int i) { return static_cast<qint64>(date.at(i - 1).digitValue()); };
    const auto t = [&time](int i) { return static_cast<qint64>(time.at(i - 1).digitValue()); };
    const auto power = [](qint64 base, int exponent) {
        qint64 r = 1;
        for (int i = 0; i < exponent; ++i)
            r *= base;
        return r;
    };
    // Each digit is at most 9, so the time term alone can reach 9 + 81·729·59049, about 3.5
    // billion, beyond a 32-bit integer; the sum is kept in 64 bits and the caller compares only
    // the low 32 bits.
    const qint64 x = d(1) * d(3) * d(4) + power(d(2), 2) * power(d(5), 3) * power(d(6), 5);
    const qint64 y = t(4) + power(t(3), 2) * power(t(2), 3) * power(t(3), 5);
    return x + y;
}

QString Statement(const QString& line)
{
    QString s = line.trimmed();
    // Only one trailing semicolon is removed, and spaces before it are trimmed afterwards.
    if (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    return s.trimmed();
}

bool IsInsertInto(const QString& line, const QString& table)
{
    const QString statement = Statement(line);
    TScanner s(statement);
    // The three words are compared in order and the table name case-insensitively, so "insert into
    // qdvtbt15_dia_util" matches.
    if (s.Word() != QLatin1String("INSERT") || s.Word() != QLatin1String("INTO") || s.Word() != table.toUpper())
        return false;
    // The column list is optional; when present, each column must be a plain identifier.
    if (s.Symbol('(')) {
        do {
            if (s.Word().isEmpty())
                return false;
        } while (s.Symbol(','));
        if (!s.Symbol(')'))
            return false;
    }
    if (s.Word() != QLatin1String("VALUES") || !s.Symbol('('))
        return false;
    do {
        if (!Literal(s))
            return false;
    } while (s.Symbol(','));
    // Exactly one row of values, with nothing after its closing parenthesis, so a line cannot
    // carry a second statement.
    return s.Symbol(')') && s.AtEnd();
}

std::optional<QString> ReadPackage(const QString& zipPath, std::vector<TDataFile>& dataFiles)
{
    dataFiles.clear();
    int code = 0;
    TZip in;
    // ZIP_CHECKCONS asks libzip for extra consistency checks of the archive when it is opened.
    in.zip = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!in.zip)
        return QStringLiteral("não é um arquivo ZIP legível");
    const zip_int64_t count = zip_get_num_entries(in.zip, 0);
    // Eight is the four data files plus their four check files; any other count is refused before
    // an entry is read.
    if (count != 8)
        return QStringLiteral("o pacote tem %1 arquivos em vez de 8").arg(count);

    QStringList known;
    for (const TEntryName& e : kDataFiles) {
        known << QLatin1String(e.data);
        // Names are upper-cased before lookup, so any letter case is accepted inside the package.
        known << QLatin1String(e.data) + QStringLiteral(".001");
    }
    struct TEntry {
        QByteArray bytes;
        QDateTime stamp;
    };
    QMap<QString, TEntry> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(in.zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0 || !st.name ||
            !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_MTIME))
            return QStringLiteral("o arquivo %1 do pacote não pode ser lido").arg(i + 1);
        const QString name = Upper(QString::fromUtf8(st.name));
        if (!known.contains(name))
            return QStringLiteral("arquivo desconhecido no pacote: ") + QString::fromUtf8(st.name);
        // Two entries that differ only by folder or letter case map to the same name and are
        // refused as a repeat.
        if (entries.contains(name))
            return QStringLiteral("arquivo repetido no pacote: ") + name;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return QStringLiteral("arquivo cifrado no pacote: ") + name;
        const std::optional<QByteArray> bytes = ReadEntry(in.zip, static_cast<zip_uint64_t>(i), st.size);
        if (!bytes)
            return QStringLiteral("o arquivo %1 do pacote não pode ser lido").arg(name);
        // The stamp as the package holds it, in local time, as the file
        // would carry it once extracted.
        entries.insert(name, {*bytes, QDateTime::fromSecsSinceEpoch(st.mtime)});
    }

    for (const TEntryName& e : kDataFiles) {
        const QString data = QLatin1String(e.data);
        const QString check = data + QStringLiteral(".001");
        if (!entries.contains(data) || !entries.contains(check))
            return QStringLiteral("falta o arquivo %1 ou %2").arg(data, check);
        // Only the check file's first line counts, and it must consist of digits alone, so a sign,
        // a space or an empty line is refused.
        const QString first = LinesOf(entries[check].bytes).value(0).trimmed();
        bool ok = !first.isEmpty();
        for (const QChar c : first)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const qint64 expected = ok ? first.toLongLong(&ok) : 0;
        if (!ok)
            return QStringLiteral("o arquivo %1 não traz um número de verificação").arg(check);
        // Compared as the 32-bit numbers they were published as.
        if (static_cast<qint32>(expected) != static_cast<qint32>(CheckNumber(entries[data].stamp)))
            return QStringLiteral("o arquivo %1 não confere com o seu número de verificação").arg(data);
        TDataFile file{data, QLatin1String(e.table), {}};
        const QStringList lines = LinesOf(entries[data].bytes);
        for (int n = 0; n < lines.size(); ++n) {
            // Blank lines are skipped but still counted, so the line number in a refusal is the
            // line's place in the file.
            if (lines[n].trimmed().isEmpty())
                continue;
            if (!IsInsertInto(lines[n], file.table))
                return QStringLiteral("a linha %1 do arquivo %2 não é uma inclusão em %3")
                    .arg(QString::number(n + 1), data, file.table);
            // The stored statement has no trailing semicolon and no surrounding spaces.
            file.lines << Statement(lines[n]);
        }
        // Files are pushed in kDataFiles order, which is the order Import fills the tables in.
        dataFiles.push_back(std::move(file));
    }
    return std::nullopt;
}

} // namespace indexpackage

bool TImportacaoIndice::Import(const QString& zipPath)
{
    resultCode_.clear();
    reason_.clear();
    rows_ = 0;
    std::vector<indexpackage::TDataFile> files;
    // A refused package touches nothing in the database; the reason is the text ReadPackage
    // returned.
    if (const auto refused = indexpackage::ReadPackage(zipPath, files)) {
        resultCode_ = QStringLiteral("0192");
        reason_ = *refused;
        return false;
    }
    TDBUtils& db = global::Db();
    bool replaced = false;
    int rows = 0;
    try {
        TransactionGuard transaction(db);
        for (const indexpackage::TDataFile& f : files)
            db.Execute(QStringLiteral("DELETE FROM ") + f.table);
        for (const indexpackage::TDataFile& f : files)
            for (const QString& statement : f.lines)
                rows += db.Execute(statement) > 0 ? 1 : 0;
        // The recomputation below reads the new tables, never rows an open
        // scope kept of the old ones.
        ForgetReferenceRows();
        Arvore().Build();
        global::LoadProRataEditalDate();
        TComplementoSaldo complements;
        // A failed recomputation is turned into an exception so the catch below records it and the
        // transaction is not committed.
        if (!complements.RecomputeAll(std::nullopt, std::nullopt))
            throw std::runtime_error("balance complements: " + complements.MessageCode().toStdString());
        if (!complements.UpdateTotals(std::nullopt, std::nullopt))
            throw std::runtime_error("balance complement totals: " + complements.MessageCode().toStdString());
        // The optional refresh callback runs inside the transaction, before the commit.
        if (refresh_)
            refresh_();
        transaction.Commit();
        replaced = true;
    } catch (const std::exception& e) {
        resultCode_ = QStringLiteral("0192");
        // The reason is the exception's text, so a recomputation failure carries its message code.
        reason_ = QString::fromLocal8Bit(e.what());
    }
    // The tree and the edital follow what the database holds now, whether
    // the tables were replaced or the transaction was rolled back.
    ForgetReferenceRows();
    try {
        // A successful import already rebuilt the tree inside the transaction; only after a
        // failure must it be rebuilt from the restored tables.
        if (!replaced)
            Arvore().Build();
        global::LoadProRataEditalDate();
    } catch (const std::exception&) {
    }
    // rows_ stays 0 after a failure, even when some statements ran before the rollback.
    if (replaced)
        rows_ = rows;
    return replaced;
}
