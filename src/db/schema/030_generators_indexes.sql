/*
 * Generators and the secondary indexes of the lookups the program runs
 * most often. Primary keys are declared with their tables.
 */

-- Numbers the inconsistency findings (NU_INCONSISTENCIA), read through
-- GEN_ID(GEN_QDVTBG18_ARQUIVO_ID, 1). Current value starts at 0, so the
-- first finding gets 1.
CREATE SEQUENCE GEN_QDVTBG18_ARQUIVO_ID;

-- Identifies each loaded identification-key occurrence file
-- (QDVTBG19_RESPONSAVEL_HMLGO.NU_IDENTIFICADOR_ARQUIVO); read with
-- GEN_ID(S_QDVTBG19_RESPONSAVEL_HMLGO, 1) before each insert. Current value
-- starts at 0.
CREATE SEQUENCE S_QDVTBG19_RESPONSAVEL_HMLGO;

-- A worker's bonds are looked up by PIS alone (worker form, deletion of a
-- worker without bonds left).
CREATE INDEX IX_QDVTBG04_PIS ON QDVTBG04_VINCULO_EMPREGATICIO (NU_PIS);

-- Registration changes, account rows and payroll-loan contracts have no
-- key of their own but are always read and deleted by bond.
CREATE INDEX IX_QDVTBG05_VINCULO ON QDVTBG05_ALTERACAO_CADASTRAL
    (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO);

CREATE INDEX IX_QDVTBG10_VINCULO ON QDVTBG10_CONTA_EMPREGADO_KAVO
    (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO);

CREATE INDEX IX_QDVTBG22_VINCULO ON QDVTBG22_EMPREGADO_CNSGTRA
    (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO);

-- Employer guides of a file (loaded and deleted by file identifier).
CREATE INDEX IX_QDVTBG08_ARQUIVO ON QDVTBG08_GUIA_TOTALIZADORA (NU_IDENTIFICADOR_ARQUIVO);

-- Worker lines of a guide.
CREATE INDEX IX_QDVTBG09_BARRAS ON QDVTBG09_GUIA_INDIVIDUAL (CO_BARRAS);

-- Employers and workers carried by a generated file.
CREATE INDEX IX_QDVTBG15_ARQUIVO ON QDVTBG15_ENVIO_EMPRESA (NU_IDENTIFICADOR_ARQUIVO);

-- The workers of a file are also summed per employer of the file.
CREATE INDEX IX_QDVTBG16_ARQUIVO ON QDVTBG16_ENVIO_EMPREGADO
    (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO);

-- Each process clears and reads its own findings by origin.
CREATE INDEX IX_QDVTBG18_ORIGEM ON QDVTBG18_INCONSISTENCIA_ARQUIVO (NU_ARQUIVO);

-- Homologation results are read and deleted by loaded file.
CREATE INDEX IX_QDVTBG19_ARQUIVO ON QDVTBG19_RESPONSAVEL_HMLGO (NU_IDENTIFICADOR_ARQUIVO);

CREATE INDEX IX_QDVTBG20_ARQUIVO ON QDVTBG20_EMPRESA_HMLGO
    (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA_ARQUIVO_EMPRESA);

CREATE INDEX IX_QDVTBG21_ARQUIVO ON QDVTBG21_EMPREGADO_HMLGO
    (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA_ARQUIVO_EMPRESA);
