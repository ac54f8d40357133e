/*
 * Implements the base file object. CheckPath guards the name, folder and open state.
 * OpenForReading checks the file, opens it, and calls ReadLines, which reads in blocks up to
 * kMaxReadBytes, refuses NUL bytes, and splits the data into lines decoded from Windows-1252.
 * OpenForWriting truncates the file instead. file_, open_ and mode_ are set together, and Close
 * resets all three; the destructor and Delete both call Close. Findings go through one reused
 * TInconsistencia, stamped with the file number and recorded through statement_.
 */
#include "files/out/UnArquivo.h"

#include "shell/Cp1252.h"

#include <QDir>
#include <QFileInfo>

TArquivo::TArquivo(int fileNumber) : fileNumber_(fileNumber)
{
}

TArquivo::~TArquivo()
{
    Close();
}

// Checks run in order: name, then folder, then open state. The first failure sets lastRead_; with
// opening false, an open file passes.
bool TArquivo::CheckPath(bool opening)
{
    if (fileName.trimmed().isEmpty()) {
        lastRead_ = ReadResult::NoName;
        return false;
    }
    if (!QFileInfo(fileName).absoluteDir().exists()) {
        lastRead_ = ReadResult::NoFolder;
        return false;
    }
    if (opening && open_) {
        lastRead_ = ReadResult::AlreadyOpen;
        return false;
    }
    return true;
}

bool TArquivo::OpenForReading()
{
    if (!CheckPath(true))
        return false;
    // Cleared only after the path check, so a failure from here on leaves no lines from an earlier
    // read.
    lines.clear();
    const QFileInfo info(fileName);
    if (!info.exists()) {
        lastRead_ = ReadResult::Missing;
        return false;
    }
    if (!info.isFile()) {
        lastRead_ = ReadResult::NotAFile;
        return false;
    }
    // Refused before a byte is read, so that a huge file costs nothing.
    if (info.size() > kMaxReadBytes) {
        lastRead_ = ReadResult::TooLarge;
        return false;
    }
    file_ = std::make_unique<QFile>(fileName);
    if (!file_->open(QIODevice::ReadOnly)) {
        file_.reset();
        lastRead_ = ReadResult::Unreadable;
        return false;
    }
    // open_ and mode_ are set before ReadLines so the file counts as open in mode "L"; if reading
    // fails, Close undoes both and the caller sees a closed file.
    open_ = true;
    mode_ = ReadingMode();
    if (!ReadLines()) {
        Close();
        return false;
    }
    return true;
}

bool TArquivo::OpenForWriting()
{
    if (!CheckPath(true))
        return false;
    file_ = std::make_unique<QFile>(fileName);
    // Truncate empties an existing file. A failure here leaves lastRead_ as it was.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file_.reset();
        return false;
    }
    open_ = true;
    mode_ = WritingMode();
    return true;
}

// Both checks raise rather than return false, so misuse stops the caller's process.
bool TArquivo::LoadLines()
{
    if (!open_)
        throw ENegocio(QStringLiteral("Arquivo não aberto para Leitura."));
    if (mode_ != ReadingMode())
        throw ENegocio(QStringLiteral("Execução não permitida pois o Arquivo não está aberto para Leitura."));
    return ReadLines();
}

