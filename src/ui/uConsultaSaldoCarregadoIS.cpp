#include "ui/uConsultaSaldoCarregadoIS.h"

#include "calc/unContaSaldo.h"
#include "db/unTDBUtils.h"
#include "register/RegisterTree.h"
#include "register/unAlteracaoCadastral.h"
#include "register/unEmpresa.h"
#include "register/unTrabalhador.h"
#include "shell/Conversions.h"
#include "shell/Messages.h"
#include "shell/UserInteraction.h"
#include "shell/unGlobal.h"
#include "ui/widgets/DataGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

GridColumn Column(const QString& title, int width, GridColumn::Kind kind = GridColumn::Kind::Text)
{
    GridColumn c;
    c.title = title;
    c.kind = kind;
    c.width = width;
    return c;
}

QString InscriptionText(int type, qint64 inscription)
{
    const QString digits = PadLeftZeros(QString::number(inscription), type == 1 ? 14 : 12);
    return type == 1 ? FormatCnpj(digits) : digits;
}

// ",##0.00;0;": a zero balance shows as "0".
QString BalanceText(double value)
{
    return value == 0 ? QStringLiteral("0") : FormatAmount(value);
}

int Ask(const char* code)
{
    return ShowMessageCode(QStringLiteral("SR") + QString::fromLatin1(code), DialogKind::Confirmation, 0, QString(),
                           buttons::kBitNo, buttons::kYesNo);
}

void Tell(const char* code, DialogKind kind = DialogKind::Information)
{
    ShowMessageCode(QStringLiteral("SR") + QString::fromLatin1(code), kind);
}

// The change nodes of an employer in the tree (or of one bond when given).
void RemoveChangeNodes(int type, qint64 inscription, const TBondKey* bond)
{
    std::vector<TNodeId> gone;
    for (const TRecArvore& e : Arvore().Entries())
        if (e.kind == QLatin1String("C") && e.inscriptionType == type && e.inscription == inscription &&
            (bond == nullptr || (e.pis == bond->pis && e.category == bond->category && e.admission == bond->admission)))
            gone.push_back(e.node);
    for (const TNodeId node : gone)
        Arvore().RemoveNode(node);
}

const TRecArvore* BondEntry(const TBondKey& k)
{
    for (const TRecArvore& e : Arvore().Entries())
        if (e.kind == QLatin1String("F") && e.inscriptionType == k.employerType &&
            e.inscription == k.employerInscription && e.pis == k.pis && e.category == k.category &&
            e.admission == k.admission)
            return &e;
    return nullptr;
}

} // namespace

