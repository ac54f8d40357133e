#pragma once

#include "register/BondKey.h"
#include "shell/unNegocio.h"

#include <QHash>

#include <memory>
#include <optional>
#include <vector>

class TEmpresa;
class TEstabelecimento;
class TRescisao;
class TTrabalhador;

// A payroll-loan contract as the forms and the payroll import hand it over.
struct TLoanContract {
    QString institution;  // CO_INSTITUICAO_CNSGTRA
    QString number;       // NU_CONTRATO
    QString date;         // dd/mm/yyyy
};

// One employment bond: a worker (PIS) with one employer for one category and
// admission date, with everything about the end of that employment the
// termination guide needs, and its state in the collection movement.
class TVinculo : public TNegocio {
public:
    TVinculo();
    ~TVinculo() override;
    void Initialize() override;
    void Clear() override;
    void LoadFromRecord() override;

    int employerType = 0;
    qint64 employerInscription = 0;
    qint64 pis = 0;
    int category = 0;
    TDateTime admission = TDateTime::Null();
    int movementState = 0;  // 0 not participating, 1 participating, 2 closed, 3 processed
    int serviceTakerType = 0;
    qint64 serviceTakerInscription = 0;
    int weeklyHours = 0;
    int noticeIndicator = 0;  // 1 worked, 2 indemnified, 3 absence or dispensation
    QString replacementFlag = QStringLiteral("N");
    QString cbo;
    QString movementCode;
    QString movementDescription;
    QString withdrawalCode;
    TDateTime optionDate = TDateTime::Null();
    TDateTime movementDate = TDateTime::Null();
    TDateTime noticeStart = TDateTime::Null();
    bool inconsistent = false;
    QString bank;
    QString branch;
    QString account;
    QString loanFlag = QStringLiteral("N");
    QString vacancyPne;
    QString replacementCbo;
    QString appOffered;
    int contactAreaCode = 0;
    qint64 contactPhone = 0;
    QString contactEmail;
    QString inconsistencyDetail;
    std::vector<TLoanContract> loans;  // handed over by the caller before checks and saves

    TBondKey Key() const { return {employerType, employerInscription, pis, category, admission}; }
    void SetKey(const TBondKey& key);

    TEmpresa& Employer();
    TTrabalhador& Worker();
    TRescisao& Termination();
    // A bond created by its worker works on that worker, not a copy.
    void SetOwnerWorker(TTrabalhador* worker) { ownerWorker_ = worker; }

    bool LoadOwn();
    bool LoadByKey(int type, qint64 inscription, qint64 pisNumber, int categoryNumber, TDateTime admissionDate);
    // The statements LoadByKey and LoadParticipating (unfiltered) run, for
    // reading bonds ahead.
    QString ByKeyStatement(const TBondKey& key) const;
    QString ParticipatingStatement() const;
    bool LoadParticipating(bool unfiltered, int type, qint64 inscription, qint64 pisNumber, int categoryNumber,
                           TDateTime admissionDate);
    bool LoadEvery();
    QString MovementCodeOf(const TBondKey& key);
    double DissidioValueOf(const TBondKey& key);
    QString NoticeText() const;

    bool ValidateCategory(bool light);
    bool ValidateServiceTakerType();
    bool ValidateServiceTakerInscription();
    bool ValidateCbo();
    bool ValidateMovementCode();
    // Payroll-import records (PIS, date of a type-40 record) when the
    // import checks the bond: for each PIS the earliest dated admission, so
    // that a file of many workers is not walked once per worker.
    class ImportDates {
    public:
        void clear() { earliest_.clear(); }
        void Add(qint64 pis, TDateTime admission);
        // A record of the PIS whose date is before that one.
        bool AnyBefore(qint64 pis, TDateTime date) const;

    private:
        QHash<qint64, TDateTime> earliest_;
    };
    bool ValidateAdmissionDate(bool withWorker, const ImportDates* importRecords = nullptr);
    bool ValidateNoticeStart();
    bool ValidateMovementDate();
    bool ValidateMovementRules();
    bool ValidateOptionDate();
    bool ValidateLoanContracts();
    bool ValidateLoanInstitutions();
    bool ValidateLoanInstitutionCodes();
    bool ValidateLoanDates();
    bool ValidateEmail();
    bool ValidateWeeklyHours();
    bool ValidateNoticeIndicator();
    bool ValidateReplacementFlag();
    bool ValidateWithdrawalCode();
    bool ValidateBank();
    bool ValidateBranch();
    bool ValidateAccount();

    // Runs the full check on every bond of the loaded result set, records a
    // finding for each inconsistent one when asked, and marks them. Returns
    // the last code found (empty when every bond passed).
    QString ValidateAll(bool recordFindings, const TEstabelecimento* responsible, bool* found = nullptr);
    // Stores the outcome: this bond (a participating inconsistent bond also
    // leaves the movement) or, with all, every bond. "0144" on error.
    bool MarkValidation(bool all, bool inconsistentFlag);

    // The select/from clauses of the bond queries, shared with the worker's.
    static QString BondColumns(const QString& alias);
    static QString ReplacementJoin(const QString& bondAlias);
    // Copies the bond columns of the current row of a result set.
    void LoadBondColumns(const TDataSet& rows, bool replacementFromColumn);

private:
    QString FirstFailingCode();
    bool ByQuery(const QString& where, const QString& order);
    std::unique_ptr<TEmpresa> employer_;
    std::unique_ptr<TTrabalhador> worker_;
    std::unique_ptr<TRescisao> termination_;
    TTrabalhador* ownerWorker_ = nullptr;
};
