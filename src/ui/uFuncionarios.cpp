/*
 * Worker register frame: three tab pages of controls mirror one TTrabalhador, its bond (TVinculo)
 * and the bond's termination (TRescisao). LoadEntry loads a worker for a tree entry and ShowRecord
 * copies it into the controls, while StartNewWorker starts an empty one under an employer entry.
 * While a record is edited, signal handlers and focus-exit hooks run the rule methods (category,
 * admission, notice, remuneration, pension, taker, balance, loans, replacement), which open, lock,
 * clear or fill the fields that depend on one another. Salvar calls ValidateForm, which copies
 * every control back into the business objects and runs an ordered list of checks; it then inserts
 * or updates inside a transaction and updates the tree. The program-wide frame mode decides
 * between new and existing records throughout.
 */
#include "ui/uFuncionarios.h"

#include "calc/unComplementoSaldo.h"
#include "calc/unContaSaldo.h"
#include "db/unTDBUtils.h"
#include "register/RegisterLists.h"
#include "register/RegisterTree.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/Messages.h"
#include "shell/TextChecks.h"
#include "shell/UserInteraction.h"
#include "shell/unGlobal.h"
#include "ui/RegisterFields.h"
#include "ui/TextRules.h"
#include "ui/uSaldoRecisorio.h"
#include "ui/widgets/CodeComboBox.h"
#include "ui/widgets/DateField.h"
#include "ui/widgets/MaskedField.h"
#include "ui/widgets/NumberField.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using Rule = TextRuleValidator::Rule;

// Upper bound given to every field made by Amount. PensionRule puts it back on the pension value
// when the type is a value.
constexpr double kAmountMaximum = 999999999999999.0;
// In AdmissionRule, an admission on or after this date, for categories 1, 3, 4 and 7, fills in the
// option date and locks it.
const QDate kConstitution(1988, 10, 5);

// Makes a named code drop-down. Picking an entry while it has focus moves focus on, so the list
// behaves like the typed fields that jump when full.
CodeComboBox* CodeList(QWidget* parent, const char* name)
{
    auto* combo = new CodeComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    // A choice from the list moves on, as a typed field does when full.
    QObject::connect(combo, &QComboBox::activated, combo, [combo](int index) {
        // A negative index means nothing was chosen, so focus stays put.
        if (index >= 0 && combo->hasFocus())
            MoveOn(combo);
    });
    return combo;
}

// Makes a named date field that moves focus on once the date is complete. It does so only when the
// cursor is at the end of the text, so correcting a middle digit of a full date does not jump
// away.
DateField* Date(QWidget* parent, const char* name)
{
    auto* field = new DateField(parent);
    field->setObjectName(QString::fromLatin1(name));
    QObject::connect(field, &QLineEdit::textEdited, field, [field] {
        if (field->hasFocus() && field->IsComplete() && field->cursorPosition() >= field->text().size())
            MoveOn(field);
    });
    return field;
}

// Makes a named amount field with the shared maximum and a width kept between 150 and 190 pixels.
NumberField* Amount(QWidget* parent, const char* name)
{
    auto* field = new NumberField(NumberField::Kind::Amount, parent);
    field->setObjectName(QString::fromLatin1(name));
    field->SetMaximum(kAmountMaximum);
    field->setMinimumWidth(150);
    field->setMaximumWidth(190);
    return field;
}

// Caption and field pairs, one per row of a group's grid, the column after
// them taking the room left.
void LabelledRows(QGridLayout* grid, QWidget* box, std::initializer_list<std::pair<QString, QWidget*>> rows)
{
    // Rows are numbered in list order. Column 2 is left empty and takes the stretch, so the fields
    // keep their own width.
    int row = 0;
    for (const auto& [caption, field] : rows) {
        grid->addWidget(Label(box, caption, field), row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    grid->setColumnStretch(2, 1);
}

// Digits shown with leading zeros to the width, empty for none or zero.
QString Padded(const QString& digits, int width)
{
    // Leading zeros are dropped by the number conversion and added back to the width. For example,
    // "0042" at width 7 gives "0000042". Text with a non-digit, or a value of zero, gives an empty
    // string.
    const qint64 value = AllDigits(digits.trimmed()) ? ToInt64(digits.trimmed()) : 0;
    return value == 0 ? QString() : PadLeftZeros(QString::number(value), width);
}

QString NumberText(qint64 value)
{
    // A zero value shows as an empty field rather than "0".
    return value == 0 ? QString() : QString::number(value);
}

// Holds the wait cursor for a scope. The destructor restores it on every way out, including early
// returns and exceptions. Copying is deleted, so each override is pushed and restored exactly
// once.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// One check of the frame: the rule, its code and the control at fault (the
// control may depend on the code).
struct Check {
    // Called first. code is called only after passes fails, so it reads the message code the
    // failed validation left behind. focus is then given that code.
    std::function<bool()> passes;
    std::function<QString()> code;
    std::function<QWidget*(const QString&)> focus;
};

} // namespace

// The pages are built first, then the extra bar button, and last SetViewing, which disables every
// page so nothing can be typed until Alterar.
TfrmFuncionarios::TfrmFuncionarios(QWidget* parent)
    : TFramePadrao(QStringLiteral("Cadastro de Trabalhador"), QStringLiteral("40"), parent),
      worker_(std::make_unique<TTrabalhador>())
{
    setObjectName(QStringLiteral("frmFuncionarios"));
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(10, 8, 10, 4);
    pages_ = new QTabWidget(Body());
    pages_->setObjectName(QStringLiteral("pgcTrabalhador"));
    auto* first = new QWidget(pages_);
    first->setObjectName(QStringLiteral("tabDadosCadastrais"));
    auto* second = new QWidget(pages_);
    second->setObjectName(QStringLiteral("tabDadosFinanceiros"));
    auto* third = new QWidget(pages_);
    third->setObjectName(QStringLiteral("tabConsignadoReposicao"));
    pages_->addTab(first, QStringLiteral("Dados Cadas&trais"));
    pages_->addTab(second, QStringLiteral("Dados Fi&nanceiros"));
    pages_->addTab(third, QStringLiteral("Consignado e Re&posição de Vaga"));
    layout->addWidget(pages_, 1);
    BuildFirstPage(first);
    BuildSecondPage(second);
    BuildThirdPage(third);
    // The second page names the worker being typed.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        // Index 1 is the second page. The label is built from the controls rather than from
        // worker_, whose fields are copied only in ValidateForm. The PIS is padded to 11 digits
        // before formatting. While browsing, ShowLabels sets the label instead.
        const QString pis = TrimSingleByte(pis_->Value());
        if (page == 1 && !Browsing() && !pis.isEmpty())
            identification_->setText(FormatPis(PadLeftZeros(pis, 11)) + QStringLiteral(" - ") + name_->text());
    });

    // Placed to the left of the register buttons. It starts disabled, and only Alterar enables it,
    // in editing mode with a report operation set.
    occurrences_ = AddBarButton(QStringLiteral("&Ocorrência Saldo"), QStringLiteral("btnOcorrenciaSaldo"));
    occurrences_->setEnabled(false);
    connect(occurrences_, &QPushButton::clicked, this, [this] {
        // With no report operation set the click does nothing. When the report returns false, an
        // information message is shown instead.
        if (occurrenceReport_ && !occurrenceReport_(entry_))
            ShowMessageCode(MessagePrefix() + QStringLiteral("0419"), DialogKind::Information);
    });

    SetViewing();
}

TfrmFuncionarios::~TfrmFuncionarios() = default;

