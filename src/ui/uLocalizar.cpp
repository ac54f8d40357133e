/*
 * Implements the register search dialog. Radio buttons pick the key and a combo picks employers or
 * workers. Localizar passes both, with the typed content, to SearchRegister, lists the returned
 * texts in the grid and keeps the matching entries in entries_. KeyChosen, KindChanged and
 * ContentChanged run in sequence, so each key change resets the kind, the input rule, the length,
 * the columns and any earlier results. done() turns the grid's current row into result_ however
 * the dialog closes, and SearchRegisterDialog returns that result.
 */
#include "ui/uLocalizar.h"

#include "shell/Messages.h"
#include "ui/TextRules.h"
#include "ui/widgets/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// "Conteúdo:" takes at most this much for each key.
int ContentLength(TSearchKey key, TSearchKind kind)
{
    // The numeric keys have fixed lengths whatever the kind; Cnpj, for example, always gives 14.
    // Only Name depends on the kind: 115 for employers and 70 for workers.
    switch (key) {
    case TSearchKey::Cnpj:
        return 14;
    case TSearchKey::Cei:
        return 12;
    case TSearchKey::Pis:
        return 11;
    case TSearchKey::Name:
        break;
    }
    return kind == TSearchKind::Employer ? 115 : 70;
}

} // namespace

TfrmLocalizar::TfrmLocalizar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLocalizar"));
    setWindowTitle(QStringLiteral("Localizar Empresa/Trabalhador"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pgcLocalizar"));
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Localizar"));
    layout->addWidget(tabs, 1);
    auto* pageLayout = new QVBoxLayout(page);

    auto* top = new QHBoxLayout();
    auto* keys = new QGroupBox(QStringLiteral(" Chave de Pesquisa "), page);
    keys->setObjectName(QStringLiteral("grpChave"));
    auto* keysLayout = new QGridLayout(keys);
    // Each key button is parented to the group box, so the four of them are exclusive with one
    // another.
    auto radio = [keys](const QString& caption, const char* name) {
        auto* r = new QRadioButton(caption, keys);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    byName_ = radio(QStringLiteral("N&ome"), "rbNome");
    byCnpj_ = radio(QStringLiteral("C&NPJ"), "rbCnpj");
    byCei_ = radio(QStringLiteral("C&EI"), "rbCei");
    byPis_ = radio(QStringLiteral("&PIS/PASEP"), "rbPis");
    keysLayout->addWidget(byName_, 0, 0);
    keysLayout->addWidget(byCnpj_, 0, 1);
    keysLayout->addWidget(byCei_, 1, 0);
    keysLayout->addWidget(byPis_, 1, 1);
    // Checked before the toggled connections exist, so no handler runs here; the constructor calls
    // KeyChosen itself at the end.
    byName_->setChecked(true);
    top->addWidget(keys);

    auto* dataGroup = new QGroupBox(QStringLiteral(" Dados p/ Busca "), page);
    dataGroup->setObjectName(QStringLiteral("grpDados"));
    auto* dataLayout = new QGridLayout(dataGroup);
    auto* kindLabel = new QLabel(QStringLiteral("P&rocurar Por:"), dataGroup);
    kind_ = new QComboBox(dataGroup);
    kind_->setObjectName(QStringLiteral("cmbProcurarPor"));
    // Index 0 is Empresa and index 1 is Trabalhador; Kind() and KeyChosen rely on these positions.
    kind_->addItems({QStringLiteral("Empresa"), QStringLiteral("Trabalhador")});
    kindLabel->setBuddy(kind_);
    auto* contentLabel = new QLabel(QStringLiteral("Con&teúdo:"), dataGroup);
    content_ = new QLineEdit(dataGroup);
    content_->setObjectName(QStringLiteral("edtConteudo"));
    contentLabel->setBuddy(content_);
    dataLayout->addWidget(kindLabel, 0, 0);
    dataLayout->addWidget(kind_, 0, 1);
    dataLayout->addWidget(contentLabel, 1, 0);
    dataLayout->addWidget(content_, 1, 1);
    dataLayout->setColumnStretch(1, 1);
    top->addWidget(dataGroup, 1);
    pageLayout->addLayout(top);

    grid_ = new DataGrid(page);
    grid_->setObjectName(QStringLiteral("grdResultado"));
    pageLayout->addWidget(grid_, 1);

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
    localizar_->setEnabled(false);

    // toggled fires both for the button turning off and for the one turning on. Only the one
    // turning on runs KeyChosen, so one click runs it once.
    for (QRadioButton* r : {byName_, byCnpj_, byCei_, byPis_})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                KeyChosen();
        });
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { KindChanged(); });
    connect(content_, &QLineEdit::textChanged, this, [this] { ContentChanged(); });
    connect(localizar_, &QPushButton::clicked, this, [this] { Localizar(); });
    // Fechar accepts rather than rejects. done() records the selected row either way.
    connect(fechar_, &QPushButton::clicked, this, [this] { accept(); });
    // Activating a row, by double-click or Enter, also closes with that row as the result.
    connect(grid_, &DataGrid::RowActivated, this, [this] { accept(); });

    setTabOrder(byName_, byCnpj_);
    setTabOrder(byCnpj_, byCei_);
    setTabOrder(byCei_, byPis_);
    setTabOrder(byPis_, kind_);
    setTabOrder(kind_, content_);
    setTabOrder(content_, grid_);
    setTabOrder(grid_, localizar_);
    setTabOrder(localizar_, fechar_);

    // Applies the initial Name key: the text rule, the length, the columns and the button state.
    KeyChosen();
    resize(556, 372);
}

