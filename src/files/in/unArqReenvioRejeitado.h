#pragma once

#include "files/in/IncomingFile.h"
#include "files/in/RegRegistro.h"

#include <QString>
#include <vector>

// The notice the bank sends back in place of a processed-guide file when it
// refuses to send some guides again: a header (0) naming the resend request
// by its file identifier, one line per refused guide (1) with the reason,
// and a trailer (9) counting them. Lines are 500 characters long.
//
// The reader checks the notice in four passes (structure, identifiers,
// records, store), each only after a clean one, and records one finding per
// refused guide with the message that explains its reason, under the file
// number of the import that handed it the lines. Problems with the notice
// itself are findings 385 (113 for an unknown record type, 135 for a record
// out of sequence).
class TArqReeenvioRejeitado : public TArquivoEntrada {
public:
    static constexpr int kLineLength = 500;

    explicit TArqReeenvioRejeitado(int fileNumber);
    ~TArqReeenvioRejeitado() override;
    void Initialize() override;
    void Clear() override {}
    void PrepareQueries() override {}

    // Checks the notice in `lines` and records its reasons; true when the
    // notice was sound and every reason was recorded. LastResult holds the
    // code of the last finding ("0385" when the structure failed, "0396"
    // when a reason has no message).
    bool Run() override;

    // The message that explains a refusal reason ("01" to "16"), 0 for a
    // reason the bank does not use.
    static int MessageOfReason(int reason);

    // The identifier of the resend request the notice answers (header
    // positions 55-84), once the header was read.
    const QString& FileIdentifier() const { return fileIdentifier_; }
    // The refused-guide lines counted by the record pass.
    int RefusedGuides() const { return refused_; }

private:
    // A finding with the responsible party of the first line; with a line
    // index (0-based) also its record type and line number.
    void Find(int message, const QString& content = QString(), int index = -1);
    void KeepCopy() const;
    bool Structure();
    bool Identifiers();
    bool Records();
    bool Store();

    // What each line identifies: the responsible party on the header, the
    // employer on a refused guide.
    TArrRegRegistro records_;
    QString fileIdentifier_;
    int refused_ = 0;
};
