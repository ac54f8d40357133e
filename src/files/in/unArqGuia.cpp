/*
 * Reads the bank's processed-guide file, a fixed-width text file whose two-character record types
 * (00 header, 10 employer guide, 40 worker, 42 amounts, 44 to 46 complements, 80 and 90 totals)
 * each map to a field table below. ReadFile loads the lines and sizes the record elements.
 * Structure checks the file's frame and record order and fills those elements, and Identifiers
 * then checks each identified record against them. Parse picks a line's layout by its type. The
 * Fill methods turn parsed records into the responsible party, employer guide and worker guide
 * objects, which are created on first use. Their order matters: the header's identifier and date,
 * then the employer guide's barcode, are copied into what later records fill.
 */
#include "files/in/unArqGuia.h"

#include "calc/unGuia.h"
#include "files/in/WorkerRecordChecks.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unResponsavel.h"
#include "register/unTrabalhador.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/LongOperation.h"
#include "shell/TextChecks.h"

using record::Kind;
using record::TLayout;
using record::TRecord;

// ====================================================================== layouts
// Positions as the bank's processed-guide file has them; up to position 284 of
// the employer guide and 353 of the worker record they are those of the
// termination file we send.

namespace {

// 00 header: the responsible party.
constexpr record::TField kHeaderFields[] = {
    {"recordType", 1, 2, Kind::Text},
    {"filler", 3, 51, Kind::Constant, " "},
    {"remittanceType", 54, 1, Kind::Digits},
    {"serviceCode", 55, 2, Kind::Digits},
    {"kavo", 57, 4, Kind::Text},
    {"inscriptionType", 61, 1, Kind::Digits},
    {"inscription", 62, 14, Kind::Digits},
    {"name", 76, 30, Kind::Text},
    {"contact", 106, 20, Kind::Text},
    {"street", 126, 50, Kind::Text},
    {"district", 176, 20, Kind::Text},
    {"postalCode", 196, 8, Kind::Digits},
    {"city", 204, 20, Kind::Text},
    {"state", 224, 2, Kind::Text},
    {"areaCode", 226, 4, Kind::Digits},
    {"phone", 230, 8, Kind::Digits},
    {"email", 238, 60, Kind::Text, nullptr, true},
    {"collectionDate", 305, 8, Kind::DateDmy},
    {"validationDate", 333, 8, Kind::DateDmy}, // read, not used
    {"fileIdentifier", 341, 30, Kind::Text},
    {"bankUse", 469, 26, Kind::Text}, // read, not used
    {"sequence", 495, 6, Kind::Digits},
};

// 10 employer guide (QDVTBG08_GUIA_TOTALIZADORA).
constexpr record::TField kEmployerGuideFields[] = {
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
    {"simples", 206, 1, Kind::Digits},
    {"fpas", 207, 3, Kind::Digits},
    {"cnae", 210, 7, Kind::Digits},
    {"barcode", 217, 44, Kind::Digits},
    {"bank", 261, 3, Kind::Digits},
    {"agency", 264, 5, Kind::Digits},
    {"paymentDate", 269, 8, Kind::DateYmd}, // "Data Recolhimento": DT_QUITACAO
    {"processingDate", 277, 8, Kind::DateYmd},
    {"filler", 285, 210, Kind::Constant, " "},
    {"bankUse", 495, 32, Kind::Text}, // read, not used
    {"sequence", 527, 6, Kind::Digits},
};

// 40 worker: the payroll record's worker, bond and termination fields at the
// termination file's positions. 285-292, 331-338 and 354-464 carry
// termination-file fields this file neither checks nor stores.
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
    {"registrationChange", 124, 1, Kind::Text}, // read, not used
    {"ctps", 125, 7, Kind::Digits},
    {"ctpsSeries", 132, 5, Kind::Digits},
    {"optionDate", 137, 8, Kind::DateDmy},
    {"birthDate", 145, 8, Kind::DateDmy},
    {"movementDate", 153, 8, Kind::DateDmy},
    {"movementCode", 161, 2, Kind::Text},
    {"dissidioDate", 163, 8, Kind::DateDmy},
    {"noticeIndicator", 171, 1, Kind::Digits},
    {"cbo", 172, 6, Kind::Text},
    {"sex", 178, 1, Kind::Digits},
    {"education", 179, 2, Kind::Digits},
    {"weeklyHours", 181, 2, Kind::Digits},
    {"withdrawalCode", 183, 3, Kind::Text},
    {"noticeStart", 186, 8, Kind::DateDmy},
    {"replacement", 194, 1, Kind::Text},
    {"dissidioValue", 195, 15, Kind::Cents},
    {"pensionIndicator", 210, 1, Kind::Text},
    {"pensionPercentage", 211, 5, Kind::Cents}, // two implied decimals: 03000 is 30.00 %
    {"pensionValue", 216, 15, Kind::Cents},
    {"cpf", 231, 11, Kind::Digits},
    {"bank", 242, 3, Kind::Digits},
    {"agency", 245, 4, Kind::Digits},
    {"account", 249, 13, Kind::Digits},
    {"previousDue", 262, 8, Kind::DateDmy}, // collection date of the month before termination
    {"previousRemuneration", 270, 15, Kind::Cents},
    {"terminationDue", 285, 8, Kind::Text}, // read, not used
    {"terminationRemuneration", 293, 15, Kind::Cents},
    {"noticeDue", 308, 8, Kind::DateDmy}, // due date of the indemnified notice
    {"noticeValue", 316, 15, Kind::Cents},
    {"fineDue", 331, 8, Kind::Text},          // read, not used
    {"balance", 339, 15, Kind::Cents},        // termination balance: the base the guide's fine was computed on
    {"loanAndContact", 354, 111, Kind::Text}, // read, not used
    {"filler", 465, 30, Kind::Constant, " "},
    {"sequence", 495, 6, Kind::Digits},
};

