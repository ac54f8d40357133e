/*
 * Runs the dialog of generated files. The list page is fed by the registry. The details page has
 * an employer grid and a worker grid for the chosen file. Details are read lazily and cached:
 * employersOf_ holds the identifier of the file whose employers are loaded, and workersOf_ a key
 * of file, inscription type and inscription, so switching tabs reads again only when the choice
 * changed. Each grid keeps its own sort column and order, applied by stable sorts over the row
 * vectors and then refilled. Code that moves tabs itself blocks the tab signals so PageChanging
 * and DetailChanging do not run again.
 */
#include "ui/uArquivosEnviados.h"

#include "files/out/TerminationResave.h"
#include "files/out/unTArqRescisorio.h"
#include "reports/RelArquivos.h"
#include "reports/paint/BandedReport.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/Lists.h"
#include "shell/Messages.h"
#include "shell/ProgramFolder.h"
#include "ui/uArquivosEnviadosGrades.h"
#include "ui/uQReportPreview.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using namespace arquivos_enviados;

QLineEdit* ReadOnly(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    // Read-only and reached only by a click, so Tab skips these fields while text can still be
    // selected in them.
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

// The bank's answer to a file: a green tick when it was accepted, a red
// cross when it was rejected.
QIcon StatusIcon(bool accepted)
{
    // Drawn at run time on a transparent 16×16 pixmap, so no image file is needed.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(accepted ? QColor(0, 140, 0) : QColor(200, 0, 0), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    if (accepted) {
        painter.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    } else {
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    return QIcon(pixmap);
}

// A button the keyboard reaches but that Enter in a grid does not press.
QPushButton* Button(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Without autoDefault, the dialog does not press the focused button when Enter reaches it.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmArquivosEnviados::TfrmArquivosEnviados(QWidget* parent)
    : QDialog(parent), previewRunner_([](TQReportPreview& preview) { preview.Preview(); })
{
    setObjectName(QStringLiteral("frmArquivosEnviados"));
    setWindowTitle(QStringLiteral("Consulta de Arquivos Gerados para Envio à MOLVI"));
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pgcArquivos"));

    // The file list.
    auto* listPage = new QWidget(pages_);
    listPage->setObjectName(QStringLiteral("tabControleArquivos"));
    fileGrid_ =
        NewGrid({QString(), QStringLiteral("Tipo"), QStringLiteral("Arquivo"), QStringLiteral("Data de Geração"),
                 QStringLiteral("Nome do Arquivo"), QStringLiteral("DataGeracao"), QStringLiteral("Valido"),
                 QStringLiteral("Protocolo"), QStringLiteral("Identificador"), QStringLiteral("Atendido")},
                "grdArquivos", listPage);
    // The hidden columns keep the raw values; only status, description, generation date and file
    // name are shown.
    for (const int c : {kType, kGeneratedText, kValid, kProtocol, kIdentifier, kAttended})
        fileGrid_->setColumnHidden(c, true);
    fileGrid_->horizontalHeader()->setSectionResizeMode(kStatus, QHeaderView::Fixed);
    fileGrid_->setColumnWidth(kStatus, 26);
    fileGrid_->horizontalHeader()->setSectionResizeMode(kFileName, QHeaderView::Stretch);
    // A long path keeps its end, the file's own name, in sight.
    fileGrid_->setTextElideMode(Qt::ElideLeft);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addWidget(fileGrid_);
    pages_->addTab(listPage, QStringLiteral("Controle de Arquivos"));

    // One file.
    auto* detailPage = new QWidget(pages_);
    detailPage->setObjectName(QStringLiteral("tabDetalhes"));
    auto* head = new QGroupBox(QStringLiteral(" Controle de Envio "), detailPage);
    head->setObjectName(QStringLiteral("grpControleEnvio"));
    fileKind_ = ReadOnly("edtArquivo", head);
    generated_ = ReadOnly("edtDataGeracao", head);
    protocol_ = ReadOnly("edtProtocolo", head);
    collection_ = ReadOnly("edtDataRecolhimento", head);
    barcode_ = ReadOnly("edtCodigoBarra", head);
    barcode_->hide();
    auto* fileKindLabel = new QLabel(QStringLiteral("Arquivo:"), head);
    auto* generatedLabel = new QLabel(QStringLiteral("Data de Geração:"), head);
    protocolLabel_ = new QLabel(QStringLiteral("Protocolo:"), head);
    protocolLabel_->setObjectName(QStringLiteral("lblProtocolo"));
    collectionLabel_ = new QLabel(QStringLiteral("Data de Recolhimento:"), head);
    collectionLabel_->setObjectName(QStringLiteral("lblDataRecolhimento"));
    fileKindLabel->setBuddy(fileKind_);
    generatedLabel->setBuddy(generated_);
    protocolLabel_->setBuddy(protocol_);
    collectionLabel_->setBuddy(collection_);
    // Both date fields fit a full date-time sample plus 16 pixels of margin.
    const int dateWidth = generated_->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 16;
    generated_->setFixedWidth(dateWidth);
    collection_->setFixedWidth(dateWidth);
    auto* headLayout = new QGridLayout(head);
    headLayout->addWidget(fileKindLabel, 0, 0);
    headLayout->addWidget(fileKind_, 0, 1);
    headLayout->addWidget(generatedLabel, 0, 2);
    headLayout->addWidget(generated_, 0, 3);
    headLayout->addWidget(protocolLabel_, 1, 0);
    headLayout->addWidget(protocol_, 1, 1);
    headLayout->addWidget(collectionLabel_, 1, 2);
    headLayout->addWidget(collection_, 1, 3);
    headLayout->addWidget(barcode_, 2, 1);
    headLayout->setColumnStretch(1, 1);

    details_ = new QTabWidget(detailPage);
    details_->setObjectName(QStringLiteral("pgcDetalhes"));
    auto* employerPage = new QWidget(details_);
    employerPage->setObjectName(QStringLiteral("tabEmpresa"));
    employerGrid_ =
        NewGrid({QStringLiteral("Inscrição"), QStringLiteral("Razão Social"), QStringLiteral("Data de Processamento"),
                 QStringLiteral("Valor Total"), QStringLiteral("Código de Barras"), QStringLiteral("Data Recolhimento"),
                 QStringLiteral("Tipo Inscrição")},
                "grdEmpresas", employerPage);
    // The payment date and inscription type stay hidden; ShowEmployerColumns sets the other
    // employer columns for each file type.
    employerGrid_->setColumnHidden(kPaymentDate, true);
    employerGrid_->setColumnHidden(kInscriptionType, true);
    auto* employerLayout = new QVBoxLayout(employerPage);
    employerLayout->addWidget(employerGrid_);
    details_->addTab(employerPage, QStringLiteral("Empresa"));
    auto* workerPage = new QWidget(details_);
    workerPage->setObjectName(QStringLiteral("tabTrabalhador"));
    workerGrid_ = NewGrid(
        {QStringLiteral("PIS/PASEP"), QStringLiteral("Nome"), QStringLiteral("Admissão"), QStringLiteral("Valor")},
        "grdTrabalhadores", workerPage);
    workerGrid_->horizontalHeader()->setSectionResizeMode(kName, QHeaderView::Stretch);
    auto* workerLayout = new QVBoxLayout(workerPage);
    workerLayout->addWidget(workerGrid_);
    details_->addTab(workerPage, QStringLiteral("Trabalhador"));

    auto* detailLayout = new QVBoxLayout(detailPage);
    detailLayout->addWidget(head);
    detailLayout->addWidget(details_, 1);
    pages_->addTab(detailPage, QStringLiteral("Detalhes"));

    close_ = Button(QStringLiteral("&Fechar"), "btnFechar", this);
    print_ = Button(QStringLiteral("&Imprimir"), "btnImprimir", this);
    delete_ = Button(QStringLiteral("Excl&uir"), "btnExcluir", this);
    save_ = Button(QStringLiteral("&Salvar Arquivo"), "btnSalvarArquivo", this);
    locate_ = Button(QStringLiteral("&Localizar"), "btnLocalizar", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(locate_);
    buttons->addStretch();
    for (QPushButton* b : {save_, delete_, print_, close_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    resize(800, 480);

    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(print_, &QPushButton::clicked, this, &TfrmArquivosEnviados::Print);
    connect(delete_, &QPushButton::clicked, this, &TfrmArquivosEnviados::Delete);
    connect(save_, &QPushButton::clicked, this, &TfrmArquivosEnviados::SaveAgain);
    connect(locate_, &QPushButton::clicked, this, &TfrmArquivosEnviados::Locate);
    connect(pages_, &QTabWidget::currentChanged, this, &TfrmArquivosEnviados::PageChanging);
    connect(details_, &QTabWidget::currentChanged, this, &TfrmArquivosEnviados::DetailChanging);
    connect(fileGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortFiles(column, true); });
    connect(employerGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortEmployers(column, true); });
    connect(workerGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortWorkers(column, true); });
    connect(fileGrid_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { ShowDetails(); });
    connect(employerGrid_, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        // Type 6 has no worker tab, so the double click does nothing there.
        if (loadedType_ != 6)
            details_->setCurrentIndex(1);
    });
    // Moving between rows changes whether "&Salvar Arquivo" is shown, since it depends on the
    // selected file's type.
    connect(fileGrid_, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
    // The filter takes Enter in the three grids (see eventFilter).
    for (QTableWidget* grid : {fileGrid_, employerGrid_, workerGrid_})
        grid->installEventFilter(this);
    // With no files yet loaded, every action button starts disabled.
    UpdateButtons();
}

TfrmArquivosEnviados::~TfrmArquivosEnviados() = default;

bool TfrmArquivosEnviados::LoadFiles()
{
    // Rebuilds the list from the registry; text fields are trimmed so comparisons and display
    // ignore padding.
    files_.clear();
    if (registry_.List(TArquivosEnviados::ListedTypes())) {
        for (registry_.First(); !registry_.Eof(); registry_.Next()) {
            registry_.LoadFromRecord();
            FileRow f;
            f.identifier = registry_.identifier;
            f.type = registry_.fileType;
            f.description = registry_.typeDescription.trimmed();
            f.generated = registry_.generationDate;
            f.name = registry_.fileName;
            f.valid = registry_.validFlag.trimmed();
            f.protocol = registry_.protocolNumber.trimmed();
            f.attended = registry_.attendedFlag.trimmed();
            files_.push_back(f);
        }
    }
    // The file list changed, so cached details no longer apply.
    employersOf_.clear();
    workersOf_.clear();
    // Reapplies the current column with toggle false, which resets the order to ascending, and
    // fills the grid.
    SortFiles(fileSort_, false);
    if (!files_.empty())
        SelectFile(0);
    UpdateButtons();
    // False when no file is listed; ShowArquivosEnviados then shows a message and does not open
    // the dialog.
    return !files_.empty();
}

void TfrmArquivosEnviados::FillFiles()
{
    // Blocks currentCellChanged while rows are rebuilt; callers update the buttons themselves.
    QSignalBlocker block(fileGrid_);
    fileGrid_->setRowCount(0);
    for (const FileRow& f : files_) {
        const int row = fileGrid_->rowCount();
        fileGrid_->insertRow(row);
        auto* status = new QTableWidgetItem;
        // A row whose identifier is "1" gets no identifier in its status cell's UserRole.
        if (f.identifier != QLatin1String("1"))
            status->setData(Qt::UserRole, f.identifier);
        // An icon appears only when the file is attended and its valid flag is "S" (accepted) or
        // "N" (rejected), case-insensitively; any other flag leaves the cell empty.
        if (f.attended.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) {
            const bool accepted = f.valid.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
            const bool rejected = f.valid.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0;
            if (accepted || rejected) {
                status->setIcon(StatusIcon(accepted));
                status->setToolTip(accepted ? QStringLiteral("Atendido") : QStringLiteral("Rejeitado"));
            }
        }
        fileGrid_->setItem(row, kStatus, status);
        fileGrid_->setItem(row, kType, Cell(QString::number(f.type)));
        fileGrid_->setItem(row, kDescription, Cell(f.description));
        fileGrid_->setItem(row, kGenerated, Cell(DateTimeText(f.generated)));
        QTableWidgetItem* name = Cell(f.name);
        name->setToolTip(f.name);
        fileGrid_->setItem(row, kFileName, name);
        fileGrid_->setItem(row, kGeneratedText, Cell(DateTimeText(f.generated, true)));
        fileGrid_->setItem(row, kValid, Cell(f.valid));
        fileGrid_->setItem(row, kProtocol, Cell(f.protocol));
        fileGrid_->setItem(row, kIdentifier, Cell(f.identifier));
        fileGrid_->setItem(row, kAttended, Cell(f.attended));
    }
}

void TfrmArquivosEnviados::SortFiles(int column, bool toggle)
{
    QHeaderView* header = fileGrid_->horizontalHeader();
    // The status cell and the hidden columns do not sort. A click on them only puts back the
    // indicator the header moved.
    if (column != kDescription && column != kGenerated && column != kFileName) {
        // The status column does not sort.
        header->setSortIndicator(fileSort_, fileOrder_);
        return;
    }
    // The order becomes descending only when toggling the column already sorted ascending. For
    // example, two clicks on "Nome do Arquivo" give ascending then descending; a click on another
    // column, or toggle false, gives ascending.
    fileOrder_ =
        toggle && column == fileSort_ && fileOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    fileSort_ = column;
    const int selected = SelectedFile();
    // The selected file is remembered by identifier, since sorting moves its row.
    const QString keep = selected >= 0 ? files_[static_cast<std::size_t>(selected)].identifier : QString();
    TListOrder order;
    const bool descending = fileOrder_ == Qt::DescendingOrder;
    // Stable sort keeps equal rows in their previous order. Description ties fall back to the
    // generation date, and date ties to the description. Names have no second key.
    std::stable_sort(files_.begin(), files_.end(), [&](const FileRow& a, const FileRow& b) {
        int c = 0;
        if (column == kDescription) {
            c = order.Compare(a.description, b.description);
            if (c == 0)
                c = Compare(a.generated, b.generated);
        } else if (column == kGenerated) {
            c = Compare(a.generated, b.generated);
            if (c == 0)
                c = order.Compare(a.description, b.description);
        } else {
            c = order.Compare(a.name, b.name);
        }
        return descending ? c > 0 : c < 0;
    });
    FillFiles();
    header->setSortIndicator(fileSort_, fileOrder_);
    // Selects the row whose identifier matches the remembered one after the refill.
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i].identifier == keep)
            SelectFile(static_cast<int>(i));
}

