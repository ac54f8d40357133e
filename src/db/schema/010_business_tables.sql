/*
 * Business tables (QDVTBG): filled from the user's input, from the
 * termination calculation and from the files exchanged with the bank.
 *
 * Conventions used throughout:
 *   - employer key: NU_TIPO_INSO_EMPRA (1 = CNPJ, 2 = CEI) + NU_INSCRICAO;
 *   - bond key:     employer key + NU_PIS + NU_CATEGORIA + DT_ADMISSAO_VINCULO;
 *   - inscriptions, PIS numbers, telephones, postal codes and the bank's
 *     own account numbers are BIGINT (a CNPJ has 14 digits);
 *   - money is NUMERIC(18,2), in reais;
 *   - flags are CHAR(1) ("S"/"N" unless noted);
 *   - only key columns are NOT NULL: every SQL the program writes sends
 *     NULL for empty texts, zero numbers and the null date.
 * There are no foreign keys: the program removes dependent rows itself,
 * in its own order, and the backup restore loads the tables one by one.
 */

-- Open collection movement: at most one row, holding the responsible
-- party and the payment date of the movement in progress (no row = no
-- movement open).
CREATE TABLE QDVTBG01_ABERTURA_RECOLHIMENTO (
    NU_TIPO_INSO_EMPRA              INTEGER,
    NU_INSCRICAO                    BIGINT,
    DT_PAGAMENTO                    DATE
);

-- Employers, and also the responsible party (IC_ESTADO_EMPRESA:
-- "E" employer, "R" responsible party only, "A" responsible party that is
-- also an employer).
CREATE TABLE QDVTBG02_EMPRESA (
    NU_TIPO_INSO_EMPRA              INTEGER         NOT NULL,
    NU_INSCRICAO                    BIGINT          NOT NULL,
    NU_SIMPLES                      INTEGER,
    SG_UF                           CHAR(2),
    NU_IBGE                         INTEGER,
    NU_INSS                         INTEGER,
    NO_RAZAO_SOCIAL                 VARCHAR(150),
    DE_LOGRADOURO                   VARCHAR(150),
    NO_BAIRRO                       VARCHAR(100),
    NU_CEP                          BIGINT,
    NO_LOCALIDADE                   VARCHAR(100),
    NU_DDD                          INTEGER,
    NU_TELEFONE                     BIGINT,
    NO_CONTATO                      VARCHAR(100),
    CO_ENDERECO_VIRTUAL_CONTATO     VARCHAR(100),
    IC_ESTADO_EMPRESA               CHAR(1),
    CONSTRAINT PK_QDVTBG02 PRIMARY KEY (NU_TIPO_INSO_EMPRA, NU_INSCRICAO)
);

-- Workers, one row per PIS; a worker may have several employment bonds.
CREATE TABLE QDVTBG03_EMPREGADO (
    NU_PIS                          BIGINT          NOT NULL,
    NU_GRAU_INSTRUCAO               INTEGER,
    NO_EMPREGADO                    VARCHAR(150),
    NU_CTPS                         VARCHAR(10),
    NU_SERIE_CTPS                   VARCHAR(10),
    IC_SEXO                         INTEGER,
    DT_NASCIMENTO                   DATE,
    NU_INSCRICAO_CPF                VARCHAR(14),
    NU_DDD_CELULAR                  INTEGER,
    NU_TEL_CELULAR                  BIGINT,
    CONSTRAINT PK_QDVTBG03 PRIMARY KEY (NU_PIS)
);

