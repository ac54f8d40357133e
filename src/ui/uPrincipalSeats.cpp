/*
 * Rebuilds the main window's tree when the change listener reports a commit, and holds the rebuild
 * while this seat is busy. Heard marks a refresh as pending and tries at once. When Busy is true,
 * Refresh re-arms a single-shot 500 ms timer that calls it again, so the pending flag clears only
 * when a rebuild actually runs.
 */
#include "ui/uPrincipalSeats.h"

#include "db/ChangeListener.h"
#include "register/RegisterTree.h"
#include "shell/ErrorLog.h"
#include "shell/unGlobal.h"
#include "ui/UnArvoreView.h"
#include "ui/uFramePadrao.h"
#include "ui/uPrincipal.h"

#include <QApplication>
#include <QTimer>

TOtherSeatsRefresh::TOtherSeatsRefresh(TfrmPrincipal& window)
    : QObject(&window), window_(window), listener_(new TChangeListener(this)), retry_(new QTimer(this))
{
    setObjectName(QStringLiteral("otherSeats"));
    retry_->setSingleShot(true);
    retry_->setInterval(500);
    connect(retry_, &QTimer::timeout, this, &TOtherSeatsRefresh::Refresh);
    connect(listener_, &TChangeListener::Changed, this, &TOtherSeatsRefresh::Heard);
}

TOtherSeatsRefresh::~TOtherSeatsRefresh() = default;

bool TOtherSeatsRefresh::Start()
{
    // With no database there is nothing to listen on, and the seat keeps working without hearing
    // the others.
    if (global::Database() == nullptr)
        return false;
    try {
        listener_->Start(global::Db());
        return true;
    } catch (const std::exception& e) {
        AppendErrorLog(e);
        return false;
    }
}

void TOtherSeatsRefresh::Heard()
{
    pending_ = true;
    Refresh();
}

bool TOtherSeatsRefresh::Busy() const
{
    // Busy covers a frame being edited, any modal dialog or open popup, and a disabled window or
    // tree.
    return FrameMode() != frame_mode::kViewing || QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr || !window_.isEnabled() ||
           !window_.TreeView()->isEnabled();
}

void TOtherSeatsRefresh::Refresh()
{
    if (!pending_)
        return;
    if (Busy()) {
        retry_->start();
        return;
    }
    // Cleared before the rebuild, so a change heard after this point leaves a new refresh pending
    // instead of being lost.
    pending_ = false;
    // The selection is found again by its key: the nodes are new.
    const TNodeId node = window_.TreeView()->CurrentNode();
    const TRecArvore* found = node == kNoNode ? nullptr : Arvore().Find(node);
    const bool selected = found != nullptr;
    const TRecArvore was = selected ? *found : TRecArvore();
    window_.ReloadTree();
    // A root selection is not restored; for an employer node, pis 0 makes SelectLocated pick the
    // employer.
    if (selected && was.level != tree_level::kRoot)
        window_.SelectLocated(was.inscriptionType, was.inscription, was.IsBond() ? was.pis : 0, was.category,
                              was.admission);
}
