#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What an imported file's line is about, kept per line (index = line number
// - 1) while the file is checked: it identifies every finding of the line
// (responsible party from the first line, employer, worker), and after a
// payroll import it hands the imported workers to the balance request.
// Texts as the file has them; empty where the line's type has no such field.
struct TRegRegistro {
    QString recordType;       // "00", "10", "40", ...
    QString inscriptionType;  // responsible party's on the header, else the employer's
    QString inscription;
    QString name;             // responsible party's on the header, else the employer's company name
    QString pis;
    QString category;
    QString admission;        // "ddmmyyyy"
    QString workerName;
    QString birthDate;        // "ddmmyyyy"
    QString movementCode;
};

using TArrRegRegistro = std::vector<TRegRegistro>;

// Where a file's header (record 00) and worker record (40) carry what a
// TRegRegistro keeps, as 1-based positions; the rest sits where every
// incoming file has it.
struct TRegistroPositions {
    int headerInscriptionType;  // the inscription's 14 digits follow
    int headerName;             // 30 characters
    int workerBirthDate;
    int workerMovementCode;
};

// The element of one line: company name and worker data are carried over
// from the lines before it (the last employer record's name, the last
// worker record's data) to the records that do not have them.
void FillRegistro(TRegRegistro& e, const QString& line, const TRegistroPositions& at,
                  bool (*isWorkerType)(const QString&), const QString& lastCompanyName,
                  const TRegRegistro* lastWorker);
// One element per line.
void FillRegistros(TArrRegRegistro& records, const QStringList& lines, const TRegistroPositions& at,
                   bool (*isWorkerType)(const QString&));
