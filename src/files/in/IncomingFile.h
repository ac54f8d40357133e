#pragma once

#include "files/out/UnArquivo.h"

#include <QString>
#include <functional>

class IProgressSink;
struct TRegRegistro;

// What every reader of a file from outside shares (the payroll file, the
// bank's processed guides, balances and resend notices): the progress sink
// its passes report to, the count of findings it recorded, the running of a
// pass, and a finding that names the responsible party of the file's header
// and the employer and worker of the line.
class TArquivoEntrada : public TArquivo {
public:
    using TArquivo::TArquivo;

    // Where the passes advance the gauge, set their steps and read the
    // cancel request; none by default.
    void SetProgress(IProgressSink* progress) { progress_ = progress; }
    // Findings recorded since the count was last reset.
    int FindingCount() const { return findings_; }

protected:
    IProgressSink* Progress() const { return progress_; }
    // The user asked to stop (through the progress sink).
    bool CancelRequested() const;
    void Advance() const;
    // See progress_step.
    void SetStep(int step) const;
    void ResetFindings()
    {
        findings_ = 0;
        stoppedByCancel_ = false;
    }

    // Runs a pass: true when it went to its end and recorded nothing. A
    // finding whose message is not in the catalogue stops it at once: false,
    // with LastResult "0396". A pass that stopped on the user's cancel
    // answers false and leaves StoppedByCancel() set.
    bool RunPass(const std::function<bool()>& pass);
    bool StoppedByCancel() const { return stoppedByCancel_; }

    // Records a finding of a line (1-based; 0 for the whole file) with the
    // responsible party of the header element and, as the line's kind says,
    // the employer and the worker of its element.
    void FindIdentified(int message, const QString& content, const QString& recordType, int line,
                        const TRegRegistro& header, const TRegRegistro& element, bool employer, bool worker);

private:
    IProgressSink* progress_ = nullptr;
    int findings_ = 0;
    bool stoppedByCancel_ = false;
};
