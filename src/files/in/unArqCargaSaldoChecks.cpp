// The record pass of the balance file: the checks of the header, employer
// and account lines, and the storing of each bond's accounts in a
// transaction of its own.
#include "files/in/unArqCargaSaldo.h"

#include "calc/unContaSaldo.h"
#include "db/unTDBUtils.h"
#include "register/RegisterTree.h"
#include "register/UnRescisao.h"
#include "register/unAlteracaoCadastral.h"
#include "register/unEmpresa.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "shell/Conversions.h"
#include "shell/TextChecks.h"

using record::TRecord;

namespace {

// The record accessors take QString field names, and every name passed here is an ASCII literal,
// so the Latin-1 view is enough to build the key.
QString F(const char* name)
{
    return QLatin1String(name);
}

// A field the record does not hold as valid reads as 0 here instead of failing. An unreadable
// employer or account situation therefore counts as situation 0, and the Number() check on that
// field is left to report it.
int IntOf(const TRecord& r, const char* field)
{
    return r.Valid(F(field)) ? static_cast<int>(r.Number(F(field))) : 0;
}

// Situation 3 of an account: the bank has no data for it.
constexpr int kNoData = 3;

// Joins the five parts of a bond key with colons into one text, so that every account line of the
// same bond gives the same entry in replaced_ wherever it stands in the file.
QString KeyText(const TBondKey& key)
{
    return QStringLiteral("%1:%2:%3:%4:%5")
        .arg(key.employerType)
        .arg(key.employerInscription)
        .arg(key.pis)
        .arg(key.category)
        .arg(key.admission.Value());
}

} // namespace

// ------------------------------------------------------------------ 0

bool TArqCargaSaldo::CheckHeader(const TRecord& r, int index)
{
    // Reports a failed business check under the message code its owner object left behind. A check
    // that fails without setting a code adds no finding.
    const auto rule = [&](TNegocio& owner, bool passed, const QString& content) {
        if (!passed && !owner.MessageCode().isEmpty())
            Find(owner.MessageCode().toInt(), content, index);
    };
    const QString identifier = r.Raw(QStringLiteral("fileIdentifier"));
    // A blank identifier, or one of 30 zeros, gives finding 450 and leaves fileIdentifier_ unset.
    // Otherwise the trimmed text is kept for FileIdentifier().
    if (IsBlank(identifier) || AllZeros(identifier, 30))
        Find(450, identifier, index);
    else
        fileIdentifier_ = identifier.trimmed();
    // The value test runs only after Number() accepts the field. A non-numeric remittance type is
    // left to Number() and is not also reported as not being 3.
    if (Number(r, "remittanceType", QStringLiteral("Tipo Remessa: "), index) &&
        r.Number(QStringLiteral("remittanceType")) != 3)
        Find(131, r.Raw(QStringLiteral("remittanceType")), index);
    if (Number(r, "serviceCode", QStringLiteral("Código de Serviço: "), index) &&
        r.Number(QStringLiteral("serviceCode")) != 2)
        Find(246, r.Raw(QStringLiteral("serviceCode")), index);
    // The field is upper-cased before it is compared, so a lower-case spelling in the file also
    // passes.
    if (UpperSingleByte(r.Raw(QStringLiteral("kavo"))) != QLatin1String("KAVO"))
        Find(247, r.Raw(QStringLiteral("kavo")), index);
    // This employer object exists only to run the type and inscription validators on the header's
    // responsible party. Nothing is stored from it.
    TEmpresa responsible;
    responsible.SetLoadRelated(false);
    if (Number(r, "inscriptionType", QStringLiteral("Tipo Inscrição: "), index)) {
        responsible.inscriptionType = IntOf(r, "inscriptionType");
        rule(responsible, responsible.ValidateType(), r.Raw(QStringLiteral("inscriptionType")));
    }
    if (Number(r, "inscription", QStringLiteral("Inscrição: "), index)) {
        responsible.inscription = r.Raw(QStringLiteral("inscription"));
        rule(responsible, responsible.ValidateInscription(), r.Raw(QStringLiteral("inscription")));
    }
    // The file date kept here is copied by FillAccount into every account. The header must
    // therefore be checked before any account line for the accounts to carry a date.
    if (!r.Valid(QStringLiteral("fileDate")))
        Find(212, QStringLiteral("Data Gravação Arquivo: ") + r.Raw(QStringLiteral("fileDate")), index);
    else
        fileDate_ = r.Date(QStringLiteral("fileDate"));
    Filler(r, "blanks", 9, index);
    Filler(r, "zeros", 13, index);
    Sequence(r, index);
    // The result is lineValid_ rather than a local flag, so the header passes only if none of the
    // findings above marked the line.
    return lineValid_;
}

