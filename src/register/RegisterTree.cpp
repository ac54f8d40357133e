/*
 * Keeps the register tree as a flat list of entries (root, employers, bonds and pending name
 * changes) plus a map from node id to list position. The tree is built from a single query and
 * offers lookups, counts, edits and the command state each selection enables. An employer's
 * descendants follow it contiguously, and the counting and status scans stop at the next entry of
 * employer level or above, so inserts must keep that order. Structural edits reindex, resync the
 * cursor's copy and notify listeners; bond-state edits also recompute the parent employer's status
 * and icon.
 */
#include "register/RegisterTree.h"

#include "db/unTDBUtils.h"
#include "register/BondKey.h"
#include "register/unAlteracaoCadastral.h"
#include "register/unTrabalhador.h"
#include "shell/Messages.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_set>

namespace {

// Message code used whenever the database cannot be read or written.
const QString kDatabaseError = QStringLiteral("0144");

// One query for the whole tree: every employer row (the responsible party
// too), its bonds with their worker, and the bank's account rows of each
// bond, with the flag of a pending name change on that account. The order
// makes an employer's rows contiguous, which the walk and every scan of the
// entries rely on.
const char* const kMainQuery =
    "SELECT E.NU_TIPO_INSO_EMPRA, E.NU_INSCRICAO, TRIM(E.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL, "
    "COALESCE(V.NU_PIS, 0) AS NU_PIS, TRIM(T.NO_EMPREGADO) AS NO_EMPREGADO, "
    "COALESCE(V.IC_ESTADO_MOVIMENTO, 0) AS IC_ESTADO_MOVIMENTO, E.IC_ESTADO_EMPRESA, V.NU_CATEGORIA, "
    "V.DT_ADMISSAO_VINCULO, V.IC_VALIDACAO_VINCULO, C.NO_EMPREGADO AS NO_EMPREGADO_ALT_CAD, "
    "C.NU_SITUACAO_CONTA_EMPRESA, C.NU_SITUACAO_CONTA_EMPREGADO, "
    "CASE WHEN EXISTS (SELECT 1 FROM QDVTBG05_ALTERACAO_CADASTRAL A "
    "WHERE A.NU_TIPO_INSO_EMPRA = V.NU_TIPO_INSO_EMPRA AND A.NU_INSCRICAO = V.NU_INSCRICAO "
    "AND A.NU_PIS = V.NU_PIS AND A.NU_CATEGORIA = V.NU_CATEGORIA "
    "AND A.DT_ADMISSAO_VINCULO = V.DT_ADMISSAO_VINCULO AND A.NU_TIPO_ALTERACAO = 406 "
    "AND A.IC_CONFIRMACAO = 'N' AND A.NU_EMPREGADO_MOLVI_ALT_CDSTL = C.NU_EMPREGADO_MOLVI) "
    "THEN 'N' ELSE 'S' END AS IC_CONFIRMACAO, "
    "V.IC_ESTADO_MOVIMENTO AS ESTADO_VINCULO "
    "FROM QDVTBG02_EMPRESA E "
    "LEFT JOIN QDVTBG04_VINCULO_EMPREGATICIO V ON V.NU_TIPO_INSO_EMPRA = E.NU_TIPO_INSO_EMPRA "
    "AND V.NU_INSCRICAO = E.NU_INSCRICAO "
    "LEFT JOIN QDVTBG03_EMPREGADO T ON T.NU_PIS = V.NU_PIS "
    "LEFT JOIN QDVTBG10_CONTA_EMPREGADO_KAVO C ON C.NU_TIPO_INSO_EMPRA = V.NU_TIPO_INSO_EMPRA "
    "AND C.NU_INSCRICAO = V.NU_INSCRICAO AND C.NU_PIS = V.NU_PIS AND C.NU_CATEGORIA = V.NU_CATEGORIA "
    "AND C.DT_ADMISSAO_VINCULO = V.DT_ADMISSAO_VINCULO "
    "ORDER BY E.NO_RAZAO_SOCIAL, E.NU_TIPO_INSO_EMPRA, E.NU_INSCRICAO, T.NO_EMPREGADO, "
    "C.NU_SITUACAO_CONTA_EMPREGADO";

// Column positions of the main query, read by position: by name costs a
// search per value over ten thousand rows.
enum Column {
    // Must match the order of kMainQuery's SELECT list: adding or moving a column there means
    // changing these positions too.
    kType, kInscription, kCompanyName, kPis, kWorkerName, kState, kCompanyKind, kCategory, kAdmission, kValidation,
    kBankName, kCompanySituation, kWorkerSituation, kConfirmation, kRawState
};

bool IsEmployerKind(const QString& kind)
{
    // Kinds E and A are employer rows; R, the responsible party alone, is not.
    return kind == QLatin1String("E") || kind == QLatin1String("A");
}

bool InStates(int state, std::initializer_list<int> states)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

bool IsClosedIcon(int icon)
{
    // Icons of entries that can no longer be marked: closed employers, and closed or processed
    // bonds.
    return icon == tree_icon::kWorkerClosed || icon == tree_icon::kEmployerClosed ||
           icon == tree_icon::kWorkerProcessed;
}

bool IsParticipatingIcon(int icon)
{
    return icon == tree_icon::kEmployerParticipating || icon == tree_icon::kWorkerParticipating;
}

// The status an employer gets from the movement states of its bonds.
struct StatusTally {
    // Set once any bond was added, to tell an employer without bonds from one whose bonds are all
    // closed.
    bool any = false;
    bool anyParticipating = false;
    bool anyIdle = false;
    void Add(int state)
    {
        any = true;
        anyParticipating = anyParticipating || state == 1;
        anyIdle = anyIdle || state == 0;
    }
    // Any bond in state 1 gives 1. Bonds none of which is idle give 2. Otherwise the result is 0.
    // So states {2,3} give 2, {0,2} give 0, {1,0} give 1, and no bonds give 0.
    int Status() const
    {
        if (anyParticipating)
            return 1;
        if (any && !anyIdle)
            return 2;
        return 0;
    }
};

int SituationOf(const TField& field)
{
    // -1 stands for no account row, since the left join leaves the situation null.
    return field.IsNull() ? -1 : field.AsInteger();
}

}  // namespace

