#pragma once

#include "shell/TDateTime.h"
#include "shell/unNegocio.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// A registered file found by an employer or a worker it carries.
struct TArquivoEncontrado {
    QString identifier;                         // NU_IDENTIFICADOR_ARQUIVO
    int fileType = 0;                           // NU_ARQUIVO
    QString typeDescription;                    // DE_ARQUIVO
    QString protocolNumber;                     // CO_PROTOCOLO
    TDateTime protocolDate = TDateTime::Null(); // DT_ENVIO_PROTOCOLO
    TDateTime generationDate = TDateTime::Null();
    QString fileName;        // NM_ARQUIVO
    int inscriptionType = 0; // of the employer row
    qint64 inscription = 0;
    qint64 pis = 0; // of the worker row (PIS searches)
};

// One line of a sent-file report: a file, one employer it carries and, for
// the files that carry workers, one of its workers (none for an employer
// without workers and for the resend requests).
struct TLinhaArquivoEnviado {
    QString identifier;
    QString protocolNumber;
    TDateTime protocolDate = TDateTime::Null();
    TDateTime generationDate = TDateTime::Null();
    int inscriptionType = 0;
    qint64 inscription = 0;
    QString companyName;
    double employerTotal = 0;
    QString typedLine;
    TDateTime paymentDate = TDateTime::Null();
    bool hasWorker = false;
    qint64 pis = 0;
    QString workerName;
    TDateTime admission = TDateTime::Null();
    int category = 0;
    QString movementCode;
    TDateTime movementDate = TDateTime::Null();
    double workerTotal = 0;
};

// What a sent-file report lists: the files of one kind, narrowed to one file,
// to one protocol (compared without dots, letter case aside) and to some
// employer inscriptions; each order item a column of the sent-files grids
// with " ASC" or " DESC" ("EMP.NO_RAZAO_SOCIAL DESC"). Items that are not one
// of those columns are left out.
struct TSelecaoArquivos {
    int fileType = 0;
    QString fileIdentifier;
    QString protocol;
    std::vector<qint64> inscriptions;
    QStringList employerOrder;
    QStringList workerOrder;
};

// The sent-files window's and reports' reads of the file registry that the
// registry object (unProtocolo.h) does not give, and the deletion of a file
// with everything registered for it. Database errors give false with "0144".
class TArquivosEnviados : public TNegocio {
public:
    TArquivosEnviados() { TArquivosEnviados::Initialize(); }
    void Initialize() override { ClearMessageCode(); }
    void Clear() override {}

    // The files of the sent-files window's kinds (3, 6, 7, 9) that carry the
    // employer inscription (QDVTBG15_ENVIO_EMPRESA) or the worker's PIS
    // (QDVTBG16_ENVIO_EMPREGADO), one entry per file and employer (and PIS),
    // ordered by type description and protocol number.
    bool FilesWithInscription(qint64 inscription, QList<TArquivoEncontrado>& found);
    bool FilesWithPis(qint64 pis, QList<TArquivoEncontrado>& found);

    // The lines of a generated file as stored (QDVTBG14_OCORRENCIA_GUIA), in
    // line order; an empty list when none is stored.
    bool StoredLines(const QString& fileIdentifier, QStringList& lines);

    // Deletes the file from the registry with everything kept for it: its
    // employer guides with their workers' lines, its stored lines, its
    // employers and workers, and its QDVTBG13_ARQUIVO row, in one
    // transaction (the caller's when one is open). False, with nothing
    // deleted, when the row is not there ("0092") or on a database error.
    // The bonds the file carried keep their movement state.
    bool Delete(const QString& fileIdentifier);

    // The rows of a sent-file report, files ordered by sending date (the
    // files not sent yet last), protocol and generation, then the employers
    // and workers in the orders given (inscription and PIS when none is).
    bool ReportRows(const TSelecaoArquivos& selection, std::vector<TLinhaArquivoEnviado>& rows);

    // The kinds the sent-files window lists.
    static QList<int> ListedTypes();

private:
    bool Found(const QString& sql, bool withPis, QList<TArquivoEncontrado>& found);
};
