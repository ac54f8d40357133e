-- SAMPLE VALUES for demonstration and tests, not published indices. The
-- bank's tables arrive through the index import, which replaces this table
-- whole.
--
-- One edital, 2026-12-01, with a row for every business day from 2026-12-21
-- to 2027-01-09. Both limits matter: the guide calculation applies the
-- tables of a month to payment dates from day 21 of that month on, and a
-- collection may only use payment dates from day 10 of the first listed
-- payment date's month to day 9 of the next month. Only dates listed here
-- can be chosen as the payment date of a collection.
--
-- The factors are per unit of remuneration and include the 8 % deposit
-- rate (the calculation scales them to the category's rate and to the
-- social contribution); d is the number of days from the edital to the
-- payment date, adding the pro-rata late interest of 0.5 % a month:
--   IN_ATRASO_MES     = 0.08 x (1.05  + 0.005 x d / 30)   paid in the month
--                       of the competence's edital: 5 % penalty
--   IN_ATRASO_1_MES   = 0.08 x (1.105 + 0.005 x d / 30)   one month late:
--                       10 % penalty and a month of interest
--   IN_ATRASO_2_MESES = 0.08 x (1.10  + 0.005 x d / 30)   two months or more:
--                       multiplied by the simplified index of the competence
--                       (QDVTBT17_INDICE_SIMPLIFICADO), which carries the months

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE VARIABLE EDITAL DATE = '2026-12-01';
  DECLARE VARIABLE PAGAMENTO DATE;
  DECLARE VARIABLE DIAS INTEGER;
BEGIN
  FOR SELECT DT_UTIL FROM QDVTBT15_DIA_UTIL
      WHERE DT_UTIL BETWEEN '2026-12-21' AND '2027-01-09'
      ORDER BY DT_UTIL
      INTO :PAGAMENTO
  DO
  BEGIN
    DIAS = PAGAMENTO - EDITAL;
    INSERT INTO QDVTBT18_INDICE_PRORATA
      (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA,
       IN_ATRASO_MES, IN_ATRASO_1_MES, IN_ATRASO_2_MESES)
    VALUES
      (:EDITAL, :PAGAMENTO,
       0.08e0 * (1.05e0 + 0.005e0 * :DIAS / 30e0),
       0.08e0 * (1.105e0 + 0.005e0 * :DIAS / 30e0),
       0.08e0 * (1.10e0 + 0.005e0 * :DIAS / 30e0));
  END
END^
SET TERM ; ^
