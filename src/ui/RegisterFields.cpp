/*
 * Builds and wires the register frames' shared input controls. Helpers make fields pass the focus
 * on once typed full or complete, and rewrite values when left. AddressControls and
 * InscriptionControls group widgets that are created with Create, filled with Show or SetType and
 * read back with Take, Type or Number. RunChecks walks a list of FieldCheck entries in order and
 * stops at the first that fails.
 */
#include "ui/RegisterFields.h"

#include "register/RegisterTree.h"
#include "register/unEmpresa.h"
#include "shell/Conversions.h"
#include "shell/Messages.h"
#include "shell/TextChecks.h"
#include "ui/widgets/CodeComboBox.h"
#include "ui/widgets/MaskedField.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <QEvent>
#include <QLineEdit>

namespace {

// Runs the action on every focus loss and still passes the event on, so the widget handles it as
// usual.
class ExitFilter final : public QObject {
public:
    ExitFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            action_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

} // namespace

void MoveOn(QWidget* from)
{
    QWidget* next = from->nextInFocusChain();
    // Skips disabled, hidden and non-Tab controls; stopping when the chain returns to from keeps a
    // chain with no taker from looping forever.
    while (next != nullptr && next != from &&
           !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus))
        next = next->nextInFocusChain();
    if (next != nullptr && next != from)
        next->setFocus(Qt::TabFocusReason);
}

void OnExit(QWidget* widget, std::function<void()> action)
{
    // The filter is a child of the widget, so it is deleted along with it.
    widget->installEventFilter(new ExitFilter(widget, std::move(action)));
}

void MoveOnWhenFull(QLineEdit* field)
{
    // textEdited fires for user edits only, so setText never moves the focus on.
    QObject::connect(field, &QLineEdit::textEdited, field, [field] {
        // The caret is compared with the length TrimSingleByte leaves, so a full field moves on
        // once the caret passes its last kept character.
        if (field->hasFocus() && field->text().size() >= field->maxLength() &&
            field->cursorPosition() >= TrimSingleByte(field->text()).size())
            MoveOn(field);
    });
}

void MoveOnWhenComplete(MaskedField* field)
{
    QObject::connect(field, &QLineEdit::textEdited, field, [field] {
        if (field->hasFocus() && field->IsComplete() && field->cursorPosition() >= field->text().size())
            MoveOn(field);
    });
}

QString AreaCodeShown(const QString& text)
{
    const QString trimmed = TrimSingleByte(text);
    // Example: "11" becomes "0011", while "" or "1a" become "0000".
    if (trimmed.isEmpty() || !AllDigits(trimmed))
        return QStringLiteral("0000");
    return PadLeftZeros(QString::number(ToInt64(trimmed)), 4);
}

QString PostalCodeShown(const QString& digits)
{
    const qint64 number = ToInt64(DigitsOnly(digits));
    // Example: "1234567" becomes "01234567"; digits that give 0 return the text unchanged.
    return number > 0 ? PadLeftZeros(QString::number(number), 8) : digits;
}

QLineEdit* TextField(QWidget* parent, const char* name, TextRuleValidator::Rule rule, int length, int width)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    SetTextRule(field, rule, length);
    MoveOnWhenFull(field);
    if (width > 0)
        field->setMaximumWidth(width);
    return field;
}

QLabel* Label(QWidget* parent, const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

void AddressControls::Create(QWidget* parent)
{
    using Rule = TextRuleValidator::Rule;
    street = TextField(parent, "edtLogradouro", Rule::Upper, 50);
    district = TextField(parent, "edtBairro", Rule::Upper, 20);
    city = TextField(parent, "edtCidade", Rule::Upper, 20);
    state = new CodeComboBox(parent);
    state->setObjectName(QStringLiteral("cmbUF"));
    // Codes are at most two characters, and the validator on the editable part upper-cases them.
    state->SetTyping(true);
    state->SetMaxCodeLength(2);
    state->lineEdit()->setValidator(new TextRuleValidator(Rule::Upper, state));
    postalCode = new MaskedField(MaskedField::Kind::Cep, parent);
    postalCode->setObjectName(QStringLiteral("edtCEP"));
    MoveOnWhenComplete(postalCode);
    MaskedField* cep = postalCode;
    // A disabled field is not rewritten when it loses the focus.
    OnExit(postalCode, [cep] {
        if (cep->isEnabled())
            cep->SetValue(PostalCodeShown(cep->Value()));
    });
}

void AddressControls::Show(const TEndereco& a)
{
    street->setText(a.street);
    district->setText(a.district);
    city->setText(a.city);
    // A postal code whose number is not above 0 shows as an empty field.
    postalCode->SetValue(ToInt64(a.postalCode) > 0 ? PostalCodeShown(a.postalCode) : QString());
    // A state code not in the list leaves no choice.
    if (!state->SetCode(a.state))
        state->ClearChoice();
}

void AddressControls::Take(TEndereco& a) const
{
    a.street = street->text();
    a.district = district->text();
    a.postalCode = postalCode->Value();
    a.city = city->text();
    a.state = state->Code();
}

std::vector<FieldCheck> AddressControls::Checks(TEndereco& a) const
{
    // Each check reads the message code only after its rule has failed, so it gives the code the
    // address holds at that point; the lambdas keep a reference to the address, so the address
    // must outlive the list.
    auto code = [&a] { return a.MessageCode(); };
    return {
        {[&a] { return a.ValidateStreet(); }, code, street},
        {[&a] { return a.ValidateDistrict(); }, code, district},
        {[&a] { return a.ValidatePostalCode(); }, code, postalCode},
        {[&a] { return a.ValidateCity(); }, code, city},
        {[&a] { return a.ValidateState(); }, code, state},
    };
}

QGroupBox* InscriptionControls::CreateGroup(QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral(" Inscrição "), parent);
    group->setObjectName(QStringLiteral("grpInscricao"));
    auto* layout = new QGridLayout(group);
    Create(group);
    layout->addWidget(Label(group, QStringLiteral("T&ipo:"), type), 0, 0);
    layout->addWidget(type, 0, 1);
    layout->addWidget(Label(group, QStringLiteral("&Número:"), number), 0, 2);
    layout->addWidget(number, 0, 3);
    // The stretch in the empty fifth column keeps the controls at the left.
    layout->setColumnStretch(4, 1);
    return group;
}

