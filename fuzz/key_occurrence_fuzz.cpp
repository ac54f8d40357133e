// The identification-key occurrence file (.ZK) on any bytes. A refused file
// stores nothing; a stored one holds exactly the employers and workers the
// load reports, every worker under a stored employer guide of its file.
#include "FuzzHome.h"
#include "files/in/unArqChaveIdentificacao.h"
#include "register/RegisterTree.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzHome& home = FuzzHome::Instance();
    TArqChaveIdentificacao file;
    const QString path = home.WriteInput(QStringLiteral("OCORRENCIA.ZK"),
                                         QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!file.Load(path, TDateTime::FromYmd(2026, 12, 13))) {
        FuzzHome::Require(!home.Changed(), "a refused key file stores nothing", file.LastResult());
        Arvore().Clear();
        return 0;
    }
    const QString id = file.StoredIdentifier();
    FuzzHome::Require(home.Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG20_EMPRESA_HMLGO")) ==
                          file.EmployersStored(),
                      "the employers stored are those the load reports");
    FuzzHome::Require(home.Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG21_EMPREGADO_HMLGO")) ==
                          file.WorkersStored(),
                      "the workers stored are those the load reports");
    // A guide identifier of zero is stored as NULL, as every zero number.
    home.RequireNone(QStringLiteral("SELECT COUNT(*) FROM QDVTBG21_EMPREGADO_HMLGO w WHERE NOT EXISTS "
                                    "(SELECT 1 FROM QDVTBG20_EMPRESA_HMLGO e WHERE e.NU_IDENTIFICADOR_ARQUIVO = "
                                    "w.NU_IDENTIFICADOR_ARQUIVO AND e.NU_IDENTIFICADOR_GUIA IS NOT DISTINCT FROM "
                                    "w.NU_IDENTIFICADOR_GUIA)"),
                     "every worker result has its employer guide");
    home.Restore();
    return 0;
}
