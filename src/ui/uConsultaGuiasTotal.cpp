/*
 * Shows the guides carried by termination files, filtered by whether the bank processed each guide
 * or the file's protocol was read. For one guide it also shows the workers on it, and it can print
 * guides or worker statements and delete guides. Open or SetView rebuilds guides_ through Reload
 * and refills the employer grid. The worker tab loads only when the user moves to it with exactly
 * one guide marked, through ShowWorkers, and the result is cached by the guide's typed line in
 * workersOf_. The switching_ flag stops combo box and tab signals from re-entering SetView or
 * ShowWorkers while the code changes those widgets itself. TfrmFiltroGuia picks the view and opens
 * the consultation.
 */
#include "ui/uConsultaGuiasTotal.h"

#include "ui/EmployerHeader.h"
#include "calc/unGuia.h"
#include "files/out/unProtocolo.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "reports/RelGuia.h"
#include "reports/RelGuiaTrabalhador.h"
#include "reports/paint/GuideDocument.h"
#include "reports/paint/StatementDocument.h"
#include "db/unTDBUtils.h"
#include "register/RegisterTree.h"
#include "shell/unGlobal.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/Messages.h"
#include "ui/uQReportPreview.h"
#include "ui/widgets/DataGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Every message code shown here gets this prefix, e.g. "0229" is shown as "GR0229".
const QString kPrefix = QStringLiteral("GR");

// The guide grid's columns; the last two stay hidden and carry the key.
enum GuideColumn { kState, kInscription, kName, kDue, kValue, kTypedLine, kType };
// The worker grid's columns; the last one, hidden, carries the line key.
enum WorkerColumn { kPis, kWorkerName, kAdmission, kWorkerValue, kLineKey };

// Todas, and any value outside the switch, gets the plain caption.
QString ViewCaption(TGuideView view)
{
    switch (view) {
    case TGuideView::Processadas:
        return QStringLiteral("Consulta de Guias - Guias Processadas ");
    case TGuideView::Informativas:
        return QStringLiteral("Consulta de Guias - Guias Validadas ");
    case TGuideView::Todas:
        break;
    }
    return QStringLiteral("Consulta de Guias");
}

// E.g. type 1 with 123 gives 00000000000123 under the CNPJ mask, while type 2 with 123 gives just
// 123.
QString InscriptionText(int type, qint64 inscription)
{
    // Only a CNPJ has a mask of its own; other inscriptions show as stored.
    if (type == 1)
        return FormatCnpj(PadLeftZeros(QString::number(inscription), 14));
    return QString::number(inscription);
}

// An unset date shows as an empty cell, not as a formatted zero date.
QString DateCell(TDateTime date)
{
    return date.IsSet() ? FormatDate(date) : QString();
}

// The marked rows of a grid in the order it shows them.
QList<int> Marked(const DataGrid& grid)
{
    return grid.SelectedRows();
}

// Marking is the grid selection itself, so the "select all" boxes select every row or clear the
// selection.
void MarkAll(DataGrid& grid, bool mark)
{
    if (mark)
        grid.selectAll();
    else
        grid.clearSelection();
}

} // namespace