// The files come from Windows programs and from the bank: Windows-1252, lines
// ended by CR LF or by LF alone; a last line may lack its end.
bool TArquivo::ReadLines()
{
    lines.clear();
    // Rewinding lets LoadLines reread the whole file after an earlier read left the position at
    // its end.
    if (!file_->seek(0)) {
        lastRead_ = ReadResult::Unreadable;
        return false;
    }
    // The file may have grown since it was opened: never read past the limit.
    // Read a block at a time: a buffer of the whole limit, asked for every
    // file, cost more than reading most files.
    if (file_->size() > kMaxReadBytes) {
        lastRead_ = ReadResult::TooLarge;
        return false;
    }
    QByteArray data;
    for (;;) {
        // read returns an empty block at end of file; the error is checked first so a failed read
        // is not taken for the end.
        const QByteArray block = file_->read(kReadBlockBytes);
        if (file_->error() != QFileDevice::NoError) {
            lastRead_ = ReadResult::Unreadable;
            return false;
        }
        if (block.isEmpty())
            break;
        data += block;
        // Checked after each block, so at most kMaxReadBytes plus one block is held before
        // refusing.
        if (data.size() > kMaxReadBytes) {
            lastRead_ = ReadResult::TooLarge;
            return false;
        }
    }
    if (data.contains('\0')) {
        lastRead_ = ReadResult::Binary;
        return false;
    }
    qsizetype start = 0;
    // Splits on LF and drops one CR before it: "A\r\nB\nC" gives A, B, C; "A\n" gives only A,
    // since start then reaches the end; "A\n\n" gives A and an empty line.
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        const qsizetype next = end < 0 ? data.size() : end + 1;
        if (end < 0)
            end = data.size();
        qsizetype length = end - start;
        if (length > 0 && data[end - 1] == '\r')
            --length;
        lines.append(cp1252::Decode(data.mid(start, length)));
        start = next;
    }
    // An empty file still returns true, with Empty telling it apart.
    lastRead_ = lines.isEmpty() ? ReadResult::Empty : ReadResult::Read;
    return true;
}

void TArquivo::Close()
{
    if (file_)
        file_->close();
    file_.reset();
    open_ = false;
    mode_.clear();
}

// An empty name or a missing file counts as deleted; with an empty name the file is not even
// closed.
bool TArquivo::Delete()
{
    if (fileName.trimmed().isEmpty())
        return true;
    Close();
    if (!QFileInfo::exists(fileName))
        return true;
    return QFile::remove(fileName);
}

// Stamps the record with the file number before clearing, so ClearFindings and later findings
// share one origin.
bool TArquivo::ClearFindings()
{
    inconsistency_.fileNumber = fileNumber_;
    return inconsistency_.ClearFindings(fileNumber_);
}

void TArquivo::RecordFinding(const QString& content, const QString& recordType, const QString& workerName,
                             const QString& admission, const QString& category, const QString& pis,
                             const QString& companyName, const QString& employerInscription,
                             const QString& employerType, const QString& responsibleName,
                             const QString& responsibleInscription, const QString& responsibleType, int message,
                             int line)
{
    TInconsistencia& f = inconsistency_;
    // The one record is reused for every finding; Clear keeps fields of the previous finding from
    // leaking into this one.
    f.Clear();
    f.fileNumber = fileNumber_;
    f.message = message;
    f.fieldContent = content;
    f.recordType = recordType;
    f.workerName = workerName;
    f.admission = admission;
    f.category = category;
    f.pis = pis;
    f.employerName = companyName;
    f.employerInscription = employerInscription;
    f.employerType = employerType;
    f.responsibleName = responsibleName;
    f.responsibleInscription = responsibleInscription;
    f.responsibleType = responsibleType;
    f.line = line;
    const int result = f.Record(statement_);
    // Message 92 becomes "0092"; this runs before the catalogue check, which then overwrites it.
    lastResult_ = QString::number(message).rightJustified(4, QLatin1Char('0'));
    // A result of 396 means the message is not catalogued; the finding is then reported by
    // raising, not by returning.
    if (result == 396) {
        // A finding nobody could read would hide the fault: the process stops.
        lastResult_ = QStringLiteral("0396");
        throw ENegocio(QStringLiteral("Mensagem de inconsistência não cadastrada na base de dados: ") +
                       QString::number(message) + QStringLiteral(". Processo interrompido."));
    }
}

bool TArquivo::ProcessReadFile()
{
    throw ENegocio(QStringLiteral("Processamento de arquivo lido não disponível para este arquivo."));
}

bool TArquivo::Run()
{
    throw ENegocio(QStringLiteral("Execução não disponível para este arquivo."));
}
