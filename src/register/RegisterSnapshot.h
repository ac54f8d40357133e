#pragma once

#include "register/BondKey.h"

#include <QDate>
#include <QHash>
#include <QString>

// What the checks of an incoming file ask the register about each of its
// workers, read once for the whole file: a bond of the PIS admitted before
// the worker's birth date, and a balance complement of the bond after its
// termination. Asked one worker at a time these are two statements per
// worker; a file of ten thousand workers spends seconds on them.
//
// Open a snapshot only while nothing writes bonds or complements (the check
// passes record findings and nothing else); the checks answer from it while
// it is open and from the database otherwise.
class TRegisterSnapshot {
public:
    // Reads the register; database errors propagate.
    TRegisterSnapshot();
    ~TRegisterSnapshot();
    TRegisterSnapshot(const TRegisterSnapshot&) = delete;
    TRegisterSnapshot& operator=(const TRegisterSnapshot&) = delete;

    // The snapshot open on this thread, or nullptr.
    static const TRegisterSnapshot* Current();

    // A bond of the PIS admitted before that date.
    bool AdmittedBefore(qint64 pis, const QDate& date) const;
    // A balance complement of the bond whose competence (year * 100 + month)
    // is after that one.
    bool ComplementAfter(const TBondKey& key, int yearMonth) const;

private:
    static QString KeyText(int employerType, qint64 inscription, qint64 pis, int category, const QDate& admission);

    QHash<qint64, QDate> earliestAdmission_;
    QHash<QString, int> latestCompetence_;
    const TRegisterSnapshot* previous_ = nullptr;
};