TfrmConsultaGuiasTotal::TfrmConsultaGuiasTotal(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsultaGuiasTotal"));
    setWindowTitle(ViewCaption(view_));
    resize(760, 460);

    auto* top = new QHBoxLayout;
    auto* viewLabel = new QLabel(QStringLiteral("Seleção por:"), this);
    viewBox_ = new QComboBox(this);
    viewBox_->setObjectName(QStringLiteral("cbxSelecao"));
    // In the order of TGuideView.
    viewBox_->addItems({QStringLiteral("Todas Guias"), QStringLiteral("Guias Processadas na MOLVI"),
                        QStringLiteral("Guias de Recolhimento para pagamento")});
    viewLabel->setBuddy(viewBox_);
    top->addWidget(viewLabel);
    top->addWidget(viewBox_);
    top->addStretch();

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pgcGuias"));

    // Employer tab.
    auto* guidePage = new QWidget(tabs_);
    guidePage->setObjectName(QStringLiteral("tabEmpresa"));
    guideGrid_ = new DataGrid(guidePage);
    guideGrid_->setObjectName(QStringLiteral("grdGuias"));
    guideGrid_->SetMultiSelection(true);
    // The two zero-width columns are hidden below; they hold the typed line that identifies a
    // guide and its inscription type.
    guideGrid_->SetColumns({
        {QStringLiteral("S"), GridColumn::Kind::Text, {}, 28, {}},
        {QStringLiteral("Inscrição"), GridColumn::Kind::Text, {}, 140, {}},
        {QStringLiteral("Razão Social"), GridColumn::Kind::Text, {}, 300, {}},
        {QStringLiteral("Vencimento"), GridColumn::Kind::Date, {}, 90, {}},
        {QStringLiteral("Valor"), GridColumn::Kind::Amount, {}, 110, {}},
        {QStringLiteral("CO_BARRAS"), GridColumn::Kind::Text, {}, 0, {}},
        {QStringLiteral("NU_TIPO_INSCRICAO_GUIA"), GridColumn::Kind::Integer, {}, 0, {}},
    });
    guideGrid_->setColumnHidden(kTypedLine, true);
    guideGrid_->setColumnHidden(kType, true);
    allGuides_ = new QCheckBox(QStringLiteral("&Selecionar Todas"), guidePage);
    allGuides_->setObjectName(QStringLiteral("chkSelecionarTodas"));
    total_ = new QLabel(guidePage);
    total_->setObjectName(QStringLiteral("lblTotalGuias"));
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* guideFoot = new QHBoxLayout;
    guideFoot->addWidget(allGuides_);
    guideFoot->addWidget(total_, 1);
    auto* guideLayout = new QVBoxLayout(guidePage);
    guideLayout->addWidget(guideGrid_);
    guideLayout->addLayout(guideFoot);
    tabs_->addTab(guidePage, QStringLiteral("Empresa"));

    // Worker tab.
    auto* workerPage = new QWidget(tabs_);
    workerPage->setObjectName(QStringLiteral("tabTrabalhador"));
    QHBoxLayout* head = EmployerHeader(workerPage, inscription_, name_);
    workerGrid_ = new DataGrid(workerPage);
    workerGrid_->setObjectName(QStringLiteral("grdTrabalhadores"));
    workerGrid_->SetMultiSelection(true);
    workerGrid_->SetColumns({
        {QStringLiteral("PIS/PASEP"), GridColumn::Kind::Text, {}, 120, {}},
        {QStringLiteral("Nome"), GridColumn::Kind::Text, {}, 300, {}},
        {QStringLiteral("Admissão"), GridColumn::Kind::Date, {}, 90, {}},
        {QStringLiteral("Valor"), GridColumn::Kind::Amount, {}, 110, {}},
        {QStringLiteral("CHAVE"), GridColumn::Kind::Text, {}, 0, {}},
    });
    workerGrid_->setColumnHidden(kLineKey, true);
    allWorkers_ = new QCheckBox(QStringLiteral("&Selecionar Todos"), workerPage);
    allWorkers_->setObjectName(QStringLiteral("chkSelecionarTodos"));
    workerTotal_ = new QLabel(workerPage);
    workerTotal_->setObjectName(QStringLiteral("lblTotalTrabalhadores"));
    workerTotal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* workerFoot = new QHBoxLayout;
    workerFoot->addWidget(allWorkers_);
    workerFoot->addWidget(workerTotal_, 1);
    auto* workerLayout = new QVBoxLayout(workerPage);
    workerLayout->addLayout(head);
    workerLayout->addWidget(workerGrid_);
    workerLayout->addLayout(workerFoot);
    tabs_->addTab(workerPage, QStringLiteral("Trabalhador"));

    print_ = new QPushButton(QStringLiteral("&Imprimir"), this);
    print_->setObjectName(QStringLiteral("btnImprimir"));
    delete_ = new QPushButton(QStringLiteral("Excl&uir"), this);
    delete_->setObjectName(QStringLiteral("btnExcluir"));
    close_ = new QPushButton(QStringLiteral("&Fechar"), this);
    close_->setObjectName(QStringLiteral("btnFechar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print_);
    buttons->addWidget(delete_);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    // The combo index is cast straight to TGuideView, so the item order above must match the enum.
    connect(viewBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!switching_)
            SetView(static_cast<TGuideView>(index));
    });
    connect(tabs_, &QTabWidget::currentChanged, this, &TfrmConsultaGuiasTotal::TabChanged);
    connect(allGuides_, &QCheckBox::toggled, this, [this](bool on) { MarkAll(*guideGrid_, on); });
    connect(allWorkers_, &QCheckBox::toggled, this, [this](bool on) { MarkAll(*workerGrid_, on); });
    // Activating a guide row moves to the worker tab, and TabChanged then runs ShowWorkers for the
    // marked guide.
    connect(guideGrid_, &DataGrid::RowActivated, this, [this](int) { tabs_->setCurrentIndex(1); });
    connect(print_, &QPushButton::clicked, this, &TfrmConsultaGuiasTotal::Print);
    connect(delete_, &QPushButton::clicked, this, &TfrmConsultaGuiasTotal::Delete);
    // Tooltip events on the guide grid's viewport are handled in eventFilter.
    guideGrid_->viewport()->installEventFilter(this);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // RunPreview calls this runner; if the runner is empty, no preview is shown.
    previewRunner_ = [](TQReportPreview& preview) { preview.Preview(); };
    // Gives the footers their zero counts before any Open.
    UpdateTotals();
}

