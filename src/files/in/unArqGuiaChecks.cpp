// The record-check pass of the processed-guide file: order and keys, then
// the field checks of each record type with the employer's and the file's
// counts and sums.
#include "files/in/unArqGuia.h"

#include "files/in/WorkerRecordChecks.h"
#include "register/unEmpresa.h"
#include "register/unResponsavel.h"
#include "register/unVinculo.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/LongOperation.h"
#include "shell/TextChecks.h"

using record::TRecord;

namespace {

// Field names in this file are plain ASCII, so the Latin-1 conversion keeps them exactly as the
// layouts spell them.
QString F(const char* name)
{
    return QLatin1String(name);
}

// A field counts as a number when the record's own validity check for that field passes. The
// format checks and the total comparisons both rely on this one test.
bool FieldIsNumber(const TRecord& r, const char* field)
{
    return r.Valid(F(field));
}

} // namespace

// ================================================================== record checks

bool TArqGuia::RecordChecks()
{
    // Findings are identified by the record element at the same index as their line, so the array
    // must match the lines one to one. It is rebuilt whenever its size differs from the line
    // count.
    if (records_.size() != static_cast<std::size_t>(lines.size()))
        FillRecordArray();
    // The progress display moves from step 1 to step 2 before any line is read. Step 2 is marked
    // done only when the loop ends without a stop.
    SetStep(progress_step::Done(1));
    SetStep(progress_step::InProgress(2));
    // The admission rule compares each worker's birth date with every
    // admission of the same PIS in the file.
    importDates_.clear();
    // The dates are collected from every 40 record before the loop. A worker's check therefore
    // also sees admissions that appear on later lines, for example a second 40 with the same PIS
    // further down.
    for (const TRegRegistro& e : records_)
        if (e.recordType == QLatin1String("40"))
            importDates_.Add(ToInt64(e.pis), DateOfText(e.admission));
    // Each line is parsed again here. A line that fails to parse, or that breaks order or keys,
    // stops the pass at once with false. The field checks below only record findings and go on to
    // the next line.
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (CancelRequested())
            return false;
        const std::optional<TRecord> r = Parse(lines[i], i);
        if (!r)
            return false;
        // The branch is chosen from the line's first two characters, the same text Parse used to
        // choose the layout.
        const QString type = RecordTypeOf(lines[i]);
        if (!OrderAndKeys(*r, type, i))
            return false;
        if (type == QLatin1String("00")) {
            CheckHeader(*r, i);
            // The working responsible is filled after the header's checks, whatever they found.
            FillResponsible(*r);
        } else if (type == QLatin1String("10")) {
            CheckEmployerGuide(*r, i);
        } else if (type == QLatin1String("40")) {
            CheckWorker(*r, i);
        } else if (type == QLatin1String("42")) {
            CheckAmounts(*r, i);
        } else if (type == QLatin1String("80")) {
            CheckEmployerTotals(*r, i);
        } else if (type == QLatin1String("90")) {
            CheckFileTotals(*r, i);
        } else {
            // Parse gives a record only for a type the file has. Every type other than the six
            // above therefore reaches this branch and is checked as a balance complement.
            CheckComplement(*r, i);
        }
        Advance();
    }
    SetStep(progress_step::Done(2));
    return true;
}

