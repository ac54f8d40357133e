/*
 * Shows and edits the one responsible party kept at the tree's root, through the frame's own
 * TResponsavel. The constructor builds the inscription, name, address and contact fields, the
 * "&Nova Empresa" button and the exit hooks, then leaves the page in viewing mode with its body
 * disabled. LoadEntry reloads the record, and ShowRecord copies it into the fields. ValidateForm
 * copies the fields back into the record and runs its checks. After a confirmation, Salvar either
 * inserts the record or saves it inside a transaction, updates the tree and returns to viewing.
 */
#include "ui/uResponsavel.h"

#include "db/unTDBUtils.h"
#include "register/RegisterLists.h"
#include "register/RegisterTree.h"
#include "register/unResponsavel.h"
#include "shell/Conversions.h"
#include "shell/Messages.h"
#include "shell/UserInteraction.h"
#include "shell/unGlobal.h"
#include "ui/TextRules.h"
#include "ui/widgets/CodeComboBox.h"
#include "ui/widgets/MaskedField.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Rule = TextRuleValidator::Rule;

} // namespace

// The page is built top to bottom in one vertical layout: inscription group, name row, address
// group, contact group, and a final stretch that keeps them at the top.
TfrmResponsavel::TfrmResponsavel(QWidget* parent)
    : TFramePadrao(QStringLiteral("Cadastro de Responsável"), QStringLiteral("00"), parent),
      responsible_(std::make_unique<TResponsavel>())
{
    setObjectName(QStringLiteral("frmResponsavel"));
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(10, 8, 10, 4);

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
    // Create builds the address widgets that the labels below take as buddies, so it must run
    // before them.
    address_.Create(address);
    addressLayout->addWidget(Label(address, QStringLiteral("&Logradouro:"), address_.street), 0, 0);
    addressLayout->addWidget(address_.street, 0, 1, 1, 3);
    addressLayout->addWidget(Label(address, QStringLiteral("&Bairro:"), address_.district), 1, 0);
    addressLayout->addWidget(address_.district, 1, 1);
    addressLayout->addWidget(Label(address, QStringLiteral("Ci&dade:"), address_.city), 1, 2);
    addressLayout->addWidget(address_.city, 1, 3);
    addressLayout->addWidget(Label(address, QStringLiteral("&UF:"), address_.state), 2, 0);
    addressLayout->addWidget(address_.state, 2, 1, Qt::AlignLeft);
    addressLayout->addWidget(Label(address, QStringLiteral("CE&P:"), address_.postalCode), 2, 2);
    addressLayout->addWidget(address_.postalCode, 2, 3, Qt::AlignLeft);
    // Only the field columns 1 and 3 take extra width, so the labels stay narrow.
    addressLayout->setColumnStretch(1, 1);
    addressLayout->setColumnStretch(3, 1);
    layout->addWidget(address);

    auto* contact = new QGroupBox(QStringLiteral(" Contato na Empresa  "), Body());
    contact->setObjectName(QStringLiteral("grpContato"));
    auto* contactLayout = new QGridLayout(contact);
    contact_ = TextField(contact, "edtContato", Rule::Upper, 20);
    areaCode_ = TextField(contact, "edtDDD", Rule::Digits, 4);
    areaCode_->setMaximumWidth(60);
    phone_ = TextField(contact, "edtTelefone", Rule::Digits, 8);
    phone_->setMaximumWidth(110);
    email_ = TextField(contact, "edtEmail", Rule::Email, 60);
    contactLayout->addWidget(Label(contact, QStringLiteral("N&ome:"), contact_), 0, 0);
    contactLayout->addWidget(contact_, 0, 1, 1, 2);
    contactLayout->addWidget(Label(contact, QStringLiteral("&Telefone:"), areaCode_), 1, 0);
    contactLayout->addWidget(areaCode_, 1, 1);
    contactLayout->addWidget(phone_, 1, 2, Qt::AlignLeft);
    contactLayout->addWidget(Label(contact, QStringLiteral("E-&mail:"), email_), 2, 0);
    contactLayout->addWidget(email_, 2, 1, 1, 3);
    contactLayout->setColumnStretch(3, 1);
    layout->addWidget(contact);
    layout->addStretch(1);

    novaEmpresa_ = AddBarButton(QStringLiteral("&Nova Empresa"), QStringLiteral("btnNovaEmpresa"));
    novaEmpresa_->setDefault(true);
    // The button is disabled before the signal goes out. ApplyCommands later sets it from the
    // tree's commands.
    connect(novaEmpresa_, &QPushButton::clicked, this, [this] {
        novaEmpresa_->setEnabled(false);
        emit newEmployerRequested();
    });

    // Leaving the number pads it and may bring in the record registered under it.
    OnExit(inscription_.number, [this] { NumberLeft(); });
    OnExit(areaCode_, [this] {
        // The area code is reformatted only while it can be edited, so viewing a record never
        // rewrites it.
        if (areaCode_->isEnabled() && !areaCode_->isReadOnly())
            areaCode_->setText(AreaCodeShown(areaCode_->text()));
    });
    // The number moves on once typed whole.
    connect(inscription_.number, &QLineEdit::textEdited, this, [this] {
        MaskedField* n = inscription_.number;
        // The focus moves on only when the field has focus, holds a complete number and the cursor
        // is at its end, so an edit in the middle of a full number stays where it is.
        if (n->hasFocus() && n->IsComplete() && n->cursorPosition() >= n->text().size())
            MoveOn(n);
    });

    SetViewing();
}

