#pragma once

#include "register/BondKey.h"
#include "shell/unNegocio.h"

#include <array>
#include <optional>
#include <memory>

class TVinculo;

// The four parts of a termination guide, in the order of the file.
enum class TerminationPart { PreviousMonth = 0, TerminationMonth = 1, Notice = 2, Fine = 3 };

// Due date and amounts of one part as the calculation stores them.
struct TPartResult {
    TDateTime due = TDateTime::Null();
    double deposit = 0;
    double jam = 0;
    double penalty = 0;
    double contribution = 0;
    double contributionPenalty = 0;

    double Amounts() const { return deposit + jam + penalty + contribution + contributionPenalty; }
};

// Column names of one part's results in QDVTBG06_INFORMACAO_RESCISAO.
struct TPartColumns {
    const char* due;
    const char* deposit;
    const char* jam;
    const char* penalty;
    const char* contribution;
    const char* contributionPenalty;
};
const std::array<TPartColumns, 4>& PartColumns();

// The termination data of a bond (its QDVTBG06_INFORMACAO_RESCISAO row): what
// the employer states about the termination, and the calculated parts.
class TRescisao : public TNegocio {
public:
    TRescisao();
    ~TRescisao() override;
    void Initialize() override;
    void Clear() override;
    void LoadFromRecord() override;

    TBondKey key;
    TDateTime dissidioDate = TDateTime::Null();
    double dissidioValue = 0;
    double previousRemuneration = 0;     // VR_REMUNERACAO_ANTERIOR_RSCSO, base of part 1
    double terminationRemuneration = 0;  // VR_REMUNERACAO_RESCISAO, base of part 2
    double noticeAmount = 0;             // VR_AVISO_PREVIO, base of part 3
    double balance = 0;                  // VR_SALDO_RESCISORIO
    QString balanceOrigin = QStringLiteral("N");  // "C" bank, "E" employer, "N" none
    double balanceJam = 0;
    double complementDeposit = 0;  // VR_DEPOSITO_CMPLO_SALDO
    QString pensionIndicator;      // "N", "P" or "V"
    double pensionValue = 0;
    std::array<TPartResult, 4> parts;

    bool LoadByKey(int type, int category, TDateTime admission, qint64 pis, qint64 inscription);
    // The statement LoadByKey runs, and the one reading the rows of every
    // participating bond at once.
    QString ByKeyStatement(const TBondKey& key) const;
    QString ParticipatingStatement() const;
    // The calculated parts and balance JAM the calculation has just written
    // to this bond's row, taken as the row now holds them (due dates without
    // time, amounts in whole cents) so the row need not be read again.
    void KeepStoredParts(const std::array<TPartResult, 4>& written, double writtenBalanceJam);
    // The bond of this row (loaded by key on first access), or one set by
    // the bond that owns this object.
    TVinculo& Bond();
    void SetOwnerBond(TVinculo* bond) { ownerBond_ = bond; }

    void MinimumAmounts(int kind, TDateTime date, double& minimum, double& rate);
    // Discards the calculated values of closed and processed bonds (of the
    // employer and/or bond when given). "0144" on a database error.
    bool ClearCalculation(const std::optional<std::pair<int, qint64>>& employer, const std::optional<TBondKey>& bond);

    bool ValidateDissidioDate();
    bool ValidateDissidioValue();
    bool ValidatePensionIndicator();
    bool ValidatePensionPercentage();
    bool ValidatePensionPercentageLimit();
    bool ValidatePensionValue();
    bool ValidatePensionValueImport();
    bool ValidateNoticeAmount();
    bool ValidatePreviousRemuneration();
    bool ValidateTerminationRemuneration();
    bool ValidateCompleteness();
    bool ValidateI3Amounts(bool import);

private:
    // "0447"/"0448" when the amount is below the category's minimum
    // remuneration at the date and the valid rate is 2 or 8.
    QString BelowMinimumCode(double amount, TDateTime date);
    std::unique_ptr<TVinculo> bond_;
    TVinculo* ownerBond_ = nullptr;
};
