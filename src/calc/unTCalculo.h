#pragma once

#include "calc/unTDiaUtil.h"
#include "db/ReferenceCache.h"
#include "register/UnRescisao.h"
#include "shell/TDateTime.h"

#include <QString>
#include <array>
#include <optional>

class TVinculo;

// Held by an operation that calculates many bonds (closing, simulation,
// marking): the calendar and the reference rows are read once for all of
// them instead of once per bond.
struct TCalculationScope {
    TReferenceScope references;
    TCalendarLease calendar;
};

// What one part of a termination comes to (the part record): the stored due
// date and amounts, and how the calculation arrived at them.
struct TPartRecord : TPartResult {
    TDateTime competence = TDateTime::Null();
    QString contributionFlag = QStringLiteral("S");  // "S" social contribution due
    QString onTimeFlag = QStringLiteral("S");        // "S" paid by the due date
    TDateTime regularDue = TDateTime::Null();
    double base = 0;
    double accrued = 0;  // deposit + JAM; for the fine, the fine base
    double balanceJam = 0;
    bool success = false;
};

// The prepared inputs of one part calculation.
struct TPartInputs {
    int part = 1;  // 1 month before termination, 2 month of termination, 3 notice, 4 fine
    QString contributionFlag = QStringLiteral("S");
    QString onTimeFlag = QStringLiteral("S");
    double base = 0;             // for the fine: the fine balance
    double previousAccrued = 0;  // for the fine: accrued values of parts 1 to 3
    QString movementCode;
    TDateTime competence;
    int category = 1;
    TDateTime regularDue;
    TDateTime due;
    TDateTime payment;
    TDateTime option;
    TDateTime edital;
    TDateTime dissidio = TDateTime::Null();
    TDateTime termination;
    double balanceJam = 0;
};

// The termination calculator: prepares the four parts of a bond (payment and
// edital dates, the fine balance, due dates, competences, flags), computes
// each part in double precision with every amount truncated to the cent, and
// stores the results in the bond's termination data.
class TCalculo {
public:
    TCalculo();  // holds the business-day calendar while it lives

    // Prepares and calculates the four parts; true when all succeeded.
    // Nothing is stored.
    bool Compute(TVinculo& bond);
    // The twenty amounts of the part records.
    double Total() const;
    // Compute and, when every part succeeded, store the results; the total,
    // or -1 with nothing stored.
    double Calculate(TVinculo& bond);

    // 0, 372 (a factor not above zero), 475 (a negative amount), or 472 / 48
    // (a dissídio date before 1900 / not a date).
    int LastErrorCode() const { return lastError_; }
    const std::array<TPartRecord, 4>& Parts() const { return parts_; }
    double FineBase() const { return parts_[3].accrued; }
    double BalanceJam() const { return balanceJam_; }

    // The payment date of the calculation: the open movement's unless set
    // (a simulation at another date).
    void SetPaymentDate(std::optional<TDateTime> date) { paymentOverride_ = date; }
    TDateTime PaymentDate() const;

    // The first day of the month whose index tables price the payment date.
    static TDateTime EditalDate(TDateTime payment);
    // Due dates of the four parts.
    static std::array<TDateTime, 4> DueDates(TDateTime termination, TDateTime dissidio, int noticeIndicator,
                                             TDateTime payment);
    // One part by the case table; sets the last error code.
    TPartRecord ComputePart(const TPartInputs& in);

private:
    TCalendarLease calendar_;
    std::array<TPartRecord, 4> parts_{};
    int lastError_ = 0;
    double balanceJam_ = 0;
    std::optional<TDateTime> paymentOverride_;
};
