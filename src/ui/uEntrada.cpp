/*
 * First-run dialog: a blue logo panel on the left and, on the right, a stack that switches between
 * the choice page and the responsible-party form. "&Avançar" acts on the checked option: import a
 * payroll, register the responsible party (the first press shows the form, later presses validate,
 * confirm and insert), or restore a backup. Each path accepts the dialog only when it succeeded;
 * otherwise the dialog stays open. The restore is a replaceable static function object. The
 * dialog's fixed height follows the page shown and it recentres on the screen after each change.
 */
#include "ui/uEntrada.h"

#include "register/unResponsavel.h"
#include "shell/Messages.h"
#include "shell/Startup.h"
#include "shell/UserInteraction.h"
#include "ui/ZoltIcons.h"
#include "ui/uBackup.h"
#include "ui/uFramePadrao.h"
#include "ui/uImportaFolha.h"
#include "ui/uResponsavel.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <exception>

namespace {

// The width is fixed; the choice page uses 296 when the dialog opens and 324 after "&Voltar", the
// form 430.
constexpr int kWidth = 772;
constexpr int kChoicesHeight = 296;
constexpr int kFrameHeight = 430;
constexpr int kBackHeight = 324;

// A function-local static, built on the first call; by default it runs RestoreBackup with the
// parent and the legacy flag.
TfrmEntrada::RestoreOperation& Restore()
{
    static TfrmEntrada::RestoreOperation operation = [](QWidget* parent, bool legacy) {
        RestoreBackup(parent, legacy);
    };
    return operation;
}

} // namespace

// Swaps the new operation in and returns the previous one so the caller can put it back; a dialog
// built while it is empty gets its restore choice disabled.
TfrmEntrada::RestoreOperation TfrmEntrada::SetRestoreOperation(RestoreOperation operation)
{
    std::swap(Restore(), operation);
    return operation;
}

