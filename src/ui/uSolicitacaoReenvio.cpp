/*
 * Builds the window where guides are typed one at a time and then sent as one resend request.
 * Incluir packs the inscription, payment date and eight-part typed line into a
 * reenvio::TGuiaReenvio and lets reenvio::CheckGuide judge it against the guides already listed.
 * An accepted guide goes into guides_, and the inscription text as displayed goes into
 * inscriptionsShown_ at the same index. ShowGuides rebuilds the grid from both lists after each
 * change. Salvar disables the buttons, runs TSolicitacaoReenvio::Request over guides_ with the
 * hourglass installed, and on success empties both lists and the fields.
 */
#include "ui/uSolicitacaoReenvio.h"

#include "shell/Messages.h"
#include "ui/widgets/CodeComboBox.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/DateField.h"
#include "ui/widgets/MaskedField.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <utility>

namespace {

// Put in front of every refusal and result code before ShowMessageCode, so a code "0088" is shown
// as message "SP0088".
const QString kPrefix = QStringLiteral("SP");

// The list's columns: the three the user sees and the two the request is
// made from.
enum Column { kInscricao, kData, kCodigoBarras, kTipo, kBarras };

// Sets each block field's maximum length and, with one extra digit of room, its width.
constexpr int kBlockLength = 11;

// The hourglass from the moment a name was chosen in the save dialog until
// the request ends: the dialog itself keeps the ordinary pointer.
class HourglassAfterSave final : public IUserInteraction {
public:
    // Saves the interaction that is current and installs itself in its place, so every dialog
    // raised while it lives passes through it. previous_ is a reference, so the saved object must
    // outlive this one.
    HourglassAfterSave() : previous_(Interaction()) { SetInteraction(this); }
    ~HourglassAfterSave() override
    {
        // Puts the saved interaction back first, then drops the wait cursor only if SaveFileName
        // set one, which keeps the set and restore calls paired.
        SetInteraction(&previous_);
        if (waiting_)
            QApplication::restoreOverrideCursor();
    }
    // Not copyable, so each instance installs once and restores once.
    HourglassAfterSave(const HourglassAfterSave&) = delete;
    HourglassAfterSave& operator=(const HourglassAfterSave&) = delete;

    // Messages and the open dialog are handed to the saved interaction unchanged.
    int MessageDialog(const QString& text, DialogKind kind, unsigned buttonSet, int defaultButton) override
    {
        return previous_.MessageDialog(text, kind, buttonSet, defaultButton);
    }
    void SystemMessageBox(const QString& text, const QString& caption, DialogKind icon) override
    {
        previous_.SystemMessageBox(text, caption, icon);
    }
    QString SaveFileName(const QString& caption, const QString& folder, const QString& proposedName,
                         const QString& filter) override
    {
        // The wait cursor starts only after a non-blank path comes back, so the save dialog itself
        // shows the ordinary pointer and a cancelled dialog (empty path) never starts it. waiting_
        // stops a second save prompt from stacking a second override cursor.
        const QString path = previous_.SaveFileName(caption, folder, proposedName, filter);
        if (!path.trimmed().isEmpty() && !waiting_) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            waiting_ = true;
        }
        return path;
    }
    QString OpenFileName(const QString& caption, const QString& folder, const QString& proposedName,
                         const QString& filter) override
    {
        return previous_.OpenFileName(caption, folder, proposedName, filter);
    }

private:
    IUserInteraction& previous_;
    bool waiting_ = false;
};

// Builds a column description. A width of 0 makes DataGrid::FitColumns size that column to its
// contents.
GridColumn Titled(const QString& title, int width, GridColumn::Kind kind = GridColumn::Kind::Text)
{
    GridColumn c;
    c.title = title;
    c.kind = kind;
    c.width = width;
    return c;
}

} // namespace

