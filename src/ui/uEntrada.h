#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

// The first-entry dialog, shown while no employer is registered: it offers
// the ways of bringing in the responsible party's data. "&Avançar" runs the
// chosen one; the dialog closes once the register has its data.
class TfrmEntrada : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEntrada(QWidget* parent = nullptr);

    // "&Avançar" with the choice made.
    void Avancar();

    QRadioButton* ImportChoice() const { return import_; }
    QPushButton* AvancarButton() const { return next_; }

private:
    QRadioButton* import_ = nullptr;
    QRadioButton* responsible_ = nullptr;
    QRadioButton* restore_ = nullptr;
    QPushButton* next_ = nullptr;
};