-- Employment bonds: one worker with one employer, for one category and
-- admission date, with everything the termination guide needs and the
-- bond's state in the collection movement (IC_ESTADO_MOVIMENTO: 0 not
-- participating, 1 participating, 2 closed, 3 processed).
CREATE TABLE QDVTBG04_VINCULO_EMPREGATICIO (
    NU_TIPO_INSO_EMPRA              INTEGER         NOT NULL,
    NU_INSCRICAO                    BIGINT          NOT NULL,
    NU_PIS                          BIGINT          NOT NULL,
    NU_CATEGORIA                    INTEGER         NOT NULL,
    DT_ADMISSAO_VINCULO             DATE            NOT NULL,
    CO_MOVIMENTACAO                 VARCHAR(4),
    CO_CBO                          VARCHAR(10),
    CO_SAQUE                        VARCHAR(4),
    DT_OPCAO                        DATE,
    NU_TIPO_INSO_TMDR               INTEGER,
    NU_INSCRICAO_TMDR               BIGINT,
    IC_AVISO_PREVIO                 INTEGER,
    DT_INICIO_AVISO_PRVO            DATE,
    IC_REPOSICAO_VAGAS              CHAR(1),
    QT_HORAS_TRBS_SMNA              INTEGER,
    IC_ESTADO_MOVIMENTO             INTEGER,
    DT_MOVIMENTACAO_VINCULO         DATE,
    NU_BANCO_CONTA                  VARCHAR(5),
    NU_AGENCIA_CONTA                VARCHAR(10),
    NU_CONTA_BANCARIA               VARCHAR(20),
    IC_CONSIGNADO                   CHAR(1),
    IC_VALIDACAO_VINCULO            CHAR(1),
    CONSTRAINT PK_QDVTBG04 PRIMARY KEY (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS,
                                        NU_CATEGORIA, DT_ADMISSAO_VINCULO)
);

-- Registration changes reported by the bank's balance file (type 406 =
-- worker's name), pending ("N") until the user confirms or rejects them.
-- A bond may hold one change per bank account of the worker (the rows are
-- told apart by NU_EMPREGADO_MOLVI_ALT_CDSTL), so the bond key and change
-- type alone are not unique here.
CREATE TABLE QDVTBG05_ALTERACAO_CADASTRAL (
    NU_TIPO_INSO_EMPRA              INTEGER,
    NU_INSCRICAO                    BIGINT,
    NU_PIS                          BIGINT,
    NU_CATEGORIA                    INTEGER,
    DT_ADMISSAO_VINCULO             DATE,
    NU_TIPO_ALTERACAO               INTEGER,
    DE_CONTEUDO_ANTERIOR            VARCHAR(150),
    IC_CONFIRMACAO                  CHAR(1),
    NU_EMPRESA_MOLVI_ALT_CADASTRAL  BIGINT,
    NU_EMPREGADO_MOLVI_ALT_CDSTL    BIGINT
);

