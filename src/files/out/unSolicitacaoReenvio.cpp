/*
 * Builds the resend request, registers it and seals it into an envelope. The reenvio namespace
 * defines the three 90-character line layouts and checks each guide the user lists. It also
 * collects the lines in TLinhasReenvio, which numbers each line as it is added.
 * TSolicitacaoReenvio::Request resets its state, checks the whole list again, loads the
 * responsible party and asks where to save. It then gives DeliverRequest three callbacks: one to
 * build the lines, one to register the file and its guides, and one to seal the record file into
 * the envelope. The lines are cleared when Request returns, whatever the outcome.
 */
#include "files/out/unSolicitacaoReenvio.h"

#include "db/unTDBUtils.h"
#include "files/out/EnvelopeWorkFolder.h"
#include "files/out/uEnvelopadorRVK.h"
#include "files/out/unProtocolo.h"
#include "register/unResponsavel.h"
#include "shell/Barcode.h"
#include "shell/CheckDigits.h"
#include "shell/ConversionError.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/FileIdentifier.h"
#include "shell/ProgramFolder.h"
#include "shell/SqlLiterals.h"
#include "shell/UserInteraction.h"
#include "shell/unGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

using record::Kind;
using record::TLayout;
using record::TValues;

namespace reenvio {
namespace {

// ------------------------------------------------------------------ layouts

// Header: the day of the request and the responsible party; the file
// identifier sums the 54 characters before it.
constexpr record::TField kHeaderFields[] = {
    {"Tipo", 1, 1, Kind::Constant, "0"},
    {"DataGeracao", 2, 8, Kind::DateDmy},
    {"Produto", 10, 6, Kind::Constant, "02KAVO"},
    {"TipoInscricao", 16, 1, Kind::Digits},
    {"Inscricao", 17, 14, Kind::Digits},
    {"Nome", 31, 21, Kind::Text, nullptr, true}, // as stored, letter case kept
    {"Icp", 52, 3, Kind::Constant, "ICP"},
    {"Identificador", 55, 30, Kind::Digits},
    {"Sequencia", 85, 6, Kind::Digits},
};
// The fields cover columns 1 to 90 without gaps. For example, Identificador takes 55 to 84 and
// Sequencia takes 85 to 90, ending at kLineWidth.
constexpr TLayout kHeader{"0", kLineWidth, kHeaderFields};

// Detail: one guide whose processed return the bank is asked to send again.
constexpr record::TField kDetailFields[] = {
    {"Tipo", 1, 1, Kind::Constant, "1"},    {"TipoInscricao", 2, 1, Kind::Digits},
    {"Inscricao", 3, 14, Kind::Digits},     {"DataPagamento", 17, 8, Kind::DateDmy},
    {"CodigoBarras", 25, 44, Kind::Digits}, {"Brancos", 69, 16, Kind::Constant, " "},
    {"Sequencia", 85, 6, Kind::Digits},
};
// CodigoBarras takes columns 25 to 68, which is the 44 barcode digits. The blanks fill 69 to 84.
constexpr TLayout kDetail{"1", kLineWidth, kDetailFields};

// Trailer: how many guides the file asks for.
constexpr record::TField kTrailerFields[] = {
    {"Tipo", 1, 1, Kind::Constant, "9"},
    {"Detalhes", 2, 8, Kind::Digits},
    {"Brancos", 10, 75, Kind::Constant, " "},
    {"Sequencia", 85, 6, Kind::Digits},
};
// Detalhes takes columns 2 to 9, so it holds up to eight digits. The blanks fill 10 to 84.
constexpr TLayout kTrailer{"9", kLineWidth, kTrailerFields};

// 48 is the barcode's 44 digits plus the four block check digits. 8 is the four blocks with their
// check digits, each typed as a separate part.
constexpr int kTypedLineDigits = 48;
constexpr int kTypedLineParts = 8;

// The refusal codes of CheckGuide, one per check.
const QString kNoType = QStringLiteral("0239");
const QString kNoInscription = QStringLiteral("0240");
const QString kBadCnpj = QStringLiteral("0021");
const QString kBadCei = QStringLiteral("0018");
const QString kBadPaymentDate = QStringLiteral("0063");
const QString kIncompleteTypedLine = QStringLiteral("0241");
const QString kBadTypedLine = QStringLiteral("0242");
const QString kTypedLineListed = QStringLiteral("0471");

// Digits with blanks, dots or hyphens between them: how a typed line is
// copied from a printed guide. Anything else is not a typed line, whatever
// digits it holds.
bool OnlyDigitsAndSeparators(const QString& text)
{
    // Stops at the first character outside the allowed set. An empty text passes, so CheckGuide
    // tests for emptiness before calling this.
    for (const QChar c : text)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char(' ') && c != QLatin1Char('.') &&
            c != QLatin1Char('-'))
            return false;
    return true;
}

// The inscription as a masked field shows it: digits and the mask's
// literals, blanks where nothing was typed.
bool OnlyDigitsAndMaskLiterals(const QString& text)
{
    // Like OnlyDigitsAndSeparators, but also accepts '/'. An empty text passes, and CheckGuide
    // rejects empty digits before calling this.
    for (const QChar c : text)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char(' ') && c != QLatin1Char('.') &&
            c != QLatin1Char('/') && c != QLatin1Char('-'))
            return false;
    return true;
}

} // namespace