TSearchKey TfrmLocalizar::Key() const
{
    if (byCnpj_->isChecked())
        return TSearchKey::Cnpj;
    if (byCei_->isChecked())
        return TSearchKey::Cei;
    if (byPis_->isChecked())
        return TSearchKey::Pis;
    return TSearchKey::Name;
}

TSearchKind TfrmLocalizar::Kind() const
{
    // Any index other than 1, including -1 for no item, counts as an employer.
    return kind_->currentIndex() == 1 ? TSearchKind::Worker : TSearchKind::Employer;
}

void TfrmLocalizar::KeyChosen()
{
    const TSearchKey key = Key();
    {
        // Signals are blocked so that changing the kind does not run KindChanged before the rule
        // is set. KeyChosen calls KindChanged once at its end.
        const QSignalBlocker block(kind_);
        // CNPJ and CEI force employers and PIS forces workers. Name leaves the combo as the user
        // set it and is the only key that enables it.
        if (key == TSearchKey::Cnpj || key == TSearchKey::Cei)
            kind_->setCurrentIndex(0);
        else if (key == TSearchKey::Pis)
            kind_->setCurrentIndex(1);
    }
    kind_->setEnabled(key == TSearchKey::Name);
    // Kind() is read after the forced change: PIS, for example, gives digits at most 11, while
    // Name as a worker gives free text at most 70.
    SetTextRule(content_, key == TSearchKey::Name ? TextRuleValidator::Rule::Text : TextRuleValidator::Rule::Digits,
                ContentLength(key, Kind()));
    // The clear runs ContentChanged through textChanged, which disables Localizar.
    content_->clear();
    KindChanged();
}

void TfrmLocalizar::KindChanged()
{
    // Only the Name key's length depends on the kind. Switching Empresa to Trabalhador lowers it
    // from 115 to 70, and QLineEdit cuts any longer text.
    if (Key() == TSearchKey::Name)
        content_->setMaxLength(ContentLength(TSearchKey::Name, Kind()));
    SetColumns();
    // The old results go with the old columns, so done() cannot return an entry from an earlier
    // search.
    entries_.clear();
    content_->setFocus();
    ContentChanged();
}

void TfrmLocalizar::ContentChanged()
{
    // The text is not trimmed here, so spaces alone enable the button; Localizar then refuses them
    // with an information message.
    localizar_->setEnabled(!content_->text().isEmpty());
    // A finished search made Fechar the default. Typing gives Enter back to Localizar.
    localizar_->setDefault(true);
    fechar_->setDefault(false);
}

// The columns fit the dialog's width, each text whole: a CNPJ with its dots
// and a date with its title.
void TfrmLocalizar::SetColumns()
{
    // The columns name no field, because the rows are appended later as ready-made texts.
    if (Kind() == TSearchKind::Employer)
        grid_->SetColumns({{QStringLiteral("Razão Social"), GridColumn::Kind::Text, {}, 340, {}},
                           {QStringLiteral("Inscrição"), GridColumn::Kind::Text, {}, 150, {}}});
    else
        grid_->SetColumns({{QStringLiteral("Nome"), GridColumn::Kind::Text, {}, 250, {}},
                           {QStringLiteral("PIS/PASEP"), GridColumn::Kind::Text, {}, 120, {}},
                           {QStringLiteral("Data Admissão"), GridColumn::Kind::Date, {}, 110, {}}});
}

void TfrmLocalizar::Localizar()
{
    if (content_->text().trimmed().isEmpty()) {
        ShowMessageCode(QStringLiteral("990405"), DialogKind::Information);
        return;
    }
    // The cursor is set before the grid and entries are reset, so a failed or empty search leaves
    // an empty grid and no result.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetColumns();
    entries_.clear();
    // Runs on this thread under the wait cursor. The cursor is restored before any message is
    // shown.
    const TRegisterSearchResult found = SearchRegister(Kind(), Key(), content_->text());
    QApplication::restoreOverrideCursor();
    if (!found.messageCode.isEmpty()) {
        // The search's own message code is shown with "99" in front as an error.
        ShowMessageCode(QStringLiteral("99") + found.messageCode, DialogKind::Error);
        return;
    }
    if (found.entries.empty()) {
        ShowMessageCode(QStringLiteral("990092"), DialogKind::Information);
        content_->setFocus();
        return;
    }
    // done() indexes entries_ by grid row, so the entries and the appended texts must be in the
    // same order.
    entries_ = found.entries;
    for (const QStringList& texts : found.texts)
        grid_->AppendRow(texts);
    // The first row starts selected, so closing at once returns the first match.
    grid_->SetCurrentRow(0);
    grid_->setFocus();
    // With results shown, Enter closes through Fechar and keeps the selected row.
    localizar_->setDefault(false);
    fechar_->setDefault(true);
}

void TfrmLocalizar::done(int r)
{
    // However the dialog closes, the row left selected is the answer.
    const int row = grid_->CurrentRow();
    // Bounds are checked because the grid may have no current row (-1). In that case result_ keeps
    // its earlier value.
    if (!entries_.empty() && row >= 0 && row < static_cast<int>(entries_.size()))
        result_ = entries_[static_cast<std::size_t>(row)];
    // The base call comes last so the result is set before exec returns.
    QDialog::done(r);
}

TInscricao SearchRegisterDialog(QWidget* parent)
{
    TfrmLocalizar dialog(parent);
    // done() has set the result by the time exec returns.
    dialog.exec();
    return dialog.Result();
}
