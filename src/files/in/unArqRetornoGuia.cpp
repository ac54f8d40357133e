/*
 * Stores a returned guide file or, when its first line is blank after position 90, hands it to the
 * rejected-resend reader instead. Import resets the per-run state, runs the structure, identifier
 * and record-check passes inside one checking transaction and, only when all three pass,
 * DatabasePass writes the guides and moves closed bonds to processed. Findings made here rather
 * than by the passes are counted in extraFindings_, which Execute adds to the pass count.
 * MarkProtocol runs after every outcome and marks the file registry row named by the file
 * identifier.
 */
#include "files/in/unArqRetornoGuia.h"

#include "calc/unGuia.h"
#include "calc/unTCalculo.h"
#include "db/unTDBUtils.h"
#include "files/in/unArqReenvioRejeitado.h"
#include "files/out/unProtocolo.h"
#include "movement/MovementSupport.h"
#include "register/RegisterSnapshot.h"
#include "register/RegisterTree.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "shell/Exceptions.h"
#include "shell/unGlobal.h"

#include <QHash>

namespace {

// A notice's header ends at position 90; a processed-guide header goes on to
// 500.
constexpr int kNoticeHeaderEnd = 90;

// Key joining a bond's five fields with colons so tree entries and 40 records can be matched, e.g.
// type 1, inscription 123, PIS 456, category 2, admission unset gives "1:123:456:2:"; an unset
// admission leaves the last field empty.
QString BondKeyText(int type, qint64 inscription, qint64 pis, int category, TDateTime admission)
{
    return QStringLiteral("%1:%2:%3:%4:%5")
        .arg(QString::number(type), QString::number(inscription), QString::number(pis), QString::number(category),
             admission.IsSet() ? admission.Format(QStringLiteral("yyyyMMdd")) : QString());
}

} // namespace

// A null tree falls back to the program's tree, so tree_ is never null.
TArqRetornoGuia::TArqRetornoGuia(int guideType, TArvore* tree) : TArqGuia(guideType), tree_(tree ? tree : &Arvore()) {}

TArqRetornoGuia::~TArqRetornoGuia() = default;

bool TArqRetornoGuia::ReadsAsResendNotice() const
{
    // A first line of 90 characters or fewer also counts, since mid past the end yields an empty
    // string; no lines at all never reads as a notice.
    return !lines.isEmpty() && lines.first().mid(kNoticeHeaderEnd).trimmed().isEmpty();
}

bool TArqRetornoGuia::Import()
{
    // Every counter and flag is reset here, so one object can import several files and each run's
    // getters reflect only that run.
    Initialize();
    cancelled_ = false;
    resendNotice_ = false;
    registered_ = false;
    employerGuides_ = 0;
    workerGuides_ = 0;
    extraFindings_ = 0;
    lastProcessingDate_ = TDateTime::Null();
    processed_.clear();
    SetFileNumber(GuideType());

    bool imported = false;
    try {
        ClearFindings();
        SetStep(progress_step::InProgress(1));
        if (!ReadFile()) {
            FindOnLine0(151, fileName);
        } else if (ReadsAsResendNotice()) {
            resendNotice_ = true;
            RunResendNotice();
        } else {
            if (Progress())
                Progress()->SetMaximum(5 * static_cast<int>(lines.size()));
            {
                // The checks read reference rows and record findings statement
                // by statement: one transaction for all of them, the reference
                // rows read once.
                TCalculationScope cache;
                movement_support::TOwnTransaction checking;
                const TRegisterSnapshot snapshot;
                // The passes short-circuit, so each runs only after a clean one; the commit below
                // still runs when a pass fails, keeping the findings it recorded.
                imported = StructurePass() && IdentifierPass() && RecordCheckPass();
                checking.Commit();
            }
            if (imported) {
                imported = DatabasePass();
                // A cancel during DatabasePass adds no 442 finding; the cancel flag reports it
                // instead.
                if (!imported && !cancelled_)
                    FindOnLine0(442, QString());
            }
            cancelled_ = cancelled_ || CancelRequested();
        }
    } catch (const ENegocio&) {
        // A finding the catalogue lacks stops the import with "0396".
        if (LastResult() != QLatin1String("0396"))
            throw;
        imported = false;
    }
    // Runs on success, failure and a caught 0396 alike, before Close and Clear discard the lines.
    MarkProtocol(imported);
    Close();
    Clear();
    return imported;
}

TOperationOutcome TArqRetornoGuia::Execute(IProgressSink& progress)
{
    SetProgress(&progress);
    TOperationOutcome outcome;
    outcome.success = Import();
    outcome.resultCode = LastResult();
    // Line-0 findings and those of a resend notice are added to the count the passes keep.
    outcome.findings = FindingCount() + extraFindings_;
    outcome.cancelled = cancelled_;
    SetProgress(nullptr);
    return outcome;
}

