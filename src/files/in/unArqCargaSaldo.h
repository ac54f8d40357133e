#pragma once

#include "files/RecordCodec.h"
#include "files/in/IncomingFile.h"
#include "files/in/RegRegistro.h"
#include "register/BondKey.h"
#include "shell/LongOperation.h"
#include "shell/TDateTime.h"

#include <QSet>
#include <memory>
#include <optional>
#include <vector>

class TAlteracaoCadastral;
class TContaSaldoTrabalhador;
class TEmpresa;
class TransactionGuard;

// An account of a bond that already takes part in a movement (states 1, 2
// and 3): the balance load does not store it but keeps it, with every field
// of the bank's line, for the user to confirm.
struct TContaSaldoPendente {
    TBondKey key;
    qint64 bankWorkerNumber = 0;
    int accountSituation = 0;
    int pisSituation = 0;
    double balance = 0;
    int competenceYear = 0;
    int competenceMonth = 0;
    TDateTime fileDate = TDateTime::Null();
    int employerAccountSituation = 0;
    qint64 bankEmployerNumber = 0;
    TDateTime interestCreditDate = TDateTime::Null();
    QString workerName; // as the bank holds it
    int movementState = 0;
    // The account's clean test: "True" or "False".
    QString clean;

    // The account as the worker account object stores it.
    void CopyTo(TContaSaldoTrabalhador& account) const;
};

// The bank's termination balance file (".ZKF"), its answer to a balance
// request: a header (0) naming the request it answers, per employer its line
// (1) with the employer's account situation, the worker accounts (2) of its
// bonds and its totals (8), and the file's trailer (9); every line 160
// characters.
//
// The load checks the file's structure, then its totals, and refuses the
// whole file (findings of origin 2, "0402") when either is wrong. Then it
// checks every line and stores each bond's accounts, as its lines pass, in a
// transaction of their own: the bond's old accounts replaced, its
// termination balance updated, a pending name change recorded when the bank
// holds another name. Accounts of bonds in a movement are only listed for
// the user's confirmation. The request's registry row is marked valid ("S")
// when accounts were stored, "N" otherwise.
class TArqCargaSaldo : public TArquivoEntrada {
public:
    static constexpr int kLineWidth = 160;

    TArqCargaSaldo();
    ~TArqCargaSaldo() override;
    void Initialize() override;
    void Clear() override;
    void PrepareQueries() override {}

    // The layout of a record type ('0', '1', '2', '8', '9'), none for another.
    static const record::TLayout* LayoutOf(QChar recordType);

    // The whole load of the file: true when everything was loaded cleanly.
    // The load date and time marks the request's registry row.
    bool Load(const QString& file, TDateTime loadDateTime);
    // The load as a long operation, for the progress window and zolt-cli,
    // at the current date and time.
    TOperationOutcome Execute(IProgressSink& progress);

    // After a load.
    const TArrRegRegistro& Records() const { return records_; }
    bool Cancelled() const { return cancelled_; }
    bool ChangesRecorded() const { return changesRecorded_; }
    bool ConfirmationNeeded() const { return confirmationNeeded_; }
    bool RowsStored() const { return rowsStored_; }
    // Account rows stored directly (committed).
    int AccountsStored() const { return accountsStored_; }
    const std::vector<TContaSaldoPendente>& Pending() const { return pending_; }
    // The header's identifier of the request the file answers.
    const QString& FileIdentifier() const { return fileIdentifier_; }

private:
    struct TKey {
        QString type, inscription, pis, category, admission;
        bool operator==(const TKey&) const = default;
    };

    // Passes.
    bool ReadFile();
    bool StructurePass();
    bool TotalsPass();
    void RecordPass();
    void FillElement(int index, const TRegRegistro* lastEmployer);

    // Record pass, by line type (the checks file).
    bool CheckHeader(const record::TRecord& r, int index);
    bool CheckEmployer(const record::TRecord& r, int index);
    void CheckWorker(const record::TRecord& r, int index);
    void EmployerSituation(const record::TRecord& r, int index, int situation);
    void StoreWorker(TContaSaldoTrabalhador& account, const QString& bankName, int index);
    void FillAccount(const record::TRecord& r, TContaSaldoTrabalhador& account) const;
    bool CleanTest(const TContaSaldoTrabalhador& account, const QString& bankName);
    // The open bond's accounts are committed when the next line is not
    // another account of the same bond.
    void FinishBond(int index);
    void EndBond(bool commit);

    // Findings.
    void Find(int message, const QString& content, int index, bool withRecordType = true);
    bool Number(const record::TRecord& r, const char* field, const QString& label, int index);
    void Filler(const record::TRecord& r, const char* field, int message, int index);
    void Sequence(const record::TRecord& r, int index);

    void MarkRegistry();

    TArrRegRegistro records_;
    bool lineValid_ = true;
    bool clean_ = true;
    bool cancelled_ = false;
    bool rowsStored_ = false;
    bool changesRecorded_ = false;
    bool confirmationNeeded_ = false;
    int accountsStored_ = 0;
    TDateTime fileDate_ = TDateTime::Null();
    TDateTime loadDateTime_ = TDateTime::Null();
    QString fileIdentifier_;
    std::vector<TContaSaldoPendente> pending_;

    // Totals pass.
    int employerLines_ = 0;
    int workerLines_ = 0;
    int employerWorkerLines_ = 0;
    int totalsLines_ = 0;
    qint64 employerSum_ = 0;
    qint64 fileSum_ = 0;

    // Record pass: the employer line's values for its workers, the bond
    // whose rows were replaced last, and the bond being stored.
    int employerSituation_ = 0;
    // Every employer's situation as its line reported it, for the tree
    // entries again once the tree is rebuilt.
    std::vector<std::pair<qint64, int>> employerSituations_;
    qint64 bankEmployerNumber_ = 0;
    TDateTime interestCreditDate_ = TDateTime::Null();
    // Every bond whose old rows this load replaced: its later lines add to
    // the new rows, wherever they stand in the file.
    QSet<QString> replaced_;
    // The bond whose accounts the open transaction holds.
    std::optional<TKey> openBond_;
    std::unique_ptr<TransactionGuard> bondTransaction_;
    struct TTreeUpdate {
        int node;
        int situation;
    };
    std::vector<TTreeUpdate> bondTreeUpdates_;
    int bondAccounts_ = 0;
    int bondLine_ = -1;
    bool bondChanges_ = false;
};
