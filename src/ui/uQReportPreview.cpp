/*
 * Shows a report document in a modal dialog with a page view, toolbar, menu and status bar, and
 * prints it or exports it to PDF. The QPrintPreviewWidget asks for pages through paintRequested,
 * and PaintPreview answers by painting each report page scaled to the printer's resolution.
 * PreparePreview must run before the view is shown, so that the report is laid out and printer_
 * has its page layout. The combo box, the zoom menu entries and clicks on the page all change
 * zoom_, and ShowZoom writes it back into the box. PrintOn lays the report out again, turns the
 * printer's range and copy settings into a list of page numbers, and drives a
 * TfrmProgressoImpressao whose Cancel button stops the loop.
 */
#include "ui/uQReportPreview.h"

#include "reports/ReportDocument.h"
#include "reports/paint/BandedReport.h"
#include "shell/ProgramFolder.h"
#include "shell/UserInteraction.h"
#include "ui/ZoltIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// PrintingFailed shows this one message for every printing failure, whatever its cause.
const QString kPrintError =
    QStringLiteral("Ocorreu um erro ao tentar imprimir. Verifique se existe impressora instalada!");
const QString kPrintErrorCaption = QStringLiteral("ZOLC Eletrônica");

// The zoom buttons' magnifier, drawn here: the program's icon set has none.
QIcon MagnifierIcon(bool plus)
{
    // A transparent 32-pixel canvas lets the toolbar background show around the lens, the handle
    // and the minus bar.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 70, 120), 3));
    painter.setBrush(QColor(225, 235, 250));
    painter.drawEllipse(QRectF(3, 3, 19, 19));
    painter.setPen(QPen(QColor(90, 60, 30), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(20, 20), QPointF(28, 28));
    painter.setPen(QPen(QColor(40, 70, 120), 2.5));
    painter.drawLine(QPointF(8, 12.5), QPointF(17, 12.5));
    // The minus icon is the same drawing without this vertical stroke, so the two icons differ
    // only here.
    if (plus)
        painter.drawLine(QPointF(12.5, 8), QPointF(12.5, 17));
    return QIcon(pixmap);
}

int DigitCount(const QString& text)
{
    // Only digits count, so the "%" sign and spaces are ignored: "100%" gives 3. ZoomBoxKey uses
    // this to keep the three-digit limit.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }));
}

}  // namespace

TEnabledButtons AllPreviewButtons()
{
    // SaveReport and LoadReport are included, but SetEnabledButtons never reads those two flags.
    return TPreviewButton::Printer | TPreviewButton::ExportPDF | TPreviewButton::FirstPage |
           TPreviewButton::PriorPage | TPreviewButton::NextPage | TPreviewButton::LastPage |
           TPreviewButton::ZoomIn | TPreviewButton::ZoomOut | TPreviewButton::Zoom | TPreviewButton::SaveReport |
           TPreviewButton::LoadReport;
}

// ---------------------------------------------------------------------------

TfrmProgressoImpressao::TfrmProgressoImpressao(int total, QWidget* parent)
    : QDialog(parent), total_(std::max(total, 1))
{
    setObjectName(QStringLiteral("frmProgressoImpressao"));
    setWindowTitle(QStringLiteral("Progresso de Impressão"));
    setFixedWidth(165);
    auto* layout = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("barProgresso"));
    // The range uses total_, which the initializer raises to at least 1. A job of zero pages still
    // gets a valid range, and Text never divides by zero.
    bar_->setRange(0, total_);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("lblProgresso"));
    text_->setAlignment(Qt::AlignCenter);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    // Cancel only sets the flag. The printing loop reads Cancelled() after each page, and PrintOn
    // closes the window itself.
    connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    layout->addWidget(bar_);
    layout->addWidget(text_);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    text_->setText(Text());
}

