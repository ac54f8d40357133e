/*
 * Employer form: builds the inscription, name, address, phone and tax-code controls and moves one
 * TEmpresa, owned by the frame, to and from them. LoadEntry finds the employer of a tree entry and
 * ShowRecord fills the controls from it; Alterar either starts a new employer or edits the one
 * shown. Salvar re-checks a new inscription, lets ValidateForm copy the controls into the TEmpresa
 * and run its checks in order, asks, writes inside a transaction, then updates the tree and emits
 * reloadRequested. CheckInscription turns a responsible party's inscription into the start of a
 * new employer and refuses one already registered as an employer.
 */
#include "ui/uEmpresas.h"

#include "db/unTDBUtils.h"
#include "register/RegisterLists.h"
#include "register/RegisterTree.h"
#include "register/unEmpresa.h"
#include "register/unResponsavel.h"
#include "shell/Conversions.h"
#include "shell/Messages.h"
#include "shell/TextChecks.h"
#include "shell/UserInteraction.h"
#include "shell/unGlobal.h"
#include "ui/TextRules.h"
#include "ui/widgets/CodeComboBox.h"
#include "ui/widgets/MaskedField.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

using Rule = TextRuleValidator::Rule;

// Builds a code list. With typedLength above zero the user may also type a code of at most that
// many characters, filtered by the rule (CNAE 7, FPAS 3); with zero, as for SIMPLES, the code can
// only be chosen from the list.
CodeComboBox* CodeList(QWidget* parent, const char* name, int typedLength, Rule rule = Rule::Digits)
{
    auto* combo = new CodeComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    if (typedLength > 0) {
        combo->SetTyping(true);
        combo->SetMaxCodeLength(typedLength);
        combo->lineEdit()->setValidator(new TextRuleValidator(rule, combo));
    }
    return combo;
}

