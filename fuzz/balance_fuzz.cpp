// The termination balance load (.ZKF answer to a balance request) on any
// bytes. The load stores each bond's accounts in a transaction of its own,
// so a file refused by its structure or totals changes nothing but the
// request's registry flag, and every account stored belongs to a bond.
#include "FuzzHome.h"
#include "files/in/unArqCargaSaldo.h"
#include "register/RegisterTree.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzHome& home = FuzzHome::Instance();
    const QStringList registry{QStringLiteral("QDVTBG13_ARQUIVO")};
    {
        TArqCargaSaldo file;
        const QString path = home.WriteInput(QStringLiteral("SALDO.ZKF"),
                                             QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        const bool loaded = file.Load(path, TDateTime::FromYmd(2026, 12, 13));
        FuzzHome::Require(!loaded || file.FindingCount() == 0, "a clean load records no finding");
        if (file.AccountsStored() == 0 && !file.ChangesRecorded())
            FuzzHome::Require(!home.Changed(registry), "a load that stored nothing changed nothing", file.LastResult());
    }
    if (!home.Changed()) {
        Arvore().Clear();
        return 0;
    }
    home.RequireNone(QStringLiteral("SELECT COUNT(*) FROM QDVTBG10_CONTA_EMPREGADO_KAVO c WHERE NOT EXISTS "
                                    "(SELECT 1 FROM QDVTBG04_VINCULO_EMPREGATICIO b WHERE "
                                    "b.NU_TIPO_INSO_EMPRA = c.NU_TIPO_INSO_EMPRA AND b.NU_INSCRICAO = "
                                    "c.NU_INSCRICAO AND b.NU_PIS = c.NU_PIS AND b.DT_ADMISSAO_VINCULO = "
                                    "c.DT_ADMISSAO_VINCULO)"),
                     "every account stored belongs to a bond");
    home.Restore();
    return 0;
}
