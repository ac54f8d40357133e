/*
 * Reads a parsed worker record into register objects and runs their rules against it without
 * touching the register. Fill maps each named field onto the worker, the bond and the termination.
 * Check builds fresh objects, turns off loading of related data and fills them. It then walks the
 * fields in a fixed order, where each format check gates the register rule for that field, and
 * every failure goes to the FindingSink through the local Checker. The identification, header and
 * employer helpers do the same for a line's TRegRegistro and for header and employer records,
 * reporting through a plain callback.
 */
#include "files/in/WorkerRecordChecks.h"

#include "files/in/RegRegistro.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unResponsavel.h"
#include "register/unTrabalhador.h"
#include "shell/TextChecks.h"

namespace workerrecord {

namespace {

using record::TRecord;

QString Name(const char* name)
{
    // Field names are ASCII literals, so the Latin-1 view converts without loss.
    return QLatin1String(name);
}

int IntOf(const TRecord& r, const char* name)
{
    const record::TFieldValue& v = r.Value(Name(name));
    // A field that failed its format reads as 0, and so does a valid field that has no number.
    return v.valid ? static_cast<int>(v.number.value_or(0)) : 0;
}

// Numbers the register keeps as text are left empty when the file has zeros.
QString EmptyWhenZero(const TRecord& r, const char* name)
{
    const record::TFieldValue& v = r.Value(Name(name));
    // A valid all-zero field such as "00000000000" becomes empty, while a field that is no number
    // keeps its text so that its rule can report it.
    if (v.valid && v.number.value_or(0) == 0)
        return QString();
    // Blanks go from both ends.
    return record::WithoutTrailingBlanks(v.raw).trimmed();
}

QString Upper(const QString& text)
{
    // Codes are compared upper-cased and without surrounding blanks, so " v" and "V" meet the same
    // rule.
    return text.trimmed().toUpper();
}

// Reports one record's findings with the labels and contents of its fields.
class Checker {
public:
    // Holds references only; in Check, the record and the sink are parameters that outlive the
    // checker.
    Checker(const TRecord& r, const FindingSink& report) : r_(r), report_(report) {}

    // The field's text as the file has it, which is the content of every finding.
    QString Raw(const char* name) const { return r_.Raw(Name(name)); }

