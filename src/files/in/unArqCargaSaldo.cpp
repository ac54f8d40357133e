/*
 * Loads the bank's balance file. Load reads the lines and runs StructurePass, which checks line
 * order and widths, then TotalsPass, which compares the 8 and 9 counts and sums with running
 * totals. Only when both passes succeed does it run RecordPass, which checks each header, employer
 * and worker record and stores the bonds. Every finding goes through Find, which marks the line
 * and the load as not clean and names the parties from records_, filled during the structure pass.
 * When changes were recorded, the register tree is rebuilt and the employer situations are applied
 * to it; the protocol entry is then marked and the result code set.
 */
#include "files/in/unArqCargaSaldo.h"

#include "calc/unContaSaldo.h"
#include "db/unTDBUtils.h"
#include "files/out/unProtocolo.h"
#include "register/RegisterTree.h"
#include "register/unTrabalhador.h"
#include "shell/Exceptions.h"

using record::Kind;
using record::TLayout;
using record::TRecord;

// ====================================================================== layouts
// Positions as the bank writes them; every line is 160 characters.

namespace {

// 0 header: the responsible party and the request the file answers.
constexpr record::TField kHeaderFields[] = {
    {"recordType", 1, 1, Kind::Text},
    {"remittanceType", 2, 1, Kind::Digits},
    {"serviceCode", 3, 2, Kind::Digits},
    {"kavo", 5, 4, Kind::Text},
    {"inscriptionType", 9, 1, Kind::Digits},
    {"inscription", 10, 14, Kind::Digits},
    {"name", 24, 30, Kind::Text},
    {"fileDate", 54, 8, Kind::DateDmy},
    {"fileIdentifier", 62, 30, Kind::Text},
    {"blanks", 92, 35, Kind::Constant, " "},
    {"zeros", 127, 28, Kind::Constant, "0"},
    {"sequence", 155, 6, Kind::Digits},
};

// 1 employer and the situation of its account at the bank.
constexpr record::TField kEmployerFields[] = {
    {"recordType", 1, 1, Kind::Text},
    {"bankEmployer", 2, 14, Kind::Digits},
    {"name", 16, 40, Kind::Text},
    {"interestDate", 56, 8, Kind::DateDmy},
    {"accountingDate", 64, 8, Kind::DateDmy},
    {"inscriptionType", 72, 1, Kind::Digits},
    {"inscription", 73, 14, Kind::Digits},
    {"situation", 87, 2, Kind::Digits},
    {"zeros", 89, 66, Kind::Constant, "0"},
    {"sequence", 155, 6, Kind::Digits},
};

// 2 one fund account of a bond (QDVTBG10_CONTA_EMPREGADO_KAVO).
constexpr record::TField kWorkerFields[] = {
    {"recordType", 1, 1, Kind::Text},        {"bankEmployer", 2, 14, Kind::Digits},
    {"bankWorker", 16, 11, Kind::Digits},    {"name", 27, 40, Kind::Text},
    {"admission", 67, 8, Kind::DateDmy},     {"balance", 75, 13, Kind::Cents},
    {"category", 88, 2, Kind::Digits},       {"inscriptionType", 90, 1, Kind::Digits},
    {"inscription", 91, 14, Kind::Digits},   {"pis", 105, 11, Kind::Digits},
    {"pisSituation", 116, 2, Kind::Digits},  {"situation", 118, 2, Kind::Digits},
    {"competence", 120, 6, Kind::Digits}, // yyyymm
    {"zeros", 126, 29, Kind::Constant, "0"}, {"sequence", 155, 6, Kind::Digits},
};

// 8 the employer's totals; the other positions are not read.
constexpr record::TField kTotalsFields[] = {
    {"recordType", 1, 1, Kind::Text},
    {"workerCount", 16, 7, Kind::Digits},
    {"balanceSum", 23, 16, Kind::Cents},
};

// 9 the file's totals; the other positions are not read.
constexpr record::TField kTrailerFields[] = {
    {"recordType", 1, 1, Kind::Text},     {"employerCount", 2, 7, Kind::Digits}, {"workerCount", 9, 7, Kind::Digits},
    {"totalsCount", 16, 7, Kind::Digits}, {"balanceSum", 23, 16, Kind::Cents},
};

// Each layout is matched by the line's first character and uses the common line width; LayoutOf
// picks one layout per line.
constexpr TLayout kHeader{"0", TArqCargaSaldo::kLineWidth, kHeaderFields};
constexpr TLayout kEmployer{"1", TArqCargaSaldo::kLineWidth, kEmployerFields};
constexpr TLayout kWorker{"2", TArqCargaSaldo::kLineWidth, kWorkerFields};
constexpr TLayout kTotals{"8", TArqCargaSaldo::kLineWidth, kTotalsFields};
constexpr TLayout kTrailer{"9", TArqCargaSaldo::kLineWidth, kTrailerFields};

QChar TypeOf(const QString& line)
{
    // An empty line has no type: it gives the null QChar, which LayoutOf maps to no layout.
    return line.isEmpty() ? QChar() : line.at(0);
}

QString F(const char* name)
{
    // Field names are ASCII literals, so the Latin-1 view converts without loss.
    return QLatin1String(name);
}

// The employer's account situation of a 1 line as the structure reads it:
// anything but digits counts as 0.
int SituationOf(const QString& employerLine)
{
    // These are positions 87 to 88 (mid is 0-based), the situation field of the 1 layout. For
    // example, "03" gives 3, while " 3" or a line that is too short gives 0.
    const QString text = employerLine.mid(86, 2);
    bool ok = text.size() == 2 && text.at(0).isDigit() && text.at(1).isDigit();
    const int value = ok ? text.toInt(&ok) : 0;
    return ok ? value : 0;
}

} // namespace