// ------------------------------------------------------------------ 1

bool TArqCargaSaldo::CheckEmployer(const TRecord& r, int index)
{
    const auto rule = [&](TNegocio& owner, bool passed, const QString& content) {
        if (!passed && !owner.MessageCode().isEmpty())
            Find(owner.MessageCode().toInt(), content, index);
    };
    // The situation is read before it is validated. An unreadable value acts as 0 in the rules
    // below, and the Number() check near the end reports it.
    const int situation = IntOf(r, "situation");
    TEmpresa employer;
    employer.SetLoadRelated(false);
    if (Number(r, "inscriptionType", QStringLiteral("Tipo Inscrição: "), index)) {
        employer.inscriptionType = IntOf(r, "inscriptionType");
        rule(employer, employer.ValidateType(), r.Raw(QStringLiteral("inscriptionType")));
    }
    if (Number(r, "inscription", QStringLiteral("Inscrição: "), index)) {
        employer.inscription = r.Raw(QStringLiteral("inscription"));
        rule(employer, employer.ValidateInscription(), r.Raw(QStringLiteral("inscription")));
    }
    // An employer with a non-zero situation must come with a blank name and a zero bank employer
    // number. Finding 281 covers the name and finding 280 covers the number.
    if (situation != 0 && !IsBlank(r.Raw(QStringLiteral("name"))))
        Find(281, r.Text(QStringLiteral("name")), index);
    if (Number(r, "bankEmployer", QStringLiteral("Número Empresa Molvi: "), index) && situation != 0 &&
        r.Number(QStringLiteral("bankEmployer")) != 0)
        Find(280, r.Raw(QStringLiteral("bankEmployer")), index);
    // The account object carries the employer situation so that CheckInterestDate can judge the
    // credit date against it.
    TContaSaldoTrabalhador account;
    account.SetLoadRelated(false);
    account.employerAccountSituation = situation;
    if (!r.Valid(QStringLiteral("interestDate"))) {
        Find(212, QStringLiteral("Data Crédito: ") + r.Raw(QStringLiteral("interestDate")), index);
    } else {
        account.interestCreditDate = r.Date(QStringLiteral("interestDate"));
        rule(account, account.CheckInterestDate(), r.Raw(QStringLiteral("interestDate")));
    }
    if (!r.Valid(QStringLiteral("accountingDate"))) {
        Find(212, QStringLiteral("Data Contábil: ") + r.Raw(QStringLiteral("accountingDate")), index);
    } else {
        // Dates compare as day counts: no date at all is also before 1967.
        const TDateTime accounting = r.Date(QStringLiteral("accountingDate"));
        // A non-zero situation must have no accounting date, and situation 0 needs one from 1967
        // on. For example, situation 0 with a blank but valid date gives a null date, which
        // compares as earlier than 1967 and yields finding 370.
        if (situation != 0 && !accounting.IsNull())
            Find(347, r.Raw(QStringLiteral("accountingDate")), index);
        else if (situation == 0 && accounting < TDateTime::FromYmd(1967, 1, 1))
            Find(370, r.Raw(QStringLiteral("accountingDate")), index);
    }
    // Situations run from 0 to 3. A numeric value above 3 gives finding 248.
    if (Number(r, "situation", QStringLiteral("Mensagem: "), index) && situation > 3)
        Find(248, r.Raw(QStringLiteral("situation")), index);
    Filler(r, "zeros", 13, index);
    Sequence(r, index);

    // These values are kept even when the line fails. The account lines that follow still receive
    // this employer's situation, number and credit date in FillAccount.
    employerSituation_ = situation;
    bankEmployerNumber_ = r.Number(QStringLiteral("bankEmployer"));
    // An invalid credit date is kept as a null date, so the accounts never carry an invalid one.
    interestCreditDate_ = account.interestCreditDate.IsInvalid() ? TDateTime::Null() : account.interestCreditDate;
    // Only a valid employer line updates the tree or deletes accounts.
    if (!lineValid_)
        return false;
    EmployerSituation(r, index, situation);
    return lineValid_;
}

