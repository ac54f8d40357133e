#pragma once

#include "calc/unTCalculo.h"
#include "register/BondKey.h"
#include "register/RegisterTree.h"

#include <QString>
#include <array>
#include <vector>

// One worker line of the movement simulation: the bond, what its
// termination data declares, and what its termination guide comes to at the
// open movement's payment date.
struct TSimulatedWorker {
    TBondKey key;
    QString name;
    TDateTime movementDate = TDateTime::Null();
    QString movementCode;
    double previousRemuneration = 0;    // base of part 1
    double terminationRemuneration = 0; // base of part 2
    double noticeAmount = 0;            // base of part 3
    double dissidioValue = 0;
    // The calculator's twenty amounts ("Valor a Recolher" of the worker).
    double total = 0;
    double fineBase = 0;
    std::array<TPartRecord, 4> parts{};
};

// One employer line: its workers and the sum of their totals.
struct TSimulatedEmployer {
    int inscriptionType = 0;
    qint64 inscription = 0;
    QString name; // upper-cased, as the window shows it
    TDateTime paymentDate = TDateTime::Null();
    double total = 0;
    std::vector<TSimulatedWorker> workers;
};

enum class TSimulationResult {
    Ready,            // the rows are for the simulation window
    NotParticipating, // "FE0108": the selection has no participating bond
    NoMovement,       // "FE0062": no movement is open
    Failed,           // "FE0368": bonds left out or inconsistent (findings of origin 3)
    NotCalculated,    // "FE0372": a bond's calculation failed; the run stopped there
    Nothing,          // "FE0238": no bond was read
    DatabaseError,    // "FE0144": nothing the run changed was kept
};

struct TSimulationOutcome {
    TSimulationResult result = TSimulationResult::Nothing;
    QString messageCode; // with the frame's prefix; empty when Ready
    TDateTime paymentDate = TDateTime::Null();
    std::vector<TSimulatedEmployer> employers; // grouped by employer, in bond order
    int bondsRead = 0;
    int rejected = 0; // left out by the rules or the limits, and unmarked
    double Total() const;
};

// The movement simulation ("&Simulação"): every participating bond of the
// selection (root: all; employer; worker) goes through the participation
// rules again and is calculated at the open movement's payment date; nothing
// calculated is stored. What it changes, it changes as the closing would: a
// bond the rules or the termination-fine limit leave out is unmarked, and
// every reason is a finding of origin 3. Those changes land in one
// transaction, and the tree follows them.
class TMovementSimulation {
public:
    explicit TMovementSimulation(TArvore& tree = Arvore());
    // Shows the outcome's message (not the window); the caller shows the
    // simulation window when the result is Ready.
    TSimulationOutcome Run(TNodeId node);

private:
    TArvore& tree_;
};
