#pragma once

#include "files/RecordCodec.h"
#include "files/in/RegRegistro.h"
#include "files/out/UnArquivo.h"
#include "shell/TDateTime.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The balance request: the workers whose account balance the employer wants
// from the bank before computing their terminations. A header for the
// responsible party, per employer an employer line followed by its worker
// lines, and a trailer with the number of employer lines; every line 67
// characters, numbered in its last six.
namespace solicitacao {

constexpr int kLineWidth = 67;

// The layouts, for the tests that read the lines back.
const record::TLayout& HeaderLayout();
const record::TLayout& EmployerLayout();
const record::TLayout& WorkerLayout();
const record::TLayout& TrailerLayout();

// The header's first 31 characters (what the file identifier sums), or an
// empty text when a value does not fit. The responsible party's inscription
// goes as its digits, left-aligned.
QString HeaderStart(int inscriptionType, const QString& inscriptionDigits, TDateTime generated);

// The lines of one request as they are written: each added line takes the
// next sequence number. A line that cannot be made is not added and the call
// answers false with LastError() and LastResult() telling why.
class TLinhasSolicitacao {
public:
    bool AddHeader(int inscriptionType, const QString& inscriptionDigits, TDateTime generated,
                   const QString& fileIdentifier);
    // One employer line whenever the employer changes from the worker before,
    // then the worker line, for every record of type "40"; the other records
    // are passed over.
    bool AddWorkers(const TArrRegRegistro& records);
    bool AddTrailer();

    const QStringList& Lines() const { return lines_; }
    int Employers() const { return employers_; }
    int Workers() const { return workers_; }
    const QString& LastError() const { return error_; }
    // The message of the last refusal: "0011" a number that is not one or
    // does not fit, "0046" an admission that is no date.
    const QString& LastResult() const { return result_; }

private:
    bool Add(const record::TValues& values, const record::TLayout& layout);

    QStringList lines_;
    int employers_ = 0;
    int workers_ = 0;
    QString error_;
    QString result_;
};

// Whether a record of the array is a worker of the request.
bool IsRequestedWorker(const TRegRegistro& record);

} // namespace solicitacao

// The bonds of the register whose balance can be requested, as the records
// the request takes: every bond with termination data of an employer of the
// register, or of the one employer given, ordered by employer and then by
// PIS, admission and category. A bond without termination data cannot be
// terminated through the program, so no balance is asked for it.
TArrRegRegistro BalanceRequestRecords(std::optional<std::pair<int, qint64>> employer = std::nullopt);

// The balance request file writer. Request asks where to save the envelope,
// builds the lines, registers the file (type 7) with its employers and
// workers and seals the lines into the envelope. The registry rows and the
// envelope land together: a request that fails anywhere leaves neither, and
// the plain file never stays behind.
class TSolicitacaoSaldoRecisorio : public TArquivo {
public:
    // The record file inside the envelope and the envelope's proposed name.
    static QString RecordFileName() { return QStringLiteral("SolicitacaoIS.ZK"); }
    static QString EnvelopeFileName() { return RecordFileName() + QStringLiteral("F"); }
    // Where the save dialog starts, under the program folder.
    static QString DefaultFolder();
    static QString SaveFilter() { return QStringLiteral("Arquivo de Solicitação de Saldo Rescisório|*.ZKF"); }

    // Loads the responsible party, whose inscription heads the file.
    TSolicitacaoSaldoRecisorio();
    ~TSolicitacaoSaldoRecisorio() override;

    void Initialize() override {}
    void Clear() override {}
    void PrepareQueries() override {}

    // True when the envelope was written and the file registered. False
    // with an empty LastResult() when the user did not choose a name
    // (Cancelled()); otherwise LastResult() tells why: "0088" no worker in
    // the records, "0011"/"0046" a record that makes no line, "0144"/"0250"
    // the registry, the envelope's own codes ("0523", "0490", "0524",
    // "0527").
    bool Request(const TArrRegRegistro& records);

    bool Cancelled() const { return cancelled_; }
    const QString& FileIdentifier() const { return identifier_; }
    // Folder and name of the envelope saved.
    const QString& SavedFile() const { return savedFile_; }
    int EmployerCount() const { return employers_; }
    int WorkerCount() const { return workers_; }

private:
    bool Build(const TArrRegRegistro& records, TDateTime today);
    bool Register(const TArrRegRegistro& records, TDateTime today);
    bool Seal(const QString& workFolder, const QString& envelopeName);

    int responsibleType_ = 0;
    QString responsibleDigits_;
    qint64 responsibleInscription_ = 0;
    QString responsibleName_;
    QString identifier_;
    QString savedFile_;
    int employers_ = 0;
    int workers_ = 0;
    bool cancelled_ = false;
};