-- Termination data of a bond (what the employer states about the
-- termination) and, after a calculation, the due date and the five amounts
-- (deposit, interest and adjustment, penalty, social contribution, penalty
-- on the contribution) of each of the four parts of the termination guide:
-- month before termination, month of termination, notice period and
-- termination fine.
CREATE TABLE QDVTBG06_INFORMACAO_RESCISAO (
    NU_TIPO_INSO_EMPRA              INTEGER         NOT NULL,
    NU_INSCRICAO                    BIGINT          NOT NULL,
    NU_PIS                          BIGINT          NOT NULL,
    NU_CATEGORIA                    INTEGER         NOT NULL,
    DT_ADMISSAO_VINCULO             DATE            NOT NULL,
    DT_DISSIDIO                     DATE,
    VR_DISSIDIO                     NUMERIC(18,2),
    VR_REMUNERACAO_ANTERIOR_RSCSO   NUMERIC(18,2),
    VR_REMUNERACAO_RESCISAO         NUMERIC(18,2),
    VR_AVISO_PREVIO                 NUMERIC(18,2),
    IC_TIPO_PNSO_ALMNA              CHAR(1),
    VR_PENSAO_ALMNA                 NUMERIC(18,2),
    IC_ORIGEM_SALDO_RESCISORIO      CHAR(1),
    VR_SALDO_RESCISORIO             NUMERIC(18,2),
    VR_JAM_SALDO_RESCISORIO         NUMERIC(18,2),
    VR_DEPOSITO_CMPLO_SALDO         NUMERIC(18,2),
    DT_DEVIDA_ANTERIOR_RESCISAO     DATE,
    VR_DEPOSITO_ANTERIOR_RESCISAO   NUMERIC(18,2),
    VR_JAM_ANTERIOR_RESCISAO        NUMERIC(18,2),
    VR_MULTA_ANTERIOR_RESCISAO      NUMERIC(18,2),
    VR_CNTRO_ANTERIOR_RESCISAO      NUMERIC(18,2),
    VR_MULTA_CNTRO_ANTERIOR_RSCSO   NUMERIC(18,2),
    DT_DEVIDA_RESCISAO              DATE,
    VR_DEPOSITO_RESCISAO            NUMERIC(18,2),
    VR_JAM_RESCISAO                 NUMERIC(18,2),
    VR_MULTA_RESCISAO               NUMERIC(18,2),
    VR_CNTRO_RESCISAO               NUMERIC(18,2),
    VR_MULTA_CNTRO_RESCISAO         NUMERIC(18,2),
    DT_DEVIDA_AVISO_PREVIO          DATE,
    VR_DEPOSITO_AVISO_PREVIO        NUMERIC(18,2),
    VR_JAM_AVISO_PREVIO             NUMERIC(18,2),
    VR_MULTA_AVISO_PREVIO           NUMERIC(18,2),
    VR_CNTRO_AVISO_PREVIO           NUMERIC(18,2),
    VR_MULTA_CNTRO_AVISO_PREVIO     NUMERIC(18,2),
    DT_DEVIDA_MULTA_RESCISORIA      DATE,
    VR_DEPOSITO_MULTA_RESCISORIA    NUMERIC(18,2),
    VR_JAM_MULTA_RESCISORIA         NUMERIC(18,2),
    VR_MULTA_MULTA_RESCISORIA       NUMERIC(18,2),
    VR_CNTRO_MULTA_RESCISORIA       NUMERIC(18,2),
    VR_MULTA_CNTRO_MULTA_RESCISORIA NUMERIC(18,2),
    CONSTRAINT PK_QDVTBG06 PRIMARY KEY (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS,
                                        NU_CATEGORIA, DT_ADMISSAO_VINCULO)
);

-- Balance complement months of a bond: deposits missing from the bank's
-- balance. NU_COMPLEMENTO is the kind (1 not collected, 2 collected and not
-- processed, 3 collected and not individualized); a bond has at most one
-- row per kind and competence.
CREATE TABLE QDVTBG07_COMPLEMENTO_SALDO (
    NU_TIPO_INSO_EMPRA              INTEGER         NOT NULL,
    NU_INSCRICAO                    BIGINT          NOT NULL,
    NU_PIS                          BIGINT          NOT NULL,
    NU_CATEGORIA                    INTEGER         NOT NULL,
    DT_ADMISSAO_VINCULO             DATE            NOT NULL,
    NU_COMPLEMENTO                  INTEGER         NOT NULL,
    AA_COMPETENCIA                  INTEGER         NOT NULL,
    MM_COMPETENCIA                  INTEGER         NOT NULL,
    VR_REMUNERACAO                  NUMERIC(18,2),
    VR_DEPOSITO                     NUMERIC(18,2),
    CONSTRAINT PK_QDVTBG07 PRIMARY KEY (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS,
                                        NU_CATEGORIA, DT_ADMISSAO_VINCULO,
                                        NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA)
);

