#pragma once

#include "ui/RegisterFields.h"
#include "ui/uFramePadrao.h"

#include <memory>

class CodeComboBox;
class MaskedField;
class QLineEdit;
class TResponsavel;

// The responsible frame ("Cadastro de Responsável") of the tree's root: shows
// and changes the responsible party through its own TResponsavel, and starts
// a new employer ("&Nova Empresa"). The first-entry dialog embeds one to
// register the responsible party; it saves through the dialog's buttons.
class TfrmResponsavel : public TFramePadrao {
    Q_OBJECT
public:
    explicit TfrmResponsavel(QWidget* parent = nullptr);
    ~TfrmResponsavel() override;

    TResponsavel& Responsavel() { return *responsible_; }

    void ShowRecord() override;
    bool ValidateForm() override;
    bool LoadEntry(const TRecArvore& entry) override;
    void ApplyCommands(const TTreeCommands& commands) override;

    void Alterar() override;
    void Salvar() override;
    void Cancelar() override;
    // Editing: the page enabled, "&Salvar" and "&Cancelar" in place of
    // "Al&terar", the focus on the inscription type.
    void EditResponsible();
    // The first registration, in one transaction; "000078" when it lands, the
    // bare code in a plain message box when it does not.
    bool InsertResponsible();

    QPushButton* NovaEmpresaButton() const { return novaEmpresa_; }
    const InscriptionControls& Inscription() const { return inscription_; }

signals:
    // "&Nova Empresa": the employer frame starts a new employer.
    void newEmployerRequested();

protected:
    void FillLists() override;

private:
    void SetViewing();
    void NumberLeft();

    std::unique_ptr<TResponsavel> responsible_;
    InscriptionControls inscription_;
    QLineEdit* name_ = nullptr;
    AddressControls address_;
    QLineEdit* contact_ = nullptr;
    QLineEdit* areaCode_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* email_ = nullptr;
    QPushButton* novaEmpresa_ = nullptr;
};