// The situation goes to the employer's tree entry when one exists, and always to
// employerSituations_. Any non-zero situation makes the load not clean, and situations 1 and 2
// each add a finding of their own.
void TArqCargaSaldo::EmployerSituation(const TRecord& r, int index, int situation)
{
    const int type = IntOf(r, "inscriptionType");
    const qint64 inscription = r.Number(QStringLiteral("inscription"));
    TArvore& tree = Arvore();
    if (tree.LocateEmployer(inscription))
        tree.SetEntryAccountSituation(tree.Current().node, situation);
    employerSituations_.emplace_back(inscription, situation);
    if (situation != 0)
        clean_ = false;
    if (situation == 1)
        Find(439, QStringLiteral("Ocorrência:"), index);
    else if (situation == 2)
        Find(440, QStringLiteral("Ocorrência:"), index);
    if (situation != 3 || !lineValid_)
        return;
    // The bank closed the employer's accounts: its rows go, except those of
    // bonds whose guide was generated or processed on them. The balances
    // that came from the deleted rows go with them.
    try {
        TransactionGuard transaction(Db());
        TContaSaldoTrabalhador accounts;
        accounts.SetLoadRelated(false);
        accounts.key.employerType = type;
        accounts.key.employerInscription = inscription;
        // Nothing more is done unless the delete succeeds. After that, the loop stops at the first
        // bond whose balance update fails.
        bool deleted = accounts.DeleteAccounts(true, false, true);
        for (const TRecArvore& e : tree.Entries()) {
            if (!deleted)
                break;
            // Only bond entries ("F") of this employer in state 0 or 1 are considered. Their
            // balance is recomputed only when the termination loads and its balance origin is "C".
            if (e.kind != QLatin1String("F") || e.inscriptionType != type || e.inscription != inscription ||
                (e.state != 0 && e.state != 1))
                continue;
            TRescisao termination;
            termination.SetLoadRelated(false);
            if (!termination.LoadByKey(e.inscriptionType, e.category, e.admission, e.pis, e.inscription) ||
                termination.balanceOrigin != QLatin1String("C"))
                continue;
            TTrabalhador worker;
            worker.SetLoadRelated(false);
            deleted = worker.UpdateBondBalance({e.inscriptionType, e.inscription, e.pis, e.category, e.admission});
        }
        // The employer's deletes and balance updates are committed together or not at all. Any
        // failure leaves the guard uncommitted and gives finding 250.
        if (deleted)
            transaction.Commit();
        else
            Find(250, QString(), index);
    } catch (const ENegocio&) {
        // Business errors propagate out of the load. Any other standard exception becomes finding
        // 250 for this line.
        throw;
    } catch (const std::exception&) {
        Find(250, QString(), index);
    }
}

// ------------------------------------------------------------------ 2