TfrmResponsavel::~TfrmResponsavel() = default;

void TfrmResponsavel::FillLists()
{
    // The state combo is filled from the register's list of states.
    address_.state->Fill(register_lists::States());
}

void TfrmResponsavel::SetViewing()
{
    // In viewing mode the whole body is disabled and "&Nova Empresa" is back. The delete button is
    // hidden here and again in ApplyCommands, so this frame never offers it.
    Body()->setEnabled(false);
    ExcluirButton()->hide();
    novaEmpresa_->setVisible(true);
}

void TfrmResponsavel::NumberLeft()
{
    // This acts only while editing with the number enabled; browsing never triggers a lookup.
    if (!inscription_.number->isEnabled() || Browsing())
        return;
    inscription_.PadNumber();
    const int type = inscription_.Type();
    const qint64 number = inscription_.Number();
    // An inscription with type 0, or a number of 0 or less, has nothing to look up.
    if (type == 0 || number <= 0)
        return;
    // Typing a registered inscription brings its row's data in.
    if (responsible_->Find(type, number))
        ShowRecord();
}

void TfrmResponsavel::ShowRecord()
{
    // The inscription controls are enabled even when the record turns out to be empty below.
    inscription_.type->setEnabled(true);
    inscription_.number->setEnabled(true);
    TResponsavel& r = *responsible_;
    // An empty record, with type 0 and no inscription, leaves the fields as they are, so after
    // ClearControls in LoadEntry they stay blank.
    if (r.inscriptionType == 0 && r.inscription.isEmpty())
        return;
    inscription_.SetType(r.inscriptionType);
    inscription_.number->SetValue(r.InscriptionDigits());
    name_->setText(r.name);
    contact_->setText(r.contactName);
    phone_->setText(r.phone);
    email_->setText(r.email);
    address_.Show(r.Address());
    areaCode_->setText(r.areaCode);
}

bool TfrmResponsavel::ValidateForm()
{
    TResponsavel& r = *responsible_;
    r.inscriptionType = inscription_.Type();
    // The inscription is stored as 14 digits. For example, "12345678901" becomes "00012345678901".
    r.inscription = PadLeftZeros(inscription_.Digits(), 14);
    r.name = name_->text();
    r.contactName = contact_->text();
    r.phone = phone_->text();
    r.email = email_->text();
    TEndereco& a = r.Address();
    address_.Take(a);
    r.areaCode = areaCode_->text();
    // Every check reads the record's message code only after its own validation has run, so the
    // code it shows is the one that validation just set.
    auto object = [&r] { return r.MessageCode(); };
    // The checks follow the fields' order on the page, and the address group's checks are appended
    // after the contact ones.
    std::vector<FieldCheck> checks{
        {[&r] { return r.ValidateType(); }, object, inscription_.type},
        {[&r] { return r.ValidateInscription(); }, object, inscription_.number},
        {[&r] { return r.ValidateName(true); }, object, name_},
        {[&r] { return r.ValidateContactName(); }, object, contact_},
        {[&r] { return r.ValidateAreaCode(); }, object, areaCode_},
        {[&r] { return r.ValidatePhone(); }, object, phone_},
        {[&r] { return r.ValidateEmail(); }, object, email_},
    };
    for (FieldCheck& check : address_.Checks(a))
        checks.push_back(std::move(check));
    return RunChecks(MessagePrefix(), checks);
}

