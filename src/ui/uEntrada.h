#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TfrmResponsavel;

// The first-entry dialog, shown while no employer is registered: it offers
// the ways of bringing the register in ("Importar Folha de Pagamento",
// "Cadastrar Responsável", "Restaurar Backup"). "&Avançar" runs the chosen
// one; the responsible party is typed in a responsible frame in the dialog's
// right side and saved through "&Avançar" too. The dialog closes once the
// register has its data.
class TfrmEntrada : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEntrada(QWidget* parent = nullptr);
    ~TfrmEntrada() override;

    // "&Avançar" with the choice made.
    void Avancar();
    // "&Voltar": back from the responsible frame to the choices.
    void Voltar();

    QRadioButton* ImportChoice() const { return import_; }
    QRadioButton* ResponsibleChoice() const { return responsible_; }
    QRadioButton* RestoreChoice() const { return restore_; }
    QPushButton* AvancarButton() const { return next_; }
    QPushButton* VoltarButton() const { return back_; }
    TfrmResponsavel* Frame() const { return frame_; }

    // "Restaurar Backup" runs the restore window (legacy: the older
    // comma-separated backup); the dialog closes when the register has its
    // data afterwards. Replaceable (tests answer it without a window); an
    // empty operation leaves the choice disabled. Returns the one replaced.
    using RestoreOperation = std::function<void(QWidget* parent, bool legacy)>;
    static RestoreOperation SetRestoreOperation(RestoreOperation operation);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ImportarFolha();
    void CadastrarResponsavel();
    void RestaurarBackup(bool legacy);
    void SetHeight(int height);
    void Centre();

    QWidget* logo_ = nullptr;
    QStackedWidget* right_ = nullptr;
    QWidget* choices_ = nullptr;
    QRadioButton* import_ = nullptr;
    QRadioButton* responsible_ = nullptr;
    QRadioButton* restore_ = nullptr;
    QRadioButton* restoreLegacy_ = nullptr;
    TfrmResponsavel* frame_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool frameReady_ = false;
};