TArvore::TArvore() = default;
TArvore::~TArvore() = default;

// State 1 is participating, 2 closed and 3 processed; any other state, 0 included, shows the idle
// icon.
int TArvore::WorkerIcon(int state)
{
    switch (state) {
    case 1:
        return tree_icon::kWorkerParticipating;
    case 2:
        return tree_icon::kWorkerClosed;
    case 3:
        return tree_icon::kWorkerProcessed;
    default:
        return tree_icon::kWorkerIdle;
    }
}

// Employer statuses follow StatusTally: 1 participating, 2 closed, anything else idle.
int TArvore::EmployerIcon(int status)
{
    switch (status) {
    case 1:
        return tree_icon::kEmployerParticipating;
    case 2:
        return tree_icon::kEmployerClosed;
    default:
        return tree_icon::kEmployerIdle;
    }
}

// ------------------------------------------------------------------ building

void TArvore::Clear()
{
    // nextNode_ is not reset here, so node ids handed out before the clear are not issued again.
    entries_.clear();
    index_.clear();
    current_ = -1;
    currentEntry_ = TRecArvore();
    Notify(TTreeEvent::Kind::Reset, kNoNode);
}

TRecArvore& TArvore::Append(TRecArvore entry)
{
    // Appends without reindexing: the new entry's position is the list size before the push.
    entry.node = nextNode_++;
    index_[entry.node] = static_cast<int>(entries_.size());
    entries_.push_back(std::move(entry));
    return entries_.back();
}

QString TArvore::MainQuery()
{
    return QString::fromLatin1(kMainQuery);
}

