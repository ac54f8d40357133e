#pragma once

#include <QLineEdit>

class PatternValidator;

// A field typed into a mask: the mask's literals appear as the digits are
// typed, and the value is the typed characters alone ("12345678000195" for
// "12.345.678/0001-95"). Letters and extra digits are refused.
class MaskedField : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind {
        Cnpj,      // 99.999.999/9999-99
        Cei,       // 99.999.99999/99
        CeiDigits, // 999999999999, the CEI as the register forms show it
        Pis,       // 999.99999.99-9
        Cpf,       // 999.999.999-99
        Cep,       // 99999-999
        Telephone, // 9999-9999
        Mobile,    // 99999-9999
        Custom,    // a pattern given to SetPattern
    };

    explicit MaskedField(Kind kind = Kind::Custom, QWidget* parent = nullptr);

    static QString PatternOf(Kind kind);
    Kind MaskKind() const { return kind_; }
    // Lays the typed value into the kind's mask (characters it cannot take
    // are dropped).
    void SetKind(Kind kind);
    // '9' a digit, 'A' a letter or digit shown upper-cased; anything else a
    // literal.
    void SetPattern(const QString& pattern);
    QString Pattern() const;

    // The inscription's mask by its type: 1 the CNPJ, any other the CEI.
    // Switching between the two empties the field (the digits of one are no
    // inscription of the other); setting the type in place keeps them.
    void SetInscriptionType(int type, Kind ceiKind = Kind::Cei);
    // 1 for the CNPJ mask, 2 for a CEI mask, 0 for any other.
    int InscriptionType() const;

    // The typed characters without the literals.
    QString Value() const;
    void SetValue(const QString& raw);
    bool IsEmpty() const { return Value().isEmpty(); }
    // Every place of the mask filled.
    bool IsComplete() const;

    QSize sizeHint() const override;

private:
    Kind kind_;
    PatternValidator* validator_ = nullptr;
};
