/*
 * Several seats on one register: every change to what the register tree
 * shows (the open movement, employers, workers, bonds and their movement
 * state, pending registration changes) posts the event ZOLT_ARVORE. The
 * engine delivers it to every attachment listening for it when the
 * changing transaction commits (never for a rollback), however many rows
 * it touched; each seat then refreshes its tree.
 */

SET TERM ^ ;

CREATE TRIGGER TG_QDVTBG01_ARVORE FOR QDVTBG01_ABERTURA_RECOLHIMENTO
    AFTER INSERT OR UPDATE OR DELETE
AS
BEGIN
    POST_EVENT 'ZOLT_ARVORE';
END^

CREATE TRIGGER TG_QDVTBG02_ARVORE FOR QDVTBG02_EMPRESA
    AFTER INSERT OR UPDATE OR DELETE
AS
BEGIN
    POST_EVENT 'ZOLT_ARVORE';
END^

CREATE TRIGGER TG_QDVTBG03_ARVORE FOR QDVTBG03_EMPREGADO
    AFTER INSERT OR UPDATE OR DELETE
AS
BEGIN
    POST_EVENT 'ZOLT_ARVORE';
END^

CREATE TRIGGER TG_QDVTBG04_ARVORE FOR QDVTBG04_VINCULO_EMPREGATICIO
    AFTER INSERT OR UPDATE OR DELETE
AS
BEGIN
    POST_EVENT 'ZOLT_ARVORE';
END^

CREATE TRIGGER TG_QDVTBG05_ARVORE FOR QDVTBG05_ALTERACAO_CADASTRAL
    AFTER INSERT OR UPDATE OR DELETE
AS
BEGIN
    POST_EVENT 'ZOLT_ARVORE';
END^

SET TERM ; ^
