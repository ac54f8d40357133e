/*
 * Builds the balance request file from register records and delivers it as a sealed envelope.
 * BalanceRequestRecords reads the bonds that have termination data as type "40" records sorted by
 * employer. TLinhasSolicitacao turns them into numbered lines, with one employer line each time
 * the employer changes, between a header and a trailer. TSolicitacaoSaldoRecisorio::Request drives
 * the work: it asks for the envelope path, then hands DeliverRequest three steps, Build, Register
 * and Seal, which share identifier_, lines and fileName through the object. The file identifier is
 * made from the header's own first 31 characters, so HeaderStart must run before the header line
 * is added.
 */
#include "files/out/unSolicitacaoSaldo.h"

#include "db/unTDBUtils.h"
#include "files/out/EnvelopeWorkFolder.h"
#include "files/out/uEnvelopadorRVK.h"
#include "files/out/unProtocolo.h"
#include "register/unResponsavel.h"
#include "shell/ConversionError.h"
#include "shell/Conversions.h"
#include "shell/FileIdentifier.h"
#include "shell/ProgramFolder.h"
#include "shell/SqlLiterals.h"
#include "shell/UserInteraction.h"
#include "shell/unGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

using record::Kind;
using record::TLayout;
using record::TValues;

namespace solicitacao {
namespace {

// ------------------------------------------------------------------ layouts

// Header: the responsible party, the day of the request and the file
// identifier, which sums the 31 characters before it.
constexpr record::TField kHeaderFields[] = {
    {"Tipo", 1, 1, Kind::Constant, "0"},      {"TipoInscricao", 2, 1, Kind::Digits},
    {"Inscricao", 3, 14, Kind::Text}, // the digits, left-aligned
    {"DataGeracao", 17, 8, Kind::DateDmy},    {"Icp", 25, 3, Kind::Constant, "ICP"},
    {"Brancos1", 28, 3, Kind::Constant, " "}, {"Um", 31, 1, Kind::Constant, "1"},
    {"Identificador", 32, 30, Kind::Digits},  {"Sequencia", 62, 6, Kind::Digits},
};
// The widths of each layout add up to kLineWidth: here 1+1+14+8+3+3+1+30+6 = 67, with the sequence
// in 62 to 67.
constexpr TLayout kHeader{"0", kLineWidth, kHeaderFields};

// Employer: before the first worker of each employer.
constexpr record::TField kEmployerFields[] = {
    {"Tipo", 1, 1, Kind::Constant, "1"}, {"TipoInscricao", 2, 1, Kind::Digits},
    {"Inscricao", 3, 14, Kind::Digits},  {"Brancos1", 17, 10, Kind::Constant, " "},
    {"Um", 27, 1, Kind::Constant, "1"},  {"Brancos2", 28, 34, Kind::Constant, " "},
    {"Sequencia", 62, 6, Kind::Digits},
};
// 1+1+14+10+1+34+6 = 67. The inscription here is Digits, while the header writes it as Text.
constexpr TLayout kEmployer{"1", kLineWidth, kEmployerFields};

// Worker: the bond whose balance is asked for.
constexpr record::TField kWorkerFields[] = {
    {"Tipo", 1, 1, Kind::Constant, "2"},      {"TipoInscricao", 2, 1, Kind::Digits},
    {"Inscricao", 3, 14, Kind::Digits},       {"Pis", 17, 11, Kind::Digits},
    {"Categoria", 28, 2, Kind::Digits},       {"Admissao", 30, 8, Kind::DateDmy},
    {"Brancos", 38, 24, Kind::Constant, " "}, {"Sequencia", 62, 6, Kind::Digits},
};
// Type, inscription, PIS, category and admission are the same values Register stores for the
// worker, so each worker line has a registry row with the same key.
constexpr TLayout kWorker{"2", kLineWidth, kWorkerFields};

// Trailer: how many employer lines the file has.
constexpr record::TField kTrailerFields[] = {
    {"Tipo", 1, 1, Kind::Constant, "9"},
    {"Empregadores", 2, 6, Kind::Digits},
    {"Brancos", 8, 54, Kind::Constant, " "},
    {"Sequencia", 62, 6, Kind::Digits},
};
// Only employer lines are counted here; TLinhasSolicitacao also counts workers, but that count is
// not written to the file.
constexpr TLayout kTrailer{"9", kLineWidth, kTrailerFields};

// These are the codes TLinhasSolicitacao puts in result_ when a line cannot be made, with the
// meanings given on LastResult().
const QString kNotANumber = QStringLiteral("0011");
const QString kNoAdmission = QStringLiteral("0046");

// Only ASCII 0 to 9 pass, so signs, inner spaces and digits of other scripts are refused.
bool AllDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The employer of a worker record, as a key that ignores how many leading
// zeros the record's text carries.
struct EmployerKey {
    QString type;
    // The inscription is compared as a number, so "00000000000012" and "12" are the same employer;
    // the type stays trimmed text.
    qint64 inscription = -1;
    bool operator==(const EmployerKey&) const = default;
};

EmployerKey KeyOf(const TRegRegistro& r)
{
    return {r.inscriptionType.trimmed(), ToInt64(r.inscription.trimmed())};
}

} // namespace

// These accessors expose the constant layouts, so code outside this file reads lines back with the
// same positions that wrote them.
const TLayout& HeaderLayout()
{
    return kHeader;
}
const TLayout& EmployerLayout()
{
    return kEmployer;
}
const TLayout& WorkerLayout()
{
    return kWorker;
}
const TLayout& TrailerLayout()
{
    return kTrailer;
}

bool IsRequestedWorker(const TRegRegistro& record)
{
    // BalanceRequestRecords marks every record it builds as "40", so its arrays hold only
    // requested workers; other arrays may mix in other record types.
    return record.recordType == QLatin1String("40");
}

QString HeaderStart(int inscriptionType, const QString& inscriptionDigits, TDateTime generated)
{
    // Formats a full header without the identifier or sequence and keeps characters 1 to 31 (Tipo
    // through Um), which depend on neither of them. A format failure gives an empty text, which
    // makes Build stop.
    const record::TFormatted f = record::Format(TValues()
                                                    .Number(QStringLiteral("TipoInscricao"), inscriptionType)
                                                    .Text(QStringLiteral("Inscricao"), inscriptionDigits)
                                                    .Date(QStringLiteral("DataGeracao"), generated),
                                                kHeader);
    return f.Ok() ? f.line.left(31) : QString();
}

bool TLinhasSolicitacao::Add(const TValues& values, const TLayout& layout)
{
    // Sequencia comes from the line count, so the header is 1 and the trailer's number equals the
    // total number of lines. A refused line is not appended, so the numbers stay consecutive.
    TValues numbered = values;
    numbered.Number(QStringLiteral("Sequencia"), lines_.size() + 1);
    const record::TFormatted f = record::Format(numbered, layout);
    // Every format failure maps to kNotANumber, whichever field caused it.
    if (!f.Ok()) {
        error_ = f.error;
        result_ = kNotANumber;
        return false;
    }
    lines_.append(f.line);
    return true;
}

bool TLinhasSolicitacao::AddHeader(int inscriptionType, const QString& inscriptionDigits, TDateTime generated,
                                   const QString& fileIdentifier)
{
    return Add(TValues()
                   .Number(QStringLiteral("TipoInscricao"), inscriptionType)
                   .Text(QStringLiteral("Inscricao"), inscriptionDigits)
                   .Date(QStringLiteral("DataGeracao"), generated)
                   .Digits(QStringLiteral("Identificador"), fileIdentifier),
               kHeader);
}

bool TLinhasSolicitacao::AddWorkers(const TArrRegRegistro& records)
{
    // This starts empty, so the first worker always opens an employer line.
    std::optional<EmployerKey> previous;
    for (const TRegRegistro& r : records) {
        if (!IsRequestedWorker(r))
            continue;
        // The trimmed copies are what is checked and written; the key for the employer comparison
        // is taken separately through KeyOf.
        const QString type = r.inscriptionType.trimmed();
        const QString inscription = r.inscription.trimmed();
        const QString pis = r.pis.trimmed();
        // An empty key field would be written as zeros: a worker the bank
        // cannot find, asked for in the employer's name.
        if (!AllDigits(type) || !AllDigits(inscription) || !AllDigits(pis) || !AllDigits(r.category.trimmed())) {
            error_ = QStringLiteral("inscrição, PIS ou categoria sem número: ") + type + QLatin1Char(':') +
                     inscription + QLatin1Char(':') + pis + QLatin1Char(':') + r.category;
            result_ = kNotANumber;
            return false;
        }
        // Admission arrives as ddMMyyyy text, the form BalanceRequestRecords writes. Text that
        // gives no date stops the build with kNoAdmission before any line for this worker is
        // added.
        const TDateTime admission = record::DateOfText(r.admission.trimmed());
        if (!admission.IsSet()) {
            error_ = QStringLiteral("admissão inválida: ") + r.admission;
            result_ = kNoAdmission;
            return false;
        }
        // Employer lines depend on each employer's records being next to each other. With
        // employers A, B, A in that order, the file gets three employer lines and employers_
        // becomes 3.
        const EmployerKey key = KeyOf(r);
        if (!previous || !(*previous == key)) {
            if (!Add(TValues()
                         .Digits(QStringLiteral("TipoInscricao"), type)
                         .Digits(QStringLiteral("Inscricao"), inscription),
                     kEmployer))
                return false;
            // employers_ counts only lines that were actually added, and it is the value
            // AddTrailer writes.
            ++employers_;
            previous = key;
        }
        if (!Add(TValues()
                     .Digits(QStringLiteral("TipoInscricao"), type)
                     .Digits(QStringLiteral("Inscricao"), inscription)
                     .Digits(QStringLiteral("Pis"), pis)
                     .Digits(QStringLiteral("Categoria"), r.category.trimmed())
                     .Date(QStringLiteral("Admissao"), admission),
                 kWorker))
            return false;
        ++workers_;
    }
    return true;
}

bool TLinhasSolicitacao::AddTrailer()
{
    // With two employers and five workers, Empregadores is 2 and the trailer's sequence is 1 + 2 +
    // 5 + 1 = 9.
    return Add(TValues().Number(QStringLiteral("Empregadores"), employers_), kTrailer);
}

} // namespace solicitacao

