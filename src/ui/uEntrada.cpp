#include "ui/uEntrada.h"

#include "ui/uImportaFolha.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmEntrada::TfrmEntrada(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEntrada"));
    setWindowTitle(QStringLiteral("ZOLT Eletrônica"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Esta é a primeira vez que o sistema está sendo executado. Para continuar \n"
                                           "é necessário que os dados do responsável sejam cadastrados."),
                            this);
    text->setObjectName(QStringLiteral("lblPrimeiraVez"));
    layout->addWidget(text);
    auto* choices = new QLabel(QStringLiteral("Você pode optar por importar os dados de uma folha de pagamento ou \n"
                                              "cadastrá-los através de formulário, ou restaurar Backup da base."),
                               this);
    layout->addWidget(choices);

    auto* group = new QGroupBox(QStringLiteral("Escolha uma das Opções"), this);
    auto* options = new QVBoxLayout(group);
    import_ = new QRadioButton(QStringLiteral("Importar Folha de Pagamento"), group);
    import_->setObjectName(QStringLiteral("rbImportarFolha"));
    import_->setChecked(true);
    // The responsible-party form and the restore come with their own windows.
    responsible_ = new QRadioButton(QStringLiteral("Cadastrar Responsável"), group);
    responsible_->setObjectName(QStringLiteral("rbCadastrarResponsavel"));
    responsible_->setEnabled(false);
    restore_ = new QRadioButton(QStringLiteral("Restaurar Backup"), group);
    restore_->setObjectName(QStringLiteral("rbRestaurarBackup"));
    restore_->setEnabled(false);
    options->addWidget(import_);
    options->addWidget(responsible_);
    options->addWidget(restore_);
    layout->addWidget(group);
    layout->addStretch(1);

    auto* bar = new QDialogButtonBox(this);
    next_ = bar->addButton(QStringLiteral("&Avançar"), QDialogButtonBox::ActionRole);
    next_->setObjectName(QStringLiteral("btnAvancar"));
    next_->setDefault(true);
    QPushButton* cancel = bar->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    layout->addWidget(bar);
    connect(next_, &QPushButton::clicked, this, [this] { Avancar(); });
    connect(bar, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setFixedSize(772, 296);
    next_->setFocus();
}

void TfrmEntrada::Avancar()
{
    if (!import_->isChecked())
        return;
    setEnabled(false);
    const bool imported =
        ImportPayroll(this, QStringLiteral("Selecione o arquivo de folha de pagamento para importação"),
                      QStringLiteral("Arquivo de importação de folha de pagamento (ZOLT.re)|ZOLT.re"));
    setEnabled(true);
    if (imported)
        accept();
}