// 42 worker guide amounts: the worker key of the 40 record, then twenty
// values of 13 digits, value n at 54 + 13 (n - 1), four parts of five
// (QDVTBG09_GUIA_INDIVIDUAL).
constexpr record::TField kAmountFields[] = {
    {"recordType", 1, 2, Kind::Text},
    {"employerType", 3, 1, Kind::Digits},
    {"employerInscription", 4, 14, Kind::Digits},
    {"serviceTakerType", 18, 1, Kind::Digits},
    {"serviceTakerInscription", 19, 14, Kind::Digits},
    {"pis", 33, 11, Kind::Digits},
    {"admission", 44, 8, Kind::DateDmy},
    {"category", 52, 2, Kind::Digits},
    {"previousDeposit", 54, 13, Kind::Cents},
    {"previousJam", 67, 13, Kind::Cents},
    {"previousFine", 80, 13, Kind::Cents},
    {"previousContribution", 93, 13, Kind::Cents},
    {"previousContributionFine", 106, 13, Kind::Cents},
    {"terminationDeposit", 119, 13, Kind::Cents},
    {"terminationJam", 132, 13, Kind::Cents},
    {"terminationFine", 145, 13, Kind::Cents},
    {"terminationContribution", 158, 13, Kind::Cents},
    {"terminationContributionFine", 171, 13, Kind::Cents},
    {"noticeDeposit", 184, 13, Kind::Cents},
    {"noticeJam", 197, 13, Kind::Cents},
    {"noticeFine", 210, 13, Kind::Cents},
    {"noticeContribution", 223, 13, Kind::Cents},
    {"noticeContributionFine", 236, 13, Kind::Cents},
    {"fineDeposit", 249, 13, Kind::Cents},
    {"fineJam", 262, 13, Kind::Cents},
    {"fineFine", 275, 13, Kind::Cents},
    {"fineContribution", 288, 13, Kind::Cents},
    {"fineContributionFine", 301, 13, Kind::Cents},
    {"filler", 314, 181, Kind::Constant, " "},
    {"sequence", 495, 6, Kind::Digits},
};