// Every failure here records one finding and returns false, which stops the whole pass. The
// previous employer, barcode, worker key and the PIS set carry state from one line to the next.
bool TArqGuia::OrderAndKeys(const TRecord& r, const QString& type, int index)
{
    // Records without employer fields, such as the header or the trailer, get empty type and
    // inscription. With those empty values they reach only the final return true.
    const QString employerType =
        r.Layout()->Find(QStringLiteral("employerType")) ? r.Raw(QStringLiteral("employerType")) : QString();
    const QString inscription = r.Layout()->Find(QStringLiteral("employerInscription"))
                                    ? r.Raw(QStringLiteral("employerInscription"))
                                    : QString();
    if (type == QLatin1String("10")) {
        // Type and inscription are read as one number. For example, "1" followed by
        // "00000000000191" gives 100000000000191. A guide whose number is strictly lower than the
        // guide before records 232; an equal number passes this test.
        const qint64 number = ToInt64(employerType + inscription);
        if (previousEmployerNumber_ && number < *previousEmployerNumber_) {
            FindOnRecord(232, QString(), index);
            return false;
        }
        const QString barcode = r.Raw(QStringLiteral("barcode"));
        // The barcode is compared only with the barcode of the employer guide just before. The
        // test is skipped for the first guide, when there is no previous number yet.
        if (previousEmployerNumber_ && barcode == previousBarcode_) {
            FindOnRecord(386, QString(), index);
            return false;
        }
        // The keys are saved only after both tests pass. The next 40 record is matched against
        // these values.
        previousEmployerNumber_ = number;
        previousEmployerType_ = employerType;
        previousEmployerInscription_ = inscription;
        previousBarcode_ = barcode;
        return true;
    }
    if (type == QLatin1String("40")) {
        // A worker must belong to the employer guide just before it. Type and inscription are
        // compared as text, so "01" and "1" differ.
        if (employerType != previousEmployerType_ || inscription != previousEmployerInscription_) {
            FindOnRecord(349, QString(), index);
            return false;
        }
        if (!WorkerOrder(r, index))
            return false;
        // The set spans the whole pass, not one employer, so the same PIS in a 40 record of any
        // later employer also records 359.
        const QString pis = r.Raw(QStringLiteral("pis"));
        if (seenPis_.contains(pis)) {
            FindOnRecord(359, QString(), index);
            return false;
        }
        seenPis_.insert(pis);
        // This key is what each following 42, 44, 45 and 46 record must repeat exactly.
        previousWorker_ = TWorkerKey{employerType, inscription, pis, r.Raw(QStringLiteral("category")),
                                     r.Raw(QStringLiteral("admission"))};
        return true;
    }
    if (IsWorkerType(type)) {
        const TWorkerKey key{employerType, inscription, r.Raw(QStringLiteral("pis")), r.Raw(QStringLiteral("category")),
                             r.Raw(QStringLiteral("admission"))};
        // All five parts of the key must equal those of the last 40 record. A 42 to 46 record with
        // no 40 before it in the pass records 349.
        if (!previousWorker_ || key.type != previousWorker_->type || key.inscription != previousWorker_->inscription ||
            key.pis != previousWorker_->pis || key.category != previousWorker_->category ||
            key.admission != previousWorker_->admission) {
            FindOnRecord(349, QString(), index);
            return false;
        }
        return WorkerOrder(r, index);
    }
    return true;
}

// Within one employer the workers come in ascending PIS, admission date and
// category. Only the inscription is compared to tell the employer.
bool TArqGuia::WorkerOrder(const TRecord& r, int index)
{
    // A different inscription means this is the first worker of a new employer guide, so there is
    // no order to keep against the previous worker.
    if (!previousWorker_ || r.Raw(QStringLiteral("employerInscription")) != previousWorker_->inscription)
        return true;
    const qint64 pis = ToInt64(r.Raw(QStringLiteral("pis")));
    const qint64 previousPis = ToInt64(previousWorker_->pis);
    const TDateTime admission = DateOfText(r.Raw(QStringLiteral("admission")));
    const TDateTime previousAdmission = DateOfText(previousWorker_->admission);
    const int category = ToInt(r.Raw(QStringLiteral("category")));
    const int previousCategory = ToInt(previousWorker_->category);
    // The comparison is lexicographic. For example, the same PIS with admission 01/03/2020 after
    // 01/02/2020 passes, while the same PIS and admission with category 05 after 07 records 232. A
    // record equal on all three keys is not lower and passes.
    const bool lower = pis < previousPis || (pis == previousPis && admission < previousAdmission) ||
                       (pis == previousPis && admission == previousAdmission && category < previousCategory);
    if (lower)
        FindOnRecord(232, QString(), index);
    return !lower;
}

// The content is the label followed by the raw text, for example "CNAE: 12A4567". The result lets
// callers run a field's business rule only on text that is a number.
bool TArqGuia::CheckNumber(const TRecord& r, const char* field, const QString& label, int index)
{
    if (FieldIsNumber(r, field))
        return true;
    FindOnRecord(11, label + r.Raw(F(field)), index);
    return false;
}

