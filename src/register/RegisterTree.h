#pragma once

#include "shell/TDateTime.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <vector>

// Handle of a tree node. Handles are never reused within a run, so a window
// can keep a map from handle to its own item; kNoNode is "no node".
using TNodeId = int;
constexpr TNodeId kNoNode = 0;

// Slots of the tree's image list. The enabling rules test these numbers, so
// the window maps each slot to its image and never renumbers them.
namespace tree_icon {
constexpr int kRoot = 0;
constexpr int kEmployerIdle = 1;            // status 0: no bond, or some bond not participating
constexpr int kWorkerIdle = 3;              // movement state 0
constexpr int kEmployerParticipating = 9;   // status 1: some bond marked
constexpr int kWorkerParticipating = 11;    // movement state 1
constexpr int kChange = 16;                 // pending registration change
constexpr int kWorkerClosed = 23;           // movement state 2
constexpr int kEmployerClosed = 24;         // status 2: every bond closed or processed
constexpr int kWorkerProcessed = 25;        // movement state 3
}  // namespace tree_icon

// Level of a node: 0 root (responsible party), 1 employer, 2 worker bond,
// 3 pending registration change.
namespace tree_level {
constexpr int kRoot = 0;
constexpr int kEmployer = 1;
constexpr int kWorker = 2;
constexpr int kChange = 3;
}  // namespace tree_level

// One node of the register tree and what it stands for.
struct TRecArvore {
    int inscriptionType = 0;    // of the employer (workers and changes: of their employer)
    qint64 inscription = 0;
    qint64 pis = 0;             // 0 for root and employer entries
    int category = 0;
    TDateTime admission = TDateTime::Null();
    // Workers and changes: the bond's movement state (0..3; a change is 0);
    // employers: the employer status (0, 1, 2).
    int state = 0;
    // NU_SITUACAO_CONTA_EMPREGADO (workers) or NU_SITUACAO_CONTA_EMPRESA
    // (employers) of the bank's account row; -1 when there is none.
    int accountSituation = -1;
    // "R"/"A" root, "E"/"A" employer, "F" worker bond, "C" pending change.
    QString kind;
    bool validate = false;      // IC_VALIDACAO_VINCULO = "S"

    TNodeId node = kNoNode;
    TNodeId parent = kNoNode;   // kNoNode for the root
    int level = 0;              // tree_level
    QString text;               // what the node shows
    int icon = 0;               // tree_icon slot

    bool IsBond() const { return kind == QLatin1String("F") || kind == QLatin1String("C"); }
};

using TArrArvore = std::vector<TRecArvore>;

// What changed in the tree, for the window that mirrors it. Listeners run on
// the thread that made the change: the guide return load changes icons from
// the background thread, so a window must queue the update to its own thread.
struct TTreeEvent {
    enum class Kind {
        Reset,    // cleared or rebuilt: redraw everything from Entries()
        Added,    // node added (its parent already exists)
        Removed,  // node and every node below it removed
        Changed,  // text or icon of the node changed
    };
    Kind kind = Kind::Reset;
    TNodeId node = kNoNode;
    // Added and Changed carry what the window shows, so that a queued update
    // never has to read the tree while another thread changes it.
    TNodeId parent = kNoNode;
    int level = 0;
    QString text;
    int icon = 0;
};
using TTreeListener = std::function<void(const TTreeEvent&)>;

// The two tabs over the tree.
enum class TTreeTab { Register = 0, Movement = 1 };

// The right-hand frame a selection shows.
enum class TTreeFrame { None, Responsible, Employer, Worker, Complementary, Movement };

// The context menu a selection gets.
enum class TTreeMenu { None, Responsible, Employer, Worker, Marking, Unmarking };

// Which commands a selection enables or shows; computed from the selected
// entry, the tab and the tree's own counts, so the window only applies it.
struct TTreeCommands {
    bool selected = false;  // false: nothing selected, nothing to apply
    int level = -1;
    int icon = -1;
    TTreeFrame frame = TTreeFrame::None;
    TTreeMenu contextMenu = TTreeMenu::None;

    // "&Arquivo" items and their toolbar buttons and context-menu items.
    bool newEnabled = false;          // "&Novo" (register tab only)
    bool newEmployerEnabled = false;  // "&Novo" > "&Empresa"
    bool newWorkerEnabled = false;    // "&Novo" > "&Trabalhador"
    bool alterEnabled = false;        // "Al&terar"
    bool deleteEnabled = false;       // "Excl&uir"
    // Movement tab: only Importar, Imprimir, Localizar, Ajuda and Sair.
    bool fullToolbar = false;

    // Worker menu.
    bool printProcessedGuideEnabled = false;  // "Imprimir Guia Processada"