void TfrmProgressoImpressao::Advance(int pages)
{
    // Clamped to total_, so the gauge never passes 100%: with total 6 and done 5, Advance(3) gives
    // 6.
    done_ = std::min(done_ + pages, total_);
    bar_->setValue(done_);
    text_->setText(Text());
}

QString TfrmProgressoImpressao::Text() const
{
    // Integer division rounds down: 2 of 3 shows 66%.
    return QString::number(done_ * 100 / total_) + QStringLiteral("% Concluído");
}

// ---------------------------------------------------------------------------

TQReportPreview::TQReportPreview(QWidget* parent)
    : QDialog(parent), title_(QStringLiteral("Relatório")), enabled_(AllPreviewButtons()),
      printer_(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("QReportPreview"));
    setWindowTitle(title_);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menu_ = new QMenuBar(this);
    layout->setMenuBar(menu_);
    tools_ = new QToolBar(this);
    tools_->setObjectName(QStringLiteral("tbPreview"));
    tools_->setIconSize(QSize(24, 24));
    layout->addWidget(tools_);

    // With a full page, page coordinates start at the paper's edge. Every later setPageLayout is
    // followed by setFullPage(true) again.
    printer_.setFullPage(true);
    view_ = new QPrintPreviewWidget(&printer_, this);
    view_->setObjectName(QStringLiteral("pvPaginas"));
    view_->setViewMode(QPrintPreviewWidget::SinglePageView);
    view_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    // The view paints into printer_ through this signal each time updatePreview runs.
    connect(view_, &QPrintPreviewWidget::paintRequested, this, &TQReportPreview::PaintPreview);
    layout->addWidget(view_, 1);
    // A click on the page zooms: the page is drawn in the view's viewport.
    if (auto* graphics = view_->findChild<QGraphicsView*>())
        graphics->viewport()->installEventFilter(this);

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("sbPreview"));
    status_->setSizeGripEnabled(false);
    statusText_ = new QLabel(status_);
    statusText_->setObjectName(QStringLiteral("lblPagina"));
    status_->addWidget(statusText_, 1);
    layout->addWidget(status_);

    BuildMenu();
    BuildToolBar();
    // This must follow BuildMenu and BuildToolBar: SetEnabledButtons uses the actions and looks up
    // menu entries by object name.
    SetEnabledButtons(enabled_);
    // This also needs the toolbar's buttons to exist, because SetButtonsFlat finds them as
    // children.
    SetButtonsFlat(flat_);
}

TQReportPreview::~TQReportPreview() = default;

const std::vector<int>& TQReportPreview::ZoomSteps()
{
    // The list is ascending. StepZoom's upper_bound and lower_bound rely on that, and so does the
    // activated handler, which maps a box index straight onto this list.
    static const std::vector<int> steps{10, 25, 40, 55, 70, 85, 100, 200, 300, 400, 500};
    return steps;
}

void TQReportPreview::BuildMenu()
{
    QMenu* file = menu_->addMenu(QStringLiteral("&Arquivo"));
    file->setObjectName(QStringLiteral("mnArquivo"));
    // The menu prints through the print dialog, while the toolbar's print button goes to
    // PrintDirectly without one.
    QAction* print = file->addAction(QStringLiteral("&Imprimir..."), this, &TQReportPreview::PrintWithDialog);
    print->setObjectName(QStringLiteral("mnImprimir"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Sai&r"), this, &QDialog::close);
    quit->setObjectName(QStringLiteral("mnSair"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));

    QMenu* view = menu_->addMenu(QStringLiteral("&Visualizar"));
    view->setObjectName(QStringLiteral("mnVisualizar"));
    // The menu zooms at once, and leaves the page click zooming the same way.
    QAction* in = view->addAction(QStringLiteral("Mais zoom"), this, [this] {
        // The group is exclusive, so checking zoomIn_ unchecks zoomOut_. StepZoom reads the
        // direction from zoomIn_, and later clicks on the page keep it.
        zoomIn_->setChecked(true);
        StepZoom();
    });
    in->setObjectName(QStringLiteral("mnMaisZoom"));
    in->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
    QAction* out = view->addAction(QStringLiteral("Menos zoom"), this, [this] {
        zoomOut_->setChecked(true);
        StepZoom();
    });
    out->setObjectName(QStringLiteral("mnMenosZoom"));
    out->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)));
}

