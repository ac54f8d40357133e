#pragma once

#include "files/in/unArqGuia.h"
#include "shell/LongOperation.h"

#include <QList>

class TArvore;

// The guide return: the processed-guide file the bank sends back after
// processing a collection, stored. Its three passes run first; when they
// find nothing, the employer guides (with where and when they were paid)
// and the worker guides are written in one transaction, together with the
// closed bonds of the file becoming processed (state 3). The register tree's
// entries follow after the commit. In every case the file registry row of
// the termination file it answers is marked processed ("S") or not ("N").
//
// A returned file whose header is blank after position 90 is the bank's
// notice that a resend was refused: its lines go to the rejected-resend
// reader under the same file number, and nothing is stored.
class TArqRetornoGuia : public TArqGuia {
public:
    // The guide type is the file number the findings are recorded under
    // (5: processed guides). The tree is where the processed bonds are
    // located and shown; the program's tree when none is given.
    explicit TArqRetornoGuia(int guideType = origin::kProcessedGuides, TArvore* tree = nullptr);
    ~TArqRetornoGuia() override;

    // Reads fileName and stores it; true when the guides were stored. The
    // last result code and the file identifier are readable afterwards:
    // "0151" the file could not be read, "0442" the guides could not be
    // written, otherwise the code of the last finding.
    bool Import();
    // Import as a long operation, for the progress window and zolt-cli.
    TOperationOutcome Execute(IProgressSink& progress);

    bool WasCancelled() const { return cancelled_; }
    // The file was a rejected-resend notice (whatever its outcome).
    bool WasResendNotice() const { return resendNotice_; }
    // The file identifier names a file this register generated.
    bool FileRegistered() const { return registered_; }
    int EmployerGuidesStored() const { return employerGuides_; }
    int WorkerGuidesStored() const { return workerGuides_; }
    // Bonds that went from closed to processed.
    int BondsProcessed() const { return static_cast<int>(processed_.size()); }

private:
    bool ReadsAsResendNotice() const;
    bool RunResendNotice();
    // The guides written and the closed bonds of the file made processed,
    // in one transaction; false (nothing kept) on a cancel, a line that
    // cannot be parsed or a save that fails.
    bool DatabasePass();
    void MarkProtocol(bool imported);
    // A finding of the whole file (line 0), such as one it cannot be read.
    void FindOnLine0(int message, const QString& content);

    TArvore* tree_;
    bool cancelled_ = false;
    bool resendNotice_ = false;
    bool registered_ = false;
    int employerGuides_ = 0;
    int workerGuides_ = 0;
    int extraFindings_ = 0;
    TDateTime lastProcessingDate_ = TDateTime::Null();
    // The tree nodes of the bonds made processed, shown once committed.
    QList<int> processed_;
};