// Which filler is acceptable (blanks, zeros or nines) is left to the field's layout through its
// validity check. The caller chooses the message and the content is the raw text.
void TArqGuia::CheckFiller(const TRecord& r, const char* field, int message, int index)
{
    if (!r.Valid(F(field)))
        FindOnRecord(message, r.Raw(F(field)), index);
}

void TArqGuia::CheckSequence(const TRecord& r, int index)
{
    CheckNumber(r, "sequence", QStringLiteral("Número Sequêncial: "), index);
}

// Both sides are in cents. For example, a field reading 150000 against a sum of 149999 records the
// message with the field's raw text.
void TArqGuia::CompareTotal(const TRecord& r, const char* field, qint64 sum, int message, int index)
{
    // A total that is no number was reported by its format check.
    if (FieldIsNumber(r, field) && r.Number(F(field)) != sum)
        FindOnRecord(message, r.Raw(F(field)), index);
}

// ------------------------------------------------------------------ 00

void TArqGuia::CheckHeader(const TRecord& r, int index)
{
    // The lambda binds this line's index, so the shared header rules can record findings without
    // knowing the line.
    const auto find = [&](int message, const QString& content) { FindOnRecord(message, content, index); };
    const QString identifier = r.Raw(QStringLiteral("fileIdentifier"));
    // Only the trimmed text is tested for zeros. For example, "  000000  " records 451 just like a
    // blank identifier does.
    if (IsBlank(identifier) || AllZeros(identifier.trimmed(), static_cast<int>(identifier.trimmed().size())))
        find(451, identifier);
    // Because of the short-circuit, the value rule runs only after the format check passes. A type
    // that is not a number gives only finding 11, not 131 as well.
    if (CheckNumber(r, "remittanceType", QStringLiteral("Tipo Remessa: "), index) &&
        r.Number(QStringLiteral("remittanceType")) != 1)
        find(131, r.Raw(QStringLiteral("remittanceType")));
    if (CheckNumber(r, "serviceCode", QStringLiteral("Código de Serviço: "), index) &&
        r.Number(QStringLiteral("serviceCode")) != 2)
        find(246, r.Raw(QStringLiteral("serviceCode")));
    // The text is compared after conversion to upper-case single-byte form, so lower case or
    // accented variants of the letters are judged after that conversion.
    if (UpperSingleByte(r.Raw(QStringLiteral("kavo"))) != QLatin1String("KAVO"))
        find(247, r.Raw(QStringLiteral("kavo")));

    // A local responsible is filled only to run the contact rules. The working responsible is
    // filled separately after this check returns.
    TResponsavel p;
    headerrecord::Fill(r, p);
    // The e-mail is judged as the file has it, blanks included.
    p.email = r.Text(QStringLiteral("email"));
    headerrecord::CheckContact(r, p, find);

    const QString dateText = r.Raw(QStringLiteral("collectionDate"));
    const TDateTime collection = r.Date(QStringLiteral("collectionDate"));
    // The cases are chained, so a date gives at most one finding. The business-day rule applies
    // only to dates that PaymentDateAllowed accepts.
    if (collection.IsNull())
        find(62, QStringLiteral("Data Recolhimento: ") + dateText);
    else if (collection.IsInvalid())
        find(63, QStringLiteral("Data Recolhimento: ") + dateText);
    else if (PaymentDateAllowed(collection) && !IsBusinessDay(collection))
        find(397, dateText);
    CheckFiller(r, "filler", 9, index);
    CheckSequence(r, index);
}

// ------------------------------------------------------------------ 10

