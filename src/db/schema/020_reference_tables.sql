/*
 * Reference tables (QDVTBT): code lists offered by the register forms,
 * system messages, the business-day calendar, the official index tables of
 * the termination calculation and the system version. They arrive filled
 * with the delivered database; the index import replaces the calendar and
 * the three index tables whole, and the institution update merges the
 * payroll-loan institutions.
 *
 * Index factors and rates are NUMERIC(18,9): the calculation truncates
 * factors at nine decimals, so they must be stored exactly to that scale.
 */

-- FPAS codes accepted for an employer.
CREATE TABLE QDVTBT01_FPAS (
    NU_INSS                         INTEGER         NOT NULL,
    CONSTRAINT PK_QDVTBT01 PRIMARY KEY (NU_INSS)
);

-- SIMPLES tax options of an employer.
CREATE TABLE QDVTBT02_TIPO_OPCAO_SIMPLES (
    NU_SIMPLES                      INTEGER         NOT NULL,
    DE_SIMPLES                      VARCHAR(1000),
    CONSTRAINT PK_QDVTBT02 PRIMARY KEY (NU_SIMPLES)
);

-- Economic activity codes (CNAE, seven digits).
CREATE TABLE QDVTBT03_ATIVIDADE_CNAE_NIVEL_5 (
    NU_IBGE                         INTEGER         NOT NULL,
    CONSTRAINT PK_QDVTBT03 PRIMARY KEY (NU_IBGE)
);

-- Worker categories; IC_CTPS "N" means the category has no work card.
CREATE TABLE QDVTBT04_CATEGORIA_EMPREGADO (
    NU_CATEGORIA                    INTEGER         NOT NULL,
    DE_CATEGORIA                    VARCHAR(1000),
    IC_CTPS                         CHAR(1),
    CONSTRAINT PK_QDVTBT04 PRIMARY KEY (NU_CATEGORIA)
);

-- Occupation codes (CBO).
CREATE TABLE QDVTBT05_OCUPACAO_NIVEL_4 (
    CO_CBO                          VARCHAR(10)     NOT NULL,
    CONSTRAINT PK_QDVTBT05 PRIMARY KEY (CO_CBO)
);

-- Withdrawal codes of the fund.
CREATE TABLE QDVTBT06_MOTIVO_SAQUE (
    CO_SAQUE                        VARCHAR(4)      NOT NULL,
    DE_SAQUE                        VARCHAR(1000),
    CONSTRAINT PK_QDVTBT06 PRIMARY KEY (CO_SAQUE)
);

-- Termination movement codes.
CREATE TABLE QDVTBT07_TIPO_MOVIMENTACAO (
    CO_MOVIMENTACAO                 VARCHAR(4)      NOT NULL,
    DE_MOVIMENTACAO                 VARCHAR(1000),
    CONSTRAINT PK_QDVTBT07 PRIMARY KEY (CO_MOVIMENTACAO)
);

-- States of the federation.
CREATE TABLE QDVTBT08_UNIDADE_FEDERACAO (
    SG_UF                           CHAR(2)         NOT NULL,
    CONSTRAINT PK_QDVTBT08 PRIMARY KEY (SG_UF)
);

-- Education levels of a worker.
CREATE TABLE QDVTBT09_TIPO_GRAU_INSTRUCAO (
    NU_GRAU_INSTRUCAO               INTEGER         NOT NULL,
    DE_GRAU_INSTRUCAO               VARCHAR(1000),
    CONSTRAINT PK_QDVTBT09 PRIMARY KEY (NU_GRAU_INSTRUCAO)
);

-- Kinds of generated file (3 termination file, 6 resend request, 7 balance
-- request, ...).
CREATE TABLE QDVTBT12_TIPO_ARQUIVO (
    NU_ARQUIVO                      INTEGER         NOT NULL,
    DE_ARQUIVO                      VARCHAR(1000),
    CONSTRAINT PK_QDVTBT12 PRIMARY KEY (NU_ARQUIVO)
);

-- System messages, by their four-digit number.
CREATE TABLE QDVTBT13_MENSAGEM_SISTEMA (
    NU_MENSAGEM                     INTEGER         NOT NULL,
    DE_MENSAGEM                     VARCHAR(1000),
    CONSTRAINT PK_QDVTBT13 PRIMARY KEY (NU_MENSAGEM)
);

-- Deposit rate (percent) and minimum amounts by worker category, valid from
-- a year and month on.
CREATE TABLE QDVTBT14_ALIQUOTA_CALCULO_DPSTO (
    NU_CATEGORIA                    INTEGER         NOT NULL,
    AA_COMPETENCIA_ALIQUOTA         INTEGER         NOT NULL,
    MM_COMPETENCIA_ALIQUOTA         INTEGER         NOT NULL,
    PC_ALIQUOTA                     NUMERIC(18,9),
    VR_REMUNERACAO_MINIMA           NUMERIC(18,2),
    VR_SALDO_RESCISORIO_MINIMO      NUMERIC(18,2),
    CONSTRAINT PK_QDVTBT14 PRIMARY KEY (NU_CATEGORIA, AA_COMPETENCIA_ALIQUOTA,
                                        MM_COMPETENCIA_ALIQUOTA)
);

-- Business-day calendar: one row per business day; weekends and holidays
-- are simply absent.
CREATE TABLE QDVTBT15_DIA_UTIL (
    DT_UTIL                         DATE            NOT NULL,
    CONSTRAINT PK_QDVTBT15 PRIMARY KEY (DT_UTIL)
);

