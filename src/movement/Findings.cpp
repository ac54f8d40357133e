/*
 * Routes findings to the installed recorder, or else to a table built on first use; a scoped
 * recorder saves and restores the previous pointer, so nested scopes unwind in order.
 */
#include "movement/Findings.h"

#include "movement/UnInconsistencia.h"

namespace {
IFindingsRecorder* gRecorder = nullptr;
}

QString CompetenceContent(TDateTime competence)
{
    return competence.IsSet() ? competence.Format(QStringLiteral("MMyyyy")) : QString();
}

IFindingsRecorder& Findings()
{
    // This table is built on the first call, even when a recorder is installed.
    static TTableFindings table;
    return gRecorder ? *gRecorder : table;
}

void SetFindingsRecorder(IFindingsRecorder* recorder)
{
    gRecorder = recorder;
}

TScopedFindingsRecorder::TScopedFindingsRecorder(IFindingsRecorder& recorder) : previous_(gRecorder)
{
    gRecorder = &recorder;
}

TScopedFindingsRecorder::~TScopedFindingsRecorder()
{
    gRecorder = previous_;
}
