/*
 * Checks a fixed-width payroll file of 360-character lines typed 00, 10, 40, 43-45 and 90, each
 * ending with "*". Import resets state, clears the file's earlier findings and reads the lines,
 * dropping any trailing line without the end mark. The structure, identifier and record-check
 * passes then run in one transaction, each only if the one before returned true. DatabasePass
 * follows, and finally the tree is built. records_ holds one element per line, filled by
 * FillRecordArray, and Find reads it to name each finding; a cancel during any pass is latched in
 * cancelled_ for Execute to report.
 */
#include "files/in/unArqFolha.h"

#include "calc/unTCalculo.h"
#include "files/in/WorkerRecordChecks.h"
#include "movement/MovementSupport.h"
#include "register/RegisterSnapshot.h"
#include "register/RegisterTree.h"
#include "register/unEmpresa.h"
#include "register/unTrabalhador.h"
#include "shell/Conversions.h"
#include "shell/TextChecks.h"

using record::Kind;
using record::TLayout;
using record::TRecord;

// ====================================================================== layouts
// Positions as the payroll software writes them; every record ends with "*"
// at position 360.

namespace {

// 00 header: the responsible party and the collection date.
constexpr record::TField kHeaderFields[] = {
    {"recordType", 1, 2, Kind::Text},
    {"filler1", 3, 51, Kind::Constant, " "},
    {"remittanceType", 54, 1, Kind::Digits},
    {"inscriptionType", 55, 1, Kind::Digits},
    {"inscription", 56, 14, Kind::Digits},
    {"name", 70, 30, Kind::Text},
    {"contact", 100, 20, Kind::Text},
    {"street", 120, 50, Kind::Text},
    {"district", 170, 20, Kind::Text},
    {"postalCode", 190, 8, Kind::Digits},
    {"city", 198, 20, Kind::Text},
    {"state", 218, 2, Kind::Text},
    {"areaCode", 220, 4, Kind::Digits},
    {"phone", 224, 8, Kind::Digits},
    {"email", 232, 60, Kind::Text, nullptr, true},
    {"collectionDate", 292, 8, Kind::DateDmy},
    {"filler2", 300, 60, Kind::Constant, " "},
    {"end", 360, 1, Kind::Constant, "*"},
};

// 10 employer (QDVTBG02_EMPRESA).
constexpr record::TField kEmployerFields[] = {
    {"recordType", 1, 2, Kind::Text},
    {"employerType", 3, 1, Kind::Digits},
    {"employerInscription", 4, 14, Kind::Digits},
    {"zeros", 18, 36, Kind::Constant, "0"},
    {"name", 54, 40, Kind::Text},
    {"street", 94, 50, Kind::Text},
    {"district", 144, 20, Kind::Text},
    {"postalCode", 164, 8, Kind::Digits},
    {"city", 172, 20, Kind::Text},
    {"state", 192, 2, Kind::Text},
    {"areaCode", 194, 4, Kind::Digits},
    {"phone", 198, 8, Kind::Digits},
    {"cnae", 206, 7, Kind::Digits},
    {"simples", 213, 1, Kind::Digits},
    {"fpas", 214, 3, Kind::Digits},
    {"filler", 217, 143, Kind::Constant, " "},
    {"end", 360, 1, Kind::Constant, "*"},
};

// 40 worker, bond and termination data (QDVTBG03, QDVTBG04, QDVTBG06).
constexpr record::TField kWorkerFields[] = {
    {"recordType", 1, 2, Kind::Text},
    {"employerType", 3, 1, Kind::Digits},
    {"employerInscription", 4, 14, Kind::Digits},
    {"serviceTakerType", 18, 1, Kind::Digits},
    {"serviceTakerInscription", 19, 14, Kind::Digits},
    {"pis", 33, 11, Kind::Digits},
    {"admission", 44, 8, Kind::DateDmy},
    {"category", 52, 2, Kind::Digits},
    {"name", 54, 70, Kind::Text},
    {"ctps", 124, 7, Kind::Digits},
    {"ctpsSeries", 131, 5, Kind::Digits},
    {"sex", 136, 1, Kind::Digits},
    {"education", 137, 2, Kind::Digits},
    {"birthDate", 139, 8, Kind::DateDmy},
    {"weeklyHours", 147, 2, Kind::Digits},
    {"cbo", 149, 6, Kind::Text},
    {"optionDate", 155, 8, Kind::DateDmy},
    {"movementCode", 163, 2, Kind::Text},
    {"movementDate", 165, 8, Kind::DateDmy},
    {"withdrawalCode", 173, 3, Kind::Text},
    {"noticeIndicator", 176, 1, Kind::Digits},
    {"noticeStart", 177, 8, Kind::DateDmy},
    {"replacement", 185, 1, Kind::Text},
    {"dissidioDate", 186, 8, Kind::DateDmy},
    {"dissidioValue", 194, 15, Kind::Cents},
    {"previousRemuneration", 209, 15, Kind::Cents},
    {"terminationRemuneration", 224, 15, Kind::Cents},
    {"noticeValue", 239, 15, Kind::Cents},
    {"pensionIndicator", 254, 1, Kind::Text},
    {"pensionPercentage", 255, 5, Kind::Cents}, // two implied decimals: 03000 is 30.00 %
    {"pensionValue", 260, 15, Kind::Cents},
    {"cpf", 275, 11, Kind::Digits},
    {"bank", 286, 3, Kind::Digits},
    {"agency", 289, 4, Kind::Digits},
    {"account", 293, 13, Kind::Digits},
    {"balance", 306, 15, Kind::Cents}, // informed by the employer
    {"filler", 321, 39, Kind::Constant, " "},
    {"end", 360, 1, Kind::Constant, "*"},
};

// 43, 44, 45 balance complements of kind 1, 2, 3: after the worker key of
// the 40 record, 14 pairs of competence (yyyymm) and remuneration (cents),
// pair n at 54 + 21 (n - 1).
constexpr record::TField kComplementFields[] = {
    {"recordType", 1, 2, Kind::Text},
    {"employerType", 3, 1, Kind::Digits},
    {"employerInscription", 4, 14, Kind::Digits},
    {"zeroType", 18, 1, Kind::Constant, "0"},
    {"zeroInscription", 19, 14, Kind::Constant, "0"},
    {"pis", 33, 11, Kind::Digits},
    {"admission", 44, 8, Kind::DateDmy},
    {"category", 52, 2, Kind::Digits},
    {"competence1", 54, 6, Kind::Digits},
    {"value1", 60, 15, Kind::Cents},
    {"competence2", 75, 6, Kind::Digits},
    {"value2", 81, 15, Kind::Cents},
    {"competence3", 96, 6, Kind::Digits},
    {"value3", 102, 15, Kind::Cents},
    {"competence4", 117, 6, Kind::Digits},
    {"value4", 123, 15, Kind::Cents},
    {"competence5", 138, 6, Kind::Digits},
    {"value5", 144, 15, Kind::Cents},
    {"competence6", 159, 6, Kind::Digits},
    {"value6", 165, 15, Kind::Cents},
    {"competence7", 180, 6, Kind::Digits},
    {"value7", 186, 15, Kind::Cents},
    {"competence8", 201, 6, Kind::Digits},
    {"value8", 207, 15, Kind::Cents},
    {"competence9", 222, 6, Kind::Digits},
    {"value9", 228, 15, Kind::Cents},
    {"competence10", 243, 6, Kind::Digits},
    {"value10", 249, 15, Kind::Cents},
    {"competence11", 264, 6, Kind::Digits},
    {"value11", 270, 15, Kind::Cents},
    {"competence12", 285, 6, Kind::Digits},
    {"value12", 291, 15, Kind::Cents},
    {"competence13", 306, 6, Kind::Digits},
    {"value13", 312, 15, Kind::Cents},
    {"competence14", 327, 6, Kind::Digits},
    {"value14", 333, 15, Kind::Cents},
    {"filler", 348, 12, Kind::Constant, " "},
    {"end", 360, 1, Kind::Constant, "*"},
};

// 90 trailer.
constexpr record::TField kTrailerFields[] = {
    {"recordType", 1, 2, Kind::Text},          {"nines", 3, 51, Kind::Constant, "9"},
    {"filler1", 54, 255, Kind::Constant, " "}, {"filler2", 309, 51, Kind::Constant, " "},
    {"end", 360, 1, Kind::Constant, "*"},
};

// The three complement types share one field table and differ only in their tag.
constexpr TLayout kHeader{"00", TArqFolha::kLineWidth, kHeaderFields};
constexpr TLayout kEmployer{"10", TArqFolha::kLineWidth, kEmployerFields};
constexpr TLayout kWorker{"40", TArqFolha::kLineWidth, kWorkerFields};
constexpr TLayout kComplement1{"43", TArqFolha::kLineWidth, kComplementFields};
constexpr TLayout kComplement2{"44", TArqFolha::kLineWidth, kComplementFields};
constexpr TLayout kComplement3{"45", TArqFolha::kLineWidth, kComplementFields};
constexpr TLayout kTrailer{"90", TArqFolha::kLineWidth, kTrailerFields};

bool IsAccepted(const QString& type)
{
    // The seven types LayoutOf knows. Structure rejects any other at its first occurrence.
    static const QStringList accepted = {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("40"),
                                         QStringLiteral("43"), QStringLiteral("44"), QStringLiteral("45"),
                                         QStringLiteral("90")};
    return accepted.contains(type);
}

bool EndsWithMark(const QString& line)
{
    // Lines shorter than 360 fail; longer ones pass as long as position 360 holds "*".
    return line.size() >= TArqFolha::kLineWidth && line.at(TArqFolha::kLineWidth - 1) == QLatin1Char('*');
}

} // namespace