-- Employer collection guides, keyed by the guide's barcode (the 48-digit
-- typed line, or the 44-digit barcode when the guide comes back from the
-- bank), with the employer data printed on the guide and the payment and
-- processing data returned by the bank.
CREATE TABLE QDVTBG08_GUIA_TOTALIZADORA (
    CO_BARRAS                       VARCHAR(48)     NOT NULL,
    NU_IDENTIFICADOR_ARQUIVO        VARCHAR(30),
    NU_TIPO_INSCRICAO_GUIA          INTEGER,
    NU_INSCRICAO_GUIA               BIGINT,
    NO_RAZAO_SOCIAL                 VARCHAR(150),
    DE_LOGRADOURO                   VARCHAR(150),
    NO_BAIRRO                       VARCHAR(100),
    NO_LOCALIDADE                   VARCHAR(100),
    NU_DDD                          INTEGER,
    NU_TELEFONE                     BIGINT,
    NU_CEP                          BIGINT,
    SG_UF_GUIA_TOTALIZADORA         CHAR(2),
    NU_FPAS_GUIA                    INTEGER,
    NU_SIMPLES_GUIA                 INTEGER,
    NU_CNAE_GUIA                    INTEGER,
    NU_BANCO                        INTEGER,
    NU_AGENCIA                      INTEGER,
    DT_RECOLHIMENTO                 DATE,
    DT_QUITACAO                     DATE,
    DT_PROCESSAMENTO                DATE,
    VR_TOTAL_RECOLHIDO              NUMERIC(18,2),
    CONSTRAINT PK_QDVTBG08 PRIMARY KEY (CO_BARRAS)
);

-- Worker lines of the collection guides: one row per worker bond of a
-- guide, with the worker data and the twenty amounts of the four guide
-- parts (same names as in the termination data). The program stores a
-- line by update-or-insert on barcode + PIS + admission + category, so
-- the table carries no constraint of its own.
CREATE TABLE QDVTBG09_GUIA_INDIVIDUAL (
    CO_BARRAS                       VARCHAR(48),
    NU_PIS_GUIA                     BIGINT,
    DT_ADMISSAO_GUIA                DATE,
    NU_CATEGORIA_GUIA               INTEGER,
    NO_EMPREGADO                    VARCHAR(150),
    DT_OPCAO                        DATE,
    DT_MOVIMENTACAO                 DATE,
    CO_MOVIMENTACAO_GUIA            VARCHAR(4),
    IC_AVISO_PREVIO                 CHAR(1),
    DT_DISSIDIO                     DATE,
    DT_NASCIMENTO                   DATE,
    NU_CTPS                         BIGINT,
    NU_SERIE_CTPS                   BIGINT,
    NU_TIPO_INSO_TMDR_GUIA          INTEGER,
    NU_INSCRICAO_TMDR_GUIA          BIGINT,
    VR_REMUNERACAO_ANTERIOR_RSCSO   NUMERIC(18,2),
    VR_REMUNERACAO_RESCISAO         NUMERIC(18,2),
    VR_AVISO_PREVIO                 NUMERIC(18,2),
    VR_MULTA_RESCISORIA             NUMERIC(18,2),
    VR_DEPOSITO_ANTERIOR_RESCISAO   NUMERIC(18,2),
    VR_JAM_ANTERIOR_RESCISAO        NUMERIC(18,2),
    VR_MULTA_ANTERIOR_RESCISAO      NUMERIC(18,2),
    VR_CNTRO_ANTERIOR_RESCISAO      NUMERIC(18,2),
    VR_MULTA_CNTRO_ANTERIOR_RSCSO   NUMERIC(18,2),
    VR_DEPOSITO_RESCISAO            NUMERIC(18,2),
    VR_JAM_RESCISAO                 NUMERIC(18,2),
    VR_MULTA_RESCISAO               NUMERIC(18,2),
    VR_CNTRO_RESCISAO               NUMERIC(18,2),
    VR_MULTA_CNTRO_RESCISAO         NUMERIC(18,2),
    VR_DEPOSITO_AVISO_PREVIO        NUMERIC(18,2),
    VR_JAM_AVISO_PREVIO             NUMERIC(18,2),
    VR_MULTA_AVISO_PREVIO           NUMERIC(18,2),
    VR_CNTRO_AVISO_PREVIO           NUMERIC(18,2),
    VR_MULTA_CNTRO_AVISO_PREVIO     NUMERIC(18,2),
    VR_DEPOSITO_MULTA_RESCISORIA    NUMERIC(18,2),
    VR_JAM_MULTA_RESCISORIA         NUMERIC(18,2),
    VR_MULTA_MULTA_RESCISORIA       NUMERIC(18,2),
    VR_CNTRO_MULTA_RESCISORIA       NUMERIC(18,2),
    VR_MULTA_CNTRO_MULTA_RESCISORIA NUMERIC(18,2)
);