void TContaSaldoPendente::CopyTo(TContaSaldoTrabalhador& a) const
{
    // Copies the pending account's fields, one for one, into the account object.
    a.key = key;
    a.bankWorkerNumber = bankWorkerNumber;
    a.accountSituation = accountSituation;
    a.pisSituation = pisSituation;
    a.balance = balance;
    a.competenceYear = competenceYear;
    a.competenceMonth = competenceMonth;
    a.fileDate = fileDate;
    a.employerAccountSituation = employerAccountSituation;
    a.bankEmployerNumber = bankEmployerNumber;
    a.interestCreditDate = interestCreditDate;
}

// ================================================================== object

TArqCargaSaldo::TArqCargaSaldo() : TArquivoEntrada(origin::kBalanceFile)
{
    // The qualified call runs this class's version of Initialize.
    TArqCargaSaldo::Initialize();
}

TArqCargaSaldo::~TArqCargaSaldo() = default;

void TArqCargaSaldo::Initialize()
{
    // Resets every piece of per-load state, so a reused object starts a load from nothing; Load
    // calls this first.
    ClearMessageCode();
    SetLastResult(QString());
    lines.clear();
    count = 0;
    records_.clear();
    ResetFindings();
    lineValid_ = true;
    clean_ = true;
    cancelled_ = false;
    rowsStored_ = false;
    changesRecorded_ = false;
    confirmationNeeded_ = false;
    accountsStored_ = 0;
    fileDate_ = TDateTime::Null();
    fileIdentifier_.clear();
    pending_.clear();
    employerLines_ = workerLines_ = employerWorkerLines_ = totalsLines_ = 0;
    employerSum_ = fileSum_ = 0;
    employerSituation_ = 0;
    employerSituations_.clear();
    bankEmployerNumber_ = 0;
    interestCreditDate_ = TDateTime::Null();
    // Ends any open bond without storing it and empties the replaced list.
    TArqCargaSaldo::Clear();
}

void TArqCargaSaldo::Clear()
{
    EndBond(false);
    replaced_.clear();
}

