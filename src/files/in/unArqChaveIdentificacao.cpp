/*
 * Checks and stores a fixed-width return file whose lines are typed 00 (header), 10 (employer) or
 * 40 (worker), 500 characters each. Load reads the lines and drops trailing blank ones. Run then
 * chains Structure, Identifiers and Records through RunPass, each pass running only if the one
 * before returned true, and ends with Store. Structure fills records_, one element per line, which
 * Identifiers and Find read afterwards, while Records and Store reparse each line with the layout
 * of its type. Store writes the header, then each employer under the header's identifier, then
 * each worker under the employer line that last preceded it, all in one transaction.
 */
#include "files/in/unArqChaveIdentificacao.h"

#include "db/unTDBUtils.h"
#include "movement/unHomologacao.h"
#include "register/unEmpresa.h"
#include "register/unTrabalhador.h"
#include "shell/Cp1252.h"
#include "shell/Dates.h"
#include "shell/ProgramFolder.h"
#include "shell/TextChecks.h"
#include "shell/unGlobal.h"

#include <QFile>
#include <limits>

using record::Kind;
using record::TLayout;
using record::TRecord;

namespace {

// Each entry is name, 1-based start, length and kind. The starts chain without gaps (1+2=3, 3+1=4,
// ... 496+5=501), so the twelve fields cover exactly positions 1 to 500.
constexpr record::TField kHeaderFields[] = {
    {"recordType", 1, 2, Kind::Text},
    {"inscriptionType", 3, 1, Kind::Digits},
    {"inscription", 4, 14, Kind::Digits},
    {"name", 18, 30, Kind::Text},
    {"fileIdentification", 48, 20, Kind::Text},
    {"application", 68, 1, Kind::Digits},
    {"unused", 69, 81, Kind::Text},
    {"state", 150, 1, Kind::Text},
    {"messageCode", 151, 4, Kind::Digits},
    {"message1", 155, 250, Kind::Text},
    {"message2", 405, 91, Kind::Text},
    {"sequence", 496, 5, Kind::Digits},
};

// Employer identification starts at 18, not at 3 as in the header. FillElement reads the same
// positions as literals, so a change here must be made there too.
constexpr record::TField kEmployerFields[] = {
    {"recordType", 1, 2, Kind::Text},      {"unused", 3, 15, Kind::Text},     {"inscriptionType", 18, 1, Kind::Digits},
    {"inscription", 19, 14, Kind::Digits}, {"name", 33, 40, Kind::Text},      {"establishment", 73, 14, Kind::Digits},
    {"guide", 87, 17, Kind::Digits},       {"unused2", 104, 47, Kind::Text},  {"messageCode", 151, 4, Kind::Digits},
    {"message1", 155, 250, Kind::Text},    {"message2", 405, 91, Kind::Text}, {"sequence", 496, 5, Kind::Digits},
};

// The worker's message fields start two positions later than in the other layouts (157 against
// 155) because databaseCode takes 151-152. message2 is shortened to 89 so that sequence still sits
// at 496-500.
constexpr record::TField kWorkerFields[] = {
    {"recordType", 1, 2, Kind::Text},
    {"unused", 3, 15, Kind::Text},
    {"inscriptionType", 18, 1, Kind::Digits},
    {"inscription", 19, 14, Kind::Digits},
    {"pis", 33, 11, Kind::Digits},
    {"admission", 44, 8, Kind::DateYmd},
    {"category", 52, 2, Kind::Digits},
    {"name", 54, 40, Kind::Text},
    {"bankWorker", 94, 11, Kind::Digits},
    {"movementCode", 105, 2, Kind::Text},
    {"movementDate", 107, 8, Kind::DateYmd},
    {"withdrawal", 115, 2, Kind::Text},
    {"unused2", 117, 1, Kind::Text},
    {"alimony", 118, 1, Kind::Text},
    {"key", 119, 23, Kind::Text},
    {"validity", 142, 8, Kind::DateYmd},
    {"unused3", 150, 1, Kind::Text},
    {"databaseCode", 151, 2, Kind::Text},
    {"messageCode", 153, 4, Kind::Digits},
    {"message1", 157, 250, Kind::Text},
    {"message2", 407, 89, Kind::Text},
    {"sequence", 496, 5, Kind::Digits},
};

// The tag, line length and field table are what record::Parse is given. The tag matches the two
// characters TypeOf reads.
constexpr TLayout kHeader{"00", TArqChaveIdentificacao::kLineLength, kHeaderFields};
constexpr TLayout kEmployer{"10", TArqChaveIdentificacao::kLineLength, kEmployerFields};
constexpr TLayout kWorker{"40", TArqChaveIdentificacao::kLineLength, kWorkerFields};

// Field names are looked up in TRecord as QString; this wraps the literal names passed to Raw,
// Text, Number, Date and Valid.
QString F(const char* name)
{
    return QLatin1String(name);
}

// Positions 1-2 as a number; anything else is -1.
int TypeOf(const QString& line)
{
    // A line shorter than two characters gives a shorter left(2) and is rejected by the size
    // check. "40" gives 40, "00" gives 0, and "4A" gives -1, which Known never accepts.
    const QString t = line.left(2);
    if (t.size() != 2 || !AllDigits(t))
        return -1;
    return t.toInt();
}

bool Known(int type)
{
    // Only the three types this file has a layout for. Structure stops at the first other one with
    // finding 113.
    return type == 0 || type == 10 || type == 40;
}

// "yyyymmdd" as the record array keeps dates: "ddmmyyyy".
QString DmyOf(const QString& ymd)
{
    // Text of any other length is passed through unchanged. "12345678" becomes "78561234": day
    // from characters 7-8, month from 5-6, year from 1-4.
    if (ymd.size() != 8)
        return ymd;
    return ymd.mid(6, 2) + ymd.mid(4, 2) + ymd.left(4);
}

QString Message(const TRecord& r)
{
    // The two message fields are joined before trimming, so a message that runs from message1 into
    // message2 stays one text.
    return TrimSingleByte(r.Raw(F("message1")) + r.Raw(F("message2")));
}

// 2: before 1900, or 01/01/1900.
bool TooEarly(TDateTime date)
{
    // Null and invalid dates are excluded first, so callers can report those under a different
    // finding.
    return !date.IsNull() && !date.IsInvalid() && DateValidity(date) == 2;
}

} // namespace