int TfrmArquivosEnviados::SelectedFile() const
{
    const int row = fileGrid_->currentRow();
    // -1 when no row is current, or when the grid row lies past the end of files_.
    return row >= 0 && row < static_cast<int>(files_.size()) ? row : -1;
}

void TfrmArquivosEnviados::SelectFile(int index)
{
    // The current cell is put on the description column, a visible one, and the whole row is
    // selected.
    fileGrid_->setCurrentCell(index, kDescription);
    fileGrid_->selectRow(index);
    if (QTableWidgetItem* item = fileGrid_->item(index, kDescription))
        fileGrid_->scrollToItem(item);
    UpdateButtons();
}

int TfrmArquivosEnviados::SelectedEmployer() const
{
    const int row = employerGrid_->currentRow();
    return row >= 0 && row < static_cast<int>(employers_.size()) ? row : -1;
}

void TfrmArquivosEnviados::ShowEmployerColumns(int fileType)
{
    // Types 3 and 9 show the date and total. Type 6 shows the typed line instead of the company.
    // Any other type shows only the inscription and the company. Workers' totals appear only for
    // type 3.
    const bool guides = fileType == 3 || fileType == 9;
    employerGrid_->setColumnHidden(kCompany, fileType == 6);
    employerGrid_->setColumnHidden(kDate, !(guides || fileType == 6));
    employerGrid_->setColumnHidden(kTotal, !guides);
    employerGrid_->setColumnHidden(kTypedLine, fileType != 6);
    // A resend request's date is the payment date the user typed for each
    // guide: the bank never processes the request itself.
    employerGrid_->horizontalHeaderItem(kDate)->setText(
        fileType == 9 || fileType == 6 ? QStringLiteral("Data de Pagamento") : QStringLiteral("Data de Processamento"));
    // The column that carries the most text stretches: the typed line for type 6, the company
    // otherwise.
    employerGrid_->horizontalHeader()->setSectionResizeMode(kCompany, fileType == 6 ? QHeaderView::ResizeToContents
                                                                                    : QHeaderView::Stretch);
    employerGrid_->horizontalHeader()->setSectionResizeMode(kTypedLine, fileType == 6 ? QHeaderView::Stretch
                                                                                      : QHeaderView::ResizeToContents);
    workerGrid_->setColumnHidden(kWorkerTotal, fileType != 3);
}

