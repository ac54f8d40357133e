#pragma once

#include "register/RegisterSearch.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The register search ("Localizar Empresa/Trabalhador"): employers or
// workers' bonds looked up by name, CNPJ, CEI or PIS and listed in a grid.
// The row left selected when the dialog closes (double-click, Enter on the
// grid, "&Fechar" or the close box) is its result; all zeros when nothing
// was found.
class TfrmLocalizar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLocalizar(QWidget* parent = nullptr);

    // "&Localizar": runs the search with the key and content chosen.
    void Localizar();
    const TInscricao& Result() const { return result_; }
    const TArrInscricao& Entries() const { return entries_; }

    DataGrid* Grid() const { return grid_; }

protected:
    void done(int r) override;

private:
    void KeyChosen();
    void KindChanged();
    void ContentChanged();
    TSearchKey Key() const;
    TSearchKind Kind() const;
    void SetColumns();

    QRadioButton* byName_ = nullptr;
    QRadioButton* byCnpj_ = nullptr;
    QRadioButton* byCei_ = nullptr;
    QRadioButton* byPis_ = nullptr;
    QComboBox* kind_ = nullptr;
    QLineEdit* content_ = nullptr;
    DataGrid* grid_ = nullptr;
    QPushButton* localizar_ = nullptr;
    QPushButton* fechar_ = nullptr;
    TArrInscricao entries_;
    TInscricao result_;
};

// Opens the register search and returns the row the user left selected (all
// zeros for none).
TInscricao SearchRegisterDialog(QWidget* parent);