TfrmConsultaGuiasTotal::~TfrmConsultaGuiasTotal() = default;

// An empty or blank file identifier makes Reload read every termination file in the protocol
// registry; employer, when set, narrows the listing to one employer.
bool TfrmConsultaGuiasTotal::Open(TGuideView view, const QString& fileIdentifier,
                                  const std::optional<std::pair<int, qint64>>& employer)
{
    fileIdentifier_ = fileIdentifier.trimmed();
    employer_ = employer;
    return SetView(view);
}

bool TfrmConsultaGuiasTotal::SetView(TGuideView view)
{
    view_ = view;
    // switching_ keeps the currentIndexChanged lambda from calling SetView again for this
    // programmatic change.
    switching_ = true;
    viewBox_->setCurrentIndex(static_cast<int>(view));
    switching_ = false;
    setWindowTitle(ViewCaption(view));
    // The grids are refilled even when nothing was found, so rows from the previous view do not
    // linger.
    const bool found = Reload();
    FillGuides();
    // Clearing workersOf_ forces ShowWorkers to reload the workers, even for the same typed line.
    workers_.clear();
    workersOf_.clear();
    FillWorkers();
    tabs_->setCurrentIndex(0);
    return found;
}

bool TfrmConsultaGuiasTotal::Reload()
{
    guides_.clear();
    // The guides come with the termination files that carried them; a file
    // counts as validated once the bank's protocol for it was read.
    QStringList files;
    if (!fileIdentifier_.isEmpty()) {
        files << fileIdentifier_;
    } else {
        TProtocolo registry;
        // A file may appear more than once; removeDuplicates below reads each file only once.
        if (registry.List({filetype::kTermination}))
            for (registry.First(); !registry.Eof(); registry.Next())
                files << registry.identifier.trimmed();
    }
    files.removeDuplicates();
    for (const QString& file : files) {
        TProtocolo registry;
        // A file counts as protocolled only when its registry entry loads and carries a non-blank
        // protocol number.
        const bool protocolled = registry.Load(file) && !registry.protocolNumber.trimmed().isEmpty();
        TRelGuia listing;
        const std::vector<TGuiaListada> listed = listing.GuidesOfFile(file, employer_);
        // A listing error stops reading the remaining files and makes Reload return false.
        if (!listing.MessageCode().isEmpty()) {
            ShowMessageCode(kPrefix + listing.MessageCode(), DialogKind::Error);
            return false;
        }
        if (listed.empty())
            continue;
        QStringList keys;
        for (const TGuiaListada& l : listed)
            keys << l.typedLine;
        TGuiaEmpresa guide;
        if (!guide.LoadByBarcodes(keys))
            continue;
        for (guide.First(); !guide.Eof(); guide.Next()) {
            const bool processed = guide.processingDate.IsSet();
            // E.g. a guide with no processing date in a protocolled file shows under Informativas
            // and Todas but not under Processadas; a processed guide shows under Processadas and
            // Todas.
            const bool wanted = view_ == TGuideView::Processadas    ? processed
                                : view_ == TGuideView::Informativas ? !processed && protocolled
                                                                    : processed || protocolled;
            if (!wanted)
                continue;
            GuideRow row;
            row.typedLine = guide.barcode.trimmed();
            row.inscriptionType = guide.Employer().inscriptionType;
            row.inscription = guide.Employer().inscription.trimmed().toLongLong();
            row.name = guide.Employer().name.trimmed();
            row.collection = guide.collectionDate;
            row.settlement = guide.settlementDate;
            row.total = guide.total;
            // The listing's total replaces the guide's own total, and the worker count comes from
            // the listing as well.
            for (const TGuiaListada& l : listed)
                if (l.typedLine == row.typedLine) {
                    row.total = l.total;
                    row.workers = l.workers;
                }
            guides_.push_back(row);
        }
    }
    // Listed by inscription, as the guides are printed.
    std::stable_sort(guides_.begin(), guides_.end(), [](const GuideRow& a, const GuideRow& b) {
        // Rows with the same inscription are ordered by name; the stable sort keeps file order for
        // exact ties.
        return a.inscription != b.inscription ? a.inscription < b.inscription : a.name < b.name;
    });
    return !guides_.empty();
}