// 44, 45, 46 balance complements of kind 1, 2, 3: 21 pairs of competence (6)
// and remuneration (15, cents), pair n at 54 + 21 (n - 1), after the
// worker key of the 40 record.
constexpr record::TField kComplementFields[] = {
    {"recordType", 1, 2, Kind::Text},
    {"employerType", 3, 1, Kind::Digits},
    {"employerInscription", 4, 14, Kind::Digits},
    {"serviceTakerType", 18, 1, Kind::Digits},
    {"serviceTakerInscription", 19, 14, Kind::Digits},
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
    {"competence15", 348, 6, Kind::Digits},
    {"value15", 354, 15, Kind::Cents},
    {"competence16", 369, 6, Kind::Digits},
    {"value16", 375, 15, Kind::Cents},
    {"competence17", 390, 6, Kind::Digits},
    {"value17", 396, 15, Kind::Cents},
    {"competence18", 411, 6, Kind::Digits},
    {"value18", 417, 15, Kind::Cents},
    {"competence19", 432, 6, Kind::Digits},
    {"value19", 438, 15, Kind::Cents},
    {"competence20", 453, 6, Kind::Digits},
    {"value20", 459, 15, Kind::Cents},
    {"competence21", 474, 6, Kind::Digits},
    {"value21", 480, 15, Kind::Cents},
    {"sequence", 495, 6, Kind::Digits},
};

// 80 employer totals. The two blank fillers share position 347.
constexpr record::TField kEmployerTotalFields[] = {
    {"recordType", 1, 2, Kind::Text},
    {"employerType", 3, 1, Kind::Digits},
    {"employerInscription", 4, 14, Kind::Digits},
    {"nines", 18, 36, Kind::Constant, "9"},
    {"deposit", 54, 15, Kind::Cents},
    {"jam", 69, 15, Kind::Cents},
    {"fine", 84, 15, Kind::Cents},
    {"contribution", 99, 15, Kind::Cents},
    {"contributionFine", 114, 15, Kind::Cents},
    {"remuneration", 129, 15, Kind::Cents},
    {"balance", 144, 15, Kind::Cents},
    {"count40", 159, 6, Kind::Digits},
    {"count42", 165, 6, Kind::Digits},
    {"count44", 171, 6, Kind::Digits},
    {"count45", 177, 6, Kind::Digits},
    {"count46", 183, 6, Kind::Digits},
    {"count50", 189, 6, Kind::Digits},
    {"count51", 195, 6, Kind::Digits},
    {"filler1", 201, 147, Kind::Constant, " "},
    {"filler2", 347, 147, Kind::Constant, " "},
    {"sequence", 495, 6, Kind::Digits},
};

// 90 file totals.
constexpr record::TField kFileTotalFields[] = {
    {"recordType", 1, 2, Kind::Text},
    {"nines", 3, 51, Kind::Constant, "9"},
    {"remuneration", 54, 17, Kind::Cents},
    {"deposit", 71, 16, Kind::Cents},
    {"jam", 87, 15, Kind::Cents},
    {"fine", 102, 15, Kind::Cents},
    {"contribution", 117, 15, Kind::Cents},
    {"contributionFine", 132, 15, Kind::Cents},
    {"count40", 147, 6, Kind::Digits},
    {"count42", 153, 6, Kind::Digits},
    {"count44", 159, 6, Kind::Digits},
    {"count45", 165, 6, Kind::Digits},
    {"count46", 171, 6, Kind::Digits},
    {"count50", 177, 6, Kind::Digits},
    {"count51", 183, 6, Kind::Digits},
    {"filler1", 189, 153, Kind::Constant, " "},
    {"filler2", 341, 153, Kind::Constant, " "},
    {"sequence", 495, 6, Kind::Digits},
};