    // The format check of a number field: "0011" with the label and the text.
    bool Number(const char* name, const QString& label) const
    {
        if (r_.Valid(Name(name)))
            return true;
        // Example: weeklyHours "4A" reports 11 with "Horas Trabalhadas: 4A".
        report_(11, label + Raw(name));
        return false;
    }
    // The format check of a date field: "0212" with the label and the text.
    bool Date(const char* name, const QString& label) const
    {
        if (r_.Valid(Name(name)))
            return true;
        report_(212, label + Raw(name));
        return false;
    }
    // A register rule: its code, with the content given.
    bool Rule(const TNegocio& owner, bool passed, const QString& content) const
    {
        // A failed rule without a message code is not reported, yet it still answers false, so any
        // checks chained after it stop.
        if (!passed && !owner.MessageCode().isEmpty())
            report_(owner.MessageCode().toInt(), content);
        return passed;
    }
    void Report(int message, const QString& content) const { report_(message, content); }

private:
    const TRecord& r_;
    const FindingSink& report_;
};

} // namespace

void Fill(const TRecord& r, Format format, TTrabalhador& w, TVinculo& b, TRescisao& t)
{
    // The worker keeps the PIS as raw text, while the bond takes it as a number below.
    w.pis = r.Raw(QStringLiteral("pis"));
    w.name = r.Text(QStringLiteral("name"));
    w.ctps = EmptyWhenZero(r, "ctps");
    w.ctpsSeries = EmptyWhenZero(r, "ctpsSeries");
    w.sex = IntOf(r, "sex");
    w.education = r.Text(QStringLiteral("education"));
    w.birthDate = r.Date(QStringLiteral("birthDate"));
    w.cpf = EmptyWhenZero(r, "cpf");

    b.employerType = IntOf(r, "employerType");
    b.employerInscription = r.Number(QStringLiteral("employerInscription"));
    b.pis = r.Number(QStringLiteral("pis"));
    // Not a number: a category no table has, which its rule reports.
    b.category = r.Valid(QStringLiteral("category")) ? IntOf(r, "category") : -1;
    b.admission = r.Date(QStringLiteral("admission"));
    b.serviceTakerType = IntOf(r, "serviceTakerType");
    b.serviceTakerInscription = r.Number(QStringLiteral("serviceTakerInscription"));
    b.weeklyHours = IntOf(r, "weeklyHours");
    b.noticeIndicator = IntOf(r, "noticeIndicator");
    // The replacement flag is read raw, not through Text, and is then trimmed and upper-cased.
    b.replacementFlag = Upper(r.Raw(QStringLiteral("replacement")));
    b.cbo = Upper(r.Text(QStringLiteral("cbo")));
    b.movementCode = Upper(r.Text(QStringLiteral("movementCode")));
    // The withdrawal code is only trimmed and is not upper-cased.
    b.withdrawalCode = r.Text(QStringLiteral("withdrawalCode")).trimmed();
    b.optionDate = r.Date(QStringLiteral("optionDate"));
    b.movementDate = r.Date(QStringLiteral("movementDate"));
    b.noticeStart = r.Date(QStringLiteral("noticeStart"));
    b.bank = EmptyWhenZero(r, "bank");
    b.branch = EmptyWhenZero(r, "agency");
    b.account = EmptyWhenZero(r, "account");

    // The key comes from the bond as filled so far; Check takes it again after it may have cleared
    // the admission.
    t.key = b.Key();
    t.dissidioDate = r.Date(QStringLiteral("dissidioDate"));
    t.dissidioValue = r.Amount(QStringLiteral("dissidioValue"));
    t.previousRemuneration = r.Amount(QStringLiteral("previousRemuneration"));
    t.terminationRemuneration = r.Amount(QStringLiteral("terminationRemuneration"));
    t.noticeAmount = r.Amount(QStringLiteral("noticeValue"));
    t.balance = r.Amount(QStringLiteral("balance"));
    // Only the employer informs a balance in the payroll file; the bank's
    // file carries the fine base the guide was computed on.
    t.balanceOrigin = format == Format::Payroll && t.balance > 0 ? QStringLiteral("E") : QStringLiteral("N");
    t.pensionIndicator = Upper(r.Raw(QStringLiteral("pensionIndicator")));
    // Only "V" and "P" read an amount: "V" reads the value field and "P" reads the percentage
    // field, so with "P" the percentage ends up in pensionValue.
    if (t.pensionIndicator == QStringLiteral("V"))
        t.pensionValue = r.Amount(QStringLiteral("pensionValue"));
    else if (t.pensionIndicator == QStringLiteral("P"))
        t.pensionValue = r.Amount(QStringLiteral("pensionPercentage"));
    else
        t.pensionValue = 0;
}

void Check(const TRecord& r, Format format, const QString& employerFpas, const TVinculo::ImportDates& importRecords,
           const FindingSink& report)
{
    // The checker reports to the caller's sink, and each of its checks answers whether the field
    // passed, so later checks can depend on it.
    const Checker c(r, report);
    const bool guide = format == Format::ProcessedGuide;
    TTrabalhador w;
    // The bond and termination are reached through the fresh worker, so the rules see one
    // connected set of objects.
    TVinculo& b = w.Bond();
    // Everything the rules see comes from the file, never from the register.
    b.SetLoadRelated(false);
    TRescisao& t = b.Termination();
    t.SetLoadRelated(false);
    Fill(r, format, w, b, t);
    TEmpresa& employer = b.Employer();
    // Only the type, the inscription text and the FPAS are set on the employer; its other fields
    // stay as constructed.
    employer.inscriptionType = b.employerType;
    employer.inscription = r.Raw(QStringLiteral("employerInscription"));
    employer.fpas = employerFpas;

    if (!guide) {
        // The processed-guide file has its employer checked by its 10 record.
        c.Rule(employer, employer.ValidateType(), c.Raw("employerType"));
        c.Rule(employer, employer.ValidateInscription(), c.Raw("employerInscription"));
    }
    // Each format check gates its rule: a type that is no number gets 11, and its rule does not
    // run.
    if (c.Number("serviceTakerType", QStringLiteral("Tipo Inscrição Tomador: ")))
        c.Rule(b, b.ValidateServiceTakerType(), c.Raw("serviceTakerType"));
    if (c.Number("serviceTakerInscription", QStringLiteral("Inscrição Tomador: ")))
        c.Rule(b, b.ValidateServiceTakerInscription(), c.Raw("serviceTakerInscription"));
    // The admission rule has no format check before it. Its message code picks the content of the
    // finding: 0443 quotes the birth date, and any other code quotes the admission.
    if (!b.ValidateAdmissionDate(true, &importRecords))
        c.Rule(b, false, b.MessageCode() == QStringLiteral("0443") ? c.Raw("birthDate") : c.Raw("admission"));
    // Reported once: the later rules take it for no date rather than build
    // statements with text that is no date.
    if (b.admission.IsInvalid())
        b.admission = TDateTime::Null();
    // The key is taken again from the bond as it now stands, after the admission may have been
    // cleared.
    t.key = b.Key();
    // The category rule runs on every record, with the raw category text as the content of its
    // finding.
    c.Rule(b, b.ValidateCategory(false), c.Raw("category"));
    c.Rule(w, w.ValidateName(), c.Raw("name"));
    if (c.Number("cpf", QStringLiteral("CPF: ")))
        c.Rule(w, w.ValidateCpf(), c.Raw("cpf"));
    if (c.Number("ctps", QStringLiteral("Número CTPS: ")))
        c.Rule(w, w.ValidateCtps(true), c.Raw("ctps"));
    if (c.Number("ctpsSeries", QStringLiteral("Serie CTPS: ")))
        c.Rule(w, w.ValidateCtpsSeries(true), c.Raw("ctpsSeries"));
    if (c.Number("sex", QStringLiteral("Sexo: ")))
        c.Rule(w, w.ValidateSex(), c.Raw("sex"));
    if (c.Number("education", QStringLiteral("Grau Instrução: ")))
        c.Rule(w, w.ValidateEducation(), c.Raw("education"));
    if (c.Date("birthDate", QStringLiteral("Data Nascimento: ")))
        c.Rule(w, w.ValidateBirthDate(), c.Raw("birthDate"));
    // CBO, the replacement flag, the withdrawal code and the movement code have no format check,
    // so only their rules judge them.
    c.Rule(b, b.ValidateCbo(), c.Raw("cbo"));
    if (c.Number("weeklyHours", QStringLiteral("Horas Trabalhadas: ")))
        c.Rule(b, b.ValidateWeeklyHours(), c.Raw("weeklyHours"));
    c.Rule(b, b.ValidateReplacementFlag(), c.Raw("replacement"));
    c.Rule(b, b.ValidateWithdrawalCode(), c.Raw("withdrawalCode"));
    // The account is judged only with its bank and agency.
    if (c.Number("bank", QStringLiteral("Banco: ")) && c.Rule(b, b.ValidateBank(), c.Raw("bank")) &&
        c.Number("agency", QStringLiteral("Agência: ")) && c.Rule(b, b.ValidateBranch(), c.Raw("agency")) &&
        c.Number("account", QStringLiteral("Conta Corrente: ")))
        c.Rule(b, b.ValidateAccount(), c.Raw("account"));
    if (c.Date("optionDate", QStringLiteral("Data Opção: ")))
        c.Rule(b, b.ValidateOptionDate(), c.Raw("optionDate"));
    c.Rule(b, b.ValidateMovementCode(), c.Raw("movementCode"));
    if (c.Date("movementDate", QStringLiteral("Data Movimento: ")))
        c.Rule(b, b.ValidateMovementDate(), c.Raw("movementDate"));
    // The notice start is checked only when the indicator is a number and has passed its rule.
    if (c.Number("noticeIndicator", QStringLiteral("Aviso: ")) &&
        c.Rule(b, b.ValidateNoticeIndicator(), c.Raw("noticeIndicator")) &&
        c.Date("noticeStart", QStringLiteral("Data Aviso: ")))
        c.Rule(b, b.ValidateNoticeStart(), c.Raw("noticeStart"));
    // The dissidio value is judged only after the dissidio date passed both its format check and
    // its rule.
    if (c.Date("dissidioDate", QStringLiteral("Data Dissídio: ")) &&
        c.Rule(t, t.ValidateDissidioDate(), c.Raw("dissidioDate")) &&
        c.Number("dissidioValue", QStringLiteral("Valor Dissídio: ")))
        c.Rule(t, t.ValidateDissidioValue(), c.Raw("dissidioValue"));
    // Only the guide record carries this due date, and it gets a format check with no rule after
    // it.
    if (guide)
        c.Date("previousDue", QStringLiteral("Data Recolhimento Mês Anterior: "));
    if (c.Number("previousRemuneration", guide ? QStringLiteral("Valor Remuneração do Mês Anterior: ")
                                               : QStringLiteral("Valor Remuneração do Mês Anterior a Rescisão: "))) {
        // The movement rules run inside the previous-remuneration check, so a previous
        // remuneration that is no number skips them as well. Their content is the label followed
        // by the bond's own detail text.
        if (!b.ValidateMovementRules())
            c.Rule(b, false, QStringLiteral("Informações Rescisão - Reforma Trabalhista: ") + b.inconsistencyDetail);
        c.Rule(t, t.ValidatePreviousRemuneration(), c.Raw("previousRemuneration"));
    }
    if (c.Number("terminationRemuneration", guide ? QStringLiteral("Valor Remuneração do Mês Rescisório: ")
                                                  : QStringLiteral("Valor Remuneração do Mês da Rescisão: ")))
        c.Rule(t, t.ValidateTerminationRemuneration(), c.Raw("terminationRemuneration"));
    // Only the guide record carries this due date, and it gets a format check with no rule after
    // it.
    if (guide)
        c.Date("noticeDue", QStringLiteral("Data Devida Aviso Prévio Indenizado: "));
    if (c.Number("noticeValue", QStringLiteral("Valor Aviso Indenizado: "))) {
        c.Rule(t, t.ValidateNoticeAmount(), c.Raw("noticeValue"));
        // The I3 amounts rule is reported against the movement code's text and runs only when the
        // notice value is a number.
        c.Rule(t, t.ValidateI3Amounts(true), c.Raw("movementCode"));
    }
    c.Rule(t, t.ValidatePensionIndicator(), c.Raw("pensionIndicator"));
    // The indicator is the trimmed, upper-cased code that Fill stored. Both amounts are read here
    // because each of the two checks below looks at the other field.
    const QString indicator = t.pensionIndicator;
    const double percentage = r.Amount(QStringLiteral("pensionPercentage"));
    const double value = r.Amount(QStringLiteral("pensionValue"));
    if (c.Number("pensionPercentage", QStringLiteral("Valor Percentual da Pensão: "))) {
        // With "P" or "N", a value above 0 is reported as 334 against the value field, and the
        // percentage limit is then not checked.
        if ((indicator == QStringLiteral("P") || indicator == QStringLiteral("N")) && value > 0) {
            c.Report(334, c.Raw("pensionValue"));
        } else {
            // pensionValue is reused to hold the figure under test, so each rule sees its own
            // field whatever Fill put there.
            t.pensionValue = percentage;
            c.Rule(t, t.ValidatePensionPercentageLimit(), c.Raw("pensionPercentage"));
        }
    }
    if (c.Number("pensionValue", QStringLiteral("Valor da Pensão: "))) {
        // Mirror of the test above: with "V" or "N", a percentage above 0 is reported as 335. An
        // "N" record with both amounts above 0 therefore gets both 334 and 335.
        if ((indicator == QStringLiteral("V") || indicator == QStringLiteral("N")) && percentage > 0) {
            c.Report(335, c.Raw("pensionPercentage"));
        } else {
            t.pensionValue = value;
            c.Rule(t, t.ValidatePensionValueImport(), c.Raw("pensionValue"));
        }
    }
    // The employer's balance is format-checked only in the payroll file, and no rule follows.
    if (!guide)
        c.Number("balance", QStringLiteral("Valor de Saldo Informado pela Empresa: "));
}

} // namespace workerrecord

