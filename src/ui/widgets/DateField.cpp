#include "ui/widgets/DateField.h"

#include "shell/Dates.h"
#include "ui/widgets/PatternValidator.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

DateField::DateField(QWidget* parent)
    : QLineEdit(parent), validator_(new PatternValidator(QStringLiteral("99/99/9999"), this)),
      button_(new QToolButton(this)), popup_(new QFrame(this, Qt::Popup)), calendar_(new QCalendarWidget(popup_))
{
    setValidator(validator_);
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    // As wide as the value needs, not as wide as the row: a form lines its
    // fields up on the left and lets the blank take the rest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // The button is for the mouse; the keyboard opens the calendar with
    // Alt+Down, so Tab never stops on it.
    button_->setObjectName(QStringLiteral("btnCalendario"));
    button_->setArrowType(Qt::DownArrow);
    button_->setAutoRaise(true);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    button_->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
    connect(button_, &QToolButton::clicked, this, [this] {
        if (!IsCalendarVisible())
            ShowCalendar();
    });
    setTextMargins(0, 0, ButtonWidth(), 0);

    popup_->setObjectName(QStringLiteral("popCalendario"));
    popup_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar_);
    calendar_->setObjectName(QStringLiteral("calCalendario"));
    calendar_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(true);
    connect(calendar_, &QCalendarWidget::clicked, this, &DateField::ChooseDate);
    connect(calendar_, &QCalendarWidget::activated, this, &DateField::ChooseDate);
    popup_->installEventFilter(this);
}

TDateTime DateField::Value() const
{
    return IsEmpty() ? TDateTime::Null() : ParseDate(text());
}

void DateField::SetValue(TDateTime date)
{
    if (date.IsSet())
        setText(FormatDate(date.DateOnly()));
    else
        clear();
}

bool DateField::IsEmpty() const
{
    return validator_->Entered(text()).isEmpty();
}

bool DateField::IsComplete() const
{
    return validator_->IsComplete(text());
}

void DateField::ShowCalendar()
{
    if (!isEnabled() || isReadOnly())
        return;
    const TDateTime shown = Value();
    calendar_->setSelectedDate(shown.IsSet() ? shown.Date() : QDate::currentDate());
    popup_->adjustSize();
    // Below the field, or above it when the screen ends first; never past
    // the screen's right edge.
    QPoint at = mapToGlobal(QPoint(0, height()));
    const QSize size = popup_->sizeHint();
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        if (at.y() + size.height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        if (at.x() + size.width() > area.right())
            at.setX(area.right() - size.width());
    }
    popup_->move(at);
    popup_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateField::HideCalendar()
{
    popup_->hide();
}

bool DateField::IsCalendarVisible() const
{
    return popup_->isVisible();
}

void DateField::ChooseDate(const QDate& date)
{
    const TDateTime chosen = TDateTime::FromDate(date);
    setText(FormatDate(chosen));
    HideCalendar();
    setFocus(Qt::PopupFocusReason);
    emit DateChosen(chosen);
}

void DateField::keyPressEvent(QKeyEvent* event)
{
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (altDown || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        ShowCalendar();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

int DateField::ButtonWidth() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 4;
}

void DateField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int w = ButtonWidth();
    button_->setGeometry(width() - frame - w, frame, w, height() - 2 * frame);
}

void DateField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange)
        button_->setEnabled(isEnabled() && !isReadOnly());
}

bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    // Closed by Escape or by a click elsewhere: the typing goes on here.
    if (watched == popup_ && event->type() == QEvent::Hide)
        setFocus(Qt::PopupFocusReason);
    // A click on the button closes the open calendar; replayed on the
    // button, it would open it again at once.
    if (watched == popup_ && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QRect buttonArea(button_->mapToGlobal(QPoint(0, 0)), button_->size());
        if (buttonArea.contains(press->globalPosition().toPoint()))
            popup_->setAttribute(Qt::WA_NoMouseReplay);
    }
    return QLineEdit::eventFilter(watched, event);
}

QSize DateField::sizeHint() const
{
    const QSize base = QLineEdit::sizeHint();
    const QMargins margins = textMargins();
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // Room for "00/00/0000" and the button, not the line edit's usual width.
    const int w = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + margins.left() + margins.right() +
                  2 * frame + 8;
    return {w, base.height()};
}

QSize DateField::minimumSizeHint() const
{
    return sizeHint();
}
