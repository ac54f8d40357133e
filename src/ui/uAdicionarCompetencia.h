#pragma once

#include "register/BondKey.h"

#include <QDialog>

class CodeComboBox;
class NumberField;

// "Adicionar Competência": the month, year and remuneration of a balance
// complement of one bond and kind, checked before the complement frame
// stores it.
class TfrmAdicionarCompetencia : public QDialog {
    Q_OBJECT
public:
    TfrmAdicionarCompetencia(const TBondKey& key, const QString& kind, const QString& prefix,
                             QWidget* parent = nullptr);

    // Once saved: "MM/YYYY" and the remuneration; empty otherwise.
    QString Competence() const { return competence_; }
    QString Month() const { return month_; }
    QString Year() const { return year_; }
    double Remuneration() const { return remuneration_; }

    void Salvar();
    void Cancelar();

private:
    TBondKey key_;
    QString kind_;
    QString prefix_;
    CodeComboBox* monthList_ = nullptr;
    CodeComboBox* yearList_ = nullptr;
    NumberField* value_ = nullptr;
    QString competence_;
    QString month_;
    QString year_;
    double remuneration_ = 0;
};
