#pragma once

#include "register/RegisterTree.h"

#include <QHash>
#include <QTreeWidget>
#include <atomic>

// The register tree as the main window draws it: one item per entry of the
// program's tree, in the tree's own order, with the image of the entry's icon
// slot. It follows the tree's change notifications; a change made on the
// background thread (the guide return load changes icons) is drawn once the
// operation has ended, since the entries may not be read while it runs.
class TArvoreView final : public QTreeWidget {
    Q_OBJECT
public:
    // Item data roles: the node handle and the icon slot.
    static constexpr int kNodeRole = Qt::UserRole;
    static constexpr int kIconSlotRole = Qt::UserRole + 1;

    explicit TArvoreView(TArvore& tree, QWidget* parent = nullptr);
    ~TArvoreView() override;

    TNodeId CurrentNode() const;
    // Makes the node current (and visible); false when it is not drawn.
    bool SelectNode(TNodeId node);
    QTreeWidgetItem* ItemOf(TNodeId node) const;
    static TNodeId NodeOf(const QTreeWidgetItem* item);
    // Draws everything again from the tree's entries.
    void Redraw();
    // While suspended (a build of many thousand nodes) changes are only noted;
    // the caller redraws at the end.
    void SetSuspended(bool suspended) { suspended_ = suspended; }

signals:
    // The current node changed (kNoNode: none).
    void nodeSelected(TNodeId node);

private:
    void OnTreeEvent(const TTreeEvent& event);
    void Apply(const TTreeEvent& event);
    void RedrawWhenIdle();
    QTreeWidgetItem* MakeItem(const TRecArvore& entry);
    void Place(QTreeWidgetItem* item, const TRecArvore& entry);
    void AddBranch(TNodeId node, QTreeWidgetItem* parent);
    void Forget(QTreeWidgetItem* item);

    TArvore& tree_;
    int ticket_ = 0;
    QHash<TNodeId, QTreeWidgetItem*> items_;
    std::atomic<bool> stale_{false};
    std::atomic<bool> redrawQueued_{false};
    bool suspended_ = false;
};
