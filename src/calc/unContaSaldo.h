#pragma once

#include "register/BondKey.h"
#include "shell/unNegocio.h"

#include <QList>
#include <memory>

class TRescisao;
class TTrabalhador;
class TVinculo;

// One of the bank's fund accounts of a bond (a QDVTBG10_CONTA_EMPREGADO_KAVO
// row) as the balance file reports it: the balance for termination purposes,
// the situations of the account, of the PIS and of the employer's account,
// the latest competence credited and the dates of the file and of the last
// interest credit. A bond may have several accounts (for example one of its
// PIS situation 1 and one of situation 2).
// Account situation 3 is an account without data: such rows are left out of
// the queries unless asked for.
class TContaSaldoTrabalhador : public TNegocio {
public:
    TContaSaldoTrabalhador();
    ~TContaSaldoTrabalhador() override;
    void Initialize() override;
    void Clear() override;
    void LoadFromRecord() override;

    TBondKey key;
    qint64 bankWorkerNumber = 0;       // NU_EMPREGADO_MOLVI
    int accountSituation = 0;          // 0 to 3; 3: no data
    int pisSituation = 0;              // 1 main PIS, 2 other PIS; 0 with account situation 3
    double balance = 0;                // VR_SALDO_RESCISORIO
    int competenceYear = 0;            // whole year, 2023
    int competenceMonth = 0;           // 1 to 12
    TDateTime fileDate = TDateTime::Null();            // DT_GRAVACAO_ARQUIVO
    int employerAccountSituation = 0;  // 0 regular
    qint64 bankEmployerNumber = 0;     // NU_EMPRESA_MOLVI
    TDateTime interestCreditDate = TDateTime::Null();  // interest is already in the balance up to here

    // The worker of the account's PIS. Its name is what Store writes: the
    // balance load turns off related loading so that it carries the bank's
    // name instead of the register's.
    TTrabalhador& Worker();
    TVinculo& Bond();
    TRescisao& Termination();

    // Queries: true when rows were found, the first one loaded; a database
    // error gives false with "0144".
    // Rows of the bond; with situations, those whose account situation is
    // among them, otherwise every row not in situation 3.
    bool LoadBondAccounts(const QList<int>& situations = {});
    // The statement LoadBondAccounts runs for the key and situations, and
    // the one reading those rows of every participating bond at once.
    QString BondAccountsStatement(const TBondKey& bond, const QList<int>& situations) const;
    QString ParticipatingAccountsStatement(const QList<int>& situations) const;
    // Rows of the employer, or of a PIS at any employer, not in situation 3,
    // ordered by the given column list when one is given.
    bool LoadEmployerAccounts(const QString& order = QString());
    bool LoadPisAccounts(qint64 pis, const QString& order = QString());
    // Rows not in situation 3 whose bond is in one of the movement states;
    // only the employer's when asked, only the given bank worker numbers
    // when any are given.
    bool LoadMovementAccounts(const QList<int>& movementStates, bool employerOnly,
                              const QList<qint64>& bankWorkerNumbers = {});
    // Walks the loaded rows for the first of that bond and bank worker
    // number and loads it.
    bool FindLoaded(int type, int category, qint64 bankWorker, qint64 pis, TDateTime admission, qint64 inscription);

    // Sums and tests over every row of the bond, whatever its situation; they
    // leave the loaded rows alone. A database error gives 0 or false, "0144".
    double BalanceSum();
    bool HasBalance();
    bool HasPisTwoBalance();

    // Inserts the account; with updateBalance the bond's termination data
    // then takes its balance and origin from the bond's accounts. Lands whole
    // or not at all: in the caller's transaction (which rolls back on false)
    // or in one of its own. "0144" on a database error.
    bool Store(bool updateBalance);
    // Deletes the employer's rows; unless employerOnly only the bond's; with
    // byBankWorkerNumber only those of this bank worker number; with
    // keepClosed the rows of bonds closed or processed in a movement (states
    // 2 and 3) stay. "0144" on a database error.
    bool DeleteAccounts(bool employerOnly, bool byBankWorkerNumber, bool keepClosed);

    bool CheckAccountSituation();    // "0216"
    bool CheckClosedAccountNumber(); // "0282"
    bool CheckBalanceSituation();    // "0379"
    bool CheckPisSituation();        // "0285", "0345"
    bool CheckCompetence();          // "0286", "0034", "0102"
    bool CheckInterestDate();        // "0346", "0369"

private:
    bool Query(const QString& where, const QString& order);
    QString EmployerWhere(const QString& alias) const;
    std::unique_ptr<TTrabalhador> worker_;
    std::unique_ptr<TVinculo> bond_;
    std::unique_ptr<TRescisao> termination_;
};