void TArqCargaSaldo::FillAccount(const TRecord& r, TContaSaldoTrabalhador& a) const
{
    // An invalid admission date enters the key as a null date rather than an invalid one.
    const TDateTime admission = r.Date(QStringLiteral("admission"));
    a.key =
        TBondKey{IntOf(r, "inscriptionType"), r.Number(QStringLiteral("inscription")), r.Number(QStringLiteral("pis")),
                 IntOf(r, "category"), admission.IsInvalid() ? TDateTime::Null() : admission};
    // The row keeps the name as the bank holds it.
    a.Worker().pis = r.Raw(QStringLiteral("pis"));
    a.Worker().name = r.Text(QStringLiteral("name"));
    a.bankWorkerNumber = r.Number(QStringLiteral("bankWorker"));
    a.accountSituation = IntOf(r, "situation");
    a.pisSituation = IntOf(r, "pisSituation");
    a.balance = r.Valid(QStringLiteral("balance")) ? r.Amount(QStringLiteral("balance")) : 0;
    // The competence is split by position: a raw "202403" gives competenceYear 2024 and
    // competenceMonth 3. When the field is not valid, both keep the account's defaults.
    if (r.Valid(QStringLiteral("competence"))) {
        const QString competence = r.Raw(QStringLiteral("competence"));
        a.competenceYear = competence.left(4).toInt();
        a.competenceMonth = competence.mid(4, 2).toInt();
    }
    // The file date comes from the header, and the three employer values come from the last
    // employer line read. The values an account receives thus depend on the order of lines in the
    // file.
    a.fileDate = fileDate_;
    a.employerAccountSituation = employerSituation_;
    a.bankEmployerNumber = bankEmployerNumber_;
    a.interestCreditDate = interestCreditDate_;
}

void TArqCargaSaldo::CheckWorker(const TRecord& r, int index)
{
    const auto rule = [&](TNegocio& owner, bool passed, const QString& content) {
        if (!passed && !owner.MessageCode().isEmpty())
            Find(owner.MessageCode().toInt(), content, index);
    };
    // The account is filled first because several checks below read its fields: the situation, the
    // bank worker number and the balance.
    TContaSaldoTrabalhador account;
    account.SetLoadRelated(false);
    FillAccount(r, account);
    const int situation = account.accountSituation;

    TEmpresa employer;
    employer.SetLoadRelated(false);
    if (Number(r, "inscriptionType", QStringLiteral("Tipo Inscrição: "), index)) {
        employer.inscriptionType = IntOf(r, "inscriptionType");
        rule(employer, employer.ValidateType(), r.Raw(QStringLiteral("inscriptionType")));
    }
    if (Number(r, "inscription", QStringLiteral("Inscrição: "), index)) {
        employer.inscription = r.Raw(QStringLiteral("inscription"));
        rule(employer, employer.ValidateInscription(), r.Raw(QStringLiteral("inscription")));
    }
    // The bond object takes its employer and PIS from the parsed key and exists only for the
    // category and admission validators.
    TVinculo bond;
    bond.SetLoadRelated(false);
    bond.employerType = account.key.employerType;
    bond.employerInscription = account.key.employerInscription;
    bond.pis = account.key.pis;
    if (Number(r, "category", QStringLiteral("Categoria: "), index)) {
        bond.category = IntOf(r, "category");
        rule(bond, bond.ValidateCategory(true), r.Raw(QStringLiteral("category")));
    }
    TTrabalhador worker;
    worker.SetLoadRelated(false);
    if (Number(r, "pis", QStringLiteral("PIS: "), index)) {
        worker.pis = r.Raw(QStringLiteral("pis"));
        rule(worker, worker.ValidatePis(), r.Raw(QStringLiteral("pis")));
    }
    if (!r.Valid(QStringLiteral("admission"))) {
        Find(212, QStringLiteral("Data Admissão: ") + r.Raw(QStringLiteral("admission")), index);
    } else {
        bond.admission = r.Date(QStringLiteral("admission"));
        rule(bond, bond.ValidateAdmissionDate(false), r.Raw(QStringLiteral("admission")));
    }
    // Situation 3 means the bank has no data. Such a line must carry a zero bank employer number
    // (finding 215) and a blank name (finding 283).
    if (Number(r, "bankEmployer", QStringLiteral("Número Empresa Molvi: "), index) && situation == kNoData &&
        r.Number(QStringLiteral("bankEmployer")) != 0)
        Find(215, r.Raw(QStringLiteral("bankEmployer")), index);
    if (Number(r, "bankWorker", QStringLiteral("Número Empregado Molvi: "), index))
        rule(account, account.CheckClosedAccountNumber(), r.Raw(QStringLiteral("bankWorker")));
    if (Number(r, "pisSituation", QStringLiteral("Situacao do PIS: "), index))
        rule(account, account.CheckPisSituation(), r.Raw(QStringLiteral("pisSituation")));
    if (situation == kNoData && !IsBlank(r.Raw(QStringLiteral("name"))))
        Find(283, r.Text(QStringLiteral("name")), index);
    if (Number(r, "situation", QStringLiteral("Situacao da Conta: "), index))
        rule(account, account.CheckAccountSituation(), r.Raw(QStringLiteral("situation")));
    if (Number(r, "competence", QStringLiteral("Maior Competência: "), index))
        rule(account, account.CheckCompetence(), r.Raw(QStringLiteral("competence")));
    rule(account, account.CheckBalanceSituation(), r.Raw(QStringLiteral("balance")));
    Filler(r, "zeros", 13, index);
    Sequence(r, index);
    // Only a line without findings reaches StoreWorker. The name is passed as the bank holds it,
    // for the clean test and the name change record.
    if (lineValid_)
        StoreWorker(account, r.Text(QStringLiteral("name")), index);
}

