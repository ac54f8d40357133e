/*
 * Mirrors the register tree in a QTreeWidget, subscribed to the tree's events from construction to
 * destruction. items_ maps each node id to its drawn item. Events on the interface thread are
 * applied one at a time, while events from other threads, or while a TMyThread runs, mark the view
 * stale and queue a single full Redraw for when no such thread runs. Selection changes reach
 * listeners as nodeSelected.
 */
#include "ui/UnArvoreView.h"

#include "ui/ZoltIcons.h"
#include "ui/uProgImporta.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <algorithm>

TArvoreView::TArvoreView(TArvore& tree, QWidget* parent) : QTreeWidget(parent), tree_(tree)
{
    setObjectName(QStringLiteral("trvCadastro"));
    setColumnCount(1);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    // The selection stays as visible when the tree loses the focus to a frame.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);

    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { emit nodeSelected(NodeOf(current)); });
    ticket_ = tree_.Subscribe([this](const TTreeEvent& event) { OnTreeEvent(event); });
    Redraw();
}

TArvoreView::~TArvoreView()
{
    tree_.Unsubscribe(ticket_);
}

TNodeId TArvoreView::NodeOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kNodeRole).toInt() : kNoNode;
}

TNodeId TArvoreView::CurrentNode() const
{
    return NodeOf(currentItem());
}

QTreeWidgetItem* TArvoreView::ItemOf(TNodeId node) const
{
    return items_.value(node, nullptr);
}

bool TArvoreView::SelectNode(TNodeId node)
{
    QTreeWidgetItem* item = ItemOf(node);
    // False when the node is not drawn, for instance while a redraw is pending.
    if (item == nullptr)
        return false;
    setCurrentItem(item);
    scrollToItem(item);
    return true;
}

// Called on whichever thread changed the tree.
void TArvoreView::OnTreeEvent(const TTreeEvent& event)
{
    // Suspension ignores only events on the view's own thread; an event from another thread still
    // marks the view stale below.
    if (suspended_ && QThread::currentThread() == thread())
        return;
    // Once stale, later events are not applied one at a time either, since events before them were
    // skipped; only a Redraw clears that state.
    if (QThread::currentThread() == thread() && TMyThread::Running() == 0 && !stale_) {
        Apply(event);
        return;
    }
    stale_ = true;
    // The exchange lets only the first stale event queue a redraw; later ones rely on it.
    if (!redrawQueued_.exchange(true))
        QMetaObject::invokeMethod(this, [this] { RedrawWhenIdle(); }, Qt::QueuedConnection);
}

void TArvoreView::RedrawWhenIdle()
{
    if (TMyThread::Running() > 0) {
        // Polls every 50 ms, so the tree is not redrawn while any TMyThread is running.
        QTimer::singleShot(50, this, [this] { RedrawWhenIdle(); });
        return;
    }
    // Cleared before reading stale_, so an event arriving after this point queues a new redraw.
    redrawQueued_ = false;
    if (stale_.exchange(false))
        Redraw();
}