bool TArvore::Build(const Progress& progress)
{
    // Clears the outcome of the previous build; Clear also empties the list and sends a Reset.
    messageCode_.clear();
    failureText_.clear();
    Clear();
    try {
        TDataSetPtr rows = global::Db().Select(MainQuery());
        // No rows at all: returns false with neither message code nor failure text.
        if (rows->IsEmpty())
            return false;
        const int rowCount = rows->RecordCount();

        // The root: the responsible party only ("R"), else the responsible
        // party that is also an employer ("A").
        int rootRow = -1;
        int alsoEmployerRow = -1;
        // First scan: an R row wins as soon as it is found, and the first A row is kept only as a
        // fallback.
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const QString kind = rows->Fields(kCompanyKind).AsString();
            if (kind == QLatin1String("R")) {
                rootRow = rows->RecNo();
                break;
            }
            if (kind == QLatin1String("A") && alsoEmployerRow < 0)
                alsoEmployerRow = rows->RecNo();
        }
        if (rootRow < 0)
            rootRow = alsoEmployerRow;
        // Neither R nor A: no tree is built, the failure text explains why, and the list stays
        // empty.
        if (rootRow < 0) {
            failureText_ = QStringLiteral("Não existe responsável cadastrado.");
            return false;
        }
        // Every row makes at most one worker or one change entry, plus the
        // root and the employers.
        entries_.reserve(static_cast<std::size_t>(rowCount) + 1);
        index_.reserve(static_cast<std::size_t>(rowCount) + 1);

        // Goes back to the chosen row to read the root's fields from it.
        rows->First();
        for (int i = 0; i < rootRow; ++i)
            rows->Next();
        TRecArvore root;
        root.inscriptionType = rows->Fields(kType).AsInteger();
        root.inscription = rows->Fields(kInscription).AsInt64();
        root.kind = rows->Fields(kCompanyKind).AsString();
        root.level = tree_level::kRoot;
        root.text = rows->Fields(kCompanyName).AsString();
        root.icon = tree_icon::kRoot;
        // The root is always appended first; RootNode and Root rely on that position.
        const TNodeId rootNode = Append(std::move(root)).node;

        // The walk. An employer's status is known once its last row is read,
        // so its icon is set then rather than by asking the database again.
        using BondId = std::tuple<qint64, int, double>;  // PIS, category, admission
        // Maps each bond already shown under the current employer to its node. It is cleared at
        // every new employer, so the employer itself need not be part of the key.
        std::map<BondId, TNodeId> workerOfBond;          // of the current employer
        int lastType = 0;
        qint64 lastInscription = 0;
        bool first = true;
        int employerIndex = -1;  // -1: the rows belong to no employer node ("R")
        StatusTally tally;
        // Sets the finished employer's status and icon from the tally. It must run before the
        // tally is reset for the next employer, and once more after the last row.
        const auto closeEmployer = [&] {
            if (employerIndex < 0)
                return;
            TRecArvore& employer = entries_[static_cast<std::size_t>(employerIndex)];
            employer.state = tally.Status();
            employer.icon = EmployerIcon(employer.state);
        };
        // Copies the bond key, account situation and validation flag from its bond, so a change
        // can be located and resolved like the bond. Its text is the bank's name and its state is
        // 0.
        const auto addChange = [&](TNodeId workerNode, const TDataSet& row) {
            const TRecArvore& worker = entries_[static_cast<std::size_t>(index_.at(workerNode))];
            TRecArvore change;
            change.inscriptionType = worker.inscriptionType;
            change.inscription = worker.inscription;
            change.pis = worker.pis;
            change.category = worker.category;
            change.admission = worker.admission;
            change.accountSituation = worker.accountSituation;
            change.validate = worker.validate;
            change.kind = QStringLiteral("C");
            change.state = 0;
            change.parent = workerNode;
            change.level = tree_level::kChange;
            change.text = row.Fields(kBankName).AsString();
            change.icon = tree_icon::kChange;
            Append(std::move(change));
        };
        // Called only while employerIndex points at an employer. The bond takes the employer
        // entry's inscription rather than the row's.
        const auto addWorker = [&](const TDataSet& row) {
            const TRecArvore& employer = entries_[static_cast<std::size_t>(employerIndex)];
            TRecArvore worker;
            worker.inscriptionType = employer.inscriptionType;
            worker.inscription = employer.inscription;
            worker.pis = row.Fields(kPis).AsInt64();
            worker.category = row.Fields(kCategory).AsInteger();
            // A missing admission becomes the null date, which also feeds the bond id below.
            worker.admission = row.Fields(kAdmission).AsDateOrNull();
            // kState is coalesced to 0 in the query, so a bond without a movement state shows as
            // idle. The tally reads the raw column instead.
            worker.state = row.Fields(kState).AsInteger();
            worker.accountSituation = SituationOf(row.Fields(kWorkerSituation));
            worker.kind = QStringLiteral("F");
            worker.validate = row.Fields(kValidation).AsString() == QLatin1String("S");
            worker.parent = employer.node;
            worker.level = tree_level::kWorker;
            worker.text = row.Fields(kWorkerName).AsString();
            worker.icon = WorkerIcon(worker.state);
            // Only the states a bond can be in count for the employer's
            // status; a bond without a state is not counted at all.
            const TField raw = row.Fields(kRawState);
            if (!raw.IsNull() && InStates(raw.AsInteger(), {0, 1, 2, 3}))
                tally.Add(raw.AsInteger());
            // The bond id is PIS, category and the admission's day count. Rows carrying the same
            // id later add only their pending change.
            const BondId bond{worker.pis, worker.category, worker.admission.Value()};
            const TNodeId node = Append(std::move(worker)).node;
            workerOfBond.emplace(bond, node);
            if (row.Fields(kConfirmation).AsString() == QLatin1String("N"))
                addChange(node, row);
        };

        int position = 0;
        // Second scan over all rows. A row of the same employer as the row before adds a bond or a
        // change. A row of another employer closes the previous one and may open a new employer
        // entry.
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const TDataSet& row = *rows;
            const int type = row.Fields(kType).AsInteger();
            const qint64 inscription = row.Fields(kInscription).AsInt64();
            // The type is compared too: a CEI and a CNPJ may share the number,
            // and their bonds must not end up under one another.
            if (!first && type == lastType && inscription == lastInscription) {
                // Rows under an R employer (employerIndex -1) and rows without a bond (PIS
                // coalesced to 0) add nothing.
                if (employerIndex >= 0 && row.Fields(kPis).AsInt64() > 0) {
                    const BondId bond{row.Fields(kPis).AsInt64(), row.Fields(kCategory).AsInteger(),
                                      row.Fields(kAdmission).AsDateOrNull().Value()};
                    // A bond's second account row adds only its pending
                    // change. Two bonds of one worker name may interleave
                    // their account rows, so the bond is looked up rather
                    // than compared with the row before.
                    const auto known = workerOfBond.find(bond);
                    if (known != workerOfBond.end()) {
                        if (row.Fields(kConfirmation).AsString() == QLatin1String("N"))
                            addChange(known->second, row);
                    } else {
                        addWorker(row);
                    }
                }
            } else {
                // Closed before the reset below, while the tally still holds the previous
                // employer's bonds.
                closeEmployer();
                first = false;
                lastType = type;
                lastInscription = inscription;
                workerOfBond.clear();
                tally = StatusTally();
                employerIndex = -1;
                const QString kind = row.Fields(kCompanyKind).AsString();
                // An R row opens no employer node, and the rows that follow it are skipped until
                // the inscription changes.
                if (IsEmployerKind(kind)) {
                    TRecArvore employer;
                    employer.inscriptionType = type;
                    employer.inscription = inscription;
                    employer.accountSituation = SituationOf(row.Fields(kCompanySituation));
                    employer.kind = kind;
                    employer.parent = rootNode;
                    employer.level = tree_level::kEmployer;
                    employer.text = row.Fields(kCompanyName).AsString();
                    Append(std::move(employer));
                    // Kept as a position: a later push_back may reallocate the vector and
                    // invalidate a reference, but not this index.
                    employerIndex = static_cast<int>(entries_.size()) - 1;
                    // The employer's first row may already carry its first bond.
                    if (row.Fields(kPis).AsInt64() > 0)
                        addWorker(row);
                }
            }
            // Progress is reported after each row as (rows done, row count), and a final call
            // reports completion.
            if (progress)
                progress(++position, rowCount);
        }
        closeEmployer();
        if (progress)
            progress(rowCount, rowCount);
    } catch (const std::exception&) {
        // Any exception ends the build with code 0144. The list keeps whatever was appended before
        // the throw, and listeners are told to reload it.
        messageCode_ = kDatabaseError;
        Notify(TTreeEvent::Kind::Reset, kNoNode);
        return false;
    }
    // Listeners get one Reset for the whole build, not an event per entry.
    Notify(TTreeEvent::Kind::Reset, kNoNode);
    return true;
}

