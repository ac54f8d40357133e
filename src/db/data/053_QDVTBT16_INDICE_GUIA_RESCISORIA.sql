-- SAMPLE VALUES for demonstration and tests, not published indices. The
-- bank's tables arrive through the index import, which replaces this table
-- whole. Written by tools/make_reference_data.py; change the sample there.
--
-- For every row of the sample pro-rata table (QDVTBT18_INDICE_PRORATA,
-- loaded before this file), under its edital and payment date, one row for
-- every business day from 2025-01-01 that lies before that payment date
-- as the due date: the index is only looked up for a part paid after its
-- due date, and the due date is first moved back to a business day.
--
-- With k = the number of months from the due date's month to the edital,
-- plus two (a part's competence is at most two months before its due date),
-- and n = the days from the due date to the payment date:
--   factor                     = 1.005^k x (1.10 + 0.005 x n / 30)
--   VR_INDICE                  = 0.08 x factor   (per unit of remuneration,
--                                8 % deposit rate included)
--   VR_INDICE_MULTA_RESCISORIA = 0.40 x factor   (per unit of fine base,
--                                40 % fine included, terminations from 2020)
-- 1.005^k is at least the JAM of any option period for the part's competence
-- and 1.10 adds the 10 % late penalty, so no late amount comes out negative.

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE VARIABLE EDITAL DATE;
  DECLARE VARIABLE PAGAMENTO DATE;
  DECLARE VARIABLE VENCIMENTO DATE;
  DECLARE VARIABLE FATOR DOUBLE PRECISION;
BEGIN
  FOR SELECT DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA FROM QDVTBT18_INDICE_PRORATA
      ORDER BY DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA
      INTO :EDITAL, :PAGAMENTO
  DO
    FOR SELECT DT_UTIL FROM QDVTBT15_DIA_UTIL
        WHERE DT_UTIL >= '2025-01-01' AND DT_UTIL < :PAGAMENTO
        ORDER BY DT_UTIL
        INTO :VENCIMENTO
    DO
    BEGIN
      FATOR = POWER(1.005e0, (EXTRACT(YEAR FROM EDITAL) - EXTRACT(YEAR FROM VENCIMENTO)) * 12
                           + EXTRACT(MONTH FROM EDITAL) - EXTRACT(MONTH FROM VENCIMENTO) + 2)
              * (1.10e0 + 0.005e0 * (PAGAMENTO - VENCIMENTO) / 30e0);
      INSERT INTO QDVTBT16_INDICE_GUIA_RESCISORIA
        (DT_EDITAL_GUIA, DT_VENCIMENTO, DT_RCLTO_INDICE_RESCISORIA,
         VR_INDICE, VR_INDICE_MULTA_RESCISORIA)
      VALUES
        (:EDITAL, :VENCIMENTO, :PAGAMENTO, 0.08e0 * :FATOR, 0.40e0 * :FATOR);
    END
END^
SET TERM ; ^