    // Movement context menu.
    bool markVisible = false;          // "Marcar Participação"
    bool markEnabled = false;
    bool unmarkVisible = false;        // "Desmarcar Participação"
    bool unmarkEnabled = false;
    bool markAllVisible = false;       // the "all" items, at the root
    bool markAllEnabled = false;
    bool unmarkAllVisible = false;
    bool unmarkAllEnabled = false;
    bool simulationVisible = false;    // "Simulação"
    bool simulationEnabled = false;
    bool withdrawEnabled = false;      // "Retirar Participação de Movimento"
    bool locateEnabled = true;         // "&Localizar"

    // "&Editar" menu (recomputed when it opens).
    bool editMovementItemsVisible = false;  // the three movement items
    bool editUsesAllVariants = false;       // root: the "all" handlers
    bool editMarkVisible = false;
    bool editMarkEnabled = false;
    bool editUnmarkVisible = false;
    bool editUnmarkEnabled = false;
    bool editWithdrawEnabled = false;       // "&Retirar Fechamento"

    // Buttons of the frame shown.
    bool employerFrameAlterEnabled = false;
    bool employerFrameDeleteEnabled = false;
    bool employerFrameWorkerEnabled = false;   // "Empregado"
    bool workerFrameAlterEnabled = false;
    bool workerFrameDeleteEnabled = false;
    bool balanceOccurrenceEnabled = false;     // "Ocorrência Saldo"
    bool complementaryEditEnabled = false;     // Adicionar, Salvar, Cancelar
    bool fileAlterItemEnabled = false;         // "Al&terar" of "&Arquivo" while that frame shows
    bool movementSimulationEnabled = false;    // movement frame "&Simulação"
    bool movementClosingEnabled = false;       // movement frame "Fec&hamento"
};

// How the user resolved a pending registration change.
enum class TChangeResolution {
    NotAChange,   // the node is not a pending change: nothing asked
    Rejected,     // "No": the register took the bank's name
    Confirmed,    // "Yes": the change stays, confirmed for the bank
    Cancelled,    // "Cancel": nothing changed
    InvalidName,  // the bank's name fails the worker name rule: nothing changed
    Failed,       // database error: rolled back, messageCode says why
};
struct TChangeOutcome {
    TChangeResolution resolution = TChangeResolution::NotAChange;
    // The node the window selects afterwards (the change's worker node).
    TNodeId select = kNoNode;
    QString messageCode;  // the worker name rule's code, or "0144"
};

// The register tree: the responsible party at its root, the employers below
// it, each employer's bonds below them and pending registration changes below
// their bond. The main window draws it; the movement logic uses it as the
// in-memory index of the bonds and their movement states.
//
// Every operation that locates an entry sets the cursor (Current()), from
// which callers read the located bond's key.
class TArvore {
public:
    TArvore();
    ~TArvore();
    TArvore(const TArvore&) = delete;
    TArvore& operator=(const TArvore&) = delete;

    // ---- building ------------------------------------------------------

    // Progress of a build: position (1 per row of the main query) and the
    // maximum; called once with the position at the maximum at the end.
    using Progress = std::function<void(int position, int maximum)>;
    // Clears the tree and builds it from the database in one query. False on
    // an empty register or any failure; what was added before a failure
    // stays. Listeners get one Reset when it starts and one when it ends.
    bool Build(const Progress& progress = {});
    // The one query a build runs (for measuring it on its own).
    static QString MainQuery();
    void Clear();
    // Why the last build failed: "0144" for a database error; for a register
    // without a responsible party FailureText() is "Não existe responsável
    // cadastrado."; both empty for an empty register or a success.
    const QString& MessageCode() const { return messageCode_; }
    const QString& FailureText() const { return failureText_; }

    // ---- reading -------------------------------------------------------

    const TArrArvore& Entries() const { return entries_; }
    int EntryCount() const { return static_cast<int>(entries_.size()); }
    bool HasEntries() const { return !entries_.empty(); }
    // The entry of a node, or nullptr.
    const TRecArvore* Find(TNodeId node) const;
    int IndexOf(TNodeId node) const;  // -1 when absent
    // The root node (kNoNode when empty) and a node's children in the order
    // the tree view shows them (alphabetical by text).
    TNodeId RootNode() const;
    std::vector<TNodeId> Children(TNodeId node) const;
    // The employer node of an employer, worker or change node.
    TNodeId EmployerOf(TNodeId node) const;

    // ---- cursor --------------------------------------------------------

    int CurrentIndex() const { return current_; }  // -1 when none
    // A copy of the current entry's fields (an empty entry when none).
    const TRecArvore& Current() const { return currentEntry_; }

    // ---- locating (each sets the cursor when it finds) -----------------