void TQReportPreview::BuildToolBar()
{
    // Names the action and its tool button alike, so either can be found by object name; slot is
    // connected to triggered.
    auto add = [this](const QIcon& icon, const QString& text, const char* name, auto slot) {
        QAction* action = tools_->addAction(icon, text);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(text);
        connect(action, &QAction::triggered, this, slot);
        if (QWidget* button = tools_->widgetForAction(action))
            button->setObjectName(QString::fromLatin1(name));
        return action;
    };
    QStyle* look = style();
    print_ = add(ZoltIcon(QStringLiteral("cmd-imprimir")), QStringLiteral("Imprimir"), "btnImprimir",
                 &TQReportPreview::PrintDirectly);
    tools_->addSeparator();
    first_ = add(look->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("Primeira Página"),
                 "btnPrimeiraPagina", &TQReportPreview::FirstPage);
    prior_ = add(look->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("Página Anterior"),
                 "btnPaginaAnterior", &TQReportPreview::PriorPage);
    next_ = add(look->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Próxima Página"),
                "btnProximaPagina", &TQReportPreview::NextPage);
    last_ = add(look->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Última Página"),
                "btnUltimaPagina", &TQReportPreview::LastPage);
    tools_->addSeparator();

    // The two zoom buttons only choose which way a click on the page zooms.
    zoomMode_ = new QActionGroup(this);
    zoomMode_->setExclusive(true);
    // The empty slots leave clicking these buttons to change only the checked state inside the
    // group.
    zoomIn_ = add(MagnifierIcon(true), QStringLiteral("Mais Zoom"), "btnMaisZoom", [] {});
    zoomOut_ = add(MagnifierIcon(false), QStringLiteral("Menos Zoom"), "btnMenosZoom", [] {});
    for (QAction* action : {zoomIn_, zoomOut_}) {
        action->setCheckable(true);
        zoomMode_->addAction(action);
    }
    // Zooming in is the starting direction, and PreparePreview sets it again before each preview.
    zoomIn_->setChecked(true);

    zoomBox_ = new QComboBox(tools_);
    zoomBox_->setObjectName(QStringLiteral("cbZoom"));
    zoomBox_->setToolTip(QStringLiteral("Zoom"));
    zoomBox_->setEditable(true);
    // With NoInsert, typed values never become items, so the box keeps exactly the entries of
    // ZoomSteps and their indexes.
    zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    // Typed digits stay as typed: completing "10" to "100%" would hide the
    // three-digit limit.
    zoomBox_->setCompleter(nullptr);
    zoomBox_->setMinimumContentsLength(5);
    for (int step : ZoomSteps())
        zoomBox_->addItem(QString::number(step) + QLatin1Char('%'));
    // Three digits and the "%" sign.
    zoomBox_->lineEdit()->setMaxLength(4);
    // Key presses can reach either the combo box or its line edit, so both are filtered and routed
    // to ZoomBoxKey.
    zoomBox_->installEventFilter(this);
    zoomBox_->lineEdit()->installEventFilter(this);
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        // An index outside the list, such as -1, changes nothing, and ShowZoom only restores the
        // shown text.
        if (index >= 0 && index < static_cast<int>(ZoomSteps().size()))
            SetZoom(ZoomSteps()[static_cast<std::size_t>(index)]);
        ShowZoom();
    });
    zoomBoxAction_ = tools_->addWidget(zoomBox_);
    zoomBoxAction_->setObjectName(QStringLiteral("acZoom"));
    tools_->addSeparator();

    export_ = add(look->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Exportar para PDF"),
                  "btnExportarPdf", [this] { ExportToPdf(); });
    close_ = add(ZoltIcon(QStringLiteral("cmd-sair")), QStringLiteral("Fechar Relatório"), "btnFechar",
                 &QDialog::close);
}