void TfrmFuncionarios::BuildFirstPage(QWidget* page)
{
    // Four grid columns hold two caption/field pairs per row (0–1 and 2–3). Row 0 carries the
    // employer label across all four.
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(10, 10, 10, 6);
    grid->setVerticalSpacing(7);
    employer_ = new QLabel(page);
    employer_->setObjectName(QStringLiteral("lblEmpresa"));
    QFont bold = employer_->font();
    bold.setBold(true);
    employer_->setFont(bold);
    grid->addWidget(employer_, 0, 0, 1, 4);

    pis_ = new MaskedField(MaskedField::Kind::Pis, page);
    pis_->setObjectName(QStringLiteral("edtPIS"));
    MoveOnWhenComplete(pis_);
    cpf_ = new MaskedField(MaskedField::Kind::Cpf, page);
    cpf_->setObjectName(QStringLiteral("edtCPF"));
    MoveOnWhenComplete(cpf_);
    name_ = TextField(page, "edtNome", Rule::Upper, 70);
    sex_ = CodeList(page, "cmbSexo");
    sex_->AddEntry(QStringLiteral("1"), QStringLiteral("Masculino"));
    sex_->AddEntry(QStringLiteral("2"), QStringLiteral("Feminino"));
    // Cleared after filling, so the drop-down starts without a selection.
    sex_->ClearChoice();
    education_ = CodeList(page, "cmbGrauInstrucao");
    category_ = CodeList(page, "cmbCategoria");
    // A typing drop-down limited to six digits. FillLists fills its entries, and CategoryRules may
    // add one.
    cbo_ = new CodeComboBox(page);
    cbo_->setObjectName(QStringLiteral("cmbCBO"));
    cbo_->SetTyping(true);
    cbo_->SetMaxCodeLength(6);
    cbo_->lineEdit()->setValidator(new TextRuleValidator(Rule::Digits, cbo_));
    ctps_ = TextField(page, "edtCTPS", Rule::Digits, 7, 90);
    series_ = TextField(page, "edtSerie", Rule::Digits, 5, 70);
    birth_ = Date(page, "edtDataNascimento");
    admission_ = Date(page, "edtDataAdmissao");
    option_ = Date(page, "edtDataOpcao");
    movementDate_ = Date(page, "edtDataMovimentacao");
    movementCode_ = CodeList(page, "cmbMovimentacao");
    notice_ = CodeList(page, "cmbAvisoPrevio");
    notice_->AddEntry(QStringLiteral("1"), QStringLiteral("Trabalhado"));
    notice_->AddEntry(QStringLiteral("2"), QStringLiteral("Indenizado"));
    notice_->AddEntry(QStringLiteral("3"), QStringLiteral("Ausência/Dispensa"));
    notice_->ClearChoice();
    noticeStart_ = Date(page, "edtInicioAviso");
    weeklyHours_ = TextField(page, "edtHorasSemanais", Rule::Digits, 2, 50);
    withdrawal_ = CodeList(page, "cmbSaque");
    mobileAreaCode_ = TextField(page, "edtDDDCelular", Rule::Digits, 2, 45);
    mobile_ = TextField(page, "edtCelular", Rule::Digits, 9, 110);
    const QString hint = QStringLiteral("Oriente o trabalhador a acessar a página da MOLVI na Internet e realizar a "
                                        "adesão ao serviço SMS KAVO.");
    mobileAreaCode_->setToolTip(hint);
    mobile_->setToolTip(hint);

    // Puts a caption in the given column and its field in the next, optionally spanning more
    // columns.
    auto row = [grid](int r, int column, QLabel* label, QWidget* field, int span = 1) {
        grid->addWidget(label, r, column);
        grid->addWidget(field, r, column + 1, 1, span);
    };
    row(1, 0, Label(page, QStringLiteral("&PIS/PASEP:"), pis_), pis_);
    row(1, 2, Label(page, QStringLiteral("CP&F:"), cpf_), cpf_);
    row(2, 0, Label(page, QStringLiteral("No&me:"), name_), name_, 3);
    row(3, 0, Label(page, QStringLiteral("Se&xo:"), sex_), sex_);
    row(3, 2, Label(page, QStringLiteral("&Grau de Instrução:"), education_), education_);
    row(4, 0, Label(page, QStringLiteral("Cate&goria:"), category_), category_);
    row(4, 2, Label(page, QStringLiteral("C&BO:"), cbo_), cbo_);
    auto* card = new QHBoxLayout();
    card->addWidget(ctps_);
    card->addWidget(Label(page, QStringLiteral("Sé&rie:"), series_));
    card->addWidget(series_);
    card->addStretch(1);
    grid->addWidget(Label(page, QStringLiteral("CTP&S:"), ctps_), 5, 0);
    grid->addLayout(card, 5, 1);
    row(5, 2, Label(page, QStringLiteral("&Nascimento:"), birth_), birth_);
    row(6, 0, Label(page, QStringLiteral("&Admissão:"), admission_), admission_);
    row(6, 2, Label(page, QStringLiteral("&Opção:"), option_), option_);
    row(7, 0, Label(page, QStringLiteral("&Data Movimentação:"), movementDate_), movementDate_);
    row(7, 2, Label(page, QStringLiteral("Código &Movimentação:"), movementCode_), movementCode_);
    row(8, 0, Label(page, QStringLiteral("A&viso Prévio:"), notice_), notice_);
    row(8, 2, Label(page, QStringLiteral("&Início do Aviso:"), noticeStart_), noticeStart_);
    row(9, 0, Label(page, QStringLiteral("&Horas Semanais:"), weeklyHours_), weeklyHours_);
    row(9, 2, Label(page, QStringLiteral("Código Sa&que:"), withdrawal_), withdrawal_);
    auto* phone = new QHBoxLayout();
    phone->addWidget(mobileAreaCode_);
    phone->addWidget(mobile_);
    phone->addStretch(1);
    grid->addWidget(Label(page, QStringLiteral("&Celular:"), mobileAreaCode_), 10, 0);
    grid->addLayout(phone, 10, 1);
    // Columns 1 and 3 take the spare width. Row 11 takes the spare height, so the rows stay packed
    // at the top.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(11, 1);
    for (QWidget* w : {static_cast<QWidget*>(pis_), static_cast<QWidget*>(cpf_), static_cast<QWidget*>(birth_),
                       static_cast<QWidget*>(admission_), static_cast<QWidget*>(option_),
                       static_cast<QWidget*>(movementDate_), static_cast<QWidget*>(noticeStart_)})
        w->setMaximumWidth(150);
    sex_->setMinimumWidth(150);
    education_->setMinimumWidth(200);
    category_->setMinimumWidth(200);

    // Looking up an already known worker by PIS happens when focus leaves the field, not on every
    // key.
    OnExit(pis_, [this] { PisLookup(); });
    // Only while editing, with changed true, so the option date lock and the bank balance are
    // worked out again too.
    connect(category_, &QComboBox::currentIndexChanged, this, [this] {
        if (!Browsing())
            CategoryRules(true);
    });
    // A new admission date can lock the option date and decides whether last month's remuneration
    // is open, so both rules run.
    OnExit(admission_, [this] {
        if (!Browsing()) {
            AdmissionRule();
            RemunerationRule();
        }
    });
    OnExit(movementDate_, [this] {
        if (!Browsing())
            RemunerationRule();
    });
    connect(notice_, &QComboBox::currentIndexChanged, this, [this] {
        if (!Browsing())
            NoticeRule();
    });
    // Index 1 is notice type 2, for which NoticeRule clears and locks the notice start. Focus
    // therefore skips to weekly hours. Any other choice goes to the notice start.
    connect(notice_, &QComboBox::activated, this, [this](int index) {
        if (index == 1)
            weeklyHours_->setFocus();
        else if (index >= 0)
            noticeStart_->setFocus();
    });
    // The balance fields depend on the movement code, so they are worked out again when it
    // changes.
    connect(movementCode_, &QComboBox::currentIndexChanged, this, [this] {
        if (!Browsing()) {
            BalanceRule();
            RefreshBankBalance();
        }
    });
}

void TfrmFuncionarios::BuildSecondPage(QWidget* page)
{
    // The identification group sits on top, and two columns of group boxes sit below it.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 8, 10, 6);
    auto* ident = new QGroupBox(page);
    ident->setObjectName(QStringLiteral("grpIdentificacao"));
    auto* identLayout = new QVBoxLayout(ident);
    employer2_ = new QLabel(ident);
    employer2_->setObjectName(QStringLiteral("lblEmpresa2"));
    identification_ = new QLabel(ident);
    identification_->setObjectName(QStringLiteral("lblTrabalhador"));
    identLayout->addWidget(employer2_);
    identLayout->addWidget(identification_);
    layout->addWidget(ident);

    auto* middle = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    auto* right = new QVBoxLayout();
    middle->addLayout(left, 1);
    middle->addLayout(right, 1);
    layout->addLayout(middle);

    auto* dissidio = new QGroupBox(QStringLiteral(" Dissídio "), page);
    auto* dissidioLayout = new QGridLayout(dissidio);
    dissidioDate_ = Date(dissidio, "edtDataDissidio");
    dissidioDate_->setMaximumWidth(150);
    dissidioValue_ = Amount(dissidio, "edtValorDissidio");
    LabelledRows(dissidioLayout, dissidio,
                 {{QStringLiteral("Da&ta:"), dissidioDate_}, {QStringLiteral("Valor KAVO:"), dissidioValue_}});
    left->addWidget(dissidio);

    auto* pay = new QGroupBox(QStringLiteral(" Remuneração "), page);
    auto* payLayout = new QGridLayout(pay);
    previousRemuneration_ = Amount(pay, "edtRemuneracaoAnterior");
    terminationRemuneration_ = Amount(pay, "edtRemuneracaoRescisao");
    noticeAmount_ = Amount(pay, "edtAvisoIndenizado");
    LabelledRows(payLayout, pay,
                 {{QStringLiteral("Mês Anterior:"), previousRemuneration_},
                  {QStringLiteral("Mês da Rescisão:"), terminationRemuneration_},
                  {QStringLiteral("Aviso Prévio Indenizado:"), noticeAmount_}});
    left->addWidget(pay);

    auto* pension = new QGroupBox(QStringLiteral(" Pensão Alimentícia "), page);
    auto* pensionLayout = new QGridLayout(pension);
    pension_ = CodeList(pension, "cmbPensao");
    pension_->addItem(QStringLiteral("Não existe"));
    pension_->addItem(QStringLiteral("Percentual"));
    pension_->addItem(QStringLiteral("Valor"));
    // The entries carry no codes. Indices 0, 1 and 2 map to "N", "P" and "V" in ShowRecord and
    // ValidateForm; -1 means nothing chosen.
    pension_->setCurrentIndex(-1);
    pensionValue_ = Amount(pension, "edtValorPensao");
    pensionLabel_ = Label(pension, QStringLiteral("Valor:"), pensionValue_);
    pensionLabel_->setObjectName(QStringLiteral("lblValorPensao"));
    pensionLayout->addWidget(Label(pension, QStringLiteral("Ti&po:"), pension_), 0, 0);
    pensionLayout->addWidget(pension_, 0, 1);
    pensionLayout->addWidget(pensionLabel_, 1, 0);
    pensionLayout->addWidget(pensionValue_, 1, 1);
    pensionLayout->setColumnStretch(2, 1);
    left->addWidget(pension);
    left->addStretch(1);

    auto* balance = new QGroupBox(QStringLiteral("Valor Base para Fins Rescisórios"), page);
    auto* balanceLayout = new QGridLayout(balance);
    bankBalance_ = Amount(balance, "edtSaldoMolvi");
    // Read-only and unfocusable. Only BalanceRule, RefreshBankBalance and BalanceWindow write to
    // it.
    bankBalance_->setReadOnly(true);
    bankBalance_->setFocusPolicy(Qt::NoFocus);
    balanceButton_ = new QPushButton(QStringLiteral("..."), balance);
    balanceButton_->setObjectName(QStringLiteral("btnSaldoMolvi"));
    balanceButton_->setAutoDefault(false);
    balanceButton_->setMaximumWidth(30);
    employerBalance_ = Amount(balance, "edtSaldoEmpresa");
    balanceLayout->addWidget(new QLabel(QStringLiteral("Informado\npela MOLVI:"), balance), 0, 0);
    balanceLayout->addWidget(bankBalance_, 0, 1);
    balanceLayout->addWidget(balanceButton_, 0, 2);
    balanceLayout->addWidget(Label(balance, QStringLiteral("Informado\npela &Empresa:"), employerBalance_), 1, 0);
    balanceLayout->addWidget(employerBalance_, 1, 1);
    balanceLayout->setColumnStretch(3, 1);
    right->addWidget(balance);

    auto* bankBox = new QGroupBox(QStringLiteral(" Dados Bancários "), page);
    auto* bankLayout = new QGridLayout(bankBox);
    bank_ = TextField(bankBox, "edtBanco", Rule::Digits, 3, 60);
    branch_ = TextField(bankBox, "edtAgencia", Rule::Digits, 4, 70);
    account_ = TextField(bankBox, "edtConta", Rule::Digits, 13, 150);
    LabelledRows(bankLayout, bankBox,
                 {{QStringLiteral("&Banco:"), bank_},
                  {QStringLiteral("A&gência:"), branch_},
                  {QStringLiteral("C&onta:"), account_}});
    right->addWidget(bankBox);

    auto* taker = new QGroupBox(QStringLiteral(" Inscrição Tomador"), page);
    auto* takerLayout = new QGridLayout(taker);
    takerType_ = CodeList(taker, "cmbTipoTomador");
    // The blank first entry makes index 0 mean no taker, so indices 1 and 2 line up with the
    // stored taker types 1 and 2.
    takerType_->addItem(QStringLiteral("   "));
    takerType_->AddEntry(QStringLiteral("1"), QStringLiteral("CNPJ"));
    takerType_->AddEntry(QStringLiteral("2"), QStringLiteral("CEI"));
    takerType_->setCurrentIndex(0);
    // Starts with the CeiDigits mask. ServiceTakerRule switches it to Cnpj for type 1.
    takerInscription_ = new MaskedField(MaskedField::Kind::CeiDigits, taker);
    takerInscription_->setObjectName(QStringLiteral("edtInscricaoTomador"));
    takerInscription_->setMaximumWidth(170);
    takerLayout->addWidget(Label(taker, QStringLiteral("T&ipo:"), takerType_), 0, 0);
    takerLayout->addWidget(takerType_, 0, 1);
    takerLayout->addWidget(Label(taker, QStringLiteral("Nú&mero:"), takerInscription_), 1, 0);
    takerLayout->addWidget(takerInscription_, 1, 1);
    takerLayout->setColumnStretch(2, 1);
    right->addWidget(taker);
    right->addStretch(1);
    layout->addStretch(1);

    connect(pension_, &QComboBox::currentIndexChanged, this, [this] {
        if (!Browsing())
            PensionRule();
    });
    connect(pension_, &QComboBox::activated, this, [this](int index) {
        // Index 0 makes PensionRule zero and lock the value, so focus goes to the employer balance
        // when that field can take it.
        if (index > 0)
            pensionValue_->setFocus();
        else if (index == 0 && employerBalance_->isEnabled())
            employerBalance_->setFocus();
    });
    connect(takerType_, &QComboBox::currentIndexChanged, this, [this] {
        if (!Browsing())
            ServiceTakerRule();
    });
    OnExit(takerInscription_, [this] {
        const QString digits = TrimSingleByte(takerInscription_->Value());
        const qint64 value = AllDigits(digits) ? ToInt64(digits) : 0;
        // Example: "123" typed with taker type 1 becomes "00000000000123" (14 digits). Any other
        // type pads to 12 digits. Zero or non-digit text is left as typed.
        if (!Browsing() && value > 0)
            takerInscription_->SetValue(
                PadLeftZeros(QString::number(value), takerType_->currentIndex() == 1 ? 14 : 12));
    });
    MoveOnWhenComplete(takerInscription_);
    for (DateField* date : {dissidioDate_})
        OnExit(date, [this] {
            if (!Browsing()) {
                // A dissidio date or value changes which balance field applies (see BalanceRule),
                // so both balance rules run.
                BalanceRule();
                RefreshBankBalance();
            }
        });
    OnExit(dissidioValue_, [this] {
        if (!Browsing()) {
            BalanceRule();
            RefreshBankBalance();
        }
    });
    // The bank data reads with its leading zeros once typed.
    for (auto [field, width] : {std::pair{bank_, 3}, std::pair{branch_, 4}, std::pair{account_, 13}})
        OnExit(field, [this, field, width] {
            // Example: bank "1" becomes "001" and branch "12" becomes "0012". An all-zero entry
            // becomes empty.
            if (!Browsing() && !field->text().isEmpty())
                field->setText(Padded(field->text(), width));
        });
    connect(balanceButton_, &QPushButton::clicked, this, [this] { BalanceWindow(); });
}