// These return the same constants the writer formats with, so reading a line back uses exactly the
// layout that wrote it.
const TLayout& HeaderLayout()
{
    return kHeader;
}
const TLayout& DetailLayout()
{
    return kDetail;
}
const TLayout& TrailerLayout()
{
    return kTrailer;
}

QString TGuiaReenvio::InscriptionDigits() const
{
    return DigitsOnly(inscription);
}

QString TGuiaReenvio::TypedLineDigits() const
{
    return DigitsOnly(typedLine);
}

QString TGuiaReenvio::Barcode() const
{
    return BarcodeOfTypedLine(TypedLineDigits());
}

// The count must be exactly eight. A part that is blank after trimming makes the whole result
// empty, which CheckGuide then reports as "0241". Each part is trimmed before the parts are joined
// with single blanks.
QString TypedLineOfParts(const QStringList& parts)
{
    if (parts.size() != kTypedLineParts)
        return QString();
    for (const QString& part : parts)
        if (part.trimmed().isEmpty())
            return QString();
    QStringList trimmed;
    for (const QString& part : parts)
        trimmed << part.trimmed();
    return trimmed.join(QLatin1Char(' '));
}

// The checks run in a fixed order and the first failure decides the result. For example, a guide
// with no type and a bad typed line gets only "0239".
TRecusa CheckGuide(const TGuiaReenvio& guide, const std::vector<TGuiaReenvio>& listed)
{
    if (guide.inscriptionType != 1 && guide.inscriptionType != 2)
        return {kNoType, TCampo::TipoInscricao};
    const QString digits = guide.InscriptionDigits();
    if (digits.isEmpty())
        return {kNoInscription, TCampo::Inscricao};
    // A half-typed inscription would be read with leading zeros as another
    // employer's, which its check digits might even accept.
    const bool shaped = OnlyDigitsAndMaskLiterals(guide.inscription);
    // The digit count is checked before ValidCnpj. For example, "12.345.678/0001-9" holds 13
    // digits, so it is refused with "0021" without checking its digits.
    if (guide.inscriptionType == 1 && (!shaped || digits.size() != kCnpjDigits || !ValidCnpj(ToInt64(digits))))
        return {kBadCnpj, TCampo::Inscricao};
    if (guide.inscriptionType == 2 && (!shaped || digits.size() != kCeiDigits || !ValidCei(ToInt64(digits))))
        return {kBadCei, TCampo::Inscricao};
    // A null date, or any nonzero DateValidity result, refuses the date.
    if (guide.paymentDate.IsNull() || DateValidity(guide.paymentDate) != 0)
        return {kBadPaymentDate, TCampo::DataPagamento};
    if (guide.typedLine.trimmed().isEmpty())
        return {kIncompleteTypedLine, TCampo::CodigoBarras};
    // The separator check comes first, so a line with letters among its digits is refused here
    // even if its digits alone would pass.
    if (!OnlyDigitsAndSeparators(guide.typedLine) || !ValidTypedLine(guide.typedLine))
        return {kBadTypedLine, TCampo::CodigoBarras};
    const QString line = guide.TypedLineDigits();
    // Duplicates are compared by digits only, so "1234.5" and "12345" collide. Request runs this
    // check against every earlier guide in the list.
    for (const TGuiaReenvio& other : listed)
        if (other.TypedLineDigits() == line)
            return {kTypedLineListed, TCampo::CodigoBarras};
    return {};
}

// Formats a header without identifier or sequence and keeps columns 1 to 54, which run from Tipo
// through Icp. A value that fails to format gives an empty text, and Build turns that into "0011".
QString HeaderStart(int inscriptionType, const QString& inscriptionDigits, const QString& name, TDateTime generated)
{
    const record::TFormatted f = record::Format(TValues()
                                                    .Number(QStringLiteral("TipoInscricao"), inscriptionType)
                                                    .Digits(QStringLiteral("Inscricao"), inscriptionDigits)
                                                    .Text(QStringLiteral("Nome"), name)
                                                    .Date(QStringLiteral("DataGeracao"), generated),
                                                kHeader);
    return f.Ok() ? f.line.left(54) : QString();
}