void TfrmArquivosEnviados::FillEmployers()
{
    QSignalBlocker block(employerGrid_);
    employerGrid_->setRowCount(0);
    for (const TEnvioEmpresa& e : employers_) {
        const int row = employerGrid_->rowCount();
        employerGrid_->insertRow(row);
        employerGrid_->setItem(row, kInscription, Cell(EmployerInscription(e.inscriptionType, e.inscription)));
        employerGrid_->setItem(row, kCompany, Cell(e.companyName.trimmed()));
        // The date column shows the payment date for type 6 and the processing date otherwise,
        // matching its header.
        employerGrid_->setItem(row, kDate, Cell(DateCell(loadedType_ == 6 ? e.paymentDate : e.processingDate)));
        employerGrid_->setItem(row, kTotal, Cell(FormatAmount(e.total), Qt::AlignRight | Qt::AlignVCenter));
        employerGrid_->setItem(row, kTypedLine, Cell(e.typedLine.trimmed()));
        employerGrid_->setItem(row, kPaymentDate, Cell(DateCell(e.paymentDate)));
        employerGrid_->setItem(row, kInscriptionType, Cell(QString::number(e.inscriptionType)));
    }
    // The first employer becomes current, so EnterWorkers has a row to read.
    if (!employers_.empty())
        employerGrid_->setCurrentCell(0, kInscription);
}