void TQReportPreview::SetButtonsFlat(bool flat)
{
    flat_ = flat;
    // Only the toolbar's direct QToolButton children change, which excludes the zoom combo box.
    for (QToolButton* button : tools_->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        button->setAutoRaise(flat);
}

void TQReportPreview::SetEnabledButtons(TEnabledButtons buttons)
{
    enabled_ = buttons;
    // close_ is never disabled here.
    print_->setEnabled(buttons.testFlag(TPreviewButton::Printer));
    export_->setEnabled(buttons.testFlag(TPreviewButton::ExportPDF));
    first_->setEnabled(buttons.testFlag(TPreviewButton::FirstPage));
    prior_->setEnabled(buttons.testFlag(TPreviewButton::PriorPage));
    next_->setEnabled(buttons.testFlag(TPreviewButton::NextPage));
    last_->setEnabled(buttons.testFlag(TPreviewButton::LastPage));
    zoomIn_->setEnabled(buttons.testFlag(TPreviewButton::ZoomIn));
    zoomOut_->setEnabled(buttons.testFlag(TPreviewButton::ZoomOut));
    zoomBox_->setEnabled(buttons.testFlag(TPreviewButton::Zoom));
    // The menu does what the buttons do, so it follows them.
    const auto follow = [this](const char* name, bool enabled) {
        // Uses the object names set in BuildMenu; a name not found is skipped.
        if (auto* action = menu_->findChild<QAction*>(QString::fromLatin1(name)))
            action->setEnabled(enabled);
    };
    follow("mnImprimir", buttons.testFlag(TPreviewButton::Printer));
    follow("mnMaisZoom", buttons.testFlag(TPreviewButton::ZoomIn));
    follow("mnMenosZoom", buttons.testFlag(TPreviewButton::ZoomOut));
}

// ---------------------------------------------------------------------------

bool TQReportPreview::Prepare()
{
    // With no report, this returns false before any signal is emitted.
    if (report_ == nullptr)
        return false;
    // OpenQuery goes out before any layout, so its receivers act before the report prepares.
    emit OpenQuery();
    // The banded reports carry the preview's title into their window and PDF.
    if (auto* banded = dynamic_cast<TBandedReport*>(report_))
        banded->SetTitle(title_);
    return true;
}

bool TQReportPreview::PreparePreview()
{
    if (!Prepare())
        return false;
    emit BeforePreview();
    // The report is laid out before updatePreview, so PaintPreview sees the new page count and the
    // printer gets the report's layout.
    report_->Prepare();
    setWindowTitle(title_);
    printer_.setPageLayout(report_->Layout());
    printer_.setFullPage(true);
    printer_.setDocName(title_);
    // This repaints through paintRequested, which calls PaintPreview.
    view_->updatePreview();
    zoomIn_->setChecked(true);
    // SetZoom ignores a defaultZoom_ of zero or less and keeps the current zoom_.
    SetZoom(defaultZoom_);
    ShowZoom();
    // ShowPage clamps the page, so a report with no pages shows page 0.
    ShowPage(1);
    return true;
}

int TQReportPreview::Preview()
{
    if (!PreparePreview())
        return 0;
    // exec blocks until the dialog closes. AfterPreview is emitted only then, and only when
    // preparation succeeded.
    const int result = exec();
    emit AfterPreview();
    return result;
}

void TQReportPreview::PaintPreview(QPrinter* printer)
{
    // With no pages, nothing is painted and the preview stays empty.
    if (report_ == nullptr || report_->PageCount() <= 0)
        return;
    QPainter painter(printer);
    // Divides the printer's dots per inch by 72, so one report unit is 1/72 inch: at 600 dpi the
    // scale is about 8.33.
    const double scale = printer->resolution() / 72.0;
    for (int i = 0; i < report_->PageCount(); ++i) {
        // A new page comes between pages, never before the first.
        if (i > 0)
            printer->newPage();
        // save and restore keep the scale from piling up from one page to the next.
        painter.save();
        painter.scale(scale, scale);
        // PaintPage takes a 0-based index.
        report_->PaintPage(painter, i);
        painter.restore();
    }
}

int TQReportPreview::PageCount() const
{
    return report_ != nullptr ? report_->PageCount() : 0;
}

QString TQReportPreview::StatusText() const
{
    return QStringLiteral("Página ") + QString::number(page_) + QStringLiteral(" de ") + QString::number(PageCount());
}

void TQReportPreview::ShowPage(int page)
{
    const int count = PageCount();
    // Clamps into 1..count: NextPage on page 5 of 5 asks for 6 and stays on 5. With no pages,
    // page_ is 0 and the view is left alone.
    page_ = count > 0 ? std::clamp(page, 1, count) : 0;
    if (page_ > 0)
        view_->setCurrentPage(page_);
    statusText_->setText(StatusText());
}

void TQReportPreview::FirstPage()
{
    ShowPage(1);
}

void TQReportPreview::PriorPage()
{
    // No bounds check is needed here, because ShowPage clamps.
    ShowPage(page_ - 1);
}

void TQReportPreview::NextPage()
{
    ShowPage(page_ + 1);
}

void TQReportPreview::LastPage()
{
    ShowPage(PageCount());
}

// ---------------------------------------------------------------------------

void TQReportPreview::SetZoom(int percent)
{
    // Zero or a negative value keeps the zoom in use.
    if (percent <= 0)
        return;
    zoom_ = percent;
    // CustomZoom is set again before each change, so the factor takes effect even if the widget's
    // mode has changed.
    view_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    // Percent becomes a factor: 150 gives 1.5.
    view_->setZoomFactor(zoom_ / 100.0);
    ShowZoom();
}

void TQReportPreview::ShowZoom()
{
    const auto& steps = ZoomSteps();
    const auto found = std::find(steps.begin(), steps.end(), zoom_);
    // A value not in the list, such as a typed 150, leaves the index as it was; the edit text
    // below then shows the real value.
    if (found != steps.end())
        zoomBox_->setCurrentIndex(static_cast<int>(found - steps.begin()));
    // The text is always rewritten with the sign, so a typed "150" reads "150%".
    zoomBox_->setEditText(QString::number(zoom_) + QLatin1Char('%'));
}

bool TQReportPreview::ZoomingIn() const
{
    return zoomIn_->isChecked();
}

void TQReportPreview::StepZoom()
{
    const auto& steps = ZoomSteps();
    int target = zoom_;
    if (ZoomingIn()) {
        // upper_bound finds the first step strictly above: 100 goes to 200, 150 to 200, and 500
        // stays.
        const auto above = std::upper_bound(steps.begin(), steps.end(), zoom_);
        if (above != steps.end())
            target = *above;
    } else {
        // lower_bound finds the first step at or above, so the one before it is the largest
        // strictly below: 100 goes to 85, 150 to 100, and 10 stays.
        const auto below = std::lower_bound(steps.begin(), steps.end(), zoom_);
        if (below != steps.begin())
            target = *std::prev(below);
    }
    SetZoom(target);
    ShowZoom();
}

void TQReportPreview::ApplyZoomBox()
{
    // The "%" is removed wherever it is, then the rest is trimmed and parsed: " 75 %" gives 75.
    QString digits = zoomBox_->currentText();
    digits.remove(QLatin1Char('%'));
    bool ok = false;
    const int percent = digits.trimmed().toInt(&ok);
    // A blank entry (or a zero, which shows nothing) keeps the zoom in use.
    if (ok && percent > 0)
        SetZoom(percent);
    ShowZoom();
}

bool TQReportPreview::ZoomBoxKey(QKeyEvent* key)
{
    // Enter applies the value and is consumed, so the combo box does not also handle it.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        ApplyZoomBox();
        return true;
    }
    // Backspace passes through, so digits can be deleted at the limit.
    if (key->key() == Qt::Key_Backspace)
        return false;
    const QString text = key->text();
    // Keys without a character (arrows, Home, End) move the cursor only.
    if (text.isEmpty())
        return false;
    // Any other character, or more than one at once, is swallowed. This keeps letters and "%" out
    // of the box.
    if (text.size() != 1 || !text.front().isDigit())
        return true;
    const QLineEdit* edit = zoomBox_->lineEdit();
    // At most three digits stay in the box; typed digits replace a selection.
    return DigitCount(edit->text()) - DigitCount(edit->selectedText()) >= 3;
}

