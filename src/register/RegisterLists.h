#pragma once

#include <QString>

// The queries of the register forms' drop-down lists.
namespace register_lists {

// The states ("UF:").
inline QString States()
{
    return QStringLiteral("SELECT SG_UF FROM QDVTBT08_UNIDADE_FEDERACAO ORDER BY 1");
}
// The CNAE activity codes, shown padded with zeros to seven digits.
inline QString Activities()
{
    return QStringLiteral(
        "SELECT Cast(NU_IBGE AS CHAR(7))  AS NU_IBGE FROM QDVTBT03_ATIVIDADE_CNAE_NIVEL_5 ORDER BY 1");
}
constexpr int kActivityWidth = 7;
// The FPAS codes.
inline QString Fpas()
{
    return QStringLiteral("SELECT NU_INSS FROM QDVTBT01_FPAS ORDER BY 1 ");
}
// The SIMPLES options as "number - description".
inline QString SimplesOptions()
{
    return QStringLiteral("SELECT CAST(NU_SIMPLES AS CHAR(5)) || ' - ' || DE_SIMPLES FROM "
                          "QDVTBT02_TIPO_OPCAO_SIMPLES ORDER BY 1");
}

} // namespace register_lists
