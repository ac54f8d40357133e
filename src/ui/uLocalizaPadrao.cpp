/*
 * Implements the criterion dialogs. A base dialog stacks label/field rows in a grid and enables
 * its search button while any visible row holds text. On confirmation it answers with the first
 * non-empty row as "KIND-value". Subclasses add rows with AddRow, link fields with Empties and
 * hide rows with ShowRow; each constructor here calls Finish last to set the tab order and focus.
 * The free functions open one dialog modally and return its Criterion, and ReadEmployerCriterion
 * splits an employer answer into a TRegLocalizar.
 */
#include "ui/uLocalizaPadrao.h"

#include "shell/TextChecks.h"
#include "ui/TextRules.h"
#include "ui/widgets/MaskedField.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Rule = TextRuleValidator::Rule;

// The pattern given to the protocol field. RowEmpty judges that row by the field's Value instead
// of its displayed text.
const char kProtocolPattern[] = "AAAAAAAA.AAAAAAAA.AAAAAAAA.AAAAAAAA";

} // namespace

TfrmLocalizaPadrao::TfrmLocalizaPadrao(const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // Only the title bar and the close box are kept on the frame; minimise and maximise are
    // dropped.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    // An empty grid goes first in the vertical layout. AddRow finds it again as item 0, so nothing
    // may be inserted before it.
    layout->addLayout(new QGridLayout());
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    localizar_ = new QPushButton(QStringLiteral("&Localizar"), this);
    localizar_->setObjectName(QStringLiteral("btnLocalizar"));
    fechar_ = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar_->setObjectName(QStringLiteral("btnFechar"));
    buttons->addWidget(localizar_);
    buttons->addWidget(fechar_);
    layout->addLayout(buttons);
    localizar_->setDefault(true);
    // Stays disabled until UpdateEnabling finds a visible row that is not empty.
    localizar_->setEnabled(false);
    // Fechar does not become the default when it takes focus, so Enter in a field still runs
    // Localizar.
    fechar_->setAutoDefault(false);
    connect(localizar_, &QPushButton::clicked, this, [this] {
        // Criterion checks confirmed_. Escape and the close box never set it, so they give the
        // empty answer just as Fechar does.
        confirmed_ = true;
        accept();
    });
    // Escape also rejects: the dialog's own key.
    connect(fechar_, &QPushButton::clicked, this, [this] {
        confirmed_ = false;
        reject();
    });
}

QLineEdit* TfrmLocalizaPadrao::AddRow(const QString& caption, const char* objectName, const QString& kind, bool upper,
                                      QLineEdit* field)
{
    // Relies on the grid layout being item 0, as the constructor arranged it.
    auto* grid = static_cast<QGridLayout*>(layout()->itemAt(0)->layout());
    auto* label = new QLabel(caption, this);
    if (field == nullptr)
        field = new QLineEdit(this);
    // A field passed in may have no parent; reparenting it gives the dialog its ownership.
    field->setParent(this);
    field->setObjectName(QString::fromLatin1(objectName));
    label->setBuddy(field);
    // Rows are numbered from 0 in the order they are added. ShowRow, RowEmpty and the subclasses'
    // indices depend on that order.
    const int row = static_cast<int>(rows_.size());
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    grid->setColumnStretch(1, 1);
    rows_.push_back({label, field, kind, upper});
    // textChanged also fires on clears made by code, such as those from Empties and ShowRow, so
    // the button follows them too.
    connect(field, &QLineEdit::textChanged, this, [this] { UpdateEnabling(); });
    return field;
}

void TfrmLocalizaPadrao::ShowRow(int index, bool shown)
{
    rows_[index].label->setVisible(shown);
    rows_[index].field->setVisible(shown);
    // A hidden row is cleared because Criterion does not check visibility. Stale text in it would
    // otherwise become the answer.
    if (!shown)
        rows_[index].field->clear();
}

