/*
 * Formats the lines of the termination file: a 00 header; for each employer a 10 line, the 40, 42
 * and 44 to 46 lines of its bonds, and an 80 totals line; and finally a 90 trailer.
 * TLinhasRescisorio appends each line with the next sequence number, checks its width, and keeps
 * running totals per employer (employer_) and for the whole file (file_). The calls go AddHeader,
 * then for each employer AddEmployer, its bonds, and FinishEmployer, which writes the barcode into
 * the stored 10 line and adds the 80 line, then AddTrailer. Most failures set error_ and return
 * false without adding the line.
 */
#include "files/out/unTArqRescisorio.h"

#include "shell/Conversions.h"

#include <algorithm>

using record::Kind;
using record::TLayout;
using record::TValues;

namespace rescisorio {
namespace {

// ------------------------------------------------------------------ layouts

// 00: the responsible party.
constexpr record::TField kHeaderFields[] = {
    {"Tipo", 1, 2, Kind::Constant, "00"},
    {"Brancos1", 3, 51, Kind::Constant, " "},
    {"Um", 54, 1, Kind::Constant, "1"},
    {"Dois", 55, 2, Kind::Constant, "02"},
    {"Kavo", 57, 4, Kind::Constant, "KAVO"},
    {"TipoInscricao", 61, 1, Kind::Digits},
    {"Inscricao", 62, 14, Kind::Digits},
    {"Nome", 76, 30, Kind::Text},
    {"Contato", 106, 20, Kind::Text},
    {"Logradouro", 126, 50, Kind::Text},
    {"Bairro", 176, 20, Kind::Text},
    {"Cep", 196, 8, Kind::Digits},
    {"Localidade", 204, 20, Kind::Text},
    {"Uf", 224, 2, Kind::Text, nullptr, true},
    {"Ddd", 226, 4, Kind::Digits},
    {"Telefone", 230, 8, Kind::Digits},
    {"Email", 238, 60, Kind::Text},
    {"Versao", 298, 5, Kind::Digits},
    {"ZeroT", 303, 2, Kind::Constant, "0T"},
    {"DataRecolhimento", 305, 8, Kind::DateDmy},
    {"Zolc", 313, 6, Kind::Constant, "ZOLC01"},
    {"Geracao", 319, 14, Kind::Digits},
    {"Zeros", 333, 8, Kind::Constant, "0"},
    {"Identificador", 341, 30, Kind::Digits},
    {"Icp", 371, 3, Kind::Constant, "ICP"},
    {"Brancos2", 374, 121, Kind::Constant, " "},
    {"Brancos3", 495, 33, Kind::Constant, " "},
    {"Sequencia", 528, 6, Kind::Digits},
};
// The 340 characters before Identificador, which occupies 341 to 370, are the part HeaderStart
// returns.
constexpr TLayout kHeader{"00", kLineWidth, kHeaderFields};

// 10: the employer; the barcode and its check digits are placeholders until
// the employer's block is complete.
constexpr record::TField kEmployerFields[] = {
    {"Tipo", 1, 2, Kind::Constant, "10"},
    {"TipoInscricao", 3, 1, Kind::Digits},
    {"Inscricao", 4, 14, Kind::Digits},
    {"Zeros1", 18, 36, Kind::Constant, "0"},
    {"RazaoSocial", 54, 40, Kind::Text},
    {"Logradouro", 94, 50, Kind::Text},
    {"Bairro", 144, 20, Kind::Text},
    {"Cep", 164, 8, Kind::Digits},
    {"Localidade", 172, 20, Kind::Text},
    {"Uf", 192, 2, Kind::Text, nullptr, true},
    {"Ddd", 194, 4, Kind::Digits},
    {"Telefone", 198, 8, Kind::Digits},
    {"Simples", 206, 1, Kind::Digits},
    {"Fpas", 207, 3, Kind::Digits},
    {"Cnae", 210, 7, Kind::Digits},
    {"CodigoBarras", 217, 44, Kind::Digits},
    {"Zeros2", 261, 3, Kind::Constant, "0"},
    {"Zeros3", 264, 5, Kind::Constant, "0"},
    {"Zeros4", 269, 8, Kind::Constant, "0"},
    {"Zeros5", 277, 8, Kind::Constant, "0"},
    {"DigitosLinha", 285, 4, Kind::Digits},
    {"Brancos1", 289, 206, Kind::Constant, " "},
    {"Brancos2", 495, 33, Kind::Constant, " "},
    {"Sequencia", 528, 6, Kind::Digits},
};
// CodigoBarras (217 to 260) and DigitosLinha (285 to 288) start as placeholders. FinishEmployer
// overwrites them in place at the zero-based offsets 216 and 284.
constexpr TLayout kEmployer{"10", kLineWidth, kEmployerFields};

// The key of a bond, positions 3 to 53 of its 40, 42, 44, 45 and 46 records.
#define ZOLT_BOND_KEY_FIELDS                             \
    {"TipoInscricao", 3, 1, Kind::Digits},               \
        {"Inscricao", 4, 14, Kind::Digits},              \
        {"TipoTomador", 18, 1, Kind::Digits},            \
        {"InscricaoTomador", 19, 14, Kind::Digits},      \
        {"Pis", 33, 11, Kind::Digits},                   \
        {"Admissao", 44, 8, Kind::DateDmy},              \
        {"Categoria", 52, 2, Kind::Digits}

// 40: worker, bond and termination data. The alimony block (210-230) is laid
// out for the indicators "N", "P" and "V" only.
constexpr record::TField kBondFields[] = {
    {"Tipo", 1, 2, Kind::Constant, "40"},
    ZOLT_BOND_KEY_FIELDS,
    {"Nome", 54, 70, Kind::Text},
    {"AlteracaoCadastral", 124, 1, Kind::Text},
    {"Ctps", 125, 7, Kind::Digits},
    {"SerieCtps", 132, 5, Kind::Digits},
    {"DataOpcao", 137, 8, Kind::DateDmy},
    {"Nascimento", 145, 8, Kind::DateDmy},
    {"DataMovimentacao", 153, 8, Kind::DateDmy},
    {"CodigoMovimentacao", 161, 2, Kind::Text},
    {"DataDissidio", 163, 8, Kind::DateDmy},
    {"AvisoPrevio", 171, 1, Kind::Text},
    {"Cbo", 172, 6, Kind::Text},
    {"Sexo", 178, 1, Kind::Digits},
    {"GrauInstrucao", 179, 2, Kind::Digits},
    {"HorasSemanais", 181, 2, Kind::Digits},
    {"CodigoSaque", 183, 3, Kind::Text},
    {"InicioAviso", 186, 8, Kind::DateDmy},
    {"ReposicaoVaga", 194, 1, Kind::Text},
    {"ValorDissidio", 195, 15, Kind::Cents},
    {"TipoPensao", 210, 1, Kind::Text},
    {"PercentualPensao", 211, 5, Kind::Digits},
    {"ValorPensao", 216, 15, Kind::Cents},
    {"Cpf", 231, 11, Kind::Digits},
    {"Banco", 242, 3, Kind::Digits},
    {"Agencia", 245, 4, Kind::Digits},
    {"Conta", 249, 13, Kind::Digits},
    {"DevidaAnterior", 262, 8, Kind::DateDmy},
    {"RemuneracaoAnterior", 270, 15, Kind::Cents},
    {"DevidaRescisao", 285, 8, Kind::DateDmy},
    {"RemuneracaoRescisao", 293, 15, Kind::Cents},
    {"DevidaAviso", 308, 8, Kind::DateDmy},
    {"ValorAviso", 316, 15, Kind::Cents},
    {"DevidaMulta", 331, 8, Kind::DateDmy},
    {"BaseMulta", 339, 15, Kind::Cents},
    {"Consignado", 354, 1, Kind::Text},
    {"ReposicaoVaga2", 355, 1, Kind::Text},
    {"Instituicao", 356, 5, Kind::Text},
    {"Contrato", 361, 40, Kind::Text},
    {"DataContrato", 401, 8, Kind::DateDmy},
    {"VagaPne", 409, 1, Kind::Text},
    {"DddRecrutador", 410, 2, Kind::Digits},
    {"TelefoneRecrutador", 412, 9, Kind::Digits},
    {"Email", 421, 60, Kind::Text},
    {"CboReposicao", 481, 6, Kind::Digits},
    {"DddCelular", 487, 2, Kind::Digits},
    {"Celular", 489, 9, Kind::Digits},
    {"Brancos", 498, 30, Kind::Constant, " "},
    {"Sequencia", 528, 6, Kind::Digits},
};
// TipoPensao is always written. PercentualPensao is filled only for "P" and ValorPensao only for
// "V", as AddBond chooses.
constexpr TLayout kBond{"40", kLineWidth, kBondFields};

// 42: the twenty calculated amounts, 13 digits each.
constexpr record::TField kDepositsFields[] = {
    {"Tipo", 1, 2, Kind::Constant, "42"},
    ZOLT_BOND_KEY_FIELDS,
    {"Valor01", 54, 13, Kind::Cents},
    {"Valor02", 67, 13, Kind::Cents},
    {"Valor03", 80, 13, Kind::Cents},
    {"Valor04", 93, 13, Kind::Cents},
    {"Valor05", 106, 13, Kind::Cents},
    {"Valor06", 119, 13, Kind::Cents},
    {"Valor07", 132, 13, Kind::Cents},
    {"Valor08", 145, 13, Kind::Cents},
    {"Valor09", 158, 13, Kind::Cents},
    {"Valor10", 171, 13, Kind::Cents},
    {"Valor11", 184, 13, Kind::Cents},
    {"Valor12", 197, 13, Kind::Cents},
    {"Valor13", 210, 13, Kind::Cents},
    {"Valor14", 223, 13, Kind::Cents},
    {"Valor15", 236, 13, Kind::Cents},
    {"Valor16", 249, 13, Kind::Cents},
    {"Valor17", 262, 13, Kind::Cents},
    {"Valor18", 275, 13, Kind::Cents},
    {"Valor19", 288, 13, Kind::Cents},
    {"Valor20", 301, 13, Kind::Cents},
    {"Brancos1", 314, 181, Kind::Constant, " "},
    {"Brancos2", 495, 33, Kind::Constant, " "},
    {"Sequencia", 528, 6, Kind::Digits},
};
// Twenty amounts of 13 digits fill positions 54 to 313. AddComplements also formats with this
// layout to take the key part, positions 3 to 53.
constexpr TLayout kDeposits{"42", kLineWidth, kDepositsFields};
#undef ZOLT_BOND_KEY_FIELDS

// 44, 45, 46: the key, then up to 22 items of year, month and deposit; the
// rest of the record up to 527 is zeros.
constexpr int kComplementFirst = 54;
// Each item is a 4-digit year, a 2-digit month and a 15-digit deposit in cents, 21 characters in
// all.
constexpr int kComplementItemWidth = 4 + 2 + 15;
constexpr int kComplementItemsPerRecord = 22;
// 54 + 22 × 21 − 1 = 515, so the last item ends at 515; changing the item count or width changes
// this sum and stops the build at compile time.
static_assert(kComplementFirst + kComplementItemsPerRecord * kComplementItemWidth - 1 == 515);

// 80: the employer's totals.
constexpr record::TField kEmployerTotalsFields[] = {
    {"Tipo", 1, 2, Kind::Constant, "80"},
    {"TipoInscricao", 3, 1, Kind::Digits},
    {"Inscricao", 4, 14, Kind::Digits},
    {"Noves", 18, 36, Kind::Constant, "9"},
    {"Depositos", 54, 15, Kind::Cents},
    {"Juros", 69, 15, Kind::Cents},
    {"Multas", 84, 15, Kind::Cents},
    {"Contribuicoes", 99, 15, Kind::Cents},
    {"MultasContribuicao", 114, 15, Kind::Cents},
    {"Remuneracoes", 129, 15, Kind::Cents},
    {"BasesMulta", 144, 15, Kind::Cents},
    {"Registros40", 159, 6, Kind::Digits},
    {"Registros42", 165, 6, Kind::Digits},
    {"Registros44", 171, 6, Kind::Digits},
    {"Registros45", 177, 6, Kind::Digits},
    {"Registros46", 183, 6, Kind::Digits},
    {"Zeros1", 189, 6, Kind::Constant, "0"},
    {"Zeros2", 195, 6, Kind::Constant, "0"},
    {"Brancos1", 201, 294, Kind::Constant, " "},
    {"Brancos2", 495, 33, Kind::Constant, " "},
    {"Sequencia", 528, 6, Kind::Digits},
};
// The Registros fields count each bond record type written for the employer; the amounts are those
// summed by AddDeposits.
constexpr TLayout kEmployerTotals{"80", kLineWidth, kEmployerTotalsFields};

// 90: the file's totals.
constexpr record::TField kTrailerFields[] = {
    {"Tipo", 1, 2, Kind::Constant, "90"},
    {"Noves", 3, 51, Kind::Constant, "9"},
    {"Remuneracoes", 54, 17, Kind::Cents},
    {"Depositos", 71, 16, Kind::Cents},
    {"Juros", 87, 15, Kind::Cents},
    {"Multas", 102, 15, Kind::Cents},
    {"Contribuicoes", 117, 15, Kind::Cents},
    {"MultasContribuicao", 132, 15, Kind::Cents},
    {"Registros40", 147, 6, Kind::Digits},
    {"Registros42", 153, 6, Kind::Digits},
    {"Registros44", 159, 6, Kind::Digits},
    {"Registros45", 165, 6, Kind::Digits},
    {"Registros46", 171, 6, Kind::Digits},
    {"Zeros1", 177, 6, Kind::Constant, "0"},
    {"Zeros2", 183, 6, Kind::Constant, "0"},
    {"Brancos1", 189, 306, Kind::Constant, " "},
    {"Brancos2", 495, 33, Kind::Constant, " "},
    {"Sequencia", 528, 6, Kind::Digits},
};
// Remuneracoes (17) and Depositos (16) are wider than in the 80 line to hold sums over all
// employers. This line has no BasesMulta field.
constexpr TLayout kTrailer{"90", kLineWidth, kTrailerFields};

// The 44 nines satisfy the Digits field of the 10 line until FinishEmployer puts in the real
// barcode.
const QString kBarcodePlaceholder(44, QLatin1Char('9'));

// The state is written as stored, so anything but two characters would
// shift the rest of the line; such a line is refused rather than cut.
bool TwoCharacterState(const QString& state, QString& error)
{
    // The check is shared by HeaderStart, AddHeader and AddEmployer, each before any formatting.
    // Trailing spaces count toward the size, so "SP " is refused.
    if (state.size() == 2)
        return true;
    error = QStringLiteral("UF \"") + state + QStringLiteral("\" não tem dois caracteres");
    return false;
}

void PutKey(TValues& v, const TBondRecord& b)
{
    // The same seven values, in the same positions 3 to 53, head the 40 and 42 lines and, through
    // the 42 layout, the 44 to 46 lines.
    v.Number(QStringLiteral("TipoInscricao"), b.employerType)
        .Number(QStringLiteral("Inscricao"), b.employerInscription)
        .Number(QStringLiteral("TipoTomador"), b.takerType)
        .Number(QStringLiteral("InscricaoTomador"), b.takerInscription)
        .Number(QStringLiteral("Pis"), b.pis)
        .Date(QStringLiteral("Admissao"), b.admission)
        .Number(QStringLiteral("Categoria"), b.category);
}

// Pads with zeros without cutting: Cents(7, 4) is "0007". A number longer than the width keeps all
// its digits, which makes the line too long, and AddLine then refuses it.
QString Cents(qint64 cents, int width) { return QString::number(cents).rightJustified(width, QLatin1Char('0')); }

// Gives the six-digit sequence that AddComplements writes itself, because those lines bypass
// record::Format.
QString Sequence(int number) { return Cents(number, 6); }

QString OrN(const QString& indicator)
{
    const QString trimmed = indicator.trimmed();
    // A blank indicator becomes "N"; any other value is written trimmed, as given.
    return trimmed.isEmpty() ? QStringLiteral("N") : trimmed;
}

void PutTotals(TValues& v, const TTotals& t)
{
    // Remuneration and fine bases are left out because the 80 and 90 lines lay them out
    // differently; FinishEmployer and AddTrailer set those fields themselves.
    v.Cents(QStringLiteral("Depositos"), t.deposits)
        .Cents(QStringLiteral("Juros"), t.interest)
        .Cents(QStringLiteral("Multas"), t.penalties)
        .Cents(QStringLiteral("Contribuicoes"), t.contributions)
        .Cents(QStringLiteral("MultasContribuicao"), t.contributionPenalties)
        .Number(QStringLiteral("Registros40"), t.records40)
        .Number(QStringLiteral("Registros42"), t.records42)
        .Number(QStringLiteral("Registros44"), t.records44)
        .Number(QStringLiteral("Registros45"), t.records45)
        .Number(QStringLiteral("Registros46"), t.records46);
}

}  // namespace

// These accessors expose the constant layouts so the same positions can be used to read lines
// back.
const TLayout& HeaderLayout() { return kHeader; }
const TLayout& EmployerLayout() { return kEmployer; }
const TLayout& BondLayout() { return kBond; }
const TLayout& DepositsLayout() { return kDeposits; }
const TLayout& EmployerTotalsLayout() { return kEmployerTotals; }
const TLayout& TrailerLayout() { return kTrailer; }

void TTotals::Add(const TTotals& o)
{
    // Sums field by field. FinishEmployer uses it to roll each finished employer into file_.
    records40 += o.records40;
    records42 += o.records42;
    records44 += o.records44;
    records45 += o.records45;
    records46 += o.records46;
    remuneration += o.remuneration;
    deposits += o.deposits;
    interest += o.interest;
    penalties += o.penalties;
    contributions += o.contributions;
    contributionPenalties += o.contributionPenalties;
    fineBases += o.fineBases;
}

QString VersionDigits(const QString& programVersion)
{
    // Dots are removed before trimming and padding. "1.2.3" becomes "123" and then "00123";
    // "10.20.30" becomes "102030" and is cut to "10203".
    QString digits = programVersion;
    digits.remove(QLatin1Char('.'));
    digits = digits.trimmed();
    if (digits.size() > 5)
        return digits.left(5);
    return digits.rightJustified(5, QLatin1Char('0'));
}

namespace {

TValues HeaderValues(const THeader& h)
{
    TValues v;
    // HeaderStart and AddHeader share this, so the 340 characters they produce are identical.
    // Geracao is the 14-character ddMMyyyyHHmmss timestamp.
    v.Number(QStringLiteral("TipoInscricao"), h.inscriptionType)
        .Number(QStringLiteral("Inscricao"), h.inscription)
        .Text(QStringLiteral("Nome"), h.name)
        .Text(QStringLiteral("Contato"), h.contact)
        .Text(QStringLiteral("Logradouro"), h.street)
        .Text(QStringLiteral("Bairro"), h.district)
        .Number(QStringLiteral("Cep"), h.postalCode)
        .Text(QStringLiteral("Localidade"), h.city)
        .Text(QStringLiteral("Uf"), h.state)
        .Number(QStringLiteral("Ddd"), h.areaCode)
        .Number(QStringLiteral("Telefone"), h.telephone)
        .Text(QStringLiteral("Email"), h.email)
        .Digits(QStringLiteral("Versao"), VersionDigits(h.programVersion))
        .Date(QStringLiteral("DataRecolhimento"), h.paymentDate)
        .Digits(QStringLiteral("Geracao"), h.generatedAt.toString(QStringLiteral("ddMMyyyyHHmmss")));
    return v;
}

}  // namespace

QString HeaderStart(const THeader& header)
{
    QString error;
    // This gives an empty result for a bad state as well as for a value that does not fit, and it
    // drops the error text.
    if (!TwoCharacterState(header.state, error))
        return {};
    const record::TFormatted formatted = record::Format(HeaderValues(header), kHeader);
    return formatted.Ok() ? formatted.line.left(340) : QString();
}

// ------------------------------------------------------------------ lines

bool TLinhasRescisorio::AddLine(const QString& line)
{
    // Every line passes here, including the hand-built 44 to 46 lines, so no line of another width
    // is ever stored.
    if (line.size() != kLineWidth) {
        error_ = QStringLiteral("linha com ") + QString::number(line.size()) + QStringLiteral(" caracteres");
        return false;
    }
    lines_.append(line);
    return true;
}

bool TLinhasRescisorio::Add(const TValues& values, const TLayout& layout)
{
    TValues numbered = values;
    // The sequence comes from the current count, so the header is 1. The error is prefixed with
    // the layout name, giving, for example, "40: ...".
    numbered.Number(QStringLiteral("Sequencia"), lines_.size() + 1);
    const record::TFormatted formatted = record::Format(numbered, layout);
    if (!formatted.Ok()) {
        error_ = QLatin1String(layout.name) + QStringLiteral(": ") + formatted.error;
        return false;
    }
    return AddLine(formatted.line);
}

bool TLinhasRescisorio::AddHeader(const THeader& header, const QString& fileIdentifier)
{
    // The state is checked first so that error_ holds the state message rather than a format
    // error.
    if (!TwoCharacterState(header.state, error_))
        return false;
    TValues v = HeaderValues(header);
    v.Digits(QStringLiteral("Identificador"), fileIdentifier);
    return Add(v, kHeader);
}

bool TLinhasRescisorio::AddEmployer(const TEmployer& e)
{
    if (!TwoCharacterState(e.state, error_))
        return false;
    TValues v;
    v.Number(QStringLiteral("TipoInscricao"), e.inscriptionType)
        .Number(QStringLiteral("Inscricao"), e.inscription)
        .Text(QStringLiteral("RazaoSocial"), e.companyName)
        .Text(QStringLiteral("Logradouro"), e.street)
        .Text(QStringLiteral("Bairro"), e.district)
        .Number(QStringLiteral("Cep"), e.postalCode)
        .Text(QStringLiteral("Localidade"), e.city)
        .Text(QStringLiteral("Uf"), e.state)
        .Number(QStringLiteral("Ddd"), e.areaCode)
        .Number(QStringLiteral("Telefone"), e.telephone)
        .Number(QStringLiteral("Simples"), e.simples)
        .Number(QStringLiteral("Fpas"), e.fpas)
        .Number(QStringLiteral("Cnae"), e.cnae)
        .Digits(QStringLiteral("CodigoBarras"), kBarcodePlaceholder)
        .Digits(QStringLiteral("DigitosLinha"), QStringLiteral("0000"));
    if (!Add(v, kEmployer))
        return false;
    // The index of this 10 line is kept for FinishEmployer to patch. The employer's key is stored
    // for its 80 line and barcode, and the per-employer totals start again from zero.
    employerLine_ = static_cast<int>(lines_.size()) - 1;
    employerType_ = e.inscriptionType;
    employerInscription_ = e.inscription;
    employer_ = TTotals();
    barcode_.clear();
    typedLine_.clear();
    return true;
}

bool TLinhasRescisorio::AddBond(const TBondRecord& b)
{
    // The indicator is trimmed and uppercased, so " p" is accepted as "P". Anything else is
    // refused before formatting, since the alimony block is laid out only for these three.
    const QString alimony = b.alimonyType.trimmed().toUpper();
    if (alimony != QLatin1String("N") && alimony != QLatin1String("P") && alimony != QLatin1String("V")) {
        error_ = QStringLiteral("40: tipo de pensão alimentícia \"") + b.alimonyType + QStringLiteral("\"");
        return false;
    }
    TValues v;
    PutKey(v, b);
    v.Text(QStringLiteral("Nome"), b.workerName)
        .Text(QStringLiteral("AlteracaoCadastral"), b.registrationChange406 ? QStringLiteral("S") : QStringLiteral("N"))
        .Digits(QStringLiteral("Ctps"), b.ctps.trimmed())
        .Digits(QStringLiteral("SerieCtps"), b.ctpsSeries.trimmed())
        .Date(QStringLiteral("DataOpcao"), b.optionDate)
        .Date(QStringLiteral("Nascimento"), b.birthDate)
        .Date(QStringLiteral("DataMovimentacao"), b.movementDate)
        .Text(QStringLiteral("CodigoMovimentacao"), b.movementCode)
        .Date(QStringLiteral("DataDissidio"), b.dissidioDate)
        .Text(QStringLiteral("AvisoPrevio"), b.noticeIndicator)
        .Text(QStringLiteral("Cbo"), b.cbo)
        .Number(QStringLiteral("Sexo"), b.sex)
        .Number(QStringLiteral("GrauInstrucao"), b.education)
        .Number(QStringLiteral("HorasSemanais"), b.weeklyHours)
        .Text(QStringLiteral("CodigoSaque"), b.withdrawalCode)
        .Date(QStringLiteral("InicioAviso"), b.noticeStart)
        .Text(QStringLiteral("ReposicaoVaga"), OrN(b.vacancyReplacement))
        .Amount(QStringLiteral("ValorDissidio"), b.dissidioValue)
        .Text(QStringLiteral("TipoPensao"), alimony)
        .Number(QStringLiteral("Cpf"), b.cpf)
        .Number(QStringLiteral("Banco"), b.bank)
        .Number(QStringLiteral("Agencia"), b.agency)
        .Number(QStringLiteral("Conta"), b.account)
        .Date(QStringLiteral("DevidaAnterior"), b.dueBefore)
        .Amount(QStringLiteral("RemuneracaoAnterior"), b.remunerationBefore)
        .Date(QStringLiteral("DevidaRescisao"), b.dueTermination)
        .Amount(QStringLiteral("RemuneracaoRescisao"), b.remunerationTermination)
        .Date(QStringLiteral("DevidaAviso"), b.dueNotice)
        .Amount(QStringLiteral("ValorAviso"), b.noticeValue)
        .Date(QStringLiteral("DevidaMulta"), b.dueFine)
        .Amount(QStringLiteral("BaseMulta"), b.fineBase)
        .Text(QStringLiteral("Consignado"), b.loanIndicator.trimmed())
        .Text(QStringLiteral("ReposicaoVaga2"), OrN(b.vacancyReplacement))
        .Text(QStringLiteral("Instituicao"), b.institution.trimmed())
        .Text(QStringLiteral("Contrato"), b.contract.trimmed())
        .Date(QStringLiteral("DataContrato"), b.contractDate)
        .Text(QStringLiteral("VagaPne"), OrN(b.disabledVacancy))
        .Number(QStringLiteral("DddRecrutador"), b.recruiterAreaCode)
        .Number(QStringLiteral("TelefoneRecrutador"), b.recruiterTelephone)
        .Text(QStringLiteral("Email"), b.email)
        .Number(QStringLiteral("CboReposicao"), b.replacementCbo)
        .Number(QStringLiteral("DddCelular"), b.mobileAreaCode)
        .Number(QStringLiteral("Celular"), b.mobileNumber);
    if (alimony == QLatin1String("P"))
        v.Number(QStringLiteral("PercentualPensao"), AmountCents(b.alimonyValue));
    else if (alimony == QLatin1String("V"))
        v.Amount(QStringLiteral("ValorPensao"), b.alimonyValue);
    if (!Add(v, kBond))
        return false;
    // The 40 count rises only after the line is stored, so a refused line leaves the totals
    // unchanged.
    ++employer_.records40;
    return true;
}

bool TLinhasRescisorio::AddDeposits(const TBondRecord& bond, const TDeposits& d)
{
    TValues v;
    PutKey(v, bond);
    // The converted cents are kept so the totals below use exactly the values that were written.
    std::array<qint64, 20> cents{};
    for (int i = 0; i < 20; ++i) {
        cents[static_cast<size_t>(i)] = AmountCents(d[static_cast<size_t>(i)]);
        // i + 1 padded to two digits gives the field names: 0 becomes "Valor01" and 19 becomes
        // "Valor20".
        v.Cents(QStringLiteral("Valor") + QString::number(i + 1).rightJustified(2, QLatin1Char('0')),
                cents[static_cast<size_t>(i)]);
    }
    if (!Add(v, kDeposits))
        return false;
    ++employer_.records42;
    // Four groups (month before, termination month, notice, fine) of five
    // amounts each, in the same order.
    for (size_t group = 0; group < 4; ++group) {
        // Index group × 5 + k picks the k-th amount of a group. For example, the notice group's
        // deposits are cents[10], written as Valor11.
        employer_.deposits += cents[group * 5];
        employer_.interest += cents[group * 5 + 1];
        employer_.penalties += cents[group * 5 + 2];
        employer_.contributions += cents[group * 5 + 3];
        employer_.contributionPenalties += cents[group * 5 + 4];
    }
    // Remuneration sums the month before, the termination month and the notice; the fine base is
    // kept apart in fineBases.
    employer_.remuneration +=
        AmountCents(bond.remunerationBefore) + AmountCents(bond.remunerationTermination) + AmountCents(bond.noticeValue);
    employer_.fineBases += AmountCents(bond.fineBase);
    return true;
}

bool TLinhasRescisorio::AddComplements(const TBondRecord& bond, int kind, const std::vector<TComplementItem>& items)
{
    // Empty items or an unknown kind return false without setting error_. Kind 1 writes 44, kind 2
    // writes 45 and kind 3 writes 46, through 3 + kind.
    if (items.empty() || kind < 1 || kind > 3)
        return false;
    // The key is the one of the 42 record, whose layout holds it.
    TValues key;
    PutKey(key, bond);
    // A sequence of 0 lets the key line be formatted; only its key characters are used.
    key.Number(QStringLiteral("Sequencia"), 0);
    const record::TFormatted keyLine = record::Format(key, kDeposits);
    if (!keyLine.Ok()) {
        error_ = QStringLiteral("4") + QString::number(3 + kind) + QStringLiteral(": ") + keyLine.error;
        return false;
    }
    const QString type = QStringLiteral("4") + QString::number(3 + kind);
    for (size_t first = 0; first < items.size(); first += kComplementItemsPerRecord) {
        // mid(2, 51) takes positions 3 to 53; with the two type characters in front, the line is
        // 53 long and items start at 54.
        QString line = type + keyLine.line.mid(2, kComplementFirst - 3);
        // Items are split into records of up to 22: for example, 50 items give records with 22, 22
        // and 6 items.
        const size_t end = std::min(items.size(), first + kComplementItemsPerRecord);
        for (size_t i = first; i < end; ++i) {
            const TComplementItem& item = items[i];
            const qint64 cents = AmountCents(item.deposit);
            // Each value must fit its field: a 4-digit year, month 1 to 12, and a deposit between
            // 0 and 15 nines in cents. Any failure stops the whole call, though records already
            // added stay.
            if (item.year < 0 || item.year > 9999 || item.month < 1 || item.month > 12 || cents < 0 ||
                cents > 999999999999999LL) {
                error_ = type + QStringLiteral(": competência ou depósito fora do campo");
                return false;
            }
            line += Cents(item.year, 4) + Cents(item.month, 2) + Cents(cents, 15);
        }
        // The record is padded with '0' to kLineWidth − 6 characters, then the sequence is
        // appended. With 6 items, the zeros start after 53 + 6 × 21 = 179 characters.
        line = line.leftJustified(kLineWidth - 6, QLatin1Char('0')) + Sequence(static_cast<int>(lines_.size()) + 1);
        if (!AddLine(line))
            return false;
        // The counters grow once per record, not once per item.
        if (kind == 1)
            ++employer_.records44;
        else if (kind == 2)
            ++employer_.records45;
        else
            ++employer_.records46;
    }
    return true;
}

bool TLinhasRescisorio::FinishEmployer(TDateTime paymentDate, IBarcodeClock& clock)
{
    // Only an employer opened by AddEmployer and not yet finished can be finished; each successful
    // call closes it again.
    if (employerLine_ < 0) {
        error_ = QStringLiteral("10: nenhum empregador aberto");
        return false;
    }
    const QString barcode =
        MakeBarcode(employerInscription_, paymentDate, static_cast<double>(employer_.GuideCents()) / 100.0, clock);
    QString typed;
    QString digits;
    // The barcode must be 44 characters long, and both the typed line and its digits must be made
    // from it, before the stored line is touched.
    if (barcode.size() != 44 || !::TypedLine(barcode, typed) || !TypedLineDigits(barcode, digits)) {
        error_ = QStringLiteral("10: código de barras não pôde ser feito");
        return false;
    }
    QString& line = lines_[employerLine_];
    // Zero-based offsets 216 and 284 are positions 217 and 285 of the layout. The barcode replaces
    // 44 characters with 44, and the width check below catches digits of any other length.
    line.replace(216, 44, barcode);
    line.replace(284, 4, digits);
    if (line.size() != kLineWidth) {
        error_ = QStringLiteral("10: linha com ") + QString::number(line.size()) + QStringLiteral(" caracteres");
        return false;
    }
    barcode_ = barcode;
    typedLine_ = typed;

    TValues v;
    // Remuneration and fine bases are set here because PutTotals leaves them out.
    v.Number(QStringLiteral("TipoInscricao"), employerType_)
        .Number(QStringLiteral("Inscricao"), employerInscription_)
        .Cents(QStringLiteral("Remuneracoes"), employer_.remuneration)
        .Cents(QStringLiteral("BasesMulta"), employer_.fineBases);
    PutTotals(v, employer_);
    if (!Add(v, kEmployerTotals))
        return false;
    // The employer's totals are added to the file's, the employer is counted, and the employer is
    // closed, so a second FinishEmployer without AddEmployer is refused.
    file_.Add(employer_);
    ++employers_;
    employer_ = TTotals();
    employerLine_ = -1;
    return true;
}

bool TLinhasRescisorio::AddTrailer()
{
    TValues v;
    // The trailer carries the file's remuneration and totals as summed over every finished
    // employer; an employer that was never finished is not included.
    v.Cents(QStringLiteral("Remuneracoes"), file_.remuneration);
    PutTotals(v, file_);
    return Add(v, kTrailer);
}

}  // namespace rescisorio