// The hour-glass for the length of a save or a delete.
class WaitCursor {
public:
    // Held as a local, it restores the cursor on every way out of the function, early returns and
    // exceptions included; a copy would restore it twice, hence the deleted copy operations.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// employer_ is the one TEmpresa that every load, check, save and delete of this frame works on.
TfrmEmpresas::TfrmEmpresas(QWidget* parent)
    : TFramePadrao(QStringLiteral("Cadastro de Empresa"), QStringLiteral("10"), parent),
      employer_(std::make_unique<TEmpresa>())
{
    setObjectName(QStringLiteral("frmEmpresas"));
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(10, 8, 10, 4);

    // The inscription group (type and number) comes first; its number field drives NumberLeft and
    // CheckInscription below.
    layout->addWidget(inscription_.CreateGroup(Body()));

    auto* nameRow = new QGridLayout();
    nameRow->setContentsMargins(10, 4, 10, 4); // in line with the groups' fields
    name_ = TextField(Body(), "edtRazaoSocial", Rule::Upper, 40);
    nameRow->addWidget(Label(Body(), QStringLiteral("Ra&zão Social:"), name_), 0, 0);
    nameRow->addWidget(name_, 0, 1);
    layout->addLayout(nameRow);

    auto* address = new QGroupBox(QStringLiteral(" Endereço "), Body());
    address->setObjectName(QStringLiteral("grpEndereco"));
    auto* addressLayout = new QGridLayout(address);
    // The address fields are created inside the box here, before the tab order and the grid below
    // use them.
    address_.Create(address);
    // Here the postal code comes before the state, as the row shows them.
    QWidget::setTabOrder(address_.city, address_.postalCode);
    // The area code takes at most 4 digits and the phone 8, digits only.
    areaCode_ = TextField(address, "edtDDD", Rule::Digits, 4);
    areaCode_->setMaximumWidth(60);
    phone_ = TextField(address, "edtTelefone", Rule::Digits, 8);
    phone_->setMaximumWidth(110);
    addressLayout->addWidget(Label(address, QStringLiteral("&Logradouro:"), address_.street), 0, 0);
    addressLayout->addWidget(address_.street, 0, 1, 1, 3);
    addressLayout->addWidget(Label(address, QStringLiteral("&Bairro:"), address_.district), 1, 0);
    addressLayout->addWidget(address_.district, 1, 1);
    addressLayout->addWidget(Label(address, QStringLiteral("Ci&dade:"), address_.city), 1, 2);
    addressLayout->addWidget(address_.city, 1, 3);
    addressLayout->addWidget(Label(address, QStringLiteral("CE&P:"), address_.postalCode), 2, 0);
    addressLayout->addWidget(address_.postalCode, 2, 1, Qt::AlignLeft);
    addressLayout->addWidget(Label(address, QStringLiteral("&UF:"), address_.state), 2, 2);
    addressLayout->addWidget(address_.state, 2, 3, Qt::AlignLeft);
    // Area code and phone share one row under a single "&Telefone:" label, whose shortcut leads to
    // the area code.
    auto* phoneRow = new QHBoxLayout();
    phoneRow->addWidget(areaCode_);
    phoneRow->addWidget(phone_);
    phoneRow->addStretch(1);
    addressLayout->addWidget(Label(address, QStringLiteral("&Telefone:"), areaCode_), 3, 0);
    addressLayout->addLayout(phoneRow, 3, 1);
    addressLayout->setColumnStretch(1, 1);
    addressLayout->setColumnStretch(3, 1);
    layout->addWidget(address);

    auto* tax = new QHBoxLayout();
    // Builds one titled box with a captioned code list, stores the list through the reference
    // passed in (activity_, fpas_ or simples_) and appends the box to the tax row.
    auto group = [this, tax](const QString& title, const char* name, const QString& caption, CodeComboBox*& combo,
                             const char* comboName, int typedLength) {
        auto* box = new QGroupBox(title, Body());
        box->setObjectName(QString::fromLatin1(name));
        auto* boxLayout = new QHBoxLayout(box);
        combo = CodeList(box, comboName, typedLength);
        boxLayout->addWidget(Label(box, caption, combo));
        boxLayout->addWidget(combo, 1);
        tax->addWidget(box);
        return box;
    };
    group(QStringLiteral(" CNAE "), "grpCNAE", QStringLiteral("Códi&go:"), activity_, "cmbCNAE", 7);
    group(QStringLiteral(" FPAS "), "grpFPAS", QStringLiteral("Códig&o:"), fpas_, "cmbFPAS", 3);
    QGroupBox* simplesBox =
        group(QStringLiteral(" SIMPLES "), "grpSimples", QStringLiteral("Op&ção:"), simples_, "cmbSimples", 0);
    // Index 2 is the SIMPLES box, the third one added: it gets twice the spare width of the other
    // two.
    tax->setStretch(2, 2);
    (void)simplesBox;
    activity_->setMinimumWidth(120);
    fpas_->setMinimumWidth(80);
    layout->addLayout(tax);
    layout->addStretch(1);

    // "&Novo Trabalhador" is the bar's default button; its click is only forwarded as
    // newWorkerRequested.
    novoTrabalhador_ = AddBarButton(QStringLiteral("&Novo Trabalhador"), QStringLiteral("btnNovoTrabalhador"));
    novoTrabalhador_->setDefault(true);
    connect(novoTrabalhador_, &QPushButton::clicked, this, &TfrmEmpresas::newWorkerRequested);

    // Leaving the number runs NumberLeft, which acts only while a new employer is being entered.
    OnExit(inscription_.number, [this] { NumberLeft(); });
    // On leaving, the area code is rewritten in the shape AreaCodeShown gives it, only while the
    // field is enabled.
    OnExit(areaCode_, [this] {
        if (areaCode_->isEnabled())
            areaCode_->setText(AreaCodeShown(areaCode_->text()));
    });
    // textEdited comes only from typing, not from SetValue or setText, so the focus moves on by
    // itself only once the user completes the number with the cursor at its end.
    connect(inscription_.number, &QLineEdit::textEdited, this, [this] {
        MaskedField* n = inscription_.number;
        if (n->hasFocus() && n->cursorPosition() > 0 && n->IsComplete() && n->cursorPosition() >= n->text().size())
            MoveOn(n);
    });
    // The SIMPLES option is the last field: choosing it leads to "&Salvar".
    connect(simples_, &QComboBox::activated, this, [this] {
        if (SalvarButton()->isVisible() && SalvarButton()->isEnabled())
            SalvarButton()->setFocus();
    });

    // The frame starts out viewing, with its body disabled.
    SetViewing();
}

TfrmEmpresas::~TfrmEmpresas() = default;

// Fills the four lists from register_lists; CNAE codes are padded to kActivityWidth, the same
// width ShowRecord pads the stored code to before looking it up.
void TfrmEmpresas::FillLists()
{
    address_.state->Fill(register_lists::States());
    activity_->FillPadded(register_lists::Activities(), register_lists::kActivityWidth);
    fpas_->Fill(register_lists::Fpas());
    simples_->Fill(register_lists::SimplesOptions());
    // The option's number comes padded to five places: "1 - Optante" reads
    // better than "1     - Optante".
    static const QRegularExpression padding(QStringLiteral("^(\\S+)\\s+- "));
    // "(\S+)" keeps the code and "\s+- " swallows its padding: "1     - Optante" becomes "1 -
    // Optante".
    for (int i = 0; i < simples_->count(); ++i)
        simples_->setItemText(i, simples_->itemText(i).replace(padding, QStringLiteral("\\1 - ")));
}

void TfrmEmpresas::SetViewing()
{
    Body()->setEnabled(false);
    inscription_.type->setEnabled(true);
    inscription_.number->setEnabled(true);
}

// A stored CNAE that is not all digits becomes 0 before padding; the same zero-padding turns
// "0123456" read as 123456 back into "0123456". When no item carries the code, the choice is
// cleared rather than left on a previous record's value.
void TfrmEmpresas::ShowRecord()
{
    TEmpresa& e = *employer_;
    inscription_.SetType(e.inscriptionType);
    const QString activity = e.activity.trimmed();
    const qint64 activityNumber = AllDigits(activity) ? ToInt64(activity) : 0;
    if (!activity_->SetCode(PadLeftZeros(QString::number(activityNumber), register_lists::kActivityWidth)))
        activity_->ClearChoice();
    if (!fpas_->SetCode(e.fpas.trimmed()))
        fpas_->ClearChoice();
    // A SIMPLES option of zero or below clears the choice without looking it up.
    if (e.simples <= 0 || !simples_->SetCode(QString::number(e.simples)))
        simples_->ClearChoice();
    // An inscription stored as the digit "0" is shown as an empty field.
    inscription_.number->SetValue(e.InscriptionDigits() == QStringLiteral("0") ? QString() : e.InscriptionDigits());
    name_->setText(e.name);
    address_.Show(e.Address());
    phone_->setText(e.phone);
    areaCode_->setText(e.areaCode);
}

// Copies every control into the TEmpresa first, so the checks see what was typed; the inscription
// is padded to 14 digits. SIMPLES takes the first character of the chosen item's code: "1 -
// Optante" gives 1.
bool TfrmEmpresas::ValidateForm()
{
    TEmpresa& e = *employer_;
    e.inscriptionType = inscription_.Type();
    e.inscription = PadLeftZeros(inscription_.Digits(), 14);
    e.name = name_->text();
    e.phone = phone_->text();
    TEndereco& a = e.Address();
    address_.Take(a);
    e.areaCode = areaCode_->text();
    e.simples = ToInt(CodeComboBox::CodeOf(simples_->currentText()).left(1));
    e.activity = activity_->Code();
    e.fpas = fpas_->Code();
    // object reports the message code the TEmpresa set during its own check; fixed(code) reports a
    // code that never changes, used for the empty-list checks.
    auto object = [&e] { return e.MessageCode(); };
    auto fixed = [](const char* code) { return [code] { return QString::fromLatin1(code); }; };
    // Each check pairs a test with the message code it reports and the control it concerns;
    // RunChecks goes through them in this order: inscription type and number, name, the address
    // checks, area code, phone, then each tax list for emptiness before its validity.
    std::vector<FieldCheck> checks{
        {[&e] { return e.ValidateType(); }, object, inscription_.type},
        {[&e] { return e.ValidateInscription(); }, object, inscription_.number},
        {[&e] { return e.ValidateName(true); }, object, name_},
    };
    for (FieldCheck& check : address_.Checks(a))
        checks.push_back(std::move(check));
    checks.insert(checks.end(),
                  {
                      {[&e] { return e.ValidateAreaCode(); }, object, areaCode_},
                      {[&e] { return e.ValidatePhone(); }, object, phone_},
                      {[this] { return !activity_->currentText().isEmpty(); }, fixed("0019"), activity_},
                      {[&e] { return e.ValidateActivity(); }, object, activity_},
                      {[this] { return !fpas_->currentText().trimmed().isEmpty(); }, fixed("0070"), fpas_},
                      {[&e] { return e.ValidateFpas(); }, object, fpas_},
                      {[this] { return !simples_->currentText().trimmed().isEmpty(); }, fixed("0125"), simples_},
                      {[&e] { return e.ValidateSimples(); }, object, simples_},
                      {[&e] {
                           // FPAS 868 always passes; any other FPAS needs CountBonds to return
                           // zero for this inscription, or the save is refused with 0429 against
                           // the FPAS list.
                           return ToInt(e.fpas.trimmed()) == 868 ||
                                  e.CountBonds(e.inscriptionType, e.InscriptionNumber(), 6, true) == 0;
                       },
                       fixed("0429"), fpas_},
                  });
    // The message codes are prefixed with the frame's own prefix.
    return RunChecks(MessagePrefix(), checks);
}

// The entry is kept for DeleteEmployer, which needs its node. Controls are cleared first, so an
// employer not found leaves an empty form; the result says whether it was found.
bool TfrmEmpresas::LoadEntry(const TRecArvore& entry)
{
    entry_ = entry;
    ClearControls();
    const bool found = employer_->FindEmployer(entry.inscriptionType, entry.inscription);
    if (found)
        ShowRecord();
    SetViewing();
    return found;
}

// Only while browsing: during an edit the bar stays as StartNewEmployer or EditEmployer set it.
void TfrmEmpresas::ApplyCommands(const TTreeCommands& commands)
{
    if (!Browsing())
        return;
    AlterarButton()->setEnabled(commands.employerFrameAlterEnabled);
    ExcluirButton()->setEnabled(commands.employerFrameDeleteEnabled);
    novoTrabalhador_->setVisible(true);
    novoTrabalhador_->setEnabled(commands.employerFrameWorkerEnabled);
}

void TfrmEmpresas::Alterar()
{
    TFramePadrao::Alterar();
    // The base Alterar decides the mode; kNew starts a blank employer, anything else edits the one
    // shown.
    if (FrameMode() == frame_mode::kNew)
        StartNewEmployer();
    else
        EditEmployer();
}

void TfrmEmpresas::StartNewEmployer()
{
    WaitCursor wait;
    SetBrowsing(false);
    SetFrameMode(frame_mode::kNew);
    // A fresh entry has no node, so a delete before saving finds nothing to remove.
    entry_ = TRecArvore();
    Body()->setEnabled(true);
    setEnabled(true);
    novoTrabalhador_->hide();
    ClearControls();
    // The TEmpresa is reset before the lists are filled again, so no value of the previous
    // employer survives into the new one.
    employer_->Initialize();
    FillLists();
    inscription_.type->setEnabled(true);
    inscription_.number->setEnabled(true);
    inscription_.type->setFocus();
}

void TfrmEmpresas::EditEmployer()
{
    WaitCursor wait;
    SetBrowsing(false);
    novoTrabalhador_->hide();
    novoTrabalhador_->setEnabled(false);
    setEnabled(true);
    Body()->setEnabled(true);
    // The key of an employer does not change.
    inscription_.type->setEnabled(false);
    inscription_.number->setEnabled(false);
    name_->setFocus();
}

void TfrmEmpresas::NumberLeft()
{
    // Only while typing a new employer: an edit keeps its key and a view does nothing on leaving
    // the field.
    if (!inscription_.number->isEnabled() || Browsing() || FrameMode() != frame_mode::kNew)
        return;
    inscription_.PadNumber();
    CheckInscription(true);
}

int TfrmEmpresas::CheckInscription(bool load)
{
    // Returns -1 at once when no type is chosen or the number is zero or negative.
    const int type = inscription_.Type();
    const qint64 number = inscription_.Number();
    if (type == 0 || number <= 0)
        return -1;
    TEstabelecimento found;
    // A match whose digits or type differ from what was typed counts as not found.
    if (!found.Find(type, number) || found.InscriptionDigits() != inscription_.Digits() ||
        found.inscriptionType != type)
        return -1;
    if (found.state == QStringLiteral("R")) {
        // The responsible party becomes an employer too: its data is the
        // start of the new employer's.
        SetFrameMode(frame_mode::kNew);
        // With load false (from Salvar) the mode still becomes kNew but what the user typed stays
        // in the controls.
        if (load) {
            TEmpresa& e = *employer_;
            // The tax codes are cleared because the responsible party has none to pass on; all the
            // rest comes from its record.
            e.activity.clear();
            e.fpas.clear();
            e.simples = 0;
            e.inscriptionType = found.inscriptionType;
            e.inscription = found.inscription;
            e.name = found.name;
            e.phone = found.phone;
            e.areaCode = found.areaCode;
            e.Address().street = found.Address().street;
            e.Address().district = found.Address().district;
            e.Address().city = found.Address().city;
            e.Address().postalCode = found.Address().postalCode;
            e.Address().state = found.Address().state;
            ShowRecord();
        }
        return 1;
    }
    // States "A" and "E" mean an employer already exists on this inscription: the number is
    // cleared and refused with 0207.
    if (found.state == QStringLiteral("A") || found.state == QStringLiteral("E")) {
        ShowFrameError(MessagePrefix(), QStringLiteral("0207"));
        inscription_.number->clear();
        if (inscription_.number->isEnabled())
            inscription_.number->setFocus();
        return 0;
    }
    return -1;
}

void TfrmEmpresas::Salvar()
{
    WaitCursor wait;
    // For a new employer the inscription is checked again here, since the user may save without
    // leaving the number field; a 0 stops before any check or question.
    const bool isNew = FrameMode() == frame_mode::kNew;
    if (isNew && CheckInscription(false) == 0)
        return;
    if (!ValidateForm())
        return;
    // Declined, the frame stays as typed, still editing.
    if (ShowMessageCode(MessagePrefix() + QStringLiteral("0035"), DialogKind::Confirmation, 0, QString(),
                        buttons::kBitYes, buttons::kYesNo) != results::kYes)
        return;
    TEmpresa& e = *employer_;
    bool saved = false;
    // Any std::exception counts as not saved; 0144 stands in only when the TEmpresa set no code of
    // its own.
    try {
        // A new employer on the responsible party's inscription changes its
        // row twice: both land or neither.
        TransactionGuard transaction(global::Db());
        saved = isNew ? e.Insert() : e.Update();
        if (saved)
            transaction.Commit();
    } catch (const std::exception&) {
        saved = false;
        if (e.MessageCode().isEmpty())
            e.SetMessageCode(QStringLiteral("0144"));
    }
    if (!saved) {
        // Whatever the refusal, the typing stays for the user to mend.
        ShowFrameError(MessagePrefix(), e.MessageCode().isEmpty() ? QStringLiteral("0144") : e.MessageCode());
        // After a 0207 the frame goes back to entering a new employer, with the focus on the type
        // so another inscription can be given.
        if (e.MessageCode() == QStringLiteral("0207")) {
            SetFrameMode(frame_mode::kNew);
            inscription_.SetType(inscription_.Type());
            inscription_.type->setFocus();
        }
        return;
    }
    // Only after a save that committed: the base Salvar, back to viewing, and "&Novo Trabalhador"
    // shown and enabled.
    TFramePadrao::Salvar();
    SetViewing();
    novoTrabalhador_->setVisible(true);
    novoTrabalhador_->setEnabled(true);
    const qint64 number = e.InscriptionNumber();
    // A new employer enters the tree with kind "E". When the active responsible party has the same
    // type and inscription digits, the root kind becomes "A" and the node takes the employer's
    // name.
    if (isNew) {
        Arvore().AddEmployer(e.name, e.inscriptionType, number, QStringLiteral("E"));
        TResponsavel responsible;
        responsible.Load();
        if (responsible.state == QStringLiteral("A") && responsible.inscriptionType == e.inscriptionType &&
            responsible.InscriptionDigits() == e.InscriptionDigits()) {
            Arvore().SetRootKind(QStringLiteral("A"));
            RenameInTree(number, e.name);
        }
        emit reloadRequested();
        ShowStandardMessage(MessagePrefix(), 0);
    } else {
        RenameInTree(number, e.name);
        emit reloadRequested();
        ShowStandardMessage(MessagePrefix(), 1);
    }
}

void TfrmEmpresas::Cancelar()
{
    // After the base Cancelar the frame views again and "&Novo Trabalhador", hidden during the
    // edit, is shown.
    TFramePadrao::Cancelar();
    SetViewing();
    novoTrabalhador_->setVisible(true);
}

void TfrmEmpresas::Excluir()
{
    DeleteEmployer();
}

bool TfrmEmpresas::DeleteEmployer()
{
    WaitCursor wait;
    const TNodeId node = entry_.node;
    // Without a loaded entry, or with a node no longer in the tree, nothing is asked and false is
    // returned.
    if (node == kNoNode || Arvore().Find(node) == nullptr)
        return false;
    QString question = QStringLiteral("0036");
    // Bonds in states 2 or 3 ask 0446, any other bonds 0002, no bonds 0036; each question defaults
    // to No.
    if (Arvore().CountEmployerBondsInStates(node, {2, 3}) > 0)
        question = QStringLiteral("0446");
    else if (Arvore().CountEmployerBonds(node) > 0)
        question = QStringLiteral("0002");
    if (ShowMessageCode(MessagePrefix() + question, DialogKind::Confirmation, 0, QString(), buttons::kBitNo,
                        buttons::kYesNo) != results::kYes)
        return false;
    TEmpresa& e = *employer_;
    bool deleted = false;
    try {
        TransactionGuard transaction(global::Db());
        deleted = e.Delete();
        if (deleted)
            transaction.Commit();
    } catch (const std::exception&) {
        deleted = false;
    }
    if (!deleted) {
        // Nothing was deleted: the tree keeps the employer as the root keeps
        // its kind.
        if (e.state == QStringLiteral("A"))
            Arvore().SetRootKind(QStringLiteral("A"));
        ShowFrameError(MessagePrefix(), e.MessageCode().isEmpty() ? QStringLiteral("0144") : e.MessageCode());
        return false;
    }
    // The entry and the tree node go only after the delete committed; the message and reload
    // follow.
    entry_ = TRecArvore();
    Arvore().RemoveNode(node);
    ShowStandardMessage(MessagePrefix(), 2);
    emit reloadRequested();
    return true;
}
