/*
 * Runs the identification-key occurrence consultation as three tabs that go from the occurrence
 * files down to one file's employers and then one employer's workers. Each tab is a QTableWidget
 * whose checkable column 0 marks rows and whose hidden trailing columns carry the keys that Marked
 * reads back. LoadFiles fills the file grid and marks its first row. Moving to a later tab goes
 * through TabChanging, which needs exactly one marked file, and also exactly one marked employer
 * for the worker tab. It rebuilds a lower grid only when employersOf_ or workersOf_ shows it was
 * built for another key. Print, Locate and Delete work from those marks and from the grids' sort
 * indicators, and Delete reloads everything afterwards.
 */
#include "ui/uConsultaOcorrenciaChave.h"

#include "db/unTDBUtils.h"
#include "movement/unHomologacao.h"
#include "reports/RelOcorrenciaChave.h"
#include "reports/paint/BandedReport.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/Messages.h"
#include "shell/unGlobal.h"
#include "ui/uLocalizaPadrao.h"
#include "ui/uQReportPreview.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Every message code shown by this window except the launcher's "RE0087" is this prefix plus four
// digits, for example "GR" + "0229".
const QString kPrefix = QStringLiteral("GR");

// Files: marker, Inscrição, Razão Social, Data Recebimento; hidden
// identifier and state.
constexpr int kFileId = 4;
// Employers: marker, Inscrição, Razão Social, Identificador; hidden
// identifier and employer line.
constexpr int kEmployerLine = 5;
// Workers: marker, PIS/PASEP, Nome, Admissão, Categoria; hidden worker line.
constexpr int kWorkerLine = 5;

// Columns from hiddenFrom to the end are hidden, so the keys that Marked and FindInColumn read
// stay out of sight. The employer grid passes kFileId (4) here, which hides both its file
// identifier and its line.
QTableWidget* NewGrid(const QStringList& titles, int hiddenFrom, const char* name, QWidget* parent)
{
    auto* grid = new QTableWidget(0, static_cast<int>(titles.size()), parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels(titles);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(false);
    // Every value shown whole; the name (column 2) takes the room left.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grid->setWordWrap(false);
    for (int c = hiddenFrom; c < titles.size(); ++c)
        grid->setColumnHidden(c, true);
    // In the order of the database until the user sorts a column.
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    return grid;
}

// Column 0 of every row: a checkbox that cannot be edited as text and carries the row's mark; it
// starts unchecked.
QTableWidgetItem* Marker(const QString& text = QString())
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

// Appends a row after the last one; cells[0] goes to column 1, so the cells start after the
// marker.
void AddRow(QTableWidget* grid, const QString& marker, const QStringList& cells)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    grid->setItem(row, 0, Marker(marker));
    for (int c = 0; c < cells.size(); ++c)
        grid->setItem(row, c + 1, new QTableWidgetItem(cells[c]));
}

// Header fields above the employer and worker grids, filled by BuildEmployers and BuildWorkers
// rather than typed.
QLineEdit* ReadOnly(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    // Wide enough for a CNPJ with its mask.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00.000.000/0000-00")) + 16);
    return edit;
}

} // namespace