// ================================================================== object

TArqFolha::TArqFolha() : TArquivoEntrada(origin::kPayroll)
{
    // Qualified so the call names this class's Initialize explicitly during construction.
    TArqFolha::Initialize();
}

TArqFolha::~TArqFolha() = default;

void TArqFolha::Initialize()
{
    // Resets every piece of per-import state, including what the previous employer and worker
    // lines left and the responsible party's identity, so a second Import on the same object
    // carries nothing over. It ends with Clear.
    ClearMessageCode();
    SetLastResult(QString());
    lines.clear();
    count = 0;
    records_.clear();
    ResetFindings();
    cancelled_ = false;
    counts_ = {};
    previousEmployerNumber_.reset();
    previousEmployerType_.clear();
    previousEmployerInscription_.clear();
    employerFpas_.clear();
    previousWorker_.reset();
    complementKeys_.clear();
    importDates_.clear();
    responsibleType_ = 0;
    responsibleInscription_ = 0;
    failingCompetence_.clear();
    TArqFolha::Clear();
}

void TArqFolha::Clear()
{
    // Only the current worker is dropped. Import calls this after the passes whether or not they
    // succeeded.
    worker_.reset();
}

bool TArqFolha::IsWorkerType(const QString& type)
{
    return type == QLatin1String("40") || IsComplementType(type);
}

