#pragma once

#include "movement/UnInconsistencia.h"
#include "shell/unNegocio.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

class TDBUtils;

// Base of every file the system reads or writes: the file's name and lines,
// the open file, and the findings of its origin. Readers open the file, get
// its lines decoded from Windows-1252, and record what they reject through
// RecordFinding; writers implement Run.
class TArquivo : public TNegocio {
public:
    // How the last open for reading ended.
    enum class ReadResult {
        Read,         // lines loaded
        Empty,        // opened; the file holds no line
        NoName,       // no file name set
        NoFolder,     // the file's folder does not exist
        AlreadyOpen,  // the file is open already
        Missing,      // no such file
        NotAFile,     // the name is a folder or a device
        Unreadable,   // the system refused to open or read it
        TooLarge,     // larger than kMaxReadBytes
        Binary,       // holds NUL bytes: not a text file
    };
    // No file the bank or a payroll program exchanges with us comes near
    // this; anything larger is refused before it is read into memory.
    static constexpr qint64 kMaxReadBytes = 64LL * 1024 * 1024;
    static constexpr qint64 kReadBlockBytes = 1024 * 1024;
    // Modes of the open file.
    static QString ReadingMode() { return QStringLiteral("L"); }
    static QString WritingMode() { return QStringLiteral("G"); }

    explicit TArquivo(int fileNumber = 0);
    ~TArquivo() override;

    QString fileName;   // with its path
    QStringList lines;  // the file's lines, without their line ends
    int count = 0;

    // The origin of the findings this file records (NU_ARQUIVO).
    int FileNumber() const { return fileNumber_; }
    void SetFileNumber(int fileNumber) { fileNumber_ = fileNumber; }
    // A statement object of its own for recording findings (not owned), so
    // that they survive a rollback of the file's work; none records through
    // the program's access object.
    void SetFindingsStatement(TDBUtils* statement) { statement_ = statement; }
    TInconsistencia& Inconsistency() { return inconsistency_; }
    // The message number of the last finding recorded, as four digits.
    const QString& LastResult() const { return lastResult_; }
    void SetLastResult(const QString& code) { lastResult_ = code; }

    bool IsOpen() const { return open_; }
    const QString& Mode() const { return mode_; }
    ReadResult LastRead() const { return lastRead_; }

    // False when no file name is set, when the file's folder does not exist,
    // or (when opening) when the file is already open. Shows nothing.
    bool CheckPath(bool opening = true);
    // Opens the file in mode "L" and loads its lines; false (and not open)
    // when any step fails, LastRead telling why. An empty file opens with
    // no lines.
    bool OpenForReading();
    // Reloads the lines from the open file; raises ENegocio when the file is
    // not open, or open in another mode; false when reading fails.
    bool LoadLines();
    void Close();
    // Deletes the file when it exists (closing it first); true when no file
    // of that name is left.
    bool Delete();

    // Readers set their query texts.
    virtual void PrepareQueries() = 0;
    // Deletes the findings of the file's origin.
    virtual bool ClearFindings();
    // Records a finding of the file's origin and sets the last result to the
    // message number with four digits. A message number that is not in the
    // catalogue sets "0396" and aborts the process: raises ENegocio.
    virtual void RecordFinding(const QString& content, const QString& recordType, const QString& workerName,
                               const QString& admission, const QString& category, const QString& pis,
                               const QString& companyName, const QString& employerInscription,
                               const QString& employerType, const QString& responsibleName,
                               const QString& responsibleInscription, const QString& responsibleType, int message,
                               int line);
    // Works on the lines that were read (the importers); the base raises.
    virtual bool ProcessReadFile();
    // Produces or loads the file in one go (the termination file writer and
    // the identification-key importer); the base raises.
    virtual bool Run();

protected:
    // Opens the file for writing, emptied, in mode "G".
    bool OpenForWriting();

private:
    bool ReadLines();

    std::unique_ptr<QFile> file_;
    bool open_ = false;
    QString mode_;
    ReadResult lastRead_ = ReadResult::Read;
    TInconsistencia inconsistency_;
    int fileNumber_ = 0;
    TDBUtils* statement_ = nullptr;
    QString lastResult_;
};
