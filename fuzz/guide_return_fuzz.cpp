// The guide return (processed-guide file, or the rejected-resend notice in
// its place) on any bytes. A refused file changes nothing but the processed
// flag of the registry row it names; stored guides are whole: every worker
// guide under an employer guide, the counts the import reports.
#include "FuzzHome.h"
#include "files/in/unArqRetornoGuia.h"
#include "register/RegisterTree.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzHome& home = FuzzHome::Instance();
    const QStringList registry{QStringLiteral("QDVTBG13_ARQUIVO"), QStringLiteral("QDVTBG13_PROTOCOLO")};
    bool stored = false;
    int employerGuides = 0, workerGuides = 0;
    {
        TArqRetornoGuia file;
        file.fileName = home.WriteInput(QStringLiteral("GuiaProcessada.ZKF"),
                                        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        stored = file.Import();
        employerGuides = file.EmployerGuidesStored();
        workerGuides = file.WorkerGuidesStored();
        if (!stored || file.WasResendNotice())
            FuzzHome::Require(!home.Changed(registry), "a refused guide return stores nothing", file.LastResult());
    }
    if (!home.Changed()) {
        Arvore().Clear();
        return 0;
    }
    if (stored) {
        home.RequireNone(QStringLiteral("SELECT COUNT(*) FROM QDVTBG09_GUIA_INDIVIDUAL w WHERE NOT EXISTS "
                                        "(SELECT 1 FROM QDVTBG08_GUIA_TOTALIZADORA e WHERE e.CO_BARRAS = "
                                        "w.CO_BARRAS)"),
                         "every worker guide has its employer guide");
        FuzzHome::Require(home.Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG08_GUIA_TOTALIZADORA")) <=
                              employerGuides,
                          "no employer guide beyond those the import reports");
        FuzzHome::Require(home.Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG09_GUIA_INDIVIDUAL")) <= workerGuides,
                          "no worker guide beyond those the import reports");
    }
    home.Restore();
    return 0;
}
