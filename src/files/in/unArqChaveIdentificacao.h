#pragma once

#include "files/RecordCodec.h"
#include "files/in/IncomingFile.h"
#include "files/in/RegRegistro.h"
#include "shell/LongOperation.h"
#include "shell/TDateTime.h"

// The identification-key occurrence file (".ZK") the bank returns after
// processing a termination file: a header (00) with the responsible party
// and whether the file was accepted, per employer guide its line (10), and
// per worker its line (40) with the bank's message and, for an accepted
// worker, the identification key under which the fund is drawn. Every line
// is 500 characters long (without trailing blanks) and ends with its
// sequence number.
//
// The load checks the file in three passes (structure, identifiers,
// records), each only after a clean one, recording findings of origin 4;
// then it stores the file's homologation results in one transaction, under
// a new file number.
class TArqChaveIdentificacao : public TArquivoEntrada {
public:
    static constexpr int kLineLength = 500;

    TArqChaveIdentificacao();
    ~TArqChaveIdentificacao() override;
    void Initialize() override;
    void Clear() override {}
    void PrepareQueries() override {}

    // The layouts of the three record types.
    static const record::TLayout& HeaderLayout();
    static const record::TLayout& EmployerLayout();
    static const record::TLayout& WorkerLayout();

    // Reads `file` and stores its results with `loadDate` as their return
    // date; true when the file was checked and stored. LastResult holds
    // the code of the last finding, "0151" when the file could not be read,
    // "0144" when the store failed.
    bool Load(const QString& file, TDateTime loadDate);
    // Checks and stores the lines already in `lines`.
    bool Run() override;
    // The load of fileName as a long operation (progress operation 3), at
    // the current date.
    TOperationOutcome Execute(IProgressSink& progress);

    // After a successful load: the number the results were stored under,
    // and what was stored.
    const QString& StoredIdentifier() const { return storedIdentifier_; }
    int EmployersStored() const { return employers_; }
    int WorkersStored() const { return workers_; }

private:
    bool Structure();
    bool Identifiers();
    bool Records();
    bool Store();
    void KeepCopy() const;
    void FillElement(int index, const QString& lastCompanyName);
    // A finding of a line (0-based index; -1 for the whole file), named as
    // the line's type names it.
    void Find(int message, const QString& content, int index, bool onlyResponsible = false);
    // All digits, or finding 11 with the label and the text.
    void Integer(const record::TRecord& r, const char* field, const QString& label, int index);

    TArrRegRegistro records_;
    TDateTime loadDate_ = TDateTime::Null();
    QString storedIdentifier_;
    int employers_ = 0;
    int workers_ = 0;
};
