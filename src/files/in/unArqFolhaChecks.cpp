// The record-check pass of the payroll file: order and keys, then the field
// checks of each record type against the register's rules.
#include "files/in/unArqFolha.h"

#include "calc/unComplementoSaldo.h"
#include "files/in/WorkerRecordChecks.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unResponsavel.h"
#include "register/unTrabalhador.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/TextChecks.h"

using record::TRecord;

namespace {

QString F(const char* name)
{
    return QLatin1String(name);
}

QByteArray PairField(const char* name, int n)
{
    return QByteArray(name) + QByteArray::number(n);
}

} // namespace

// Rebuilds the record array when its size no longer matches the line count, then walks every line.
// Lines of an unknown type only advance the progress. A failed order or key check, or a cancel,
// ends the pass at once and answers false, leaving the remaining lines unchecked. Otherwise it
// answers true, whether or not field checks recorded findings.
bool TArqFolha::RecordChecks()
{
    if (records_.size() != static_cast<std::size_t>(lines.size()))
        FillRecordArray();
    SetStep(progress_step::Done(1));
    SetStep(progress_step::InProgress(2));
    // The admission rule compares each worker's birth date with every
    // admission of the same PIS in the file.
    importDates_.clear();
    // The admission dates are all gathered before the loop, so a worker's birth date is judged
    // against admissions of the same PIS on later lines too.
    for (const TRegRegistro& e : records_)
        if (e.recordType == QLatin1String("40"))
            importDates_.Add(ToInt64(e.pis), DateOfText(e.admission));
    // The memory of earlier lines starts empty on every run, so running the pass again behaves
    // like the first run.
    previousEmployerNumber_.reset();
    previousWorker_.reset();
    complementKeys_.clear();
    worker_.reset();
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (CancelRequested())
            return false;
        const QString type = RecordTypeOf(lines[i]);
        const std::optional<TRecord> r = Parse(lines[i]);
        // Parse answers none for a type without a layout. Such a line gets no checks here, but
        // Advance still runs so the progress counts every line.
        if (!r) {
            Advance();
            continue;
        }
        // The trailer's nines are checked before the order checks, which ignore type 90.
        if (type == QLatin1String("90") && !r->Valid(QStringLiteral("nines")))
            FindOnLine(10, r->Raw(QStringLiteral("nines")), i);
        if (!OrderAndKeys(*r, type, i))
            return false;
        if (type == QLatin1String("00"))
            CheckHeader(*r, i);
        else if (type == QLatin1String("10"))
            CheckEmployer(*r, i);
        else if (type == QLatin1String("40"))
            CheckWorker(*r, i);
        else if (type == QLatin1String("90"))
            CheckTrailer(*r, i);
        else
            CheckComplement(*r, type, i);
        // Clearing after the 40 line's own checks means each worker's complements start with an
        // empty set of competences.
        if (type == QLatin1String("40"))
            complementKeys_.clear();
        Advance();
    }
    SetStep(progress_step::Done(2));
    return true;
}