void TArqRetornoGuia::FindOnLine0(int message, const QString& content)
{
    ++extraFindings_;
    RecordFinding(content, QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                  QString(), QString(), QString(), message, 0);
}

bool TArqRetornoGuia::RunResendNotice()
{
    TArqReeenvioRejeitado notice(FileNumber());
    notice.lines = lines;
    notice.SetProgress(Progress());
    const bool read = notice.Run();
    // The notice keeps its own finding count; it is folded in here so Execute reports it.
    extraFindings_ += notice.FindingCount();
    if (read)
        SetFileIdentifier(notice.FileIdentifier());
    else
        SetLastResult(notice.LastResult());
    cancelled_ = CancelRequested();
    // The reasons are findings: the notice never imports.
    if (read && LastResult().isEmpty())
        SetLastResult(notice.LastResult());
    return read;
}

bool TArqRetornoGuia::DatabasePass()
{
    SetStep(progress_step::InProgress(3));
    // Where each closed bond of the tree sits, for the 40 records.
    QHash<QString, int> bonds;
    const TArrArvore& entries = tree_->Entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const TRecArvore& e = entries[static_cast<std::size_t>(i)];
        if (e.kind == QLatin1String("F"))
            bonds.insert(BondKeyText(e.inscriptionType, e.inscription, e.pis, e.category, e.admission), i);
    }

    TDBUtils& db = global::Db();
    // Joins a transaction the caller already holds instead of opening a nested one; in that case
    // fail neither rolls back nor commits.
    const bool own = !db.InTransaction();
    if (own)
        db.StartTransaction();
    const auto fail = [&] {
        if (own && db.InTransaction())
            db.Rollback();
        // Nothing was kept, so no tree entry may be shown as processed.
        processed_.clear();
        return false;
    };
    try {
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            if (CancelRequested()) {
                cancelled_ = true;
                return fail();
            }
            const std::optional<record::TRecord> r = Parse(lines[i], i);
            if (!r)
                return fail();
            const QString type = RecordTypeOf(lines[i]);
            if (type == QLatin1String("00")) {
                FillResponsible(*r);
            } else if (type == QLatin1String("10")) {
                FillEmployerGuide(*r);
                if (!EmployerGuide().SavePayment())
                    return fail();
                ++employerGuides_;
                lastProcessingDate_ = EmployerGuide().processingDate;
            } else if (type == QLatin1String("40")) {
                FillWorker(*r);
                const TBondKey key = WorkerGuide().Bond().Key();
                const auto found = bonds.constFind(
                    BondKeyText(key.employerType, key.employerInscription, key.pis, key.category, key.admission));
                // Only a bond present in the tree and in state 2 moves to state 3; a 40 record
                // with no matching closed bond changes nothing.
                if (found != bonds.constEnd() && entries[static_cast<std::size_t>(*found)].state == 2) {
                    tree_->SetBondState(key.employerType, 3, key.admission, key.category, key.pis,
                                        key.employerInscription);
                    processed_.append(entries[static_cast<std::size_t>(*found)].node);
                }
            } else if (type == QLatin1String("42")) {
                FillWorkerAmounts(*r);
                if (!WorkerGuide().SaveGuideLine())
                    return fail();
                ++workerGuides_;
            }
            // Record types other than 00, 10, 40 and 42 are parsed but otherwise only advance
            // progress.
            Advance();
        }
        if (own)
            db.Commit();
    } catch (const ENegocio&) {
        // The transaction is rolled back before the business error propagates to Import, which
        // swallows it only for code 0396.
        fail();
        throw;
    } catch (const std::exception&) {
        return fail();
    }
    // The register has them processed; the tree shows it.
    for (const TNodeId node : processed_)
        tree_->SetEntryState(node, 3);
    SetStep(progress_step::Done(3));
    return true;
}

void TArqRetornoGuia::MarkProtocol(bool imported)
{
    // Without an identifier (unreadable file, failed notice) there is no registry row to mark.
    if (FileIdentifier().isEmpty())
        return;
    try {
        TProtocolo protocol;
        protocol.identifier = FileIdentifier();
        // A false result means the identifier names no file of this register, and registered_
        // stays false.
        if (!protocol.MarkValid(imported, TDateTime::Today()))
            return;
        registered_ = true;
        // A failed load reads no guide: the processing dates of an earlier
        // load of the same file stay as they were.
        if (lastProcessingDate_.IsSet())
            protocol.MarkProcessed(lastProcessingDate_);
    } catch (const std::exception&) {
        // The import's own outcome is what the user must see.
    }
}
