/*
 * Lets the user pick employers, and for each one workers, for a termination-balance file request.
 * Prepare loads employers with bonds into available_, sorted by name, and the employer tab moves
 * Employer entries between available_ and selected_. Opening the worker tab for exactly one
 * selected employer loads that employer's records once, all marked selected; worker moves then
 * shift records between its two lists. Solicitar collects the selected records of every selected
 * employer, ordered by inscription and PIS, and passes them to TSolicitacaoSaldoRecisorio.
 * current_ indexes selected_ for the worker tab, and switching_ marks tab changes made by code.
 */
#include "ui/uSolicitacaoIS.h"

#include "db/unTDBUtils.h"
#include "files/out/unSolicitacaoSaldo.h"
#include "register/RegisterTree.h"
#include "register/unEmpresa.h"
#include "shell/Conversions.h"
#include "shell/Messages.h"
#include "ui/ZoltIcons.h"
#include "ui/widgets/DataGrid.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

GridColumn Column(const QString& title, GridColumn::Kind kind = GridColumn::Kind::Text)
{
    // The column gets a title and a kind, and its other fields keep their defaults.
    GridColumn c;
    c.title = title;
    c.kind = kind;
    return c;
}

QString InscriptionText(int type, qint64 inscription)
{
    // A CNPJ is padded to 14 digits and masked. Other types are padded to 12 digits unmasked, so
    // type 2 with 1234 gives "000000001234".
    const QString digits = PadLeftZeros(QString::number(inscription), type == 1 ? 14 : 12);
    return type == 1 ? FormatCnpj(digits) : digits;
}

void Message(const QString& code)
{
    // Codes are shown with the "SS" prefix, so "0116" displays message SS0116.
    ShowMessageCode(QStringLiteral("SS") + code, DialogKind::Information);
}

// A column of move buttons between two grids.
QVBoxLayout* MoveButtons(QWidget* parent, const QStringList& names, const QStringList& captions,
                         const QStringList& hints, std::vector<QPushButton*>& made)
{
    // One button is made per entry of names, so captions and hints need at least as many entries.
    // made receives them in order, and callers index them that way.
    auto* column = new QVBoxLayout();
    column->addStretch(1);
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new QPushButton(captions[i], parent);
        b->setObjectName(names[i]);
        b->setToolTip(hints[i]);
        // Keeps a focused move button from becoming the dialog's default button for Enter.
        b->setAutoDefault(false);
        b->setMaximumWidth(44);
        column->addWidget(b);
        made.push_back(b);
    }
    column->addStretch(1);
    return column;
}

} // namespace

