#pragma once

#include "shell/TDateTime.h"

#include <QLineEdit>

class PatternValidator;
class QCalendarWidget;
class QFrame;
class QToolButton;

// A date typed as dd/mm/yyyy (the slashes come by themselves as the digits
// are typed) or chosen in a calendar that drops down from the button at the
// right, or with Alt+Down or F4. Escape closes the calendar; Enter or a click
// on a day writes the day into the field.
//
// The field checks nothing on its own: the form asks Value() or IsValid()
// and shows its own message.
class DateField : public QLineEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    // The null date when empty, the invalid date when the text is not a
    // calendar date (a half-typed one included), else the date typed.
    TDateTime Value() const;
    // A date above zero is written as dd/mm/yyyy; the null date and anything
    // that is not a date leave the field empty.
    void SetValue(TDateTime date);
    bool IsEmpty() const;
    // Empty or a calendar date.
    bool IsValid() const { return !Value().IsInvalid(); }
    // All eight digits typed.
    bool IsComplete() const;

    void ShowCalendar();
    void HideCalendar();
    bool IsCalendarVisible() const;
    QCalendarWidget* Calendar() const { return calendar_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A day was chosen in the calendar and written into the field.
    void DateChosen(TDateTime date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseDate(const QDate& date);
    int ButtonWidth() const;

    PatternValidator* validator_;
    QToolButton* button_;
    QFrame* popup_;
    QCalendarWidget* calendar_;
};