TArqChaveIdentificacao::TArqChaveIdentificacao() : TArquivoEntrada(4)
{
    // Qualified so the call names this class's Initialize explicitly while the object is under
    // construction.
    TArqChaveIdentificacao::Initialize();
}

TArqChaveIdentificacao::~TArqChaveIdentificacao() = default;

const TLayout& TArqChaveIdentificacao::HeaderLayout()
{
    return kHeader;
}

const TLayout& TArqChaveIdentificacao::EmployerLayout()
{
    return kEmployer;
}

const TLayout& TArqChaveIdentificacao::WorkerLayout()
{
    return kWorker;
}

void TArqChaveIdentificacao::Initialize()
{
    // Resets what a previous load left (records, stored identifier, counts, last result, findings)
    // so a reused object starts with none of it. lines is not cleared here; Load does that itself.
    ClearMessageCode();
    SetLastResult(QString());
    records_.clear();
    storedIdentifier_.clear();
    employers_ = 0;
    workers_ = 0;
    ResetFindings();
}

// Names a finding after the header element (when the first element is typed 00) and after the
// line's own element. The employer and worker flags say whether the finding also carries that
// line's employer or worker identification; both are off when onlyResponsible is set.
void TArqChaveIdentificacao::Find(int message, const QString& content, int index, bool onlyResponsible)
{
    // A static empty element stands in for a missing header or an index outside records_, so the
    // references always bind to something.
    static const TRegRegistro none;
    const TRegRegistro& header =
        !records_.empty() && records_.front().recordType == QLatin1String("00") ? records_.front() : none;
    const bool known = index >= 0 && static_cast<std::size_t>(index) < records_.size();
    const TRegRegistro& e = known ? records_[static_cast<std::size_t>(index)] : none;
    // A 40 line counts as an employer line too, since FillElement gives it the inscription and the
    // last employer's name.
    const bool employer =
        !onlyResponsible && (e.recordType == QLatin1String("10") || e.recordType == QLatin1String("40"));
    const bool worker = !onlyResponsible && e.recordType == QLatin1String("40");
    QString recordType = e.recordType;
    // Before Structure has filled an element its type is empty, so the raw first two characters of
    // the line are used instead.
    if (known && recordType.isEmpty())
        recordType = lines[index].left(2);
    // The index becomes a 1-based line number. 0 stands for the whole file, which is what -1 or
    // any out-of-range index gives.
    FindIdentified(message, content, recordType, known ? index + 1 : 0, header, e, employer, worker);
}

