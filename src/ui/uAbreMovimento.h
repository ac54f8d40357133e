#pragma once

#include "register/RegisterTree.h"
#include "ui/uFramePadrao.h"

class DateField;
class QPushButton;

// The movement frame of the movement tab's root: the open movement's payment
// date and the buttons that open a movement, simulate it and close it. In
// view mode "&Nova Abertura", "&Simulação" and "Fec&hamento" are shown (the
// last two enabled only while a movement is open); in opening mode "&Salvar"
// and "&Cancelar" take their places and the date field is enabled.
class TfrmAbreMovimento : public TFramePadrao {
    Q_OBJECT
public:
    explicit TfrmAbreMovimento(QWidget* parent = nullptr);

    bool LoadEntry(const TRecArvore& entry) override;
    void ApplyCommands(const TTreeCommands& commands) override;

    // "&Nova Abertura": the opening mode.
    void NovaAbertura();
    // "&Salvar": opens the movement with the date typed; false when the
    // movement refused it (its message was shown).
    bool SalvarAbertura();
    // "&Cancelar": back to the date shown before.
    void CancelarAbertura();

    DateField* DateControl() const { return date_; }
    QPushButton* NovaAberturaButton() const { return nova_; }
    QPushButton* SimulacaoButton() const { return simulacao_; }
    QPushButton* FechamentoButton() const { return fechamento_; }
    QPushButton* SalvarAberturaButton() const { return salvarAbertura_; }
    QPushButton* CancelarAberturaButton() const { return cancelarAbertura_; }

signals:
    // "&Simulação": the simulation of every bond.
    void simulationRequested();
    // "Fec&hamento".
    void closingRequested();

private:
    void ShowPaymentDate();
    void SetOpening(bool on);

    DateField* date_ = nullptr;
    QPushButton* nova_ = nullptr;
    QPushButton* simulacao_ = nullptr;
    QPushButton* fechamento_ = nullptr;
    QPushButton* salvarAbertura_ = nullptr;
    QPushButton* cancelarAbertura_ = nullptr;
};