// ---------------------------------------------------------------- the register

TArrRegRegistro BalanceRequestRecords(std::optional<std::pair<int, qint64>> employer)
{
    // Selects bonds of employers whose state is 'E' or 'A' and that have a termination row with
    // the same employer, PIS, category and admission.
    QString sql = QStringLiteral(
        "SELECT V.NU_TIPO_INSO_EMPRA, V.NU_INSCRICAO, V.NU_PIS, V.NU_CATEGORIA, V.DT_ADMISSAO_VINCULO, "
        "E.NO_RAZAO_SOCIAL, T.NO_EMPREGADO FROM QDVTBG04_VINCULO_EMPREGATICIO V "
        "JOIN QDVTBG02_EMPRESA E ON E.NU_TIPO_INSO_EMPRA = V.NU_TIPO_INSO_EMPRA AND E.NU_INSCRICAO = V.NU_INSCRICAO "
        "JOIN QDVTBG03_EMPREGADO T ON T.NU_PIS = V.NU_PIS "
        "WHERE E.IC_ESTADO_EMPRESA IN ('E', 'A') AND EXISTS (SELECT 1 FROM QDVTBG06_INFORMACAO_RESCISAO R "
        "WHERE R.NU_TIPO_INSO_EMPRA = V.NU_TIPO_INSO_EMPRA AND R.NU_INSCRICAO = V.NU_INSCRICAO "
        "AND R.NU_PIS = V.NU_PIS AND R.NU_CATEGORIA = V.NU_CATEGORIA "
        "AND R.DT_ADMISSAO_VINCULO = V.DT_ADMISSAO_VINCULO)");
    // The employer filter is appended after the EXISTS subquery's closing parenthesis, so it joins
    // the outer WHERE with AND.
    if (employer)
        sql += QStringLiteral(" AND V.NU_TIPO_INSO_EMPRA = ") + SqlInteger(employer->first) +
               QStringLiteral(" AND V.NU_INSCRICAO = ") + SqlInt64(employer->second);
    // Sorting by employer first lets AddWorkers and Register write one employer line and one
    // employer row per employer.
    sql += QStringLiteral(" ORDER BY V.NU_TIPO_INSO_EMPRA, V.NU_INSCRICAO, V.NU_PIS, V.DT_ADMISSAO_VINCULO, "
                          "V.NU_CATEGORIA");
    TArrRegRegistro records;
    auto rows = global::Db().Select(sql);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        TRegRegistro r;
        r.recordType = QStringLiteral("40");
        r.inscriptionType = rows->Fields(0).AsString();
        // Numbers go back to zero-padded text of the field width: inscription 12 becomes
        // "00000000000012", and category 5 becomes "05".
        r.inscription = PadLeftZeros(QString::number(rows->Fields(1).AsInt64()), 14);
        r.pis = PadLeftZeros(QString::number(rows->Fields(2).AsInt64()), 11);
        r.category = PadLeftZeros(QString::number(rows->Fields(3).AsInteger()), 2);
        // The ddMMyyyy form is the one record::DateOfText reads back in AddWorkers and Register.
        r.admission = rows->Fields(4).AsDateOrNull().Format(QStringLiteral("ddMMyyyy"));
        r.name = rows->Fields(5).AsString().trimmed();
        r.workerName = rows->Fields(6).AsString().trimmed();
        records.push_back(std::move(r));
    }
    return records;
}

