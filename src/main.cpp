/*
 * Prepares the UTF-8 locale and signal handlers, runs the program, then shuts the embedded engine
 * down.
 */
#include "db/unFBUtils.h"
#include "shell/TerminationSignals.h"
#include "shell/Utf8Locale.h"
#include "ui/ZoltApplication.h"

int main(int argc, char** argv)
{
    UseUtf8Locale();
    TerminationSignals::Install(); // before any thread starts
    int code = 0;
    {
        // The inner block destroys the application before the engine shuts down.
        ZoltApplication app(argc, argv);
        code = RunProgram(app);
    }
    ShutdownEmbeddedEngine();
    return code;
}
