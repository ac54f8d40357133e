/*
 * Checks a returned notice of refused guides and records each refusal as a finding. The notice has
 * a header (0), one or more refused guide records (1) and a trailer (9), all exactly one fixed
 * length. Run clears the state, optionally keeps a copy of the lines, and then runs structure,
 * identifiers, record checks and store in that order; the && chain means each one runs only after
 * the previous one succeeds. Structure fills the record element array that Find uses to identify
 * each line. Store turns each refusal reason into its message inside a database transaction.
 */
#include "files/in/unArqReenvioRejeitado.h"

#include "db/unTDBUtils.h"
#include "files/RecordCodec.h"
#include "files/in/RegRegistro.h"
#include "files/in/WorkerRecordChecks.h"
#include "register/unEmpresa.h"
#include "register/unTrabalhador.h"
#include "shell/Cp1252.h"
#include "shell/Exceptions.h"
#include "shell/LongOperation.h"
#include "shell/ProgramFolder.h"
#include "shell/TextChecks.h"
#include "shell/unGlobal.h"

#include <QDateTime>
#include <QFile>

using record::Kind;
using record::TLayout;
using record::TRecord;

namespace {

// 0 header: the notice's date, the responsible party and the identifier of
// the resend request it answers.
constexpr record::TField kHeaderFields[] = {
    {"recordType", 1, 1, Kind::Text},         {"date", 2, 8, Kind::DateDmy},         {"unused", 10, 6, Kind::Text},
    {"inscriptionType", 16, 1, Kind::Digits}, {"inscription", 17, 14, Kind::Digits}, {"name", 31, 24, Kind::Text},
    {"fileIdentifier", 55, 30, Kind::Text},
};

// 1 refused guide: the employer, the guide's barcode and the reason.
constexpr record::TField kRefusedFields[] = {
    {"recordType", 1, 1, Kind::Text}, {"inscriptionType", 2, 1, Kind::Digits}, {"inscription", 3, 14, Kind::Digits},
    {"date", 17, 8, Kind::DateDmy},   {"barcode", 25, 44, Kind::Digits},       {"unused", 69, 22, Kind::Text},
    {"reason", 91, 2, Kind::Digits},
};

// 9 trailer: how many guides were refused.
constexpr record::TField kTrailerFields[] = {
    {"recordType", 1, 1, Kind::Text},
    {"refused", 2, 8, Kind::Digits},
};

// The three layouts share one line length; Records refuses any line of another length before
// parsing it.
constexpr TLayout kHeader{"0", TArqReeenvioRejeitado::kLineLength, kHeaderFields};
constexpr TLayout kRefused{"1", TArqReeenvioRejeitado::kLineLength, kRefusedFields};
constexpr TLayout kTrailer{"9", TArqReeenvioRejeitado::kLineLength, kTrailerFields};

constexpr int kStructure = 385;

// Position 1 as a number; anything but a digit is -1.
int TypeOf(const QString& line)
{
    // QChar::isDigit also accepts digits of other scripts. The check against '9' limits types to
    // ASCII, so an Arabic-Indic digit gives -1.
    if (line.isEmpty() || !line.at(0).isDigit() || line.at(0).unicode() > '9')
        return -1;
    return line.at(0).digitValue();
}

bool IsDate(const TRecord& r, const char* field)
{
    // A blank date is not set and fails, just like a date that cannot be read.
    const TDateTime d = r.Date(QLatin1String(field));
    return d.IsSet() && !d.IsInvalid();
}

} // namespace

TArqReeenvioRejeitado::TArqReeenvioRejeitado(int fileNumber) : TArquivoEntrada(fileNumber) {}

TArqReeenvioRejeitado::~TArqReeenvioRejeitado() = default;

void TArqReeenvioRejeitado::Initialize()
{
    ClearMessageCode();
    SetLastResult(QString());
    records_.clear();
    fileIdentifier_.clear();
    refused_ = 0;
    ResetFindings();
}

// Reasons 1 to 16 map in order; for example, reason 3 gives 458. Any other reason, such as 0 or
// 17, gives 0.
int TArqReeenvioRejeitado::MessageOfReason(int reason)
{
    // Reason 10 has a message of its own, outside the run of the others.
    static constexpr int kMessages[] = {456, 457, 458, 459, 460, 461, 462, 463, 464, 296, 465, 466, 467, 468, 469, 470};
    if (reason < 1 || reason > 16)
        return 0;
    return kMessages[reason - 1];
}