void TfrmConsultaGuiasTotal::FillGuides()
{
    guideGrid_->Clear();
    for (const GuideRow& g : guides_)
        guideGrid_->AppendRow({g.settlement.IsSet() ? QStringLiteral("S") : QStringLiteral("N"),
                               InscriptionText(g.inscriptionType, g.inscription), g.name, DateCell(g.collection),
                               FormatAmount(g.total), g.typedLine, QString::number(g.inscriptionType)});
    if (guideGrid_->RowCount() > 0)
        guideGrid_->SetCurrentRow(0);
    allGuides_->setChecked(false);
    UpdateTotals();
}

double TfrmConsultaGuiasTotal::Total() const
{
    double sum = 0;
    for (const GuideRow& g : guides_)
        sum += g.total;
    return sum;
}

void TfrmConsultaGuiasTotal::UpdateTotals()
{
    total_->setText(QStringLiteral("Guias: ") + QString::number(guides_.size()) +
                    QStringLiteral("    Valor Total: ") + FormatAmount(Total()));
    double sum = 0;
    for (const WorkerRow& w : workers_)
        sum += w.total;
    workerTotal_->setText(QStringLiteral("Trabalhadores: ") + QString::number(workers_.size()) +
                          QStringLiteral("    Valor Total: ") + FormatAmount(sum));
}

QStringList TfrmConsultaGuiasTotal::MarkedGuides() const
{
    QStringList keys;
    // The hidden typed-line column is the key, so sorting the grid does not break the mapping back
    // to guides_.
    for (int row : Marked(*guideGrid_))
        keys << guideGrid_->Model().Text(row, kTypedLine);
    return keys;
}

