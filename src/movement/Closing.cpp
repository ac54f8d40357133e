#include "movement/Closing.h"

#include "files/out/unTArqRescisorio.h"
#include "register/RegisterTree.h"

void CloseOnCommit(TArqRescisorio& writer, TArvore& tree)
{
    // The file carries every participating bond, read in this same
    // transaction: the bonds still in state 1 of each of its employers are
    // exactly the ones it carries, and close with one statement.
    writer.SetBeforeCommit([&writer, &tree] {
        const TBondKey* last = nullptr;
        for (const TBondKey& key : writer.Bonds()) {
            if (last && last->employerType == key.employerType && last->employerInscription == key.employerInscription)
                continue;
            tree.SetEmployerBondsState(key.employerType, 2, {1}, key.employerInscription);
            last = &key;
        }
        tree.ClearOpenMovement();
    });
}

int MarkClosedInTree(const TArqRescisorio& writer, TArvore& tree)
{
    int changed = 0;
    for (const TBondKey& key : writer.Bonds()) {
        if (!tree.LocateBond(key.employerType, key.category, QStringLiteral("F"), key.admission, key.pis,
                             key.employerInscription))
            continue;
        const TRecArvore& entry = tree.Current();
        if (entry.state == 2)
            continue;
        tree.SetEntryState(entry.node, 2);
        ++changed;
    }
    return changed;
}