void TArvoreView::Apply(const TTreeEvent& event)
{
    switch (event.kind) {
    case TTreeEvent::Kind::Reset:
        Redraw();
        return;
    case TTreeEvent::Kind::Added: {
        const TRecArvore* entry = tree_.Find(event.node);
        if (entry == nullptr || ItemOf(event.node) != nullptr)
            return;
        // A node whose parent is not drawn cannot be placed, so the whole view is rebuilt.
        if (entry->parent != kNoNode && ItemOf(entry->parent) == nullptr) {
            Redraw();
            return;
        }
        QTreeWidgetItem* item = MakeItem(*entry);
        Place(item, *entry);
        return;
    }
    case TTreeEvent::Kind::Removed:
        if (QTreeWidgetItem* item = ItemOf(event.node)) {
            // Forget drops the ids of the item and all its descendants from items_ first, since
            // deleting the item also deletes its children.
            Forget(item);
            delete item;
        }
        return;
    case TTreeEvent::Kind::Changed: {
        const TRecArvore* entry = tree_.Find(event.node);
        QTreeWidgetItem* item = ItemOf(event.node);
        if (entry == nullptr || item == nullptr)
            return;
        item->setIcon(0, TreeIcon(entry->icon));
        item->setData(0, kIconSlotRole, entry->icon);
        if (item->text(0) != entry->text) {
            // A new name may move the node among its siblings.
            item->setText(0, entry->text);
            const bool wasCurrent = currentItem() == item;
            const bool expanded = item->isExpanded();
            // Blocked so that detaching the current item emits no nodeSelected; the expansion and
            // the current item are restored after Place.
            QSignalBlocker quiet(this);
            QTreeWidgetItem* parent = item->parent();
            if (parent)
                parent->removeChild(item);
            else
                takeTopLevelItem(indexOfTopLevelItem(item));
            Place(item, *entry);
            item->setExpanded(expanded);
            if (wasCurrent)
                setCurrentItem(item);
        }
        return;
    }
    }
}

QTreeWidgetItem* TArvoreView::MakeItem(const TRecArvore& entry)
{
    auto* item = new QTreeWidgetItem();
    item->setText(0, entry.text);
    item->setIcon(0, TreeIcon(entry.icon));
    item->setData(0, kNodeRole, entry.node);
    item->setData(0, kIconSlotRole, entry.icon);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    items_.insert(entry.node, item);
    return item;
}

// Puts an item among its siblings where the tree orders it (alphabetically).
void TArvoreView::Place(QTreeWidgetItem* item, const TRecArvore& entry)
{
    if (entry.parent == kNoNode) {
        // A node without a parent always goes first among the top-level items.
        insertTopLevelItem(0, item);
        return;
    }
    QTreeWidgetItem* parent = ItemOf(entry.parent);
    const std::vector<TNodeId> order = tree_.Children(entry.parent);
    const auto at = std::find(order.begin(), order.end(), entry.node);
    // Example: siblings ordered A, B, C with A and B drawn at 0 and 1 put C at 2; if B is not
    // drawn, C goes to 1.
    int index = 0;
    if (at != order.end()) {
        // After the drawn siblings that come before it.
        for (auto it = order.begin(); it != at; ++it)
            if (QTreeWidgetItem* sibling = ItemOf(*it); sibling && sibling->parent() == parent)
                index = qMax(index, parent->indexOfChild(sibling) + 1);
    } else {
        // A node that the tree does not list among its parent's children goes last.
        index = parent->childCount();
    }
    parent->insertChild(index, item);
}

void TArvoreView::AddBranch(TNodeId node, QTreeWidgetItem* parent)
{
    const TRecArvore* entry = tree_.Find(node);
    if (entry == nullptr)
        return;
    QTreeWidgetItem* item = MakeItem(*entry);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    for (const TNodeId child : tree_.Children(node))
        AddBranch(child, item);
}

void TArvoreView::Forget(QTreeWidgetItem* item)
{
    items_.remove(NodeOf(item));
    for (int i = 0; i < item->childCount(); ++i)
        Forget(item->child(i));
}

void TArvoreView::Redraw()
{
    const TNodeId previous = CurrentNode();
    {
        QSignalBlocker quiet(this);
        clear();
        items_.clear();
        if (const TNodeId root = tree_.RootNode(); root != kNoNode) {
            AddBranch(root, nullptr);
            if (QTreeWidgetItem* rootItem = ItemOf(root))
                rootItem->setExpanded(true);
        }
        // The previous node is selected again if it still exists in the tree.
        if (QTreeWidgetItem* again = ItemOf(previous))
            setCurrentItem(again);
    }
    // With signals blocked above, listeners hear of a selection change only here, once, for
    // example kNoNode when the previous node is gone.
    if (CurrentNode() != previous)
        emit nodeSelected(CurrentNode());
}