void TfrmArquivosEnviados::SortEmployers(int column, bool toggle)
{
    // Hidden columns and columns outside the employer range keep the previous sort and only
    // restore the indicator.
    if (column < kInscription || column > kTypedLine || employerGrid_->isColumnHidden(column)) {
        employerGrid_->horizontalHeader()->setSortIndicator(employerSort_, employerOrder_);
        return;
    }
    employerOrder_ = toggle && column == employerSort_ && employerOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                               : Qt::AscendingOrder;
    employerSort_ = column;
    const bool descending = employerOrder_ == Qt::DescendingOrder;
    const int selected = SelectedEmployer();
    // Employer rows carry no identifier. The selected one is copied and found again by
    // inscription, inscription type and typed line.
    const TEnvioEmpresa keep = selected >= 0 ? employers_[static_cast<std::size_t>(selected)] : TEnvioEmpresa{};
    TListOrder order;
    const int type = loadedType_;
    std::stable_sort(employers_.begin(), employers_.end(), [&](const TEnvioEmpresa& a, const TEnvioEmpresa& b) {
        int c = 0;
        switch (column) {
        case kInscription:
            // Inscriptions sort by inscription type first, then by number.
            c = CompareValues(a.inscriptionType, b.inscriptionType);
            if (c == 0)
                c = CompareValues(a.inscription, b.inscription);
            break;
        case kCompany:
            c = order.Compare(a.companyName, b.companyName);
            break;
        case kDate:
            // Dates compare on the same field the column shows for the loaded file type.
            c = type == 6 ? Compare(a.paymentDate, b.paymentDate) : Compare(a.processingDate, b.processingDate);
            break;
        case kTotal:
            c = CompareValues(a.total, b.total);
            break;
        default:
            c = order.Compare(a.typedLine, b.typedLine);
            break;
        }
        return descending ? c > 0 : c < 0;
    });
    FillEmployers();
    employerGrid_->horizontalHeader()->setSortIndicator(employerSort_, employerOrder_);
    for (std::size_t i = 0; i < employers_.size(); ++i)
        if (selected >= 0 && employers_[i].inscription == keep.inscription &&
            employers_[i].inscriptionType == keep.inscriptionType && employers_[i].typedLine == keep.typedLine)
            employerGrid_->setCurrentCell(static_cast<int>(i), kInscription);
}