-- Termination-guide indices by edital, due date and payment date: the
-- factor for a deposit due before the regular monthly due date and the
-- factor for the termination fine.
CREATE TABLE QDVTBT16_INDICE_GUIA_RESCISORIA (
    DT_EDITAL_GUIA                  DATE            NOT NULL,
    DT_VENCIMENTO                   DATE            NOT NULL,
    DT_RCLTO_INDICE_RESCISORIA      DATE            NOT NULL,
    VR_INDICE                       NUMERIC(18,9),
    VR_INDICE_MULTA_RESCISORIA      NUMERIC(18,9),
    CONSTRAINT PK_QDVTBT16 PRIMARY KEY (DT_EDITAL_GUIA, DT_VENCIMENTO,
                                        DT_RCLTO_INDICE_RESCISORIA)
);

-- Simplified late-payment factors (columns 1 and 2) and JAM factors by
-- edital and competence, one column per fund-option period: 1967, 1968,
-- 1969, 1970, up to September 1971 and after September 1971.
CREATE TABLE QDVTBT17_INDICE_SIMPLIFICADO (
    DT_EDITAL_SIMPLIFICADO          DATE            NOT NULL,
    DT_COMPETENCIA_SIMPLIFICADO     DATE            NOT NULL,
    IN_JAM_OPCAO_67                 NUMERIC(18,9),
    IN_JAM_OPCAO_68                 NUMERIC(18,9),
    IN_JAM_OPCAO_69                 NUMERIC(18,9),
    IN_JAM_OPCAO_70                 NUMERIC(18,9),
    IN_JAM_OPCAO_ATE_0971           NUMERIC(18,9),
    IN_JAM_OPCAO_MAIOR_0971         NUMERIC(18,9),
    IN_SIMPLIFICADO_1_OPCAO_67      NUMERIC(18,9),
    IN_SIMPLIFICADO_2_OPCAO_67      NUMERIC(18,9),
    IN_SIMPLIFICADO_1_OPCAO_68      NUMERIC(18,9),
    IN_SIMPLIFICADO_2_OPCAO_68      NUMERIC(18,9),
    IN_SIMPLIFICADO_1_OPCAO_69      NUMERIC(18,9),
    IN_SIMPLIFICADO_2_OPCAO_69      NUMERIC(18,9),
    IN_SIMPLIFICADO_1_OPCAO_70      NUMERIC(18,9),
    IN_SIMPLIFICADO_2_OPCAO_70      NUMERIC(18,9),
    IN_SMPLO_1_OPCAO_ATE_0971       NUMERIC(18,9),
    IN_SMPLO_2_OPCAO_ATE_0971       NUMERIC(18,9),
    IN_SMPLO_1_OPCAO_MAIOR_0971     NUMERIC(18,9),
    IN_SMPLO_2_OPCAO_MAIOR_0971     NUMERIC(18,9),
    CONSTRAINT PK_QDVTBT17 PRIMARY KEY (DT_EDITAL_SIMPLIFICADO,
                                        DT_COMPETENCIA_SIMPLIFICADO)
);

-- Pro-rata factors by edital and payment date, for a deposit paid in the
-- month of its competence edital, one month later, or two or more months
-- later. The payment dates listed here bound the dates a movement may use.
CREATE TABLE QDVTBT18_INDICE_PRORATA (
    DT_EDITAL_PRORATA               DATE            NOT NULL,
    DT_RECOLHIMENTO_PRORATA         DATE            NOT NULL,
    IN_ATRASO_MES                   NUMERIC(18,9),
    IN_ATRASO_1_MES                 NUMERIC(18,9),
    IN_ATRASO_2_MESES               NUMERIC(18,9),
    CONSTRAINT PK_QDVTBT18 PRIMARY KEY (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA)
);

-- States of an employer account at the bank (0 = regular).
CREATE TABLE QDVTBT19_TPO_STCO_CONTA_EMPRESA (
    NU_SITUACAO_CONTA_EMPRESA       INTEGER         NOT NULL,
    DE_SITUACAO_CONTA_EMPRESA       VARCHAR(1000),
    CONSTRAINT PK_QDVTBT19 PRIMARY KEY (NU_SITUACAO_CONTA_EMPRESA)
);

-- System version; the current one is the row with the latest date.
CREATE TABLE QDVTBT22_PARAMETRO_SISTEMA (
    CO_VERSAO_SISTEMA               VARCHAR(20),
    DT_VERSAO_SISTEMA               DATE
);

-- Allowed combinations of withdrawal code, movement code and category.
CREATE TABLE QDVTBT23_SAQUE_MVMNO_CATEGORIA (
    CO_SAQUE                        VARCHAR(4)      NOT NULL,
    CO_MOVIMENTACAO                 VARCHAR(4)      NOT NULL,
    NU_CATEGORIA                    INTEGER         NOT NULL,
    CONSTRAINT PK_QDVTBT23 PRIMARY KEY (CO_SAQUE, CO_MOVIMENTACAO, NU_CATEGORIA)
);

-- Payroll-loan (consignee) institutions, codes zero-padded to five digits.
CREATE TABLE QDVTBT24_INSTITUICAO_CNSGTRA (
    CO_INSTITUICAO_CNSGTRA          VARCHAR(10)     NOT NULL,
    DE_INSTITUICAO_CNSGTRA          VARCHAR(1000),
    CONSTRAINT PK_QDVTBT24 PRIMARY KEY (CO_INSTITUICAO_CNSGTRA)
);
