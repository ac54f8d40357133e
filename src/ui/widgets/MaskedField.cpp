#include "ui/widgets/MaskedField.h"

#include "ui/widgets/PatternValidator.h"

#include <QStyle>

MaskedField::MaskedField(Kind kind, QWidget* parent) : QLineEdit(parent), kind_(kind)
{
    SetPattern(PatternOf(kind));
    kind_ = kind;
    // As wide as the value needs, not as wide as the row: a form lines its
    // fields up on the left and lets the blank take the rest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString MaskedField::PatternOf(Kind kind)
{
    switch (kind) {
    case Kind::Cnpj:
        return QStringLiteral("99.999.999/9999-99");
    case Kind::Cei:
        return QStringLiteral("99.999.99999/99");
    case Kind::CeiDigits:
        return QStringLiteral("999999999999");
    case Kind::Pis:
        return QStringLiteral("999.99999.99-9");
    case Kind::Cpf:
        return QStringLiteral("999.999.999-99");
    case Kind::Cep:
        return QStringLiteral("99999-999");
    case Kind::Telephone:
        return QStringLiteral("9999-9999");
    case Kind::Mobile:
        return QStringLiteral("99999-9999");
    case Kind::Custom:
        break;
    }
    return QString();
}

void MaskedField::SetKind(Kind kind)
{
    if (kind != Kind::Custom)
        SetPattern(PatternOf(kind));
    kind_ = kind;
}

void MaskedField::SetPattern(const QString& pattern)
{
    const QString raw = validator_ ? Value() : QString();
    PatternValidator* previous = validator_;
    validator_ = new PatternValidator(pattern, this);
    kind_ = Kind::Custom;
    setValidator(validator_);
    delete previous;
    setPlaceholderText(pattern.isEmpty() ? QString() : validator_->Placeholder());
    SetValue(raw);
    updateGeometry();
}

QString MaskedField::Pattern() const
{
    return validator_->Pattern();
}

void MaskedField::SetInscriptionType(int type, Kind ceiKind)
{
    const Kind wanted = type == 1 ? Kind::Cnpj : ceiKind;
    const int current = InscriptionType();
    if (current != 0 && current != (type == 1 ? 1 : 2))
        clear();
    SetKind(wanted);
}

int MaskedField::InscriptionType() const
{
    switch (kind_) {
    case Kind::Cnpj:
        return 1;
    case Kind::Cei:
    case Kind::CeiDigits:
        return 2;
    default:
        return 0;
    }
}

QString MaskedField::Value() const
{
    return validator_->Entered(text());
}

void MaskedField::SetValue(const QString& raw)
{
    // Laid in one character at a time, so that what the mask cannot take is
    // dropped instead of refusing the whole value.
    QString entered;
    for (const QChar c : raw) {
        QString attempt = entered + c;
        int pos = 0;
        if (validator_->validate(attempt, pos) != QValidator::Invalid)
            entered = validator_->Entered(attempt);
    }
    setText(validator_->Lay(entered));
}

bool MaskedField::IsComplete() const
{
    return validator_->IsComplete(text());
}

QSize MaskedField::sizeHint() const
{
    const QSize base = QLineEdit::sizeHint();
    if (Pattern().isEmpty())
        return base;
    // As wide as the full mask with a digit in each place.
    QString widest = Pattern();
    for (QChar& c : widest)
        if (c == QLatin1Char('9') || c == QLatin1Char('A'))
            c = QLatin1Char('0');
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return {fontMetrics().horizontalAdvance(widest + QLatin1Char('0')) + 2 * frame + 8, base.height()};
}