TfrmSolicitacaoReenvio::TfrmSolicitacaoReenvio(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSolicitacaoReenvio"));
    setWindowTitle(QStringLiteral("Geração de Reenvio de Guias Processadas na MOLVI"));
    auto* layout = new QVBoxLayout(this);

    // The guide being typed.
    auto* guide = new QGroupBox(QStringLiteral(" Guia "), this);
    guide->setObjectName(QStringLiteral("grpGuia"));
    auto* fields = new QGridLayout(guide);
    inscription_.Create(guide);
    inscription_.type->setMinimumWidth(110);
    inscription_.number->setMinimumWidth(150);
    MoveOnWhenComplete(inscription_.number);
    date_ = new DateField(guide);
    date_->setObjectName(QStringLiteral("dtPagamento"));
    fields->addWidget(Label(guide, QStringLiteral("&Tipo de Inscrição"), inscription_.type), 0, 0);
    fields->addWidget(Label(guide, QStringLiteral("I&nscrição"), inscription_.number), 0, 1);
    fields->addWidget(Label(guide, QStringLiteral("&Data de Pagamento"), date_), 0, 2);
    fields->addWidget(inscription_.type, 1, 0);
    fields->addWidget(inscription_.number, 1, 1);
    fields->addWidget(date_, 1, 2);
    fields->setColumnStretch(3, 1);

    // The typed line: four blocks, each with its check digit.
    auto* barcodeRow = new QHBoxLayout();
    barcodeRow->setSpacing(4);
    const QFontMetrics metrics(font());
    const int digitWidth = metrics.horizontalAdvance(QStringLiteral("0"));
    // The eight fields alternate: an even i is a block and the odd i after it is that block's
    // check digit. A "-" label goes before blocks 2 to 4. For example, i=2 gives edtBloco2 and i=3
    // gives edtDigito2.
    for (int i = 0; i < 8; ++i) {
        const bool block = i % 2 == 0;
        if (block && i > 0)
            barcodeRow->addWidget(new QLabel(QStringLiteral("-"), guide));
        auto* edit = new QLineEdit(guide);
        edit->setObjectName(block ? QStringLiteral("edtBloco%1").arg(i / 2 + 1)
                                  : QStringLiteral("edtDigito%1").arg(i / 2 + 1));
        edit->setMaxLength(block ? kBlockLength : 1);
        // Digits only; backspace and tab work as always.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        // For example, with a digit 7 px wide a block is 7*12+16 = 100 px and a check digit is
        // 7+16 = 23 px.
        edit->setFixedWidth(digitWidth * (block ? kBlockLength + 1 : 1) + 16);
        MoveOnWhenFull(edit);
        barcode_[static_cast<size_t>(i)] = edit;
        barcodeRow->addWidget(edit);
    }
    barcodeRow->addStretch(1);
    fields->addWidget(Label(guide, QStringLiteral("&Código de Barras"), barcode_[0]), 2, 0, 1, 3);
    fields->addLayout(barcodeRow, 3, 0, 1, 4);

    include_ = new QPushButton(QStringLiteral("&Incluir"), guide);
    include_->setObjectName(QStringLiteral("btnIncluir"));
    // Enter in any field adds the guide. Save and Close are set not to take the default role, so
    // Enter still means Incluir while they have focus.
    include_->setDefault(true);
    fields->addWidget(include_, 3, 4);
    layout->addWidget(guide);

    // The list.
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grdGuias"));
    // The five columns follow the Column enum order. The last two hold the inscription type and
    // the barcode taken from the typed line, and ShowGuides hides them.
    grid_->SetColumns({Titled(QStringLiteral("Inscrição"), 150),
                       Titled(QStringLiteral("Data de Pagamento"), 130, GridColumn::Kind::Date),
                       Titled(QStringLiteral("Código de Barras"), 440), Titled(QStringLiteral("Tipo Inscrição"), 0),
                       Titled(QString(), 0)});
    layout->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    save_ = new QPushButton(QStringLiteral("&Salvar"), this);
    save_->setObjectName(QStringLiteral("btnSalvar"));
    save_->setAutoDefault(false);
    close_ = new QPushButton(QStringLiteral("&Fechar"), this);
    close_->setObjectName(QStringLiteral("btnFechar"));
    close_->setAutoDefault(false);
    buttons->addWidget(save_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);

    // A full date moves on to the typed line.
    connect(date_, &QLineEdit::textEdited, this, [this] {
        // The date only moves focus on when the user typed it and it is a full 10-character date
        // other than 00/00/0000.
        const QString text = date_->text().trimmed();
        if (date_->hasFocus() && text.size() == 10 && text != QLatin1String("00/00/0000"))
            MoveOn(date_);
    });
    connect(include_, &QPushButton::clicked, this, [this] { Incluir(); });
    connect(save_, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    // Tab goes through type, number, date and the eight typed-line fields from left to right, then
    // to Incluir.
    setTabOrder(inscription_.type, inscription_.number);
    setTabOrder(inscription_.number, date_);
    setTabOrder(date_, barcode_[0]);
    for (size_t i = 1; i < barcode_.size(); ++i)
        setTabOrder(barcode_[i - 1], barcode_[i]);
    setTabOrder(barcode_.back(), include_);

    ShowGuides();
    resize(860, 460);
    inscription_.type->setFocus();
}

// Returns the texts in field order (block 1, digit 1, block 2, ...), as reenvio::TypedLineOfParts
// receives them.
QStringList TfrmSolicitacaoReenvio::TypedLineParts() const
{
    QStringList parts;
    for (const QLineEdit* edit : barcode_)
        parts << edit->text();
    return parts;
}

// Focuses the field that a refusal names. A typed-line refusal goes to the first block, and Nenhum
// leaves the focus where it is.
void TfrmSolicitacaoReenvio::FocusOn(reenvio::TCampo field)
{
    switch (field) {
    case reenvio::TCampo::TipoInscricao:
        inscription_.type->setFocus();
        break;
    case reenvio::TCampo::Inscricao:
        inscription_.number->setFocus();
        break;
    case reenvio::TCampo::DataPagamento:
        date_->setFocus();
        break;
    case reenvio::TCampo::CodigoBarras:
        barcode_[0]->setFocus();
        break;
    case reenvio::TCampo::Nenhum:
        break;
    }
}

bool TfrmSolicitacaoReenvio::Incluir()
{
    reenvio::TGuiaReenvio guide;
    guide.inscriptionType = inscription_.Type();
    guide.inscription = inscription_.number->Value();
    guide.paymentDate = date_->Value();
    guide.typedLine = reenvio::TypedLineOfParts(TypedLineParts());
    // CheckGuide sees the guides already listed as well as the new one, so a guide's acceptance
    // can depend on what was added before it.
    const reenvio::TRecusa refusal = reenvio::CheckGuide(guide, guides_);
    if (!refusal.Ok()) {
        ShowMessageCode(kPrefix + refusal.code, DialogKind::Error);
        FocusOn(refusal.field);
        return false;
    }
    // Both lists grow together, so inscriptionsShown_[i] always belongs to guides_[i]. The grid
    // shows the masked text, not the stored number.
    guides_.push_back(guide);
    inscriptionsShown_ << inscription_.number->text();
    ShowGuides();
    ClearFields();
    inscription_.type->setFocus();
    return true;
}

bool TfrmSolicitacaoReenvio::Salvar()
{
    // The buttons stay disabled for the whole request, so a second click or Escape cannot start
    // another one. Enable's destructor enables them again and refocuses the type field on every
    // return path.
    include_->setEnabled(false);
    save_->setEnabled(false);
    close_->setEnabled(false);
    struct Enable {
        TfrmSolicitacaoReenvio& form;
        ~Enable()
        {
            form.include_->setEnabled(true);
            form.save_->setEnabled(true);
            form.close_->setEnabled(true);
            form.inscription_.type->setFocus();
        }
    } enable{*this};

    if (guides_.empty()) {
        ShowMessageCode(kPrefix + QStringLiteral("0088"), DialogKind::Error);
        return false;
    }
    TSolicitacaoReenvio request;
    bool requested = false;
    {
        // The hourglass only lives while Request runs, so its cursor is gone before any error
        // message below appears.
        HourglassAfterSave hourglass;
        requested = request.Request(guides_);
    }
    if (!requested) {
        // The user who cancelled the dialog knows; anything else is said.
        if (!request.Cancelled() && !request.LastResult().isEmpty())
            ShowMessageCode(kPrefix + request.LastResult(), DialogKind::Error);
        return false;
    }
    // The list and fields are cleared between the two messages, so the second one is shown over an
    // empty form.
    ShowMessageCode(kPrefix + QStringLiteral("0243"), DialogKind::Information);
    guides_.clear();
    inscriptionsShown_.clear();
    ShowGuides();
    ClearFields();
    ShowMessageCode(kPrefix + QStringLiteral("0485"), DialogKind::Information, 0, QStringLiteral("de Reenvio gerado"));
    return true;
}

void TfrmSolicitacaoReenvio::keyPressEvent(QKeyEvent* event)
{
    // Escape saves, as the window has always had it; the window closes with
    // "&Fechar" or its title bar.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape is consumed even while Save is disabled, so it never reaches
        // QDialog::keyPressEvent, which would close the dialog. Escape with a modifier falls
        // through to the dialog's usual handling.
        if (save_->isEnabled())
            save_->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmSolicitacaoReenvio::ShowGuides()
{
    grid_->Clear();
    for (size_t i = 0; i < guides_.size(); ++i) {
        const reenvio::TGuiaReenvio& g = guides_[i];
        QStringList row(5);
        // If the shown list were shorter, value() would give an empty cell instead of failing.
        row[kInscricao] = inscriptionsShown_.value(static_cast<qsizetype>(i));
        row[kData] = g.paymentDate.Format(QStringLiteral("dd/MM/yyyy"));
        row[kCodigoBarras] = g.typedLine;
        row[kTipo] = QString::number(g.inscriptionType);
        row[kBarras] = g.Barcode();
        grid_->AppendRow(row);
    }
    // One empty row stands for an empty list.
    if (guides_.empty())
        grid_->AppendRow({});
    // Hidden again on every rebuild, after Clear and the new rows.
    grid_->setColumnHidden(kTipo, true);
    grid_->setColumnHidden(kBarras, true);
}

void TfrmSolicitacaoReenvio::ClearFields()
{
    inscription_.type->ClearChoice();
    inscription_.number->clear();
    // The date gets a null value, not an empty text, so the next guide starts with no date.
    date_->SetValue(TDateTime::Null());
    for (QLineEdit* edit : barcode_)
        edit->clear();
}

void ShowResendRequest(QWidget* parent)
{
    // The form lives on the stack: exec blocks until it closes, and any guides not saved are
    // dropped with it.
    TfrmSolicitacaoReenvio form(parent);
    form.exec();
}
