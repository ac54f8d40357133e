#include "movement/Closing.h"

#include "files/out/unTArqRescisorio.h"
#include "register/RegisterTree.h"

void CloseOnCommit(TArqRescisorio& writer, TArvore& tree)
{
    writer.SetBeforeCommit([&writer, &tree] {
        for (const TBondKey& key : writer.Bonds())
            tree.SetBondState(key.employerType, 2, key.admission, key.category, key.pis, key.employerInscription);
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
