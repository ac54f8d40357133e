#pragma once

#include "shell/TDateTime.h"
#include "shell/unNegocio.h"

#include <QString>
#include <memory>
#include <optional>

class TEmpresaHmlgo;
class TEmpregadoHmlgo;

// The bank's answer to a termination file, as the identification-key
// occurrence file brings it: per loaded file the responsible party's row
// (QDVTBG19_RESPONSAVEL_HMLGO), per employer guide line its row
// (QDVTBG20_EMPRESA_HMLGO) and per worker line its row
// (QDVTBG21_EMPREGADO_HMLGO), all under the number the load gave the file.
// An employer row is known within its file by its line number, a worker row
// by its employer's line and its own.

// One loaded file: who sent it, when it came back, and whether the bank
// accepted it ("1") or not.
class TResponsavelHmlgo : public TNegocio {
public:
    TResponsavelHmlgo();
    ~TResponsavelHmlgo() override;
    void Initialize() override;
    void Clear() override;
    void LoadFromRecord() override;

    QString identifier; // NU_IDENTIFICADOR_ARQUIVO
    int inscriptionType = 0;
    qint64 inscription = 0;
    QString name;
    TDateTime returnDate = TDateTime::Null(); // TS_RETORNO_ARQUIVO
    QString messageCode;
    QString messageText;
    QString state; // IC_ESTADO_HMLGO: "1" accepted, anything else rejected

    bool Accepted() const { return state == QLatin1String("1"); }

    // Every loaded file, ordered by its number, the first one current.
    bool LoadAll();
    // Makes the loaded file of that number current; false when none.
    bool LocateFile(const QString& fileIdentifier);
    // Stores the file under a new number, which becomes `identifier`;
    // false with "0144" on a database error.
    bool Insert();
    // Deletes the file of that number (this object's own when empty) with
    // its employer and worker rows. "0144" and the error passed on, so that
    // the caller's transaction rolls back.
    bool Delete(const QString& fileIdentifier = QString());

    // The current file's employers, loaded on first request.
    TEmpresaHmlgo& Employers();
    void SetEmployers(std::unique_ptr<TEmpresaHmlgo> employers);

private:
    std::unique_ptr<TEmpresaHmlgo> employers_;
};

// One employer guide line of a loaded file.
class TEmpresaHmlgo : public TNegocio {
public:
    TEmpresaHmlgo();
    ~TEmpresaHmlgo() override;
    void Initialize() override;
    void Clear() override;
    void LoadFromRecord() override;

    QString identifier;
    int employerLine = 0;       // NU_LINHA_ARQUIVO_EMPRESA
    qint64 guideIdentifier = 0; // NU_IDENTIFICADOR_GUIA
    qint64 establishment = 0;   // NU_ESTABELECIMENTO
    int inscriptionType = 0;
    qint64 inscription = 0;
    QString name;
    QString messageCode;
    QString messageText;

    // The employer rows of a file, by line; with an order (a column of
    // EMP and ASC/DESC) in that order.
    bool Load(const QString& fileIdentifier, const QString& orderBy = QString());
    bool LocateLine(const QString& fileIdentifier, int line);
    bool Insert();
    // Deletes the employer line of this object's file with its workers;
    // "0144" and the error passed on.
    bool Delete(int line);

    // The current employer's workers, loaded on first request.
    TEmpregadoHmlgo& Workers();

private:
    std::unique_ptr<TEmpregadoHmlgo> workers_;
};

// One worker line: the bank's answer for the worker, and for an accepted
// worker the identification key and its validity date.
class TEmpregadoHmlgo : public TNegocio {
public:
    TEmpregadoHmlgo();
    void Initialize() override;
    void Clear() override;
    void LoadFromRecord() override;

    QString identifier;
    qint64 guideIdentifier = 0;
    qint64 establishment = 0;
    int employerLine = 0;
    qint64 pis = 0;
    TDateTime admission = TDateTime::Null();
    int category = 0;
    // NU_EMPREGADO: the bank's number of the worker; none when it does not
    // fit in 32 bits.
    std::optional<qint32> bankWorkerNumber;
    int workerLine = 0; // NU_LINHA_ARQUIVO_EMPREGADO
    QString name;
    QString withdrawalCode;
    TDateTime validity = TDateTime::Null(); // DT_VALIDADE_GUIA
    QString key;                            // CO_HOMOLOGACAO_MOLVI
    QString databaseCode;                   // SG_BASE_DADOS
    QString messageCode;
    QString messageText;
    QString movementCode;
    TDateTime movementDate = TDateTime::Null();

    // The worker rows of an employer line, by line; with an order (a column
    // of TRAB and ASC/DESC) in that order.
    bool Load(const QString& fileIdentifier, int line, const QString& orderBy = QString());
    bool LocateLine(int line);
    // The rows of a PIS (digits); false when none.
    bool LoadByPis(const QString& pisDigits);
    bool Insert();
};