bool TfrmLocalizaPadrao::RowEmpty(int index) const
{
    // A field holding only spaces counts as empty.
    return rows_[index].field->text().trimmed().isEmpty();
}

void TfrmLocalizaPadrao::Empties(QLineEdit* typedIn, QLineEdit* emptied)
{
    // textEdited fires only when the user types, not on the clear it causes. Two fields that empty
    // each other therefore do not loop.
    connect(typedIn, &QLineEdit::textEdited, emptied, [emptied] { emptied->clear(); });
}

void TfrmLocalizaPadrao::Finish()
{
    // Tab runs down the rows, then to the buttons.
    QWidget* previous = nullptr;
    // Chains each field to the next in row order, hidden rows included.
    for (const Row& row : rows_) {
        if (previous)
            setTabOrder(previous, row.field);
        previous = row.field;
    }
    // After the last field, Tab goes to Localizar and then Fechar.
    setTabOrder(previous, localizar_);
    setTabOrder(localizar_, fechar_);
    // Focus starts in row 0, which none of the three dialogs hides.
    rows_.front().field->setFocus();
    setMinimumWidth(420);
    adjustSize();
}

void TfrmLocalizaPadrao::UpdateEnabling()
{
    bool any = false;
    for (int i = 0; i < rows_.size(); ++i)
        any = any || (rows_[i].field->isVisibleTo(this) && !RowEmpty(i));
    localizar_->setEnabled(any);
}

QString TfrmLocalizaPadrao::Criterion() const
{
    // Closing without Localizar answers empty, whatever the fields hold.
    if (!confirmed_)
        return QString();
    // Rows are tried in the order they were added, and the first non-empty one wins. For example,
    // with Inscrição empty and Razão Social holding "acme", the answer is "RAZAO-" followed by the
    // upper-cased name.
    for (int i = 0; i < rows_.size(); ++i) {
        if (RowEmpty(i))
            continue;
        const QString text = rows_[i].field->text();
        return rows_[i].kind + QLatin1Char('-') + (rows_[i].upper ? UpperSingleByte(text) : text);
    }
    return QString();
}

// ---- the three dialogs -------------------------------------------------------

TfrmLocalizaEmpresa::TfrmLocalizaEmpresa(int mode, QWidget* parent)
    : TfrmLocalizaPadrao(QStringLiteral("frmLocalizaEmpresa"), QStringLiteral("Localizar Empresa"), parent)
{
    QLineEdit* inscription = AddRow(QStringLiteral("&Inscrição"), "edtInscricao", QStringLiteral("INSCRICAO"), false);
    // Digits only, at most 14.
    SetTextRule(inscription, Rule::Digits, 14);
    QLineEdit* name = AddRow(QStringLiteral("&Razão Social"), "edtRazaoSocial", QStringLiteral("RAZAO"), true);
    SetTextRule(name, Rule::Text, 70);
    QLineEdit* pis = AddRow(QStringLiteral("&PIS/PASEP"), "edtPis", QStringLiteral("PIS/PASEP"), false);
    SetTextRule(pis, Rule::Digits, 11);
    // Typing an inscription or a PIS clears the name, and typing a name clears the inscription.
    // The name does not clear the PIS.
    Empties(inscription, name);
    Empties(pis, name);
    Empties(name, inscription);
    // Mode 1 (or lower) shows only Inscrição, mode 2 adds Razão Social and mode 3 or more adds
    // PIS/PASEP.
    ShowRow(1, mode >= 2);
    ShowRow(2, mode >= 3);
    Finish();
}

TfrmLocalizaTrabalhador::TfrmLocalizaTrabalhador(QWidget* parent)
    : TfrmLocalizaPadrao(QStringLiteral("frmLocalizaTrabalhador"), QStringLiteral("Localizar Trabalhador"), parent)
{
    QLineEdit* pis = AddRow(QStringLiteral("&PIS/PASEP"), "edtPis", QStringLiteral("PIS/PASEP"), false);
    SetTextRule(pis, Rule::Digits, 11);
    QLineEdit* name = AddRow(QStringLiteral("&Nome"), "edtNome", QStringLiteral("NOME"), true);
    SetTextRule(name, Rule::Text, 70);
    // Each of the two fields clears the other when typed in.
    Empties(pis, name);
    Empties(name, pis);
    Finish();
}