// ------------------------------------------------------------------- reading

const TRecArvore* TArvore::Find(TNodeId node) const
{
    const int at = IndexOf(node);
    return at < 0 ? nullptr : &entries_[static_cast<std::size_t>(at)];
}

int TArvore::IndexOf(TNodeId node) const
{
    const auto found = index_.find(node);
    return found == index_.end() ? -1 : found->second;
}

TNodeId TArvore::RootNode() const
{
    // The first entry counts as the root only when it has root level; an empty list or a rootless
    // tree gives kNoNode.
    if (entries_.empty() || entries_.front().level != tree_level::kRoot)
        return kNoNode;
    return entries_.front().node;
}

std::vector<TNodeId> TArvore::Children(TNodeId node) const
{
    std::vector<const TRecArvore*> children;
    // Scans the whole list, so each call is linear in the number of entries; kNoNode never has
    // children.
    for (const TRecArvore& entry : entries_)
        if (entry.parent == node && node != kNoNode)
            children.push_back(&entry);
    // The tree view sorts by text; equal texts keep the list order.
    std::stable_sort(children.begin(), children.end(), [](const TRecArvore* a, const TRecArvore* b) {
        return QString::localeAwareCompare(a->text, b->text) < 0;
    });
    std::vector<TNodeId> nodes;
    nodes.reserve(children.size());
    for (const TRecArvore* child : children)
        nodes.push_back(child->node);
    return nodes;
}

int TArvore::EmployerIndexOf(int index) const
{
    // Walks up the parent chain: a change climbs to its bond and then to the employer. The root,
    // being below employer level, gives -1, as does an index of -1.
    while (index >= 0) {
        const TRecArvore& entry = entries_[static_cast<std::size_t>(index)];
        if (entry.level == tree_level::kEmployer)
            return index;
        if (entry.level < tree_level::kEmployer)
            return -1;
        index = IndexOf(entry.parent);
    }
    return -1;
}

TNodeId TArvore::EmployerOf(TNodeId node) const
{
    const int at = EmployerIndexOf(IndexOf(node));
    return at < 0 ? kNoNode : entries_[static_cast<std::size_t>(at)].node;
}

// -------------------------------------------------------------------- cursor

void TArvore::SetCurrent(int index)
{
    current_ = index;
    // Keeps a copy of the entry, so the cursor's fields survive list changes until RefreshCurrent.
    currentEntry_ = index < 0 ? TRecArvore() : entries_[static_cast<std::size_t>(index)];
}

// After entries moved: the cursor follows its node; a removed node leaves
// the copy of its fields but no position.
void TArvore::RefreshCurrent()
{
    if (currentEntry_.node == kNoNode) {
        current_ = -1;
        return;
    }
    // Finds the node's new position after reindexing; -1 when the node was removed, and then the
    // old copy stays.
    current_ = IndexOf(currentEntry_.node);
    if (current_ >= 0)
        currentEntry_ = entries_[static_cast<std::size_t>(current_)];
}

// ------------------------------------------------------------------ locating

bool TArvore::LocateNode(TNodeId node)
{
    const int at = IndexOf(node);
    if (at < 0)
        return false;
    SetCurrent(at);
    return true;
}

