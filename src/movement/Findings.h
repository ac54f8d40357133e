#pragma once

#include "shell/TDateTime.h"

#include <QList>
#include <QString>

// A finding: a message number of the catalogue recorded against the file line
// or bond it concerns, with the origin that produced it (1 payroll, 2 balance
// load, 3 movement and closing, 4 identification key, 5 processed guides).
struct TFinding {
    int message = 0;
    int origin = 0;
    QString recordType;
    int line = 0;
    QString fieldContent;
    int responsibleType = 0;
    qint64 responsibleInscription = 0;
    QString responsibleName;
    int employerType = 0;
    qint64 employerInscription = 0;
    QString employerName;
    qint64 pis = 0;
    TDateTime admission = TDateTime::Null();
    int category = 0;
    QString workerName;
};

// A competence as a finding's field content: month and year, "MMyyyy", the
// characters 1-2 and 3-6 that the findings report prints as "MM/yyyy" (the
// competence of message 372); empty when no date is set.
QString CompetenceContent(TDateTime competence);

// Where the checks and lookups record what they find. The program records
// into QDVTBG18_INCONSISTENCIA_ARQUIVO (TTableFindings, UnInconsistencia.h);
// a test of a check may install an in-memory recorder to inspect what it
// recorded.
class IFindingsRecorder {
public:
    virtual ~IFindingsRecorder() = default;
    // 1 when recorded; 396 when the message number is not in the catalogue
    // and 0 on a database error, in which cases nothing is recorded.
    virtual int Record(const TFinding& finding) = 0;
};

// Keeps findings in memory, as given.
class TMemoryFindings final : public IFindingsRecorder {
public:
    int Record(const TFinding& finding) override
    {
        findings_.append(finding);
        return 1;
    }
    const QList<TFinding>& Findings() const { return findings_; }
    void Clear() { findings_.clear(); }

private:
    QList<TFinding> findings_;
};

// The installed recorder, or the table when none is installed.
IFindingsRecorder& Findings();
// Installs a recorder (not owned); nullptr restores the table.
void SetFindingsRecorder(IFindingsRecorder* recorder);

// Installs a recorder for its lifetime and then puts the previous one back.
class TScopedFindingsRecorder {
public:
    explicit TScopedFindingsRecorder(IFindingsRecorder& recorder);
    ~TScopedFindingsRecorder();
    TScopedFindingsRecorder(const TScopedFindingsRecorder&) = delete;
    TScopedFindingsRecorder& operator=(const TScopedFindingsRecorder&) = delete;

private:
    IFindingsRecorder* previous_;
};