void TfrmConsultaGuiasTotal::TabChanged(int index)
{
    // Deletion is offered only on the employer tab.
    delete_->setEnabled(index == 0);
    if (index != 1 || switching_)
        return;
    // When no worker list can be shown, the dialog returns to tab 0. Under switching_, the nested
    // TabChanged(0) only re-enables Delete.
    if (!ShowWorkers()) {
        switching_ = true;
        tabs_->setCurrentIndex(0);
        switching_ = false;
    }
}

bool TfrmConsultaGuiasTotal::ShowWorkers()
{
    const QStringList marked = MarkedGuides();
    // Zero marked guides and two or more both get GR0229.
    if (marked.size() != 1) {
        ShowMessageCode(kPrefix + QStringLiteral("0229"), DialogKind::Warning);
        return false;
    }
    const QString key = marked.first();
    // Workers are reloaded only when the marked guide differs from the one already shown.
    if (key != workersOf_) {
        workersOf_ = key;
        workers_.clear();
        for (const GuideRow& g : guides_)
            if (g.typedLine == key) {
                inscription_->setText(InscriptionText(g.inscriptionType, g.inscription));
                name_->setText(g.name);
            }
        TGuiaTrabalhador line;
        line.barcode = key;
        // Lines come ordered by PIS. If the load fails, workers_ stays empty and FillWorkers
        // clears the header.
        if (line.LoadGuideLines(std::nullopt, QStringLiteral("IND.NU_PIS_GUIA ASC")))
            for (line.First(); !line.Eof(); line.Next()) {
                WorkerRow w;
                w.pis = line.Bond().pis;
                w.name = line.Worker().name.trimmed();
                w.admission = line.Bond().admission;
                w.category = line.Bond().category;
                // A worker's value is the sum of Amounts over every part of the termination tied
                // to the line.
                for (const TPartResult& part : line.Termination().parts)
                    w.total += part.Amounts();
                workers_.push_back(w);
            }
        FillWorkers();
    }
    // Makes sure the worker tab is current, using switching_ so this change does not re-enter
    // ShowWorkers.
    if (tabs_->currentIndex() != 1) {
        switching_ = true;
        tabs_->setCurrentIndex(1);
        switching_ = false;
    }
    return true;
}

void TfrmConsultaGuiasTotal::FillWorkers()
{
    workerGrid_->Clear();
    // The header is cleared only when there are no workers; otherwise ShowWorkers has just set it.
    if (workers_.empty()) {
        inscription_->clear();
        name_->clear();
    }
    for (const WorkerRow& w : workers_)
        workerGrid_->AppendRow({FormatPis(QString::number(w.pis)), w.name, DateCell(w.admission),
                                FormatAmount(w.total), TGuiaTrabalhador::LineKey(w.pis, w.admission, w.category)});
    if (workerGrid_->RowCount() > 0)
        workerGrid_->SetCurrentRow(0);
    allWorkers_->setChecked(false);
    UpdateTotals();
}

void TfrmConsultaGuiasTotal::Print()
{
    // Nothing else may start while the pages are being prepared.
    const bool onGuides = tabs_->currentIndex() == 0;
    print_->setEnabled(false);
    delete_->setEnabled(false);
    close_->setEnabled(false);
    if (onGuides)
        PrintGuides();
    else
        PrintStatements();
    print_->setEnabled(true);
    // Delete comes back only on the guide tab, matching the rule in TabChanged.
    delete_->setEnabled(onGuides);
    close_->setEnabled(true);
}

void TfrmConsultaGuiasTotal::PrintGuides()
{
    const QStringList marked = MarkedGuides();
    if (marked.isEmpty())
        return;
    std::vector<TGuiaListada> list;
    // Every loaded guide goes in as the listing, so the report has totals and worker counts for
    // any marked typed line.
    for (const GuideRow& g : guides_)
        list.push_back({g.typedLine, g.total, g.workers});
    TRelGuia report;
    if (!report.Load(marked, list)) {
        ShowMessageCode(kPrefix + report.MessageCode(), DialogKind::Error);
        return;
    }
    TGuideDocument document(report.Guides(), report.Version());
    TQReportPreview preview(this);
    preview.SetRelatorio(&document);
    RunPreview(preview);
}