bool TfrmResponsavel::LoadEntry(const TRecArvore& entry)
{
    (void)entry;
    // The entry is ignored because this frame always shows the one responsible party.
    responsible_->Load();
    ClearControls();
    ShowRecord();
    SetViewing();
    return true;
}

void TfrmResponsavel::ApplyCommands(const TTreeCommands& commands)
{
    // Outside browsing, the buttons stay as editing left them.
    if (!Browsing())
        return;
    AlterarButton()->setEnabled(commands.alterEnabled);
    ExcluirButton()->hide();
    novaEmpresa_->setVisible(true);
    novaEmpresa_->setEnabled(commands.newEmployerEnabled);
}

void TfrmResponsavel::Alterar()
{
    TFramePadrao::Alterar();
    EditResponsible();
}

void TfrmResponsavel::EditResponsible()
{
    // Leaving browsing is what lets NumberLeft look up inscriptions and makes ApplyCommands stop
    // touching the buttons.
    SetBrowsing(false);
    novaEmpresa_->hide();
    Body()->setEnabled(true);
    if (inscription_.type->isEnabled())
        inscription_.type->setFocus();
}

void TfrmResponsavel::Salvar()
{
    if (!ValidateForm())
        return;
    // Any answer but Yes leaves the form in editing, with nothing written.
    if (ShowMessageCode(MessagePrefix() + QStringLiteral("0035"), DialogKind::Confirmation, 0, QString(),
                        buttons::kBitYes, buttons::kYesNo) != results::kYes)
        return;
    TResponsavel& r = *responsible_;
    // A new frame inserts the first row. Otherwise the existing record is saved.
    if (FrameMode() == frame_mode::kNew) {
        if (!InsertResponsible())
            return;
    } else {
        // Moving the responsible party to another inscription changes several
        // rows: they land together or not at all.
        bool saved = false;
        try {
            // Commit runs only when Save succeeds. A false result or an exception leaves the guard
            // uncommitted.
            TransactionGuard transaction(global::Db());
            saved = r.Save();
            if (saved)
                transaction.Commit();
        } catch (const std::exception&) {
            saved = false;
        }
        if (!saved) {
            // When the record gives no code, "0144" is shown.
            ShowFrameError(MessagePrefix(), r.MessageCode().isEmpty() ? QStringLiteral("0144") : r.MessageCode());
            return;
        }
        // The record is reloaded so the tree's root key and caption come from what was stored.
        r.Load();
        Arvore().SetRoot({r.inscriptionType, r.InscriptionNumber(), r.state});
        RenameInTree(r.InscriptionNumber(), r.name);
        ShowStandardMessage(MessagePrefix(), 1);
    }
    // The base Salvar and the return to viewing run only after success, since each failure returns
    // earlier and the frame stays in editing.
    TFramePadrao::Salvar();
    SetViewing();
    emit reloadRequested();
}

bool TfrmResponsavel::InsertResponsible()
{
    TResponsavel& r = *responsible_;
    bool inserted = false;
    try {
        TransactionGuard transaction(global::Db());
        inserted = r.InsertRow();
        if (inserted)
            transaction.Commit();
    } catch (const std::exception&) {
        inserted = false;
    }
    if (!inserted) {
        // An insert failure shows the bare code in a plain message box, without the frame's
        // prefix.
        Interaction().SystemMessageBox(r.MessageCode().isEmpty() ? QStringLiteral("0144") : r.MessageCode(),
                                       QStringLiteral("ZOLT Eletrônica"), DialogKind::Error);
        return false;
    }
    // The new row's state is set locally to "R" before the tree root is added with it.
    r.state = QStringLiteral("R");
    Arvore().AddRoot(r.name, r.inscriptionType, r.InscriptionNumber(), r.state);
    ShowStandardMessage(MessagePrefix(), 0);
    return true;
}

void TfrmResponsavel::Cancelar()
{
    // After cancelling, the page goes back to viewing mode with its body disabled.
    TFramePadrao::Cancelar();
    SetViewing();
}