const TLayout* TArqCargaSaldo::LayoutOf(QChar recordType)
{
    switch (recordType.unicode()) {
    case '0':
        return &kHeader;
    case '1':
        return &kEmployer;
    case '2':
        return &kWorker;
    case '8':
        return &kTotals;
    case '9':
        return &kTrailer;
    default:
        return nullptr;
    }
}

// ================================================================== findings

void TArqCargaSaldo::Find(int message, const QString& content, int index, bool field)
{
    // A static empty element is used whenever there is no header or no line to name.
    static const TRegRegistro none;
    // Until the structure pass fills element 0, its type is empty, so findings made before that
    // name no header.
    const TRegRegistro& header =
        !records_.empty() && records_.front().recordType == QLatin1String("0") ? records_.front() : none;
    // A finding that is not about a field, or whose index falls outside records_, names neither
    // the employer nor the worker.
    const bool known = field && index >= 0 && static_cast<std::size_t>(index) < records_.size();
    const TRegRegistro& e = known ? records_[static_cast<std::size_t>(index)] : none;
    // Employer, worker and totals lines name the employer, but only a worker line names the
    // worker.
    const bool employer =
        e.recordType == QLatin1String("1") || e.recordType == QLatin1String("2") || e.recordType == QLatin1String("8");
    const bool worker = e.recordType == QLatin1String("2");
    // The record type is the line's first character with "0" in front of it, so a worker line
    // reports as "02".
    const QString recordType = field && index >= 0 ? QStringLiteral("0") + TypeOf(lines.value(index)) : QString();
    // Any finding marks the current line and the whole load as not clean. RecordPass sets
    // lineValid_ again for each line, but clean_ stays false until the end.
    lineValid_ = false;
    clean_ = false;
    FindIdentified(message, content, recordType, index + 1, header, e, employer, worker);
}

bool TArqCargaSaldo::Number(const TRecord& r, const char* field, const QString& label, int index)
{
    // Example: a balance whose text holds a letter reports 11 with the label followed by that
    // text.
    if (r.Valid(F(field)))
        return true;
    Find(11, label + r.Raw(F(field)), index);
    return false;
}

void TArqCargaSaldo::Filler(const TRecord& r, const char* field, int message, int index)
{
    // A constant field that does not hold its expected content is reported with the given message
    // and the field's text.
    if (!r.Valid(F(field)))
        Find(message, r.Raw(F(field)), index);
}

void TArqCargaSaldo::Sequence(const TRecord& r, int index)
{
    // Only the number format of the sequence is checked, not its order.
    Number(r, "sequence", QStringLiteral("Número Sequêncial: "), index);
}

// ================================================================== reading

bool TArqCargaSaldo::ReadFile()
{
    lines.clear();
    if (!OpenForReading()) {
        // An empty file opens with no lines: its structure is what is wrong.
        if (LastRead() != ReadResult::Empty) {
            // Any other failure to open is reported as 151 with the file name, as a finding about
            // the whole file.
            Find(151, fileName, -1, false);
            return false;
        }
    }
    Close();
    // Blank lines at the end are dropped before count is taken, so the trailer must be the last
    // line that is not blank.
    record::DropTrailingBlankLines(lines);
    count = static_cast<int>(lines.size());
    return true;
}

void TArqCargaSaldo::FillElement(int index, const TRegRegistro* lastEmployer)
{
    // The positions here repeat those of the layouts above, 1-based in field().
    TRegRegistro& e = records_[static_cast<std::size_t>(index)];
    const QString& line = lines[index];
    e = TRegRegistro{};
    e.recordType = QString(TypeOf(line));
    const auto field = [&line](int first, int length) { return line.mid(first - 1, length); };
    switch (TypeOf(line).unicode()) {
    case '0':
        e.inscriptionType = field(9, 1);
        e.inscription = field(10, 14);
        e.name = record::WithoutTrailingBlanks(field(24, 30));
        break;
    case '1':
        e.inscriptionType = field(72, 1);
        e.inscription = field(73, 14);
        e.name = record::WithoutTrailingBlanks(field(16, 40));
        break;
    case '2':
        e.inscriptionType = field(90, 1);
        e.inscription = field(91, 14);
        // A worker line takes the company name of the last 1 line before it.
        e.name = lastEmployer ? lastEmployer->name : QString();
        e.pis = field(105, 11);
        e.category = field(88, 2);
        e.admission = field(67, 8);
        e.workerName = record::WithoutTrailingBlanks(field(27, 40));
        break;
    case '8':
        // The totals line has no identification of its own: its findings
        // name the employer whose totals it carries.
        if (lastEmployer) {
            e.inscriptionType = lastEmployer->inscriptionType;
            e.inscription = lastEmployer->inscription;
            e.name = lastEmployer->name;
        }
        break;
    // A line of an unknown type keeps only its type character.
    default:
        break;
    }
}