void TArqChaveIdentificacao::Integer(const TRecord& r, const char* field, const QString& label, int index)
{
    // Validity follows the field's kind in the layout. The finding carries the label followed by
    // the raw text, e.g. "Código da Mensagem: " plus "12A4".
    if (!r.Valid(F(field)))
        Find(11, label + r.Raw(F(field)), index);
}

void TArqChaveIdentificacao::KeepCopy() const
{
    // Writes every line in CP1252 with CRLF endings, replacing any earlier copy. If the file
    // cannot be opened, nothing is written and the load goes on.
    QFile copy(ProgramPath(QStringLiteral("TESTE_OCORRENCIA_CHAVE.txt")));
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const QString& line : lines)
        copy.write(cp1252::Encode(line) + "\r\n");
}

bool TArqChaveIdentificacao::Load(const QString& file, TDateTime loadDate)
{
    // Initialize runs first so records and counts from an earlier load cannot mix with this one.
    Initialize();
    fileName = file;
    loadDate_ = loadDate;
    ClearFindings();
    SetStep(progress_step::InProgress(1));
    lines.clear();
    // An empty file is not a read error here. It falls through with no lines and is reported below
    // under the same finding 151.
    if (!OpenForReading() && LastRead() != ReadResult::Empty) {
        Find(151, file, -1);
        return false;
    }
    Close();
    // Blank lines at the end are dropped before count is taken, so a file saved with extra line
    // ends is not rejected by the type or length checks.
    record::DropTrailingBlankLines(lines);
    count = static_cast<int>(lines.size());
    if (lines.isEmpty()) {
        // Nothing to answer for: not an occurrence file.
        Find(151, file, -1);
        return false;
    }
    return Run();
}

bool TArqChaveIdentificacao::Run()
{
    // Run can be called on its own with lines already set; a missing load date then defaults to
    // today.
    if (loadDate_.IsNull())
        loadDate_ = TDateTime::Today();
    // One element per line, so index i in records_ always matches lines[i].
    records_.assign(lines.size(), TRegRegistro{});
    if (Progress())
        Progress()->SetMaximum(4 * static_cast<int>(lines.size()));
    if (global::GravaArquivo() == QLatin1String("S"))
        KeepCopy();
    // && stops at the first pass that returns false, so Store only runs after all three passes
    // came back true.
    return RunPass([this] { return Structure(); }) && RunPass([this] { return Identifiers(); }) &&
           RunPass([this] { return Records(); }) && Store();
}

TOperationOutcome TArqChaveIdentificacao::Execute(IProgressSink& progress)
{
    // The sink is set only for this run and cleared afterwards, so no later call reports to a sink
    // that may no longer exist.
    SetProgress(&progress);
    TOperationOutcome outcome;
    // Load is given fileName, which must have been set beforehand.
    outcome.success = Load(fileName, TDateTime::Today());
    // On success resultCode stays empty; otherwise it takes whatever code was last set.
    outcome.resultCode = outcome.success ? QString() : LastResult();
    outcome.findings = FindingCount();
    outcome.cancelled = StoppedByCancel();
    SetProgress(nullptr);
    return outcome;
}

// ================================================================== structure