bool TQReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key.
    if ((watched == zoomBox_ || watched == zoomBox_->lineEdit()) && event->type() == QEvent::KeyPress)
        return ZoomBoxKey(static_cast<QKeyEvent*>(event));
    // Only the page viewport is left among the filtered objects. A left release there steps the
    // zoom when either zoom flag is enabled, and the release is consumed even when both are off.
    if (watched != zoomBox_ && watched != zoomBox_->lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (enabled_.testFlag(TPreviewButton::ZoomIn) || enabled_.testFlag(TPreviewButton::ZoomOut))
            StepZoom();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

void TQReportPreview::ExportToPdf()
{
    // Cancelling the dialog gives an empty name, which the other overload rejects.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar relatorio para formato pdf"),
                                                      ProgramFolder() + QStringLiteral("RelatorioZOLT.pdf"),
                                                      QStringLiteral("*.pdf"));
    ExportToPdf(path);
}

bool TQReportPreview::ExportToPdf(const QString& path)
{
    // A blank or whitespace-only path, or no report, answers false without a message.
    if (path.trimmed().isEmpty() || report_ == nullptr)
        return false;
    // Exported without the window: lay the pages out first.
    if (report_->PageCount() <= 0) {
        // Prepare emits OpenQuery and sets the title before the layout. A report already laid out,
        // for example by a preview, is exported as it stands.
        if (!Prepare())
            return false;
        report_->Prepare();
    }
    return ExportPdf(*report_, path);
}