void employerrecord::Fill(const record::TRecord& r, TEmpresa& e)
{
    // The type and the simples option are read with Number. The telephone, CNAE, FPAS and postal
    // code keep their raw text, while the name and the address take their Text form.
    e.inscriptionType = static_cast<int>(r.Number(QStringLiteral("employerType")));
    e.inscription = r.Raw(QStringLiteral("employerInscription"));
    e.name = r.Text(QStringLiteral("name"));
    e.areaCode = r.Raw(QStringLiteral("areaCode"));
    e.phone = r.Raw(QStringLiteral("phone"));
    e.activity = r.Raw(QStringLiteral("cnae"));
    e.simples = static_cast<int>(r.Number(QStringLiteral("simples")));
    e.fpas = r.Raw(QStringLiteral("fpas"));
    TEndereco& a = e.Address();
    a.street = r.Text(QStringLiteral("street"));
    a.district = r.Text(QStringLiteral("district"));
    a.postalCode = r.Raw(QStringLiteral("postalCode"));
    a.city = r.Text(QStringLiteral("city"));
    a.state = r.Text(QStringLiteral("state"));
}

void identification::Check(const TRegRegistro& e, bool workerRecord, TEmpresa& establishment, TTrabalhador& worker,
                           const std::function<void(int, const QString&)>& find)
{
    // The type starts at 0, so a failed format check leaves it 0 rather than whatever the object
    // held before.
    establishment.inscriptionType = 0;
    // An empty text fails the format check as well.
    if (!AllDigits(e.inscriptionType) || e.inscriptionType.isEmpty()) {
        find(11, QStringLiteral("Tipo de Inscrição: ") + e.inscriptionType);
    } else {
        establishment.inscriptionType = e.inscriptionType.toInt();
        if (!establishment.ValidateType())
            find(establishment.MessageCode().toInt(), e.inscriptionType);
    }
    if (!AllDigits(e.inscription) || e.inscription.isEmpty()) {
        find(11, QStringLiteral("Inscrição: ") + e.inscription);
    } else {
        establishment.inscription = e.inscription;
        if (!establishment.ValidateInscription())
            find(establishment.MessageCode().toInt(), e.inscription);
    }
    // Header and employer lines stop here, because the PIS, admission and category belong to
    // worker lines only.
    if (!workerRecord)
        return;
    if (!AllDigits(e.pis) || e.pis.isEmpty()) {
        find(11, QStringLiteral("PIS/PASEP: ") + e.pis);
    } else {
        worker.pis = e.pis;
        if (!worker.ValidatePis())
            find(worker.MessageCode().toInt(), e.pis);
    }
    const TDateTime admission = record::DateOfText(e.admission);
    // Example: "15031899" is reported as 43; 01/01/1900 itself is reported too, because the test
    // is <=.
    if (admission.IsInvalid())
        find(212, QStringLiteral("Data de Admissão: ") + e.admission);
    // Dates before 1900 are below zero as numbers: "set" would miss them.
    else if (!admission.IsNull() && admission <= TDateTime::FromYmd(1900, 1, 1))
        find(43, e.admission);
    // Only the category's format is checked here; its register rule belongs to the full
    // worker-record checks.
    if (!AllDigits(e.category) || e.category.isEmpty())
        find(11, QStringLiteral("Categoria: ") + e.category);
}

