/*
 * Lists a bond's bank accounts and computes the amount used as the rescission balance. Load fills
 * the grid and rows_ together from the accounts' data set, so grid row i always describes
 * rows_[i]. Selecionar starts from the matched accounts' sum, adds the highlighted unmatched rows
 * and accepts. "&Fechar" resets the amount to 0 and rejects.
 */
#include "ui/uSaldoRecisorio.h"

#include "calc/unContaSaldo.h"
#include "db/unTDBUtils.h"
#include "shell/Conversions.h"
#include "shell/Messages.h"
#include "ui/widgets/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSaldoRecisorio::TfrmSaldoRecisorio(TContaSaldoTrabalhador& accounts, QWidget* parent)
    : QDialog(parent), accounts_(accounts)
{
    setObjectName(QStringLiteral("frmSaldoRecisorio"));
    setWindowTitle(QStringLiteral("Saldo Base para Fins Rescisórios"));
    auto* layout = new QVBoxLayout(this);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grdContas"));
    // Multi selection lets several unmatched accounts be added with CTRL.
    grid_->SetMultiSelection(true);
    auto column = [](const QString& title, GridColumn::Kind kind) {
        GridColumn c;
        c.title = title;
        c.kind = kind;
        return c;
    };
    grid_->SetColumns({column(QStringLiteral("Batida"), GridColumn::Kind::Text),
                       column(QStringLiteral("Código do Trabalhador na Molvi"), GridColumn::Kind::Text),
                       column(QStringLiteral("Valor"), GridColumn::Kind::Amount)});
    layout->addWidget(grid_, 1);
    for (const char* text : {"Para selecionar mais de um item pressione CTRL e clique sobre os ítens.",
                             "As contas batidas já compõem o Saldo Base para Fins Rescisório e não permitem seleção.",
                             "As contas não batidas permitem seleção e poderão ser acrescentadas ao Saldo Base para "
                             "Fins Rescisórios."}) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* select = new QPushButton(QStringLiteral("&Selecionar"), this);
    select->setObjectName(QStringLiteral("btnSelecionar"));
    auto* close = new QPushButton(QStringLiteral("&Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    buttons->addWidget(select);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(select, &QPushButton::clicked, this, &TfrmSaldoRecisorio::Selecionar);
    connect(close, &QPushButton::clicked, this, [this] {
        // Closing resets the amount, so the caller reads 0 after a reject.
        amount_ = 0;
        reject();
    });
    resize(520, 320);
}

bool TfrmSaldoRecisorio::Load()
{
    // The grid and rows_ are cleared together so their indexes stay aligned.
    grid_->Clear();
    rows_.clear();
    if (!accounts_.LoadBondAccounts())
        return false;
    TDataSet* rows = accounts_.GetDataSet();
    for (rows->First(); !rows->Eof(); rows->Next()) {
        Row row;
        // An account counts as matched only when its PIS situation is exactly 1.
        row.matched = rows->FieldByName(QStringLiteral("NU_SITUACAO_PIS")).AsInteger() == 1;
        row.balance = rows->FieldByName(QStringLiteral("VR_SALDO_RESCISORIO")).AsFloat();
        rows_.push_back(row);
        grid_->AppendRow(
            {row.matched ? QStringLiteral("SIM") : QStringLiteral("NÃO"),
             PadLeftZeros(QString::number(rows->FieldByName(QStringLiteral("NU_EMPREGADO_MOLVI")).AsInt64()), 11),
             FormatAmount(row.balance)});
    }
    // The result is false both when loading fails and when the bond has no account.
    return !rows_.empty();
}

double TfrmSaldoRecisorio::MatchedSum() const
{
    double sum = 0;
    for (const Row& row : rows_)
        if (row.matched)
            sum += row.balance;
    return sum;
}

void TfrmSaldoRecisorio::Selecionar()
{
    const QList<int> selected = grid_->SelectedRows();
    if (selected.isEmpty()) {
        ShowMessageCode(QStringLiteral("400290"), DialogKind::Information);
        return;
    }
    // For example, a matched sum of 100.00 with unmatched rows of 50.00 and 25.00 selected gives
    // 175.00.
    double amount = MatchedSum();
    for (const int row : selected) {
        // A row index outside rows_ is skipped rather than read.
        if (row < 0 || row >= static_cast<int>(rows_.size()))
            continue;
        // Any matched row in the selection cancels the whole choice: the amount drops to 0 and
        // "400287" is shown.
        if (rows_[static_cast<size_t>(row)].matched) {
            amount_ = 0;
            ShowMessageCode(QStringLiteral("400287"), DialogKind::Information);
            return;
        }
        amount += rows_[static_cast<size_t>(row)].balance;
    }
    amount_ = amount;
    // A total of 0, for instance no matched balance and zero-valued selections, keeps the dialog
    // open.
    if (amount_ != 0)
        accept();
}