void TQReportPreview::PrintingFailed()
{
    Interaction().SystemMessageBox(kPrintError, kPrintErrorCaption, DialogKind::Error);
}

bool TQReportPreview::PrintOn(QPrinter& printer)
{
    if (report_ == nullptr)
        return false;
    emit BeforePrint();
    // Laid out again: the page counter of the printed pages starts over.
    const int count = report_->Prepare();
    if (count <= 0) {
        PrintingFailed();
        return false;
    }

    std::vector<int> pages;
    // A selection prints the page shown. page_ is clamped, so printing before any preview (page_
    // 0) prints page 1.
    switch (printer.printRange()) {
    case QPrinter::Selection:
    case QPrinter::CurrentPage:
        pages.push_back(std::clamp(page_, 1, count));
        break;
    case QPrinter::PageRange:
        // A fromPage of 0 means no range was chosen, so it falls through to all pages. Otherwise
        // toPage is cut to the count: 3 to 10 with 6 pages prints 3 to 6, and from 8 prints
        // nothing and fails.
        if (printer.fromPage() > 0) {
            const int to = printer.toPage() > 0 ? std::min(printer.toPage(), count) : count;
            for (int p = std::max(printer.fromPage(), 1); p <= to; ++p)
                pages.push_back(p);
            break;
        }
        [[fallthrough]];
    case QPrinter::AllPages:
        for (int p = 1; p <= count; ++p)
            pages.push_back(p);
        break;
    }
    if (pages.empty()) {
        PrintingFailed();
        return false;
    }

    // A copy count below 1 is treated as 1.
    const int copies = std::max(printer.copyCount(), 1);
    const bool collate = printer.collateCopies();
    // A printer that cannot copy by itself gets each copy sent on its own.
    const bool ownCopies = !printer.supportsMultipleCopies() && copies > 1;
    // The printer is set to one copy so that it does not multiply the copies sent here.
    if (ownCopies)
        printer.setCopyCount(1);
    std::vector<int> sequence;
    if (!ownCopies) {
        sequence = pages;
    } else if (collate) {
        for (int c = 0; c < copies; ++c)
            sequence.insert(sequence.end(), pages.begin(), pages.end());
    } else {
        for (int p : pages)
            sequence.insert(sequence.end(), static_cast<std::size_t>(copies), p);
    }

    // Only native output is checked for validity; PDF output goes on.
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.isValid()) {
        PrintingFailed();
        return false;
    }
    // The report's layout replaces whatever the printer or its dialog had, so pages fit the paper
    // the report was laid out for.
    printer.setPageLayout(report_->Layout());
    printer.setFullPage(true);
    printer.setDocName(title_);
    QPainter painter;
    if (!painter.begin(&printer)) {
        PrintingFailed();
        return false;
    }

    // Either way the gauge reaches copies × pages. With 3 pages and 2 copies, a copying printer
    // gets 3 sheets at 2 each, and otherwise 6 sheets at 1 each.
    TfrmProgressoImpressao progress(copies * static_cast<int>(pages.size()), this);
    progress.show();
    // Processing events shows the window before the first page and lets a Cancel click land
    // between pages.
    QApplication::processEvents();
    const double scale = printer.resolution() / 72.0;
    bool ok = true;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        // If a page cannot start, the loop stops and the printing error is shown.
        if (i > 0 && !printer.newPage()) {
            ok = false;
            break;
        }
        painter.save();
        painter.scale(scale, scale);
        // The sequence is 1-based, while PaintPage takes 0-based indexes.
        report_->PaintPage(painter, sequence[i] - 1);
        painter.restore();
        progress.Advance(ownCopies ? 1 : copies);
        QApplication::processEvents();
        if (progress.Cancelled()) {
            // abort discards the job; the failure of painter.end after it is not counted as an
            // error.
            printer.abort();
            break;
        }
    }
    if (!painter.end() && !progress.Cancelled())
        ok = false;
    progress.close();
    if (!ok) {
        PrintingFailed();
        return false;
    }
    // A cancelled printing did not end: the report's after-print work waits
    // for one that does.
    if (progress.Cancelled())
        return false;
    emit AfterPrint();
    return true;
}

