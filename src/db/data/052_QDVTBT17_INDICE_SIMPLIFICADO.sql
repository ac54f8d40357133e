-- SAMPLE VALUES for demonstration and tests, not published indices. The
-- bank's tables arrive through the index import, which replaces this table
-- whole. Written by tools/make_reference_data.py; change the sample there.
--
-- For each edital of the sample pro-rata table (QDVTBT18_INDICE_PRORATA,
-- loaded before this file: 2026-11-01, 2026-12-01, 2027-01-01, 2027-02-01),
-- one row per competence from 07/1994 to the edital's month. Competences
-- before the Real are not covered: a lookup for them finds no row.
--
-- k is the number of months from the competence to the edital. Each option
-- period earns its own monthly JAM rate r, so that the column chosen by the
-- worker's option date is visible in the results:
--   1967: 0.50 %   1968: 0.49 %   1969: 0.48 %   1970: 0.47 %
--   up to 22/09/1971: 0.46 %      from 23/09/1971: 0.30 %
-- and for each period:
--   IN_JAM_OPCAO_x              = (1 + r)^k - 1
--   simplified column 1         = (1 + r)^k x (1 + 0.005 x k)
--   simplified column 2         = (1 + r)^k x (1 + 0.005 x (k - 0.5)), at
--                                 least (1 + r)^k: a payment before day 10
--                                 owes half a month less late interest.
-- The simplified index multiplies the two-months pro-rata factor
-- (QDVTBT18_INDICE_PRORATA), so it is at least 1 + JAM and the late
-- penalty of a part never comes out negative.

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE VARIABLE EDITAL DATE;
  DECLARE VARIABLE COMPETENCIA DATE;
  DECLARE VARIABLE K INTEGER;
  DECLARE VARIABLE ATRASO1 DOUBLE PRECISION;
  DECLARE VARIABLE ATRASO2 DOUBLE PRECISION;
  DECLARE VARIABLE F67 DOUBLE PRECISION;
  DECLARE VARIABLE F68 DOUBLE PRECISION;
  DECLARE VARIABLE F69 DOUBLE PRECISION;
  DECLARE VARIABLE F70 DOUBLE PRECISION;
  DECLARE VARIABLE FATE DOUBLE PRECISION;
  DECLARE VARIABLE FMAIOR DOUBLE PRECISION;
BEGIN
  FOR SELECT DISTINCT DT_EDITAL_PRORATA FROM QDVTBT18_INDICE_PRORATA
      ORDER BY DT_EDITAL_PRORATA
      INTO :EDITAL
  DO
  BEGIN
    COMPETENCIA = '1994-07-01';
    WHILE (COMPETENCIA <= EDITAL) DO
    BEGIN
      K = (EXTRACT(YEAR FROM EDITAL) - EXTRACT(YEAR FROM COMPETENCIA)) * 12
          + EXTRACT(MONTH FROM EDITAL) - EXTRACT(MONTH FROM COMPETENCIA);
      ATRASO1 = 1e0 + 0.005e0 * K;
      ATRASO2 = MAXVALUE(1e0, 1e0 + 0.005e0 * (K - 0.5e0));
      F67 = POWER(1.0050e0, K);
      F68 = POWER(1.0049e0, K);
      F69 = POWER(1.0048e0, K);
      F70 = POWER(1.0047e0, K);
      FATE = POWER(1.0046e0, K);
      FMAIOR = POWER(1.0030e0, K);
      INSERT INTO QDVTBT17_INDICE_SIMPLIFICADO
        (DT_EDITAL_SIMPLIFICADO, DT_COMPETENCIA_SIMPLIFICADO,
         IN_JAM_OPCAO_67, IN_JAM_OPCAO_68, IN_JAM_OPCAO_69, IN_JAM_OPCAO_70,
         IN_JAM_OPCAO_ATE_0971, IN_JAM_OPCAO_MAIOR_0971,
         IN_SIMPLIFICADO_1_OPCAO_67, IN_SIMPLIFICADO_2_OPCAO_67,
         IN_SIMPLIFICADO_1_OPCAO_68, IN_SIMPLIFICADO_2_OPCAO_68,
         IN_SIMPLIFICADO_1_OPCAO_69, IN_SIMPLIFICADO_2_OPCAO_69,
         IN_SIMPLIFICADO_1_OPCAO_70, IN_SIMPLIFICADO_2_OPCAO_70,
         IN_SMPLO_1_OPCAO_ATE_0971, IN_SMPLO_2_OPCAO_ATE_0971,
         IN_SMPLO_1_OPCAO_MAIOR_0971, IN_SMPLO_2_OPCAO_MAIOR_0971)
      VALUES
        (:EDITAL, :COMPETENCIA,
         :F67 - 1, :F68 - 1, :F69 - 1, :F70 - 1, :FATE - 1, :FMAIOR - 1,
         :F67 * :ATRASO1, :F67 * :ATRASO2,
         :F68 * :ATRASO1, :F68 * :ATRASO2,
         :F69 * :ATRASO1, :F69 * :ATRASO2,
         :F70 * :ATRASO1, :F70 * :ATRASO2,
         :FATE * :ATRASO1, :FATE * :ATRASO2,
         :FMAIOR * :ATRASO1, :FMAIOR * :ATRASO2);
      COMPETENCIA = DATEADD(1 MONTH TO COMPETENCIA);
    END
  END
END^
SET TERM ; ^