bool TArvore::LocateEmployer(qint64 inscription)
{
    // Starts after the root. It matches the inscription number but not its type, so the first
    // employer in list order with that number wins, whatever its type.
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        const TRecArvore& entry = entries_[i];
        if (entry.inscription == inscription && IsEmployerKind(entry.kind) && entry.pis == 0 &&
            entry.level == tree_level::kEmployer) {
            SetCurrent(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

bool TArvore::LocateFirstBond(int inscriptionType, qint64 inscription)
{
    // The first bond of that employer in list order, which need not be the first one the view
    // shows after sorting by text.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const TRecArvore& entry = entries_[i];
        if (entry.inscriptionType == inscriptionType && entry.inscription == inscription && entry.pis != 0 &&
            entry.IsBond()) {
            SetCurrent(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

bool TArvore::LocateBond(int inscriptionType, int category, const QString& kind, TDateTime admission, qint64 pis,
                         qint64 inscription)
{
    // Matches every key field and the kind, so passing kind "C" finds the bond's pending change
    // instead of the bond itself.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const TRecArvore& entry = entries_[i];
        if (entry.pis == pis && entry.inscription == inscription && entry.inscriptionType == inscriptionType &&
            entry.category == category && entry.admission == admission && entry.kind == kind) {
            SetCurrent(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------ counting

int TArvore::CountEmployerBonds(TNodeId employerNode) const
{
    const int at = IndexOf(employerNode);
    if (at < 0)
        return 0;
    int count = 0;
    // Relies on contiguity: the scan ends at the next entry of employer level or above, that is,
    // the next employer.
    for (std::size_t i = static_cast<std::size_t>(at) + 1; i < entries_.size(); ++i) {
        const TRecArvore& entry = entries_[i];
        if (entry.level <= tree_level::kEmployer)
            break;
        if (entry.IsBond())
            ++count;
    }
    return count;
}

// With stopAtFirst the count is 0 or 1, which is all the "is there any" tests in Commands need.
int TArvore::CountBondsInStates(std::initializer_list<int> states, bool stopAtFirst) const
{
    int count = 0;
    for (const TRecArvore& entry : entries_) {
        if (entry.IsBond() && InStates(entry.state, states)) {
            ++count;
            if (stopAtFirst)
                break;
        }
    }
    return count;
}

int TArvore::CountEmployerBondsInStates(TNodeId employerNode, std::initializer_list<int> states) const
{
    const int at = IndexOf(employerNode);
    if (at < 0)
        return 0;
    int count = 0;
    for (std::size_t i = static_cast<std::size_t>(at) + 1; i < entries_.size(); ++i) {
        const TRecArvore& entry = entries_[i];
        if (entry.level <= tree_level::kEmployer)
            break;
        if (entry.IsBond() && InStates(entry.state, states))
            ++count;
    }
    return count;
}

int TArvore::CountParticipating() const
{
    // Counts every entry in state 1. Employers store their status in state, so participating
    // employers are counted along with participating bonds.
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const TRecArvore& entry) { return entry.state == 1; }));
}

// ---------------------------------------------------------- changing the tree

void TArvore::Reindex()
{
    // Rebuilds the whole node-to-position map, since every position after an insert or removal
    // shifts.
    index_.clear();
    index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i)
        index_[entries_[i].node] = static_cast<int>(i);
}

TNodeId TArvore::InsertEntry(int index, TRecArvore entry)
{
    // Draws from the same counter as Append, so ids stay unique across builds and edits.
    entry.node = nextNode_++;
    const TNodeId node = entry.node;
    entries_.insert(entries_.begin() + index, std::move(entry));
    Reindex();
    // The new entry becomes the cursor before listeners hear of it.
    SetCurrent(index);
    Notify(TTreeEvent::Kind::Added, node);
    return node;
}

void TArvore::RemoveNode(TNodeId node)
{
    const int at = IndexOf(node);
    if (at < 0)
        return;
    const int level = entries_[static_cast<std::size_t>(at)].level;
    // The employer is looked up before removal, because afterwards the removed node can no longer
    // be walked up.
    const TNodeId employer = level > tree_level::kEmployer ? EmployerOf(node) : kNoNode;
    // A parent always precedes its children in the list, so one pass from
    // the node collects everything below it.
    std::unordered_set<TNodeId> removed{node};
    for (std::size_t i = static_cast<std::size_t>(at) + 1; i < entries_.size(); ++i)
        if (removed.count(entries_[i].parent) != 0)
            removed.insert(entries_[i].node);
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const TRecArvore& entry) { return removed.count(entry.node) != 0; }),
                   entries_.end());
    Reindex();
    RefreshCurrent();
    // Listeners get one Removed event for the top node only. Its data is gone, so the event
    // carries just the id.
    Notify(TTreeEvent::Kind::Removed, node);
    // Removing a bond or a change updates its employer's status; removing an employer or the root
    // recomputes nothing.
    if (employer != kNoNode)
        RecomputeEmployerStatus(employer);
}

TNodeId TArvore::AddRoot(const QString& name, int inscriptionType, qint64 inscription, const QString& kind)
{
    // An existing root is updated in place and keeps its node id; otherwise a new root is inserted
    // at position 0.
    if (const int at = IndexOf(RootNode()); at >= 0) {
        TRecArvore& root = entries_[static_cast<std::size_t>(at)];
        root.inscriptionType = inscriptionType;
        root.inscription = inscription;
        root.kind = kind;
        root.text = name;
        SetCurrent(at);
        Notify(TTreeEvent::Kind::Changed, root.node);
        return root.node;
    }
    TRecArvore root;
    root.inscriptionType = inscriptionType;
    root.inscription = inscription;
    root.kind = kind;
    root.level = tree_level::kRoot;
    root.text = name;
    root.icon = tree_icon::kRoot;
    return InsertEntry(0, std::move(root));
}

TNodeId TArvore::AddEmployer(const QString& name, int inscriptionType, qint64 inscription, const QString& kind)
{
    const TNodeId root = RootNode();
    if (root == kNoNode)
        return kNoNode;
    TRecArvore employer;
    employer.inscriptionType = inscriptionType;
    employer.inscription = inscription;
    employer.kind = kind;
    employer.parent = root;
    employer.level = tree_level::kEmployer;
    employer.text = name;
    employer.icon = EmployerIcon(0);
    // Appended after every other entry, which keeps each employer's entries contiguous.
    return InsertEntry(EntryCount(), std::move(employer));
}

TNodeId TArvore::AddWorker(TNodeId employerNode, const QString& name, qint64 pis, int category, TDateTime admission,
                           int state)
{
    const int at = IndexOf(employerNode);
    // Only employer nodes take workers; any other node gives kNoNode and nothing changes.
    if (at < 0 || entries_[static_cast<std::size_t>(at)].level != tree_level::kEmployer)
        return kNoNode;
    const TRecArvore& employer = entries_[static_cast<std::size_t>(at)];
    TRecArvore worker;
    worker.inscriptionType = employer.inscriptionType;
    worker.inscription = employer.inscription;
    worker.pis = pis;
    worker.category = category;
    worker.admission = admission;
    worker.state = state;
    worker.kind = QStringLiteral("F");
    worker.parent = employerNode;
    worker.level = tree_level::kWorker;
    worker.text = name;
    worker.icon = WorkerIcon(state);
    // After the employer's last entry, keeping its entries contiguous.
    int end = at + 1;
    while (end < EntryCount() && entries_[static_cast<std::size_t>(end)].level > tree_level::kEmployer)
        ++end;
    const TNodeId node = InsertEntry(end, std::move(worker));
    RecomputeEmployerStatus(employerNode);
    return node;
}

void TArvore::RenameNode(TNodeId node, const QString& text)
{
    const int at = IndexOf(node);
    if (at < 0)
        return;
    entries_[static_cast<std::size_t>(at)].text = text;
    if (at == current_)
        currentEntry_.text = text;
    Notify(TTreeEvent::Kind::Changed, node);
}

void TArvore::RenameWorker(qint64 pis, const QString& name)
{
    // Collects every bond of the PIS across all employers, then renames each with its own Changed
    // event. Change entries keep the bank's name.
    std::vector<TNodeId> renamed;
    for (TRecArvore& entry : entries_)
        if (entry.kind == QLatin1String("F") && entry.pis == pis)
            renamed.push_back(entry.node);
    for (const TNodeId node : renamed)
        RenameNode(node, name);
}

void TArvore::SetEntryState(TNodeId node, int state)
{
    const int at = IndexOf(node);
    if (at < 0)
        return;
    TRecArvore& entry = entries_[static_cast<std::size_t>(at)];
    // Only bond entries (kind F) take a state here; employers get theirs from
    // RecomputeEmployerStatus.
    if (entry.kind != QLatin1String("F"))
        return;
    entry.state = state;
    entry.icon = WorkerIcon(state);
    if (at == current_)
        RefreshCurrent();
    Notify(TTreeEvent::Kind::Changed, node);
    // The parent employer's status and icon follow the new bond state.
    RecomputeEmployerStatus(entry.parent);
}

void TArvore::SetEntryAccountSituation(TNodeId node, int situation)
{
    const int at = IndexOf(node);
    if (at < 0)
        return;
    entries_[static_cast<std::size_t>(at)].accountSituation = situation;
    // Sends no event, since the account situation is not part of any tree event.
    if (at == current_)
        currentEntry_.accountSituation = situation;
}

int TArvore::EmployerStatusOf(int employerIndex) const
{
    const TNodeId employer = entries_[static_cast<std::size_t>(employerIndex)].node;
    // The status is a property of the bonds: a pending change is shown under
    // its bond but is not a bond of its own. Counting it as a bond in state 0
    // would turn an employer whose bonds are all closed back into an editable
    // one the first time any of its states changed, unlike the status the
    // same employer gets when the tree is built.
    StatusTally tally;
    for (std::size_t i = static_cast<std::size_t>(employerIndex) + 1; i < entries_.size(); ++i) {
        const TRecArvore& entry = entries_[i];
        if (entry.level <= tree_level::kEmployer)
            break;
        // Only direct bond children (kind F) count; their pending changes are skipped.
        if (entry.parent == employer && entry.kind == QLatin1String("F"))
            tally.Add(entry.state);
    }
    return tally.Status();
}

void TArvore::RecomputeEmployerStatus(TNodeId employerNode)
{
    const int at = IndexOf(employerNode);
    if (at < 0 || entries_[static_cast<std::size_t>(at)].level != tree_level::kEmployer)
        return;
    TRecArvore& employer = entries_[static_cast<std::size_t>(at)];
    const int status = EmployerStatusOf(at);
    const int icon = EmployerIcon(status);
    // No change means no event: listeners hear only of a real status or icon change.
    if (employer.state == status && employer.icon == icon)
        return;
    employer.state = status;
    employer.icon = icon;
    if (at == current_)
        RefreshCurrent();
    Notify(TTreeEvent::Kind::Changed, employerNode);
}

// -------------------------------------------------------------- the database

void TArvore::SetBondState(int inscriptionType, int state, TDateTime admission, int category, qint64 pis,
                           qint64 inscription)
{
    // The key builds the WHERE clause over the bond's five key columns. Only the database row
    // changes, not the tree.
    const TBondKey key{inscriptionType, inscription, pis, category, admission};
    global::Db().Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = ") +
                         QString::number(state) + QStringLiteral(" WHERE ") + key.Where());
}

void TArvore::SetEmployerBondsState(int inscriptionType, int state, std::initializer_list<int> fromStates,
                                    qint64 inscription)
{
    QStringList states;
    for (const int from : fromStates)
        states << QString::number(from);
    // With no source states nothing is run.
    if (states.isEmpty())
        return;
    // Only bonds of that employer whose current state is one of the source states change.
    global::Db().Execute(
        QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = %1 WHERE NU_TIPO_INSO_EMPRA = %2 "
                       "AND NU_INSCRICAO = %3 AND IC_ESTADO_MOVIMENTO IN (%4)")
            .arg(QString::number(state), QString::number(inscriptionType), QString::number(inscription),
                 states.join(QStringLiteral(", "))));
}

