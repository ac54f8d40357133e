/*
 * Builds the worker statements of one employer guide, one per guide line. Load reads the version
 * and then the guide by its key. It then reads the guide's worker lines ordered by PIS, admission
 * and category, and hands each one to Add. Add reads the guide's employer and the line's worker,
 * bond and termination, so both objects must be loaded and positioned on a record. KeepPis can
 * then narrow the result to one worker, and BankBranchText formats where a settled guide was paid.
 */
#include "reports/RelGuiaTrabalhador.h"

#include "calc/unGuia.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "reports/RelGuia.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"

#include <algorithm>

namespace {

const QString kDatabase = QStringLiteral("0144");

// For example, 12345 cents are printed as the amount 123.45.
QString Cents(qint64 cents)
{
    return ReportAmount(static_cast<double>(cents) / 100.0);
}

} // namespace

const QString TRelGuiaTrabalhador::kComprovante =
    QStringLiteral("Comprovante do Trabalhador de Recolhimento KAVO Rescisório");
const QString TRelGuiaTrabalhador::kDemonstrativo =
    QStringLiteral("Demonstrativo do Trabalhador de Recolhimento KAVO Rescisório");
const QString TRelGuiaTrabalhador::kEmployerData = QStringLiteral("Dados do Empregador");
const QString TRelGuiaTrabalhador::kWorkerData = QStringLiteral("Dados do Trabalhador");
const QString TRelGuiaTrabalhador::kFinancial = QStringLiteral("Informações Financeiras");
const QString TRelGuiaTrabalhador::kPayment = QStringLiteral("Informações de Pagamento da Guia");

