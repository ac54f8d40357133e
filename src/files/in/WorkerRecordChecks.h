#pragma once

#include "files/RecordCodec.h"
#include "register/unVinculo.h"

#include <QString>
#include <functional>

class TRescisao;
class TTrabalhador;

// The worker record (type 40) that the payroll file and the processed-guide
// file share field for field, at different positions: its filling of the
// worker, bond and termination objects and its field checks, written once
// for both. A layout of a worker record names its fields:
//   employerType, employerInscription, serviceTakerType,
//   serviceTakerInscription, pis, admission, category, name, ctps,
//   ctpsSeries, sex, education, birthDate, cbo, weeklyHours, replacement,
//   withdrawalCode, bank, agency, account, optionDate, movementCode,
//   movementDate, noticeIndicator, noticeStart, dissidioDate, dissidioValue,
//   previousRemuneration, terminationRemuneration, noticeValue,
//   pensionIndicator, pensionPercentage, pensionValue, balance;
// the processed-guide record also previousDue and noticeDue.
namespace workerrecord {

enum class Format {
    Payroll,        // the payroll file: the balance is the employer's
    ProcessedGuide, // the bank's file: the balance is the fine base of the calculation
};

// Fills the objects from the record: numbers that are not numbers read as
// 0 (a category as -1, which its rule reports), dates that are not dates as
// the invalid date; the work card, CPF, bank, agency and account are empty
// when zero; codes trimmed and upper-cased. The alimony amount is the value
// with "V", the percentage with "P", 0 otherwise.
void Fill(const record::TRecord& r, Format format, TTrabalhador& worker, TVinculo& bond, TRescisao& termination);

// Where the checks report: message number and the finding's content.
using FindingSink = std::function<void(int message, const QString& content)>;

// The field checks of a worker record in their fixed order, each failure
// reported and the checks going on: the format of a field ("0011" for a
// number, "0212" for a date, with the label and the field's text), then,
// when the format passed, the register's rule for it (the rule's code with
// the field). `employerFpas` is the FPAS of the record's employer (the
// category rule depends on it); `importRecords` are the PIS and admission
// date of every worker record of the file (the admission rule compares
// them with the birth date).
void Check(const record::TRecord& r, Format format, const QString& employerFpas,
           const TVinculo::ImportDates& importRecords, const FindingSink& report);

} // namespace workerrecord

class TEmpresa;
class TResponsavel;
class TTrabalhador;
struct TRegRegistro;

namespace identification {
// The identification a line carries (its TRegRegistro): the inscription type
// and number of the responsible party or employer and, on a worker record,
// the PIS, admission date and category. Each failure goes to find (message
// number, the field's content). The two objects only lend their checks.
void Check(const TRegRegistro& e, bool workerRecord, TEmpresa& establishment, TTrabalhador& worker,
           const std::function<void(int, const QString&)>& find);
} // namespace identification

namespace headerrecord {
// A header record (00) of an incoming file into the responsible party:
// inscription, name, contact, e-mail (without surrounding blanks), telephone
// and address, as the file has them.
void Fill(const record::TRecord& r, TResponsavel& responsible);
// The rules of the responsible party filled from a header record, from its
// name to its address, in the order the files check them: each failure goes
// to find (the rule's code, the field); a telephone or postal code that is no
// number is 11 with its label and the text.
void CheckContact(const record::TRecord& r, TResponsavel& responsible,
                  const std::function<void(int, const QString&)>& find);
} // namespace headerrecord

namespace employerrecord {
// An employer record (10) of an incoming file into an employer object, for
// its checks: inscription, name, telephone, activity, simplified-tax option,
// FPAS and address, as the file has them.
void Fill(const record::TRecord& r, TEmpresa& employer);
} // namespace employerrecord