TfrmConsultaSaldoCarregadoIS::TfrmConsultaSaldoCarregadoIS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsultaSaldoCarregadoIS"));
    setWindowTitle(QStringLiteral("Consulta Saldo Rescisório"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pgcConsulta"));
    layout->addWidget(tabs_, 1);

    employerGrid_ = new DataGrid(tabs_);
    employerGrid_->setObjectName(QStringLiteral("grdEmpresas"));
    employerGrid_->SetColumns({Column(QStringLiteral("Inscrição"), 140), Column(QStringLiteral("Razão Social"), 380),
                               Column(QStringLiteral("Saldo Empresa"), 150, GridColumn::Kind::Amount)});
    tabs_->addTab(employerGrid_, QStringLiteral("Empresa"));

    auto* workers = new QWidget(tabs_);
    workers->setObjectName(QStringLiteral("tabTrabalhador"));
    auto* workerLayout = new QVBoxLayout(workers);
    auto* box = new QGroupBox(QStringLiteral(" Dados da Empresa "), workers);
    auto* boxLayout = new QVBoxLayout(box);
    employerLabel_ = new QLabel(box);
    employerLabel_->setObjectName(QStringLiteral("lblEmpresa"));
    boxLayout->addWidget(employerLabel_);
    workerLayout->addWidget(box);
    workerGrid_ = new DataGrid(workers);
    workerGrid_->setObjectName(QStringLiteral("grdTrabalhadores"));
    workerGrid_->SetColumns({Column(QStringLiteral("PIS/PASEP"), 110), Column(QStringLiteral("Nome"), 230),
                             Column(QStringLiteral("Admissão"), 85, GridColumn::Kind::Date),
                             Column(QStringLiteral("Categoria"), 70),
                             Column(QStringLiteral("Dt. Créd. Juros"), 100, GridColumn::Kind::Date),
                             Column(QStringLiteral("Saldo Rescisório"), 130, GridColumn::Kind::Amount)});
    workerLayout->addWidget(workerGrid_, 1);
    tabs_->addTab(workers, QStringLiteral("Trabalhador"));

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto button = [this, buttons](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    print_ = button(QStringLiteral("&Imprimir"), "btnImprimir");
    delete_ = button(QStringLiteral("Excl&uir"), "btnExcluir");
    locate_ = button(QStringLiteral("&Localizar"), "btnLocalizar");
    auto* close = button(QStringLiteral("&Fechar"), "btnFechar");
    // The balance reports and the search are not plugged in here yet.
    print_->setEnabled(false);
    locate_->setEnabled(false);
    layout->addLayout(buttons);
    connect(delete_, &QPushButton::clicked, this, [this] { Excluir(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(employerGrid_, &DataGrid::RowActivated, this, [this] { tabs_->setCurrentIndex(1); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (switching_)
            return;
        if (tab == 1 && !OpenWorkers()) {
            switching_ = true;
            tabs_->setCurrentIndex(0);
            switching_ = false;
        } else if (tab == 0 && shown_ >= 0) {
            for (int row = 0; row < employerGrid_->RowCount(); ++row)
                if (row == shown_)
                    employerGrid_->SetCurrentRow(row);
        }
    });
    resize(780, 460);
}

bool TfrmConsultaSaldoCarregadoIS::Fill()
{
    employers_.clear();
    employerGrid_->Clear();
    shown_ = -1;
    TEmpresa list;
    if (list.ListEmployersWithBalance(0, true, QString(), 0, 0)) {
        TDataSet* rows = list.GetDataSet();
        for (rows->First(); rows != nullptr && !rows->Eof(); rows->Next()) {
            list.LoadFromRecord();
            Employer e;
            e.type = list.inscriptionType;
            e.inscription = list.InscriptionNumber();
            e.name = list.name.trimmed();
            e.balance = rows->FieldByName(QStringLiteral("SALDO_EMPRESA")).AsFloat();
            employers_.push_back(e);
            employerGrid_->AppendRow({InscriptionText(e.type, e.inscription), e.name, BalanceText(e.balance)});
        }
    }
    if (employerGrid_->RowCount() > 0)
        employerGrid_->SetCurrentRow(employerGrid_->RowAt(0));
    return !employers_.empty();
}

int TfrmConsultaSaldoCarregadoIS::EmployerRow() const
{
    const int row = employerGrid_->CurrentRow();
    return row >= 0 && row < static_cast<int>(employers_.size()) ? row : -1;
}

bool TfrmConsultaSaldoCarregadoIS::OpenWorkers()
{
    const int row = EmployerRow();
    if (row < 0)
        return false;
    const Employer& e = employers_[static_cast<size_t>(row)];
    employerLabel_->setText(InscriptionText(e.type, e.inscription) + QStringLiteral(" - ") + e.name.toUpper());
    if (row == shown_)
        return true;
    shown_ = row;
    accounts_.clear();
    workerGrid_->Clear();
    TContaSaldoTrabalhador accounts;
    accounts.key.employerType = e.type;
    accounts.key.employerInscription = e.inscription;
    if (accounts.LoadEmployerAccounts()) {
        TDataSet* rows = accounts.GetDataSet();
        TTrabalhador names;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            accounts.LoadFromRecord();
            accounts_.push_back({accounts.key, accounts.bankWorkerNumber, accounts.pisSituation, accounts.balance});
            const QString name = rows->FieldByName(QStringLiteral("NO_EMPREGADO")).AsString().trimmed();
            workerGrid_->AppendRow({FormatPis(PadLeftZeros(QString::number(accounts.key.pis), 11)), name,
                                    accounts.key.admission.Format(QStringLiteral("dd/MM/yyyy")),
                                    PadLeftZeros(QString::number(accounts.key.category), 2),
                                    accounts.interestCreditDate.IsSet()
                                        ? accounts.interestCreditDate.Format(QStringLiteral("dd/MM/yyyy"))
                                        : QString(),
                                    BalanceText(accounts.balance)});
        }
    }
    if (workerGrid_->RowCount() > 0)
        workerGrid_->SetCurrentRow(workerGrid_->RowAt(0));
    return true;
}

bool TfrmConsultaSaldoCarregadoIS::Excluir()
{
    return tabs_->currentIndex() == 0 ? DeleteEmployer() : DeleteAccount();
}

bool TfrmConsultaSaldoCarregadoIS::DeleteEmployer()
{
    const int row = EmployerRow();
    if (row < 0 || Ask("0036") != results::kYes)
        return false;
    const Employer e = employers_[static_cast<size_t>(row)];
    TContaSaldoTrabalhador accounts;
    accounts.key.employerType = e.type;
    accounts.key.employerInscription = e.inscription;
    bool deleted = false;
    try {
        TransactionGuard transaction(global::Db());
        TAlteracaoCadastral changes;
        changes.inscriptionType = QString::number(e.type);
        changes.inscription = QString::number(e.inscription);
        TTrabalhador balances;
        deleted =
            changes.DeleteChanges(false) && accounts.DeleteAccounts(true, false, true) && balances.UpdateAllBalances();
        if (deleted)
            transaction.Commit();
    } catch (const std::exception&) {
        deleted = false;
    }
    if (deleted)
        RemoveChangeNodes(e.type, e.inscription, nullptr);
    // What closed bonds keep stays in the grid with its balance.
    TContaSaldoTrabalhador left;
    left.key = accounts.key;
    if (left.LoadEmployerAccounts()) {
        double balance = 0;
        TDataSet* rows = left.GetDataSet();
        for (rows->First(); !rows->Eof(); rows->Next())
            balance += rows->FieldByName(QStringLiteral("VR_SALDO_RESCISORIO")).AsFloat();
        employers_[static_cast<size_t>(row)].balance = balance;
        employerGrid_->Model().SetText(row, 2, BalanceText(balance));
        shown_ = -1;
        Tell(deleted ? "0362" : "0381");
        return deleted;
    }
    if (!deleted) {
        Tell("0144", DialogKind::Error);
        return false;
    }
    employers_.erase(employers_.begin() + row);
    employerGrid_->Model().RemoveRow(row);
    shown_ = -1;
    Tell("0068");
    return true;
}

bool TfrmConsultaSaldoCarregadoIS::DeleteAccount()
{
    const int row = workerGrid_->CurrentRow();
    if (row < 0 || row >= static_cast<int>(accounts_.size()) || Ask("0036") != results::kYes)
        return false;
    const Account a = accounts_[static_cast<size_t>(row)];
    if (const TRecArvore* entry = BondEntry(a.key); entry != nullptr && (entry->state == 2 || entry->state == 3)) {
        Tell("0231");
        return false;
    }
    bool deleted = false;
    try {
        TransactionGuard transaction(global::Db());
        TContaSaldoTrabalhador account;
        account.key = a.key;
        account.bankWorkerNumber = a.bankWorkerNumber;
        deleted = account.DeleteAccounts(false, true, true);
        if (deleted && a.pisSituation == 2) {
            TAlteracaoCadastral changes;
            changes.inscriptionType = QString::number(a.key.employerType);
            changes.inscription = QString::number(a.key.employerInscription);
            changes.pis = QString::number(a.key.pis);
            changes.category = QString::number(a.key.category);
            changes.admission = a.key.admission;
            deleted = changes.DeleteChanges(false);
        }
        TTrabalhador balance;
        deleted = deleted && balance.UpdateBondBalance(a.key);
        if (deleted)
            transaction.Commit();
    } catch (const std::exception&) {
        deleted = false;
    }
    if (!deleted) {
        Tell("0144", DialogKind::Error);
        return false;
    }
    if (a.pisSituation == 2)
        RemoveChangeNodes(a.key.employerType, a.key.employerInscription, &a.key);
    accounts_.erase(accounts_.begin() + row);
    workerGrid_->Model().RemoveRow(row);
    if (shown_ >= 0) {
        Employer& e = employers_[static_cast<size_t>(shown_)];
        e.balance -= a.balance;
        employerGrid_->Model().SetText(shown_, 2, BalanceText(e.balance));
    }
    Tell("0068");
    if (accounts_.empty()) {
        switching_ = true;
        tabs_->setCurrentIndex(0);
        switching_ = false;
        Fill();
    }
    return true;
}
