#pragma once

#include "register/BondKey.h"

#include <vector>

class TDBUtils;

// Reads ahead, inside an open TRowPrefetch, what the re-check, the simulation
// and the closing load for every participating bond (state 1): the bonds,
// their termination data, workers and bank accounts, and their employers.
// Answers the keys of those bonds, in the order of the bond loader.
std::vector<TBondKey> PrefetchParticipatingBonds(TDBUtils& db);