void TfrmConsultaGuiasTotal::PrintStatements()
{
    if (workersOf_.isEmpty())
        return;
    std::optional<QStringList> keys;
    if (!allWorkers_->isChecked()) {
        QStringList chosen;
        for (int row : Marked(*workerGrid_))
            chosen << workerGrid_->Model().Text(row, kLineKey);
        if (chosen.isEmpty())
            return;
        keys = chosen;
    }
    TRelGuiaTrabalhador report;
    if (!report.Load(workersOf_, keys)) {
        // A failure without a message code ends silently.
        if (!report.MessageCode().isEmpty())
            ShowMessageCode(kPrefix + report.MessageCode(), DialogKind::Error);
        return;
    }
    TStatementDocument document(report.Statements(), report.Version());
    TQReportPreview preview(this);
    preview.SetRelatorio(&document);
    RunPreview(preview);
}

void TfrmConsultaGuiasTotal::RunPreview(TQReportPreview& preview)
{
    if (previewRunner_)
        previewRunner_(preview);
}

void TfrmConsultaGuiasTotal::Delete()
{
    const QList<int> marked = Marked(*guideGrid_);
    // Nothing happens without marked guides or away from the employer tab.
    if (marked.isEmpty() || tabs_->currentIndex() != 0)
        return;
    if (ShowMessageCode(kPrefix + QStringLiteral("0430"), DialogKind::Confirmation, 0, QString(), 0,
                        buttons::kYesNo) != results::kYes)
        return;
    // Remembered so the cursor can stay near the same position after the grid is rebuilt.
    const int current = guideGrid_->CurrentRow();
    std::vector<std::pair<int, qint64>> employers;
    {
        // Every marked guide is deleted in one transaction. The early return on a failure skips
        // Commit.
        TransactionGuard transaction(global::Db());
        for (int row : marked) {
            TGuiaEmpresa guide;
            guide.barcode = guideGrid_->Model().Text(row, kTypedLine);
            if (!guide.DeleteByBarcode()) {
                ShowMessageCode(kPrefix + guide.MessageCode(), DialogKind::Error);
                return; // the guard rolls every deletion back
            }
            // Collects each employer of the deleted guides once, for ReopenBonds.
            for (const GuideRow& g : guides_)
                if (g.typedLine == guide.barcode) {
                    const std::pair<int, qint64> employer(g.inscriptionType, g.inscription);
                    if (std::find(employers.begin(), employers.end(), employer) == employers.end())
                        employers.push_back(employer);
                }
        }
        transaction.Commit();
    }
    // After the commit, bonds are reopened, then guides_ and both grids are rebuilt; the worker
    // cache is reset because its guide may be gone.
    ReopenBonds(employers);
    Reload();
    FillGuides();
    workers_.clear();
    workersOf_.clear();
    FillWorkers();
    if (guideGrid_->RowCount() > 0)
        guideGrid_->SetCurrentRow(std::min(std::max(current, 0), guideGrid_->RowCount() - 1));
}

void TfrmConsultaGuiasTotal::ReopenBonds(const std::vector<std::pair<int, qint64>>& employers)
{
    // A bond is processed because the bank processed its guide: without one
    // it is back to closed, waiting for its guide again.
    TArvore& tree = Arvore();
    std::vector<TRecArvore> reopened;
    for (const TRecArvore& entry : tree.Entries()) {
        // Only worker entries in state 3 belonging to an employer that lost a guide are
        // candidates.
        if (entry.kind != QLatin1String("F") || entry.state != 3)
            continue;
        if (std::find(employers.begin(), employers.end(), std::make_pair(entry.inscriptionType, entry.inscription)) ==
            employers.end())
            continue;
        TGuiaTrabalhador line;
        line.Bond().SetKey({entry.inscriptionType, entry.inscription, entry.pis, entry.category, entry.admission});
        // A bond keeps its state while it still has a processed guide line, and also when the
        // lookup reports a message code.
        if (line.LoadProcessedByBond() || !line.MessageCode().isEmpty())
            continue;
        reopened.push_back(entry);
    }
    if (reopened.empty())
        return;
    // The database states change in one transaction first. The tree entries change only after
    // Commit, so a failure (GR0144) leaves the tree as it was.
    try {
        TransactionGuard transaction(global::Db());
        for (const TRecArvore& entry : reopened)
            tree.SetBondState(entry.inscriptionType, 2, entry.admission, entry.category, entry.pis, entry.inscription);
        transaction.Commit();
    } catch (const std::exception&) {
        ShowMessageCode(kPrefix + QStringLiteral("0144"), DialogKind::Error);
        return;
    }
    for (const TRecArvore& entry : reopened)
        tree.SetEntryState(entry.node, 2);
}

