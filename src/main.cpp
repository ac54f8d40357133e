#include "db/unFBUtils.h"
#include "ui/ZoltApplication.h"

int main(int argc, char** argv)
{
    int code = 0;
    {
        ZoltApplication app(argc, argv);
        code = RunProgram(app);
    }
    ShutdownEmbeddedEngine();
    return code;
}