bool TArqFolha::IsComplementType(const QString& type)
{
    return type == QLatin1String("43") || type == QLatin1String("44") || type == QLatin1String("45");
}

TDateTime TArqFolha::DateOfText(const QString& ddmmyyyy)
{
    return record::DateOfText(ddmmyyyy);
}

// A linear lookup over the seven tags. An unknown tag yields nullptr, which Parse turns into an
// empty optional.
const TLayout* TArqFolha::LayoutOf(const QString& recordType)
{
    static const std::pair<const char*, const TLayout*> layouts[] = {
        {"00", &kHeader},      {"10", &kEmployer},    {"40", &kWorker},  {"43", &kComplement1},
        {"44", &kComplement2}, {"45", &kComplement3}, {"90", &kTrailer},
    };
    for (const auto& [type, layout] : layouts)
        if (recordType == QLatin1String(type))
            return layout;
    return nullptr;
}

std::optional<TRecord> TArqFolha::Parse(const QString& line)
{
    const TLayout* layout = LayoutOf(RecordTypeOf(line));
    if (!layout)
        return std::nullopt;
    return record::Parse(line, *layout);
}

bool TArqFolha::ReadFile()
{
    // Both are cleared first so a failed read leaves no lines or elements from an earlier file.
    lines.clear();
    records_.clear();
    if (!OpenForReading()) {
        // An empty file opens with no lines: the structure pass says what is
        // wrong with it. Anything else was never a text file we could read.
        if (LastRead() != ReadResult::Empty) {
            // Findings on the whole file use index -1 and an empty type, so they carry no employer
            // or worker.
            Find(151, fileName, -1, QString());
            return false;
        }
    }
    Close();
    // Trailing blank or cut lines are not records: a file saved with extra
    // line ends after its trailer is still the same file.
    while (!lines.isEmpty() && !EndsWithMark(lines.last()))
        lines.removeLast();
    count = static_cast<int>(lines.size());
    // Elements are sized to the kept lines. Structure reassigns them, but Identifiers compares the
    // sizes.
    records_.assign(lines.size(), TRegRegistro{});
    return true;
}

// ================================================================== findings

