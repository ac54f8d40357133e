#pragma once

#include "ui/TextRules.h"

#include <QString>
#include <functional>
#include <vector>

class CodeComboBox;
class MaskedField;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;
class TEndereco;

// The input conveniences and checks the register frames share.

// A text field of a register frame: its name for the tests, the characters
// and length the register can hold, moving on when typed full; at most
// `width` pixels wide when a width is given.
QLineEdit* TextField(QWidget* parent, const char* name, TextRuleValidator::Rule rule, int length, int width = 0);
// A label whose accelerator gives the focus to its field.
QLabel* Label(QWidget* parent, const QString& caption, QWidget* buddy);

// Gives the focus to the next control that takes it, as Tab would.
void MoveOn(QWidget* from);
// Calls the action each time the widget loses the focus.
void OnExit(QWidget* widget, std::function<void()> action);
// A field typed full, with the caret at the end of its text, gives the focus
// to the next control.
void MoveOnWhenFull(QLineEdit* field);
// A masked field typed complete, with the caret at its end, moves on.
void MoveOnWhenComplete(MaskedField* field);
// The area code as shown once left: four digits with leading zeros, "0000"
// for text that is no number.
QString AreaCodeShown(const QString& text);
// The postal code as shown once left: eight digits with leading zeros when
// its number is above 0, else as it is.
QString PostalCodeShown(const QString& digits);

// The inscription controls: the type drop-down ("1 - CNPJ", "2 - CEI") and
// the number in the type's mask. Choosing the other type empties the number.
struct InscriptionControls {
    CodeComboBox* type = nullptr;
    MaskedField* number = nullptr;

    void Create(QWidget* parent);
    // Creates them in the frames' " Inscrição " group, with their labels.
    QGroupBox* CreateGroup(QWidget* parent);
    // Position + 1; 0 while none is chosen.
    int Type() const;
    void SetType(int type);
    // The number's digits, and as a number (0 for none).
    QString Digits() const;
    qint64 Number() const;
    // A number above 0 written with the type's leading zeros (14 digits for
    // a CNPJ, 12 for a CEI).
    void PadNumber();
};

// One check of a frame's validation: the business object's (or the frame's
// own) rule, the message code it leaves and the control the focus goes to.
struct FieldCheck {
    std::function<bool()> passes;
    std::function<QString()> code;
    QWidget* focus = nullptr;
};

// The address controls of the register frames: street, district, city,
// state and postal code, the postal code shown padded once left. Each frame
// lays them out its own way.
struct AddressControls {
    QLineEdit* street = nullptr;
    QLineEdit* district = nullptr;
    QLineEdit* city = nullptr;
    CodeComboBox* state = nullptr;
    MaskedField* postalCode = nullptr;

    void Create(QWidget* parent);
    void Show(const TEndereco& address);
    void Take(TEndereco& address) const;
    // The address rules in their order, each with the field it points to.
    std::vector<FieldCheck> Checks(TEndereco& address) const;
};

// Runs the checks in order; the first that fails shows prefix + its code
// (four digits) as an error and gives its control the focus when it can
// take it. True when all pass.
bool RunChecks(const QString& prefix, const std::vector<FieldCheck>& checks);
// The message of a frame's code: prefix + the code as four digits, as an error.
void ShowFrameError(const QString& prefix, const QString& code);

// The corporate name of a QDVTBG02_EMPRESA row written into the tree: the
// root when it is that row (the responsible party), and the employer node
// of that inscription (the same row when the responsible party is also an
// employer).
void RenameInTree(qint64 inscription, const QString& name);
