#pragma once

#include "shell/TDateTime.h"

#include <QString>

class TDBUtils;

// Program-wide state shared by every business object and window.
namespace global {

// The database-access object of the run (set at start, freed by the exit
// command); business objects reach the database only through it.
TDBUtils* Database();
void SetDatabase(TDBUtils* db);
// The access object, or EDatabaseError when the program is not connected.
TDBUtils& Db();

// The value meaning that no date is set.
inline TDateTime NullDate() { return TDateTime::Null(); }

// Payment date of the open collection movement; no movement is open when it
// is not above zero.
TDateTime PaymentDate();
void SetPaymentDate(TDateTime date);

// Edital of the pro-rata index table in force.
TDateTime ProRataEditalDate();
void SetProRataEditalDate(TDateTime date);

// "S" keeps copies of the lines read by the identification-key and
// rejected-resend imports.
QString GravaArquivo();
void SetGravaArquivo(const QString& value);

// Reloads the two dates from the database (at start, after a tree rebuild or
// an index import). Database errors propagate to the caller.
void LoadProRataEditalDate();
void LoadPaymentDate();

}  // namespace global