bool TArqCargaSaldo::CleanTest(const TContaSaldoTrabalhador& a, const QString& bankName)
{
    // Only an account with situation 0 and PIS situation 1 or 2 can be clean. With 1, the bank's
    // name must match the registered one; with 2, it must differ. For example, PIS situation 2
    // with matching names gives false.
    if (a.accountSituation != 0 || (a.pisSituation != 1 && a.pisSituation != 2))
        return false;
    TAlteracaoCadastral change;
    const bool matches = change.NameMatches(bankName, a.key.pis);
    return a.pisSituation == 1 ? matches : !matches;
}

void TArqCargaSaldo::StoreWorker(TContaSaldoTrabalhador& account, const QString& bankName, int index)
{
    const TBondKey& key = account.key;
    TArvore& tree = Arvore();
    // A bond missing from the tree gives finding 289 and stores nothing. It does not affect
    // clean_.
    if (!tree.LocateBond(key.employerType, key.category, QStringLiteral("F"), key.admission, key.pis,
                         key.employerInscription)) {
        Find(289, QString(), index);
        return;
    }
    const TRecArvore bondEntry = tree.Current();
    const bool clean = CleanTest(account, bankName);
    // A bond in a movement is only listed for confirmation. It opens no transaction and does not
    // affect clean_.
    if (bondEntry.state != 0) {
        // The bond's balance is part of a movement: the user decides.
        TContaSaldoPendente p;
        p.key = key;
        p.bankWorkerNumber = account.bankWorkerNumber;
        p.accountSituation = account.accountSituation;
        p.pisSituation = account.pisSituation;
        p.balance = account.balance;
        p.competenceYear = account.competenceYear;
        p.competenceMonth = account.competenceMonth;
        p.fileDate = account.fileDate;
        p.employerAccountSituation = account.employerAccountSituation;
        p.bankEmployerNumber = account.bankEmployerNumber;
        p.interestCreditDate = account.interestCreditDate;
        p.workerName = bankName;
        p.movementState = bondEntry.state;
        p.clean = clean ? QStringLiteral("True") : QStringLiteral("False");
        pending_.push_back(p);
        confirmationNeeded_ = true;
        return;
    }

    const QString keyText = KeyText(key);
    bool stored = false;
    try {
        // The transaction opens at the bond's first stored account. Its key is taken from the
        // record's text fields so that FinishBond can compare it with the next record's fields in
        // the same form.
        if (!bondTransaction_) {
            bondTransaction_ = std::make_unique<TransactionGuard>(Db());
            const TRegRegistro& e = records_[static_cast<std::size_t>(index)];
            openBond_ = TKey{e.inscriptionType, e.inscription, e.pis, e.category, e.admission};
            bondLine_ = index;
        }
        stored = true;
        // Only the first account of a bond in this load deletes its old rows. Later accounts of
        // that bond add to the new rows, even those in another part of the file and in a later
        // transaction.
        if (!replaced_.contains(keyText)) {
            stored = account.DeleteAccounts(false, false, true);
            replaced_.insert(keyText);
        }
        if (stored) {
            // The balance of an I3 termination, or one with a collective
            // agreement value, is the employer's to state.
            TVinculo bond;
            bond.SetLoadRelated(false);
            const bool keepBalance = bond.MovementCodeOf(key) == QLatin1String("I3") || bond.DissidioValueOf(key) > 0;
            stored = account.Store(!keepBalance);
        }
        if (stored) {
            TAlteracaoCadastral change;
            // An empty result leaves stored as it is. A value decides whether the account counts,
            // and true marks the bond as having recorded a name change.
            const std::optional<bool> recorded = change.RecordNameChange(
                key, account.bankEmployerNumber, account.bankWorkerNumber, account.pisSituation, bankName);
            if (recorded) {
                stored = *recorded;
                bondChanges_ = bondChanges_ || stored;
            }
        }
    } catch (const ENegocio&) {
        // Business errors leave the load. Any other standard exception fails just this account.
        throw;
    } catch (const std::exception&) {
        stored = false;
    }
    // A worker that is not loaded cleanly makes the load not clean; a clean
    // one never makes up for what was found before it.
    if (!clean)
        clean_ = false;
    // The account counts toward the bond's total. Its tree situation is queued and applied only
    // when the bond commits.
    if (stored) {
        ++bondAccounts_;
        bondTreeUpdates_.push_back({bondEntry.node, account.accountSituation});
        return;
    }
    // The bond goes back to what it was, every account of it in this file.
    EndBond(false);
    // The deletion of the bond's old rows was not committed, so its key is dropped from replaced_.
    // A later line of the bond will then delete them again in a fresh transaction.
    replaced_.remove(keyText);
    Find(250, QString(), index);
}