void TArvore::ClearOpenMovement()
{
    // Deletes every row of the open-movement table and clears the global payment date.
    global::Db().Execute(QStringLiteral("DELETE FROM QDVTBG01_ABERTURA_RECOLHIMENTO"));
    global::SetPaymentDate(global::NullDate());
}

// ------------------------------------------------------- pending name change

TChangeOutcome TArvore::ResolveChangeNode(TNodeId node)
{
    TChangeOutcome outcome;
    const TRecArvore* found = Find(node);
    if (found == nullptr || found->kind != QLatin1String("C"))
        return outcome;
    // RemoveNode erases from the vector, which would leave the found pointer dangling.
    const TRecArvore change = *found;  // the list changes below
    // Whatever the outcome, the caller is told to select the bond the change hangs under.
    outcome.select = change.parent;

    // "Keep the register's name?": Yes confirms the change for the bank, No
    // adopts the bank's name.
    const int answer = ShowMessageCode(QStringLiteral("990301"), DialogKind::Confirmation, 0, QString(),
                                       buttons::kBitYes, buttons::kYesNoCancel);
    // Cancel, or closing the dialog, leaves both the database and the tree untouched.
    if (answer != results::kYes && answer != results::kNo) {
        outcome.resolution = TChangeResolution::Cancelled;
        return outcome;
    }
    QString name = change.text;
    if (answer == results::kNo) {
        TTrabalhador worker;
        worker.name = change.text;
        if (!worker.ValidateName()) {
            outcome.resolution = TChangeResolution::InvalidName;
            outcome.messageCode = worker.MessageCode();
            // Shown as "99" plus the validator's code padded to four digits, so code 12 becomes
            // 990012.
            ShowMessageCode(QStringLiteral("99") + outcome.messageCode.rightJustified(4, QLatin1Char('0')),
                            DialogKind::Error);
            return outcome;
        }
        name = worker.name;  // as validated: without surrounding blanks
    }
    try {
        // The resolution is committed as one transaction. An exception skips the commit, shows
        // 990144 and leaves the tree as it was.
        TransactionGuard guard(global::Db());
        TAlteracaoCadastral resolver;
        // "N" adopts the bank's name, "S" keeps the register's.
        resolver.ResolveChange(change.inscriptionType, change.category,
                               answer == results::kNo ? QStringLiteral("N") : QStringLiteral("S"), name,
                               change.admission, change.pis, change.inscription);
        guard.Commit();
    } catch (const std::exception&) {
        outcome.resolution = TChangeResolution::Failed;
        outcome.messageCode = kDatabaseError;
        ShowMessageCode(QStringLiteral("99") + kDatabaseError, DialogKind::Error);
        return outcome;
    }
    // The database has what the answer said: now the tree follows it. Either
    // way the bond has no pending change left.
    if (answer == results::kNo)
        RenameWorker(change.pis, name);
    // Every change under that bond is removed, not only the one chosen.
    for (const TNodeId sibling : Children(change.parent))
        if (const TRecArvore* entry = Find(sibling); entry != nullptr && entry->kind == QLatin1String("C"))
            RemoveNode(sibling);
    // The bond becomes the cursor.
    LocateNode(change.parent);
    if (answer == results::kYes) {
        // Told only once it is true.
        ShowMessageCode(QStringLiteral("990302"), DialogKind::Information, 0, QString(), buttons::kBitOk,
                        buttons::kOk);
        outcome.resolution = TChangeResolution::Confirmed;
    } else {
        outcome.resolution = TChangeResolution::Rejected;
    }
    return outcome;
}