void TArqReeenvioRejeitado::Find(int message, const QString& content, int index)
{
    static const TRegRegistro none;
    const TRegRegistro& header =
        !records_.empty() && records_.front().recordType == QLatin1String("0") ? records_.front() : none;
    const bool known = index >= 0 && static_cast<std::size_t>(index) < records_.size();
    const QString recordType = known ? records_[static_cast<std::size_t>(index)].recordType : QString();
    FindIdentified(message, content, recordType, known ? index + 1 : 0, header, none, false, false);
}

void TArqReeenvioRejeitado::KeepCopy() const
{
    // The name carries the time to the second, so a second run within the same second truncates
    // and overwrites the same copy.
    const QString name = QStringLiteral("GUIA_PROCESSADO_REJEITADO") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
                         QStringLiteral(".txt");
    QFile copy(ProgramPath(name));
    // When the copy cannot be opened, nothing is kept and the run goes on.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const QString& line : lines)
        copy.write(cp1252::Encode(line) + "\r\n");
}

bool TArqReeenvioRejeitado::Run()
{
    Initialize();
    ClearFindings();
    SetStep(progress_step::InProgress(1));
    records_.assign(lines.size(), TRegRegistro{});
    if (Progress())
        Progress()->SetMaximum(5 * static_cast<int>(lines.size()));
    // The copy is written before any check, so a refused or malformed notice is kept too.
    if (global::GravaArquivo() == QLatin1String("S"))
        KeepCopy();
    return RunPass([this] { return Structure(); }) && RunPass([this] { return Identifiers(); }) &&
           RunPass([this] { return Records(); }) && Store();
}

// ================================================================== structure

bool TArqReeenvioRejeitado::Structure()
{
    const int n = static_cast<int>(lines.size());
    // Positions here are zero-based: header mid(15, 1) is position 16 of the header layout.
    const auto fill = [this](int i) {
        TRegRegistro& e = records_[static_cast<std::size_t>(i)];
        const QString& line = lines[i];
        e.recordType = line.left(1);
        if (e.recordType == QLatin1String("0")) {
            e.inscriptionType = line.mid(15, 1);
            e.inscription = line.mid(16, 14);
            e.name = record::WithoutTrailingBlanks(line.mid(30, 24));
        } else if (e.recordType == QLatin1String("1")) {
            e.inscriptionType = line.mid(1, 1);
            e.inscription = line.mid(2, 14);
        }
    };
    // The header is filled before the shape check, so a 385 finding can carry the header's
    // identification.
    if (n >= 1 && TypeOf(lines[0]) == 0)
        fill(0);
    // The smallest notice has three lines: a header, one refused guide and a trailer. For example,
    // a two-line file records 385 and sets LastResult to "0385".
    if (n < 3 || TypeOf(lines[0]) != 0 || TypeOf(lines[1]) != 1 || TypeOf(lines[n - 1]) != 9) {
        Find(kStructure);
        SetLastResult(QStringLiteral("0385"));
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (CancelRequested())
            return false;
        const int type = TypeOf(lines[i]);
        // The first line of an unknown type records 113 with its first character and stops the
        // pass.
        if (type != 0 && type != 1 && type != 9) {
            Find(113, lines[i].left(1), i);
            return false;
        }
        fill(i);
        Advance();
    }
    int headers = 0;
    int trailers = 0;
    for (int i = 0; i < n; ++i) {
        if (CancelRequested())
            return false;
        const QString& t = records_[static_cast<std::size_t>(i)].recordType;
        // The last line is already known to be a 9, so this catches a trailer somewhere earlier in
        // the file.
        if (t == QLatin1String("9") && i != n - 1) {
            Find(135, QString(), i);
            return false;
        }
        // Because of the short-circuit, each counter grows only on its own type. A second header
        // or trailer records 135 and sets "0385".
        if ((t == QLatin1String("0") && ++headers > 1) || (t == QLatin1String("9") && ++trailers > 1)) {
            Find(135, QString(), i);
            SetLastResult(QStringLiteral("0385"));
            return false;
        }
        // A refused guide may be followed only by another refused guide or by the trailer. For
        // example, a header after a 1 records 135 on the header's line.
        if (t == QLatin1String("1") && i + 1 < n) {
            const QString& next = records_[static_cast<std::size_t>(i + 1)].recordType;
            if (next != QLatin1String("1") && next != QLatin1String("9")) {
                Find(135, QString(), i + 1);
                return false;
            }
        }
        Advance();
    }
    SetStep(progress_step::Done(1));
    return true;
}

