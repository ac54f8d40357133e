#pragma once

#include "shell/TDateTime.h"

#include <QString>
#include <optional>

// Lookups of the calculation in the bank's index tables. Each reads one row
// every time (no cache); missing reference data is a result, never an
// exception; database errors propagate.

// Factor of QDVTBT16 (VR_INDICE) for a deposit due before the regular date;
// nullopt when the table has no row for the keys.
std::optional<double> TerminationGuideIndex(TDateTime edital, TDateTime dueDate, TDateTime paymentDate,
                                            TDateTime terminationDate);
// Factor of QDVTBT16 for the termination fine (VR_INDICE_MULTA_RESCISORIA); 0 when missing.
double FineIndex(TDateTime edital, TDateTime dueDate, TDateTime paymentDate, TDateTime terminationDate);
// Pro-rata factor S x P truncated to 9 decimals; 0 when the pro-rata row is missing.
double ProRataFactor(TDateTime indexCompetence, TDateTime paymentDate, TDateTime competence, TDateTime optionDate,
                     TDateTime edital);
// JAM factor of the option period; -1 when the simplified row is missing
// (recorded as finding 372 of origin 3) or the option is before 1967.
double JamIndex(int category, TDateTime indexCompetence, TDateTime optionDate, TDateTime edital);

// The valid row of QDVTBT14 for the category at the date: the newest whose
// year-month is not after the date's. Leaves the outputs as given when no row
// qualifies.
enum class MinimumKind { Remuneration, Balance };
void MinimumAmounts(int category, MinimumKind kind, TDateTime date, double& minimum, double& rate);

// The option periods of the simplified index columns (by the year of the
// worker's option into the fund).
enum class OptionPeriod { None, Y1967, Y1968, Y1969, Y1970, UpTo0971, After0971 };
OptionPeriod OptionPeriodOf(TDateTime optionDate);
// Simplified column n (1 or 2) and JAM column of a period ("" for None).
QString SimplifiedColumn(OptionPeriod period, int n);
QString JamColumn(OptionPeriod period);
