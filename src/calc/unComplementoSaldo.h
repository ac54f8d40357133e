#pragma once

#include "register/BondKey.h"
#include "shell/unNegocio.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TRescisao;
class TVinculo;

// A balance complement: one month of a bond whose deposit is missing from the
// bank's balance (not collected, collected but not processed, or collected
// but not individualized), declared by the employer so that the fine is
// computed on the balance the worker should have. Each month's deposit is the
// category's rate on the remuneration, brought through the currency changes
// of 1986 to 1994 and, once its tables are published, given its JAM. The sum
// of a bond's deposits is its termination data's VR_DEPOSITO_CMPLO_SALDO.
class TComplementoSaldo : public TNegocio {
public:
    TComplementoSaldo();
    ~TComplementoSaldo() override;
    void Initialize() override;
    void Clear() override;
    void LoadFromRecord() override;

    TBondKey key;
    QString kind;   // "1" not collected, "2" collected and not processed, "3" collected and not individualized
    QString year;   // competence year, four digits
    QString month;  // competence month, two digits
    double remuneration = 0;  // VR_REMUNERACAO
    double deposit = 0;       // VR_DEPOSITO: the deposit with its JAM

    // The bond and its termination data, loaded by key on first access, or
    // the bond handed over by a caller that holds it in memory (a payroll
    // line checked before anything is written).
    TVinculo& Bond();
    TRescisao& Termination();
    void SetOwnerBond(TVinculo* bond);

    // The bond with its complements ordered by kind, year and month; a bond
    // without complements gives one row whose complement fields are empty.
    // True when the bond was found; "0144" on a database error.
    bool LoadComplements();
    // The bond's complements of this object's kind, by year and month.
    bool LoadComplementsOfKind();

    // The deposit of this month with its JAM; -1 when it cannot be worked out.
    double ComplementDeposit();
    // Computes the deposit and inserts the month. "0372" when the deposit
    // cannot be worked out (nothing inserted), "0144" on a database error.
    bool AddComplement();
    // Computes the deposit again and rewrites the month's remuneration and
    // deposit. "0372" leaves the row as it was; "0144" on a database error.
    bool RecomputeComplement();
    // Every month of the bonds not closed in a movement (states 0 and 1), of
    // the employer and/or PIS when given, recomputed at the pro-rata edital
    // in force. A month that cannot be worked out keeps its row and the
    // operation answers false with "0372"; a database error undoes all of it
    // (when it ran its own transaction) and answers false with "0144".
    bool RecomputeAll(const std::optional<std::pair<int, qint64>>& employer, std::optional<qint64> pis);
    // Deletes every month of the bond, or only this object's kind, year and
    // month; with updateTotal the bond's total follows. Database errors set
    // "0144" and propagate so that the caller's transaction rolls back.
    bool RemoveComplements(bool wholeBond, bool updateTotal);
    // VR_DEPOSITO_CMPLO_SALDO of the bond's termination data becomes the sum
    // of its months' deposits. "0144" and propagated on a database error.
    bool UpdateBondTotal();
    // The same for every bond with termination data and complements, of the
    // employer and/or bond when given. "0144" on a database error.
    bool UpdateTotals(const std::optional<std::pair<int, qint64>>& employer, const std::optional<TBondKey>& bond);
    // Whether the bond has any month ("0144" and false on a database error).
    bool HasComplements();
    // Whether the bond already has this kind, year and month ("0144" and
    // false on a database error).
    bool MonthRegistered();

    bool CheckComplementAllowed();                   // "0489"
    bool CheckComplementCompetence(bool allowEmpty);  // "0034", "0102", "0395", "0411"
    bool CheckRemuneration();                         // "0355", "0356"

private:
    struct TRate {
        int category;
        int yearMonth;  // yyyymm from which it applies
        double percent;
    };
    const std::vector<TRate>& Rates();
    QString MonthWhere() const;
    std::optional<std::vector<TRate>> rates_;
    std::unique_ptr<TVinculo> bond_;
    std::unique_ptr<TRescisao> termination_;
    TVinculo* ownerBond_ = nullptr;
};
