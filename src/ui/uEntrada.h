#pragma once

#include <QDialog>

// The first-entry dialog, shown while no employer is registered: it offers
// the ways of bringing in the responsible party's data.
class TfrmEntrada : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEntrada(QWidget* parent = nullptr);
};
