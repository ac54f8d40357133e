#pragma once

#include <QString>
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