-- The worker's fund accounts as reported by the bank's balance file. A bond
-- may have more than one account row (for instance one per PIS situation),
-- so there is no key; rows are only inserted and deleted, never updated.
CREATE TABLE QDVTBG10_CONTA_EMPREGADO_KAVO (
    NU_TIPO_INSO_EMPRA              INTEGER,
    NU_INSCRICAO                    BIGINT,
    NU_PIS                          BIGINT,
    NU_CATEGORIA                    INTEGER,
    DT_ADMISSAO_VINCULO             DATE,
    NO_EMPREGADO                    VARCHAR(150),
    NU_EMPREGADO_MOLVI              BIGINT,
    NU_EMPRESA_MOLVI                BIGINT,
    NU_SITUACAO_CONTA_EMPREGADO     INTEGER,
    NU_SITUACAO_CONTA_EMPRESA       INTEGER,
    NU_SITUACAO_PIS                 INTEGER,
    AA_MAIOR_COMPETENCIA            INTEGER,
    MM_MAIOR_COMPETENCIA            INTEGER,
    VR_SALDO_RESCISORIO             NUMERIC(18,2),
    DT_GRAVACAO_ARQUIVO             DATE,
    DT_CREDITO_JUROS                DATE
);

-- Registry of the files generated for the bank (termination files, resend
-- and balance requests), with the protocol the bank gave on transmission
-- and the validity flag set when its return file is loaded.
CREATE TABLE QDVTBG13_ARQUIVO (
    NU_IDENTIFICADOR_ARQUIVO        VARCHAR(30)     NOT NULL,
    CO_PROTOCOLO                    VARCHAR(50),
    DT_ENVIO_PROTOCOLO              TIMESTAMP,
    NU_ARQUIVO                      INTEGER,
    NM_ARQUIVO                      VARCHAR(500),
    DT_GERACAO_ARQUIVO              TIMESTAMP,
    IC_ARQUIVO_VALIDO               CHAR(1),
    IC_ARQUIVO_ATENDIDO             CHAR(1),
    CONSTRAINT PK_QDVTBG13 PRIMARY KEY (NU_IDENTIFICADOR_ARQUIVO)
);

-- Protocol numbers by file type, consulted by the sent-file reports; the
-- program only reads this table.
CREATE TABLE QDVTBG13_PROTOCOLO (
    CO_PROTOCOLO                    VARCHAR(50),
    NU_ARQUIVO                      INTEGER
);

-- Every line of a generated file, numbered from 1, so that the file can be
-- saved again later.
CREATE TABLE QDVTBG14_OCORRENCIA_GUIA (
    NU_IDENTIFICADOR_ARQUIVO        VARCHAR(30)     NOT NULL,
    NU_LINHA                        INTEGER         NOT NULL,
    DE_LINHA_ARQUIVO                VARCHAR(600),
    CONSTRAINT PK_QDVTBG14 PRIMARY KEY (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA)
);

-- Employers carried by a generated file. A resend request may list the
-- same employer once per guide, so rows are not unique by employer.
-- NU_ENVIO_EMPRESA is never written by the program, yet it joins the
-- workers of the file to their employer entry on it: the constant default
-- gives both sides the same non-null value.
CREATE TABLE QDVTBG15_ENVIO_EMPRESA (
    NU_IDENTIFICADOR_ARQUIVO        VARCHAR(30),
    NU_TIPO_INSCRICAO_ENVIO         INTEGER,
    NU_INSCRICAO_ENVIO              BIGINT,
    NU_ENVIO_EMPRESA                BIGINT          DEFAULT 1 NOT NULL,
    NO_RAZAO_SOCIAL                 VARCHAR(150),
    VR_TOTAL_RECOLHIDO              NUMERIC(18,2),
    CO_BARRAS_ENVIO_EMPRESA         VARCHAR(48),
    DT_RECOLHIMENTO_ENVIO_EMPRESA   DATE,
    DT_PROCESSAMENTO                DATE,
    CO_PROTOCOLO                    VARCHAR(50),
    DT_ENVIO_PROTOCOLO              DATE
);