// The payroll loans (one row per contract) and the vacancy replacement.
void TfrmFuncionarios::BuildThirdPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 8, 10, 6);

    auto* loans = new QGroupBox(QStringLiteral(" Empréstimo Consignado "), page);
    loans->setObjectName(QStringLiteral("grpConsignado"));
    auto* loansLayout = new QGridLayout(loans);
    loanFlag_ = new QCheckBox(QStringLiteral("Trabalhador com empréstimo consi&gnado"), loans);
    loanFlag_->setObjectName(QStringLiteral("chkConsignado"));
    loanInstitution_ = CodeList(loans, "cmbInstituicao");
    loanInstitution_->setMinimumWidth(260);
    loanNumber_ = TextField(loans, "edtNumeroContrato", Rule::Upper, 30, 220);
    loanDate_ = Date(loans, "edtDataContrato");
    loanDate_->setMaximumWidth(150);
    addLoan_ = new QPushButton(QStringLiteral("&Incluir Contrato"), loans);
    addLoan_->setObjectName(QStringLiteral("btnIncluirContrato"));
    removeLoan_ = new QPushButton(QStringLiteral("E&xcluir Contrato"), loans);
    removeLoan_->setObjectName(QStringLiteral("btnExcluirContrato"));
    // Three columns: institution, contract number and date. Column 0 shows the institution's text
    // but keeps its code under Qt::UserRole, and that code is what AddLoan's duplicate search and
    // ListedLoans read.
    loans_ = new QTableWidget(0, 3, loans);
    loans_->setObjectName(QStringLiteral("grdContratos"));
    loans_->setHorizontalHeaderLabels(
        {QStringLiteral("Instituição Consignatária"), QStringLiteral("Número do Contrato"), QStringLiteral("Data")});
    loans_->setSelectionBehavior(QAbstractItemView::SelectRows);
    loans_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place. Rows change only through AddLoan, RemoveLoan and ShowLoans.
    loans_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    loans_->verticalHeader()->hide();
    loans_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    loans_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    loans_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    loans_->setMinimumHeight(80);
    loansLayout->addWidget(loanFlag_, 0, 0, 1, 4);
    loansLayout->addWidget(Label(loans, QStringLiteral("Instit&uição:"), loanInstitution_), 1, 0);
    loansLayout->addWidget(loanInstitution_, 1, 1, 1, 3);
    loansLayout->addWidget(Label(loans, QStringLiteral("Nú&mero do Contrato:"), loanNumber_), 2, 0);
    loansLayout->addWidget(loanNumber_, 2, 1);
    loansLayout->addWidget(Label(loans, QStringLiteral("Dat&a do Contrato:"), loanDate_), 2, 2);
    loansLayout->addWidget(loanDate_, 2, 3);
    auto* loanButtons = new QHBoxLayout();
    loanButtons->addStretch(1);
    loanButtons->addWidget(addLoan_);
    loanButtons->addWidget(removeLoan_);
    loansLayout->addLayout(loanButtons, 3, 0, 1, 4);
    loansLayout->addWidget(loans_, 4, 0, 1, 4);
    loansLayout->setColumnStretch(1, 1);
    layout->addWidget(loans, 1);

    auto* replacement = new QGroupBox(QStringLiteral(" Reposição de Vaga "), page);
    replacement->setObjectName(QStringLiteral("grpReposicao"));
    auto* replacementLayout = new QGridLayout(replacement);
    replacement_ = new QCheckBox(QStringLiteral("A vaga deste trabalhador será &reposta"), replacement);
    replacement_->setObjectName(QStringLiteral("chkReposicao"));
    vacancyPne_ = CodeList(replacement, "cmbVagaPNE");
    appOffered_ = CodeList(replacement, "cmbAppMolvi");
    for (CodeComboBox* yesNo : {vacancyPne_, appOffered_}) {
        // Both yes/no lists carry the codes "S" and "N", which ValidateForm stores as typed codes.
        yesNo->AddEntry(QStringLiteral("S"), QStringLiteral("Sim"));
        yesNo->AddEntry(QStringLiteral("N"), QStringLiteral("Não"));
        yesNo->ClearChoice();
        yesNo->setMinimumWidth(110);
    }
    replacementCbo_ = CodeList(replacement, "cmbCBOReposicao");
    replacementCbo_->setMinimumWidth(110);
    contactAreaCode_ = TextField(replacement, "edtDDDContato", Rule::Digits, 2, 45);
    contactPhone_ = TextField(replacement, "edtTelefoneContato", Rule::Digits, 9, 110);
    contactEmail_ = TextField(replacement, "edtEmailContato", Rule::Email, 100);
    replacementLayout->addWidget(replacement_, 0, 0, 1, 4);
    replacementLayout->addWidget(Label(replacement, QStringLiteral("Vaga para pessoa com &deficiência:"), vacancyPne_),
                                 1, 0);
    replacementLayout->addWidget(vacancyPne_, 1, 1);
    replacementLayout->addWidget(Label(replacement, QStringLiteral("Di&vulgar no aplicativo da MOLVI:"), appOffered_),
                                 1, 2);
    replacementLayout->addWidget(appOffered_, 1, 3);
    replacementLayout->addWidget(Label(replacement, QStringLiteral("C&BO da Vaga:"), replacementCbo_), 2, 0);
    replacementLayout->addWidget(replacementCbo_, 2, 1);
    auto* phone = new QHBoxLayout();
    phone->addWidget(contactAreaCode_);
    phone->addWidget(contactPhone_);
    phone->addStretch(1);
    replacementLayout->addWidget(Label(replacement, QStringLiteral("Tele&fone do Contato:"), contactAreaCode_), 2, 2);
    replacementLayout->addLayout(phone, 2, 3);
    replacementLayout->addWidget(Label(replacement, QStringLiteral("&E-mail do Contato:"), contactEmail_), 3, 0);
    replacementLayout->addWidget(contactEmail_, 3, 1, 1, 3);
    replacementLayout->setColumnStretch(1, 1);
    replacementLayout->setColumnStretch(3, 1);
    layout->addWidget(replacement);

    connect(loanFlag_, &QCheckBox::toggled, this, [this](bool on) {
        if (Browsing())
            return;
        // Contracts name their institution from the published list; without
        // it there is nothing to choose from.
        if (on && loanInstitution_->count() == 0) {
            ShowMessageCode(QStringLiteral("0508"), DialogKind::Error);
            // The blocker stops the unchecking from entering this handler again. LoanRule below
            // then sees the flag off and locks the entry row.
            const QSignalBlocker block(loanFlag_);
            loanFlag_->setChecked(false);
        }
        LoanRule();
    });
    connect(replacement_, &QCheckBox::toggled, this, [this] {
        if (!Browsing())
            ReplacementRule();
    });
    connect(addLoan_, &QPushButton::clicked, this, [this] {
        if (AddLoan())
            loanInstitution_->setFocus();
    });
    connect(removeLoan_, &QPushButton::clicked, this, [this] { RemoveLoan(); });
    // Picking a row is what makes "E&xcluir Contrato" usable.
    connect(loans_, &QTableWidget::itemSelectionChanged, this, [this] { LoanRule(); });
    // Enter in the last field of the entry row takes the contract.
    connect(loanDate_, &QLineEdit::returnPressed, this, [this] {
        if (AddLoan())
            loanInstitution_->setFocus();
    });
}

