#pragma once

class TArqRescisorio;
class TArvore;

// The closing's own share of the termination file's transaction: the bonds the
// file carries become closed bonds (state 2) and the open movement ends, right
// before the generation commits. Both land with the file or not at all; a stop
// between the two would leave a registered file whose bonds are still marked.
//
// Only the database is touched here (the work runs on the generation's thread);
// the caller brings the tree's entries and icons in step once the generation
// has succeeded (see MarkClosedInTree).
void CloseOnCommit(TArqRescisorio& writer, TArvore& tree);

// After a successful generation: the entries of the bonds the file carries go
// to state 2 (icon 23), and their employers' statuses follow (all closed: 24).
// Answers how many entries changed.
int MarkClosedInTree(const TArqRescisorio& writer, TArvore& tree);
