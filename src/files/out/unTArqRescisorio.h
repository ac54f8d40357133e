#pragma once

#include "files/RecordCodec.h"
#include "files/out/UnArquivo.h"
#include "register/BondKey.h"
#include "shell/LongOperation.h"
#include "shell/Barcode.h"
#include "shell/TDateTime.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TEnvelopeWorkFolder;

// The termination file: what the employer sends the bank to collect the
// termination deposits of the closed movement. One header for the responsible
// party, one block per employer (10, the 40/42/44/45/46 records of each bond,
// 80) and a trailer (90); every line 533 characters, numbered in its last six.
namespace rescisorio {

constexpr int kLineWidth = 533;

// Header (00): the responsible party and the movement.
struct THeader {
    int inscriptionType = 0;
    qint64 inscription = 0;
    QString name;
    QString contact;
    QString street;
    QString district;
    qint64 postalCode = 0;
    QString city;
    QString state;  // written as stored: the bank rejects anything but two letters
    qint64 areaCode = 0;
    qint64 telephone = 0;
    QString email;
    QString programVersion;  // CO_VERSAO_SISTEMA as stored ("24.1.0")
    TDateTime paymentDate = TDateTime::Null();
    QDateTime generatedAt;  // local time
};

// Employer (10).
struct TEmployer {
    int inscriptionType = 0;
    qint64 inscription = 0;
    QString companyName;
    QString street;
    QString district;
    qint64 postalCode = 0;
    QString city;
    QString state;
    qint64 areaCode = 0;
    qint64 telephone = 0;
    qint64 simples = 0;
    qint64 fpas = 0;
    qint64 cnae = 0;
};

// Worker, bond and termination data (40), with the calculated values the
// record carries.
struct TBondRecord {
    int employerType = 0;
    qint64 employerInscription = 0;
    int takerType = 0;
    qint64 takerInscription = 0;
    qint64 pis = 0;
    TDateTime admission = TDateTime::Null();
    int category = 0;
    QString workerName;
    bool registrationChange406 = false;
    QString ctps;        // digits
    QString ctpsSeries;  // digits
    TDateTime optionDate = TDateTime::Null();
    TDateTime birthDate = TDateTime::Null();
    TDateTime movementDate = TDateTime::Null();
    QString movementCode;
    TDateTime dissidioDate = TDateTime::Null();
    QString noticeIndicator;
    QString cbo;
    qint64 sex = 0;
    qint64 education = 0;
    qint64 weeklyHours = 0;
    QString withdrawalCode;
    TDateTime noticeStart = TDateTime::Null();
    QString vacancyReplacement;  // blank for a bond loaded from the register
    double dissidioValue = 0;
    QString alimonyType;  // "N", "P" or "V"
    double alimonyValue = 0;  // a percentage for "P", reais for "V"
    qint64 cpf = 0;
    qint64 bank = 0;
    qint64 agency = 0;
    qint64 account = 0;
    TDateTime dueBefore = TDateTime::Null();
    double remunerationBefore = 0;
    TDateTime dueTermination = TDateTime::Null();
    double remunerationTermination = 0;
    TDateTime dueNotice = TDateTime::Null();
    double noticeValue = 0;
    TDateTime dueFine = TDateTime::Null();
    double fineBase = 0;
    QString loanIndicator;  // "S" or "N"
    QString institution;
    QString contract;
    TDateTime contractDate = TDateTime::Null();
    QString disabledVacancy;
    qint64 recruiterAreaCode = 0;
    qint64 recruiterTelephone = 0;
    QString email;
    qint64 replacementCbo = 0;
    qint64 mobileAreaCode = 0;
    qint64 mobileNumber = 0;
};

// The twenty calculated amounts of a bond (42), in the record's order: for the
// month before termination, the termination month, the notice and the fine,
// deposit, interest, penalty, contribution, contribution penalty.
using TDeposits = std::array<double, 20>;

// One balance complement of a competence (44, 45, 46).
struct TComplementItem {
    int year = 0;
    int month = 0;
    double deposit = 0;
};

// Counters and sums of an employer block or of the whole file, in cents.
struct TTotals {
    int records40 = 0;
    int records42 = 0;
    int records44 = 0;
    int records45 = 0;
    int records46 = 0;
    qint64 remuneration = 0;
    qint64 deposits = 0;
    qint64 interest = 0;
    qint64 penalties = 0;
    qint64 contributions = 0;
    qint64 contributionPenalties = 0;
    qint64 fineBases = 0;

