/*
 * Checks each typed or pasted character against the field's rule and upper-cases Upper input in
 * place. SetTextRule attaches the validator, as a child of the field, together with the length
 * limit.
 */
#include "ui/TextRules.h"

#include "shell/Cp1252.h"
#include "shell/TextChecks.h"

#include <QLineEdit>

TextRuleValidator::TextRuleValidator(Rule rule, QObject* parent) : QValidator(parent), rule_(rule) {}

bool TextRuleValidator::Takes(Rule rule, QChar c)
{
    switch (rule) {
    case Rule::Digits:
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case Rule::Email: {
        const char16_t u = c.unicode();
        // ASCII letters and digits only, with the space also taken.
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' ||
               u == u'_' || u == u'@' || u == u'.' || u == u' ';
    }
    case Rule::Text:
    case Rule::Upper:
        return c.unicode() >= 0x20 && cp1252::Representable(QString(c));
    }
    return false;
}

QValidator::State TextRuleValidator::validate(QString& input, int& pos) const
{
    (void)pos;
    for (const QChar c : input)
        if (!Takes(rule_, c))
            return Invalid;
    if (rule_ == Rule::Upper)
        input = UpperSingleByte(input);
    return Acceptable;
}

void SetTextRule(QLineEdit* field, TextRuleValidator::Rule rule, int maxLength)
{
    field->setValidator(new TextRuleValidator(rule, field));
    field->setMaxLength(maxLength);
}