void TArqGuia::CheckEmployerGuide(const TRecord& r, int index)
{
    const auto find = [&](int message, const QString& content) { FindOnRecord(message, content, index); };
    // A business object's validation sets its message code. A failed rule records that code as a
    // number, and a failed rule with an empty code records nothing.
    const auto rule = [&](TNegocio& owner, bool passed, const QString& content) {
        if (!passed && !owner.MessageCode().isEmpty())
            find(owner.MessageCode().toInt(), content);
    };
    // A temporary employer is filled from the record without loading related data, so its Validate
    // methods judge the file's own text.
    TEmpresa e;
    e.SetLoadRelated(false);
    employerrecord::Fill(r, e);
    TEndereco& a = e.Address();
    // The workers' category rule reads their employer's FPAS.
    employerFpas_ = e.fpas;

    rule(e, e.ValidateName(true), r.Raw(QStringLiteral("name")));
    // Area code and phone must be all digits together before the phone rule runs. A non-digit in
    // either part records 11 with both parts joined. The area code rule below runs regardless.
    const QString telephone = r.Raw(QStringLiteral("areaCode")) + r.Raw(QStringLiteral("phone"));
    if (!AllDigits(telephone))
        find(11, QStringLiteral("Telefone: ") + telephone);
    else
        rule(e, e.ValidatePhone(), r.Raw(QStringLiteral("phone")));
    if (CheckNumber(r, "cnae", QStringLiteral("CNAE: "), index))
        rule(e, e.ValidateActivity(), r.Raw(QStringLiteral("cnae")));
    if (CheckNumber(r, "simples", QStringLiteral("Simples: "), index))
        rule(e, e.ValidateSimples(), r.Raw(QStringLiteral("simples")));
    if (CheckNumber(r, "fpas", QStringLiteral("FPAS: "), index))
        rule(e, e.ValidateFpas(), r.Raw(QStringLiteral("fpas")));
    CheckNumber(r, "bank", QStringLiteral("Banco: "), index);
    CheckNumber(r, "agency", QStringLiteral("Agência: "), index);
    rule(e, e.ValidateAreaCode(), r.Raw(QStringLiteral("areaCode")));
    rule(a, a.ValidateStreet(), r.Raw(QStringLiteral("street")));
    rule(a, a.ValidateDistrict(), r.Raw(QStringLiteral("district")));
    if (CheckNumber(r, "postalCode", QStringLiteral("CEP: "), index))
        rule(a, a.ValidatePostalCode(), r.Raw(QStringLiteral("postalCode")));
    rule(a, a.ValidateCity(), r.Raw(QStringLiteral("city")));
    rule(a, a.ValidateState(), r.Raw(QStringLiteral("state")));
    const struct {
        const char* field;
        const char* label;
    } dates[] = {{"paymentDate", "Data Recolhimento: "}, {"processingDate", "Data Processamento: "}};
    // An invalid date always records 212. A missing date records 212 only when the guide type
    // requires payment dates, so a blank processing date passes under any other type.
    for (const auto& d : dates) {
        const TDateTime date = r.Date(F(d.field));
        // A processed guide was paid and processed: both dates must be there.
        if (date.IsInvalid() || (date.IsNull() && RequiresPaymentDates()))
            find(212, QString::fromUtf8(d.label) + r.Raw(F(d.field)));
    }
    CheckFiller(r, "zeros", 13, index);
    CheckFiller(r, "filler", 9, index);
    CheckSequence(r, index);
    // Totals restart at each employer guide with this guide counted. They cover the records up to
    // the next 80 record, where they are added to the file totals.
    employerTotals_ = {};
    employerTotals_.count10 = 1;
}

// ------------------------------------------------------------------ 40

void TArqGuia::CheckWorker(const TRecord& r, int index)
{
    // The worker's field checks are shared with the other worker formats. Their findings are
    // recorded on this record's line.
    workerrecord::Check(r, workerrecord::Format::ProcessedGuide, employerFpas_, importDates_,
                        [&](int message, const QString& content) { FindOnRecord(message, content, index); });
    CheckFiller(r, "filler", 9, index);
    CheckSequence(r, index);
    employerTotals_.count40 += 1;
    // Each worker adds three amounts to the remuneration. For example, 100000 + 50000 + 20000 adds
    // 170000 cents. The balance is summed separately.
    employerTotals_.remuneration += r.Number(QStringLiteral("previousRemuneration")) +
                                    r.Number(QStringLiteral("terminationRemuneration")) +
                                    r.Number(QStringLiteral("noticeValue"));
    employerTotals_.balance += r.Number(QStringLiteral("balance"));
}

// ------------------------------------------------------------------ 42