// Each layout pairs a record type with the line length it must have: only the employer guide uses
// the long line, every other type the short one, and the three complement types share one field
// table.
constexpr TLayout kHeader{"00", TArqGuia::kShortLine, kHeaderFields};
constexpr TLayout kEmployerGuide{"10", TArqGuia::kLongLine, kEmployerGuideFields};
constexpr TLayout kWorker{"40", TArqGuia::kShortLine, kWorkerFields};
constexpr TLayout kAmounts{"42", TArqGuia::kShortLine, kAmountFields};
constexpr TLayout kComplement1{"44", TArqGuia::kShortLine, kComplementFields};
constexpr TLayout kComplement2{"45", TArqGuia::kShortLine, kComplementFields};
constexpr TLayout kComplement3{"46", TArqGuia::kShortLine, kComplementFields};
constexpr TLayout kEmployerTotals{"80", TArqGuia::kShortLine, kEmployerTotalFields};
constexpr TLayout kFileTotals{"90", TArqGuia::kShortLine, kFileTotalFields};

// The field tables name fields with Latin-1 literals; this wraps one for the record's lookups.
QString F(const char* name)
{
    return QLatin1String(name);
}

// The nine types that have a layout; Structure stops at the first line whose type is not among
// them.
bool IsAccepted(const QString& type)
{
    static const QStringList accepted = {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("40"),
                                         QStringLiteral("42"), QStringLiteral("44"), QStringLiteral("45"),
                                         QStringLiteral("46"), QStringLiteral("80"), QStringLiteral("90")};
    return accepted.contains(type);
}

// The record types that may follow a record; none listed: no rule.
QStringList Successors(const QString& type)
{
    // A 10 must be followed by its first worker, and every 40 by its 42, so a worker's amounts
    // always come straight after it.
    if (type == QLatin1String("10"))
        return {QStringLiteral("40")};
    if (type == QLatin1String("40"))
        return {QStringLiteral("42")};
    // After a worker's records come more complements, the next worker, a new employer guide, or
    // the employer's totals.
    if (type == QLatin1String("42") || type == QLatin1String("44") || type == QLatin1String("45") ||
        type == QLatin1String("46"))
        return {QStringLiteral("10"), QStringLiteral("40"), QStringLiteral("44"),
                QStringLiteral("45"), QStringLiteral("46"), QStringLiteral("80")};
    // After the employer totals only a new employer or the file totals may come.
    if (type == QLatin1String("80"))
        return {QStringLiteral("10"), QStringLiteral("90")};
    // 00 and 90 have no successor rule here; Structure checks them by position instead.
    return {};
}

// The twenty amounts of a 42 record by part, in the order of the guide's
// parts, with the part's name in the labels of their format check.
constexpr TArqGuia::TAmountNames kAmountNames[] = {
    {"Mês Anterior", "previousDeposit", "previousJam", "previousFine", "previousContribution",
     "previousContributionFine"},
    {"Mês Rescisão", "terminationDeposit", "terminationJam", "terminationFine", "terminationContribution",
     "terminationContributionFine"},
    {"Aviso Prévio", "noticeDeposit", "noticeJam", "noticeFine", "noticeContribution", "noticeContributionFine"},
    {"Multa Rescisória", "fineDeposit", "fineJam", "fineFine", "fineContribution", "fineContributionFine"},
};

// A date for the objects the import stores: what is no date stores as none.
TDateTime Stored(TDateTime date)
{
    return date.IsInvalid() ? TDateTime::Null() : date;
}

// Gives no value for a field that failed to parse or reads as zero, so a bank of 000 stores as no
// bank; otherwise the raw digits, leading zeros kept.
QString EmptyWhenZero(const TRecord& r, const char* field)
{
    if (!r.Valid(F(field)) || r.Number(F(field)) == 0)
        return QString();
    return r.Raw(F(field));
}

} // namespace

// ================================================================== object