// ================================================================== structure

bool TArqCargaSaldo::StructurePass()
{
    SetStep(progress_step::InProgress(2));
    const int n = static_cast<int>(lines.size());
    records_.assign(lines.size(), TRegRegistro{});
    const auto type = [this](int i) { return TypeOf(lines[i]); };
    // The header element is filled before the shape check, so a 401 finding already names the
    // responsible party.
    if (n >= 1 && type(0) == QLatin1Char('0'))
        FillElement(0, nullptr);
    // A first employer with situation 0 must have accounts, so the third line must be a 2. For
    // example, the types 0, 1 (situation 00), 8, 9 fail with 401, while 0, 1 (situation 05), 8, 9
    // pass this test.
    const bool accountsFollow = n >= 2 && SituationOf(lines[1]) == 0;
    if (n < 3 || type(0) != QLatin1Char('0') || type(1) != QLatin1Char('1') ||
        (accountsFollow && type(2) != QLatin1Char('2')) || type(n - 1) != QLatin1Char('9')) {
        Find(401, QString(), -1, false);
        return false;
    }
    const TRegRegistro* lastEmployer = nullptr;
    for (int i = 0; i < n; ++i) {
        if (CancelRequested())
            return false;
        const QString& line = lines[i];
        if (!LayoutOf(type(i))) {
            // A line with an unknown first character stops the pass with 113 and that character.
            Find(113, line.left(1), i, false);
            return false;
        }
        // A line of another width (another kind of file, or one whose text
        // was re-encoded) would have every field after the change misread.
        const int width = static_cast<int>(record::WithoutTrailingBlanks(line).size());
        const bool accountLine =
            type(i) == QLatin1Char('0') || type(i) == QLatin1Char('1') || type(i) == QLatin1Char('2');
        if (width > kLineWidth || (accountLine && line.size() < kLineWidth)) {
            Find(410, QString::number(line.size()), i, false);
            return false;
        }
        // Elements are filled in order, so each 2 or 8 line sees the last 1 line before it. The
        // pointer into records_ stays valid because records_ is not resized inside the loop.
        FillElement(i, lastEmployer);
        if (type(i) == QLatin1Char('1'))
            lastEmployer = &records_[static_cast<std::size_t>(i)];
        Advance();
    }
    int headers = 0;
    int trailers = 0;
    int situation = 0;
    // The second walk checks order: the 9 only as the last line, at most one 0 and one 9, and what
    // may follow each type.
    for (int i = 0; i < n; ++i) {
        if (CancelRequested())
            return false;
        const QString& t = records_[static_cast<std::size_t>(i)].recordType;
        const QString next = i + 1 < n ? records_[static_cast<std::size_t>(i + 1)].recordType : QString();
        if (t == QLatin1String("9") && i != n - 1) {
            Find(135, QString(), i, false);
            return false;
        }
        if ((t == QLatin1String("0") && ++headers > 1) || (t == QLatin1String("9") && ++trailers > 1)) {
            Find(135, QString(), i, false);
            return false;
        }
        bool wrong = false;
        if (t == QLatin1String("1")) {
            situation = SituationOf(lines[i]);
            // After a 1 line with situation 0 a 2 line must come next; with any other situation
            // the employer may go straight to its 8.
            wrong = situation == 0 && next != QLatin1String("2");
        } else if (t == QLatin1String("2")) {
            // Under a situation-0 employer, a 2 line must be followed by another 2 or by the 8;
            // under any other situation, anything may follow.
            wrong = next != QLatin1String("2") && next != QLatin1String("8") && situation == 0;
        } else if (t == QLatin1String("8")) {
            // An 8 line must be followed by the next employer or by the trailer.
            wrong = next != QLatin1String("1") && next != QLatin1String("9");
        }
        if (wrong) {
            // The index passed is i + 1, so the finding names the line after line i, the one that
            // broke the order.
            Find(135, QString(), i + 1, false);
            return false;
        }
        Advance();
    }
    SetStep(progress_step::Done(2));
    return true;
}