void TfrmArquivosEnviados::FillWorkers()
{
    QSignalBlocker block(workerGrid_);
    workerGrid_->setRowCount(0);
    for (const TEnvioEmpregado& w : workers_) {
        const int row = workerGrid_->rowCount();
        workerGrid_->insertRow(row);
        // The PIS is stored as a number and formatted for display.
        workerGrid_->setItem(row, kPis, Cell(FormatPis(QString::number(w.pis))));
        workerGrid_->setItem(row, kName, Cell(w.name.trimmed()));
        workerGrid_->setItem(row, kAdmission, Cell(DateCell(w.admission)));
        workerGrid_->setItem(row, kWorkerTotal, Cell(FormatAmount(w.total), Qt::AlignRight | Qt::AlignVCenter));
    }
    if (!workers_.empty())
        workerGrid_->setCurrentCell(0, kPis);
}

void TfrmArquivosEnviados::SortWorkers(int column, bool toggle)
{
    if (column < kPis || column > kWorkerTotal || workerGrid_->isColumnHidden(column)) {
        workerGrid_->horizontalHeader()->setSortIndicator(workerSort_, workerOrder_);
        return;
    }
    workerOrder_ = toggle && column == workerSort_ && workerOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                         : Qt::AscendingOrder;
    workerSort_ = column;
    const bool descending = workerOrder_ == Qt::DescendingOrder;
    TListOrder order;
    // After the refill, the first worker becomes current; the previous selection is not kept.
    std::stable_sort(workers_.begin(), workers_.end(), [&](const TEnvioEmpregado& a, const TEnvioEmpregado& b) {
        int c = 0;
        switch (column) {
        case kPis:
            c = CompareValues(a.pis, b.pis);
            break;
        case kName:
            c = order.Compare(a.name, b.name);
            break;
        case kAdmission:
            c = Compare(a.admission, b.admission);
            break;
        default:
            c = CompareValues(a.total, b.total);
            break;
        }
        return descending ? c > 0 : c < 0;
    });
    FillWorkers();
    workerGrid_->horizontalHeader()->setSortIndicator(workerSort_, workerOrder_);
}

void TfrmArquivosEnviados::BackToList()
{
    // The signal is blocked so PageChanging does not run; the buttons are updated by hand.
    QSignalBlocker block(pages_);
    pages_->setCurrentIndex(0);
    UpdateButtons();
}

bool TfrmArquivosEnviados::ShowDetails()
{
    if (pages_->currentIndex() != 1) {
        // When LoadDetails fails it goes back to the list, so the index read next tells whether
        // the details page stayed open.
        pages_->setCurrentIndex(1); // runs LoadDetails
        return pages_->currentIndex() == 1;
    }
    return LoadDetails();
}