void headerrecord::CheckContact(const record::TRecord& r, TResponsavel& p,
                                const std::function<void(int, const QString&)>& find)
{
    // Works like Checker::Rule: a failure that has no message code stays silent.
    const auto rule = [&](TNegocio& owner, bool passed, const QString& content) {
        if (!passed && !owner.MessageCode().isEmpty())
            find(owner.MessageCode().toInt(), content);
    };
    TEndereco& a = p.Address();
    rule(p, p.ValidateName(true), r.Raw(QStringLiteral("name")));
    // The area code and the number are tested as one text: "011" and "3333A333" report 11 with
    // "Telefone: 0113333A333".
    const QString telephone = r.Raw(QStringLiteral("areaCode")) + r.Raw(QStringLiteral("phone"));
    if (!AllDigits(telephone))
        find(11, QStringLiteral("Telefone: ") + telephone);
    else
        rule(p, p.ValidatePhone(), r.Raw(QStringLiteral("phone")));
    // The area-code rule runs even when the joined telephone failed its format check.
    rule(p, p.ValidateAreaCode(), r.Raw(QStringLiteral("areaCode")));
    rule(p, p.ValidateContactName(), r.Raw(QStringLiteral("contact")));
    rule(p, p.ValidateEmail(), r.Raw(QStringLiteral("email")));
    rule(a, a.ValidateStreet(), r.Raw(QStringLiteral("street")));
    rule(a, a.ValidateDistrict(), r.Raw(QStringLiteral("district")));
    // The postal code's format comes from the parsed record rather than from AllDigits.
    if (!r.Valid(QStringLiteral("postalCode")))
        find(11, QStringLiteral("CEP: ") + r.Raw(QStringLiteral("postalCode")));
    else
        rule(a, a.ValidatePostalCode(), r.Raw(QStringLiteral("postalCode")));
    rule(a, a.ValidateCity(), r.Raw(QStringLiteral("city")));
    rule(a, a.ValidateState(), r.Raw(QStringLiteral("state")));
}

void headerrecord::Fill(const record::TRecord& r, TResponsavel& p)
{
    p.inscriptionType = static_cast<int>(r.Number(QStringLiteral("inscriptionType")));
    p.inscription = r.Raw(QStringLiteral("inscription"));
    p.name = r.Text(QStringLiteral("name"));
    p.contactName = r.Text(QStringLiteral("contact"));
    // Only the e-mail is trimmed; the name, the contact and the address come in their Text form.
    p.email = r.Text(QStringLiteral("email")).trimmed();
    p.areaCode = r.Raw(QStringLiteral("areaCode"));
    p.phone = r.Raw(QStringLiteral("phone"));
    TEndereco& a = p.Address();
    a.street = r.Text(QStringLiteral("street"));
    a.district = r.Text(QStringLiteral("district"));
    a.postalCode = r.Raw(QStringLiteral("postalCode"));
    a.city = r.Text(QStringLiteral("city"));
    a.state = r.Text(QStringLiteral("state"));
}