TfrmLocalizaProtocolo::TfrmLocalizaProtocolo(int mode, QWidget* parent)
    : TfrmLocalizaPadrao(QStringLiteral("frmLocalizaProtocolo"), QStringLiteral("Localizar Protocolo"), parent)
{
    // Created without a parent. AddRow reparents it and gives it the object name that RowEmpty
    // later looks up.
    auto* protocol = new MaskedField(MaskedField::Kind::Custom);
    protocol->SetPattern(QString::fromLatin1(kProtocolPattern));
    AddRow(QStringLiteral("P&rotocolo"), "edtProtocolo", QStringLiteral("PROTOCOLO"), true, protocol);
    QLineEdit* inscription = AddRow(QStringLiteral("&Inscrição"), "edtInscricao", QStringLiteral("INSCRICAO"), false);
    SetTextRule(inscription, Rule::Digits, 14);
    QLineEdit* pis = AddRow(QStringLiteral("&PIS/PASEP"), "edtPis", QStringLiteral("PIS/PASEP"), false);
    SetTextRule(pis, Rule::Digits, 11);
    // Typing a protocol clears the inscription. The reverse and the PIS row are not linked.
    Empties(protocol, inscription);
    // The PIS row shows only when mode is exactly 2.
    ShowRow(2, mode == 2);
    Finish();
}

bool TfrmLocalizaProtocolo::RowEmpty(int index) const
{
    // Only row 0 is the masked field; the other rows use the plain rule.
    if (index != 0)
        return TfrmLocalizaPadrao::RowEmpty(index);
    // Row 0 is judged by the MaskedField's Value rather than its displayed text. This decides both
    // the button's enabling and which row Criterion picks.
    return static_cast<MaskedField*>(findChild<QLineEdit*>(QStringLiteral("edtProtocolo")))
        ->Value()
        .trimmed()
        .isEmpty();
}

// ---- the utilities' operations ----------------------------------------------

TRegLocalizar ReadEmployerCriterion(const QString& criterion)
{
    // found only means the criterion is not empty. An empty criterion gives found false, kind "E"
    // and an empty value.
    TRegLocalizar r;
    r.found = !criterion.isEmpty();
    r.text = criterion;
    // The criterion is split at the first dash. "PIS/PASEP-123" gives kind "F" and value "123".
    // "RAZAO-A-B" gives kind "E" and value "A-B". Any word other than "PIS/PASEP" gives "E".
    const int dash = criterion.indexOf(QLatin1Char('-'));
    const QString word = dash < 0 ? criterion : criterion.left(dash);
    r.kind = word == QStringLiteral("PIS/PASEP") ? QStringLiteral("F") : QStringLiteral("E");
    r.value = dash < 0 ? QString() : criterion.mid(dash + 1);
    return r;
}

QString AskEmployerSearch(QWidget* parent, int mode)
{
    TfrmLocalizaEmpresa dialog(mode, parent);
    // The answer is read after exec, whichever way the dialog closed.
    dialog.exec();
    return dialog.Criterion();
}

TRegLocalizar AskEmployerSearchRecord(QWidget* parent)
{
    // Mode 3 shows all three employer rows.
    return ReadEmployerCriterion(AskEmployerSearch(parent, 3));
}

QString AskWorkerSearch(QWidget* parent)
{
    TfrmLocalizaTrabalhador dialog(parent);
    dialog.exec();
    return dialog.Criterion();
}

QString AskProtocolSearch(QWidget* parent, int mode)
{
    TfrmLocalizaProtocolo dialog(mode, parent);
    dialog.exec();
    return dialog.Criterion();
}