bool TfrmArquivosEnviados::LoadDetails()
{
    if (files_.empty()) {
        BackToList();
        return false;
    }
    const int index = SelectedFile();
    if (index < 0) {
        ShowMessageCode(kPrefix + QStringLiteral("0299"), DialogKind::Information);
        BackToList();
        return false;
    }
    const FileRow& f = files_[static_cast<std::size_t>(index)];
    // Employers are read again only for a different file. That also resets the employer sort and
    // drops the cached workers, which belonged to the previous file.
    if (f.identifier != employersOf_) {
        loadedType_ = f.type;
        QList<TEnvioEmpresa> read;
        registry_.EmployersOfFile(f.identifier, read);
        employers_.assign(read.begin(), read.end());
        employersOf_ = f.identifier;
        workersOf_.clear();
        workers_.clear();
        employerSort_ = -1;
        employerGrid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        ShowEmployerColumns(f.type);
        FillEmployers();
        FillWorkers();
    }
    // A file with no employers cannot show details: the message is shown and the list comes back.
    if (employers_.empty()) {
        ShowMessageCode(kPrefix + QStringLiteral("0297"), DialogKind::Information);
        BackToList();
        return false;
    }
    // The worker tab is hidden for type 6 files.
    details_->setTabVisible(1, f.type != 6);
    {
        // Opening on the employer tab with signals blocked keeps DetailChanging from loading
        // workers here.
        QSignalBlocker block(details_);
        details_->setCurrentIndex(0);
    }
    fileKind_->setText(f.description);
    generated_->setText(DateTimeText(f.generated));
    TDateTime payment = TDateTime::Null();
    // The collection date shown is the first payment date set, taken in the employer grid's
    // current order.
    for (const TEnvioEmpresa& e : employers_)
        if (!payment.IsSet() && e.paymentDate.IsSet())
            payment = e.paymentDate;
    collection_->setText(DateCell(payment));
    collectionLabel_->setVisible(f.type == 3 || f.type == 9);
    collection_->setVisible(f.type == 3 || f.type == 9);
    ShowProtocolField();
    UpdateButtons();
    return true;
}

void TfrmArquivosEnviados::ShowProtocolField()
{
    // The same field serves two uses. On the worker tab it names the selected employer, shown only
    // for types 3 and 7. Elsewhere it shows the file's protocol, hidden for types 6 and 7.
    const bool workersShown = pages_->currentIndex() == 1 && details_->currentIndex() == 1;
    if (workersShown) {
        protocolLabel_->setText(QStringLiteral("Empresa:"));
        const int e = SelectedEmployer();
        protocol_->setText(e < 0 ? QString()
                                 : EmployerInscription(employers_[static_cast<std::size_t>(e)].inscriptionType,
                                                       employers_[static_cast<std::size_t>(e)].inscription) +
                                       QStringLiteral(" - ") +
                                       employers_[static_cast<std::size_t>(e)].companyName.trimmed());
        protocolLabel_->setVisible(loadedType_ == 3 || loadedType_ == 7);
        protocol_->setVisible(loadedType_ == 3 || loadedType_ == 7);
        return;
    }
    protocolLabel_->setText(QStringLiteral("Protocolo:"));
    const int f = SelectedFile();
    protocol_->setText(f < 0 ? QString() : rel_arquivos::ProtocolText(files_[static_cast<std::size_t>(f)].protocol));
    protocolLabel_->setVisible(loadedType_ != 6 && loadedType_ != 7);
    protocol_->setVisible(loadedType_ != 6 && loadedType_ != 7);
}

void TfrmArquivosEnviados::PageChanging(int index)
{
    // When loading fails, LoadDetails has already returned to the list and updated the buttons.
    if (index == 1 && !LoadDetails())
        return;
    UpdateButtons();
}

bool TfrmArquivosEnviados::EnterWorkers()
{
    if (employers_.empty())
        return false;
    int e = SelectedEmployer();
    // With no employer current, the first one is selected and used.
    if (e < 0) {
        employerGrid_->setCurrentCell(0, kInscription);
        e = 0;
    }
    const TEnvioEmpresa& employer = employers_[static_cast<std::size_t>(e)];
    // The key joins file identifier, inscription type and inscription: file "15", type 1,
    // inscription 123 give "15:1:123". Workers are read again only when the key changes.
    const QString key = employersOf_ + QLatin1Char(':') + QString::number(employer.inscriptionType) + QLatin1Char(':') +
                        QString::number(employer.inscription);
    if (key != workersOf_) {
        QList<TEnvioEmpregado> read;
        registry_.WorkersOfFile(employersOf_, employer.inscription, read);
        workers_.assign(read.begin(), read.end());
        workersOf_ = key;
        workerSort_ = -1;
        workerGrid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        FillWorkers();
    }
    return true;
}

void TfrmArquivosEnviados::DetailChanging(int index)
{
    // EnterWorkers fails only when the file has no employers. The message is shown and the
    // employer tab comes back with signals blocked, so this does not run again.
    if (index == 1 && !EnterWorkers()) {
        ShowMessageCode(kPrefix + QStringLiteral("0229"), DialogKind::Information);
        QSignalBlocker block(details_);
        details_->setCurrentIndex(0);
    }
    ShowProtocolField();
    UpdateButtons();
}