// The caller's values are copied so the sequence number can be added. Sequence is the count of
// lines so far plus one. A line that fails to format changes neither lines_ nor guides_.
bool TLinhasReenvio::Add(const TValues& values, const TLayout& layout)
{
    TValues numbered = values;
    numbered.Number(QStringLiteral("Sequencia"), lines_.size() + 1);
    const record::TFormatted f = record::Format(numbered, layout);
    if (!f.Ok()) {
        error_ = f.error;
        return false;
    }
    lines_.append(f.line);
    return true;
}

bool TLinhasReenvio::AddHeader(int inscriptionType, const QString& inscriptionDigits, const QString& name,
                               TDateTime generated, const QString& fileIdentifier)
{
    return Add(TValues()
                   .Date(QStringLiteral("DataGeracao"), generated)
                   .Number(QStringLiteral("TipoInscricao"), inscriptionType)
                   .Digits(QStringLiteral("Inscricao"), inscriptionDigits)
                   .Text(QStringLiteral("Nome"), name)
                   .Digits(QStringLiteral("Identificador"), fileIdentifier),
               kHeader);
}

// Barcode() is derived from the typed-line digits. Anything other than 44 digits is refused before
// formatting.
bool TLinhasReenvio::AddGuide(const TGuiaReenvio& guide)
{
    const QString barcode = guide.Barcode();
    if (barcode.size() != 44) {
        error_ = QStringLiteral("código de barras incompleto: ") + guide.typedLine;
        return false;
    }
    if (!Add(TValues()
                 .Number(QStringLiteral("TipoInscricao"), guide.inscriptionType)
                 .Digits(QStringLiteral("Inscricao"), guide.InscriptionDigits())
                 .Date(QStringLiteral("DataPagamento"), guide.paymentDate)
                 .Digits(QStringLiteral("CodigoBarras"), barcode),
             kDetail))
        return false;
    // The guide is counted only after its line was added, so the trailer's count always matches
    // the detail lines.
    ++guides_;
    return true;
}

// For example, with three guides the header is sequence 1, the details are 2 to 4, and the trailer
// is 5 with Detalhes 3.
bool TLinhasReenvio::AddTrailer()
{
    return Add(TValues().Number(QStringLiteral("Detalhes"), guides_), kTrailer);
}

} // namespace reenvio

// ---------------------------------------------------------------- the writer

namespace {

const QString kNoData = QStringLiteral("0088");
const QString kNotANumber = QStringLiteral("0011");
const QString kDatabase = QStringLiteral("0144");
const QString kEnvelopeNotWritten = QStringLiteral("0524");

// Each kind of request has its own hidden work folder beside the envelope.
const QString kWorkPrefix = QStringLiteral(".SolicitacaoReenvio-");

} // namespace

// The save dialog starts here. Request creates the folder if it is missing.
QString TSolicitacaoReenvio::DefaultFolder()
{
    return ProgramPath(QStringLiteral("Arquivos/Solicitacao de Reenvio"));
}

TSolicitacaoReenvio::TSolicitacaoReenvio() = default;

TSolicitacaoReenvio::~TSolicitacaoReenvio() = default;

// Type and name are stored even when the party is refused, but the digits are stored only on
// success. A database exception propagates to Request, which reports it as "0144".
bool TSolicitacaoReenvio::LoadResponsible()
{
    TResponsavel responsible;
    responsible.Load();
    responsibleType_ = responsible.inscriptionType;
    responsibleName_ = responsible.name.trimmed();
    if ((responsibleType_ != 1 && responsibleType_ != 2) || responsible.InscriptionNumber() <= 0)
        return false;
    responsibleDigits_ = responsible.InscriptionDigits();
    return true;
}

// The header values go to HeaderStart and AddHeader unchanged, so the identifier sums the same 54
// characters the written header starts with. Once ok is false, the && skips every later guide. The
// member lines is replaced only on full success.
bool TSolicitacaoReenvio::Build(const std::vector<reenvio::TGuiaReenvio>& guides, TDateTime today)
{
    reenvio::TLinhasReenvio built;
    const QString start = reenvio::HeaderStart(responsibleType_, responsibleDigits_, responsibleName_, today);
    if (start.isEmpty()) {
        SetLastResult(kNotANumber);
        return false;
    }
    identifier_ = MakeFileIdentifier(start);
    bool ok = built.AddHeader(responsibleType_, responsibleDigits_, responsibleName_, today, identifier_);
    for (const reenvio::TGuiaReenvio& guide : guides)
        ok = ok && built.AddGuide(guide);
    if (!ok || !built.AddTrailer()) {
        SetLastResult(kNotANumber);
        return false;
    }
    lines = built.Lines();
    return true;
}