// Only type 10 and the types IsWorkerType accepts are checked; anything else passes. An employer
// is read as its type followed by its inscription, as one number: type "1" with inscription
// "00000000000191" gives 100000000000191. A number lower than the previous one records 232. The
// same type and inscription as the previous employer records 386. Either finding stops the pass.
bool TArqFolha::OrderAndKeys(const TRecord& r, const QString& type, int index)
{
    if (type != QLatin1String("10") && !IsWorkerType(type))
        return true;
    const QString employerType = r.Raw(QStringLiteral("employerType"));
    const QString inscription = r.Raw(QStringLiteral("employerInscription"));
    if (type == QLatin1String("10")) {
        const qint64 number = ToInt64(employerType + inscription);
        if (previousEmployerNumber_ && number < *previousEmployerNumber_) {
            FindOnLine(232, QString(), index);
            return false;
        }
        if (previousEmployerNumber_ && employerType == previousEmployerType_ &&
            inscription == previousEmployerInscription_) {
            FindOnLine(386, QString(), index);
            return false;
        }
        previousEmployerNumber_ = number;
        previousEmployerType_ = employerType;
        previousEmployerInscription_ = inscription;
        return true;
    }
    // A worker is identified by the employer's type and inscription, PIS, category and admission,
    // compared as raw text.
    const TWorkerKey key{employerType, inscription, r.Raw(QStringLiteral("pis")), r.Raw(QStringLiteral("category")),
                         r.Raw(QStringLiteral("admission"))};
    if (type == QLatin1String("40")) {
        // A 40 line must carry the type and inscription of the last 10 line; otherwise it records
        // 349.
        if (employerType != previousEmployerType_ || inscription != previousEmployerInscription_) {
            FindOnLine(349, QString(), index);
            return false;
        }
        if (!WorkerOrder(r, index))
            return false;
        // The order check runs first. An equal key is not lower, so it passes there and is
        // reported here as a duplicate worker (359).
        if (previousWorker_ && key == *previousWorker_) {
            FindOnLine(359, QString(), index);
            return false;
        }
        previousWorker_ = key;
        return true;
    }
    // A complement must repeat the whole key of the last 40 line; one before any 40 line, or with
    // a different key, records 349.
    if (!previousWorker_ || !(key == *previousWorker_)) {
        FindOnLine(349, QString(), index);
        return false;
    }
    return WorkerOrder(r, index);
}

// Within one employer the workers come in ascending PIS, admission date and
// category. Only the inscription is compared to tell the employer.
bool TArqFolha::WorkerOrder(const TRecord& r, int index)
{
    // Only a previous worker with the same inscription is compared, so each employer starts a new
    // sequence. Example: previous PIS 100, category 2, current PIS 100 with the same admission and
    // category 1, records 232.
    if (!previousWorker_ || r.Raw(QStringLiteral("employerInscription")) != previousWorker_->inscription)
        return true;
    // PIS and category are compared as numbers, and admissions as dates, not as text.
    const qint64 pis = ToInt64(r.Raw(QStringLiteral("pis")));
    const qint64 previousPis = ToInt64(previousWorker_->pis);
    const TDateTime admission = DateOfText(r.Raw(QStringLiteral("admission")));
    const TDateTime previousAdmission = DateOfText(previousWorker_->admission);
    const int category = ToInt(r.Raw(QStringLiteral("category")));
    const int previousCategory = ToInt(previousWorker_->category);
    const bool lower = pis < previousPis || (pis == previousPis && admission < previousAdmission) ||
                       (pis == previousPis && admission == previousAdmission && category < previousCategory);
    if (lower)
        FindOnLine(232, QString(), index);
    return !lower;
}

// Answers whether the field passed its layout check; on failure records 11 with the label and raw
// text. Callers run a register rule only on a field that passed.
bool TArqFolha::CheckNumber(const TRecord& r, const char* field, const QString& label, int index)
{
    if (r.Valid(F(field)))
        return true;
    FindOnLine(11, label + r.Raw(F(field)), index);
    return false;
}

// Records the given message with the raw text when the field fails its layout check.
void TArqFolha::CheckFiller(const TRecord& r, const char* field, int message, int index)
{
    if (!r.Valid(F(field)))
        FindOnLine(message, r.Raw(F(field)), index);
}

// ------------------------------------------------------------------ 00

