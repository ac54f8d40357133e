#include "movement/Findings.h"

namespace {
IFindingsRecorder* gRecorder = nullptr;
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