void TArqGuia::TTotals::Add(const TTotals& o)
{
    // Adds every count and amount of o into these totals, field by field.
    count10 += o.count10;
    count40 += o.count40;
    count42 += o.count42;
    count44 += o.count44;
    count45 += o.count45;
    count46 += o.count46;
    deposit += o.deposit;
    jam += o.jam;
    fine += o.fine;
    contribution += o.contribution;
    contributionFine += o.contributionFine;
    remuneration += o.remuneration;
    balance += o.balance;
}

// The base class also receives the guide type; this class keeps its own copy in guideType_.
TArqGuia::TArqGuia(int guideType) : TArquivoEntrada(guideType), guideType_(guideType)
{
    // Without a type the findings would have no origin to be cleared by.
    if (guideType <= 0)
        throw ENegocio(QStringLiteral("Tipo de Guia não definido."));
    // Called qualified, so this class's version runs and no override is dispatched to.
    TArqGuia::Initialize();
}

TArqGuia::~TArqGuia() = default;

// Resets all state of an earlier run: lines, record elements, file identifier, findings, the
// previous employer and worker being tracked, the PIS numbers seen, import dates and both totals,
// then the three objects through Clear.
void TArqGuia::Initialize()
{
    ClearMessageCode();
    SetLastResult(QString());
    lines.clear();
    count = 0;
    records_.clear();
    fileIdentifier_.clear();
    ResetFindings();
    previousEmployerNumber_.reset();
    previousEmployerType_.clear();
    previousEmployerInscription_.clear();
    previousBarcode_.clear();
    employerFpas_.clear();
    previousWorker_.reset();
    seenPis_.clear();
    importDates_.clear();
    employerTotals_ = {};
    fileTotals_ = {};
    TArqGuia::Clear();
}

// Only drops the objects; the next accessor call makes a fresh, empty one.
void TArqGuia::Clear()
{
    responsible_.reset();
    employerGuide_.reset();
    workerGuide_.reset();
}

// Created on first use; the reference stays valid until Clear or Initialize releases the object.
TResponsavel& TArqGuia::Responsible()
{
    if (!responsible_)
        responsible_ = std::make_unique<TResponsavel>();
    return *responsible_;
}

TGuiaEmpresa& TArqGuia::EmployerGuide()
{
    if (!employerGuide_)
        employerGuide_ = std::make_unique<TGuiaEmpresa>();
    return *employerGuide_;
}

TGuiaTrabalhador& TArqGuia::WorkerGuide()
{
    if (!workerGuide_)
        workerGuide_ = std::make_unique<TGuiaTrabalhador>();
    return *workerGuide_;
}

// Row i of this table names the amounts stored in part i of a termination, which FillWorkerAmounts
// relies on.
std::span<const TArqGuia::TAmountNames> TArqGuia::AmountNames()
{
    return kAmountNames;
}

// A 40 and the records that follow it under the same worker key: 42, 44, 45 and 46.
bool TArqGuia::IsWorkerType(const QString& type)
{
    return type == QLatin1String("40") || type == QLatin1String("42") || type == QLatin1String("44") ||
           type == QLatin1String("45") || type == QLatin1String("46");
}

TDateTime TArqGuia::DateOfText(const QString& ddmmyyyy)
{
    return record::DateOfText(ddmmyyyy);
}

// A linear scan over the nine types; any other type gives null, which Parse turns into no record.
const TLayout* TArqGuia::LayoutOf(const QString& recordType)
{
    static const std::pair<const char*, const TLayout*> layouts[] = {
        {"00", &kHeader},      {"10", &kEmployerGuide},  {"40", &kWorker},
        {"42", &kAmounts},     {"44", &kComplement1},    {"45", &kComplement2},
        {"46", &kComplement3}, {"80", &kEmployerTotals}, {"90", &kFileTotals},
    };
    for (const auto& [type, layout] : layouts)
        if (recordType == QLatin1String(type))
            return layout;
    return nullptr;
}