void TArqGuia::CheckAmounts(const TRecord& r, int index)
{
    // The finding count taken before the checks tells whether this record produced any finding.
    const int before = FindingCount();
    TVinculo b;
    b.SetLoadRelated(false);
    // The values are set before their format checks. Each service taker rule below runs only when
    // its field is a number.
    b.serviceTakerType = static_cast<int>(r.Number(QStringLiteral("serviceTakerType")));
    b.serviceTakerInscription = r.Number(QStringLiteral("serviceTakerInscription"));
    if (CheckNumber(r, "serviceTakerType", QStringLiteral("Tipo Inscrição Tomador: "), index) &&
        !b.ValidateServiceTakerType())
        FindOnRecord(b.MessageCode().toInt(), r.Raw(QStringLiteral("serviceTakerType")), index);
    if (CheckNumber(r, "serviceTakerInscription", QStringLiteral("Inscrição Tomador: "), index) &&
        !b.ValidateServiceTakerInscription())
        FindOnRecord(b.MessageCode().toInt(), r.Raw(QStringLiteral("serviceTakerInscription")), index);
    // Each part has five amounts, and each label carries the part's name, for example "Multa "
    // followed by the part and ": ".
    for (const TAmountNames& g : AmountNames()) {
        const QString part = QString::fromUtf8(g.part);
        CheckNumber(r, g.deposit, QStringLiteral("Depósito KAVO ") + part + QStringLiteral(": "), index);
        CheckNumber(r, g.jam, QStringLiteral("JAM Calculado ") + part + QStringLiteral(": "), index);
        CheckNumber(r, g.fine, QStringLiteral("Multa ") + part + QStringLiteral(": "), index);
        CheckNumber(r, g.contribution, QStringLiteral("Contribuição Social ") + part + QStringLiteral(": "), index);
        CheckNumber(r, g.contributionFine, QStringLiteral("Multa Contribuição Social ") + part + QStringLiteral(": "),
                    index);
    }
    CheckFiller(r, "filler", 9, index);
    CheckSequence(r, index);
    // The record is counted even when it has findings.
    employerTotals_.count42 += 1;
    // A 42 record with any finding is counted but its amounts are left out of the sums. The
    // employer's 80 totals will then differ from what the records hold.
    if (FindingCount() != before)
        return;
    for (const TAmountNames& g : AmountNames()) {
        employerTotals_.deposit += r.Number(F(g.deposit));
        employerTotals_.jam += r.Number(F(g.jam));
        employerTotals_.fine += r.Number(F(g.fine));
        employerTotals_.contribution += r.Number(F(g.contribution));
        employerTotals_.contributionFine += r.Number(F(g.contributionFine));
    }
}

// ------------------------------------------------------------------ 44 to 46

void TArqGuia::CheckComplement(const TRecord& r, int index)
{
    // Field names are built as competence1 to competence21 and value1 to value21. Complement
    // amounts are only format-checked and counted, never summed.
    for (int n = 1; n <= kComplementPairs; ++n) {
        const QByteArray competence = "competence" + QByteArray::number(n);
        const QByteArray value = "value" + QByteArray::number(n);
        CheckNumber(r, competence.constData(), QStringLiteral("Competência: "), index);
        CheckNumber(r, value.constData(), QStringLiteral("Valor da Competência: "), index);
    }
    CheckSequence(r, index);
    // The type is read from the line again. Anything that is not 44 or 45 is counted as 46.
    const QString type = RecordTypeOf(lines[index]);
    if (type == QLatin1String("44"))
        employerTotals_.count44 += 1;
    else if (type == QLatin1String("45"))
        employerTotals_.count45 += 1;
    else
        employerTotals_.count46 += 1;
}

// ------------------------------------------------------------------ 80 and 90