void TArqFolha::CheckHeader(const TRecord& r, int index)
{
    const auto find = [&](int message, const QString& content) { FindOnLine(message, content, index); };
    // A failing rule records the code its owner object left in MessageCode; a failure with an
    // empty code records nothing.
    const auto rule = [&](TNegocio& owner, bool passed, const QString& content) {
        if (!passed && !owner.MessageCode().isEmpty())
            find(owner.MessageCode().toInt(), content);
    };
    // A non-numeric remittance type records only 11; a numeric one other than 2 records 131.
    if (CheckNumber(r, "remittanceType", QStringLiteral("Tipo Remessa: "), index) &&
        r.Number(QStringLiteral("remittanceType")) != 2)
        find(131, r.Raw(QStringLiteral("remittanceType")));

    TResponsavel p;
    headerrecord::Fill(r, p);
    rule(p, p.ValidateType(), r.Raw(QStringLiteral("inscriptionType")));
    rule(p, p.ValidateInscription(), r.Raw(QStringLiteral("inscription")));
    headerrecord::CheckContact(r, p, find);

    // Only the first failing condition is recorded: empty (62), unreadable (63), a payment date
    // that is not allowed (201), then not a business day (397).
    const QString dateText = r.Raw(QStringLiteral("collectionDate"));
    const TDateTime collection = r.Date(QStringLiteral("collectionDate"));
    if (collection.IsNull())
        find(62, QStringLiteral("Data Recolhimento: ") + dateText);
    else if (collection.IsInvalid())
        find(63, QStringLiteral("Data Recolhimento: ") + dateText);
    else if (!PaymentDateAllowed(collection))
        find(201, dateText);
    else if (!IsBusinessDay(collection))
        find(397, dateText);
    CheckFiller(r, "filler1", 9, index);
    CheckFiller(r, "filler2", 9, index);
    CheckFiller(r, "end", 211, index);
}

// ------------------------------------------------------------------ 10

void TArqFolha::CheckEmployer(const TRecord& r, int index)
{
    const auto find = [&](int message, const QString& content) { FindOnLine(message, content, index); };
    const auto rule = [&](TNegocio& owner, bool passed, const QString& content) {
        if (!passed && !owner.MessageCode().isEmpty())
            find(owner.MessageCode().toInt(), content);
    };
    // Related rows are not loaded; the employer is judged only on the record's own fields.
    TEmpresa e;
    e.SetLoadRelated(false);
    employerrecord::Fill(r, e);
    TEndereco& a = e.Address();
    // The workers' category rule reads their employer's FPAS.
    employerFpas_ = e.fpas;

    rule(e, e.ValidateType(), r.Raw(QStringLiteral("employerType")));
    rule(e, e.ValidateInscription(), r.Raw(QStringLiteral("employerInscription")));
    rule(e, e.ValidateName(true), r.Raw(QStringLiteral("name")));
    // A telephone with non-digits records 11 and skips the phone rule.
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
    rule(e, e.ValidateAreaCode(), r.Raw(QStringLiteral("areaCode")));
    rule(a, a.ValidateStreet(), r.Raw(QStringLiteral("street")));
    rule(a, a.ValidateDistrict(), r.Raw(QStringLiteral("district")));
    if (CheckNumber(r, "postalCode", QStringLiteral("CEP: "), index))
        rule(a, a.ValidatePostalCode(), r.Raw(QStringLiteral("postalCode")));
    rule(a, a.ValidateCity(), r.Raw(QStringLiteral("city")));
    rule(a, a.ValidateState(), r.Raw(QStringLiteral("state")));
    CheckFiller(r, "filler", 9, index);
    CheckFiller(r, "zeros", 13, index);
    CheckFiller(r, "end", 211, index);
}

// ------------------------------------------------------------------ 40

void TArqFolha::CheckWorker(const TRecord& r, int index)
{
    // The worker's field rules are shared with the other worker formats. This call passes the
    // latest employer's FPAS and the file-wide admissions.
    workerrecord::Check(r, workerrecord::Format::Payroll, employerFpas_, importDates_,
                        [&](int message, const QString& content) { FindOnLine(message, content, index); });
    CheckFiller(r, "filler", 9, index);
    CheckFiller(r, "end", 211, index);
    // The complements after this line are judged against it.
    worker_ = std::make_unique<TTrabalhador>();
    TVinculo& b = worker_->Bond();
    b.SetLoadRelated(false);
    TRescisao& t = b.Termination();
    t.SetLoadRelated(false);
    workerrecord::Fill(r, workerrecord::Format::Payroll, *worker_, b, t);
}