void TArqChaveIdentificacao::FillElement(int index, const QString& lastCompanyName)
{
    TRegRegistro& e = records_[static_cast<std::size_t>(index)];
    const QString& line = lines[index];
    // Positions are 1-based as in the layouts, while mid takes 0-based, hence first - 1. On a
    // short line mid returns less or nothing.
    const auto field = [&line](int first, int length) { return line.mid(first - 1, length); };
    e.recordType = field(1, 2);
    // The header keeps its inscription at 3-17 and its name at 18-47, as in kHeaderFields, and
    // stops here.
    if (e.recordType == QLatin1String("00")) {
        e.inscriptionType = field(3, 1);
        e.inscription = field(4, 14);
        e.name = record::WithoutTrailingBlanks(field(18, 30));
        return;
    }
    e.inscriptionType = field(18, 1);
    e.inscription = field(19, 14);
    // An employer line stores its own name, which Structure then passes to the worker lines after
    // it.
    if (e.recordType == QLatin1String("10")) {
        e.name = record::WithoutTrailingBlanks(field(33, 40));
        return;
    }
    // A worker line has no company name of its own. It takes the last employer's name handed in by
    // Structure.
    e.name = lastCompanyName;
    e.pis = field(33, 11);
    e.category = field(52, 2);
    // Admission is kept as ddmmyyyy, the form the element array uses, while the line holds
    // yyyymmdd.
    e.admission = DmyOf(field(44, 8));
    e.workerName = record::WithoutTrailingBlanks(field(54, 40));
    e.movementCode = field(105, 2);
}

bool TArqChaveIdentificacao::Structure()
{
    const int n = static_cast<int>(lines.size());
    if (n >= 1 && TypeOf(lines[0]) == 0)
        FillElement(0, QString());
    QString company;
    bool employerSeen = false;
    // Each line is filled before its position is checked, so a finding at i can already name that
    // line's element.
    for (int i = 0; i < n; ++i) {
        if (CancelRequested())
            return false;
        const int type = TypeOf(lines[i]);
        // The first unknown type stops the pass, and the finding carries the two characters as
        // read.
        if (!Known(type)) {
            Find(113, lines[i].left(2), i);
            return false;
        }
        FillElement(i, company);
        if (type == 10) {
            // Later worker lines are filled with this name until the next employer line.
            company = records_[static_cast<std::size_t>(i)].name;
            employerSeen = true;
        }
        // One header, first; each worker after its employer's guide line:
        // the results are stored by employer line, a worker before any
        // would belong to none.
        if ((type == 0) != (i == 0) || (type == 40 && !employerSeen)) {
            // Example: 00, 40, 10 stops at index 1. 10, 00 stops at index 0 because the first line
            // is no header. A second 00 stops at its own index.
            Find(135, QString(), i);
            return false;
        }
        Advance();
    }
    return true;
}

// ================================================================== identifiers

bool TArqChaveIdentificacao::Identifiers()
{
    // One validator object is reused for every line. Related data is not loaded since only the
    // type and inscription are checked.
    TEmpresa establishment;
    establishment.SetLoadRelated(false);
    TTrabalhador worker;
    for (int i = 0; i < static_cast<int>(records_.size()); ++i) {
        if (CancelRequested())
            return false;
        Advance();
        // Trailing blanks are removed before measuring, so the line's last non-blank character
        // must sit at position 500, and a longer line fails too. The pass stops at the first such
        // line.
        if (record::WithoutTrailingBlanks(lines[i]).size() != kLineLength) {
            Find(410, QString(), i);
            return false;
        }
        const TRegRegistro& e = records_[static_cast<std::size_t>(i)];
        const bool employerLine = e.recordType == QLatin1String("10");
        const bool workerLine = e.recordType == QLatin1String("40");
        // Reset so that a line whose type is not digits is checked as 0, not with the previous
        // line's value.
        establishment.inscriptionType = 0;
        // On an employer line, a non-digit or empty type gives finding 11. On header and worker
        // lines, type 0 goes through ValidateType and its own message code is reported.
        if (!AllDigits(e.inscriptionType) || e.inscriptionType.isEmpty()) {
            if (employerLine)
                Find(11, QStringLiteral("Tipo de Inscrição: ") + e.inscriptionType, i);
            else if (!establishment.ValidateType())
                Find(establishment.MessageCode().toInt(), e.inscriptionType, i);
        } else {
            establishment.inscriptionType = e.inscriptionType.toInt();
            if (!establishment.ValidateType())
                Find(establishment.MessageCode().toInt(), e.inscriptionType, i);
        }
        // The inscription is checked on every line type; only digits reach ValidateInscription.
        if (!AllDigits(e.inscription) || e.inscription.isEmpty()) {
            Find(11, QStringLiteral("Inscrição: ") + e.inscription, i);
        } else {
            establishment.inscription = e.inscription;
            if (!establishment.ValidateInscription())
                Find(establishment.MessageCode().toInt(), e.inscription, i);
        }
        // PIS, admission and category exist only on worker lines.
        if (!workerLine)
            continue;
        if (!AllDigits(e.pis) || e.pis.isEmpty()) {
            Find(11, QStringLiteral("PIS/PASEP: ") + e.pis, i);
        } else {
            worker.pis = e.pis;
            if (!worker.ValidatePis())
                Find(worker.MessageCode().toInt(), e.pis, i);
        }
        // The raw text of positions 44-51 is used for the finding. It is read from the line
        // because the element keeps admission reordered.
        const QString admission = lines[i].mid(43, 8);
        const TDateTime date = record::Parse(lines[i], kWorker).Date(F("admission"));
        // TooEarly is tested first and excludes null and invalid dates, which then fall to finding
        // 212.
        if (TooEarly(date))
            Find(43, admission, i);
        else if (date.IsInvalid() || date.IsNull())
            // No results can be kept for a worker without an admission date.
            Find(212, QStringLiteral("Data de Admissão: ") + admission, i);
        if (!AllDigits(e.category) || e.category.isEmpty())
            Find(11, QStringLiteral("Categoria: ") + e.category, i);
    }
    SetStep(progress_step::Done(1));
    return true;
}