void TQReportPreview::PrintDirectly()
{
    // A fresh printer has no range set, so PrintOn prints every page.
    QPrinter printer(QPrinter::HighResolution);
    PrintOn(printer);
}

bool TQReportPreview::Print()
{
    // PrintOn lays the pages out, numbered against their total.
    if (!Prepare())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    return PrintOn(printer);
}

void TQReportPreview::PrintWithDialog()
{
    // Printing needs the print flag and pages already laid out by PreparePreview, so the menu
    // shortcut does nothing otherwise.
    if (!enabled_.testFlag(TPreviewButton::Printer) || PageCount() <= 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report_->Layout());
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    // The dialog's range is bounded to the pages that exist and starts on all of them.
    dialog.setMinMax(1, PageCount());
    dialog.setFromTo(1, PageCount());
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintSelection | QAbstractPrintDialog::PrintCurrentPage |
                      QAbstractPrintDialog::PrintToFile);
    // The settings chosen in the dialog stay in printer, where PrintOn reads them.
    if (dialog.exec() == QDialog::Accepted)
        PrintOn(printer);
}

void TQReportPreview::done(int result)
{
    // When OnCloseQuery is unset, the window closes; when it answers false, done returns and the
    // window stays open.
    if (OnCloseQuery && !OnCloseQuery())
        return;
    QDialog::done(result);
}