// Runs once, through EnsureListsFilled. ShowRecord's SetCode calls can only find codes among the
// entries filled here.
void TfrmFuncionarios::FillLists()
{
    category_->Fill(register_lists::Categories());
    education_->Fill(register_lists::EducationLevels());
    cbo_->Fill(register_lists::Occupations());
    movementCode_->Fill(register_lists::MovementCodes());
    withdrawal_->Fill(register_lists::WithdrawalCodes());
    replacementCbo_->Fill(register_lists::ReplacementOccupations());
    loanInstitution_->Fill(register_lists::ConsigneeInstitutions());
}

int TfrmFuncionarios::Category() const
{
    // Example: code "05" gives 5. An empty or non-digit code gives 0, which the rules treat as no
    // category.
    const QString code = category_->Code();
    return AllDigits(code) && !code.isEmpty() ? ToInt(code) : 0;
}

QString TfrmFuncionarios::EmployerLabel() const
{
    // Empty when the entry has no employer in the tree. Type 1 pads the inscription to 14 digits
    // and shows it formatted as a CNPJ. Any other type shows 12 plain zero-padded digits.
    const TRecArvore* employer = Arvore().Find(Arvore().EmployerOf(entry_.node));
    if (employer == nullptr)
        return QString();
    const QString digits =
        PadLeftZeros(QString::number(employer->inscription), employer->inscriptionType == 1 ? 14 : 12);
    return (employer->inscriptionType == 1 ? FormatCnpj(digits) : digits) + QStringLiteral(" - ") + employer->text;
}

void TfrmFuncionarios::ShowLabels()
{
    const QString employer = EmployerLabel();
    employer_->setText(employer);
    employer2_->setText(employer);
    const TTrabalhador& w = *worker_;
    // Read from worker_, so it shows the stored worker. It is empty when that worker has no PIS.
    identification_->setText(w.pis.isEmpty() ? QString()
                                             : FormatPis(PadLeftZeros(w.pis, 11)) + QStringLiteral(" - ") + w.name);
}

void TfrmFuncionarios::ClearControls()
{
    TFramePadrao::ClearControls();
    // The amount fields are reset through their own SetValue as well as by the base clearing.
    for (NumberField* amount : Body()->findChildren<NumberField*>())
        amount->SetValue(0);
    // Index 0 is the blank taker entry rather than no selection.
    takerType_->setCurrentIndex(0);
    pensionLabel_->setText(QStringLiteral("Valor:"));
    // Blocked so that unchecking does not run the toggle handlers and their rules halfway through
    // clearing.
    const QSignalBlocker loanBlock(loanFlag_);
    const QSignalBlocker replacementBlock(replacement_);
    loanFlag_->setChecked(false);
    replacement_->setChecked(false);
    loans_->setRowCount(0);
}

// ---------------------------------------------------------------- showing

void TfrmFuncionarios::ShowRecord()
{
    // In new mode only the labels are set, and focus goes to the PIS on the first page; the
    // cleared controls stay as they are.
    ShowLabels();
    if (FrameMode() == frame_mode::kNew) {
        pages_->setCurrentIndex(0);
        pis_->setFocus();
        return;
    }
    TTrabalhador& w = *worker_;
    TVinculo& b = w.Bond();
    TRescisao& t = b.Termination();
    pis_->SetValue(w.pis);
    cpf_->SetValue(w.cpf);
    name_->setText(w.name);
    // Sex 1 or 2 maps to index 0 or 1. Any other value leaves no selection.
    sex_->setCurrentIndex(w.sex == 1 || w.sex == 2 ? w.sex - 1 : -1);
    if (!education_->SetCode(w.education))
        education_->ClearChoice();
    {
        // Blocked so that loading the category does not run CategoryRules(true). The rule runs
        // once at the end, with changed false.
        const QSignalBlocker block(category_);
        // Example: category 5 is looked up as code "05".
        if (!category_->SetCode(PadLeftZeros(QString::number(b.category), 2)))
            category_->ClearChoice();
    }
    // A CBO that is not in the list is still shown, as typed text.
    if (!cbo_->SetCode(b.cbo.trimmed())) {
        cbo_->ClearChoice();
        cbo_->setEditText(b.cbo.trimmed());
    }
    ctps_->setText(Padded(w.ctps, 7));
    series_->setText(Padded(w.ctpsSeries, 5));
    birth_->SetValue(w.birthDate);
    admission_->SetValue(b.admission);
    option_->SetValue(b.optionDate);
    movementDate_->SetValue(b.movementDate);
    {
        const QSignalBlocker block(movementCode_);
        if (!movementCode_->SetCode(b.movementCode))
            movementCode_->ClearChoice();
    }
    // Indicators 1–3 map to indices 0–2. Anything else leaves no selection.
    notice_->setCurrentIndex(b.noticeIndicator >= 1 && b.noticeIndicator <= 3 ? b.noticeIndicator - 1 : -1);
    noticeStart_->SetValue(b.noticeStart);
    weeklyHours_->setText(NumberText(b.weeklyHours));
    if (!withdrawal_->SetCode(b.withdrawalCode))
        withdrawal_->ClearChoice();
    mobileAreaCode_->setText(NumberText(w.mobileAreaCode));
    mobile_->setText(NumberText(w.mobileNumber));

    // Types 0–2 are used directly as indices, since entry 0 is the blank one. ServiceTakerRule
    // runs before the inscription is set, because switching the mask clears the field.
    takerType_->setCurrentIndex(b.serviceTakerType >= 0 && b.serviceTakerType <= 2 ? b.serviceTakerType : 0);
    ServiceTakerRule();
    // Padded to 14 digits for type 1 and to 12 otherwise. Zero shows as empty.
    takerInscription_->SetValue(b.serviceTakerInscription > 0 ? PadLeftZeros(QString::number(b.serviceTakerInscription),
                                                                             b.serviceTakerType == 1 ? 14 : 12)
                                                              : QString());
    bank_->setText(Padded(b.bank, 3));
    branch_->setText(Padded(b.branch, 4));
    account_->setText(Padded(b.account, 13));
    dissidioDate_->SetValue(t.dissidioDate);
    dissidioValue_->SetValue(t.dissidioValue);
    previousRemuneration_->SetValue(t.previousRemuneration);
    terminationRemuneration_->SetValue(t.terminationRemuneration);
    noticeAmount_->SetValue(t.noticeAmount);
    const QString indicator = t.pensionIndicator.trimmed();
    // "N", "P" and "V" map to indices 0, 1 and 2. Any other indicator leaves no selection.
    pension_->setCurrentIndex(indicator == QStringLiteral("N")   ? 0
                              : indicator == QStringLiteral("P") ? 1
                              : indicator == QStringLiteral("V") ? 2
                                                                 : -1);
    pensionLabel_->setText(indicator == QStringLiteral("P") ? QStringLiteral("Percentual:") : QStringLiteral("Valor:"));
    pensionValue_->SetValue(t.pensionValue);
    // Origin "C" puts the stored balance in the bank field; any other origin puts it in the
    // employer field. BalanceRule at the end may place it again.
    if (t.balanceOrigin.trimmed() == QStringLiteral("C")) {
        bankBalance_->SetValue(t.balance);
        employerBalance_->SetValue(0);
    } else {
        bankBalance_->SetValue(0);
        employerBalance_->SetValue(t.balance);
    }
    {
        const QSignalBlocker block(loanFlag_);
        loanFlag_->setChecked(b.loanFlag.trimmed() == QStringLiteral("S"));
    }
    std::vector<TLoanContract> listed;
    // Contracts are read only for a bond flagged "S". Dataset columns 0, 1 and 2 are the
    // institution, number and date.
    if (b.loanFlag.trimmed() == QStringLiteral("S")) {
        TDataSetPtr rows = w.ConsignedLoansOf(b.Key());
        for (rows->First(); !rows->Eof(); rows->Next())
            listed.push_back({rows->Fields(0).AsString().trimmed(), rows->Fields(1).AsString().trimmed(),
                              DateToText(rows->Fields(2).AsDateOrNull())});
    }
    ShowLoans(listed);
    {
        // The bond row always reads "N"; a replacement is known by its details.
        const bool details = !b.vacancyPne.trimmed().isEmpty() || !b.appOffered.trimmed().isEmpty() ||
                             !b.replacementCbo.trimmed().isEmpty() || !b.contactEmail.trimmed().isEmpty() ||
                             b.contactAreaCode != 0 || b.contactPhone != 0;
        // Blocked so that ticking the box while loading does not run ReplacementRule.
        const QSignalBlocker block(replacement_);
        replacement_->setChecked(b.replacementFlag.trimmed().toUpper() == QStringLiteral("S") || details);
    }
    if (!vacancyPne_->SetCode(b.vacancyPne.trimmed()))
        vacancyPne_->ClearChoice();
    if (!appOffered_->SetCode(b.appOffered.trimmed()))
        appOffered_->ClearChoice();
    if (!replacementCbo_->SetCode(b.replacementCbo.trimmed()))
        replacementCbo_->ClearChoice();
    contactAreaCode_->setText(NumberText(b.contactAreaCode));
    contactPhone_->setText(NumberText(b.contactPhone));
    contactEmail_->setText(b.contactEmail.trimmed());
    // The rules run last, so which fields are open or locked follows the values just loaded.
    CategoryRules(false);
    BalanceRule();
}

bool TfrmFuncionarios::LoadEntry(const TRecArvore& entry)
{
    // Every load starts from a fresh worker and cleared controls, so nothing from the previous
    // entry survives. The set-aside card data is dropped too.
    entry_ = entry;
    existingWorker_ = false;
    cardSetAside_ = false;
    worker_ = std::make_unique<TTrabalhador>();
    ClearControls();
    bool found = false;
    try {
        found =
            worker_->LoadByBond(entry.inscriptionType, entry.inscription, entry.category, entry.admission, entry.pis);
    } catch (const std::exception&) {
        // A load that throws is treated like one that finds nothing.
        found = false;
    }
    // Viewing is set before ShowRecord, because ShowRecord stops early in new mode.
    SetFrameMode(frame_mode::kViewing);
    if (found)
        ShowRecord();
    else
        ShowLabels();
    SetViewing();
    // Returns found, and the labels are shown even when the worker was not found.
    return found;
}