// ================================================================== records

bool TArqChaveIdentificacao::Records()
{
    SetStep(progress_step::InProgress(2));
    // Header and employer names are both checked through one TEmpresa with ValidateName(true);
    // worker names go through TTrabalhador.
    TEmpresa named;
    named.SetLoadRelated(false);
    TTrabalhador worker;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (CancelRequested())
            return false;
        Advance();
        // The type comes from the element Structure filled. Since Structure allowed only 00, 10
        // and 40, the final else handles 40 lines.
        const QString& type = records_[static_cast<std::size_t>(i)].recordType;
        if (type == QLatin1String("00")) {
            const TRecord r = record::Parse(lines[i], kHeader);
            named.name = r.Text(F("name"));
            if (!named.ValidateName(true))
                Find(named.MessageCode().toInt(), named.name, i);
            Integer(r, "application", QStringLiteral("Código do Aplicativo: "), i);
            Integer(r, "messageCode", QStringLiteral("Código da Mensagem: "), i);
            Integer(r, "sequence", QStringLiteral("Número Sequêncial: "), i);
        } else if (type == QLatin1String("10")) {
            const TRecord r = record::Parse(lines[i], kEmployer);
            named.name = r.Text(F("name"));
            if (!named.ValidateName(true))
                Find(named.MessageCode().toInt(), named.name, i);
            Integer(r, "establishment", QStringLiteral("Código do Estabelecimento: "), i);
            Integer(r, "guide", QStringLiteral("Identificador ZOLT: "), i);
            Integer(r, "messageCode", QStringLiteral("Código da Mensagem: "), i);
            Integer(r, "sequence", QStringLiteral("Número Sequêncial: "), i);
        } else {
            const TRecord r = record::Parse(lines[i], kWorker);
            worker.name = r.Text(F("name"));
            if (!worker.ValidateName())
                Find(worker.MessageCode().toInt(), worker.name, i);
            const TDateTime movement = r.Date(F("movementDate"));
            // A date before the limit is reported with the label alone; an invalid one is reported
            // with its raw text.
            if (TooEarly(movement))
                Find(43, QStringLiteral("Data de Movimentação: "), i);
            else if (movement.IsInvalid())
                Find(212, QStringLiteral("Data de Movimentação: ") + r.Raw(F("movementDate")), i);
            // A key's validity that is no date could not be stored.
            if (r.Date(F("validity")).IsInvalid())
                Find(212, r.Raw(F("validity")), i);
            // onlyResponsible keeps this finding from carrying the employer and worker
            // identification.
            if (!r.Valid(F("messageCode")))
                Find(11, QStringLiteral("Código da Mensagem: ") + r.Raw(F("messageCode")), i, true);
            Integer(r, "sequence", QStringLiteral("Número Sequêncial: "), i);
        }
    }
    SetStep(progress_step::Done(2));
    return true;
}

// ================================================================== store