namespace {

// A total or count of records 80 and 90: its field, its label and the code
// of a difference from the sums.
struct TTotalCheck {
    const char* field;
    const char* label;
    int message;
    qint64 TArqGuia::TTotals::*sum; // none for the record types the program never has
};

const char* const kCountLabels[] = {
    "Quantidade de Registro tipo 40: ", "Quantidade de Registro tipo 42: ", "Quantidade de Registro tipo 44: ",
    "Quantidade de Registro tipo 45: ", "Quantidade de Registro tipo 46: ", "Quantidade de Registro tipo 50: ",
    "Quantidade de Registro tipo 51: "};

// Records 50 and 51 have no sum, so their counts are compared with 0. Any nonzero count there
// records 327 or 328.
const TTotalCheck kCounts[] = {
    {"count40", kCountLabels[0], 322, &TArqGuia::TTotals::count40},
    {"count42", kCountLabels[1], 323, &TArqGuia::TTotals::count42},
    {"count44", kCountLabels[2], 324, &TArqGuia::TTotals::count44},
    {"count45", kCountLabels[3], 325, &TArqGuia::TTotals::count45},
    {"count46", kCountLabels[4], 326, &TArqGuia::TTotals::count46},
    {"count50", kCountLabels[5], 327, nullptr},
    {"count51", kCountLabels[6], 328, nullptr},
};

const TTotalCheck kEmployerSums[] = {
    {"deposit", "Depósito KAVO: ", 315, &TArqGuia::TTotals::deposit},
    {"jam", "JAM Calculado: ", 316, &TArqGuia::TTotals::jam},
    {"fine", "Multa: ", 317, &TArqGuia::TTotals::fine},
    {"contribution", "Contribução Social: ", 318, &TArqGuia::TTotals::contribution},
    {"contributionFine", "Multa Contribução Social: ", 319, &TArqGuia::TTotals::contributionFine},
    {"remuneration", "Remuneração: ", 320, &TArqGuia::TTotals::remuneration},
    {"balance", "Saldo Rescisório: ", 321, &TArqGuia::TTotals::balance},
};

// The file's sums reuse the employer messages but leave out the rescission balance, so the 90
// record's balance is never compared.
const TTotalCheck kFileSums[] = {
    {"remuneration", "Total Remuneração: ", 320, &TArqGuia::TTotals::remuneration},
    {"deposit", "Total Depósito KAVO: ", 315, &TArqGuia::TTotals::deposit},
    {"jam", "Total JAM Calculado: ", 316, &TArqGuia::TTotals::jam},
    {"fine", "Total Multa: ", 317, &TArqGuia::TTotals::fine},
    {"contribution", "Total Contribução Social: ", 318, &TArqGuia::TTotals::contribution},
    {"contributionFine", "Total Multa Contribução Social: ", 319, &TArqGuia::TTotals::contributionFine},
};

} // namespace

// Format checks come first. The comparisons then skip any field that is not a number, so a
// malformed total gives one finding, not two.
void TArqGuia::CheckEmployerTotals(const TRecord& r, int index)
{
    for (const TTotalCheck& c : kEmployerSums)
        CheckNumber(r, c.field, QString::fromUtf8(c.label), index);
    for (const TTotalCheck& c : kCounts)
        CheckNumber(r, c.field, QString::fromUtf8(c.label), index);
    // The employer's totals are added to the file's before the comparisons and whatever they find.
    // The 90 record is therefore compared with what the records held, not with what the 80 records
    // claimed.
    fileTotals_.Add(employerTotals_);
    for (const TTotalCheck& c : kEmployerSums)
        CompareTotal(r, c.field, employerTotals_.*c.sum, c.message, index);
    for (const TTotalCheck& c : kCounts)
        CompareTotal(r, c.field, c.sum ? employerTotals_.*c.sum : 0, c.message, index);
    // The marker of the employer's totals, like the trailer's, is a run of nines.
    CheckFiller(r, "nines", 9, index);
    CheckFiller(r, "filler1", 9, index);
    CheckFiller(r, "filler2", 9, index);
    CheckSequence(r, index);
}

void TArqGuia::CheckFileTotals(const TRecord& r, int index)
{
    // The trailer's marker is checked first, before its totals.
    CheckFiller(r, "nines", 9, index);
    for (const TTotalCheck& c : kFileSums)
        CheckNumber(r, c.field, QString::fromUtf8(c.label), index);
    for (const TTotalCheck& c : kCounts)
        CheckNumber(r, c.field, QString::fromUtf8(c.label), index);
    for (const TTotalCheck& c : kFileSums)
        CompareTotal(r, c.field, fileTotals_.*c.sum, c.message, index);
    for (const TTotalCheck& c : kCounts)
        CompareTotal(r, c.field, c.sum ? fileTotals_.*c.sum : 0, c.message, index);
    CheckFiller(r, "filler1", 9, index);
    CheckFiller(r, "filler2", 9, index);
    CheckSequence(r, index);
}