TfrmEntrada::TfrmEntrada(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEntrada"));
    setWindowTitle(QStringLiteral("ZOLT Eletrônica"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* panels = new QHBoxLayout();
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(0);
    // The logo panel: the program's mark and name on its blue.
    auto* logo = new QWidget(this);
    logo->setObjectName(QStringLiteral("pnlLogo"));
    logo->setAutoFillBackground(true);
    QPalette logoPalette = logo->palette();
    logoPalette.setColor(QPalette::Window, QColor(0x2b, 0x4c, 0x7e));
    logoPalette.setColor(QPalette::WindowText, Qt::white);
    logo->setPalette(logoPalette);
    logo->setFixedWidth(180);
    auto* logoLayout = new QVBoxLayout(logo);
    logoLayout->setContentsMargins(12, 28, 12, 12);
    auto* mark = new QLabel(logo);
    mark->setObjectName(QStringLiteral("imgLogo"));
    mark->setPixmap(TreeIcon(0).pixmap(QSize(96, 96)));
    mark->setAlignment(Qt::AlignHCenter);
    logoLayout->addWidget(mark);
    auto* brand = new QLabel(QStringLiteral("ZOLT\nEletrônica"), logo);
    brand->setAlignment(Qt::AlignHCenter);
    QFont brandFont = brand->font();
    brandFont.setBold(true);
    brandFont.setPointSizeF(brandFont.pointSizeF() * 1.4);
    brand->setFont(brandFont);
    logoLayout->addWidget(brand);
    logoLayout->addStretch(1);
    logo_ = logo;
    panels->addWidget(logo);

    right_ = new QStackedWidget(this);
    right_->setObjectName(QStringLiteral("pnlDireita"));
    choices_ = new QWidget(right_);
    choices_->setObjectName(QStringLiteral("pnlOpcoes"));
    auto* choicesLayout = new QVBoxLayout(choices_);
    choicesLayout->setContentsMargins(20, 16, 20, 8);
    auto* text = new QLabel(QStringLiteral("Esta é a primeira vez que o sistema está sendo executado. Para continuar \n"
                                           "é necessário que os dados do responsável sejam cadastrados."),
                            choices_);
    text->setObjectName(QStringLiteral("lblPrimeiraVez"));
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    choicesLayout->addWidget(text);
    choicesLayout->addSpacing(8);
    auto* how = new QLabel(QStringLiteral("Você pode optar por importar os dados de uma folha de pagamento ou \n"
                                          "cadastrá-los através de formulário, ou restaurar Backup da base."),
                           choices_);
    how->setObjectName(QStringLiteral("lblOpcoes"));
    choicesLayout->addWidget(how);
    choicesLayout->addSpacing(8);

    auto* group = new QGroupBox(QStringLiteral("Escolha uma das Opções"), choices_);
    group->setObjectName(QStringLiteral("grpOpcoes"));
    auto* options = new QVBoxLayout(group);
    import_ = new QRadioButton(QStringLiteral("&Importar Folha de Pagamento"), group);
    import_->setObjectName(QStringLiteral("rbImportarFolha"));
    // Importing is the checked choice when the dialog opens.
    import_->setChecked(true);
    responsible_ = new QRadioButton(QStringLiteral("Cadastrar &Responsável"), group);
    responsible_->setObjectName(QStringLiteral("rbCadastrarResponsavel"));
    restore_ = new QRadioButton(QStringLiteral("Restaurar &Backup"), group);
    restore_->setObjectName(QStringLiteral("rbRestaurarBackup"));
    // Without a restore (a test's dialog) the choice stays disabled.
    restore_->setEnabled(static_cast<bool>(Restore()));
    restoreLegacy_ = new QRadioButton(QStringLiteral("Restaurar Backup versão 1.3.3"), group);
    restoreLegacy_->setObjectName(QStringLiteral("rbRestaurarBackupAntigo"));
    restoreLegacy_->setEnabled(false);
    restoreLegacy_->hide();
    options->addWidget(import_);
    options->addWidget(responsible_);
    options->addWidget(restore_);
    options->addWidget(restoreLegacy_);
    choicesLayout->addWidget(group);
    choicesLayout->addStretch(1);
    right_->addWidget(choices_);

    frame_ = new TfrmResponsavel(right_);
    // The dialog saves through "&Avançar": the frame's own bar stays out.
    frame_->SetButtonBarVisible(false);
    right_->addWidget(frame_);
    right_->setCurrentWidget(choices_);
    panels->addWidget(right_, 1);
    layout->addLayout(panels, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlBotoes"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(12, 8, 12, 10);
    buttons->addStretch(1);
    auto button = [bar, buttons](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    back_ = button(QStringLiteral("&Voltar"), "btnVoltar");
    next_ = button(QStringLiteral("&Avançar"), "btnAvancar");
    cancel_ = button(QStringLiteral("&Cancelar"), "btnCancelar");
    back_->hide();
    back_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    // Enter presses "&Avançar"; "&Voltar" and "&Cancelar" are never made default by taking the
    // focus.
    next_->setDefault(true);
    layout->addWidget(bar);

    connect(next_, &QPushButton::clicked, this, [this] { Avancar(); });
    connect(back_, &QPushButton::clicked, this, [this] { Voltar(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(import_, responsible_);
    setTabOrder(responsible_, restore_);
    setTabOrder(restore_, back_);
    setTabOrder(back_, next_);
    setTabOrder(next_, cancel_);
    SetHeight(kChoicesHeight);
}

TfrmEntrada::~TfrmEntrada() = default;

// Only shows the program asked for centre the dialog and focus "&Avançar"; spontaneous ones from
// the window system keep where it is.
void TfrmEntrada::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        Centre();
        next_->setFocus();
    }
}

void TfrmEntrada::SetHeight(int height)
{
    // A fixed size keeps the user from resizing; each page sets its own height.
    setFixedSize(kWidth, height);
}

void TfrmEntrada::Centre()
{
    // The dialog's own screen, else the primary one; with neither, the dialog stays where it is.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TfrmEntrada::Avancar()
{
    if (import_->isChecked())
        ImportarFolha();
    else if (responsible_->isChecked())
        CadastrarResponsavel();
    else if (restore_->isChecked())
        RestaurarBackup(false);
    else if (restoreLegacy_->isChecked())
        RestaurarBackup(true);
}

void TfrmEntrada::ImportarFolha()
{
    // Both panels are disabled while the import runs, so the choice cannot change under it, and
    // enabled again whatever the outcome.
    logo_->setEnabled(false);
    right_->setEnabled(false);
    const bool imported =
        ImportPayroll(this, QStringLiteral("Selecione o arquivo de folha de pagamento para importação"),
                      QStringLiteral("Arquivo de importação de folha de pagamento (ZOLT.re)|ZOLT.re"));
    logo_->setEnabled(true);
    right_->setEnabled(true);
    if (imported)
        accept();
}

void TfrmEntrada::CadastrarResponsavel()
{
    // The form's lists are filled once, on the first use of this choice.
    if (!frameReady_) {
        frameReady_ = true;
        frame_->EnsureListsFilled();
    }
    SetHeight(kFrameHeight);
    back_->show();
    Centre();
    // The first press only switches to the form in new mode and starts editing; the next presses
    // save it.
    if (right_->currentWidget() != frame_) {
        SetFrameMode(frame_mode::kNew);
        right_->setCurrentWidget(frame_);
        frame_->EditResponsible();
        return;
    }
    if (!frame_->ValidateForm())
        return;
    // Confirmation 0035 under prefix "00", default Yes; declining or a failed insert leaves the
    // form open.
    if (ShowMessageCode(QStringLiteral("000035"), DialogKind::Confirmation, 0, QString(), buttons::kBitYes,
                        buttons::kYesNo) != results::kYes)
        return;
    if (frame_->InsertResponsible())
        accept();
}

void TfrmEntrada::Voltar()
{
    // Going back leaves the form's contents as they were; choosing the form again resumes editing
    // them.
    right_->setCurrentWidget(choices_);
    back_->hide();
    SetHeight(kBackHeight);
    Centre();
    next_->setFocus();
}

void TfrmEntrada::RestaurarBackup(bool legacy)
{
    // With an empty restore nothing happens.
    if (!Restore())
        return;
    try {
        // Exceptions are swallowed: success is judged only by whether the register now holds an
        // employer.
        Restore()(this, legacy);
    } catch (const std::exception&) {
        // The restore window has told the user; the register decides below.
    }
    if (startup::RegisterHasEmployer())
        accept();
}