-- Worker bonds carried by a generated file, with the total calculated for
-- each. NU_ENVIO_EMPRESA: same constant default as the employer entries,
-- since the program joins on it without ever writing it.
CREATE TABLE QDVTBG16_ENVIO_EMPREGADO (
    NU_IDENTIFICADOR_ARQUIVO        VARCHAR(30),
    NU_TIPO_INSCRICAO_ENVIO         INTEGER,
    NU_INSCRICAO_ENVIO              BIGINT,
    NU_ENVIO_EMPRESA                BIGINT          DEFAULT 1 NOT NULL,
    NU_PIS_ENVIO                    BIGINT,
    NU_CATEGORIA_ENVIO              INTEGER,
    DT_ADMISSAO_ENVIO               DATE,
    NO_EMPREGADO                    VARCHAR(150),
    VR_TOTAL_RECOLHIDO              NUMERIC(18,2),
    CO_MOVIMENTACAO                 VARCHAR(4),
    DT_MOVIMENTACAO                 DATE
);

-- Inconsistency findings of the imports, the bank's file loads and the
-- movement closing (NU_ARQUIVO is the origin: 1 payroll, 2 balance load,
-- 3 movement and closing, 4 identification key, 5 processed guides).
-- NU_INCONSISTENCIA comes from GEN_QDVTBG18_ARQUIVO_ID. The party columns
-- are text: they are written quoted and left empty when they do not apply
-- to a finding (an empty string would not convert to a number).
CREATE TABLE QDVTBG18_INCONSISTENCIA_ARQUIVO (
    NU_INCONSISTENCIA               BIGINT          NOT NULL,
    NU_MENSAGEM                     INTEGER,
    NU_ARQUIVO                      INTEGER,
    CO_REGISTRO                     VARCHAR(5),
    NU_LINHA_ERRO                   INTEGER,
    DE_CONTEUDO_CAMPO               VARCHAR(70),
    NU_TIPO_INSCRICAO_RSPNL_INCNA   VARCHAR(5),
    NU_INSCRICAO_RSPNL_INCNA        VARCHAR(20),
    NO_RAZAO_SOCIAL_RSPNL_INCNA     VARCHAR(150),
    NU_TIPO_INSCRICAO_EMPRESA       VARCHAR(5),
    NU_INSCRICAO_EMPRESA            VARCHAR(20),
    NO_RAZAO_SOCIAL                 VARCHAR(150),
    CO_PIS_INCONSISTENCIA           VARCHAR(20),
    DT_ADMISSAO_INCONSISTENCIA      DATE,
    CO_CATEGORIA_INCONSISTENCIA     VARCHAR(5),
    NO_EMPREGADO                    VARCHAR(150),
    CONSTRAINT PK_QDVTBG18 PRIMARY KEY (NU_INCONSISTENCIA)
);

-- Homologation result of a loaded identification-key occurrence file, for
-- the responsible party: one row per loaded file (NU_IDENTIFICADOR_ARQUIVO
-- taken from S_QDVTBG19_RESPONSAVEL_HMLGO). IC_ESTADO_HMLGO "1" = accepted.
CREATE TABLE QDVTBG19_RESPONSAVEL_HMLGO (
    NU_IDENTIFICADOR_ARQUIVO        VARCHAR(30),
    NU_TIPO_INSCRICAO_RESPONSA      INTEGER,
    NU_INSCRICAO_RESPONSAVEL        BIGINT,
    NO_RAZAO_SOCIAL                 VARCHAR(150),
    TS_RETORNO_ARQUIVO              TIMESTAMP,
    IC_ESTADO_HMLGO                 CHAR(1),
    CO_MENSAGEM                     VARCHAR(10),
    DE_MENSAGEM                     VARCHAR(500)
);