TfrmSolicitacaoIS::TfrmSolicitacaoIS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSolicitacaoIS"));
    setWindowTitle(QStringLiteral("Solicitação de Arquivo de Saldo Rescisório"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pgcSolicitacao"));
    layout->addWidget(tabs_, 1);

    // Every grid allows several selected rows, which Rows and the move buttons rely on.
    auto grid = [](QWidget* owner, const char* name, const QList<GridColumn>& columns) {
        auto* g = new DataGrid(owner);
        g->setObjectName(QString::fromLatin1(name));
        g->SetMultiSelection(true);
        g->SetColumns(columns);
        return g;
    };
    auto titled = [](QWidget* owner, const QString& title, QWidget* content) {
        auto* box = new QVBoxLayout();
        box->addWidget(new QLabel(title, owner));
        box->addWidget(content, 1);
        return box;
    };

    auto* employers = new QWidget(tabs_);
    employers->setObjectName(QStringLiteral("tabEmpresa"));
    auto* employerLayout = new QHBoxLayout(employers);
    GridColumn inscription = Column(QStringLiteral("Inscrição"));
    inscription.width = 140;
    GridColumn company = Column(QStringLiteral("Razão Social"));
    company.width = 280;
    // Both employer grids share the same columns, so a moved row looks the same on either side.
    const QList<GridColumn> employerColumns{inscription, company};
    availableEmployers_ = grid(employers, "grdEmpresasDisponiveis", employerColumns);
    selectedEmployers_ = grid(employers, "grdEmpresasSelecionadas", employerColumns);
    std::vector<QPushButton*> employerButtons;
    employerLayout->addLayout(titled(employers, QStringLiteral("Disponíveis"), availableEmployers_), 1);
    employerLayout->addLayout(MoveButtons(
        employers,
        {QStringLiteral("btnSelecionaEmpresa"), QStringLiteral("btnSelecionaTodasEmpresas"),
         QStringLiteral("btnDesfazEmpresa"), QStringLiteral("btnDesfazTodasEmpresas")},
        {QStringLiteral(">"), QStringLiteral(">>"), QStringLiteral("<"), QStringLiteral("<<")},
        {QStringLiteral("Seleciona Empresa"), QStringLiteral("Seleciona todas as empresas"),
         QStringLiteral("Desfaz a seleção da empresa"), QStringLiteral("Desfaz a seleção de todas as empresas")},
        employerButtons));
    employerLayout->addLayout(titled(employers, QStringLiteral("Selecionadas"), selectedEmployers_), 1);
    tabs_->addTab(employers, QStringLiteral("Empresa"));

    auto* workers = new QWidget(tabs_);
    workers->setObjectName(QStringLiteral("tabTrabalhador"));
    auto* workerPage = new QVBoxLayout(workers);
    employerLabel_ = new QLabel(workers);
    employerLabel_->setObjectName(QStringLiteral("lblEmpresa"));
    workerPage->addWidget(employerLabel_);
    auto* workerLayout = new QHBoxLayout();
    workerPage->addLayout(workerLayout, 1);
    auto sized = [](const QString& title, int width, GridColumn::Kind kind = GridColumn::Kind::Text) {
        GridColumn c = Column(title, kind);
        c.width = width;
        return c;
    };
    // The first column is the bond's movement state, drawn as its tree icon.
    GridColumn state = sized(QString(), 26, GridColumn::Kind::Integer);
    // The cell text is the integer state that ShowWorkers writes, turned into the tree's worker
    // icon.
    state.icon = [](const QString& text) { return TreeIcon(TArvore::WorkerIcon(text.toInt())); };
    const QList<GridColumn> workerColumns{
        state, sized(QStringLiteral("PIS/PASEP"), 110), sized(QStringLiteral("Nome"), 150),
        sized(QStringLiteral("Admissão"), 80, GridColumn::Kind::Date), sized(QStringLiteral("Categoria"), 65)};
    availableWorkers_ = grid(workers, "grdTrabalhadoresDisponiveis", workerColumns);
    selectedWorkers_ = grid(workers, "grdTrabalhadoresSelecionados", workerColumns);
    std::vector<QPushButton*> workerButtons;
    workerLayout->addLayout(titled(workers, QStringLiteral("Disponíveis"), availableWorkers_), 1);
    workerLayout->addLayout(
        MoveButtons(workers,
                    {QStringLiteral("btnSelecionaTrabalhador"), QStringLiteral("btnSelecionaTodosTrabalhadores"),
                     QStringLiteral("btnDesfazTrabalhador"), QStringLiteral("btnDesfazTodosTrabalhadores")},
                    {QStringLiteral(">"), QStringLiteral(">>"), QStringLiteral("<"), QStringLiteral("<<")},
                    {QStringLiteral("Seleciona Trabalhador"), QStringLiteral("Seleciona todos os trabalhadores"),
                     QStringLiteral("Desfaz a seleção do trabalhador"),
                     QStringLiteral("Desfaz a seleção de todos os trabalhadores")},
                    workerButtons));
    workerLayout->addLayout(titled(workers, QStringLiteral("Selecionados"), selectedWorkers_), 1);
    tabs_->addTab(workers, QStringLiteral("Trabalhador"));

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    request_ = new QPushButton(QStringLiteral("&Solicitar"), this);
    request_->setObjectName(QStringLiteral("btnSolicitar"));
    request_->setAutoDefault(false);
    close_ = new QPushButton(QStringLiteral("&Fechar"), this);
    close_->setObjectName(QStringLiteral("btnFechar"));
    close_->setAutoDefault(false);
    buttons->addWidget(request_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);

    // The indices follow the order of names passed to MoveButtons: select, select all, deselect,
    // deselect all.
    connect(employerButtons[0], &QPushButton::clicked, this, [this] { SelectEmployers(false); });
    connect(employerButtons[1], &QPushButton::clicked, this, [this] { SelectEmployers(true); });
    connect(employerButtons[2], &QPushButton::clicked, this, [this] { DeselectEmployers(false); });
    connect(employerButtons[3], &QPushButton::clicked, this, [this] { DeselectEmployers(true); });
    connect(workerButtons[0], &QPushButton::clicked, this, [this] { SelectWorkers(false); });
    connect(workerButtons[1], &QPushButton::clicked, this, [this] { SelectWorkers(true); });
    connect(workerButtons[2], &QPushButton::clicked, this, [this] { DeselectWorkers(false); });
    connect(workerButtons[3], &QPushButton::clicked, this, [this] { DeselectWorkers(true); });
    // Enter or a double-click moves the row to the other grid of its pair.
    connect(availableEmployers_, &DataGrid::RowActivated, this, [this] { SelectEmployers(false); });
    connect(selectedEmployers_, &DataGrid::RowActivated, this, [this] { DeselectEmployers(false); });
    connect(availableWorkers_, &DataGrid::RowActivated, this, [this] { SelectWorkers(false); });
    connect(selectedWorkers_, &DataGrid::RowActivated, this, [this] { DeselectWorkers(false); });
    connect(request_, &QPushButton::clicked, this, [this] { Solicitar(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // A user switch to the worker tab runs OpenWorkers. If that fails, the dialog returns to tab
    // 0, with switching_ set so that this handler ignores the change.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (switching_ || tab != 1)
            return;
        if (!OpenWorkers()) {
            switching_ = true;
            tabs_->setCurrentIndex(0);
            switching_ = false;
        }
    });
    resize(980, 540);
}

bool TfrmSolicitacaoIS::Prepare()
{
    // Both lists are rebuilt from scratch, which drops any earlier selection.
    available_.clear();
    selected_.clear();
    TEmpresa employers;
    if (employers.ListEmployersWithBonds()) {
        TDataSet* rows = employers.GetDataSet();
        for (rows->First(); !rows->Eof(); rows->Next()) {
            // Each record is loaded into the TEmpresa object and copied out before the cursor
            // moves on.
            employers.LoadFromRecord();
            Employer e;
            e.type = employers.inscriptionType;
            e.inscription = employers.InscriptionNumber();
            e.name = employers.name.trimmed();
            available_.push_back(std::move(e));
        }
    }
    // The stable sort keeps the query's order among employers with equal names.
    std::stable_sort(available_.begin(), available_.end(),
                     [](const Employer& a, const Employer& b) { return a.name < b.name; });
    ShowEmployers();
    // Returns false when no employer has bonds, which lets the caller skip showing the dialog.
    return !available_.empty();
}

QList<int> TfrmSolicitacaoIS::Rows(DataGrid* grid, bool all) const
{
    QList<int> rows;
    if (all) {
        // all takes every row in order, 0 to RowCount()-1.
        for (int i = 0; i < grid->RowCount(); ++i)
            rows << i;
        return rows;
    }
    rows = grid->SelectedRows();
    // Ascending order matters because Move erases from the back.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TfrmSolicitacaoIS::Move(std::vector<Employer>& from, std::vector<Employer>& to, const QList<int>& rows)
{
    // Copies are appended in ascending row order, then erased from the highest index down so that
    // earlier erasures do not shift later ones. Rows {1,3} of [A,B,C,D] append B and D and leave
    // [A,C].
    for (const int row : rows)
        to.push_back(from[static_cast<size_t>(row)]);
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        from.erase(from.begin() + *it);
}

void TfrmSolicitacaoIS::MoveRecords(TArrRegRegistro& from, TArrRegRegistro& to, const QList<int>& rows)
{
    // Works the same way as Move, but for a single employer's worker records.
    for (const int row : rows)
        to.push_back(from[static_cast<size_t>(row)]);
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        from.erase(from.begin() + *it);
}

void TfrmSolicitacaoIS::SelectEmployers(bool all)
{
    // New choices go to the end of selected_, which is not re-sorted.
    Move(available_, selected_, Rows(availableEmployers_, all));
    ShowEmployers();
}

void TfrmSolicitacaoIS::DeselectEmployers(bool all)
{
    QList<int> rows = Rows(selectedEmployers_, all);
    // Back among the available ones, an employer forgets its workers' choice.
    for (const int row : rows) {
        Employer& e = selected_[static_cast<size_t>(row)];
        e.opened = false;
        e.available.clear();
        e.selected.clear();
    }
    // The employers go back to available_, which is then re-sorted by name.
    Move(selected_, available_, rows);
    std::stable_sort(available_.begin(), available_.end(),
                     [](const Employer& a, const Employer& b) { return a.name < b.name; });
    // Removals shift the positions in selected_, so the worker tab must be reopened before worker
    // moves apply again.
    current_ = -1;
    ShowEmployers();
}

void TfrmSolicitacaoIS::ShowEmployers()
{
    availableEmployers_->Clear();
    selectedEmployers_->Clear();
    for (const Employer& e : available_)
        availableEmployers_->AppendRow({InscriptionText(e.type, e.inscription), e.name});
    for (const Employer& e : selected_)
        selectedEmployers_->AppendRow({InscriptionText(e.type, e.inscription), e.name});
    if (availableEmployers_->RowCount() > 0)
        availableEmployers_->SetCurrentRow(0);
    // In the selected grid the last row is made current, which after a move is the most recently
    // added employer.
    if (selectedEmployers_->RowCount() > 0)
        selectedEmployers_->SetCurrentRow(selectedEmployers_->RowCount() - 1);
}

bool TfrmSolicitacaoIS::OpenWorkers()
{
    // The worker tab needs exactly one highlighted row in the selected-employers grid: several
    // give message 0403, none gives 0116.
    const QList<int> rows = selectedEmployers_->SelectedRows();
    if (rows.size() > 1) {
        Message(QStringLiteral("0403"));
        return false;
    }
    if (rows.isEmpty()) {
        Message(QStringLiteral("0116"));
        return false;
    }
    Employer& e = selected_[static_cast<size_t>(rows.front())];
    // Records are loaded only on the first opening, with all of them selected and none available.
    // When there are none, message 0350 shows and the employer stays unopened, so a later attempt
    // loads again.
    if (!e.opened) {
        const TArrRegRegistro records = BalanceRequestRecords(std::make_pair(e.type, e.inscription));
        if (records.empty()) {
            Message(QStringLiteral("0350"));
            return false;
        }
        e.available.clear();
        e.selected = records;
        e.opened = true;
    }
    current_ = rows.front();
    employerLabel_->setText(InscriptionText(e.type, e.inscription) + QStringLiteral(" - ") + e.name);
    ShowWorkers();
    return true;
}

void TfrmSolicitacaoIS::ShowWorkers()
{
    availableWorkers_->Clear();
    selectedWorkers_->Clear();
    // Both grids stay empty when no employer is open.
    if (current_ < 0 || current_ >= static_cast<int>(selected_.size()))
        return;
    const Employer& e = selected_[static_cast<size_t>(current_)];
    // The movement states of the employer's bonds, as the tree holds them.
    QHash<QString, int> states;
    // States are keyed as pis|category|admission (ddMMyyyy) for entries of kind "F" belonging to
    // this employer.
    for (const TRecArvore& entry : Arvore().Entries())
        if (entry.kind == QLatin1String("F") && entry.inscriptionType == e.type && entry.inscription == e.inscription)
            states.insert(QString::number(entry.pis) + QLatin1Char('|') + QString::number(entry.category) +
                              QLatin1Char('|') + entry.admission.Format(QStringLiteral("ddMMyyyy")),
                          entry.state);
    auto row = [&states](const TRegRegistro& r) {
        // An eight-character admission is shown as dd/MM/yyyy, so "01022020" becomes "01/02/2020".
        // Any other length is shown as it is.
        const QString admission =
            r.admission.size() == 8
                ? r.admission.left(2) + QLatin1Char('/') + r.admission.mid(2, 2) + QLatin1Char('/') + r.admission.mid(4)
                : r.admission;
        // PIS and category go through numbers so that leading zeros in the record text still match
        // the tree's keys: "00012345678" keys as "12345678". A worker missing from the tree gets
        // state 0.
        const int state = states.value(QString::number(r.pis.toLongLong()) + QLatin1Char('|') +
                                       QString::number(r.category.toInt()) + QLatin1Char('|') + r.admission);
        return QStringList{QString::number(state), FormatPis(PadLeftZeros(r.pis, 11)), r.workerName, admission,
                           r.category};
    };
    for (const TRegRegistro& r : e.available)
        availableWorkers_->AppendRow(row(r));
    for (const TRegRegistro& r : e.selected)
        selectedWorkers_->AppendRow(row(r));
    if (availableWorkers_->RowCount() > 0)
        availableWorkers_->SetCurrentRow(0);
    if (selectedWorkers_->RowCount() > 0)
        selectedWorkers_->SetCurrentRow(0);
}

void TfrmSolicitacaoIS::SelectWorkers(bool all)
{
    // Does nothing until OpenWorkers has set an employer.
    if (current_ < 0)
        return;
    Employer& e = selected_[static_cast<size_t>(current_)];
    MoveRecords(e.available, e.selected, Rows(availableWorkers_, all));
    ShowWorkers();
}

void TfrmSolicitacaoIS::DeselectWorkers(bool all)
{
    // Does nothing until OpenWorkers has set an employer.
    if (current_ < 0)
        return;
    Employer& e = selected_[static_cast<size_t>(current_)];
    MoveRecords(e.selected, e.available, Rows(selectedWorkers_, all));
    ShowWorkers();
}

bool TfrmSolicitacaoIS::Solicitar()
{
    // The dialog returns to the employer tab first, with switching_ set so that the tab handler
    // does not run OpenWorkers.
    switching_ = true;
    tabs_->setCurrentIndex(0);
    switching_ = false;
    request_->setEnabled(false);
    close_->setEnabled(false);
    // The destructor re-enables both buttons on every return from this method.
    struct Enable {
        QPushButton* a;
        QPushButton* b;
        ~Enable()
        {
            a->setEnabled(true);
            b->setEnabled(true);
        }
    } enable{request_, close_};
    if (selected_.empty()) {
        Message(QStringLiteral("0116"));
        return false;
    }
    // This works on a copy, so the loading and sorting below leave selected_ and the user's
    // choices unchanged.
    std::vector<Employer> employers = selected_;
    for (Employer& e : employers)
        if (!e.opened) {
            // An employer whose worker tab was never opened sends all its records.
            e.selected = BalanceRequestRecords(std::make_pair(e.type, e.inscription));
            e.opened = true;
        }
    // Employers go in order of inscription type, then inscription number.
    std::sort(employers.begin(), employers.end(), [](const Employer& a, const Employer& b) {
        return std::pair(a.type, a.inscription) < std::pair(b.type, b.inscription);
    });
    TArrRegRegistro records;
    for (Employer& e : employers) {
        // Any selected employer without selected workers, including one whose records load empty,
        // stops the whole request with message 0228.
        if (e.selected.empty()) {
            Message(QStringLiteral("0228"));
            return false;
        }
        // PIS values are compared as numbers through ToInt64, not as text.
        std::sort(e.selected.begin(), e.selected.end(),
                  [](const TRegRegistro& a, const TRegRegistro& b) { return ToInt64(a.pis) < ToInt64(b.pis); });
        records.insert(records.end(), e.selected.begin(), e.selected.end());
    }
    TSolicitacaoSaldoRecisorio request;
    // A failed request shows its result code as an error, except when the request was cancelled or
    // returned no code. The dialog then stays open.
    if (!request.Request(records)) {
        if (!request.Cancelled() && !request.LastResult().isEmpty())
            ShowMessageCode(QStringLiteral("SS") + request.LastResult(), DialogKind::Error);
        return false;
    }
    // Only a successful request closes the dialog as accepted.
    accept();
    return true;
}