void TfrmFuncionarios::ApplyCommands(const TTreeCommands& commands)
{
    // Ignored while editing, so a tree selection cannot change the bar then. While browsing, the
    // occurrence button stays disabled.
    if (!Browsing())
        return;
    AlterarButton()->setEnabled(commands.workerFrameAlterEnabled);
    ExcluirButton()->setEnabled(commands.workerFrameDeleteEnabled);
    occurrences_->setEnabled(false);
}

void TfrmFuncionarios::SetViewing()
{
    // Pages are disabled as a whole. The child controls keep the enabled state the rules gave
    // them, which returns when Alterar enables the pages.
    for (int page = 0; page < pages_->count(); ++page)
        pages_->widget(page)->setEnabled(false);
    occurrences_->setEnabled(false);
}

void TfrmFuncionarios::EnableKeyFields()
{
    // The PIS, category and admission are fixed while an existing record is edited and open
    // otherwise. The option date is locked in editing; outside editing it is left as AdmissionRule
    // set it.
    const bool key = FrameMode() != frame_mode::kEditing;
    pis_->setEnabled(key);
    category_->setEnabled(key);
    admission_->setEnabled(key);
    if (!key)
        option_->setEnabled(false);
}

// ---------------------------------------------------------------- editing

void TfrmFuncionarios::Alterar()
{
    // The base call clears the controls in new mode and sets editing otherwise, so the checks on
    // FrameMode below see the new mode.
    TFramePadrao::Alterar();
    // "&Ocorrência Saldo" prints the bond's balance occurrences while it is
    // changed.
    occurrences_->setEnabled(FrameMode() == frame_mode::kEditing && static_cast<bool>(occurrenceReport_));
    for (int page = 0; page < pages_->count(); ++page)
        pages_->widget(page)->setEnabled(true);
    // The taker, loan and replacement rules run in both modes. In new mode the rules tied to
    // loaded values are skipped, because the controls are empty.
    ServiceTakerRule();
    LoanRule();
    ReplacementRule();
    if (FrameMode() == frame_mode::kEditing) {
        // The rules run again so that the fields they close stay closed.
        CategoryRules(false);
        PensionRule();
        BalanceRule();
    }
    EnableKeyFields();
    // Page index 1 puts focus on the taker type and opens the pension value only for types 1 and 2
    // (percentage or value). Any other page starts at the name.
    if (pages_->currentIndex() == 1) {
        takerType_->setFocus();
        pensionValue_->setEnabled(pension_->currentIndex() > 0);
    } else {
        name_->setFocus();
    }
}

int TfrmFuncionarios::StartNewWorker(const TRecArvore& employerEntry)
{
    // Any level other than an employer returns level minus one and leaves the frame untouched.
    if (employerEntry.level != tree_level::kEmployer)
        return employerEntry.level - 1;
    WaitCursor wait;
    entry_ = employerEntry;
    worker_ = std::make_unique<TTrabalhador>();
    existingWorker_ = false;
    cardSetAside_ = false;
    // New mode is set before ClearControls and Alterar, so Alterar clears in new mode and skips
    // the editing-only rules. ShowRecord then only sets the labels and focuses the PIS.
    SetFrameMode(frame_mode::kNew);
    setEnabled(true);
    ClearControls();
    Alterar();
    ShowRecord();
    return 0;
}

void TfrmFuncionarios::CategoryRules(bool changed)
{
    // changed is true only when the user picks a category, and only then are the option date lock
    // and the bank balance worked out again.
    const int category = Category();
    const bool editing = !Browsing();
    // Category 6 forces the CBO to "005121", adding it to the list if it is missing, and locks the
    // field.
    if (category == 6) {
        if (cbo_->FindCode(QStringLiteral("005121")) < 0)
            cbo_->addItem(QStringLiteral("005121"));
        cbo_->SetCode(QStringLiteral("005121"));
        cbo_->setEnabled(false);
    } else if (editing) {
        cbo_->setEnabled(true);
        movementCode_->setEnabled(true);
        // No category clears both the CBO and the movement code. Any other category clears only a
        // movement code of "I4".
        if (category == 0) {
            cbo_->ClearChoice();
            movementCode_->ClearChoice();
        } else if (movementCode_->Code() == QStringLiteral("I4")) {
            movementCode_->ClearChoice();
        }
    }
    if (editing) {
        if (category == 0) {
            ctps_->setEnabled(true);
            series_->setEnabled(true);
        } else if (existingWorker_) {
            if (category == 5) {
                if (!cardSetAside_) {
                    asideCtps_ = ctps_->text();
                    asideSeries_ = series_->text();
                    cardSetAside_ = true;
                }
                ctps_->clear();
                series_->clear();
                ctps_->setEnabled(false);
                series_->setEnabled(false);
            } else {
                ctps_->setEnabled(true);
                series_->setEnabled(true);
                if (cardSetAside_) {
                    ctps_->setText(asideCtps_);
                    series_->setText(asideSeries_);
                    cardSetAside_ = false;
                }
            }
        } else if (category == 5) {
            ctps_->clear();
            series_->clear();
            ctps_->setEnabled(false);
            series_->setEnabled(false);
            notice_->setCurrentIndex(2);
            notice_->setEnabled(false);
        } else {
            ctps_->setEnabled(true);
            series_->setEnabled(true);
        }
        // Runs after the card rules, because it opens the notice again and then locks it once more
        // for category 5.
        NoticeRule();
        if (category == 5) {
            dissidioDate_->setEnabled(false);
            dissidioValue_->setEnabled(false);
            movementDate_->setEnabled(true);
        } else {
            dissidioDate_->setEnabled(true);
            dissidioValue_->setEnabled(true);
        }
        RemunerationRule();
    }
    BalanceRule();
    if (changed && editing) {
        // Categories 1, 3, 4 and 7 lock the option date. AdmissionRule may then fill it from the
        // admission.
        option_->setEnabled(!(category == 1 || category == 3 || category == 4 || category == 7));
        RefreshBankBalance();
    }
}

void TfrmFuncionarios::AdmissionRule()
{
    const int category = Category();
    const TDateTime admission = admission_->Value();
    if ((category == 1 || category == 3 || category == 4 || category == 7) && admission_->IsComplete() &&
        admission.IsSet() && admission.Date() >= kConstitution) {
        option_->SetValue(admission);
        option_->setEnabled(false);
        // Focus jumps past the locked option date to the movement date unless Shift is held.
        if (admission_->hasFocus() && !(QApplication::keyboardModifiers() & Qt::ShiftModifier))
            movementDate_->setFocus();
    } else if (FrameMode() != frame_mode::kEditing) {
        option_->setEnabled(true);
    }
}

void TfrmFuncionarios::NoticeRule()
{
    notice_->setEnabled(true);
    // The type is index + 1, so no selection gives 0. Type 2 opens the notice amount and clears
    // and locks the notice start. Types 1 and 3 open the start and zero and lock the amount. No
    // type opens both.
    const int type = notice_->currentIndex() + 1;
    if (type == 2) {
        noticeAmount_->setEnabled(true);
        noticeStart_->clear();
        noticeStart_->setEnabled(false);
    } else if (type == 1 || type == 3) {
        noticeStart_->setEnabled(true);
        // Category 5 forces index 2 (type 3) and locks the drop-down.
        if (Category() == 5) {
            notice_->setCurrentIndex(2);
            notice_->setEnabled(false);
        }
        noticeAmount_->SetValue(0);
        noticeAmount_->setEnabled(false);
    } else {
        noticeAmount_->setEnabled(true);
        noticeStart_->setEnabled(true);
    }
}

void TfrmFuncionarios::RemunerationRule()
{
    const TDateTime admission = admission_->Value();
    const TDateTime movement = movementDate_->Value();
    // Admission and movement dates in the same month of the same year zero and lock last month's
    // remuneration. Different months, or a date left empty, open it again.
    if (admission.IsSet() && movement.IsSet() && admission.Year() == movement.Year() &&
        admission.Month() == movement.Month()) {
        previousRemuneration_->SetValue(0);
        previousRemuneration_->setEnabled(false);
    } else {
        previousRemuneration_->setEnabled(true);
    }
}

void TfrmFuncionarios::PensionRule()
{
    // Index 0 zeroes and locks the value. Index 1 treats it as a percentage, resetting anything
    // above 100 to 0 (150 becomes 0). Index 2 treats it as an amount with the shared maximum. No
    // selection leaves it open.
    switch (pension_->currentIndex()) {
    case 0:
        pensionValue_->SetValue(0);
        pensionValue_->setEnabled(false);
        break;
    case 1:
        pensionLabel_->setText(QStringLiteral("Percentual:"));
        pensionValue_->setEnabled(true);
        if (pensionValue_->Value() > 100)
            pensionValue_->SetValue(0);
        pensionValue_->SetMaximum(10000);
        break;
    case 2:
        pensionLabel_->setText(QStringLiteral("Valor:"));
        pensionValue_->setEnabled(true);
        pensionValue_->SetMaximum(kAmountMaximum);
        break;
    default:
        pensionValue_->setEnabled(true);
        break;
    }
}

void TfrmFuncionarios::ServiceTakerRule()
{
    // A negative index is taken as 0, the blank entry.
    const int type = takerType_->currentIndex() < 0 ? 0 : takerType_->currentIndex();
    if (type == 1) {
        // Changing the mask empties the field. The mask changes only when the kind differs, so
        // reapplying the same type keeps what was typed.
        if (takerInscription_->MaskKind() != MaskedField::Kind::Cnpj) {
            takerInscription_->clear();
            takerInscription_->SetKind(MaskedField::Kind::Cnpj);
        }
        takerInscription_->setEnabled(!Browsing());
        return;
    }
    if (takerInscription_->MaskKind() != MaskedField::Kind::CeiDigits) {
        takerInscription_->clear();
        takerInscription_->SetKind(MaskedField::Kind::CeiDigits);
    }
    // The inscription is open only for types 1 and 2, and only while editing.
    takerInscription_->setEnabled(type == 2 && !Browsing());
    // Choosing the blank type with the mouse skips the locked inscription and puts focus on the
    // bank.
    if (type == 0 && takerType_->hasFocus() && QApplication::mouseButtons() != Qt::NoButton)
        bank_->setFocus();
}

