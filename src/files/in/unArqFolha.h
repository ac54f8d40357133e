#pragma once

#include "files/RecordCodec.h"
#include "files/in/IncomingFile.h"
#include "files/in/RegRegistro.h"
#include "register/unVinculo.h"
#include "shell/LongOperation.h"

#include <QSet>
#include <memory>
#include <optional>

class TTrabalhador;

// The payroll file "ZOLT.RE" that the employer's payroll software exports:
// a header (00) with the responsible party and the collection date, per
// employer its record (10) followed by its terminated workers (40), each with
// its balance complements (43, 44, 45), and a trailer (90); every line 360
// characters ending with "*".
//
// The import checks the whole file in three passes (structure, identifiers,
// record checks) that record every problem as a finding of origin 1, and
// only when none was recorded writes the file into the register in one
// transaction, then rebuilds the register tree.
class TArqFolha : public TArquivoEntrada {
public:
    static constexpr int kLineWidth = 360;
    // Competence and remuneration pairs of a balance complement record.
    static constexpr int kComplementPairs = 14;

    TArqFolha();
    ~TArqFolha() override;
    // Back to a new file's state: no lines, no records, no findings counted,
    // previous keys empty.
    void Initialize() override;
    void Clear() override;
    void PrepareQueries() override {}

    // The layout of a record type ("00", "10", "40", "43", ...), none for another type.
    static const record::TLayout* LayoutOf(const QString& recordType);
    static QString RecordTypeOf(const QString& line) { return line.left(2); }
    // The line as a record of its type; none for a type the file does not have.
    static std::optional<record::TRecord> Parse(const QString& line);

    // Opens the file (fileName) and loads its lines; the lines at the end
    // without "*" at position 360 are dropped. A file that cannot be read
    // (missing, unreadable, binary, too large) records 151 with the file's
    // name and answers false.
    bool ReadFile();

    // The passes; each answers true when it recorded nothing. A finding whose
    // message is not in the catalogue stops at once (LastResult "0396"); so
    // does a cancel through the progress sink.
    bool StructurePass();
    bool IdentifierPass();
    bool RecordCheckPass();
    // Writes every line into the register in one transaction; all or
    // nothing. A failing line records 372 (negative complement deposit, with
    // its competence) or 250 against record type "00" at its line.
    bool DatabasePass();
    // The three check passes as the import runs them: in one transaction,
    // with the reference rows read once. True when nothing was recorded.
    bool CheckPasses();

    // The whole import: findings of origin 1 cleared, the file read, the
    // passes, the tree rebuilt. True when the file was imported.
    bool Import();
    // Import as a long operation, for the progress window and zolt-cli.
    TOperationOutcome Execute(IProgressSink& progress);

    const TArrRegRegistro& Records() const { return records_; }
    // The user stopped the run (or asks to, while it runs).
    bool Cancelled() const;

    // What the database pass wrote.
    struct TCounts {
        int employersInserted = 0;
        int employersUpdated = 0;
        int bondsInserted = 0;
        int bondsUpdated = 0;
        int complements = 0; // rows of QDVTBG07_COMPLEMENTO_SALDO
    };
    const TCounts& Counts() const { return counts_; }

private:
    struct TWorkerKey {
        QString type, inscription, pis, category, admission;
        bool operator==(const TWorkerKey&) const = default;
    };

    static bool IsWorkerType(const QString& type);
    static bool IsComplementType(const QString& type);
    static TDateTime DateOfText(const QString& ddmmyyyy);

    void FillRecordElement(int index, const QString& lastCompanyName, const TRegRegistro* lastWorker);
    void FillRecordArray();
    void Find(int message, const QString& content, int index, const QString& recordType);
    void FindOnLine(int message, const QString& content, int index);
    bool RunPass(bool (TArqFolha::*pass)());
    bool Structure();
    bool Identifiers();
    bool RecordChecks();
    bool WriteLines();

    bool OrderAndKeys(const record::TRecord& r, const QString& type, int index);
    bool WorkerOrder(const record::TRecord& r, int index);
    void CheckHeader(const record::TRecord& r, int index);
    void CheckEmployer(const record::TRecord& r, int index);
    void CheckWorker(const record::TRecord& r, int index);
    void CheckComplement(const record::TRecord& r, const QString& type, int index);
    void CheckTrailer(const record::TRecord& r, int index);
    bool CheckNumber(const record::TRecord& r, const char* field, const QString& label, int index);
    void CheckFiller(const record::TRecord& r, const char* field, int message, int index);

    bool SaveHeader(const record::TRecord& r);
    bool SaveEmployer(const record::TRecord& r);
    bool SaveWorker(const record::TRecord& r);
    bool SaveComplements(const record::TRecord& r, const QString& type);

    TArrRegRegistro records_;
    bool cancelled_ = false;
    TCounts counts_;

    // The record-check pass's memory of the lines before.
    std::optional<qint64> previousEmployerNumber_; // type and inscription read as one number
    QString previousEmployerType_;
    QString previousEmployerInscription_;
    QString employerFpas_;
    std::optional<TWorkerKey> previousWorker_;
    QSet<QString> complementKeys_;
    TVinculo::ImportDates importDates_;
    // The last 40 line's worker, bond and termination data: the complements
    // after it are judged, and in the database pass written, against it.
    std::unique_ptr<TTrabalhador> worker_;
    // The database pass: the header's responsible party and the competence
    // whose deposit could not be worked out.
    int responsibleType_ = 0;
    qint64 responsibleInscription_ = 0;
    QString failingCompetence_;
    int lastLine_ = 0; // index of the line being written
};
