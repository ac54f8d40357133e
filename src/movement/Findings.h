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

// Where the checks and lookups record what they find. The findings store
// installs itself here; without one, findings are kept in memory.
class IFindingsRecorder {
public:
    virtual ~IFindingsRecorder() = default;
    virtual void Record(const TFinding& finding) = 0;
};

// Keeps findings in memory (the default, and what tests inspect).
class TMemoryFindings final : public IFindingsRecorder {
public:
    void Record(const TFinding& finding) override { findings_.append(finding); }
    const QList<TFinding>& Findings() const { return findings_; }
    void Clear() { findings_.clear(); }

private:
    QList<TFinding> findings_;
};

IFindingsRecorder& Findings();
// Installs a recorder (not owned); nullptr restores the in-memory default.
void SetFindingsRecorder(IFindingsRecorder* recorder);
TMemoryFindings& DefaultFindings();
