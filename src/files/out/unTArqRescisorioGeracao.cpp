// The generation of the termination file: the records of
// unTArqRescisorio.cpp filled from the register and the calculation, the
// registry and the guides, the file and its envelope.
#include "files/out/unTArqRescisorio.h"

#include "calc/unGuia.h"
#include "calc/unTCalculo.h"
#include "db/RowPrefetch.h"
#include "db/unFBUtils.h"
#include "files/out/EnvelopeWorkFolder.h"
#include "files/out/TableExport.h"
#include "files/out/uEnvelopadorRVK.h"
#include "files/out/unProtocolo.h"
#include "movement/BondPrefetch.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unResponsavel.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "shell/Conversions.h"
#include "shell/Exceptions.h"
#include "shell/FileIdentifier.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace rescisorio;

namespace {

// Aborts the generation: the transaction rolls back as it unwinds.
struct EAbort {};

// A line refused for its length is reported on the header's record type,
// whatever record it was; what was wrong goes in the finding's content.
const QString kRefusedLineRecord = QStringLiteral("00");

// Zero stands for "no key" in the findings and the envelope, so it is written as an empty text.
// For example, 0 gives "" and 12345 gives "12345".
QString KeyText(qint64 value)
{
    return value ? QString::number(value) : QString();
}

// The generation date comes from the database server's clock rather than the local one.
// RDB$DATABASE has a single row, so First lands on the only result.
TDateTime ServerDate(TDBUtils& db)
{
    auto rows = db.Select(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE"));
    rows->First();
    return rows->Fields(0).AsDateOrNull();
}

// The statements that read one bond's registration changes of kind 406 and
// its balance complements of one kind, and the ones that read them for every
// participating bond at once.
QString ChangesStatement(const TBondKey& key)
{
    // This exact text is also the key under which PrefetchFileRows stores each bond's count.
    // PrefetchedSelect in BondRecord must build the same string to find it.
    return QStringLiteral("SELECT COUNT(*) FROM QDVTBG05_ALTERACAO_CADASTRAL WHERE ") + key.Where() +
           QStringLiteral(" AND NU_TIPO_ALTERACAO = 406");
}

// As with the changes statement, the text doubles as the prefetch key. The ORDER BY keeps the
// 44/45/46 items in competence order, year first, then month.
QString ComplementStatement(const TBondKey& key, int kind)
{
    return QStringLiteral("SELECT AA_COMPETENCIA, MM_COMPETENCIA, VR_DEPOSITO FROM QDVTBG07_COMPLEMENTO_SALDO WHERE ") +
           key.Where() + QStringLiteral(" AND NU_COMPLEMENTO = ") + SqlInteger(kind) +
           QStringLiteral(" ORDER BY AA_COMPETENCIA, MM_COMPETENCIA");
}

// Reads ahead what the file takes of every participating bond besides its
// register rows. The changes are counted by the engine per bond; a bond
// without any gets the count 0 its own statement would give.
void PrefetchFileRows(TDBUtils& db, const std::vector<TBondKey>& keys)
{
    // A single grouped query counts the kind-406 changes for every participating bond. Each
    // group's key columns are turned back into a bond key, so it can be stored under that bond's
    // own statement text.
    auto changes =
        db.Select(QStringLiteral("SELECT COUNT(*), X.NU_TIPO_INSO_EMPRA, X.NU_INSCRICAO, X.NU_PIS, "
                                 "X.NU_CATEGORIA, X.DT_ADMISSAO_VINCULO FROM QDVTBG05_ALTERACAO_CADASTRAL X ") +
                  TBondKey::ParticipatingJoin(QStringLiteral("X")) +
                  QStringLiteral(" AND X.NU_TIPO_ALTERACAO = 406 GROUP BY X.NU_TIPO_INSO_EMPRA, "
                                 "X.NU_INSCRICAO, X.NU_PIS, X.NU_CATEGORIA, X.DT_ADMISSAO_VINCULO"));
    // Statements already given a row here are remembered, so that only bonds absent from the
    // grouped result get the zero row.
    QSet<QString> counted;
    TRowPrefetch::Keep(db, *changes, [&counted](const TDataSet& row) {
        const QString sql = ChangesStatement(TBondKey::FromRow(row));
        counted.insert(sql);
        return sql;
    });
    // An aggregate without GROUP BY still returns one row, even when no row matches. That row
    // carries 0, and it is stored under each uncounted bond's statement.
    auto none = db.Select(QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE WHERE 1 = 0"));
    for (const TBondKey& key : keys) {
        const QString sql = ChangesStatement(key);
        if (!counted.contains(sql))
            TRowPrefetch::Keep(db, *none, [&sql](const TDataSet&) { return sql; });
    }

    // The same three kinds that WriteBond reads, one bulk query per kind. Rows are ordered by bond
    // first, so each bond's items stay together and in competence order.
    for (int kind = 1; kind <= 3; ++kind) {
        auto items = db.Select(QStringLiteral("SELECT X.AA_COMPETENCIA, X.MM_COMPETENCIA, X.VR_DEPOSITO, "
                                              "X.NU_TIPO_INSO_EMPRA, X.NU_INSCRICAO, X.NU_PIS, X.NU_CATEGORIA, "
                                              "X.DT_ADMISSAO_VINCULO FROM QDVTBG07_COMPLEMENTO_SALDO X ") +
                               TBondKey::ParticipatingJoin(QStringLiteral("X")) +
                               QStringLiteral(" AND X.NU_COMPLEMENTO = ") + SqlInteger(kind) +
                               QStringLiteral(" ORDER BY X.NU_TIPO_INSO_EMPRA, X.NU_INSCRICAO, X.NU_PIS, "
                                              "X.NU_CATEGORIA, X.DT_ADMISSAO_VINCULO, X.AA_COMPETENCIA, "
                                              "X.MM_COMPETENCIA"));
        // The keep call receives every bond's statement for this kind, not only those of bonds
        // that have rows in the bulk result.
        QStringList every;
        for (const TBondKey& key : keys)
            every.append(ComplementStatement(key, kind));
        TRowPrefetch::Keep(
            db, *items, [kind](const TDataSet& row) { return ComplementStatement(TBondKey::FromRow(row), kind); },
            every);
    }
}

// Takes the most recent system version by date, and rows without a date sort last. An empty
// parameter table gives an empty version text.
QString ProgramVersion(TDBUtils& db)
{
    auto rows = db.Select(QStringLiteral("SELECT FIRST 1 CO_VERSAO_SISTEMA FROM QDVTBT22_PARAMETRO_SISTEMA "
                                         "ORDER BY DT_VERSAO_SISTEMA DESC NULLS LAST"));
    if (rows->IsEmpty())
        return {};
    rows->First();
    return rows->Fields(0).AsString();
}

} // namespace

// The finding origin is passed to the base class, and both the folder and the clock are kept. The
// clock is held by reference, so it must outlive the writer.
TArqRescisorio::TArqRescisorio(QString folder, IBarcodeClock& clock)
    : TArquivo(kOrigin), folder_(std::move(folder)), clock_(clock)
{
}

TArqRescisorio::~TArqRescisorio() = default;

void TArqRescisorio::Finding(int message, const QString& recordType, TVinculo* bond, const QString& content)
{
    ++findings_;
    QString worker, admission, category, pis;
    if (bond) {
        worker = bond->Worker().name;
        admission = bond->admission.IsSet() ? bond->admission.Date().toString(QStringLiteral("ddMMyyyy")) : QString();
        category = QString::number(bond->category);
        pis = KeyText(bond->pis);
    }
    RecordFinding(content, recordType, worker, admission, category, pis, employerName_,
                  bond ? KeyText(bond->employerInscription) : QString(),
                  bond ? QString::number(bond->employerType) : QString(), header_.name, KeyText(header_.inscription),
                  QString::number(header_.inscriptionType), message, static_cast<int>(lines_.Lines().size()) + 1);
}

// Builds the 40 record from the bond, its worker and its termination. Text fields are trimmed, and
// numeric texts pass through toLongLong, which gives 0 for anything that is not a number. The fine
// base comes from the caller's calculation, not from the bond.
TBondRecord TArqRescisorio::BondRecord(TVinculo& bond, double fineBase)
{
    TTrabalhador& w = bond.Worker();
    TRescisao& t = bond.Termination();
    TBondRecord r;
    r.employerType = bond.employerType;
    r.employerInscription = bond.employerInscription;
    r.takerType = bond.serviceTakerType;
    r.takerInscription = bond.serviceTakerInscription;
    r.pis = bond.pis;
    r.admission = bond.admission;
    r.category = bond.category;
    r.workerName = w.name.trimmed();
    // Reads the count prefetched for this bond. Build prefetches before the loop, so the statement
    // text must match ChangesStatement exactly.
    auto changes = PrefetchedSelect(Db(), ChangesStatement(bond.Key()));
    changes->First();
    r.registrationChange406 = changes->Fields(0).AsInteger() > 0;
    r.ctps = w.ctps;
    r.ctpsSeries = w.ctpsSeries;
    r.optionDate = bond.optionDate;
    r.birthDate = w.birthDate;
    r.movementDate = bond.movementDate;
    r.movementCode = bond.movementCode.trimmed();
    r.dissidioDate = t.dissidioDate;
    r.noticeIndicator = bond.noticeIndicator ? QString::number(bond.noticeIndicator) : QString();
    r.cbo = bond.cbo.trimmed();
    r.sex = w.sex;
    r.education = w.education.toLongLong();
    r.weeklyHours = bond.weeklyHours;
    r.withdrawalCode = bond.withdrawalCode.trimmed();
    r.noticeStart = bond.noticeStart;
    // A bond loaded from the register carries no replacement indicator nor
    // bank account of its own: "N" and zeros.
    r.vacancyReplacement = QStringLiteral("N");
    r.dissidioValue = t.dissidioValue;
    // A blank pension indicator becomes "N". Any other value is passed on as stored, without
    // trimming.
    r.alimonyType = t.pensionIndicator.trimmed().isEmpty() ? QStringLiteral("N") : t.pensionIndicator;
    r.alimonyValue = t.pensionValue;
    r.cpf = w.cpf.trimmed().toLongLong();
    // The four termination parts are, in order, the month before, the termination month, the
    // notice and the fine. This is the same order the 42 deposits use in WriteBond.
    const auto& parts = t.parts;
    r.dueBefore = parts[0].due;
    r.remunerationBefore = t.previousRemuneration;
    r.dueTermination = parts[1].due;
    r.remunerationTermination = t.terminationRemuneration;
    r.dueNotice = parts[2].due;
    r.noticeValue = t.noticeAmount;
    r.dueFine = parts[3].due;
    r.fineBase = fineBase;
    // Anything other than a trimmed "S", including an empty flag, is written as "N".
    r.loanIndicator = bond.loanFlag.trimmed() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
    r.disabledVacancy = bond.vacancyPne;
    r.recruiterAreaCode = bond.contactAreaCode;
    r.recruiterTelephone = bond.contactPhone;
    r.email = bond.contactEmail.trimmed();
    r.replacementCbo = bond.replacementCbo.trimmed().toLongLong();
    r.mobileAreaCode = w.mobileAreaCode;
    r.mobileNumber = w.mobileNumber;
    return r;
}

// Opens an employer block. It writes the 10 record, saves a zero guide under the placeholder key
// and registers the employer under the file identifier. For that reason it needs identifier_ set,
// which Build does before the bond loop. Every failure throws, so the whole generation rolls back.
void TArqRescisorio::StartEmployer(TVinculo& bond)
{
    TEmpresa employer;
    if (!employer.FindEmployer(bond.employerType, bond.employerInscription))
        throw EAbort{};
    // The employer name is kept for the findings of every bond in this block.
    employerName_ = employer.name.trimmed();
    TEmployer e;
    e.inscriptionType = employer.inscriptionType;
    e.inscription = employer.InscriptionNumber();
    e.companyName = employer.name.trimmed();
    e.street = employer.Address().street.trimmed();
    e.district = employer.Address().district.trimmed();
    e.postalCode = employer.Address().postalCode.toLongLong();
    e.city = employer.Address().city.trimmed();
    e.state = employer.Address().state;
    e.areaCode = employer.areaCode.toLongLong();
    e.telephone = employer.phone.toLongLong();
    e.simples = employer.simples;
    e.fpas = employer.fpas.toLongLong();
    e.cnae = employer.activity.toLongLong();
    if (!lines_.AddEmployer(e)) {
        Finding(377, kRefusedLineRecord, &bond, lines_.LastError());
        throw EAbort{};
    }

    // The guide is stored under the placeholder until the block is complete
    // and its barcode can be made.
    guideKey_ = TGuiaEmpresa::KeyOf(QString(44, QLatin1Char('9')));
    guideCents_ = 0;
    TGuiaEmpresa guide;
    guide.barcode = guideKey_;
    guide.fileIdentifier = identifier_;
    // The guide copies the stored employer fields untrimmed, and the raw inscription, unlike the
    // converted values written into the 10 record.
    TEmpresa& g = guide.Employer();
    g.inscriptionType = employer.inscriptionType;
    g.inscription = employer.inscription;
    g.name = employer.name;
    g.areaCode = employer.areaCode;
    g.phone = employer.phone;
    g.simples = employer.simples;
    g.fpas = employer.fpas;
    g.activity = employer.activity;
    g.Address().street = employer.Address().street;
    g.Address().district = employer.Address().district;
    g.Address().city = employer.Address().city;
    g.Address().postalCode = employer.Address().postalCode;
    g.Address().state = employer.Address().state;
    guide.total = 0;
    if (!guide.SaveGuide())
        throw EAbort{};

    TProtocolo registry;
    TEnvioEmpresa sent;
    sent.inscriptionType = e.inscriptionType;
    sent.inscription = e.inscription;
    sent.companyName = e.companyName;
    if (!registry.AddEmployer(identifier_, sent))
        throw EAbort{};
}

// Closes the current block. The line builder fills in the barcode and typed line of the 10 record
// and writes the 80 record. The placeholder guide is then rekeyed with the typed line, and its
// total is converted from cents. For example, guideCents_ = 123456 stores 1234.56.
void TArqRescisorio::FinishEmployer()
{
    if (!lines_.FinishEmployer(header_.paymentDate, clock_)) {
        Finding(377, kRefusedLineRecord, nullptr, lines_.LastError());
        throw EAbort{};
    }
    TGuiaEmpresa guide;
    if (!guide.ChangeBarcode(guideKey_, lines_.TypedLine(), static_cast<double>(guideCents_) / 100.0))
        throw EAbort{};
}

// Writes one bond: its 40 line or lines, the 42 deposits, the guide line and the 44/45/46
// complements. Problems tied to the bond return false after recording a finding. Failures of the
// registry or guide rows throw instead.
bool TArqRescisorio::WriteBond(TVinculo& bond, IProgressSink&)
{
    std::vector<TLoanContract> loans;
    // A bond flagged for loans gets one 40 line per payroll loan contract. Any other bond gets a
    // single empty contract, so exactly one 40 line is written for it.
    if (bond.loanFlag.trimmed() == QLatin1String("S")) {
        auto rows = Db().Select(QStringLiteral("SELECT CO_INSTITUICAO_CNSGTRA, NU_CONTRATO, DT_NU_CONTRATO FROM "
                                               "QDVTBG22_EMPREGADO_CNSGTRA WHERE ") +
                                bond.Key().Where());
        for (rows->First(); !rows->Eof(); rows->Next()) {
            TLoanContract loan;
            loan.institution = rows->Fields(0).AsString().trimmed();
            loan.number = rows->Fields(1).AsString().trimmed();
            const TDateTime date = rows->Fields(2).AsDateOrNull();
            // The contract date is carried as dd/MM/yyyy text, and it is parsed back with the same
            // format when the 40 record is filled. An unset date becomes an empty text.
            loan.date = date.IsSet() ? date.Date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
            loans.push_back(loan);
        }
    } else {
        loans.push_back({});
    }

    TCalculo calculator;
    // A negative total is how the calculation signals that the bond cannot be calculated.
    const double total = calculator.Calculate(bond);
    if (total < 0) {
        Finding(422, QStringLiteral("40"), &bond);
        return false;
    }
    const double fineBase = calculator.FineBase();
    double minimumBalance = 0;
    double rate = 0;
    // Only a positive fine base is checked against the minimum balance for the movement date. For
    // example, a minimum of 500.00 against a fine base of 400.00 refuses the bond, while a fine
    // base of 0 is never checked.
    bond.Termination().MinimumAmounts(1, bond.movementDate, minimumBalance, rate);
    if (fineBase > 0 && minimumBalance > fineBase) {
        Finding(449, QStringLiteral("40"), &bond);
        return false;
    }

    TBondRecord record = BondRecord(bond, fineBase);
    bool first = true;
    for (const TLoanContract& loan : loans) {
        if (record.loanIndicator == QLatin1String("S")) {
            const TDateTime contractDate =
                loan.date.isEmpty() ? TDateTime::Null()
                                    : TDateTime::FromDate(QDate::fromString(loan.date, QStringLiteral("dd/MM/yyyy")));
            // The checks run in order, and the first that fails names the finding: the category
            // must be 1, then the contract date must be set, then the number and finally the
            // institution must be present.
            int problem = 0;
            if (bond.category != 1)
                problem = 518;
            else if (!contractDate.IsSet())
                problem = 519;
            else if (loan.number.isEmpty())
                problem = 494;
            else if (loan.institution.isEmpty())
                problem = 495;
            if (problem) {
                Finding(problem, QStringLiteral("40"), &bond);
                return false;
            }
            // The record is reused from one contract to the next, so each 40 line carries its own
            // contract. The 42 and complement lines are written with the last contract's data,
            // although their key is the bond's.
            record.institution = loan.institution;
            record.contract = loan.number;
            record.contractDate = contractDate;
        }
        if (!lines_.AddBond(record)) {
            Finding(377, kRefusedLineRecord, &bond, lines_.LastError());
            return false;
        }
        // The worker is registered once per bond, with the first contract's line, however many 40
        // lines the bond has.
        if (first) {
            TProtocolo registry;
            TEnvioEmpregado sent;
            sent.inscriptionType = bond.employerType;
            sent.inscription = bond.employerInscription;
            sent.pis = bond.pis;
            sent.category = bond.category;
            sent.admission = bond.admission;
            sent.name = record.workerName;
            sent.total = total;
            sent.movementCode = bond.movementCode.trimmed();
            sent.movementDate = bond.movementDate;
            if (!registry.AddWorker(identifier_, sent))
                throw EAbort{};
        }
        first = false;
    }
    // The list is empty only when the bond is flagged "S" but has no contract rows. In that case
    // no 40, 42, guide or complement line is written for it.
    if (loans.empty())
        return true;

    TDeposits deposits{};
    // Each part fills five consecutive slots, in the order deposit, interest, penalty,
    // contribution, contribution penalty. For example, the notice part (p = 2) fills slots 10 to
    // 14, with its interest at slot 11.
    for (size_t p = 0; p < 4; ++p) {
        const TPartResult& part = bond.Termination().parts[p];
        deposits[p * 5] = part.deposit;
        deposits[p * 5 + 1] = part.jam;
        deposits[p * 5 + 2] = part.penalty;
        deposits[p * 5 + 3] = part.contribution;
        deposits[p * 5 + 4] = part.contributionPenalty;
    }
    if (!lines_.AddDeposits(record, deposits)) {
        Finding(377, kRefusedLineRecord, &bond, lines_.LastError());
        return false;
    }
    TGuiaTrabalhador line;
    line.barcode = guideKey_;
    line.CarryBond(bond, fineBase);
    if (!line.AddGuideLine())
        throw EAbort{};
    // The employer's guide total grows by the bond's calculated total, in cents. FinishEmployer
    // stores the sum once the block is closed.
    guideCents_ += AmountCents(total);

    // A kind is written only after the one before it was.
    for (int kind = 1; kind <= 3; ++kind) {
        auto rows = PrefetchedSelect(Db(), ComplementStatement(bond.Key(), kind));
        std::vector<TComplementItem> items;
        for (rows->First(); !rows->Eof(); rows->Next())
            items.push_back({rows->Fields(0).AsInteger(), rows->Fields(1).AsInteger(), rows->Fields(2).AsFloat()});
        if (items.empty())
            break;
        if (!lines_.AddComplements(record, kind, items)) {
            Finding(377, kRefusedLineRecord, &bond, lines_.LastError());
            return false;
        }
    }
    return true;
}

// Collects the participating bonds and prefetches their rows. It then writes the header and
// registers the file, writes the bonds one employer block at a time, and writes the trailer.
// Finally it stores the registry's per-employer data and every line. It answers false only on
// cancellation. Every other failure throws and rolls the generation back.
bool TArqRescisorio::Build(IProgressSink& progress)
{
    TDBUtils& db = Db();
    // Sorting by employer type and inscription first keeps each employer's bonds contiguous. The
    // block change check in the loop relies on that.
    const QString order = QStringLiteral(" ORDER BY NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, DT_ADMISSAO_VINCULO, "
                                         "NU_CATEGORIA");
    auto rows = db.Select(QStringLiteral("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
                                         "DT_ADMISSAO_VINCULO FROM QDVTBG04_VINCULO_EMPREGATICIO "
                                         "WHERE IC_ESTADO_MOVIMENTO = 1") +
                          order);
    std::vector<TBondKey> keys;
    for (rows->First(); !rows->Eof(); rows->Next())
        keys.push_back(TBondKey::FromRow(*rows));
    // Everything is read ahead before the first bond is loaded. PrefetchFileRows needs the full
    // key list so that it can give every bond its own result.
    progress.SetMaximum(static_cast<int>(keys.size()));
    PrefetchParticipatingBonds(db);
    PrefetchFileRows(db, keys);

    TResponsavel responsible;
    responsible.Load();
    header_.inscriptionType = responsible.inscriptionType;
    header_.inscription = responsible.InscriptionNumber();
    header_.name = responsible.name.trimmed();
    header_.contact = responsible.contactName.trimmed();
    header_.street = responsible.Address().street.trimmed();
    header_.district = responsible.Address().district.trimmed();
    header_.postalCode = responsible.Address().postalCode.toLongLong();
    header_.city = responsible.Address().city.trimmed();
    header_.state = responsible.Address().state;
    header_.areaCode = responsible.areaCode.toLongLong();
    header_.telephone = responsible.phone.toLongLong();
    header_.email = responsible.email.trimmed();
    header_.programVersion = ProgramVersion(db);
    header_.paymentDate = global::PaymentDate();
    header_.generatedAt = QDateTime::currentDateTime();

    // The header start is also the input to the file identifier, so the identifier is made from
    // the same text the header line begins with. An empty start means some value did not fit its
    // field. The state is reported, since the header's comment names it as the field the bank
    // rejects.
    const QString start = HeaderStart(header_);
    if (start.isEmpty()) {
        Finding(377, kRefusedLineRecord, nullptr, header_.state);
        throw EAbort{};
    }
    identifier_ = MakeFileIdentifier(start);
    if (!lines_.AddHeader(header_, identifier_)) {
        Finding(377, kRefusedLineRecord, nullptr, lines_.LastError());
        throw EAbort{};
    }

    TProtocolo registry;
    registry.identifier = identifier_;
    registry.fileType = filetype::kTermination;
    registry.generationDate = ServerDate(db);
    if (!registry.Insert())
        throw EAbort{};

    // -1 means no block is open yet. With no participating bonds, no block is opened or finished,
    // and the file is just the header and trailer.
    int currentType = -1;
    qint64 currentInscription = -1;
    for (const TBondKey& key : keys) {
        if (progress.Cancelled()) {
            cancelled_ = true;
            return false;
        }
        TVinculo bond;
        if (!bond.LoadByKey(key.employerType, key.employerInscription, key.pis, key.category, key.admission))
            throw EAbort{};
        // A change of employer closes the previous block, if one is open, before opening the next
        // one with this bond's employer.
        if (key.employerType != currentType || key.employerInscription != currentInscription) {
            if (currentType >= 0)
                FinishEmployer();
            StartEmployer(bond);
            currentType = key.employerType;
            currentInscription = key.employerInscription;
        }
        // Whether this bond stops the generation is decided by LastResult after the bond is
        // counted, not by WriteBond's answer.
        WriteBond(bond, progress);
        written_.push_back(key);
        progress.Advance();
        if (!LastResult().isEmpty())
            throw EAbort{};
    }
    if (currentType >= 0)
        FinishEmployer();
    if (!lines_.AddTrailer()) {
        Finding(377, kRefusedLineRecord, nullptr, lines_.LastError());
        throw EAbort{};
    }

    // Each 10 record now holds its final barcode, so the barcode is read back from the line
    // itself, at the positions the record uses. From it the typed line and the payment date are
    // stored in the employer's registry row.
    registry.SumEmployers(identifier_);
    // Each employer's guide key and payment date in its registry row.
    {
        const QStringList& all = lines_.Lines();
        for (const QString& line : all) {
            if (!line.startsWith(QLatin1String("10")))
                continue;
            TEnvioEmpresa sent;
            sent.inscriptionType = line.mid(2, 1).toInt();
            sent.inscription = line.mid(3, 14).toLongLong();
            QString typed;
            ::TypedLine(line.mid(216, 44), typed);
            sent.typedLine = typed;
            sent.paymentDate = header_.paymentDate;
            if (!registry.UpdateEmployer(identifier_, sent))
                throw EAbort{};
        }
    }
    // The lines are stored numbered from 1, in file order, and registry.CheckLines then checks
    // them.
    for (int i = 0; i < lines_.Lines().size(); ++i)
        if (!registry.AddLine(identifier_, i + 1, lines_.Lines().at(i)))
            throw EAbort{};
    progress.SetStep(progress_step::Done(1));
    if (progress.Cancelled()) {
        cancelled_ = true;
        return false;
    }
    if (!registry.CheckLines(identifier_))
        throw EAbort{};
    return true;
}

namespace {

// The hidden work folder of a generation's envelope, beside its place.
const QString kWorkPrefix = QStringLiteral(".GuiaZOLT-");

} // namespace

// Writes the record file into a hidden work folder beside the chosen folder. The guide rows are
// exported next to it, and both are sealed into the envelope there. The envelope is only moved to
// its final name after the commit. A missing or empty folder fails before anything is created.
bool TArqRescisorio::SaveAndSeal()
{
    const QDir dir(folder_);
    if (folder_.isEmpty() || !dir.exists())
        return false;
    work_ = std::make_unique<TEnvelopeWorkFolder>(kWorkPrefix);
    if (!work_->Create(folder_))
        return false;
    const QDir workDir(work_->Path());
    if (!work_->WriteLines(RecordFileName(), lines_.Lines()))
        return false;

    const TDateTime payment = header_.paymentDate;
    QList<TBussinessInfo> info{
        {QStringLiteral("tparquivo"), QStringLiteral("3")},
        {QStringLiteral("tpresponsavel"), QString::number(header_.inscriptionType)},
        {QStringLiteral("inscresponsavel"), KeyText(header_.inscription)},
        {QStringLiteral("nomeresponsavel"), header_.name},
        {QStringLiteral("datarecolhimento"),
         payment.IsSet() ? payment.Date().toString(QStringLiteral("dd/MM/yyyy")) : QString()},
        {QStringLiteral("nra"), identifier_},
        {QStringLiteral("versaozolt"), QStringLiteral("24.1")},
        {QStringLiteral("qtdempresas"), QString::number(lines_.Employers())},
    };
    // With a single employer, the envelope information also names that employer. Its 10 record is
    // line index 1, right after the header.
    if (lines_.Employers() == 1) {
        const QString& employerLine = lines_.Lines().at(1);
        info.append({QStringLiteral("tpinscempresa"), employerLine.mid(2, 1)});
        info.append({QStringLiteral("inscempresa"), employerLine.mid(3, 14)});
    }
    // The employer guides travel beside the file, as the backup's table
    // file of their rows.
    const QString guides = GuidesFileName();
    bool exported = false;
    // An exception from the export counts the same as an export that answered false, so the
    // generation returns false with the envelope abandoned instead of unwinding.
    try {
        exported = ExportTableRows(QStringLiteral("QDVTBG08_GUIA_TOTALIZADORA"),
                                   QStringLiteral("NU_IDENTIFICADOR_ARQUIVO = ") + SqlText(identifier_),
                                   workDir.filePath(guides));
    } catch (const std::exception&) {
        exported = false;
    }
    if (!exported || !SealFiles(workDir.absolutePath(), envelopeName_, info, {guides, RecordFileName()})) {
        work_.reset();
        return false;
    }
    // This is the name the envelope will take once PutEnvelopeInPlace moves it. Until then nothing
    // exists at this path.
    savedFile_ = dir.absoluteFilePath(envelopeName_);
    return true;
}

// Moves the sealed envelope from the work folder to savedFile_, then drops the work folder.
// Without a sealed envelope this answers false.
bool TArqRescisorio::PutEnvelopeInPlace()
{
    if (!work_)
        return false;
    const bool moved = work_->MoveInto(envelopeName_, savedFile_);
    work_.reset();
    return moved;
}

// Runs the whole generation in one transaction. It clears the results of any earlier run, routes
// findings through a second connection, locks the open movement, builds and seals the file, stores
// the saved name and runs the before-commit work. Only after the commit is the envelope moved into
// place.
bool TArqRescisorio::Generate(IProgressSink& progress)
{
    findings_ = 0;
    written_.clear();
    savedFile_.clear();
    SetLastResult(QString());
    TDBUtils& db = Db();
    // Findings go through a connection of their own so that they outlive the
    // rollback of the generation.
    TIbxUtils findings;
    findings.CopyConnection(db);
    findings.Connect();
    SetFindingsStatement(&findings);
    // The findings statement points at a local connection. Clearing it on every way out, returns
    // and exceptions alike, keeps the base class from using it after that connection is gone.
    struct Detach {
        TArqRescisorio& self;
        ~Detach() { self.SetFindingsStatement(nullptr); }
    } detach{*this};

    ClearFindings();
    progress.SetStep(progress_step::InProgress(1));
    TCalculationScope cache;
    TRowPrefetch prefetch;
    // The envelope is made before the commit and moved into its place after
    // it: a generation that stops anywhere leaves neither rows (lines,
    // guides, registered employers and workers) nor an envelope behind.
    try {
        // Leaving this block without Commit, by return or by exception, leaves the transaction
        // uncommitted.
        TransactionGuard transaction(db);
        // Two seats never close at once: the open movement's row is taken
        // before anything is read, so a second closing waits for the first
        // and is then refused, the movement having been closed under it.
        try {
            db.Execute(QStringLiteral("UPDATE QDVTBG01_ABERTURA_RECOLHIMENTO SET DT_PAGAMENTO = DT_PAGAMENTO"));
        } catch (const EDatabaseError& e) {
            // A lock conflict leaves its own result code, and rethrowing keeps it. The outer
            // handler replaces the result only when it is still empty.
            if (e.Conflict()) {
                TakeDatabaseConflict();
                SetLastResult(QStringLiteral("0542"));
            }
            throw;
        }
        // The rows the generation adds reach the engine in blocks.
        TStatementBatch batch(db);
        if (!Build(progress))
            return false;
        // A save failure keeps a result already set. Otherwise it reports the save failure code.
        if (!SaveAndSeal()) {
            if (LastResult().isEmpty())
                SetLastResult(QStringLiteral("0524"));
            savedFile_.clear();
            return false;
        }
        // The file name is stored on the registry row only now, because it is known only once the
        // envelope has been sealed.
        TProtocolo registry;
        if (!registry.Load(identifier_))
            throw EAbort{};
        registry.fileName = savedFile_;
        if (!registry.Update())
            throw EAbort{};
        if (beforeCommit_)
            beforeCommit_();
        transaction.Commit();
    } catch (const EAbort&) {
        work_.reset();
        savedFile_.clear();
        return false;
    } catch (const std::exception& e) {
        if (LastResult().isEmpty())
            SetLastResult(IsDatabaseConflict(e) && TakeDatabaseConflict() ? QStringLiteral("0541")
                                                                          : QStringLiteral("0144"));
        work_.reset();
        savedFile_.clear();
        return false;
    }
    // Reached only after the commit, so a failure here leaves the registered rows in place without
    // an envelope at the saved name.
    if (!PutEnvelopeInPlace()) {
        // The rows are in; only the envelope could not take its name.
        SetLastResult(QStringLiteral("0524"));
        return false;
    }
    return true;
}

// Wraps Generate for the long operation runner. The result code, findings count and cancellation
// are read after it returns, so they describe this run.
TOperationOutcome TArqRescisorio::Execute(IProgressSink& progress)
{
    TOperationOutcome outcome;
    outcome.success = Generate(progress);
    outcome.resultCode = LastResult();
    outcome.findings = findings_;
    outcome.cancelled = cancelled_;
    return outcome;
}