// ------------------------------------------------------ what a selection does

TTreeCommands TArvore::Commands(TNodeId selected, TTreeTab tab, bool movementOpen) const
{
    TTreeCommands c;
    const TRecArvore* entry = Find(selected);
    if (entry == nullptr)
        return c;
    const bool registerTab = tab == TTreeTab::Register;
    const int level = entry->level;
    const int icon = entry->icon;
    c.selected = true;
    c.level = level;
    c.icon = icon;
    // Closed and processed bonds cannot be altered, deleted or given balance occurrences.
    const bool workerClosed = icon == tree_icon::kWorkerClosed || icon == tree_icon::kWorkerProcessed;

    if (registerTab) {
        switch (level) {
        case tree_level::kRoot:
            c.frame = TTreeFrame::Responsible;
            c.contextMenu = TTreeMenu::Responsible;
            break;
        case tree_level::kEmployer:
            c.frame = TTreeFrame::Employer;
            c.contextMenu = TTreeMenu::Employer;
            break;
        default:
            c.frame = TTreeFrame::Worker;
            c.contextMenu = TTreeMenu::Worker;
            break;
        }
        // On the register tab only a closed employer loses the frame's Alter button.
        c.employerFrameAlterEnabled = icon != tree_icon::kEmployerClosed;
        c.employerFrameDeleteEnabled = true;
        c.employerFrameWorkerEnabled = true;
        c.workerFrameAlterEnabled = !workerClosed;
        c.workerFrameDeleteEnabled = !workerClosed;
        c.balanceOccurrenceEnabled = !workerClosed;
        c.printProcessedGuideEnabled = icon == tree_icon::kWorkerProcessed;
    } else {
        // On the movement tab, the root shows the movement frame, whose simulation and closing
        // follow movementOpen.
        switch (level) {
        case tree_level::kRoot:
            c.frame = TTreeFrame::Movement;
            c.movementSimulationEnabled = movementOpen;
            c.movementClosingEnabled = movementOpen;
            break;
        case tree_level::kEmployer:
            c.frame = TTreeFrame::Employer;  // read only
            break;
        case tree_level::kWorker:
            c.frame = TTreeFrame::Complementary;
            c.complementaryEditEnabled = !workerClosed;
            break;
        default:
            break;  // a pending change shows no frame of its own
        }

        if (level == tree_level::kRoot) {
            c.contextMenu = TTreeMenu::Marking;
            c.markAllVisible = true;
            c.unmarkAllVisible = false;
            c.simulationVisible = true;
            // At the root: withdraw needs some closed or processed bond, simulation some
            // participating bond, and mark-all some idle bond. Unmark-all is shown only alongside
            // simulation.
            c.withdrawEnabled = CountBondsInStates({2, 3}, true) > 0;
            c.simulationEnabled = CountBondsInStates({1}, true) > 0;
            c.markAllEnabled = CountBondsInStates({0}, true) > 0;
            c.unmarkAllVisible = c.simulationEnabled;
            c.unmarkAllEnabled = c.unmarkAllVisible;
        } else if (IsParticipatingIcon(icon)) {
            c.contextMenu = TTreeMenu::Unmarking;
            c.unmarkVisible = true;
            c.unmarkEnabled = true;
            c.withdrawEnabled = level == tree_level::kEmployer && CountEmployerBondsInStates(selected, {2, 3}) > 0;
        } else {
            c.contextMenu = TTreeMenu::Marking;
            c.markVisible = true;
            c.markEnabled = true;
            // A pending change can be neither marked nor located.
            if (icon == tree_icon::kChange) {
                c.markEnabled = false;
                c.locateEnabled = false;
            } else if (IsClosedIcon(icon)) {
                c.markEnabled = false;
                c.withdrawEnabled = true;
            } else if (level == tree_level::kEmployer) {
                // An employer can be marked only when it has bonds.
                c.markEnabled = CountEmployerBonds(selected) > 0;
                c.withdrawEnabled = CountEmployerBondsInStates(selected, {2, 3}) > 0;
            }
        }

        // "&Editar" menu.
        c.editMovementItemsVisible = true;
        if (level == tree_level::kRoot) {
            c.editUsesAllVariants = true;
            c.editMarkVisible = true;
            c.editUnmarkVisible = true;
            c.editWithdrawEnabled = CountBondsInStates({2, 3}, true) > 0;
        } else {
            c.editMarkVisible = !IsParticipatingIcon(icon);
            c.editUnmarkVisible = IsParticipatingIcon(icon);
            if (level == tree_level::kEmployer)
                c.editWithdrawEnabled = CountEmployerBondsInStates(selected, {2, 3}) > 0;
            else
                c.editWithdrawEnabled = icon == tree_icon::kWorkerClosed;
        }
        // Edit-mark is disabled whenever edit-withdraw is enabled. For example, an employer with a
        // closed bond can be withdrawn but not marked from the menu.
        c.editMarkEnabled = !c.editWithdrawEnabled;
        c.editUnmarkEnabled = true;
    }

    // Whatever the tab: editing the register happens on the register tab.
    c.newEnabled = registerTab;
    c.fullToolbar = registerTab;
    c.newEmployerEnabled = registerTab && level == tree_level::kRoot;
    c.newWorkerEnabled = registerTab && level == tree_level::kEmployer;
    // Alter is off for closed entries even on the register tab.
    c.alterEnabled = registerTab && !IsClosedIcon(icon);
    c.deleteEnabled = registerTab && level != tree_level::kRoot;
    c.fileAlterItemEnabled = c.alterEnabled;
    return c;
}