void TfrmArquivosEnviados::UpdateButtons()
{
    const bool any = !files_.empty();
    const int index = SelectedFile();
    const bool onList = pages_->currentIndex() == 0;
    // "&Salvar Arquivo" appears only on the list page with a type 3 file selected, the only type
    // SaveAgain writes; "Excl&uir" appears only on the list page.
    save_->setVisible(onList && index >= 0 && files_[static_cast<std::size_t>(index)].type == 3);
    delete_->setVisible(onList);
    save_->setEnabled(any);
    delete_->setEnabled(any);
    locate_->setEnabled(any);
    // Printing is off while the worker tab is shown.
    print_->setEnabled(any && !(pages_->currentIndex() == 1 && details_->currentIndex() == 1));
}

bool TfrmArquivosEnviados::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter on a file row opens its details, and the key is consumed.
            if (watched == fileGrid_ && fileGrid_->currentRow() >= 0) {
                ShowDetails();
                return true;
            }
            if (watched == employerGrid_ && employerGrid_->currentRow() >= 0) {
                // Enter on an employer opens its workers, except for type 6, which has no worker
                // tab; the key is consumed either way.
                if (loadedType_ != 6)
                    details_->setCurrentIndex(1);
                return true;
            }
            // Enter in the worker grid is consumed so it triggers nothing else.
            if (watched == workerGrid_)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmArquivosEnviados::Print()
{
    const int index = SelectedFile();
    if (index < 0) {
        if (!files_.empty())
            ShowMessageCode(kPrefix + QStringLiteral("0299"), DialogKind::Information);
        return;
    }
    const FileRow& f = files_[static_cast<std::size_t>(index)];
    TSelecaoArquivos selection;
    selection.fileType = f.type;
    // The protocol is passed without its dots.
    selection.protocol = RemoveDots(f.protocol);
    // Every kind is printed for the one file chosen: a request without a
    // protocol would otherwise bring every request of its kind.
    selection.fileIdentifier = f.identifier;
    const QString direction = [](Qt::SortOrder o) {
        return o == Qt::DescendingOrder ? QStringLiteral(" Desc") : QStringLiteral(" Asc");
    }(employerOrder_);
    // The shown employer sort applies only when it is on a visible column and the details loaded
    // are those of this file. Otherwise the report sorts ascending by inscription type and number.
    const bool sortedShown =
        employerSort_ >= 0 && !employerGrid_->isColumnHidden(employerSort_) && employersOf_ == f.identifier;
    if (sortedShown && employerSort_ == kCompany)
        selection.employerOrder << QStringLiteral("EMP.NO_RAZAO_SOCIAL") + direction;
    else if (sortedShown && employerSort_ == kTotal)
        selection.employerOrder << QStringLiteral("EMP.VR_TOTAL_RECOLHIDO") + direction;
    else if (sortedShown && employerSort_ == kTypedLine)
        selection.employerOrder << QStringLiteral("EMP.CO_BARRAS_ENVIO_EMPRESA") + direction;
    else if (sortedShown && employerSort_ == kInscription)
        selection.employerOrder << QStringLiteral("EMP.NU_TIPO_INSCRICAO_ENVIO") + direction
                                << QStringLiteral("EMP.NU_INSCRICAO_ENVIO") + direction;
    else
        selection.employerOrder << QStringLiteral("EMP.NU_TIPO_INSCRICAO_ENVIO Asc")
                                << QStringLiteral("EMP.NU_INSCRICAO_ENVIO Asc");
    if (f.type != 6) {
        const QString workerDirection =
            workerOrder_ == Qt::DescendingOrder ? QStringLiteral(" Desc") : QStringLiteral(" Asc");
        static const QStringList columns{QStringLiteral("TRAB.NU_PIS_ENVIO"), QStringLiteral("TRAB.NO_EMPREGADO"),
                                         QStringLiteral("TRAB.DT_ADMISSAO_ENVIO"),
                                         QStringLiteral("TRAB.VR_TOTAL_RECOLHIDO")};
        // The worker sort is taken only when the workers cache key begins with this file's
        // identifier. The column list follows the grid's column order, so the sort column indexes
        // it directly. The fallback is PIS ascending.
        if (workerSort_ >= 0 && workerSort_ < columns.size() && !workersOf_.isEmpty() &&
            workersOf_.startsWith(f.identifier))
            selection.workerOrder << columns.at(workerSort_) + workerDirection;
        else
            selection.workerOrder << QStringLiteral("TRAB.NU_PIS_ENVIO Asc");
    }
    // From the details page, only the selected employer is printed.
    if (pages_->currentIndex() == 1) {
        const int e = SelectedEmployer();
        if (e >= 0)
            selection.inscriptions.push_back(employers_[static_cast<std::size_t>(e)].inscription);
    }
    QString code;
    std::optional<TReportModel> model = rel_arquivos::Build(selection, code);
    if (!model) {
        // A failed build shows the code it returned, or 0086 when it returned none.
        ShowMessageCode(kPrefix + (code.isEmpty() ? QStringLiteral("0086") : code), DialogKind::Information);
        return;
    }
    TBandedReport document(std::move(*model));
    TQReportPreview preview(this);
    preview.SetRelatorio(&document);
    preview.SetTituloPreview(windowTitle());
    setEnabled(false);
    // Enable re-enables the dialog when Print returns or throws, so it never stays disabled after
    // the preview. The report and preview live on the stack until the runner returns.
    struct Enable {
        QWidget* w;
        ~Enable() { w->setEnabled(true); }
    } enable{this};
    previewRunner_(preview);
}

