#include "db/unFBUtils.h"
#include "shell/Startup.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Shared by the core test programs; a test program that defines its own main
// (the window tests, with a QApplication) does not pull this one in.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    startup::SetProcessFormats();
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    ShutdownEmbeddedEngine();
    return rc;
}