// ================================================================== totals

bool TArqCargaSaldo::TotalsPass()
{
    // The running counters are members that Initialize zeroes, so each load counts from 0.
    const int before = FindingCount();
    for (int i = 0; i < count; ++i) {
        if (CancelRequested())
            return false;
        const QChar type = TypeOf(lines[i]);
        const TLayout* layout = LayoutOf(type);
        if (!layout)
            continue;
        const TRecord r = record::Parse(lines[i], *layout);
        // compare reports a field that is no number as 11, and a number that differs from the
        // running figure with the given message.
        const auto compare = [&](const char* field, const QString& label, qint64 expected, int message) {
            if (Number(r, field, label, i) && r.Number(F(field)) != expected)
                Find(message, r.Raw(F(field)), i);
        };
        switch (type.unicode()) {
        case '1':
            // Each 1 line restarts the worker count and the balance sum that its own 8 line
            // checks.
            employerWorkerLines_ = 0;
            employerSum_ = 0;
            ++employerLines_;
            break;
        case '2':
            ++employerWorkerLines_;
            ++workerLines_;
            // A balance that is no number is reported and left out of both sums. For example,
            // numbers 10050 and 4950 under one employer add up to 15000, which that employer's 8
            // balanceSum must equal.
            if (Number(r, "balance", QStringLiteral("Saldo Base para Fins Rescisórios: "), i)) {
                employerSum_ += r.Number(QStringLiteral("balance"));
                fileSum_ += r.Number(QStringLiteral("balance"));
            }
            break;
        case '8':
            ++totalsLines_;
            compare("workerCount", QStringLiteral("Quantidade de Depósito Optante: "), employerWorkerLines_, 357);
            compare("balanceSum", QStringLiteral("Valor Total do Saldo Disponível: "), employerSum_, 358);
            break;
        case '9':
            compare("employerCount", QStringLiteral("Quantidade de Registro 1: "), employerLines_, 295);
            compare("workerCount", QStringLiteral("Quantidade de Registro 2: "), workerLines_, 343);
            compare("totalsCount", QStringLiteral("Quantidade de Registro 8: "), totalsLines_, 344);
            compare("balanceSum", QStringLiteral("Valor Total das Contas Apresentadas: "), fileSum_, 330);
            break;
        default:
            break;
        }
        Advance();
    }
    // Answers true when this pass recorded no finding, whatever the structure pass found before
    // it.
    return FindingCount() == before;
}

// ================================================================== records

void TArqCargaSaldo::RecordPass()
{
    // Worker records are checked only after both the header and their employer passed, and an
    // employer line that follows a failed header ends the pass.
    bool headerPassed = false;
    bool employerPassed = false;
    for (int i = 0; i < count; ++i) {
        if (CancelRequested()) {
            cancelled_ = true;
            break;
        }
        const QChar type = TypeOf(lines[i]);
        const TLayout* layout = LayoutOf(type);
        if (!layout)
            continue;
        const TRecord r = record::Parse(lines[i], *layout);
        // lineValid_ starts true for each line, and any Find made during that line's checks clears
        // it.
        lineValid_ = true;
        if (type == QLatin1Char('0')) {
            headerPassed = CheckHeader(r, i);
        } else if (type == QLatin1Char('1')) {
            if (!headerPassed)
                break;
            employerPassed = CheckEmployer(r, i);
        } else if (type == QLatin1Char('2') && headerPassed && employerPassed) {
            CheckWorker(r, i);
        }
        // FinishBond runs for every line that has a layout, whatever its type.
        FinishBond(i);
        Advance();
    }
    // A bond left open by a cancel is not whole: it goes.
    EndBond(false);
    // Step 3 shows as done only when some rows were stored.
    if (rowsStored_)
        SetStep(progress_step::Done(3));
}