// ================================================================== identifiers

bool TArqReeenvioRejeitado::Identifiers()
{
    SetStep(progress_step::InProgress(2));
    TEmpresa establishment;
    establishment.SetLoadRelated(false);
    TTrabalhador worker;
    for (int i = 0; i < static_cast<int>(records_.size()); ++i) {
        if (CancelRequested())
            return false;
        Advance();
        const TRegRegistro& e = records_[static_cast<std::size_t>(i)];
        if (e.recordType != QLatin1String("0") && e.recordType != QLatin1String("1"))
            continue;
        // Whatever the rule that fails, the notice does not fit its layout.
        identification::Check(e, false, establishment, worker,
                              [&](int, const QString&) { Find(kStructure, QString(), i); });
    }
    return true;
}

// ================================================================== records

bool TArqReeenvioRejeitado::Records()
{
    TEmpresa named;
    named.SetLoadRelated(false);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (CancelRequested())
            return false;
        Advance();
        const QString& line = lines[i];
        // The length is compared untrimmed, so trailing blanks count toward the fixed length.
        if (line.size() != kLineLength) {
            Find(kStructure, QString(), i);
            return false;
        }
        const QString& type = records_[static_cast<std::size_t>(i)].recordType;
        if (type == QLatin1String("0")) {
            const TRecord r = record::Parse(line, kHeader);
            const QString identifier = r.Raw(QStringLiteral("fileIdentifier"));
            // Only a usable identifier is kept. A blank or all-zero identifier records 385 and
            // leaves the stored identifier empty.
            if (identifier.trimmed().isEmpty() || AllZeros(identifier, identifier.size()))
                Find(kStructure, QString(), i);
            else
                fileIdentifier_ = identifier.trimmed();
            named.name = r.Text(QStringLiteral("name"));
            if (!named.ValidateName(true))
                Find(kStructure, QString(), i);
            if (!IsDate(r, "date"))
                Find(kStructure, QString(), i);
        } else if (type == QLatin1String("1")) {
            // Refused guides are counted as they are met. The trailer, which Structure has placed
            // last, compares its count with this running total.
            ++refused_;
            const TRecord r = record::Parse(line, kRefused);
            if (!IsDate(r, "date"))
                Find(kStructure, QString(), i);
            if (!r.Valid(QStringLiteral("barcode")))
                Find(kStructure, QString(), i);
            if (!r.Valid(QStringLiteral("reason")))
                Find(kStructure, QString(), i);
        } else {
            const TRecord r = record::Parse(line, kTrailer);
            if (!r.Valid(QStringLiteral("refused")) || r.Number(QStringLiteral("refused")) != refused_)
                Find(kStructure, QString(), i);
        }
    }
    SetStep(progress_step::Done(2));
    return true;
}

// ================================================================== store

bool TArqReeenvioRejeitado::Store()
{
    TDBUtils& db = global::Db();
    // The transaction is opened, committed or rolled back only when none was open already;
    // otherwise the caller's transaction is left to the caller.
    const bool own = !db.InTransaction();
    if (own)
        db.StartTransaction();
    try {
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            if (CancelRequested()) {
                if (own)
                    db.Rollback();
                return false;
            }
            if (records_[static_cast<std::size_t>(i)].recordType != QLatin1String("1"))
                continue;
            // Each refusal becomes a finding of its reason's message on the refused guide's line.
            // A reason of 0 records nothing.
            const int reason = static_cast<int>(record::Parse(lines[i], kRefused).Number(QStringLiteral("reason")));
            if (reason > 0)
                Find(MessageOfReason(reason), QString(), i);
        }
        if (own)
            db.Commit();
        return true;
    } catch (const std::exception&) {
        if (own && db.InTransaction())
            db.Rollback();
        // A reason without a message leaves "0396" as the finding store set it.
        if (LastResult().isEmpty())
            SetLastResult(QStringLiteral("0442"));
        return false;
    }
}