// ---------------------------------------------------------------- the writer

namespace {

const QString kEnvelopeNotWritten = QStringLiteral("0524");
const QString kNoData = QStringLiteral("0088");

// Each kind of request has its own hidden work folder beside the envelope.
const QString kWorkPrefix = QStringLiteral(".SolicitacaoIS-");

} // namespace

QString TSolicitacaoSaldoRecisorio::DefaultFolder()
{
    return ProgramPath(QStringLiteral("Arquivos/Solicitacao de Saldo"));
}

TSolicitacaoSaldoRecisorio::TSolicitacaoSaldoRecisorio()
{
    // The responsible party is read once, here. Every request made through this object uses these
    // values for the header and for the envelope's business information.
    TResponsavel responsible;
    responsible.Load();
    responsibleType_ = responsible.inscriptionType;
    responsibleDigits_ = responsible.InscriptionDigits();
    responsibleInscription_ = responsible.InscriptionNumber();
    responsibleName_ = responsible.name.trimmed();
}

TSolicitacaoSaldoRecisorio::~TSolicitacaoSaldoRecisorio() = default;

bool TSolicitacaoSaldoRecisorio::Build(const TArrRegRegistro& records, TDateTime today)
{
    // Lines are built in a local object and copied to the members only on success, so a failed
    // build leaves lines and counts as Request reset them.
    solicitacao::TLinhasSolicitacao built;
    const QString start = solicitacao::HeaderStart(responsibleType_, responsibleDigits_, today);
    if (start.isEmpty()) {
        // This is the same code as kNotANumber: a header value that does not fit.
        SetLastResult(QStringLiteral("0011"));
        return false;
    }
    // The identifier has to exist before AddHeader, because the header line carries it.
    identifier_ = MakeFileIdentifier(start);
    if (!built.AddHeader(responsibleType_, responsibleDigits_, today, identifier_) || !built.AddWorkers(records) ||
        !built.AddTrailer()) {
        SetLastResult(built.LastResult());
        return false;
    }
    lines = built.Lines();
    employers_ = built.Employers();
    workers_ = built.Workers();
    return true;
}

