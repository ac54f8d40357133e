#pragma once

#include <QLineEdit>
#include <optional>

// A whole number or an amount with two decimals, Brazilian style
// ("1.234,56"), right-aligned. Only digits and the comma are typed (the
// keypad's decimal key gives the comma); the thousands dots place themselves.
// An amount shows its two decimals once the field is left, and an empty
// amount reads 0,00.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { Integer, Amount };

    explicit NumberField(Kind kind = Kind::Amount, QWidget* parent = nullptr);

    Kind NumberKind() const { return kind_; }
    // Also sets the grouping to the kind's own (dots in amounts only).
    void SetKind(Kind kind);
    // Digits before the comma; an amount takes 15 by default (the register's
    // 999.999.999.999.999,99), a whole number 18.
    void SetMaxDigits(int digits);
    int MaxDigits() const { return maxDigits_; }
    // A value above it cannot be typed.
    void SetMaximum(std::optional<double> maximum);
    // Thousands dots in a whole number (amounts always have them).
    void SetGrouping(bool grouping);

    double Value() const;
    // The whole number typed, the decimals dropped.
    qint64 IntValue() const;
    // The amount in cents, read from the digits so that even fifteen of them
    // before the comma come back exact.
    qint64 Cents() const;
    void SetValue(double value);
    void SetIntValue(qint64 value);

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Reconfigure();
    // The amount's text with both decimals and a 0 before a leading comma.
    QString Completed(const QString& text) const;

    Kind kind_;
    int maxDigits_;
    std::optional<double> maximum_;
    bool grouping_;
};
