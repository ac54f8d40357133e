#pragma once

#include "register/BondKey.h"
#include "shell/unNegocio.h"

#include <memory>

class TVinculo;

// A worker (identified by the PIS) together with the one bond being worked
// on: saving writes the worker, the bond, its termination data, its
// payroll-loan contracts and its vacancy replacement data in one go.
class TTrabalhador : public TNegocio {
public:
    TTrabalhador();
    ~TTrabalhador() override;
    void Initialize() override;
    void Clear() override;
    void LoadFromRecord() override;

    QString pis;        // 11 digits
    QString education;  // "01" to "13"
    QString name;
    QString ctps;        // work-card number, up to 7 digits
    QString ctpsSeries;  // up to 5 digits
    int sex = 0;         // 1 male, 2 female
    TDateTime birthDate = TDateTime::Null();
    QString cpf;  // 11 digits, empty when absent
    int mobileAreaCode = 0;
    qint64 mobileNumber = 0;

    // The worker's current bond, created on first access.
    TVinculo& Bond();
    qint64 PisNumber() const;

    bool LoadByBond(int type, qint64 inscription, int category, TDateTime admission, qint64 pisNumber);
    // The statement LoadByBond runs, and the one reading the workers of
    // every participating bond at once.
    QString ByBondStatement(const TBondKey& key) const;
    QString ParticipatingStatement() const;
    bool LoadByPis(qint64 pisNumber);
    bool LoadAll();
    bool LoadByName(const QString& fragment);
    bool LoadByEmployer(int type, qint64 inscription);
    QString NameOfPis(qint64 pisNumber);
    TDataSetPtr ConsignedLoansOf(const TBondKey& key);

    bool ValidatePis();        // "0109"
    bool ValidateCpf();        // "0038"
    bool ValidateEducation();  // "0071", "0072"
    bool ValidateName();       // "0093"
    bool ValidateCtps(bool checkZero);        // "0098", "0099", "0100"
    bool ValidateCtpsSeries(bool checkZero);  // "0118", "0119", "0120"
    bool ValidateMobile();     // "0502"
    bool ValidateSex();        // "0121", "0122"
    bool ValidateBirthDate();  // "0329", "0055", "0053"
    bool BondExists();         // "0208" when the bond is already registered; passes (true) for a new one

    // Saves a new bond (and the worker, inserted or updated). Database
    // errors set "0144" and propagate so the caller's transaction rolls back.
    bool Insert();
    bool Update(bool workerOnly);
    // Deletes the current bond, or every bond of its employer, with all that
    // hangs on them and the workers left without bonds.
    bool Delete(bool wholeEmployer);
    bool UpdateBondBalance(const TBondKey& key);
    bool UpdateAllBalances();

    static bool PisCheckDigitValid(const QString& pis);
    static bool CpfCheckDigitsValid(const QString& cpf);

private:
    bool Query(const QString& where, const QString& order, bool rethrow);
    void WriteWorkerRow(bool insert);
    void WriteLoans();
    void WriteReplacement();
    std::unique_ptr<TVinculo> bond_;
};
