#pragma once

#include "files/RecordCodec.h"
#include "files/in/IncomingFile.h"
#include "files/in/RegRegistro.h"
#include "register/unVinculo.h"

#include <QSet>
#include <memory>
#include <optional>
#include <span>

class IProgressSink;
class TGuiaEmpresa;
class TGuiaTrabalhador;
class TResponsavel;

// The processed-guide file (".ZKF") that the bank returns after processing a
// collection, and the layout it shares with the termination file we send: a
// header (00), per employer its guide (10), per worker the worker record
// (40), its guide amounts (42) and its balance complements (44, 45, 46), the
// employer's totals (80), and the file's totals (90).
//
// It parses a line into a record, fills the guide objects from records 00,
// 10, 40 and 42, and checks a whole returned file in three passes (structure,
// identifiers, record checks) that record every problem as a finding of the
// file's origin. It stores nothing: the guide return import stores what it
// fills, and the termination file writer turns its own lines into guides
// with the same parse and fill.
class TArqGuia : public TArquivoEntrada {
public:
    // Lines are this long once their trailing blanks are removed: most
    // records end at 500, the employer guide at 533 (the termination file's
    // width).
    static constexpr int kShortLine = 500;
    static constexpr int kLongLine = 533;
    // Competence and remuneration pairs of a balance complement record.
    static constexpr int kComplementPairs = 21;

    // The guide type is the origin the findings are recorded under; type 5
    // (processed guides) also requires every employer guide to carry its date
    // of payment and processing date.
    explicit TArqGuia(int guideType = origin::kProcessedGuides);
    ~TArqGuia() override;
    // Back to a new file's state: no lines, no records, counters and sums at
    // zero, previous keys empty, no findings counted.
    void Initialize() override;
    void Clear() override;
    void PrepareQueries() override {}

    int GuideType() const { return guideType_; }
    bool RequiresPaymentDates() const { return guideType_ == origin::kProcessedGuides; }

    // The layout of a record type ("00", "10", ...), none for another type.
    static const record::TLayout* LayoutOf(const QString& recordType);
    static QString RecordTypeOf(const QString& line) { return line.left(2); }

    // Opens the file (fileName) and loads its lines; blank lines at the end
    // are dropped. False when the file cannot be read (LastRead says why); an
    // empty file reads with no lines, which the structure pass refuses.
    bool ReadFile();

    // The line as a record of its type. A line that is not 500 or 533
    // characters long without its trailing blanks records 410 against record
    // type "00" at its line and gives none; so does a line of a type the
    // file does not have (without a finding).
    std::optional<record::TRecord> Parse(const QString& line, int lineIndex);

    // Fill the working objects from parsed records. A date that is not a date
    // fills as no date.
    void FillResponsible(const record::TRecord& header);    // 00
    void FillEmployerGuide(const record::TRecord& guide);   // 10
    void FillWorker(const record::TRecord& worker);         // 40, into the current employer guide
    void FillWorkerAmounts(const record::TRecord& amounts); // 42

    // The three passes over the lines; each answers true when it recorded
    // nothing. A finding whose message is not in the catalogue stops the pass
    // at once: false, with LastResult "0396". A cancel through the progress
    // sink stops it too: false.
    bool StructurePass();
    bool IdentifierPass();
    bool RecordCheckPass();

    TResponsavel& Responsible();
    TGuiaEmpresa& EmployerGuide();
    TGuiaTrabalhador& WorkerGuide();
    // The header's file identifier (positions 341-370), once parsed.
    const QString& FileIdentifier() const { return fileIdentifier_; }
    const TArrRegRegistro& Records() const { return records_; }

    // Counts of records and sums in cents, per employer and per file.
    struct TTotals {
        qint64 count10 = 0, count40 = 0, count42 = 0, count44 = 0, count45 = 0, count46 = 0;
        qint64 deposit = 0, jam = 0, fine = 0, contribution = 0, contributionFine = 0;
        qint64 remuneration = 0, balance = 0;
        void Add(const TTotals& other);
    };
    const TTotals& EmployerTotals() const { return employerTotals_; }
    const TTotals& FileTotals() const { return fileTotals_; }

    // The field names of the five amounts of each part of a 42 record, in the
    // order of the guide's parts, with the part's name as the labels say it.
    struct TAmountNames {
        const char* part;
        const char* deposit;
        const char* jam;
        const char* fine;
        const char* contribution;
        const char* contributionFine;
    };
    static std::span<const TAmountNames> AmountNames();

protected:
    void SetFileIdentifier(const QString& identifier) { fileIdentifier_ = identifier; }

private:
    static bool IsWorkerType(const QString& type);
    static TDateTime DateOfText(const QString& ddmmyyyy);

    struct TWorkerKey {
        QString type, inscription, pis, category, admission;
    };

    void FillRecordArray();
    void FillRecordElement(int index, const QString& lastCompanyName, const TRegRegistro* lastWorker);
    // Records a finding of the line (index; -1 for line 0) with the
    // identification of its record element.
    void Find(int message, const QString& content, int index, const QString& recordType);
    void FindOnRecord(int message, const QString& content, int index);
    bool Structure();
    bool Identifiers();
    bool RecordChecks();

    bool OrderAndKeys(const record::TRecord& r, const QString& type, int index);
    bool WorkerOrder(const record::TRecord& r, int index);
    void CheckHeader(const record::TRecord& r, int index);
    void CheckEmployerGuide(const record::TRecord& r, int index);
    void CheckWorker(const record::TRecord& r, int index);
    void CheckAmounts(const record::TRecord& r, int index);
    void CheckComplement(const record::TRecord& r, int index);
    void CheckEmployerTotals(const record::TRecord& r, int index);
    void CheckFileTotals(const record::TRecord& r, int index);
    // Format check of a number field: 11 with the label and the text.
    bool CheckNumber(const record::TRecord& r, const char* field, const QString& label, int index);
    void CheckFiller(const record::TRecord& r, const char* field, int message, int index);
    void CheckSequence(const record::TRecord& r, int index);
    void CompareTotal(const record::TRecord& r, const char* field, qint64 sum, int message, int index);

    int guideType_;
    TArrRegRegistro records_;
    std::unique_ptr<TResponsavel> responsible_;
    std::unique_ptr<TGuiaEmpresa> employerGuide_;
    std::unique_ptr<TGuiaTrabalhador> workerGuide_;
    QString fileIdentifier_;

    // The record-check pass's memory of the lines before.
    std::optional<qint64> previousEmployerNumber_; // type and inscription read as one number
    QString previousEmployerType_;
    QString previousEmployerInscription_;
    QString previousBarcode_;
    QString employerFpas_;
    std::optional<TWorkerKey> previousWorker_;
    QSet<QString> seenPis_;
    TVinculo::ImportDates importDates_;
    TTotals employerTotals_;
    TTotals fileTotals_;
};