    // What the employer's guide collects.
    qint64 GuideCents() const { return deposits + interest + penalties + contributions + contributionPenalties; }
    void Add(const TTotals& other);
};

// The layouts, for the tests that read the lines back.
const record::TLayout& HeaderLayout();
const record::TLayout& EmployerLayout();
const record::TLayout& BondLayout();
const record::TLayout& DepositsLayout();
const record::TLayout& EmployerTotalsLayout();
const record::TLayout& TrailerLayout();

// The header's first 340 characters (what the file identifier sums), or an
// empty text when a value does not fit.
QString HeaderStart(const THeader& header);
// The five-character program version of the header.
QString VersionDigits(const QString& programVersion);

// The lines of one termination file as they are written: each added line
// takes the next sequence number, and each employer block keeps its counters
// and sums until it is finished. A line that cannot be made is not added and
// the call answers false; the caller records why.
class TLinhasRescisorio {
public:
    // The header with its file identifier (30 digits).
    bool AddHeader(const THeader& header, const QString& fileIdentifier);
    // Opens an employer block with the placeholder barcode.
    bool AddEmployer(const TEmployer& employer);
    bool AddBond(const TBondRecord& bond);
    // 42: the key is that of the bond's 40 record; adds to the employer's sums.
    bool AddDeposits(const TBondRecord& bond, const TDeposits& deposits);
    // 44, 45, 46 (kind 1, 2, 3): false when there is no item, as there is
    // then no record.
    bool AddComplements(const TBondRecord& bond, int kind, const std::vector<TComplementItem>& items);
    // Puts the guide's barcode and typed-line digits into the employer's 10
    // record, writes its 80 record and adds its totals to the file's. The
    // barcode and typed line are kept for the guide.
    bool FinishEmployer(TDateTime paymentDate, IBarcodeClock& clock = SystemBarcodeClock());
    bool AddTrailer();

    const QStringList& Lines() const { return lines_; }
    const TTotals& EmployerTotals() const { return employer_; }
    const TTotals& FileTotals() const { return file_; }
    int Employers() const { return employers_; }
    const QString& Barcode() const { return barcode_; }
    const QString& TypedLine() const { return typedLine_; }
    // What was wrong with the last line refused.
    const QString& LastError() const { return error_; }

private:
    bool Add(const record::TValues& values, const record::TLayout& layout);
    bool AddLine(const QString& line);

    QStringList lines_;
    int employerLine_ = -1;  // index of the current employer's 10 record
    int employerType_ = 0;
    qint64 employerInscription_ = 0;
    TTotals employer_;
    TTotals file_;
    int employers_ = 0;
    QString barcode_;
    QString typedLine_;
    QString error_;
};

}  // namespace rescisorio

class TVinculo;

// The termination file writer (operation 6 of the progress window): every
// participating bond recalculated and written, the file registered with its
// employers, workers and lines, the guides stored, all in one transaction;
// then the file is written into the chosen folder and sealed into its
// envelope. Any problem is a finding of origin 3 (kept through a statement
// of its own), and rolls the whole generation back.
class TArqRescisorio : public TArquivo {
public:
    // The record file inside the envelope and the envelope's proposed name.
    static QString RecordFileName() { return QStringLiteral("GuiaZOLT.ZK"); }
    static QString EnvelopeFileName() { return RecordFileName() + QStringLiteral("F"); }
    // The employer guides of the file, carried beside it in the envelope.
    static QString GuidesFileName() { return QStringLiteral("QDVTBG08_GUIA_TOTALIZADORA.txt"); }
    static constexpr int kOrigin = 3;

    // The folder the envelope goes to (the save question's answer, or the
    // caller's choice).
    explicit TArqRescisorio(QString folder, IBarcodeClock& clock = SystemBarcodeClock());
    ~TArqRescisorio() override;

    void Initialize() override {}
    void Clear() override {}
    void PrepareQueries() override {}
    // True when the file was written, registered, saved and enveloped.
    bool Generate(IProgressSink& progress);
    // Generate as a long operation.
    TOperationOutcome Execute(IProgressSink& progress);
    // Database work that must land with the file or not at all (the bonds
    // the file carries become closed, the movement ends): run inside the
    // generation's transaction, after the file is registered and enveloped,
    // right before the commit. An exception from it rolls the whole
    // generation back.
    void SetBeforeCommit(std::function<void()> work) { beforeCommit_ = std::move(work); }
    // The envelope's name in the folder (the name the user chose in the save
    // dialog); EnvelopeFileName() unless set.
    void SetEnvelopeName(QString name) { envelopeName_ = std::move(name); }

    const QString& FileIdentifier() const { return identifier_; }
    // Folder and name of the envelope saved.
    const QString& SavedFile() const { return savedFile_; }
    int EmployerCount() const { return lines_.Employers(); }
    int BondCount() const { return static_cast<int>(written_.size()); }
    // The bonds the file carries, in file order: they become closed bonds.
    const std::vector<TBondKey>& Bonds() const { return written_; }
    // Sum of the employer guides, in cents.
    qint64 TotalCents() const { return lines_.FileTotals().GuideCents(); }
    int FindingsRecorded() const { return findings_; }
    bool Cancelled() const { return cancelled_; }

private:
    bool Build(IProgressSink& progress);
    bool WriteBond(TVinculo& bond, IProgressSink& progress);
    // A failure aborts the generation by unwinding it.
    void StartEmployer(TVinculo& bond);
    void FinishEmployer();
    bool SaveAndSeal();
    bool PutEnvelopeInPlace();
    void Finding(int message, const QString& recordType, TVinculo* bond, const QString& content = QString());
    rescisorio::TBondRecord BondRecord(TVinculo& bond, double fineBase);

    QString folder_;
    IBarcodeClock& clock_;
    rescisorio::TLinhasRescisorio lines_;
    rescisorio::THeader header_;
    QString identifier_;
    QString savedFile_;
    std::unique_ptr<TEnvelopeWorkFolder> work_;
    QString envelopeName_ = EnvelopeFileName();
    std::function<void()> beforeCommit_;
    QString employerName_;
    QString guideKey_;
    qint64 guideCents_ = 0;
    std::vector<TBondKey> written_;
    int findings_ = 0;
    bool cancelled_ = false;
};