// Company name and total are left blank and zero, so the registry stores them as NULL. The first
// failure stops the loop and reports the registry's code.
bool TSolicitacaoReenvio::Register(const std::vector<reenvio::TGuiaReenvio>& guides, TDateTime today)
{
    TProtocolo registry;
    registry.identifier = identifier_;
    registry.fileType = filetype::kResendRequest;
    registry.fileName = fileName;
    registry.generationDate = today;
    if (!registry.Insert()) {
        SetLastResult(registry.MessageCode());
        return false;
    }
    // One employer row per guide, each with its own inscription and typed
    // line: the conference report lists the guides from these rows.
    for (const reenvio::TGuiaReenvio& guide : guides) {
        TEnvioEmpresa employer;
        employer.inscriptionType = guide.inscriptionType;
        // Converting to a number drops leading zeros.
        employer.inscription = ToInt64(guide.InscriptionDigits());
        employer.typedLine = guide.TypedLineDigits();
        employer.paymentDate = guide.paymentDate;
        if (!registry.AddEmployer(identifier_, employer)) {
            SetLastResult(registry.MessageCode());
            return false;
        }
    }
    return true;
}

// When sealing fails, the code left by ConversionError is used; "0524" is used only when that code
// is empty.
bool TSolicitacaoReenvio::Seal(const QString& workFolder, const QString& envelopeName)
{
    const QList<TBussinessInfo> info{
        {QStringLiteral("tparquivo"), QString::number(filetype::kResendRequest)},
        {QStringLiteral("tpresponsavel"), QString::number(responsibleType_)},
        // 14 digits for a CNPJ, 12 for a CEI: unlike the header's field.
        {QStringLiteral("inscresponsavel"), responsibleDigits_},
        {QStringLiteral("nomeresponsavel"), responsibleName_},
        {QStringLiteral("nra"), identifier_},
    };
    if (!SealFiles(workFolder, envelopeName, info, {RecordFileName()})) {
        const QString code = ConversionError().code;
        SetLastResult(code.isEmpty() ? kEnvelopeNotWritten : code);
        return false;
    }
    return true;
}

// Every output is reset first, so a cancelled call reports an empty LastResult and a refused call
// reports only its own guide.
bool TSolicitacaoReenvio::Request(const std::vector<reenvio::TGuiaReenvio>& guides)
{
    SetLastResult(QString());
    identifier_.clear();
    savedFile_.clear();
    refusedGuide_ = -1;
    refusedField_ = reenvio::TCampo::Nenhum;
    cancelled_ = false;
    lines.clear();
    fileName.clear();
    // The lines live only while the request runs.
    struct ClearLines {
        TSolicitacaoReenvio& self;
        ~ClearLines() { self.lines.clear(); }
    } clearLines{*this};

    if (guides.empty()) {
        SetLastResult(kNoData);
        return false;
    }
    // The list is checked again as a whole: a caller that did not check each
    // guide as it came still sends the bank nothing it would refuse.
    std::vector<reenvio::TGuiaReenvio> before;
    for (const reenvio::TGuiaReenvio& guide : guides) {
        const reenvio::TRecusa refusal = reenvio::CheckGuide(guide, before);
        if (!refusal.Ok()) {
            refusedGuide_ = static_cast<int>(before.size());
            refusedField_ = refusal.field;
            SetLastResult(refusal.code);
            return false;
        }
        before.push_back(guide);
    }

    // Any std::exception thrown while loading the responsible party becomes "0144".
    try {
        // Without the responsible party the header would carry nobody.
        if (!LoadResponsible()) {
            SetLastResult(kNoData);
            return false;
        }
    } catch (const std::exception&) {
        SetLastResult(kDatabase);
        return false;
    }

    // The result of mkpath is not checked; the dialog opens whether or not the folder exists.
    QDir().mkpath(DefaultFolder());
    const QString path = Interaction().SaveFileName(SaveCaption(), DefaultFolder(), EnvelopeFileName(), SaveFilter());
    // A blank path is treated as cancelling.
    if (path.trimmed().isEmpty()) {
        cancelled_ = true;
        return false;
    }
    // Register writes this absolute path into the registry row as the file name.
    fileName = QFileInfo(path).absoluteFilePath();
    // The callbacks capture guides by reference, so they rely on DeliverRequest calling them only
    // while Request is running.
    if (!DeliverRequest(*this, kWorkPrefix, fileName, identifier_, RecordFileName(), lines,
                        {[&](TDateTime today) { return Build(guides, today); },
                         [&](TDateTime today) { return Register(guides, today); },
                         [this](const QString& folder, const QString& name) { return Seal(folder, name); }}))
        return false;
    // SavedFile() is set only after a complete success, so it stays empty after any failure.
    savedFile_ = fileName;
    return true;
}
