#include "movement/Findings.h"

namespace {
IFindingsRecorder* gRecorder = nullptr;
}

QString CompetenceContent(TDateTime competence)
{
    return competence.IsSet() ? competence.Format(QStringLiteral("MMyyyy")) : QString();
}

TMemoryFindings& DefaultFindings()
{
    static TMemoryFindings findings;
    return findings;
}

IFindingsRecorder& Findings()
{
    return gRecorder ? *gRecorder : DefaultFindings();
}

void SetFindingsRecorder(IFindingsRecorder* recorder)
{
    gRecorder = recorder;
}