-- Homologation result per employer guide line of a loaded file.
CREATE TABLE QDVTBG20_EMPRESA_HMLGO (
    NU_IDENTIFICADOR_ARQUIVO        VARCHAR(30),
    NU_LINHA_ARQUIVO_EMPRESA        INTEGER,
    NU_IDENTIFICADOR_GUIA           BIGINT,
    NU_ESTABELECIMENTO              BIGINT,
    NU_TIPO_INSCRICAO_EMPRESA       INTEGER,
    NU_INSCRICAO_EMPRESA            BIGINT,
    NO_RAZAO_SOCIAL                 VARCHAR(150),
    CO_MENSAGEM                     VARCHAR(10),
    DE_MENSAGEM                     VARCHAR(500)
);

-- Homologation result per worker line of a loaded file, with the
-- identification key under which an accepted worker draws the fund and its
-- validity date.
CREATE TABLE QDVTBG21_EMPREGADO_HMLGO (
    NU_IDENTIFICADOR_ARQUIVO        VARCHAR(30),
    NU_IDENTIFICADOR_GUIA           BIGINT,
    NU_ESTABELECIMENTO              BIGINT,
    NU_LINHA_ARQUIVO_EMPRESA        INTEGER,
    NU_PIS                          BIGINT,
    DT_ADMISSAO                     DATE,
    NU_CATEGORIA                    INTEGER,
    NU_EMPREGADO                    BIGINT,
    NU_LINHA_ARQUIVO_EMPREGADO      INTEGER,
    NO_EMPREGADO                    VARCHAR(150),
    CO_SAQUE                        VARCHAR(4),
    DT_VALIDADE_GUIA                DATE,
    CO_HOMOLOGACAO_MOLVI            VARCHAR(30),
    SG_BASE_DADOS                   VARCHAR(5),
    CO_MENSAGEM                     VARCHAR(10),
    DE_MENSAGEM                     VARCHAR(500),
    CO_MOVIMENTACAO                 VARCHAR(4),
    DT_MOVIMENTACAO                 DATE
);

-- Payroll-loan contracts of a bond. A bond may carry several contracts
-- (one termination record is written per contract), and a contract may be
-- stored incomplete until the file generation rejects it, so no key.
CREATE TABLE QDVTBG22_EMPREGADO_CNSGTRA (
    NU_TIPO_INSO_EMPRA              INTEGER,
    NU_INSCRICAO                    BIGINT,
    NU_PIS                          BIGINT,
    NU_CATEGORIA                    INTEGER,
    DT_ADMISSAO_VINCULO             DATE,
    CO_INSTITUICAO_CNSGTRA          VARCHAR(10),
    NU_CONTRATO                     VARCHAR(30),
    DT_NU_CONTRATO                  DATE
);

-- Vacancy replacement data of a bond (the program always uses
-- NU_REPOSICAO_VAGA = 1).
CREATE TABLE QDVTBG30_REPOSICAO_VAGA (
    NU_TIPO_INSO_EMPRA              INTEGER         NOT NULL,
    NU_INSCRICAO                    BIGINT          NOT NULL,
    NU_PIS                          BIGINT          NOT NULL,
    NU_CATEGORIA                    INTEGER         NOT NULL,
    DT_ADMISSAO_VINCULO             DATE            NOT NULL,
    NU_REPOSICAO_VAGA               INTEGER         NOT NULL,
    IC_VAGA_PNE                     CHAR(1),
    IC_APP_EN_MOLVI                 CHAR(1),
    NU_DDD_TEL_RCTDOR               INTEGER,
    NU_TEL_RCTDOR                   BIGINT,
    CO_CBO_REPOSICAO                VARCHAR(10),
    END_EMAIL                       VARCHAR(100),
    CONSTRAINT PK_QDVTBG30 PRIMARY KEY (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS,
                                        NU_CATEGORIA, DT_ADMISSAO_VINCULO,
                                        NU_REPOSICAO_VAGA)
);