// Trailing blank lines are dropped before counting, so they are neither records nor length
// failures; the elements stay empty until Structure fills them.
bool TArqGuia::ReadFile()
{
    lines.clear();
    if (!OpenForReading())
        return false;
    record::DropTrailingBlankLines(lines);
    count = static_cast<int>(lines.size());
    records_.assign(lines.size(), TRegRegistro{});
    return true;
}

// ================================================================== parse

std::optional<TRecord> TArqGuia::Parse(const QString& line, int lineIndex)
{
    // The length is taken without trailing blanks, so a line must be exactly the short or long
    // length up to its last non-blank character.
    const qsizetype length = record::WithoutTrailingBlanks(line).size();
    if (length != kShortLine && length != kLongLine) {
        // A wrong length is reported as 410 with record type 00 and no content, and the line
        // yields no record.
        Find(410, QString(), lineIndex, QStringLiteral("00"));
        return std::nullopt;
    }
    const TLayout* layout = LayoutOf(RecordTypeOf(line));
    // An unknown type yields no record and no finding here; Structure reports those as 113.
    if (!layout)
        return std::nullopt;
    TRecord r = record::Parse(line, *layout);
    // The header's trimmed identifier is kept so FillEmployerGuide can stamp it on each guide,
    // which needs the 00 line parsed before the 10 lines.
    if (layout == &kHeader)
        fileIdentifier_ = r.Text(QStringLiteral("fileIdentifier")).trimmed();
    return r;
}

// ================================================================== fill

void TArqGuia::FillResponsible(const TRecord& r)
{
    // Initialize and the address clear leave nothing of an earlier header in the party before the
    // record fills it.
    TResponsavel& p = Responsible();
    p.Initialize();
    p.Address().Clear();
    headerrecord::Fill(r, p);
    p.paymentDate = Stored(r.Date(QStringLiteral("collectionDate")));
    p.state = QStringLiteral("R");
}

// Each 10 record starts its guide anew from Initialize.
void TArqGuia::FillEmployerGuide(const TRecord& r)
{
    TGuiaEmpresa& g = EmployerGuide();
    g.Initialize();
    // Guides are kept under their typed line; the file carries the barcode.
    g.barcode = TGuiaEmpresa::KeyOf(DigitsOnly(r.Raw(QStringLiteral("barcode"))));
    g.fileIdentifier = fileIdentifier_;
    TEmpresa& e = g.Employer();
    e.inscriptionType = static_cast<int>(r.Number(QStringLiteral("employerType")));
    e.inscription = r.Raw(QStringLiteral("employerInscription"));
    e.name = r.Text(QStringLiteral("name"));
    e.activity = r.Raw(QStringLiteral("cnae"));
    e.simples = static_cast<int>(r.Number(QStringLiteral("simples")));
    e.fpas = r.Raw(QStringLiteral("fpas"));
    e.areaCode = r.Raw(QStringLiteral("areaCode"));
    e.phone = r.Raw(QStringLiteral("phone"));
    TEndereco& a = e.Address();
    a.street = r.Text(QStringLiteral("street"));
    a.district = r.Text(QStringLiteral("district"));
    a.postalCode = r.Raw(QStringLiteral("postalCode"));
    a.city = r.Text(QStringLiteral("city"));
    a.state = r.Text(QStringLiteral("state"));
    g.bank = EmptyWhenZero(r, "bank");
    g.branch = EmptyWhenZero(r, "agency");
    // The collection date is the header's, so FillResponsible must run first; with no party filled
    // the guide gets none.
    g.collectionDate = responsible_ ? responsible_->paymentDate : TDateTime::Null();
    // The file's paymentDate field (position 269) is stored as the settlement date.
    g.settlementDate = Stored(r.Date(QStringLiteral("paymentDate")));
    g.processingDate = Stored(r.Date(QStringLiteral("processingDate")));
}