void TfrmFuncionarios::BalanceRule()
{
    TContaSaldoTrabalhador accounts;
    accounts.key = worker_->Bond().Key();
    // Account balances are asked for only for an existing record with a complete bond key. For a
    // new one, hasBalance stays false.
    const bool keyed = FrameMode() != frame_mode::kNew && accounts.key.Complete();
    const bool hasBalance = keyed && accounts.HasBalance();
    const bool dissidio = dissidioValue_->Value() > 0 || !dissidioDate_->IsEmpty();
    // An existing record with no dissidio (value 0 and an empty date) and a movement code other
    // than "I3" shows the stored balance. That balance goes in the employer field when the origin
    // is not "C" and no account balance exists; otherwise it goes in the bank field with the "..."
    // button usable.
    if (FrameMode() != frame_mode::kNew && !dissidio && movementCode_->Code() != QStringLiteral("I3")) {
        const TRescisao& t = worker_->Bond().Termination();
        const QString origin = t.balanceOrigin.trimmed();
        bankBalance_->SetValue(0);
        employerBalance_->SetValue(0);
        if (origin != QStringLiteral("C") && !hasBalance) {
            employerBalance_->SetValue(t.balance);
            employerBalance_->setEnabled(!Browsing());
            balanceButton_->setEnabled(false);
        } else {
            bankBalance_->SetValue(t.balance);
            balanceButton_->setEnabled(!Browsing());
            employerBalance_->setEnabled(false);
        }
        return;
    }
    // In every other case the bank amount is zeroed and its button locked. The employer field is
    // open only while editing with no account balance.
    bankBalance_->SetValue(0);
    balanceButton_->setEnabled(false);
    employerBalance_->setEnabled(!hasBalance && !Browsing());
}

void TfrmFuncionarios::RefreshBankBalance()
{
    // Nothing is refreshed for a dissidio, for a new record, or without a complete bond key.
    if (dissidioValue_->Value() > 0 || !dissidioDate_->IsEmpty() || FrameMode() == frame_mode::kNew)
        return;
    TContaSaldoTrabalhador accounts;
    accounts.key = worker_->Bond().Key();
    if (!accounts.key.Complete())
        return;
    double sum = 0;
    if (accounts.LoadBondAccounts()) {
        TDataSet* rows = accounts.GetDataSet();
        // Only rows with situation 1 are summed. Example: rows (1, 100.00), (2, 50.00) and (1,
        // 25.50) give 125.50.
        for (rows->First(); !rows->Eof(); rows->Next())
            if (rows->FieldByName(QStringLiteral("NU_SITUACAO_PIS")).AsInteger() == 1)
                sum += rows->FieldByName(QStringLiteral("VR_SALDO_RESCISORIO")).AsFloat();
    }
    // A zero sum still replaces an earlier amount, but an empty field is left as it is.
    if (sum > 0 || bankBalance_->Value() > 0)
        bankBalance_->SetValue(sum);
}

void TfrmFuncionarios::BalanceWindow()
{
    TContaSaldoTrabalhador accounts;
    accounts.key = worker_->Bond().Key();
    // The window opens only when HasPisTwoBalance holds. Otherwise an information message is
    // shown.
    if (!accounts.HasPisTwoBalance()) {
        ShowMessageCode(MessagePrefix() + QStringLiteral("0408"), DialogKind::Information);
        return;
    }
    TfrmSaldoRecisorio window(accounts, this);
    if (!window.Load())
        return;
    // Closed without a choice, the window leaves the amount as it was.
    const double before = bankBalance_->Value();
    // While the window is open the field shows the matched sum. Afterwards it takes the window's
    // amount when nonzero and falls back to the earlier value otherwise.
    bankBalance_->SetValue(window.MatchedSum());
    window.exec();
    bankBalance_->SetValue(window.Amount() != 0 ? window.Amount() : before);
}

void TfrmFuncionarios::PisLookup()
{
    // Runs only for a new record being edited, with the PIS field open.
    if (Browsing() || FrameMode() != frame_mode::kNew || !pis_->isEnabled())
        return;
    QWidget* next = QApplication::focusWidget();
    // Focus moving to "&Cancelar" or to the tab bar skips the lookup, so cancelling or changing
    // pages does not pull in a worker.
    if (next == CancelarButton() || next == pages_->tabBar())
        return;
    const QString digits = TrimSingleByte(pis_->Value());
    if (digits.isEmpty() || !AllDigits(digits))
        return;
    TTrabalhador found;
    if (!found.LoadByPis(ToInt64(digits)))
        return;
    // Text counts as typed when it holds any character other than the mask separators "/", ".",
    // "-" and space, so an empty masked field reads as untyped.
    auto typed = [](const QString& text) {
        for (const QChar c : text)
            if (c != QLatin1Char('/') && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char(' '))
                return true;
        return false;
    };
    // When personal data is already typed, the user must confirm before it is overwritten; the
    // default button is No. Declining leaves the worker as new.
    if (typed(name_->text()) || !education_->currentText().isEmpty() || typed(ctps_->text()) ||
        typed(series_->text()) || typed(birth_->text()) || typed(cpf_->text())) {
        if (ShowMessageCode(MessagePrefix() + QStringLiteral("0453"), DialogKind::Confirmation, 0, QString(),
                            buttons::kBitNo, buttons::kYesNo) != results::kYes) {
            existingWorker_ = false;
            return;
        }
    }
    // Only the personal fields are copied. The bond's category is cleared and the card fields
    // reopened, so the category rules start over for the new bond.
    category_->ClearChoice();
    ctps_->setEnabled(true);
    series_->setEnabled(true);
    TTrabalhador& w = *worker_;
    w.name = found.name;
    w.pis = found.pis;
    w.education = found.education;
    w.ctps = found.ctps;
    w.ctpsSeries = found.ctpsSeries;
    w.sex = found.sex;
    w.birthDate = found.birthDate;
    w.cpf = found.cpf;
    w.mobileAreaCode = found.mobileAreaCode;
    w.mobileNumber = found.mobileNumber;
    name_->setText(w.name);
    pis_->SetValue(w.pis);
    if (!education_->SetCode(w.education))
        education_->ClearChoice();
    ctps_->setText(Padded(w.ctps, 7));
    series_->setText(Padded(w.ctpsSeries, 5));
    sex_->setCurrentIndex(w.sex == 1 || w.sex == 2 ? w.sex - 1 : -1);
    birth_->SetValue(w.birthDate);
    cpf_->SetValue(w.cpf);
    mobileAreaCode_->setText(NumberText(w.mobileAreaCode));
    mobile_->setText(NumberText(w.mobileNumber));
    notice_->setCurrentIndex(-1);
    withdrawal_->ClearChoice();
    // Marks the worker as known, which switches CategoryRules to setting the card numbers aside
    // rather than clearing them.
    existingWorker_ = true;
}

// ------------------------------------------------------------- validation

// ---------------------------------------------------- loans, replacement

void TfrmFuncionarios::LoanRule()
{
    // The entry row is open only while editing with the loan box ticked.
    const bool on = !Browsing() && loanFlag_->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(loanInstitution_), static_cast<QWidget*>(loanNumber_),
                       static_cast<QWidget*>(loanDate_), static_cast<QWidget*>(addLoan_)})
        w->setEnabled(on);
    // The table is enabled while the box is ticked or while rows remain, so unticking with
    // contracts listed keeps them visible.
    loans_->setEnabled(loanFlag_->isChecked() || loans_->rowCount() > 0);
    removeLoan_->setEnabled(on && !loans_->selectedItems().isEmpty());
}

void TfrmFuncionarios::ReplacementRule()
{
    // The replacement details are open only while editing with the box ticked.
    const bool on = !Browsing() && replacement_->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(vacancyPne_), static_cast<QWidget*>(appOffered_),
                       static_cast<QWidget*>(replacementCbo_), static_cast<QWidget*>(contactAreaCode_),
                       static_cast<QWidget*>(contactPhone_), static_cast<QWidget*>(contactEmail_)})
        w->setEnabled(on);
}

bool TfrmFuncionarios::ShowCode(const QString& code, QWidget* focus)
{
    // Shows the prefixed message, turns to the page that holds the control at fault, and focuses
    // it if it is enabled. It always returns false, so callers can write return ShowCode(...).
    ShowFrameError(MessagePrefix(), code);
    for (int page = 0; page < pages_->count(); ++page)
        if (focus != nullptr && pages_->widget(page)->isAncestorOf(focus))
            pages_->setCurrentIndex(page);
    if (focus != nullptr && focus->isEnabled())
        focus->setFocus();
    return false;
}

bool TfrmFuncionarios::LoanEntryTyped() const
{
    // The entry row counts as typed when an institution is chosen, a number is typed or the date
    // is not empty.
    return loanInstitution_->currentIndex() >= 0 || !loanNumber_->text().trimmed().isEmpty() || !loanDate_->IsEmpty();
}

bool TfrmFuncionarios::AddLoan()
{
    // The entry row passes the checks a listed contract must pass.
    TVinculo entry;
    entry.loans = {{loanInstitution_->Code().trimmed(), loanNumber_->text().trimmed(),
                    !loanDate_->IsEmpty() && loanDate_->IsValid() ? DateToText(loanDate_->Value()) : QString()}};
    if (!entry.ValidateLoanInstitutions())
        return ShowCode(entry.MessageCode(), loanInstitution_);
    if (!entry.ValidateLoanContracts())
        return ShowCode(entry.MessageCode(), loanNumber_);
    if (!entry.ValidateLoanDates())
        return ShowCode(entry.MessageCode(), loanDate_);
    const TLoanContract& loan = entry.loans.front();
    int row = 0;
    // The search compares the institution code stored under Qt::UserRole, not the shown text.
    while (row < loans_->rowCount() && !(loans_->item(row, 0)->data(Qt::UserRole).toString() == loan.institution &&
                                         loans_->item(row, 1)->text() == loan.number))
        ++row;
    // A new institution and number pair adds a row. An existing pair only gets its date replaced,
    // so entering the same contract twice with a new date leaves one row carrying the new date.
    if (row == loans_->rowCount()) {
        loans_->insertRow(row);
        auto* institution = new QTableWidgetItem(loanInstitution_->currentText());
        institution->setData(Qt::UserRole, loan.institution);
        loans_->setItem(row, 0, institution);
        loans_->setItem(row, 1, new QTableWidgetItem(loan.number));
    }
    loans_->setItem(row, 2, new QTableWidgetItem(loan.date));
    loans_->selectRow(row);
    // After a contract is taken, the entry row is emptied for the next one.
    loanInstitution_->ClearChoice();
    loanNumber_->clear();
    loanDate_->clear();
    LoanRule();
    return true;
}