    bool LocateNode(TNodeId node);
    // Kind "E"/"A" and PIS 0, from the second entry on; the inscription type
    // is not compared.
    bool LocateEmployer(qint64 inscription);
    // The first "F"/"C" entry of that employer.
    bool LocateFirstBond(int inscriptionType, qint64 inscription);
    // Exact match on the bond key and the kind letter.
    bool LocateBond(int inscriptionType, int category, const QString& kind, TDateTime admission, qint64 pis,
                    qint64 inscription);

    // ---- counting ------------------------------------------------------

    // "F"/"C" entries of the employer of that node.
    int CountEmployerBonds(TNodeId employerNode) const;
    // "F"/"C" entries in one of the states; with stopAtFirst it answers 0 or 1.
    int CountBondsInStates(std::initializer_list<int> states, bool stopAtFirst = false) const;
    int CountEmployerBondsInStates(TNodeId employerNode, std::initializer_list<int> states) const;
    // Entries of any kind in state 1.
    int CountParticipating() const;

    // ---- changing the tree ---------------------------------------------

    // Removes a node and everything below it (an employer takes its bonds
    // along); removing a worker or change recomputes its employer's status.
    void RemoveNode(TNodeId node);
    // New nodes for records the register frames insert; each returns the
    // new node and sets the cursor on it.
    TNodeId AddRoot(const QString& name, int inscriptionType, qint64 inscription, const QString& kind);
    TNodeId AddEmployer(const QString& name, int inscriptionType, qint64 inscription, const QString& kind);
    TNodeId AddWorker(TNodeId employerNode, const QString& name, qint64 pis, int category, TDateTime admission,
                      int state = 0);
    void RenameNode(TNodeId node, const QString& text);
    // A worker's name is shared by all its bonds: every worker node of the PIS.
    void RenameWorker(qint64 pis, const QString& name);
    // The movement state of a worker entry, its icon, and its employer's
    // status and icon.
    void SetEntryState(TNodeId node, int state);
    // The bank's account situation of an employer or worker entry, as the
    // balance load reports it.
    void SetEntryAccountSituation(TNodeId node, int situation);
    // The employer's status and icon from its entries: 1 when one is in
    // state 1, else 2 when it has entries and none in state 0, else 0 (a
    // change entry counts as state 0).
    void RecomputeEmployerStatus(TNodeId employerNode);

    // ---- the database --------------------------------------------------

    // IC_ESTADO_MOVIMENTO of the one bond of that full key. Database errors
    // propagate to the caller's transaction.
    void SetBondState(int inscriptionType, int state, TDateTime admission, int category, qint64 pis,
                      qint64 inscription);
    // IC_ESTADO_MOVIMENTO := state for every bond of the employer whose state
    // is in the set, in one statement.
    void SetEmployerBondsState(int inscriptionType, int state, std::initializer_list<int> fromStates,
                               qint64 inscription);
    // Deletes the open movement and sets the payment date to the null date.
    void ClearOpenMovement();

    // Resolves a pending registration change node: asks "990301" (Yes, No,
    // Cancel) and applies the answer in one transaction. Removes the change
    // nodes of the bond and renames the worker nodes as the answer requires.
    TChangeOutcome ResolveChangeNode(TNodeId node);

    // ---- what a selection enables --------------------------------------

    // The commands for the selected node (kNoNode: nothing selected) on a tab;
    // movementOpen: a movement is open (payment date above zero).
    TTreeCommands Commands(TNodeId selected, TTreeTab tab, bool movementOpen) const;

    // ---- notification --------------------------------------------------

    // Returns a ticket for Unsubscribe.
    int Subscribe(TTreeListener listener);
    void Unsubscribe(int ticket);

    // ---- the root, as the register objects use it ----------------------

    struct RootEntry {
        int inscriptionType = 0;
        qint64 inscription = 0;
        QString kind;  // "R" responsible party only, "A" also an employer
    };
    std::optional<RootEntry> Root() const;
    // Sets the root entry's key and kind (adds a root without text when the
    // tree is empty).
    void SetRoot(const RootEntry& root);
    void SetRootKind(const QString& kind);

    // The icon of a worker entry in that movement state, and of an employer
    // of that status.
    static int WorkerIcon(int state);
    static int EmployerIcon(int status);

private:
    TRecArvore& Append(TRecArvore entry);
    void SetCurrent(int index);
    void Notify(TTreeEvent::Kind kind, TNodeId node);
    int EmployerStatusOf(int employerIndex) const;
    int EmployerIndexOf(int index) const;

    void Reindex();
    void RefreshCurrent();
    TNodeId InsertEntry(int index, TRecArvore entry);

    TArrArvore entries_;
    std::unordered_map<TNodeId, int> index_;  // node -> position in entries_
    QString failureText_;
    int current_ = -1;
    TRecArvore currentEntry_;
    TNodeId nextNode_ = 1;
    QString messageCode_;
    std::vector<std::pair<int, TTreeListener>> listeners_;
    int nextTicket_ = 1;
};

// The program-wide tree.
TArvore& Arvore();