// ================================================================== registry

void TArqCargaSaldo::MarkRegistry()
{
    // Without a file identifier, no protocol entry is marked.
    if (fileIdentifier_.trimmed().isEmpty())
        return;
    TProtocolo registry;
    registry.identifier = fileIdentifier_.trimmed();
    // The entry is marked with whether any rows were stored and with the time of the load.
    registry.MarkValid(rowsStored_, loadDateTime_);
}

// ================================================================== the load

bool TArqCargaSaldo::Load(const QString& file, TDateTime loadDateTime)
{
    // Initialize runs first, so nothing carries over from an earlier load.
    Initialize();
    fileName = file;
    loadDateTime_ = loadDateTime;
    bool aborted = false;
    try {
        ClearFindings();
        if (ReadFile()) {
            SetStep(progress_step::InProgress(1));
            // Empty elements let Find work before the structure pass fills them.
            records_.assign(lines.size(), TRegRegistro{});
            if (Progress())
                Progress()->SetMaximum(4 * count);
            SetStep(progress_step::Done(1));
            // The accounts are found in the register tree: the command line
            // has none built yet.
            if (!Arvore().HasEntries())
                Arvore().Build();
            // The record pass runs only when both the structure pass and the totals pass succeed;
            // a cancel during either of them sets cancelled_.
            if (StructurePass() && TotalsPass())
                RecordPass();
            else if (CancelRequested())
                cancelled_ = true;
            // The tree is rebuilt only when changes were recorded, with the gauge reset to the
            // tree's entry count.
            if (changesRecorded_) {
                if (Progress()) {
                    Progress()->SetMaximum(Arvore().EntryCount());
                    Progress()->SetPosition(0);
                }
                SetStep(progress_step::InProgress(4));
                Arvore().Build([this](int position, int) {
                    if (Progress())
                        Progress()->SetPosition(position);
                });
                // An employer without accounts has its situation only in
                // the tree.
                for (const auto& [inscription, situation] : employerSituations_)
                    if (Arvore().LocateEmployer(inscription))
                        Arvore().SetEntryAccountSituation(Arvore().Current().node, situation);
                SetStep(progress_step::Done(4));
            }
        }
    } catch (const ENegocio&) {
        // A finding the catalogue lacks: the file cannot be judged.
        if (LastResult() != QLatin1String("0396"))
            throw;
        aborted = true;
        // A bond still open is dropped without being stored.
        EndBond(false);
    }
    // A load the user stopped has not loaded the whole file.
    if (cancelled_)
        clean_ = false;
    MarkRegistry();
    if (!aborted)
        SetLastResult(rowsStored_ && !clean_ ? QStringLiteral("0253") : QStringLiteral("0402"));
    TArqCargaSaldo::Clear();
    // Answers true only for a clean load that did not abort.
    return clean_ && !aborted;
}

TOperationOutcome TArqCargaSaldo::Execute(IProgressSink& progress)
{
    SetProgress(&progress);
    TOperationOutcome outcome;
    // fileName must be set before Execute is called, and Load assigns it again from this copy.
    const QString file = fileName;
    outcome.success = Load(file, TDateTime::Now());
    // The result code stays empty on success; on failure it is the code that Load left.
    outcome.resultCode = outcome.success ? QString() : LastResult();
    outcome.findings = FindingCount();
    outcome.cancelled = cancelled_;
    outcome.confirmed = confirmationNeeded_;
    // The sink is detached so that no later call reaches the progress object passed in.
    SetProgress(nullptr);
    return outcome;
}
