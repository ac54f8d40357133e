/*
 * Holds the plumbing every incoming-file reader shares. The progress calls forward to the optional
 * sink and do nothing when there is none. RunPass judges a pass by two things: whether the pass
 * reached its end, and whether findings_ grew while it ran. FindIdentified counts each finding
 * before recording it with the identification of the header, the employer and the worker.
 */
#include "files/in/IncomingFile.h"

#include "files/in/RegRegistro.h"
#include "shell/Exceptions.h"
#include "shell/LongOperation.h"

bool TArquivoEntrada::CancelRequested() const
{
    return progress_ && progress_->Cancelled();
}

void TArquivoEntrada::Advance() const
{
    if (progress_)
        progress_->Advance();
}

void TArquivoEntrada::SetStep(int step) const
{
    if (progress_)
        progress_->SetStep(step);
}

bool TArquivoEntrada::RunPass(const std::function<bool()>& pass)
{
    const int before = findings_;
    try {
        const bool completed = pass();
        if (!completed && CancelRequested())
            stoppedByCancel_ = true;
        // A pass that completed but raised the count, for example from 5 to 7, still answers
        // false.
        return completed && findings_ == before;
    } catch (const ENegocio&) {
        // A message the catalogue lacks: the finding could not be recorded,
        // so the file cannot be judged; the process stops here.
        if (LastResult() == QLatin1String("0396"))
            return false;
        // Any other business exception goes on to the caller unchanged.
        throw;
    }
}

void TArquivoEntrada::FindIdentified(int message, const QString& content, const QString& recordType, int line,
                                     const TRegRegistro& header, const TRegRegistro& e, bool employer, bool worker)
{
    ++findings_;
    // Fields that the line's kind lacks are passed as empty strings, so nothing is left over from
    // the element.
    RecordFinding(content, recordType, worker ? e.workerName : QString(), worker ? e.admission : QString(),
                  worker ? e.category : QString(), worker ? e.pis : QString(), employer ? e.name : QString(),
                  employer ? e.inscription : QString(), employer ? e.inscriptionType : QString(), header.name,
                  header.inscription, header.inscriptionType, message, line);
}