// ------------------------------------------------------------------ 43 to 45

void TArqFolha::CheckComplement(const TRecord& r, const QString& type, int index)
{
    const auto find = [&](int message, const QString& content) { FindOnLine(message, content, index); };
    if (!worker_)
        return; // reported by the order and key checks
    TComplementoSaldo c;
    c.SetLoadRelated(false);
    c.SetOwnerBond(&worker_->Bond());
    // The kind follows the record type: 43 gives 1, 44 gives 2, 45 gives 3.
    c.kind = QString::number(type.toInt() - 42);
    // When the bond does not allow this kind, the bond's message is recorded and none of the pairs
    // is checked.
    if (!c.CheckComplementAllowed()) {
        find(c.MessageCode().toInt(), QString());
        return;
    }
    CheckFiller(r, "zeroType", 13, index);
    CheckFiller(r, "zeroInscription", 13, index);

    const auto competence = [&](int n) { return r.Raw(F(PairField("competence", n).constData())); };
    const auto value = [&](int n) { return r.Raw(F(PairField("value", n).constData())); };
    // A pair is empty when its 6-digit competence and 15-digit value, 21 characters together, are
    // all zeros.
    const auto empty = [&](int n) { return AllZeros(competence(n) + value(n), 21); };
    const auto filled = [&](int n) {
        const QString c6 = competence(n);
        const QString v15 = value(n);
        return AllDigits(c6) && AllDigits(v15) && ToInt64(c6) > 0 && ToInt64(v15) > 0;
    };
    // A record with all 14 pairs empty records 360 with the termination's dissidio date.
    bool allEmpty = true;
    for (int n = 1; n <= kComplementPairs; ++n)
        allEmpty = allEmpty && empty(n);
    if (allEmpty)
        find(360, FormatDate(worker_->Bond().Termination().dissidioDate));
    // The pairs are filled from the first, without gaps.
    for (int n = 1; n < kComplementPairs; ++n)
        if (filled(n + 1) && empty(n))
            find(361, competence(n + 1) + value(n + 1));

    // For each pair, the competence's first four characters are the year and the next two the
    // month. Findings carry them as month then year, except 292, which carries year then month.
    for (int n = 1; n <= kComplementPairs; ++n) {
        const QString comp = competence(n);
        c.year = comp.left(4);
        c.month = comp.mid(4, 2);
        const QString monthYear = c.month + c.year;
        // Non-zero competences must not repeat within a complement type for the current worker.
        // Because the type is part of the key, one competence may appear in both a 43 and a 44
        // line.
        if (comp != QLatin1String("000000")) {
            const QString key = type + c.year + c.month;
            if (complementKeys_.contains(key))
                find(292, c.year + c.month);
            else
                complementKeys_.insert(key);
        }
        // Every pair's competence goes through the rule, including empty pairs.
        if (!c.CheckComplementCompetence(true))
            find(c.MessageCode().toInt(), monthYear);
        const QByteArray valueField = PairField("value", n);
        // The remuneration rule runs only on a value that passed its layout check.
        if (CheckNumber(r, valueField.constData(), QStringLiteral("Valor da Competência: "), index)) {
            c.remuneration = r.Amount(F(valueField.constData()));
            if (!c.CheckRemuneration())
                find(c.MessageCode().toInt(), monthYear);
        }
    }
    CheckFiller(r, "filler", 9, index);
    CheckFiller(r, "end", 211, index);
}

// ------------------------------------------------------------------ 90

void TArqFolha::CheckTrailer(const TRecord& r, int index)
{
    // The trailer's nines were already checked in the main loop; only the fillers and the end
    // marker remain.
    CheckFiller(r, "filler1", 9, index);
    CheckFiller(r, "filler2", 9, index);
    CheckFiller(r, "end", 211, index);
}