bool TArqChaveIdentificacao::Store()
{
    SetStep(progress_step::InProgress(3));
    // The header's own file identification is not looked for among the
    // stored results: those carry the numbers this load gives, and a header
    // whose identification happened to equal one of them would delete
    // another file's results. Each load is kept under a number of its own.
    TDBUtils& db = global::Db();
    // Every row is written inside one transaction. Any return before Commit leaves
    // storedIdentifier_ and the counts as Initialize set them.
    try {
        TransactionGuard transaction(db);
        // responsible and employer live across the loop. Each employer takes
        // responsible.identifier as it stands after the header's Insert, and each worker takes the
        // employer fields as last filled. Structure's rules (header first, each worker after an
        // employer) make sure these are set before use.
        TResponsavelHmlgo responsible;
        TEmpresaHmlgo employer;
        int employers = 0;
        int workers = 0;
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            if (CancelRequested())
                return false;
            Advance();
            const QString& type = records_[static_cast<std::size_t>(i)].recordType;
            bool stored = false;
            if (type == QLatin1String("00")) {
                const TRecord r = record::Parse(lines[i], kHeader);
                responsible.inscriptionType = static_cast<int>(r.Number(F("inscriptionType")));
                responsible.inscription = r.Number(F("inscription"));
                responsible.name = r.Text(F("name"));
                responsible.returnDate = loadDate_;
                responsible.state = r.Raw(F("state"));
                responsible.messageCode = r.Raw(F("messageCode"));
                responsible.messageText = Message(r);
                stored = responsible.Insert();
            } else if (type == QLatin1String("10")) {
                const TRecord r = record::Parse(lines[i], kEmployer);
                employer.identifier = responsible.identifier;
                employer.employerLine = static_cast<int>(r.Number(F("sequence")));
                employer.guideIdentifier = r.Number(F("guide"));
                employer.establishment = r.Number(F("establishment"));
                employer.inscriptionType = static_cast<int>(r.Number(F("inscriptionType")));
                employer.inscription = r.Number(F("inscription"));
                employer.name = r.Text(F("name"));
                employer.messageCode = r.Raw(F("messageCode"));
                employer.messageText = Message(r);
                stored = employer.Insert();
                // Only rows whose Insert returned true are counted; a false return ends the loop
                // below anyway.
                employers += stored ? 1 : 0;
            } else {
                const TRecord r = record::Parse(lines[i], kWorker);
                TEmpregadoHmlgo w;
                w.identifier = responsible.identifier;
                w.guideIdentifier = employer.guideIdentifier;
                w.establishment = employer.establishment;
                w.employerLine = employer.employerLine;
                w.pis = r.Number(F("pis"));
                w.admission = r.Date(F("admission"));
                w.category = static_cast<int>(r.Number(F("category")));
                const qint64 bankWorker = r.Number(F("bankWorker"));
                // Eleven digits can reach 99,999,999,999, above 2,147,483,647. Such a value, or a
                // non-digit field, leaves bankWorkerNumber at its default.
                if (r.Valid(F("bankWorker")) && bankWorker <= std::numeric_limits<qint32>::max())
                    w.bankWorkerNumber = static_cast<qint32>(bankWorker);
                w.workerLine = static_cast<int>(r.Number(F("sequence")));
                w.name = r.Text(F("name"));
                w.withdrawalCode = r.Text(F("withdrawal"));
                w.validity = r.Date(F("validity"));
                w.key = r.Text(F("key"));
                w.databaseCode = r.Text(F("databaseCode"));
                w.messageCode = r.Raw(F("messageCode"));
                w.messageText = Message(r);
                w.movementCode = r.Text(F("movementCode"));
                w.movementDate = r.Date(F("movementDate"));
                stored = w.Insert();
                workers += stored ? 1 : 0;
            }
            // The first failed insert ends the store with result "0144" before the commit is
            // reached.
            if (!stored) {
                SetLastResult(QStringLiteral("0144"));
                return false;
            }
        }
        // The identifier and counts are set only after the commit.
        transaction.Commit();
        storedIdentifier_ = responsible.identifier;
        employers_ = employers;
        workers_ = workers;
    } catch (const std::exception&) {
        // An exception from any insert or from the transaction ends the store the same way as a
        // failed insert.
        SetLastResult(QStringLiteral("0144"));
        return false;
    }
    SetStep(progress_step::Done(3));
    return true;
}