// ------------------------------------------------------------------ a bond's transaction

void TArqCargaSaldo::FinishBond(int index)
{
    // Called after each line. It does nothing while no bond transaction is open.
    if (!bondTransaction_)
        return;
    const int next = index + 1;
    // The transaction stays open while the next record is an account line with the same five key
    // fields. For example, with two accounts of one bond on consecutive lines, the call after the
    // first returns and the call after the second commits, unless the line after it belongs to
    // that bond too.
    if (next < count && records_[static_cast<std::size_t>(next)].recordType == QLatin1String("2") && openBond_) {
        const TRegRegistro& e = records_[static_cast<std::size_t>(next)];
        if (TKey{e.inscriptionType, e.inscription, e.pis, e.category, e.admission} == *openBond_)
            return;
    }
    EndBond(true);
}

void TArqCargaSaldo::EndBond(bool commit)
{
    bool committed = false;
    // A commit is tried only when it is asked for and at least one account was stored. An open
    // transaction with no stored accounts is simply dropped, without a finding.
    if (bondTransaction_ && commit && bondAccounts_ > 0) {
        try {
            bondTransaction_->Commit();
            committed = true;
        } catch (const std::exception&) {
            committed = false;
        }
    }
    // Only a commit that was tried and threw counts as a failure. It is reported at bondLine_, the
    // bond's first stored line, which is saved before the reset below.
    const bool failed = bondTransaction_ && commit && bondAccounts_ > 0 && !committed;
    const int line = bondLine_;
    bondTransaction_.reset();
    // After a commit, the progress step moves to 3 on the first bond only, the counters grow, and
    // the queued tree situations are applied. The tree therefore never shows accounts from a bond
    // that was not committed.
    if (committed) {
        if (!rowsStored_)
            SetStep(progress_step::InProgress(3));
        rowsStored_ = true;
        accountsStored_ += bondAccounts_;
        changesRecorded_ = changesRecorded_ || bondChanges_;
        TArvore& tree = Arvore();
        for (const TTreeUpdate& u : bondTreeUpdates_)
            tree.SetEntryAccountSituation(u.node, u.situation);
    }
    // The bond's state is cleared in every case, so the next stored account opens a new
    // transaction.
    openBond_.reset();
    bondAccounts_ = 0;
    bondChanges_ = false;
    bondTreeUpdates_.clear();
    bondLine_ = -1;
    if (failed)
        Find(250, QString(), line);
}