bool TSolicitacaoSaldoRecisorio::Register(const TArrRegRegistro& records, TDateTime today)
{
    // The protocol row is inserted first, keyed by the identifier_ that Build made; the employer
    // and worker rows are added under that identifier.
    TProtocolo registry;
    registry.identifier = identifier_;
    registry.fileType = filetype::kBalanceRequest;
    registry.fileName = fileName;
    registry.generationDate = today;
    if (!registry.Insert()) {
        SetLastResult(registry.MessageCode());
        return false;
    }
    // Every call must succeed: one refused row and the file is not the one
    // registered.
    std::optional<std::pair<QString, qint64>> previous;
    // Grouping uses the same key as AddWorkers, the trimmed type text and the numeric inscription,
    // so each employer line of the file gets exactly one registry employer row.
    for (const TRegRegistro& r : records) {
        if (!solicitacao::IsRequestedWorker(r))
            continue;
        const int type = ToInt(r.inscriptionType.trimmed());
        const qint64 inscription = ToInt64(r.inscription.trimmed());
        const std::pair<QString, qint64> key{r.inscriptionType.trimmed(), inscription};
        if (previous != key) {
            TEnvioEmpresa employer;
            employer.inscriptionType = type;
            employer.inscription = inscription;
            // r.name holds the company name column and r.workerName the worker's, as
            // BalanceRequestRecords fills them.
            employer.companyName = r.name.trimmed();
            if (!registry.AddEmployer(identifier_, employer)) {
                SetLastResult(registry.MessageCode());
                return false;
            }
            previous = key;
        }
        TEnvioEmpregado worker;
        worker.inscriptionType = type;
        worker.inscription = inscription;
        worker.pis = ToInt64(r.pis.trimmed());
        worker.category = ToInt(r.category.trimmed());
        worker.admission = record::DateOfText(r.admission.trimmed());
        worker.name = r.workerName.trimmed();
        if (!registry.AddWorker(identifier_, worker)) {
            SetLastResult(registry.MessageCode());
            return false;
        }
    }
    return true;
}

