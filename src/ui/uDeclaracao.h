#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

// "Importante": before the termination file is generated the user declares
// that the termination dates were written into the workers' work booklets.
// There are no buttons: the dialog closes itself as soon as the box is ticked;
// closing it any other way declines.
class TfrmDeclaracao final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDeclaracao(QWidget* owner = nullptr);

    static QString DeclarationText()
    {
        return QStringLiteral("Declaro que foi efetuada a anotação da data de rescisão na CTPS do(s) "
                              "trabalhador(es).");
    }

    // Shows the dialog centred on the owner; true when the box was ticked.
    static bool Declare(QWidget* owner);

    QCheckBox* DeclarationBox() const { return box_; }
    QLabel* DeclarationLabel() const { return text_; }
    bool Declared() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* box_ = nullptr;
    QLabel* text_ = nullptr;
};
