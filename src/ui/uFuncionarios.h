#pragma once

#include "ui/uFramePadrao.h"

#include <functional>
#include <memory>
#include <vector>

class CodeComboBox;
class DateField;
class MaskedField;
class NumberField;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class TTrabalhador;
struct TLoanContract;

// The worker frame ("Cadastro de Trabalhador") of a worker entry: shows,
// creates, changes and deletes one bond together with its worker and its
// termination data, through its own TTrabalhador. Bonds closed or processed
// in a movement are shown only.
class TfrmFuncionarios : public TFramePadrao {
    Q_OBJECT
public:
    explicit TfrmFuncionarios(QWidget* parent = nullptr);
    ~TfrmFuncionarios() override;

    TTrabalhador& Trabalhador() { return *worker_; }

    void ShowRecord() override;
    bool ValidateForm() override;
    void ClearControls() override;
    bool LoadEntry(const TRecArvore& entry) override;
    void ApplyCommands(const TTreeCommands& commands) override;

    void Alterar() override;
    void Excluir() override;
    void Salvar() override;
    void Cancelar() override;

    // A new bond of the employer entry: the frame cleared and editing, the
    // focus on the PIS. Returns 0, or the entry's level minus one (nothing
    // done) when the entry is no employer.
    int StartNewWorker(const TRecArvore& employerEntry);
    // Asks (0445 for a closed or processed bond, else 0036) and deletes the
    // bond shown. True when it was deleted.
    bool DeleteWorker();

    QPushButton* OcorrenciaSaldoButton() const { return occurrences_; }
    // Prints the bond's balance occurrences; false when it has none. Set by
    // the main window, which owns the reports.
    void SetOccurrenceReport(std::function<bool(const TRecArvore&)> report) { occurrenceReport_ = std::move(report); }

signals:
    // A new bond was saved: the main window selects its new tree entry.
    void workerSaved(TNodeId node);

protected:
    void FillLists() override;

private:
    void BuildFirstPage(QWidget* page);
    void BuildSecondPage(QWidget* page);
    void BuildThirdPage(QWidget* page);
    void SetViewing();
    void EnableKeyFields();
    void ShowLabels();
    QString EmployerLabel() const;

    // The rules that keep the fields in step with each other.
    void CategoryRules(bool changed);
    void AdmissionRule();
    void NoticeRule();
    void RemunerationRule();
    void PensionRule();
    void ServiceTakerRule();
    void BalanceRule();
    void RefreshBankBalance();
    void PisLookup();
    void BalanceWindow();
    void LoanRule();
    void ReplacementRule();
    // The contract typed in the entry row goes to the list (or renews the
    // date of the listed contract of the same institution and number).
    // False, with the code shown, when the entry is refused.
    bool AddLoan();
    void RemoveLoan();
    bool LoanEntryTyped() const;
    void ShowLoans(const std::vector<TLoanContract>& loans);
    std::vector<TLoanContract> ListedLoans() const;
    bool ShowCode(const QString& code, QWidget* focus);

    int Category() const;

    std::unique_ptr<TTrabalhador> worker_;
    TRecArvore entry_;
    bool existingWorker_ = false;
    bool cardSetAside_ = false;
    QString asideCtps_;
    QString asideSeries_;

    QTabWidget* pages_ = nullptr;
    QLabel* employer_ = nullptr;
    MaskedField* pis_ = nullptr;
    MaskedField* cpf_ = nullptr;
    QLineEdit* name_ = nullptr;
    CodeComboBox* sex_ = nullptr;
    CodeComboBox* education_ = nullptr;
    CodeComboBox* category_ = nullptr;
    CodeComboBox* cbo_ = nullptr;
    QLineEdit* ctps_ = nullptr;
    QLineEdit* series_ = nullptr;
    DateField* birth_ = nullptr;
    DateField* admission_ = nullptr;
    DateField* option_ = nullptr;
    DateField* movementDate_ = nullptr;
    CodeComboBox* movementCode_ = nullptr;
    CodeComboBox* notice_ = nullptr;
    DateField* noticeStart_ = nullptr;
    QLineEdit* weeklyHours_ = nullptr;
    CodeComboBox* withdrawal_ = nullptr;
    QLineEdit* mobileAreaCode_ = nullptr;
    QLineEdit* mobile_ = nullptr;

    QLabel* employer2_ = nullptr;
    QLabel* identification_ = nullptr;
    DateField* dissidioDate_ = nullptr;
    NumberField* dissidioValue_ = nullptr;
    NumberField* previousRemuneration_ = nullptr;
    NumberField* terminationRemuneration_ = nullptr;
    NumberField* noticeAmount_ = nullptr;
    CodeComboBox* pension_ = nullptr;
    QLabel* pensionLabel_ = nullptr;
    NumberField* pensionValue_ = nullptr;
    NumberField* bankBalance_ = nullptr;
    QPushButton* balanceButton_ = nullptr;
    NumberField* employerBalance_ = nullptr;
    QLineEdit* bank_ = nullptr;
    QLineEdit* branch_ = nullptr;
    QLineEdit* account_ = nullptr;
    CodeComboBox* takerType_ = nullptr;
    MaskedField* takerInscription_ = nullptr;

    QCheckBox* loanFlag_ = nullptr;
    CodeComboBox* loanInstitution_ = nullptr;
    QLineEdit* loanNumber_ = nullptr;
    DateField* loanDate_ = nullptr;
    QPushButton* addLoan_ = nullptr;
    QPushButton* removeLoan_ = nullptr;
    QTableWidget* loans_ = nullptr;
    QCheckBox* replacement_ = nullptr;
    CodeComboBox* vacancyPne_ = nullptr;
    CodeComboBox* appOffered_ = nullptr;
    CodeComboBox* replacementCbo_ = nullptr;
    QLineEdit* contactAreaCode_ = nullptr;
    QLineEdit* contactPhone_ = nullptr;
    QLineEdit* contactEmail_ = nullptr;

    QPushButton* occurrences_ = nullptr;
    std::function<bool(const TRecArvore&)> occurrenceReport_;
};