// The worker guide takes the barcode of the employer guide currently held, which ties the 40 to
// the 10 filled before it.
void TArqGuia::FillWorker(const TRecord& r)
{
    TGuiaTrabalhador& g = WorkerGuide();
    g.Clear();
    g.barcode = EmployerGuide().barcode;
    TTrabalhador& w = g.Worker();
    TVinculo& b = g.Bond();
    TRescisao& t = g.Termination();
    workerrecord::Fill(r, workerrecord::Format::ProcessedGuide, w, b, t);
    w.birthDate = Stored(w.birthDate);
    b.admission = Stored(b.admission);
    b.optionDate = Stored(b.optionDate);
    b.movementDate = Stored(b.movementDate);
    b.noticeStart = Stored(b.noticeStart);
    // The termination's key is taken from the bond only after Fill has set the bond's key fields.
    t.key = b.Key();
    t.dissidioDate = Stored(t.dissidioDate);
    // Only the previous-month and notice due dates are read as dates; the termination and fine
    // dues are text fields that go unused.
    t.parts[static_cast<int>(TerminationPart::PreviousMonth)].due = Stored(r.Date(QStringLiteral("previousDue")));
    t.parts[static_cast<int>(TerminationPart::Notice)].due = Stored(r.Date(QStringLiteral("noticeDue")));
}

// The loop runs over the termination's parts, so the names table must have a row for each; for i =
// 1 the deposit comes from terminationDeposit at position 119.
void TArqGuia::FillWorkerAmounts(const TRecord& r)
{
    TRescisao& t = WorkerGuide().Termination();
    for (std::size_t i = 0; i < t.parts.size(); ++i) {
        const TAmountNames& g = kAmountNames[i];
        TPartResult& part = t.parts[i];
        part.deposit = r.Amount(F(g.deposit));
        part.jam = r.Amount(F(g.jam));
        part.penalty = r.Amount(F(g.fine));
        part.contribution = r.Amount(F(g.contribution));
        part.contributionPenalty = r.Amount(F(g.contributionFine));
    }
}

// ================================================================== findings

void TArqGuia::Find(int message, const QString& content, int index, const QString& recordType)
{
    // A header element is passed only when the first element really is a 00 record; otherwise an
    // empty one stands in.
    static const TRegRegistro none;
    const TRegRegistro& header =
        !records_.empty() && records_.front().recordType == QLatin1String("00") ? records_.front() : none;
    // An index of -1, as Structure's 385 uses, or one past the elements gets the empty element.
    const bool known = index >= 0 && static_cast<std::size_t>(index) < records_.size();
    const TRegRegistro& e = known ? records_[static_cast<std::size_t>(index)] : none;
    // The finding is marked as an employer's when its record is a 10, an 80 or any worker type.
    const bool employer =
        e.recordType == QLatin1String("10") || e.recordType == QLatin1String("80") || IsWorkerType(e.recordType);
    // The element index is passed one-based.
    FindIdentified(message, content, recordType, index + 1, header, e, employer, IsWorkerType(e.recordType));
}

void TArqGuia::FindOnRecord(int message, const QString& content, int index)
{
    // The record type is read from the line itself; an index outside the lines gives an empty line
    // and so an empty type.
    Find(message, content, index, RecordTypeOf(lines.value(index)));
}

// Each pass hands its body to RunPass as a lambda.
bool TArqGuia::StructurePass()
{
    return RunPass([this] { return Structure(); });
}

bool TArqGuia::IdentifierPass()
{
    return RunPass([this] { return Identifiers(); });
}

bool TArqGuia::RecordCheckPass()
{
    return RunPass([this] { return RecordChecks(); });
}

// ================================================================== structure

namespace {
// Where the header and worker records of this file carry what the line
// elements keep.
constexpr TRegistroPositions kPositions{61, 76, 145, 161};
} // namespace