void InscriptionControls::Create(QWidget* parent)
{
    type = new CodeComboBox(parent);
    type->setObjectName(QStringLiteral("cmbTipoInscricao"));
    type->AddEntry(QStringLiteral("1"), QStringLiteral("CNPJ"));
    type->AddEntry(QStringLiteral("2"), QStringLiteral("CEI"));
    type->ClearChoice();
    number = new MaskedField(MaskedField::Kind::Cnpj, parent);
    number->setObjectName(QStringLiteral("edtInscricao"));
    MaskedField* n = number;
    CodeComboBox* t = type;
    // Position 0 is type 1 and position 1 is type 2; no choice (-1) leaves the mask as it is.
    QObject::connect(type, &QComboBox::currentIndexChanged, number, [n, t](int index) {
        if (index >= 0)
            n->SetInscriptionType(index + 1, MaskedField::Kind::CeiDigits);
        (void)t;
    });
    // A type chosen from the list moves on to the number.
    QObject::connect(type, &QComboBox::activated, type, [t](int index) {
        if (index >= 0 && t->hasFocus())
            MoveOn(t);
    });
}

int InscriptionControls::Type() const
{
    // Example: position 0 gives 1, position 1 gives 2, and no choice gives 0.
    return type->currentIndex() < 0 ? 0 : type->currentIndex() + 1;
}

void InscriptionControls::SetType(int t)
{
    type->setCurrentIndex(t == 1 || t == 2 ? t - 1 : -1);
    // Set here as well, since currentIndexChanged does not fire when the index stays the same.
    if (t == 1 || t == 2)
        number->SetInscriptionType(t, MaskedField::Kind::CeiDigits);
}

QString InscriptionControls::Digits() const
{
    return TrimSingleByte(number->Value());
}

qint64 InscriptionControls::Number() const
{
    const QString digits = Digits();
    return AllDigits(digits) ? ToInt64(digits) : 0;
}

void InscriptionControls::PadNumber()
{
    const qint64 value = Number();
    if (value <= 0)
        return;
    // Example: a CEI of 123 becomes "000000000123"; every type other than 1 gets 12 digits.
    number->SetValue(PadLeftZeros(QString::number(value), number->InscriptionType() == 1 ? 14 : 12));
}

void ShowFrameError(const QString& prefix, const QString& code)
{
    // Example: code "7" is shown as the prefix followed by "0007".
    ShowMessageCode(prefix + PadLeftZeros(code, 4), DialogKind::Error);
}

bool RunChecks(const QString& prefix, const std::vector<FieldCheck>& checks)
{
    for (const FieldCheck& check : checks) {
        if (check.passes())
            continue;
        ShowFrameError(prefix, check.code());
        // isVisibleTo the window lets a control take the focus when it is hidden only because its
        // window is not shown.
        if (check.focus && check.focus->isEnabled() && check.focus->isVisibleTo(check.focus->window()))
            check.focus->setFocus();
        return false;
    }
    return true;
}

void RenameInTree(qint64 inscription, const QString& name)
{
    // Node ids are collected before any rename, so the entry list is not walked while RenameNode
    // changes the tree.
    std::vector<TNodeId> renamed;
    for (const TRecArvore& entry : Arvore().Entries())
        if (entry.inscription == inscription &&
            (entry.level == tree_level::kRoot || entry.level == tree_level::kEmployer))
            renamed.push_back(entry.node);
    for (const TNodeId node : renamed)
        Arvore().RenameNode(node, name);
}
