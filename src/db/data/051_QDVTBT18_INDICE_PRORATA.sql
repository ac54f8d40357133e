-- SAMPLE VALUES for demonstration and tests, not published indices. The
-- bank's tables arrive through the index import, which replaces this table
-- whole. Written by tools/make_reference_data.py; change the sample there.
--
-- A row for every business day from 2026-12-10 to 2027-02-28, under the edital
-- whose tables price that payment date: from day 21 of a month on that
-- month's edital, before it the previous month's:
--   edital 2026-11-01: payment dates 2026-12-10 to 2026-12-20
--   edital 2026-12-01: payment dates 2026-12-21 to 2027-01-20
--   edital 2027-01-01: payment dates 2027-01-21 to 2027-02-20
--   edital 2027-02-01: payment dates 2027-02-21 to 2027-02-28
-- Only dates listed here can be chosen as the payment date of a collection,
-- and a payment date whose edital is not here finds no pro-rata factor.
--
-- Besides the factors, the program reads two things here:
-- - The collection window, which bounds the collection date of a payroll
--   file: from day 10 of the month of the table's first row to day 9
--   of the next month. The rows go in in payment-date order, so the first
--   row is 2026-12-10 and the window is the release month's, 2026-12-10
--   to 2027-01-09.
-- - The pro-rata edital date loaded at start: the first of the distinct
--   editais, which come back in date order, so 2026-11-01. The
--   simplified table holds every edital listed here, so that a JAM
--   looked up under that date finds its rows.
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
  DECLARE VARIABLE EDITAL DATE;
  DECLARE VARIABLE PAGAMENTO DATE;
  DECLARE VARIABLE DIAS INTEGER;
BEGIN
  FOR SELECT DT_UTIL FROM QDVTBT15_DIA_UTIL
      WHERE DT_UTIL BETWEEN '2026-12-10' AND '2027-02-28'
      ORDER BY DT_UTIL
      INTO :PAGAMENTO
  DO
  BEGIN
    EDITAL = PAGAMENTO - EXTRACT(DAY FROM PAGAMENTO) + 1;
    IF (EXTRACT(DAY FROM PAGAMENTO) < 21) THEN
      EDITAL = DATEADD(-1 MONTH TO EDITAL);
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