void TArqFolha::Find(int message, const QString& content, int index, const QString& recordType)
{
    // A static empty element stands in for a missing header or an out-of-range index, so the
    // references always bind.
    static const TRegRegistro none;
    const TRegRegistro& header =
        !records_.empty() && records_.front().recordType == QLatin1String("00") ? records_.front() : none;
    const bool known = index >= 0 && static_cast<std::size_t>(index) < records_.size();
    const TRegRegistro& e = known ? records_[static_cast<std::size_t>(index)] : none;
    // The flags need both the line's element and the given recordType to be of the matching kind,
    // so passing an empty type sets both flags false.
    const bool worker = IsWorkerType(e.recordType) && IsWorkerType(recordType);
    const bool employer = (e.recordType == QLatin1String("10") || IsWorkerType(e.recordType)) &&
                          (recordType == QLatin1String("10") || IsWorkerType(recordType));
    // index + 1 is the 1-based line number; -1 becomes 0 for the whole file.
    FindIdentified(message, content, recordType, index + 1, header, e, employer, worker);
}

void TArqFolha::FindOnLine(int message, const QString& content, int index)
{
    // lines.value gives an empty string for an index out of range, so such a finding has no type.
    Find(message, content, index, RecordTypeOf(lines.value(index)));
}

bool TArqFolha::Cancelled() const
{
    // True once a pass has stopped on cancel, or while a cancel is pending.
    return cancelled_ || CancelRequested();
}

bool TArqFolha::RunPass(bool (TArqFolha::*pass)())
{
    // The base RunPass gets the member pass as a lambda. If it reports a stop by cancel,
    // cancelled_ stays true for the rest of the import.
    const bool clean = TArquivoEntrada::RunPass([this, pass] { return (this->*pass)(); });
    if (StoppedByCancel())
        cancelled_ = true;
    return clean;
}

bool TArqFolha::StructurePass()
{
    return RunPass(&TArqFolha::Structure);
}

bool TArqFolha::IdentifierPass()
{
    return RunPass(&TArqFolha::Identifiers);
}

bool TArqFolha::RecordCheckPass()
{
    return RunPass(&TArqFolha::RecordChecks);
}

// ================================================================== structure

namespace {
// Where the header and worker records of this file carry what the line
// elements keep.
constexpr TRegistroPositions kPositions{55, 70, 139, 163};
} // namespace

// The four numbers equal the starts of the header's inscriptionType (55) and name (70) and the
// worker's birthDate (139) and movementCode (163) in the tables above, so keep them in step.
void TArqFolha::FillRecordElement(int index, const QString& lastCompanyName, const TRegRegistro* lastWorker)
{
    FillRegistro(records_[static_cast<std::size_t>(index)], lines[index], kPositions, &TArqFolha::IsWorkerType,
                 lastCompanyName, lastWorker);
}

void TArqFolha::FillRecordArray()
{
    // Fills every element from all lines in one call, using the same positions.
    FillRegistros(records_, lines, kPositions, &TArqFolha::IsWorkerType);
}

bool TArqFolha::Structure()
{
    SetStep(progress_step::InProgress(1));
    // Elements are reset so the header element below is the only one filled when the shape check
    // reports.
    records_.assign(lines.size(), TRegRegistro{});
    const int n = static_cast<int>(lines.size());
    const auto type = [this](int i) { return RecordTypeOf(lines[i]); };
    // Filled before the shape check so that finding 385 can still name the header when the first
    // line is one.
    if (n >= 1 && type(0) == QLatin1String("00"))
        FillRecordElement(0, QString(), nullptr);
    // Minimum shape is header, employer and worker as the first three lines, with a trailer last.
    // Example: 00, 10, 90 has n = 3 and fails; 00, 10, 43, 90 fails because the third line is not
    // 40.
    if (n < 4 || type(0) != QLatin1String("00") || type(1) != QLatin1String("10") || type(2) != QLatin1String("40") ||
        type(n - 1) != QLatin1String("90")) {
        Find(385, QString(), -1, QString());
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (CancelRequested())
            return false;
        // Every type is checked before any element is filled, so FillRecordArray only sees
        // accepted types.
        if (!IsAccepted(type(i))) {
            Find(113, type(i), i, QString());
            return false;
        }
        Advance();
    }
    FillRecordArray();
    int headers = 0;
    int trailers = 0;
    for (int i = 0; i < n; ++i) {
        if (CancelRequested())
            return false;
        const QString& t = records_[static_cast<std::size_t>(i)].recordType;
        // A 90 anywhere but last stops the pass at that line.
        if (t == QLatin1String("90") && i != n - 1) {
            Find(135, QString(), i, QString());
            return false;
        }
        // The header is already known to be first, so headers passes 1 only at a second 00.
        if ((t == QLatin1String("00") && ++headers > 1) || (t == QLatin1String("90") && ++trailers > 1)) {
            Find(135, QString(), i, QString());
            return false;
        }
        if (i + 1 < n) {
            const QString& next = records_[static_cast<std::size_t>(i + 1)].recordType;
            // An employer line must be followed by its 40 line, and a worker or complement line by
            // another worker line, a new employer or the trailer. The fault is reported at the
            // next line's index: in 10, 43 it is reported at the 43.
            const bool wrong =
                (t == QLatin1String("10") && next != QLatin1String("40")) ||
                (IsWorkerType(t) && next != QLatin1String("10") && !IsWorkerType(next) && next != QLatin1String("90"));
            if (wrong) {
                Find(135, QString(), i + 1, QString());
                return false;
            }
        }
        Advance();
    }
    return true;
}