bool TSolicitacaoSaldoRecisorio::Seal(const QString& workFolder, const QString& envelopeName)
{
    // inscresponsavel is left empty when the responsible inscription is 0, and nra carries the
    // identifier written in the header.
    const QList<TBussinessInfo> info{
        {QStringLiteral("tparquivo"), QStringLiteral("7")},
        {QStringLiteral("tpresponsavel"), QString::number(responsibleType_)},
        {QStringLiteral("inscresponsavel"),
         responsibleInscription_ ? QString::number(responsibleInscription_) : QString()},
        {QStringLiteral("nomeresponsavel"), responsibleName_},
        {QStringLiteral("nra"), identifier_},
    };
    // Only the record file goes into the envelope. When sealing fails without a code of its own,
    // kEnvelopeNotWritten is reported.
    if (!SealFiles(workFolder, envelopeName, info, {RecordFileName()})) {
        const QString code = ConversionError().code;
        SetLastResult(code.isEmpty() ? kEnvelopeNotWritten : code);
        return false;
    }
    return true;
}

bool TSolicitacaoSaldoRecisorio::Request(const TArrRegRegistro& records)
{
    // Everything a previous call may have set is reset, so a failed or cancelled request never
    // reports the previous request's identifier, file or counts.
    SetLastResult(QString());
    identifier_.clear();
    savedFile_.clear();
    employers_ = 0;
    workers_ = 0;
    cancelled_ = false;
    lines.clear();
    fileName.clear();
    // The lines live only while the request runs.
    struct ClearLines {
        TSolicitacaoSaldoRecisorio& self;
        // The destructor runs on every return below, so lines is empty after Request whether it
        // succeeds or fails.
        ~ClearLines() { self.lines.clear(); }
    } clearLines{*this};

    // A request without a worker asks the bank for nothing.
    if (std::none_of(records.begin(), records.end(), solicitacao::IsRequestedWorker)) {
        SetLastResult(kNoData);
        return false;
    }

    QDir().mkpath(DefaultFolder());
    const QString path = Interaction().SaveFileName(QStringLiteral("Salvar Solicitação de Saldo Rescisório"),
                                                    DefaultFolder(), EnvelopeFileName(), SaveFilter());
    // A blank path counts as a cancel: cancelled_ is set, and LastResult stays empty from the
    // reset above.
    if (path.trimmed().isEmpty()) {
        cancelled_ = true;
        return false;
    }
    // The absolute path is what Register records in the protocol and what SavedFile() later
    // reports.
    fileName = QFileInfo(path).absoluteFilePath();
    // DeliverRequest receives the three steps as callbacks. The lambdas capture records by
    // reference, which holds because they run only inside this call.
    if (!DeliverRequest(*this, kWorkPrefix, fileName, identifier_, RecordFileName(), lines,
                        {[&](TDateTime today) { return Build(records, today); },
                         [&](TDateTime today) {
                             // The worker rows reach the engine in blocks; one
                             // refused fails the statement after it, or the commit.
                             TStatementBatch batch(Db());
                             return Register(records, today);
                         },
                         [this](const QString& folder, const QString& name) { return Seal(folder, name); }}))
        return false;
    // savedFile_ is set only here, so SavedFile() is empty after any failure.
    savedFile_ = fileName;
    return true;
}