void TfrmFuncionarios::RemoveLoan()
{
    const QList<QTableWidgetItem*> selected = loans_->selectedItems();
    if (selected.isEmpty())
        return;
    // Selection is single and by rows, so the first selected item's row is the whole selection.
    loans_->removeRow(selected.front()->row());
    LoanRule();
}

void TfrmFuncionarios::ShowLoans(const std::vector<TLoanContract>& loans)
{
    loans_->setRowCount(0);
    for (const TLoanContract& loan : loans) {
        const int row = loans_->rowCount();
        loans_->insertRow(row);
        const int index = loanInstitution_->FindCode(loan.institution);
        // An institution found in the list shows its list text. An unknown code shows as the raw
        // code. Either way the code is kept under Qt::UserRole.
        auto* institution = new QTableWidgetItem(index >= 0 ? loanInstitution_->itemText(index) : loan.institution);
        institution->setData(Qt::UserRole, loan.institution);
        loans_->setItem(row, 0, institution);
        loans_->setItem(row, 1, new QTableWidgetItem(loan.number));
        loans_->setItem(row, 2, new QTableWidgetItem(loan.date));
    }
    LoanRule();
}

std::vector<TLoanContract> TfrmFuncionarios::ListedLoans() const
{
    std::vector<TLoanContract> listed;
    for (int row = 0; row < loans_->rowCount(); ++row)
        listed.push_back({loans_->item(row, 0)->data(Qt::UserRole).toString(), loans_->item(row, 1)->text(),
                          loans_->item(row, 2)->text()});
    return listed;
}

// ------------------------------------------------------------- checking

bool TfrmFuncionarios::ValidateForm()
{
    TTrabalhador& w = *worker_;
    TVinculo& b = w.Bond();
    TRescisao& t = b.Termination();
    // Read before the origin is rewritten below, because the balance rule depends on the stored
    // origin.
    const QString storedOrigin = t.balanceOrigin.trimmed();
    // A contract typed in the entry row but not yet listed is taken along.
    if (loanFlag_->isChecked() && LoanEntryTyped() && !AddLoan())
        return false;

    // The bond takes its employer's inscription type and number from the tree. Without an employer
    // entry they stay as they were.
    const TRecArvore* employer = Arvore().Find(Arvore().EmployerOf(entry_.node));
    if (employer != nullptr) {
        b.employerType = employer->inscriptionType;
        b.employerInscription = employer->inscription;
    }
    w.pis = TrimSingleByte(pis_->Value());
    w.cpf = TrimSingleByte(cpf_->Value());
    w.name = name_->text();
    // Indices 0 and 1 are stored as sex 1 and 2. No selection is stored as 0.
    w.sex = sex_->currentIndex() < 0 ? 0 : sex_->currentIndex() + 1;
    // The first two characters of the shown text, trimmed, are taken as the code.
    w.education = education_->currentText().left(2).trimmed();
    w.ctps = ctps_->text();
    w.ctpsSeries = series_->text();
    w.birthDate = birth_->Value();
    w.mobileAreaCode = ToInt(mobileAreaCode_->text());
    w.mobileNumber = ToInt64(mobile_->text());
    b.pis = w.PisNumber();
    b.category = ToInt(category_->currentText().left(2).trimmed());
    const QString cbo = TrimSingleByte(cbo_->Code());
    // Example: CBO "5121" is stored as "005121". An empty CBO stays empty.
    b.cbo = cbo.isEmpty() ? QString() : PadLeftZeros(cbo, 6);
    b.admission = admission_->Value();
    b.optionDate = option_->Value();
    b.movementDate = movementDate_->Value();
    b.movementCode = movementCode_->currentText().left(2).trimmed();
    b.noticeIndicator = notice_->currentIndex() < 0 ? 0 : notice_->currentIndex() + 1;
    b.noticeStart = noticeStart_->Value();
    b.weeklyHours = ToInt(weeklyHours_->text());
    b.withdrawalCode = withdrawal_->currentText().left(2).trimmed();
    b.serviceTakerType = takerType_->currentIndex() < 0 ? 0 : takerType_->currentIndex();
    const QString taker = TrimSingleByte(takerInscription_->Value());
    b.serviceTakerInscription = AllDigits(taker) ? ToInt64(taker) : 0;
    b.bank = bank_->text();
    b.branch = branch_->text();
    b.account = account_->text();
    b.loanFlag = loanFlag_->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    // Contracts are stored only while the box is ticked; unticking stores none.
    b.loans = loanFlag_->isChecked() ? ListedLoans() : std::vector<TLoanContract>();
    const bool replaced = replacement_->isChecked();
    // The details are stored only when the box is ticked. Otherwise they are emptied or zeroed, so
    // stale details are not saved.
    b.replacementFlag = replaced ? QStringLiteral("S") : QStringLiteral("N");
    b.vacancyPne = replaced ? vacancyPne_->Code().trimmed() : QString();
    b.appOffered = replaced ? appOffered_->Code().trimmed() : QString();
    b.replacementCbo = replaced ? replacementCbo_->Code().trimmed() : QString();
    b.contactAreaCode = replaced ? ToInt(contactAreaCode_->text()) : 0;
    b.contactPhone = replaced ? ToInt64(contactPhone_->text()) : 0;
    b.contactEmail = replaced ? contactEmail_->text().trimmed() : QString();

    t.key = b.Key();
    t.dissidioDate = dissidioDate_->Value();
    t.dissidioValue = dissidioValue_->Value();
    t.previousRemuneration = previousRemuneration_->Value();
    t.terminationRemuneration = terminationRemuneration_->Value();
    t.noticeAmount = noticeAmount_->Value();
    static const QString kIndicators[] = {QStringLiteral("N"), QStringLiteral("P"), QStringLiteral("V")};
    // Indices 0, 1 and 2 map to "N", "P" and "V". No selection stores an empty indicator.
    t.pensionIndicator = pension_->currentIndex() >= 0 ? kIndicators[pension_->currentIndex()] : QString();
    t.pensionValue = pensionValue_->Value();
    TContaSaldoTrabalhador accounts;
    accounts.key = b.Key();
    const bool hasBalance = accounts.key.Complete() && accounts.HasBalance();
    const double bankAmount = bankBalance_->Value();
    const double employerAmount = employerBalance_->Value();
    // The origin is "C" when the accounts hold a balance, "E" for a positive employer amount, and
    // "N" otherwise. A positive bank amount is stored as the balance. Otherwise the employer
    // amount counts only when the stored origin was empty, "E" or "N". Example: stored "C", bank 0
    // and employer 300 store a balance of 0.
    t.balanceOrigin = hasBalance ? QStringLiteral("C") : employerAmount > 0 ? QStringLiteral("E") : QStringLiteral("N");
    if (bankAmount > 0)
        t.balance = bankAmount;
    else if (storedOrigin.isEmpty() || storedOrigin == QStringLiteral("E") || storedOrigin == QStringLiteral("N"))
        t.balance = employerAmount > 0 ? employerAmount : 0;
    else
        t.balance = 0;

    // The code readers report what the failed validation set. fixed yields a constant code, at a
    // constant control, and enabled opens its control first so that focus can land on it.
    auto worker = [&w] { return w.MessageCode(); };
    auto bond = [&b] { return b.MessageCode(); };
    auto term = [&t] { return t.MessageCode(); };
    auto fixed = [](const char* code) { return [code] { return QString::fromLatin1(code); }; };
    auto at = [](QWidget* widget) { return [widget](const QString&) { return widget; }; };
    auto enabled = [](QWidget* widget) {
        return [widget](const QString&) {
            widget->setEnabled(true);
            return widget;
        };
    };
    auto optionFocus = [this](const QString&) {
        // A locked option date sends focus to the admission that fills it.
        return option_->isEnabled() ? static_cast<QWidget*>(option_) : admission_;
    };
    // Checks run in this order and stop at the first failure, so the order decides which message
    // the user sees first.
    const std::vector<Check> checks = {
        {[&w] { return w.ValidatePis(); }, worker, at(pis_)},
        {[&w] { return w.ValidateCpf(); }, worker, at(cpf_)},
        {[&b] { return b.ValidateCategory(false); }, bond,
         [this](const QString& code) {
             // Codes "0406" and "0433" from the category check point at the movement code; any
             // other code points at the category.
             return code == QStringLiteral("0406") || code == QStringLiteral("0433")
                        ? static_cast<QWidget*>(movementCode_)
                        : category_;
         }},
        {[&b] { return b.ValidateMovementRules(); }, bond, at(movementCode_)},
        {[&w] { return w.ValidateName(); }, worker, at(name_)},
        {[&w] { return w.ValidateSex(); }, worker, at(sex_)},
        {[&w] { return w.ValidateEducation(); }, worker, at(education_)},
        {[&b] { return b.ValidateCbo(); }, bond, at(cbo_)},
        {[&w] { return w.ValidateCtps(true); }, worker, at(ctps_)},
        {[&w] { return w.ValidateCtpsSeries(true); }, worker, at(series_)},
        {[this] { return !birth_->IsEmpty(); }, fixed("0329"), at(birth_)},
        {[this] { return birth_->IsValid(); }, fixed("0055"), at(birth_)},
        {[&w] { return w.ValidateBirthDate(); }, worker, at(birth_)},
        {[this] { return !admission_->IsEmpty(); }, fixed("0039"), at(admission_)},
        {[this] { return admission_->IsValid(); }, fixed("0046"), at(admission_)},
        {[&b] { return b.ValidateAdmissionDate(true); }, bond,
         [this](const QString& code) {
             // Code "0443" from the admission check points at the birth date.
             return code == QStringLiteral("0443") ? static_cast<QWidget*>(birth_) : admission_;
         }},
        {[this] { return !option_->IsEmpty(); }, fixed("0057"), optionFocus},
        {[this] { return option_->IsValid(); }, fixed("0060"), optionFocus},
        {[&b] { return b.ValidateOptionDate(); }, bond, optionFocus},
        {[this] { return !movementDate_->IsEmpty(); }, fixed("0050"), at(movementDate_)},
        {[this] { return movementDate_->IsValid(); }, fixed("0051"), at(movementDate_)},
        {[&b] { return b.ValidateMovementDate(); }, bond, at(movementDate_)},
        {[&b] { return b.ValidateMovementCode(); }, bond, at(movementCode_)},
        {[&b] { return b.ValidateNoticeIndicator(); }, bond, at(notice_)},
        {[&b] { return b.ValidateNoticeStart(); }, bond, at(noticeStart_)},
        {[&b] { return b.ValidateWeeklyHours(); }, bond, at(weeklyHours_)},
        {[&b] { return b.ValidateReplacementFlag(); }, bond, at(nullptr)},
        {[&b] { return b.ValidateWithdrawalCode(); }, bond, at(withdrawal_)},
        {[&b] { return b.serviceTakerType == 0 || b.ValidateServiceTakerType(); }, bond, at(takerType_)},
        {[&b] { return b.ValidateServiceTakerInscription(); }, bond, at(takerInscription_)},
        {[&b] { return b.ValidateBank(); }, bond, at(bank_)},
        {[&b] { return b.ValidateBranch(); }, bond, at(branch_)},
        {[&b] { return b.ValidateAccount(); }, bond,
         [this](const QString& code) {
             // Codes "0023" and "0032" from the account check point at the branch and the bank.
             if (code == QStringLiteral("0023"))
                 return static_cast<QWidget*>(branch_);
             if (code == QStringLiteral("0032"))
                 return static_cast<QWidget*>(bank_);
             return static_cast<QWidget*>(account_);
         }},
        {[&t] { return DateValidity(t.dissidioDate) != 1; }, fixed("0048"), at(dissidioDate_)},
        {[&t] { return t.ValidateDissidioDate(); }, term, at(dissidioDate_)},
        {[&t] { return t.ValidateDissidioValue(); }, term, at(dissidioValue_)},
        {[&t] { return t.ValidateI3Amounts(false); }, term,
         [this](const QString&) -> QWidget* {
             // Focus goes to the first of the three amounts that is open and zero, or to last
             // month's remuneration when none is.
             for (NumberField* f : {previousRemuneration_, terminationRemuneration_, noticeAmount_})
                 if (f->isEnabled() && f->Value() == 0)
                     return f;
             return previousRemuneration_;
         }},
        {[&t] { return t.ValidatePreviousRemuneration(); }, term, at(previousRemuneration_)},
        {[&t] { return t.ValidateTerminationRemuneration(); }, term, at(terminationRemuneration_)},
        {[&t] { return t.ValidateNoticeAmount(); }, term, at(noticeAmount_)},
        {[&t] { return t.ValidatePensionIndicator(); }, term, at(pension_)},
        {[&t] { return t.ValidatePensionPercentage(); }, term, enabled(pensionValue_)},
        {[&w] { return w.ValidateMobile(); }, worker, at(mobileAreaCode_)},
        {[&b] {
             // Runs only for a bond flagged "S", checking each detail in field order. Example:
             // area code 1 has one digit, fewer than two, so code "0500" is set and focus goes to
             // the area code. A failed e-mail check keeps the code it set itself.
             if (b.replacementFlag.trimmed().toUpper() != QStringLiteral("S"))
                 return true;
             QString code;
             if (b.vacancyPne.trimmed().isEmpty())
                 code = QStringLiteral("0496");
             else if (b.appOffered.trimmed().isEmpty())
                 code = QStringLiteral("0497");
             else if (b.replacementCbo.trimmed().isEmpty())
                 code = QStringLiteral("0493");
             else if (QString::number(b.contactAreaCode).size() < 2)
                 code = QStringLiteral("0500");
             else if (QString::number(b.contactPhone).size() < 8)
                 code = QStringLiteral("0501");
             else if (b.contactEmail.trimmed().isEmpty())
                 code = QStringLiteral("0498");
             else if (!b.ValidateEmail())
                 return false;
             if (code.isEmpty())
                 return true;
             b.SetMessageCode(code);
             return false;
         },
         bond,
         [this](const QString& code) -> QWidget* {
             if (code == QStringLiteral("0496"))
                 return vacancyPne_;
             if (code == QStringLiteral("0497"))
                 return appOffered_;
             if (code == QStringLiteral("0493"))
                 return replacementCbo_;
             if (code == QStringLiteral("0500"))
                 return contactAreaCode_;
             if (code == QStringLiteral("0501"))
                 return contactPhone_;
             return contactEmail_;
         }},
        // The payroll-loan contracts of a bond that has them.
        {[&b] { return b.loanFlag != QStringLiteral("S") || b.ValidateLoanInstitutions(); }, bond,
         at(loanInstitution_)},
        {[&b] { return b.loanFlag != QStringLiteral("S") || b.ValidateLoanInstitutionCodes(); }, bond, at(loans_)},
        {[&b] { return b.loanFlag != QStringLiteral("S") || b.ValidateLoanContracts(); }, bond, at(loans_)},
        {[&b] { return b.loanFlag != QStringLiteral("S") || b.ValidateLoanDates(); }, bond, at(loans_)},
        {[&t] { return t.ValidatePensionValue(); }, term, enabled(pensionValue_)},
    };
    // Only the first failing check is reported, and its control is focused.
    for (const Check& check : checks) {
        if (check.passes())
            continue;
        const QString code = check.code();
        return ShowCode(code, check.focus(code));
    }
    return true;
}

