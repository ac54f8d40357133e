#pragma once

#include "register/BondKey.h"
#include "reports/ReportModel.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The balances the bank's balance file brought, as the balance consultation
// prints them: per employer, every worker account of the chosen employers
// with the employer's total; per worker, the accounts of one bond (or of one
// PIS) with the employer, the bank's codes and the file's date. Accounts
// without data at the bank (situation 3) hold no balance and are left out.
class TRelSaldoEmpresa {
public:
    // How the consultation's worker grid is sorted; PIS when it is sorted by
    // any other column or not at all.
    enum class TOrder { Pis, Name, Admission, Balance };

    // The employers (type, inscription), or every employer with accounts
    // when none is given. None when there is no account (the caller shows
    // "0086"), or "0144" on a database error.
    std::optional<TReportModel> Build(const std::vector<std::pair<int, qint64>>& employers, TOrder order = TOrder::Pis,
                                      bool descending = false);
    const QString& MessageCode() const { return messageCode_; }

    // The ORDER BY list of an order, the employer first.
    static QString OrderColumns(TOrder order, bool descending);

private:
    QString messageCode_;
};

class TRelSaldoTrabalhador {
public:
    // One account (a bond and the bank's worker number, as the consultation
    // highlights it), one bond's accounts, or a PIS's accounts at every
    // employer or at one.
    struct TSelection {
        qint64 pis = 0;
        std::optional<std::pair<int, qint64>> employer;
        std::optional<TBondKey> bond;
        std::optional<qint64> bankWorkerNumber;
    };
    std::optional<TReportModel> Build(const TSelection& selection);
    const QString& MessageCode() const { return messageCode_; }

private:
    QString messageCode_;
};