// ================================================================== identifiers

bool TArqFolha::Identifiers()
{
    // Sizes differ only when this pass runs without Structure; the array is filled then.
    if (records_.size() != static_cast<std::size_t>(lines.size()))
        FillRecordArray();
    TEmpresa establishment;
    establishment.SetLoadRelated(false);
    TTrabalhador worker;
    for (int i = 0; i < static_cast<int>(records_.size()); ++i) {
        if (CancelRequested())
            return false;
        Advance();
        const TRegRegistro& e = records_[static_cast<std::size_t>(i)];
        const QString& type = e.recordType;
        // Trailer lines carry no identifiers and are skipped.
        if (type != QLatin1String("00") && type != QLatin1String("10") && !IsWorkerType(type))
            continue;
        // The callback records each finding at line i under the line's own type. A 10 line's
        // findings therefore carry the employer, and a worker line's findings carry both employer
        // and worker.
        identification::Check(e, IsWorkerType(type), establishment, worker,
                              [&](int message, const QString& content) { Find(message, content, i, type); });
    }
    return true;
}

// ================================================================== the import

bool TArqFolha::CheckPasses()
{
    // The checks read reference rows and record findings statement by
    // statement; on their own each would be a transaction whose commit
    // flushes the disk (forced writes). One transaction for all of them, the
    // reference rows and business days read once.
    TCalculationScope cache;
    movement_support::TOwnTransaction checking;
    const TRegisterSnapshot snapshot;
    // Passes are chained with &&, so later ones run only after earlier ones return true. The
    // commit follows regardless of the result.
    const bool clean = StructurePass() && IdentifierPass() && RecordCheckPass();
    checking.Commit();
    return clean;
}

bool TArqFolha::Import()
{
    Initialize();
    TInconsistencia& findings = Inconsistency();
    // Earlier findings for this file number are cleared before reading.
    findings.ClearFindings(FileNumber());
    bool imported = false;
    try {
        imported = ReadFile();
    } catch (const ENegocio&) {
        // A business exception is absorbed only when it left result "0396"; imported then stays
        // false and Import returns false. Any other exception is rethrown.
        if (LastResult() != QLatin1String("0396"))
            throw;
    }
    if (imported) {
        if (Progress())
            Progress()->SetMaximum(5 * static_cast<int>(lines.size()) + Arvore().EntryCount());
        TCalculationScope cache;
        // DatabasePass runs only after every check pass returned true.
        imported = CheckPasses() && DatabasePass();
    }
    // The current worker is dropped whether the import succeeded or not.
    Clear();
    if (!imported)
        return false;
    SetStep(progress_step::InProgress(4));
    const int offset = 5 * static_cast<int>(lines.size());
    // Positions from the build are shifted by the offset so progress continues where the passes
    // stopped.
    Arvore().Build([this, offset](int position, int) {
        if (Progress())
            Progress()->SetPosition(offset + position);
    });
    SetStep(progress_step::Done(4));
    return true;
}

TOperationOutcome TArqFolha::Execute(IProgressSink& progress)
{
    SetProgress(&progress);
    TOperationOutcome outcome;
    outcome.success = Import();
    // resultCode is LastResult whether or not the import succeeded.
    outcome.resultCode = LastResult();
    outcome.findings = FindingCount();
    // cancelled_ is used rather than StoppedByCancel, so a cancel in any earlier pass is still
    // reported.
    outcome.cancelled = cancelled_;
    SetProgress(nullptr);
    return outcome;
}
