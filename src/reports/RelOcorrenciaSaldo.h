#pragma once

#include "register/BondKey.h"
#include "reports/ReportModel.h"

#include <QString>
#include <optional>

// "RELATÓRIO OCORRÊNCIAS ARQUIVO SALDO RESCISÓRIO": what the bank's balance
// file says is wrong with the accounts of the bonds not yet closed in a
// movement. Per employer its bank code and, when the bank's employer account
// is not regular, that situation; per worker one line per occurrence:
//   0233  a matched PIS (situation 1) under a name other than the register's
//   0234  otherwise an unmatched PIS (situation 2) under the register's name
//   0235, 0236  account in situation 1 or 2
//   0237  account without data at the bank (situation 3)
// Names are compared upper-cased, so "Maria" and "MARIA" are one name.
class TRelOcorrenciaSaldo {
public:
    // Every bond's occurrences, or one bond's (the worker frame's
    // "Ocorrência Saldo"). None when there is no occurrence to print (the
    // caller shows "0086", or "0419" for one bond), or on a database error
    // with MessageCode "0144".
    std::optional<TReportModel> Build(const std::optional<TBondKey>& bond = std::nullopt);
    const QString& MessageCode() const { return messageCode_; }

    // The occurrence codes of one account row, in the order they print.
    static QStringList OccurrenceCodes(int pisSituation, int accountSituation, const QString& bankName,
                                       const QString& registerName);

private:
    QString messageCode_;
};