// ---------------------------------------------------------- save, delete

void TfrmFuncionarios::Salvar()
{
    WaitCursor wait;
    TTrabalhador& w = *worker_;
    // A new worker is validated, confirmed with Yes as the default, and inserted in a transaction
    // that commits only when the insert succeeds. An exception counts as a failure.
    if (FrameMode() == frame_mode::kNew) {
        if (!ValidateForm())
            return;
        if (ShowMessageCode(MessagePrefix() + QStringLiteral("0146"), DialogKind::Confirmation, 0, QString(),
                            buttons::kBitYes, buttons::kYesNo) != results::kYes)
            return;
        bool saved = false;
        try {
            TransactionGuard transaction(global::Db());
            saved = w.Insert();
            if (saved)
                transaction.Commit();
        } catch (const std::exception&) {
            saved = false;
        }
        if (!saved) {
            // The worker's own message code is shown when it set one; otherwise a general code.
            ShowFrameError(MessagePrefix(), w.MessageCode().isEmpty() ? QStringLiteral("0144") : w.MessageCode());
            return;
        }
        // The base call returns the mode to viewing and the bar to browsing. SetViewing then
        // disables the pages.
        TFramePadrao::Salvar();
        SetViewing();
        const TVinculo& b = w.Bond();
        const TNodeId employerNode = Arvore().EmployerOf(entry_.node);
        // The new worker is added under its employer in the tree. entry_ follows the new node, and
        // the node is passed on with workerSaved.
        const TNodeId added = Arvore().AddWorker(employerNode, w.name, b.pis, b.category, b.admission);
        if (const TRecArvore* e = Arvore().Find(added))
            entry_ = *e;
        ShowLabels();
        ShowStandardMessage(MessagePrefix(), 0);
        emit workerSaved(added);
        return;
    }

    if (!ValidateForm())
        return;
    TVinculo& b = w.Bond();
    TContaSaldoTrabalhador accounts;
    accounts.key = b.Key();
    // When the "..." button is usable, a stored balance differing by half a cent or more from the
    // accounts' sum offers the balance window. Example: 100.00 against 100.004 counts as equal.
    // Answering Yes opens the window on page index 1 and stops without saving.
    if (balanceButton_->isEnabled() && std::abs(b.Termination().balance - accounts.BalanceSum()) >= 0.005) {
        if (ShowMessageCode(MessagePrefix() + QStringLiteral("0414"), DialogKind::Confirmation, 0, QString(),
                            buttons::kBitYes, buttons::kYesNo) == results::kYes) {
            pages_->setCurrentIndex(1);
            BalanceWindow();
            return;
        }
    }
    TComplementoSaldo complements;
    complements.key = b.Key();
    // A dissidio date with complements already stored asks a different question, with No as the
    // default. On Yes the complements are removed and the bond total updated in the same
    // transaction as the update.
    const bool clearComplements = b.Termination().dissidioDate.IsSet() && complements.HasComplements();
    if (ShowMessageCode(MessagePrefix() + (clearComplements ? QStringLiteral("0371") : QStringLiteral("0147")),
                        DialogKind::Confirmation, 0, QString(), clearComplements ? buttons::kBitNo : buttons::kBitYes,
                        buttons::kYesNo) != results::kYes)
        return;
    bool saved = false;
    try {
        TransactionGuard transaction(global::Db());
        if (clearComplements) {
            complements.RemoveComplements(true, true);
            complements.UpdateBondTotal();
        }
        saved = w.Update(false);
        if (saved)
            transaction.Commit();
    } catch (const std::exception&) {
        saved = false;
    }
    if (!saved) {
        ShowFrameError(MessagePrefix(), QStringLiteral("0144"));
        return;
    }
    TFramePadrao::Salvar();
    SetViewing();
    // The tree entries for this PIS take the name as saved.
    Arvore().RenameWorker(b.pis, w.name);
    ShowLabels();
    ShowStandardMessage(MessagePrefix(), 1);
    // The main window loads the entry again, so it shows what was saved.
    emit reloadRequested();
}

void TfrmFuncionarios::Cancelar()
{
    // The base call sets viewing, returns to browsing and asks for a reload. SetViewing then
    // disables the pages.
    TFramePadrao::Cancelar();
    SetViewing();
}

void TfrmFuncionarios::Excluir()
{
    DeleteWorker();
}

bool TfrmFuncionarios::DeleteWorker()
{
    WaitCursor wait;
    const TNodeId node = entry_.node;
    // Only an entry still in the tree at worker level can be deleted. Anything else returns false
    // without asking.
    const TRecArvore* entry = node == kNoNode ? nullptr : Arvore().Find(node);
    if (entry == nullptr || entry->level != tree_level::kWorker)
        return false;
    // Entry states 2 and 3 get a different question. Both default to No.
    const QString question = entry->state == 2 || entry->state == 3 ? QStringLiteral("0445") : QStringLiteral("0036");
    if (ShowMessageCode(MessagePrefix() + question, DialogKind::Confirmation, 0, QString(), buttons::kBitNo,
                        buttons::kYesNo) != results::kYes)
        return false;
    TTrabalhador& w = *worker_;
    bool deleted = false;
    try {
        TransactionGuard transaction(global::Db());
        // The delete runs in a transaction that commits only on success. An exception counts as a
        // failure.
        deleted = w.Delete(false);
        if (deleted)
            transaction.Commit();
    } catch (const std::exception&) {
        deleted = false;
    }
    if (!deleted) {
        ShowFrameError(MessagePrefix(), QStringLiteral("0144"));
        return false;
    }
    // entry_ is emptied before the node leaves the tree, so nothing refers to the removed entry
    // afterwards.
    entry_ = TRecArvore();
    Arvore().RemoveNode(node);
    ShowStandardMessage(MessagePrefix(), 2);
    emit reloadRequested();
    return true;
}