// Fills one element from its line with this file's positions; the last company name and last
// worker element give the context that record needs.
void TArqGuia::FillRecordElement(int index, const QString& lastCompanyName, const TRegRegistro* lastWorker)
{
    FillRegistro(records_[static_cast<std::size_t>(index)], lines[index], kPositions, &TArqGuia::IsWorkerType,
                 lastCompanyName, lastWorker);
}

// Fills every element from its line in one go, with the same positions and worker test.
void TArqGuia::FillRecordArray()
{
    FillRegistros(records_, lines, kPositions, &TArqGuia::IsWorkerType);
}

bool TArqGuia::Structure()
{
    // Elements are rebuilt so a second run starts from empty ones.
    records_.assign(lines.size(), TRegRegistro{});
    const int n = static_cast<int>(lines.size());
    const auto type = [this](int i) { return RecordTypeOf(lines[i]); };
    // The header element is filled first so that a 385 finding can still carry it.
    if (n >= 1 && type(0) == QLatin1String("00"))
        FillRecordElement(0, QString(), nullptr);
    // The frame needs at least 00, 10, 40 at the start and 90 last: 00, 10, 40, 90 passes here,
    // while 00, 40, 10, 90 fails at once.
    if (n < 4 || type(0) != QLatin1String("00") || type(1) != QLatin1String("10") || type(2) != QLatin1String("40") ||
        type(n - 1) != QLatin1String("90")) {
        Find(385, QString(), -1, QString());
        return false;
    }
    // Types are checked before any element is filled; the first unknown type stops the pass with
    // 113 naming that type.
    for (int i = 0; i < n; ++i) {
        if (CancelRequested())
            return false;
        if (!IsAccepted(type(i))) {
            Find(113, type(i), i, QString());
            return false;
        }
        Advance();
    }
    FillRecordArray();
    // The walk goes on after a record out of sequence, so that one run shows
    // them all; only a trailer before the end stops it.
    int headers = 0;
    for (int i = 0; i < n; ++i) {
        if (CancelRequested())
            return false;
        const QString t = records_[static_cast<std::size_t>(i)].recordType;
        // A second header is reported, but the walk goes on.
        if (t == QLatin1String("00") && ++headers > 1)
            Find(135, QString(), i, QString());
        // A second trailer is always preceded by one that is not last.
        if (t == QLatin1String("90") && i != n - 1) {
            Find(135, QString(), i, QString());
            break;
        }
        const QStringList next = Successors(t);
        // A wrong successor is reported on the following record: a 10 followed by a 42 puts 135 on
        // the 42.
        if (i + 1 < n && !next.isEmpty() && !next.contains(records_[static_cast<std::size_t>(i + 1)].recordType))
            Find(135, QString(), i + 1, QString());
    }
    // Sequence findings still return true; only a broken frame, an unknown type or a cancel return
    // false.
    return true;
}

// ================================================================== identifiers

bool TArqGuia::Identifiers()
{
    // The elements are refilled when they are out of step with the lines, as when Structure did
    // not run.
    if (records_.size() != static_cast<std::size_t>(lines.size()))
        FillRecordArray();
    // One establishment and one worker object serve every record, with related loading off.
    TEmpresa establishment;
    establishment.SetLoadRelated(false);
    TTrabalhador worker;
    for (int i = 0; i < static_cast<int>(records_.size()); ++i) {
        if (CancelRequested())
            return false;
        // Progress advances before the skip, so every line counts whether or not it is checked.
        Advance();
        const TRegRegistro& e = records_[static_cast<std::size_t>(i)];
        const QString& type = e.recordType;
        // Only headers, employer guides and worker records are checked; 80 and 90 totals are
        // skipped.
        if (type != QLatin1String("00") && type != QLatin1String("10") && !IsWorkerType(type))
            continue;
        // Each finding of the check is raised on this line's index with its record type.
        identification::Check(e, IsWorkerType(type), establishment, worker,
                              [&](int message, const QString& content) { Find(message, content, i, type); });
    }
    return true;
}
