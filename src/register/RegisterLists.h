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

// The worker frame's lists, each entry "code - description".
inline QString Categories()
{
    return QStringLiteral("SELECT LPAD(NU_CATEGORIA, 2, '0') || ' - ' || DE_CATEGORIA FROM "
                          "QDVTBT04_CATEGORIA_EMPREGADO ORDER BY NU_CATEGORIA");
}
inline QString EducationLevels()
{
    return QStringLiteral("SELECT LPAD(NU_GRAU_INSTRUCAO, 2, '0') || ' - ' || DE_GRAU_INSTRUCAO FROM "
                          "QDVTBT09_TIPO_GRAU_INSTRUCAO ORDER BY NU_GRAU_INSTRUCAO");
}
inline QString Occupations()
{
    return QStringLiteral("SELECT CO_CBO FROM QDVTBT05_OCUPACAO_NIVEL_4 ORDER BY 1");
}
// The occupation of a replaced vacancy: any but "005121", the one category 6 takes.
inline QString ReplacementOccupations()
{
    return QStringLiteral("SELECT CO_CBO FROM QDVTBT05_OCUPACAO_NIVEL_4 WHERE CO_CBO <> '005121' ORDER BY 1");
}
// "I6" is not a code a user may type for a termination.
inline QString MovementCodes()
{
    return QStringLiteral("SELECT CO_MOVIMENTACAO || ' - ' || DE_MOVIMENTACAO FROM QDVTBT07_TIPO_MOVIMENTACAO "
                          "WHERE CO_MOVIMENTACAO <> 'I6' ORDER BY 1");
}
inline QString WithdrawalCodes()
{
    return QStringLiteral("SELECT CO_SAQUE || ' - ' || DE_SAQUE FROM QDVTBT06_MOTIVO_SAQUE ORDER BY 1");
}
inline QString ConsigneeInstitutions()
{
    return QStringLiteral("SELECT CO_INSTITUICAO_CNSGTRA || ' - ' || DE_INSTITUICAO_CNSGTRA FROM "
                          "QDVTBT24_INSTITUICAO_CNSGTRA ORDER BY 1");
}

} // namespace register_lists
