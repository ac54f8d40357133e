#pragma once

#include "files/out/unSolicitacaoReenvio.h"
#include "ui/RegisterFields.h"

#include <QDialog>
#include <array>
#include <vector>

class DataGrid;
class DateField;
class QLineEdit;
class QPushButton;

// "Geração de Reenvio de Guias Processadas na MOLVI": the guides whose
// processed return the bank is asked to send again, typed one by one (the
// employer's inscription, the payment date and the typed line in its eight
// parts), each checked before it joins the list; "&Salvar" writes the
// request, registers it and seals it. Messages behind "SP". The list lives
// only while the window is open.
class TfrmSolicitacaoReenvio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSolicitacaoReenvio(QWidget* parent = nullptr);

    // "&Incluir" (Enter): the guide typed joins the list and the fields are
    // emptied; false when a check refused it (its message was shown, the
    // focus put on its field, nothing added).
    bool Incluir();
    // "&Salvar" (Escape): the request of the listed guides. True when the
    // envelope was written (the list is then emptied).
    bool Salvar();

    // The guides listed, in the order they were added.
    const std::vector<reenvio::TGuiaReenvio>& Guides() const { return guides_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowGuides();
    void ClearFields();
    void FocusOn(reenvio::TCampo field);
    QStringList TypedLineParts() const;

    InscriptionControls inscription_;
    DateField* date_ = nullptr;
    // Block 1, its digit, block 2, its digit, ...
    std::array<QLineEdit*, 8> barcode_{};
    DataGrid* grid_ = nullptr;
    QPushButton* include_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
    std::vector<reenvio::TGuiaReenvio> guides_;
    // What the list shows of each guide: the inscription as the masked field
    // showed it.
    QStringList inscriptionsShown_;
};

// The main window's "&Ferramentas > &Gerar > Solicitação de Reenvio de Guias
// &Processadas na MOLVI": the window, modal over its parent, until closed.
void ShowResendRequest(QWidget* parent);