void TfrmArquivosEnviados::Delete()
{
    // Deletion works only from the list page.
    if (pages_->currentIndex() != 0 || files_.empty())
        return;
    const int index = SelectedFile();
    if (index < 0) {
        ShowMessageCode(kPrefix + QStringLiteral("0299"), DialogKind::Information);
        return;
    }
    // Only an explicit Yes goes on; any other answer leaves the file in place.
    if (ShowMessageCode(kPrefix + QStringLiteral("0036"), DialogKind::Confirmation, 0, QString(), buttons::kBitNo,
                        buttons::kYesNo) != results::kYes)
        return;
    const QString identifier = files_[static_cast<std::size_t>(index)].identifier;
    TArquivosEnviados sent;
    if (!sent.Delete(identifier)) {
        ShowMessageCode(kPrefix + QStringLiteral("0258"), DialogKind::Information);
        return;
    }
    // After deletion, the row at the same position is selected, or the new last row when the
    // deleted file was last.
    files_.erase(files_.begin() + index);
    FillFiles();
    // Cached details of the deleted file are dropped, so the details page cannot show them.
    if (employersOf_ == identifier) {
        employersOf_.clear();
        workersOf_.clear();
        employers_.clear();
        workers_.clear();
        FillEmployers();
        FillWorkers();
    }
    if (!files_.empty())
        SelectFile(std::min(index, static_cast<int>(files_.size()) - 1));
    UpdateButtons();
    ShowMessageCode(kPrefix + QStringLiteral("0068"), DialogKind::Information);
}

void TfrmArquivosEnviados::SaveAgain()
{
    const int index = SelectedFile();
    if (files_.empty() || index < 0) {
        ShowMessageCode(kPrefix + QStringLiteral("0299"), DialogKind::Information);
        return;
    }
    FileRow& f = files_[static_cast<std::size_t>(index)];
    // Only type 3 files can be saved again.
    if (f.type != 3)
        return;
    TArquivosEnviados sent;
    QStringList lines;
    if (!sent.StoredLines(f.identifier, lines)) {
        ShowMessageCode(kPrefix + sent.MessageCode(), DialogKind::Information);
        return;
    }
    // A file with no stored lines has nothing to write; message 0306 says so.
    if (lines.isEmpty()) {
        ShowMessageCode(kPrefix + QStringLiteral("0306"), DialogKind::Information);
        return;
    }
    const QString folder = ProgramPath(QStringLiteral("Arquivos/Guia Rescisoria"));
    // The default folder under the program folder is created so the save dialog can open in it.
    QDir().mkpath(folder);
    const QString path =
        Interaction().SaveFileName(QStringLiteral("Salvar Arquivo Rescisório"), folder,
                                   TArqRescisorio::EnvelopeFileName(), QStringLiteral("Arquivo Rescisório|*.ZKF"));
    // An empty path means the user cancelled the save dialog.
    if (path.trimmed().isEmpty())
        return;
    TRegravaArqRescisorio resave;
    if (!resave.Save(f.identifier, path)) {
        ShowMessageCode(kPrefix + resave.LastResult(), DialogKind::Information);
        return;
    }
    // The list row takes the name of the file just written, in place, without sorting again.
    f.name = resave.SavedFile();
    if (QTableWidgetItem* item = fileGrid_->item(index, kFileName)) {
        item->setText(f.name);
        item->setToolTip(f.name);
    }
    ShowMessageCode(kPrefix + QStringLiteral("0485"), DialogKind::Information, 0, QStringLiteral("salvo"));
}

bool ShowArquivosEnviados(QWidget* parent)
{
    TfrmArquivosEnviados window(parent);
    // Nothing listed means no dialog: message 0310 is shown and the result is false.
    if (!window.LoadFiles()) {
        ShowMessageCode(kPrefix + QStringLiteral("0310"), DialogKind::Information);
        return false;
    }
    window.exec();
    return true;
}
