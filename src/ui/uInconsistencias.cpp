/*
 * Builds a read-only dialog that lists the findings recorded for one origin. The constructor lays
 * out a grid, a count label and a close button. It then reads the findings through TInconsistencia
 * and fills the grid from the returned data set. RowCount reads from the grid's model, so the
 * label and any caller see what the grid actually holds.
 */
#include "ui/uInconsistencias.h"

#include "movement/UnInconsistencia.h"
#include "ui/widgets/DataGrid.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmInconsistencias::TfrmInconsistencias(int origin, const QString& title, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInconsistencias"));
    setWindowTitle(title);
    resize(900, 460);

    auto* layout = new QVBoxLayout(this);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grdInconsistencias"));
    using Kind = GridColumn::Kind;
    grid_->SetColumns({
        {QStringLiteral("Linha"), Kind::Integer, QStringLiteral("NU_LINHA_ERRO"), 0, {}},
        {QStringLiteral("Registro"), Kind::Text, QStringLiteral("CO_REGISTRO"), 0, {}},
        {QStringLiteral("Código"), Kind::Integer, QStringLiteral("NU_MENSAGEM"), 0,
         [](const TField& f) { return QString::number(f.AsInteger()).rightJustified(4, QLatin1Char('0')); }},
        {QStringLiteral("Mensagem"), Kind::Text, QStringLiteral("DE_MENSAGEM"), 360, {}},
        {QStringLiteral("Conteúdo"), Kind::Text, QStringLiteral("DE_CONTEUDO_CAMPO"), 0, {}},
        {QStringLiteral("Empregador"), Kind::Text, QStringLiteral("NO_RAZAO_SOCIAL"), 0, {}},
        {QStringLiteral("PIS"), Kind::Text, QStringLiteral("CO_PIS_INCONSISTENCIA"), 0, {}},
        {QStringLiteral("Trabalhador"), Kind::Text, QStringLiteral("NO_EMPREGADO"), 0, {}},
    });
    layout->addWidget(grid_, 1);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("lblQuantidade"));
    layout->addWidget(count_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnFechar"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    TInconsistencia findings;
    // When Read fails, nothing is shown to the user: the grid stays empty and the label counts 0.
    if (findings.Read(origin))
        grid_->Fill(*findings.GetDataSet());
    // Taken after the fill, so the count always matches the rows shown.
    count_->setText(QStringLiteral("Inconsistências: %1").arg(RowCount()));
}

int TfrmInconsistencias::RowCount() const
{
    // The grid may have no model when it was never filled; zero stands for that case.
    return grid_->model() ? grid_->model()->rowCount() : 0;
}
