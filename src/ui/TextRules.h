#pragma once

#include <QValidator>

class QLineEdit;

// What a plain text field of the forms can hold. Every rule refuses a
// character the register cannot store (one without a Windows-1252 byte), so
// that nothing typed or pasted is lost or changed on its way to the database.
class TextRuleValidator final : public QValidator {
    Q_OBJECT
public:
    enum class Rule {
        Text,   // any Windows-1252 character
        Digits, // 0 to 9 only
        Email,  // letters A-Z in either case, digits, "-", "_", "@" and "."
        Upper,  // as Text, letters shown upper-cased
    };
    explicit TextRuleValidator(Rule rule, QObject* parent = nullptr);
    Rule TextRule() const { return rule_; }
    static bool Takes(Rule rule, QChar c);

    State validate(QString& input, int& pos) const override;

private:
    Rule rule_;
};

// Gives the field its rule and its maximum length.
void SetTextRule(QLineEdit* field, TextRuleValidator::Rule rule, int maxLength);