// The default runner opens the preview; SetPreviewRunner replaces it so the report can be
// inspected without a window.
TfrmConsultaOcorrenciaChaveIdentificacao::TfrmConsultaOcorrenciaChaveIdentificacao(QWidget* parent)
    : QDialog(parent), previewRunner_([](TQReportPreview& preview) { preview.Preview(); })
{
    setObjectName(QStringLiteral("frmConsultaOcorrenciaChaveIdentificacao"));
    setWindowTitle(QStringLiteral("Consulta Ocorrência Chave Identificação"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pgcOcorrencia"));

    auto* filePage = new QWidget(tabs_);
    files_ = NewGrid({QString(), QStringLiteral("Inscrição"), QStringLiteral("Razão Social"),
                      QStringLiteral("Data Recebimento"), QStringLiteral("Identificador"), QStringLiteral("Estado")},
                     kFileId, "grdResponsavel", filePage);
    allFiles_ = new QCheckBox(QStringLiteral("&Selecionar Todas"), filePage);
    allFiles_->setObjectName(QStringLiteral("chkTodosResponsavel"));
    auto* fileLayout = new QVBoxLayout(filePage);
    fileLayout->addWidget(files_);
    fileLayout->addWidget(allFiles_);
    tabs_->addTab(filePage, QStringLiteral("Responsável"));

    auto* employerPage = new QWidget(tabs_);
    fileInscription_ = ReadOnly("edtInscricaoResponsavel", employerPage);
    fileName_ = ReadOnly("edtRazaoResponsavel", employerPage);
    employers_ = NewGrid({QString(), QStringLiteral("Inscrição"), QStringLiteral("Razão Social"),
                          QStringLiteral("Identificador"), QStringLiteral("Arquivo"), QStringLiteral("Linha")},
                         kFileId, "grdEmpresa", employerPage);
    allEmployers_ = new QCheckBox(QStringLiteral("&Selecionar Todas"), employerPage);
    allEmployers_->setObjectName(QStringLiteral("chkTodosEmpresa"));
    auto* employerLayout = new QVBoxLayout(employerPage);
    auto* employerHead = new QHBoxLayout;
    employerHead->addWidget(fileInscription_);
    employerHead->addWidget(fileName_, 1);
    employerLayout->addLayout(employerHead);
    employerLayout->addWidget(employers_);
    employerLayout->addWidget(allEmployers_);
    tabs_->addTab(employerPage, QStringLiteral("Empresa"));

    auto* workerPage = new QWidget(tabs_);
    workerFileInscription_ = ReadOnly("edtInscricaoResponsavelTrab", workerPage);
    workerFileName_ = ReadOnly("edtRazaoResponsavelTrab", workerPage);
    employerInscription_ = ReadOnly("edtInscricaoEmpresa", workerPage);
    employerName_ = ReadOnly("edtRazaoEmpresa", workerPage);
    workers_ = NewGrid({QString(), QStringLiteral("PIS/PASEP"), QStringLiteral("Nome"), QStringLiteral("Admissão"),
                        QStringLiteral("Categoria"), QStringLiteral("Linha")},
                       kWorkerLine, "grdTrabalhador", workerPage);
    allWorkers_ = new QCheckBox(QStringLiteral("&Selecionar Todos"), workerPage);
    allWorkers_->setObjectName(QStringLiteral("chkTodosTrabalhador"));
    auto* workerLayout = new QVBoxLayout(workerPage);
    auto* workerHead = new QGridLayout;
    workerHead->addWidget(workerFileInscription_, 0, 0);
    workerHead->addWidget(workerFileName_, 0, 1);
    workerHead->addWidget(employerInscription_, 1, 0);
    workerHead->addWidget(employerName_, 1, 1);
    workerHead->setColumnStretch(1, 1);
    workerLayout->addLayout(workerHead);
    workerLayout->addWidget(workers_);
    workerLayout->addWidget(allWorkers_);
    tabs_->addTab(workerPage, QStringLiteral("Trabalhador"));

    print_ = new QPushButton(QStringLiteral("&Imprimir"), this);
    print_->setObjectName(QStringLiteral("btnImprimir"));
    locate_ = new QPushButton(QStringLiteral("&Localizar"), this);
    locate_->setObjectName(QStringLiteral("btnLocalizar"));
    delete_ = new QPushButton(QStringLiteral("Excl&uir"), this);
    delete_->setObjectName(QStringLiteral("btnExcluir"));
    close_ = new QPushButton(QStringLiteral("&Fechar"), this);
    close_->setObjectName(QStringLiteral("btnFechar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {print_, locate_, delete_, close_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
    resize(720, 480);

    connect(print_, &QPushButton::clicked, this, &TfrmConsultaOcorrenciaChaveIdentificacao::Print);
    connect(locate_, &QPushButton::clicked, this, &TfrmConsultaOcorrenciaChaveIdentificacao::Locate);
    connect(delete_, &QPushButton::clicked, this, &TfrmConsultaOcorrenciaChaveIdentificacao::Delete);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    // Every tab switch, whether by click or by setCurrentIndex with signals on, passes through
    // TabChanging, which may switch back.
    connect(tabs_, &QTabWidget::currentChanged, this, &TfrmConsultaOcorrenciaChaveIdentificacao::TabChanging);
    connect(allFiles_, &QCheckBox::toggled, this, [this](bool on) { SelectAll(files_, on); });
    connect(allEmployers_, &QCheckBox::toggled, this, [this](bool on) { SelectAll(employers_, on); });
    connect(allWorkers_, &QCheckBox::toggled, this, [this](bool on) { SelectAll(workers_, on); });
    // Checking or unchecking a marker by hand refreshes the buttons; fills and SelectAll block
    // these signals and call UpdateButtons themselves.
    for (QTableWidget* grid : {files_, employers_, workers_})
        connect(grid, &QTableWidget::itemChanged, this, [this] { UpdateButtons(); });
}

TfrmConsultaOcorrenciaChaveIdentificacao::~TfrmConsultaOcorrenciaChaveIdentificacao() = default;

// Also clears both grid caches, so the next tab change rebuilds the employers even when the same
// file identifier is marked again.
bool TfrmConsultaOcorrenciaChaveIdentificacao::LoadFiles()
{
    QSignalBlocker block(files_);
    // Sorting is off while rows are inserted, because a sorted QTableWidget moves a row as soon as
    // a cell is set, and the later setItem calls for that row index would land in another row.
    files_->setSortingEnabled(false);
    files_->setRowCount(0);
    TResponsavelHmlgo files;
    if (files.LoadAll()) {
        // The marker cell shows the file's state as text, unless the state is "0".
        for (files.First(); !files.Eof(); files.Next())
            AddRow(files_, files.state != QLatin1String("0") ? files.state : QString(),
                   {TRelOcorrenciaChave::InscriptionText(files.inscriptionType, files.inscription), files.name,
                    files.returnDate.IsSet() ? FormatDate(files.returnDate) : QString(), files.identifier,
                    files.state});
    }
    files_->setSortingEnabled(true);
    // Marks the first file, so that after a load exactly one file is marked and Print starts
    // enabled.
    if (files_->rowCount() > 0)
        files_->item(0, 0)->setCheckState(Qt::Checked);
    employersOf_.clear();
    workersOf_.clear();
    UpdateButtons();
    return files_->rowCount() > 0;
}

QStringList TfrmConsultaOcorrenciaChaveIdentificacao::Marked(QTableWidget* grid, int column) const
{
    QStringList marked;
    // Goes in current row order, so after a user sort the first value is the top marked row. A row
    // without a marker item is skipped.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->checkState() == Qt::Checked)
            marked << grid->item(r, column)->text();
    return marked;
}

void TfrmConsultaOcorrenciaChaveIdentificacao::SelectAll(QTableWidget* grid, bool all)
{
    {
        // Blocks itemChanged so UpdateButtons runs once at the end instead of once per row.
        QSignalBlocker block(grid);
        for (int r = 0; r < grid->rowCount(); ++r)
            grid->item(r, 0)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
        // Without "all" one file stays marked: the first.
        if (!all && grid == files_ && grid->rowCount() > 0)
            grid->item(0, 0)->setCheckState(Qt::Checked);
    }
    UpdateButtons();
}

void TfrmConsultaOcorrenciaChaveIdentificacao::UpdateButtons()
{
    const int tab = tabs_->currentIndex();
    // The report always covers a single file, so Print is enabled only with exactly one marked
    // file, on any tab.
    print_->setEnabled(Marked(files_, kFileId).size() == 1);
    // Delete is off on the worker tab (index 2); Delete itself also returns there.
    delete_->setEnabled(tab != 2);
}

void TfrmConsultaOcorrenciaChaveIdentificacao::BuildEmployers()
{
    const QString file = Marked(files_, kFileId).value(0);
    // Cached by file identifier: returning to the employer tab with the same file keeps the
    // employer marks and the user's sort.
    if (file == employersOf_)
        return;
    TResponsavelHmlgo files;
    // The header shows the file's inscription and name only when the file is still found;
    // otherwise the old text stays.
    if (files.LoadAll() && files.LocateFile(file)) {
        fileInscription_->setText(TRelOcorrenciaChave::InscriptionText(files.inscriptionType, files.inscription));
        fileName_->setText(files.name);
    }
    QSignalBlocker block(employers_);
    employers_->setSortingEnabled(false);
    employers_->setRowCount(0);
    TEmpresaHmlgo employers;
    if (employers.Load(file)) {
        // The visible "Identificador" column holds the guide identifier. The hidden columns hold
        // the file identifier and the employer line that kEmployerLine and BuildWorkers use.
        for (employers.First(); !employers.Eof(); employers.Next())
            AddRow(employers_, QString(),
                   {TRelOcorrenciaChave::InscriptionText(employers.inscriptionType, employers.inscription),
                    employers.name, QString::number(employers.guideIdentifier), employers.identifier,
                    QString::number(employers.employerLine)});
    }
    employers_->setSortingEnabled(true);
    // Resetting workersOf_ here forces the worker grid to be rebuilt for the new file even when
    // the employer line number is the same.
    employersOf_ = file;
    workersOf_.clear();
}

void TfrmConsultaOcorrenciaChaveIdentificacao::BuildWorkers()
{
    const QString file = employersOf_;
    const int line = Marked(employers_, kEmployerLine).value(0).toInt();
    const QString key = file + QLatin1Char(':') + QString::number(line);
    if (key == workersOf_)
        return;
    // Copies the file header already shown on the employer tab, so the worker tab needs no second
    // file lookup.
    workerFileInscription_->setText(fileInscription_->text());
    workerFileName_->setText(fileName_->text());
    TEmpresaHmlgo employer;
    if (employer.Load(file) && employer.LocateLine(file, line)) {
        employerInscription_->setText(
            TRelOcorrenciaChave::InscriptionText(employer.inscriptionType, employer.inscription));
        employerName_->setText(employer.name);
    }
    QSignalBlocker block(workers_);
    workers_->setSortingEnabled(false);
    workers_->setRowCount(0);
    TEmpregadoHmlgo workers;
    if (workers.Load(file, line)) {
        // PIS is shown formatted and the category padded to two digits (3 becomes "03"); the
        // worker line goes to the hidden column 5.
        for (workers.First(); !workers.Eof(); workers.Next())
            AddRow(workers_, QString(),
                   {FormatPis(QString::number(workers.pis)), workers.name,
                    workers.admission.IsSet() ? FormatDate(workers.admission) : QString(),
                    QString::number(workers.category).rightJustified(2, QLatin1Char('0')),
                    QString::number(workers.workerLine)});
    }
    workers_->setSortingEnabled(true);
    workersOf_ = key;
}

// Runs after the tab has already changed. A refused change is undone by moving back to
// currentTab_, which is why currentTab_ is only updated at the end.
void TfrmConsultaOcorrenciaChaveIdentificacao::TabChanging(int index)
{
    const auto refuse = [this] {
        ShowMessageCode(kPrefix + QStringLiteral("0229"), DialogKind::Warning);
        // Blocked so that going back to the previous tab does not call TabChanging again.
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(currentTab_);
    };
    if (index >= 1 && Marked(files_, kFileId).size() != 1)
        return refuse();
    // The employer grid is (re)built before its marks are counted. Marking another file therefore
    // leaves no employer marked, and the worker tab is refused until one is marked.
    if (index >= 1)
        BuildEmployers();
    if (index == 2) {
        if (Marked(employers_, kEmployerLine).size() != 1)
            return refuse();
        BuildWorkers();
    }
    // Only an accepted change gets here, so currentTab_ always names a tab whose preconditions
    // held.
    currentTab_ = index;
    UpdateButtons();
}

// Turns a grid's sort indicator into an ORDER BY term for the report. columns[i] belongs to
// visible column i + 1.
QString TfrmConsultaOcorrenciaChaveIdentificacao::SortOrder(QTableWidget* grid, const QStringList& columns) const
{
    const QHeaderView* header = grid->horizontalHeader();
    const int section = header->sortIndicatorSection();
    // No indicator (section -1 from NewGrid), the marker column or a hidden column gives an empty
    // order.
    if (!header->isSortIndicatorShown() || section < 1 || section > columns.size())
        return QString();
    // For example, workers sorted by Nome (section 2) descending give "TRAB.NO_EMPREGADO DESC".
    return columns[section - 1] +
           (header->sortIndicatorOrder() == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

// Builds the selection from the current tab. Tab 0 prints the whole marked file with empty
// employer and worker lists. Tab 1 adds the marked employer lines, and tab 2 also adds the marked
// worker lines.
void TfrmConsultaOcorrenciaChaveIdentificacao::Print()
{
    const QStringList marked = Marked(files_, kFileId);
    if (marked.size() != 1)
        return;
    TRelOcorrenciaChave::TSelection selection;
    selection.fileIdentifier = marked.front();
    // The order follows the user's sort of the employer grid even when printing from another tab.
    selection.employerOrder =
        SortOrder(employers_, {QStringLiteral("EMP.NU_INSCRICAO_EMPRESA"), QStringLiteral("EMP.NO_RAZAO_SOCIAL"),
                               QStringLiteral("EMP.NU_IDENTIFICADOR_ARQUIVO")});
    selection.workerOrder =
        SortOrder(workers_, {QStringLiteral("TRAB.NU_PIS"), QStringLiteral("TRAB.NO_EMPREGADO"),
                             QStringLiteral("TRAB.DT_ADMISSAO"), QStringLiteral("TRAB.NU_CATEGORIA")});
    const int tab = tabs_->currentIndex();
    if (tab >= 1)
        for (const QString& line : Marked(employers_, kEmployerLine))
            selection.employerLines.push_back(line.toInt());
    if (tab == 2) {
        for (const QString& line : Marked(workers_, kWorkerLine))
            selection.workerLines.push_back(line.toInt());
        // No worker marked prints none of them.
        if (selection.workerLines.empty())
            selection.workerLines.push_back(-1);
    }
    // As with workers, an employer tab with nothing marked sends -1 instead of an empty list.
    if (tab == 1 && selection.employerLines.empty())
        selection.employerLines.push_back(-1);
    TRelOcorrenciaChave report;
    std::optional<TReportModel> model = report.Build(selection);
    // With no model, the report's own code is shown, or "0092" when it gives none, both with the
    // "GR" prefix.
    if (!model) {
        ShowMessageCode(kPrefix + (report.MessageCode().isEmpty() ? QStringLiteral("0092") : report.MessageCode()),
                        DialogKind::Error);
        return;
    }
    // The preview keeps only a pointer to this document. Declaring it before the preview keeps it
    // alive for the whole run of previewRunner_.
    TBandedReport document(std::move(*model));
    TQReportPreview preview(this);
    preview.SetRelatorio(&document);
    preview.SetTituloPreview(windowTitle());
    previewRunner_(preview);
}

// Selects the first row, in current order, whose cell matches ignoring case. For the name column 2
// a prefix is enough, so "SIL" finds "SILVA LTDA".
bool TfrmConsultaOcorrenciaChaveIdentificacao::FindInColumn(QTableWidget* grid, int column, const QString& value)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, column)->text().compare(value, Qt::CaseInsensitive) == 0 ||
            (column == 2 && grid->item(r, column)->text().startsWith(value, Qt::CaseInsensitive))) {
            grid->setCurrentCell(r, column);
            return true;
        }
    }
    return false;
}

// The search dialog returns "KIND-value". An empty string means it was cancelled. On the file tab
// the worker search is asked.
void TfrmConsultaOcorrenciaChaveIdentificacao::Locate()
{
    const int tab = tabs_->currentIndex();
    const QString criterion = tab == 1 ? AskEmployerSearch(this, 2) : AskWorkerSearch(this);
    if (criterion.isEmpty())
        return;
    // Splits at the first '-', so "RAZAO- ABC" gives kind "RAZAO" and value "ABC".
    const qsizetype dash = criterion.indexOf(QLatin1Char('-'));
    const QString kind = criterion.left(dash);
    const QString value = criterion.mid(dash + 1).trimmed();
    bool found = false;
    // An inscription is tried with the CNPJ mask first and then as typed, both in the employer
    // grid.
    if (kind == QLatin1String("INSCRICAO")) {
        found = FindInColumn(employers_, 1, FormatCnpj(value)) || FindInColumn(employers_, 1, value);
    } else if (kind == QLatin1String("RAZAO")) {
        found = FindInColumn(employers_, 2, value);
    } else if (kind == QLatin1String("PIS/PASEP")) {
        // PIS search reads the database, not the grid, so it finds workers of employers whose
        // worker grid was never built. It only takes records of the file the employer grid holds.
        TEmpregadoHmlgo byPis;
        if (!employersOf_.isEmpty() && byPis.LoadByPis(DigitsOnly(value))) {
            // The loop goes on to the next record of that file while the PIS is not found in the
            // rebuilt worker grid.
            for (byPis.First(); !byPis.Eof() && !found; byPis.Next()) {
                if (byPis.identifier != employersOf_)
                    continue;
                // Leaves only the worker's employer marked, so the worker tab's one-employer rule
                // holds after the jump.
                for (int r = 0; r < employers_->rowCount(); ++r) {
                    QSignalBlocker block(employers_);
                    const bool mine = employers_->item(r, kEmployerLine)->text().toInt() == byPis.employerLine;
                    employers_->item(r, 0)->setCheckState(mine ? Qt::Checked : Qt::Unchecked);
                }
                // Needs employersOf_ and the new single mark, and it rebuilds only if that
                // employer differs from the cached one.
                BuildWorkers();
                {
                    // The tab is set with signals blocked, which skips TabChanging; the checks it
                    // would make were met just above.
                    QSignalBlocker block(tabs_);
                    tabs_->setCurrentIndex(2);
                    currentTab_ = 2;
                }
                found = FindInColumn(workers_, 1, FormatPis(DigitsOnly(value)));
            }
        }
    } else if (kind == QLatin1String("NOME")) {
        // A name search looks only at the worker grid as it was last built, with prefix matching.
        found = FindInColumn(workers_, 2, value);
        if (found) {
            QSignalBlocker block(tabs_);
            tabs_->setCurrentIndex(2);
            currentTab_ = 2;
        }
    }
    // Marks and tabs were changed with signals blocked, so the buttons are refreshed here.
    UpdateButtons();
    if (!found)
        ShowMessageCode(kPrefix + QStringLiteral("0092"), DialogKind::Information);
}

// Deletes the marked files on the file tab, or the marked employers of the current file on the
// employer tab. It then reloads, tries to stay on the same file, and closes the window when no
// file is left.
void TfrmConsultaOcorrenciaChaveIdentificacao::Delete()
{
    const int tab = tabs_->currentIndex();
    if (tab == 2)
        return;
    const QStringList files = Marked(files_, kFileId);
    const QStringList lines = Marked(employers_, kEmployerLine);
    // On the file tab the marked files are needed; on the employer tab the marked employers are
    // needed.
    if ((tab == 0 && files.isEmpty()) || (tab == 1 && lines.isEmpty()))
        return;
    // The default button is No; anything but Yes cancels.
    if (ShowMessageCode(kPrefix + QStringLiteral("0485"), DialogKind::Confirmation, 0, QStringLiteral("excluído"),
                        buttons::kBitNo, buttons::kYesNo) != results::kYes)
        return;
    // Commit is reached only if every delete returned without throwing. An exception skips it and
    // shows "GR0144", and the grids are reloaded either way.
    try {
        TransactionGuard transaction(global::Db());
        if (tab == 0) {
            TResponsavelHmlgo file;
            for (const QString& id : files)
                file.Delete(id);
        } else if (allEmployers_->isChecked() || lines.size() == employers_->rowCount()) {
            // Every employer of the file: the file goes.
            TResponsavelHmlgo file;
            // Marking every employer of the file, either through the checkbox or one by one,
            // deletes the file record itself.
            file.Delete(employersOf_);
        } else {
            TEmpresaHmlgo employer;
            employer.identifier = employersOf_;
            for (const QString& line : lines)
                employer.Delete(line.toInt());
        }
        transaction.Commit();
    } catch (const std::exception&) {
        ShowMessageCode(kPrefix + QStringLiteral("0144"), DialogKind::Error);
    }
    // Taken before LoadFiles, which clears employersOf_.
    const QString file = employersOf_;
    // When no file is left the window closes as accepted.
    if (!LoadFiles()) {
        accept();
        return;
    }
    // LoadFiles has just marked the first file, so the file the user was on is marked again here
    // instead, if it survived.
    if (tab == 1) {
        // Back on the same file when it is still there.
        bool still = false;
        {
            QSignalBlocker block(files_);
            for (int r = 0; r < files_->rowCount(); ++r) {
                const bool mine = files_->item(r, kFileId)->text() == file;
                still = still || mine;
                files_->item(r, 0)->setCheckState(mine ? Qt::Checked : Qt::Unchecked);
            }
        }
        // employersOf_ was cleared by LoadFiles, so this rebuilds the employer grid without the
        // deleted lines.
        if (still) {
            BuildEmployers();
        } else {
            // The whole file is gone; the view goes back to the file tab without TabChanging, with
            // only the first file marked.
            QSignalBlocker block(tabs_);
            tabs_->setCurrentIndex(0);
            currentTab_ = 0;
            SelectAll(files_, false);
        }
    }
    UpdateButtons();
}

// Opens the consultation modally, or shows "RE0087" without opening it when there is no occurrence
// file.
void ShowKeyOccurrences(QWidget* parent)
{
    TfrmConsultaOcorrenciaChaveIdentificacao window(parent);
    if (!window.LoadFiles()) {
        ShowMessageCode(QStringLiteral("RE0087"), DialogKind::Information);
        return;
    }
    window.exec();
}