// -------------------------------------------------------------- notification

int TArvore::Subscribe(TTreeListener listener)
{
    // Tickets count up and are never reused, so Unsubscribe removes only the listener that got
    // this ticket.
    const int ticket = nextTicket_++;
    listeners_.emplace_back(ticket, std::move(listener));
    return ticket;
}

void TArvore::Unsubscribe(int ticket)
{
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [ticket](const auto& listener) { return listener.first == ticket; }),
                     listeners_.end());
}

void TArvore::Notify(TTreeEvent::Kind kind, TNodeId node)
{
    if (listeners_.empty())
        return;
    TTreeEvent event;
    event.kind = kind;
    event.node = node;
    // For a Removed event, or a node not in the list such as kNoNode on Reset, only kind and node
    // are filled.
    if (const TRecArvore* entry = Find(node); entry != nullptr && kind != TTreeEvent::Kind::Removed) {
        event.parent = entry->parent;
        event.level = entry->level;
        event.text = entry->text;
        event.icon = entry->icon;
    }
    // A copy: a listener may unsubscribe while being told.
    const auto listeners = listeners_;
    for (const auto& listener : listeners)
        listener.second(event);
}

// ------------------------------------------------------------------ the root

std::optional<TArvore::RootEntry> TArvore::Root() const
{
    // Takes the first entry without checking its level, unlike RootNode.
    if (entries_.empty())
        return std::nullopt;
    const TRecArvore& root = entries_.front();
    return RootEntry{root.inscriptionType, root.inscription, root.kind};
}

void TArvore::SetRoot(const RootEntry& root)
{
    // Without a root, one is added with empty text. Otherwise only the identity fields of the
    // first entry change, and no event is sent.
    if (RootNode() == kNoNode) {
        AddRoot(QString(), root.inscriptionType, root.inscription, root.kind);
        return;
    }
    TRecArvore& entry = entries_.front();
    entry.inscriptionType = root.inscriptionType;
    entry.inscription = root.inscription;
    entry.kind = root.kind;
    // Position 0 is the root, so the cursor's copy is refreshed when the cursor points there.
    if (current_ == 0)
        RefreshCurrent();
}

void TArvore::SetRootKind(const QString& kind)
{
    if (RootNode() == kNoNode)
        return;
    // The kind changes without an event, since it is not part of what listeners are told.
    entries_.front().kind = kind;
    if (current_ == 0)
        RefreshCurrent();
}

TArvore& Arvore()
{
    // A function-local static: created on the first call and shared by every caller.
    static TArvore tree;
    return tree;
}
