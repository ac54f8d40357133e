// The payroll import (ZOLT.RE) on any bytes: the whole import as the program
// runs it. A refused file leaves the register as it was; an imported one
// leaves every bond with its worker, its employer and its termination data.
#include "FuzzHome.h"
#include "files/in/unArqFolha.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzHome& home = FuzzHome::Instance();
    TArqFolha file;
    file.fileName =
        home.WriteInput(QStringLiteral("ZOLT.RE"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Import reads the file named in fileName, so the path of the written input must be set before
    // this call.
    const bool imported = file.Import();
    if (!imported) {
        FuzzHome::Require(!home.Changed(), "a refused payroll file leaves the register unchanged", file.LastResult());
        // Nothing was changed, as the check just above requires, so this branch returns without
        // calling Restore.
        return 0;
    }
    // bondOf closes the NOT EXISTS subquery that each query appends it to: it matches a row b of
    // the subquery's table to the outer row v on the five columns that name a bond (employer type
    // and registration, worker number, category and admission date).
    const QString bondOf = QStringLiteral(" b WHERE b.NU_TIPO_INSO_EMPRA = v.NU_TIPO_INSO_EMPRA AND "
                                          "b.NU_INSCRICAO = v.NU_INSCRICAO AND b.NU_PIS = v.NU_PIS AND "
                                          "b.NU_CATEGORIA = v.NU_CATEGORIA AND "
                                          "b.DT_ADMISSAO_VINCULO = v.DT_ADMISSAO_VINCULO)");
    home.RequireNone(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO v WHERE NOT EXISTS "
                                    "(SELECT 1 FROM QDVTBG06_INFORMACAO_RESCISAO") +
                         bondOf,
                     "every bond has its termination data");
    home.RequireNone(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO v WHERE NOT EXISTS "
                                    "(SELECT 1 FROM QDVTBG02_EMPRESA e WHERE e.NU_TIPO_INSO_EMPRA = "
                                    "v.NU_TIPO_INSO_EMPRA AND e.NU_INSCRICAO = v.NU_INSCRICAO)"),
                     "every bond has its employer");
    home.RequireNone(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO v WHERE NOT EXISTS "
                                    "(SELECT 1 FROM QDVTBG03_EMPREGADO w WHERE w.NU_PIS = v.NU_PIS)"),
                     "every bond has its worker");
    // The roles swap here: the outer row v is a balance complement and b is the bond it must point
    // to.
    home.RequireNone(QStringLiteral("SELECT COUNT(*) FROM QDVTBG07_COMPLEMENTO_SALDO v WHERE NOT EXISTS "
                                    "(SELECT 1 FROM QDVTBG04_VINCULO_EMPREGATICIO") +
                         bondOf,
                     "every balance complement has its bond");
    const TArqFolha::TCounts& c = file.Counts();
    // The test is exact equality, so the import's own count must match every bond row in the
    // table, not only those it added.
    FuzzHome::Require(home.Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO")) ==
                          c.bondsInserted,
                      "the bonds stored are the bonds the import counted");
    // Restore returns the register to its starting state before the next input.
    home.Restore();
    return 0;
}
