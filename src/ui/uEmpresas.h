#pragma once

#include "ui/RegisterFields.h"
#include "ui/uFramePadrao.h"

#include <memory>

class CodeComboBox;
class MaskedField;
class QLineEdit;
class TEmpresa;

// The employer frame ("Cadastro de Empresa") of an employer entry: shows,
// creates, changes and deletes the employer through its own TEmpresa. Its
// bar also holds "&Novo Trabalhador", which has the worker frame start a new
// worker of this employer.
class TfrmEmpresas : public TFramePadrao {
    Q_OBJECT
public:
    explicit TfrmEmpresas(QWidget* parent = nullptr);
    ~TfrmEmpresas() override;

    TEmpresa& Empresa() { return *employer_; }

    void ShowRecord() override;
    bool ValidateForm() override;
    bool LoadEntry(const TRecArvore& entry) override;
    void ApplyCommands(const TTreeCommands& commands) override;

    void Alterar() override;
    void Excluir() override;
    void Salvar() override;
    void Cancelar() override;

    // A new employer under the root: the page cleared and enabled, the lists
    // filled again, the focus on the inscription type.
    void StartNewEmployer();
    // Editing of the employer shown; its key stays as it is.
    void EditEmployer();
    // Asks (0446 with closed or processed bonds, 0002 with bonds, 0036
    // without) and deletes the employer with everything below it. True when
    // it was deleted.
    bool DeleteEmployer();
    // What the inscription typed is: 1 the responsible party's (the form then
    // shows its data when asked to load), 0 an employer already registered
    // (refused with 0207), -1 anything else.
    int CheckInscription(bool load);

    QPushButton* NovoTrabalhadorButton() const { return novoTrabalhador_; }

signals:
    // "&Novo Trabalhador".
    void newWorkerRequested();

protected:
    void FillLists() override;

private:
    void SetViewing();
    void NumberLeft();

    std::unique_ptr<TEmpresa> employer_;
    TRecArvore entry_;
    InscriptionControls inscription_;
    QLineEdit* name_ = nullptr;
    AddressControls address_;
    QLineEdit* areaCode_ = nullptr;
    QLineEdit* phone_ = nullptr;
    CodeComboBox* activity_ = nullptr;
    CodeComboBox* fpas_ = nullptr;
    CodeComboBox* simples_ = nullptr;
    QPushButton* novoTrabalhador_ = nullptr;
};
