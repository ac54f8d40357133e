#pragma once

#include "shell/TDateTime.h"
#include "shell/unNegocio.h"

#include <QList>
#include <QString>

// Kinds of generated file (QDVTBT12_TIPO_ARQUIVO.NU_ARQUIVO).
namespace filetype {
constexpr int kTermination = 3;
constexpr int kResendRequest = 6;
constexpr int kBalanceRequest = 7;
}  // namespace filetype

// An employer carried by a generated file (QDVTBG15_ENVIO_EMPRESA). Blank
// texts, zero amounts and the null date are "not given" and stored as NULL.
struct TEnvioEmpresa {
    int inscriptionType = 0;                        // NU_TIPO_INSCRICAO_ENVIO
    qint64 inscription = 0;                         // NU_INSCRICAO_ENVIO
    QString companyName;                            // NO_RAZAO_SOCIAL
    double total = 0;                               // VR_TOTAL_RECOLHIDO
    QString typedLine;                              // CO_BARRAS_ENVIO_EMPRESA
    TDateTime paymentDate = TDateTime::Null();      // DT_RECOLHIMENTO_ENVIO_EMPRESA
    TDateTime processingDate = TDateTime::Null();   // DT_PROCESSAMENTO (read only here)
};

// A worker bond carried by a generated file (QDVTBG16_ENVIO_EMPREGADO).
struct TEnvioEmpregado {
    int inscriptionType = 0;                   // NU_TIPO_INSCRICAO_ENVIO
    qint64 inscription = 0;                    // NU_INSCRICAO_ENVIO
    qint64 pis = 0;                            // NU_PIS_ENVIO
    int category = 0;                          // NU_CATEGORIA_ENVIO
    TDateTime admission = TDateTime::Null();   // DT_ADMISSAO_ENVIO
    QString name;                              // NO_EMPREGADO
    double total = 0;                          // VR_TOTAL_RECOLHIDO
    QString movementCode;                      // CO_MOVIMENTACAO
    TDateTime movementDate = TDateTime::Null();  // DT_MOVIMENTACAO
};

// The registry of the files the program generates for the bank: one
// QDVTBG13_ARQUIVO row per file, keyed by its 30-character identifier, with
// the file's lines, the employers and workers it carries, the bank's protocol
// once the file was transmitted and the validity the bank's answer gave it.
//
// Database errors become a false result with "0144" in MessageCode(), except
// in SumEmployers, whose caller aborts the whole generation on them.
class TProtocolo : public TNegocio {
public:
    TProtocolo() { TProtocolo::Initialize(); }
    void Initialize() override;
    void Clear() override;
    void LoadFromRecord() override;

    QString identifier = QStringLiteral("1");        // NU_IDENTIFICADOR_ARQUIVO
    QString protocolNumber;                          // CO_PROTOCOLO, empty until the receipt is read
    TDateTime protocolDate = TDateTime::Null();      // DT_ENVIO_PROTOCOLO
    int fileType = 0;                                // NU_ARQUIVO
    QString fileName;                                // NM_ARQUIVO
    QString typeDescription;                         // DE_ARQUIVO of the type; finds the type when none is set
    QString validFlag;                               // IC_ARQUIVO_VALIDO, "S"/"N"
    QString attendedFlag;                            // IC_ARQUIVO_ATENDIDO, kept as read
    TDateTime generationDate = TDateTime::Null();    // DT_GERACAO_ARQUIVO

    // Inserts the row; without a file type the type is looked up by its
    // description, and a description no type has refuses the row ("0250"):
    // a row without a type is listed by no window and could never be removed.
    bool Insert();
    // Rewrites protocol, file name, type, generation date and both flags.
    bool Update();
    // True when the row was there and is gone; its lines, employers and
    // workers stay (the generation that gives up on a file keeps them).
    bool Delete();
    // The row with its type description; false when there is none.
    bool Load(const QString& fileIdentifier);
    // The rows of those file types, ordered by type description, for walking
    // with First/Next/Eof; false when there are none.
    bool List(const QList<int>& fileTypes);

    // QDVTBG14_OCORRENCIA_GUIA: the generated file's lines, numbered from 1.
    bool AddLine(const QString& fileIdentifier, int lineNumber, const QString& line);
    // A complete stored file: at least one line, the first a header ("00")
    // and the last a trailer ("90").
    bool CheckLines(const QString& fileIdentifier);

    // QDVTBG15_ENVIO_EMPRESA. Add writes identifier, type and inscription, and
    // company name, total, typed line and payment date when given; Update
    // rewrites only the given ones on the rows of that file and employer.
    bool AddEmployer(const QString& fileIdentifier, const TEnvioEmpresa& employer);
    bool UpdateEmployer(const QString& fileIdentifier, const TEnvioEmpresa& employer);
    bool EmployersOfFile(const QString& fileIdentifier, QList<TEnvioEmpresa>& employers);
    // Distinct worker bonds of a file and employer inscription (PIS,
    // admission, name, total and the employer's key).
    bool WorkersOfFile(const QString& fileIdentifier, qint64 inscription, QList<TEnvioEmpregado>& workers);

    // QDVTBG16_ENVIO_EMPREGADO: the key columns always, name, total, movement
    // code and movement date when given.
    bool AddWorker(const QString& fileIdentifier, const TEnvioEmpregado& worker);
    // Each employer's total becomes the sum of its workers' totals. Raises
    // the database error (with "0144" set) so the generation rolls back.
    void SumEmployers(const QString& fileIdentifier);

    // Loads the row of `identifier`; when found sets the valid flag and the
    // generation date (the given one, or the server's clock when none) and
    // updates it.
    bool MarkValid(bool valid, TDateTime date = TDateTime::Null());
    // DT_PROCESSAMENTO of every employer row of `identifier`.
    bool MarkProcessed(TDateTime date);

private:
    // mayWait: the statement may wait in the open statement batch.
    bool Run(const QString& sql, bool mayWait = false);
};
