#pragma once

#include "register/BondKey.h"

#include <optional>

class TDBUtils;

// Deletes one bond, or every bond of an employer, with everything that hangs
// on it (account rows, balance complements, termination data, registration
// changes, payroll-loan contracts, vacancy replacement), then the workers left
// without any bond. Database errors propagate: the caller's transaction rolls
// the whole deletion back.
void DeleteBonds(TDBUtils& db, int employerType, qint64 employerInscription, const std::optional<TBondKey>& bond);
