#include "db/unFBUtils.h"
#include "shell/TerminationSignals.h"
#include "ui/ZoltApplication.h"

int main(int argc, char** argv)
{
    TerminationSignals::Install();  // before any thread starts
    int code = 0;
    {
        ZoltApplication app(argc, argv);
        code = RunProgram(app);
    }
    ShutdownEmbeddedEngine();
    return code;
}