bool TfrmConsultaGuiasTotal::eventFilter(QObject* watched, QEvent* event)
{
    // Only the state column gets a tooltip, which tells a processed guide from a validated one.
    if (watched == guideGrid_->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = guideGrid_->indexAt(help->pos());
        if (index.isValid() && index.column() == kState) {
            QToolTip::showText(help->globalPos(), index.data().toString() == QLatin1String("S")
                                                      ? QStringLiteral("Guia Processada")
                                                      : QStringLiteral("Guia Validada"),
                               guideGrid_->viewport());
        } else {
            QToolTip::hideText();
        }
        // Returning true consumes every tooltip event on the viewport, so other cells show no
        // tooltip.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ filter

TfrmFiltroGuia::TfrmFiltroGuia(QWidget* parent) : QDialog(parent)
{
    // A radio choice of view opens the consultation through Consultar.
    setObjectName(QStringLiteral("frmFiltroGuia"));
    setWindowTitle(QStringLiteral("Filtro de Pesquisa de Guia"));
    auto* box = new QGroupBox(QStringLiteral("Seleção por:"), this);
    box->setObjectName(QStringLiteral("grpSelecao"));
    options_ = new QButtonGroup(this);
    auto* boxLayout = new QVBoxLayout(box);
    const struct {
        const char* caption;
        const char* objectName;
        TGuideView view;
    } options[] = {
        {"Guias Processadas na MOLVI", "rbtProcessadas", TGuideView::Processadas},
        {"Guias de Recolhimento para pagamento", "rbtInformativas", TGuideView::Informativas},
        {"Todas Guias", "rbtTodas", TGuideView::Todas},
    };
    for (const auto& option : options) {
        auto* radio = new QRadioButton(QString::fromUtf8(option.caption), box);
        radio->setObjectName(QString::fromLatin1(option.objectName));
        // The button id is the TGuideView value, cast back in Consultar.
        options_->addButton(radio, static_cast<int>(option.view));
        boxLayout->addWidget(radio);
    }
    auto* consult = new QPushButton(QStringLiteral("&Consultar"), this);
    consult->setObjectName(QStringLiteral("btnConsultar"));
    consult->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("&Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(consult);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    connect(consult, &QPushButton::clicked, this, &TfrmFiltroGuia::Consultar);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // By default the consultation runs modally; an empty runner skips showing it.
    consultationRunner_ = [](TfrmConsultaGuiasTotal& window) { window.exec(); };
}

void TfrmFiltroGuia::Consultar()
{
    // checkedId is -1 when no option is chosen, which gets GR0264.
    const int chosen = options_->checkedId();
    if (chosen < 0) {
        ShowMessageCode(kPrefix + QStringLiteral("0264"), DialogKind::Warning);
        return;
    }
    TfrmConsultaGuiasTotal window(this);
    // When nothing matches the view, GR0087 is shown and the filter stays open.
    if (!window.Open(static_cast<TGuideView>(chosen))) {
        ShowMessageCode(kPrefix + QStringLiteral("0087"), DialogKind::Information);
        return;
    }
    if (consultationRunner_)
        consultationRunner_(window);
}
