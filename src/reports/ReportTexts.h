#pragma once

#include "shell/TDateTime.h"

#include <QString>

// Value texts the printed reports and guides share.

// A labelled field of a printed form: "05 - CEP" and "01.310-100".
struct TCampo {
    QString label;
    QString value;
};

// "dd/mm/yyyy", blank when the date is not set.
QString ReportDate(TDateTime date);
// An employer or service-taker inscription: "00.000.000/0000-00" for a CNPJ
// (type 1), the digits as they are for any other type, blank when zero.
QString ReportInscription(int type, const QString& inscription);
// A postal code in "00.000-000"; blank when there is none. The code is
// stored as a number, so the leading zeros of the eight digits come back here
// (01310100 is kept as 1310100 and must still print as 01.310-100).
QString ReportPostalCode(const QString& digits);
// "#,##0.00" with "." for thousands and "," for decimals.
QString ReportAmount(double value);