bool TRelGuiaTrabalhador::Load(const QString& typedLine, const std::optional<QStringList>& lineKeys)
{
    statements_.clear();
    messageCode_.clear();
    try {
        // A throw here gives "0144" before any guide is looked up.
        version_ = VersionText(false).trimmed();
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    TGuiaEmpresa guide;
    guide.barcode = TGuiaEmpresa::KeyOf(typedLine);
    // A typed line that yields no key returns false with no message code.
    if (guide.barcode.isEmpty())
        return false;
    if (!guide.LoadByBarcode()) {
        messageCode_ = guide.MessageCode();
        return false;
    }
    TGuiaTrabalhador lines;
    lines.barcode = guide.barcode;
    // Without lineKeys every line of the guide is read; the order string makes the statements come
    // out by PIS, admission and category.
    if (!lines.LoadGuideLines(lineKeys,
                              QStringLiteral("IND.NU_PIS_GUIA, IND.DT_ADMISSAO_GUIA, IND.NU_CATEGORIA_GUIA"))) {
        messageCode_ = lines.MessageCode();
        // A failure without a message code counts as success with no statements.
        return messageCode_.isEmpty();
    }
    for (lines.First(); !lines.Eof(); lines.Next())
        Add(guide, lines);
    return true;
}

void TRelGuiaTrabalhador::Add(TGuiaEmpresa& guide, TGuiaTrabalhador& line)
{
    TDemonstrativoTrabalhador s;
    // Only the settlement date decides both the title and whether the payment block prints.
    s.paid = guide.settlementDate.IsSet();
    s.title = s.paid ? kComprovante : kDemonstrativo;
    // The same barcode positions as the guide's identifier: 17 characters starting at 27.
    s.identifier = {QStringLiteral("Identificador:"), GuideBarcodeDigits(guide.barcode).mid(27, 17).trimmed()};

    TEmpresa& e = guide.Employer();
    TEndereco& a = e.Address();
    s.name = {QStringLiteral("01 - Razao social/nome"), e.name.trimmed()};
    s.inscription = {QStringLiteral("02 - CNPJ/CEI"), ReportInscription(e.inscriptionType, e.inscription)};
    s.street = {QStringLiteral("03 - Endereço"), a.street.trimmed()};
    s.postalCode = {QStringLiteral("05 - CEP"), ReportPostalCode(a.postalCode)};
    s.district = {QStringLiteral("06 - Bairro/distrito"), a.district.trimmed()};
    s.city = {QStringLiteral("07 - Município"), a.city.trimmed()};
    s.state = {QStringLiteral("08 - UF"), a.state.trimmed()};
    s.fpas = {QStringLiteral("09 - FPAS"), e.fpas.trimmed()};
    s.simples = {QStringLiteral("10 - Simples"), QString::number(e.simples)};
    s.cnae = {QStringLiteral("CNAE"), e.activity.trimmed()};

    const TTrabalhador& w = line.Worker();
    const TVinculo& b = line.Bond();
    const TRescisao& t = line.Termination();
    s.serviceTaker = {QStringLiteral("CNPJ/CEI Tomador de serviço"),
                      ReportInscription(b.serviceTakerType, QString::number(b.serviceTakerInscription))};

    // The bond's PIS wins; the worker's is used when the bond's is not positive. KeepPis compares
    // this value.
    s.pis = b.pis > 0 ? b.pis : w.PisNumber();
    s.workerName = {QStringLiteral("14 - Nome do Trabalhador"), w.name.trimmed()};
    s.admission = {QStringLiteral("15 - Data admissão"), ReportDate(b.admission)};
    s.option = {QStringLiteral("15 - Data Opção"), ReportDate(b.optionDate)};
    // PIS 1234567 prints as "00001234567".
    s.pisPasep = {QStringLiteral("17 - PIS/ PASEP"), s.pis > 0 ? PadLeftZeros(QString::number(s.pis), 11) : QString()};
    // The card is blank when its number converts to 0; otherwise number "123" and series "45"
    // print "0000123/00045".
    s.ctps = {QStringLiteral("18 - CTPS"), ToInt64(w.ctps) == 0 ? QString()
                                                                : PadLeftZeros(w.ctps.trimmed(), 7) + QLatin1Char('/') +
                                                                      PadLeftZeros(w.ctpsSeries.trimmed(), 5)};
    s.birth = {QStringLiteral("19 - Data de nascimento"), ReportDate(w.birthDate)};
    s.category = {QStringLiteral("20 - Cat"),
                  b.category > 0 ? PadLeftZeros(QString::number(b.category), 2) : QString()};
    const QString movementDate = ReportDate(b.movementDate);
    const QString movementCode = b.movementCode.trimmed();
    // The date and code are joined with " - " even when only one of them is present.
    s.movement = {QStringLiteral("21 - Data/ código afastamento"),
                  movementDate.isEmpty() && movementCode.isEmpty()
                      ? QString()
                      : movementDate + QStringLiteral(" - ") + movementCode};
    s.notice = {QStringLiteral("22 - Aviso Prévio"),
                b.noticeIndicator > 0 ? QString::number(b.noticeIndicator) : QString()};
    s.dissidio = {QStringLiteral("23 - Recolhimento dissídio/Acordo"), ReportDate(t.dissidioDate)};

    s.rowCaptions = {QStringLiteral("Remuneração"), QStringLiteral("Depósito"), QStringLiteral("JAM"),
                     QStringLiteral("Multas"), QStringLiteral("Contribuição Social")};
    s.table[0] = {TCampo{QStringLiteral("24 - Mes anterior a rescisao"), ReportAmount(t.previousRemuneration)},
                  TCampo{QStringLiteral("25 - Mes de rescisao"), ReportAmount(t.terminationRemuneration)},
                  TCampo{QStringLiteral("26 - Aviso previo indenizado"), ReportAmount(t.noticeAmount)},
                  TCampo{QStringLiteral("27 - Saldo para fins rescisorios"), ReportAmount(t.balance)}};
    // Summed in cents, so that the totals are the sums of the amounts as
    // printed in the table.
    qint64 workerCents = 0;
    qint64 employerCents = 0;
    // Part p fills column p; the field numbers run deposit 28-31, JAM 32-35, charges 36-39 and
    // contribution 40-43, so part 2 shows 30, 34, 38 and 42.
    for (int part = 0; part < 4; ++part) {
        const TPartResult& r = t.parts[static_cast<std::size_t>(part)];
        const qint64 deposit = AmountCents(r.deposit);
        const qint64 jam = AmountCents(r.jam);
        // The fine and the fine on the contribution are rounded to cents separately and then
        // added, matching how each would print alone.
        const qint64 charges = AmountCents(r.penalty) + AmountCents(r.contributionPenalty);
        const qint64 contribution = AmountCents(r.contribution);
        const auto number = [part](int first) { return QString::number(first + part); };
        s.table[1][part] = {number(28), Cents(deposit)};
        s.table[2][part] = {number(32), Cents(jam)};
        s.table[3][part] = {number(36), Cents(charges)};
        s.table[4][part] = {number(40), Cents(contribution)};
        // With a part's deposit 100.00, JAM 1.50, charges 10.00 and contribution 5.00, the worker
        // gains 10150 cents and the employer 11650.
        workerCents += deposit + jam;
        employerCents += deposit + jam + charges + contribution;
    }
    s.workerValue = {QStringLiteral("Valor Trabalhador"), Cents(workerCents)};
    s.workerNote = QStringLiteral("Cabe ao trabalhador os valores de Depósito e JAM");
    s.employerValue = {QStringLiteral("Valor Devido pela Empresa"), Cents(employerCents)};

    s.bankBranch = {QStringLiteral("Banco/Agência:"), BankBranchText(guide.bank, guide.branch)};
    s.settlement = {QStringLiteral("Data de Quitação:"), ReportDate(guide.settlementDate)};
    statements_.push_back(s);
}

void TRelGuiaTrabalhador::KeepPis(qint64 pis)
{
    // Every statement whose PIS differs is removed, so a PIS of 0 keeps only statements that had
    // no PIS.
    std::erase_if(statements_, [pis](const TDemonstrativoTrabalhador& s) { return s.pis != pis; });
}

QString BankBranchText(const QString& bank, const QString& branch)
{
    const QString b = DigitsOnly(bank);
    const QString a = DigitsOnly(branch);
    if (b.isEmpty() && a.isEmpty())
        return QString();
    // The last agency digit is the check digit: "12345" becomes "1234-5" and, after padding to 6,
    // bank "1" gives "001/1234-5"; "345" gives "001/0034-5". Without an agency the text ends at
    // "/".
    const QString agency = a.isEmpty() ? QString() : (a.left(a.size() - 1) + QLatin1Char('-') + a.right(1));
    return PadLeftZeros(b, 3) + QLatin1Char('/') + (agency.isEmpty() ? QString() : PadLeftZeros(agency, 6));
}
