#include "db/unFBUtils.h"
#include "shell/Startup.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// The report pages are drawn with fonts, which takes a GUI application; the
// tests run it off screen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    startup::SetProcessFormats();
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    ShutdownEmbeddedEngine();
    return rc;
}
