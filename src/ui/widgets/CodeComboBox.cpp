#include "ui/widgets/CodeComboBox.h"

#include "shell/Lists.h"
#include "ui/ComboListTarget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>

CodeComboBox::CodeComboBox(QWidget* parent) : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    // The form gives the width; the list opens as wide as its entries.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(3);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { ShowCodeOfCurrent(); });
}

void CodeComboBox::SetTyping(bool typing)
{
    if (typing == isEditable())
        return;
    const int kept = currentIndex();
    setEditable(typing);
    if (!typing)
        return;
    // The code is typed whole: completing it from the entries would select
    // an entry the user did not mean.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CodeComboBox::TypedCode);
    setCurrentIndex(kept);
    ShowCodeOfCurrent();
}

void CodeComboBox::SetMaxCodeLength(int length)
{
    if (QLineEdit* edit = lineEdit())
        edit->setMaxLength(length);
}

void CodeComboBox::Fill(const QString& sql, bool addEmptyFirst)
{
    ComboListTarget target(*this);
    FillList(target, sql, addEmptyFirst);
    // The combo box makes its first entry current as it is added; only a
    // list of one entry starts with a choice.
    if (count() != 1)
        ClearChoice();
}

void CodeComboBox::FillPadded(const QString& sql, int width)
{
    ComboListTarget target(*this);
    FillListPadded(target, sql, width);
    if (count() != 1)
        ClearChoice();
}

void CodeComboBox::AddEntry(const QString& code, const QString& description)
{
    addItem(description.isEmpty() ? code : code + QStringLiteral(" - ") + description);
}

QString CodeComboBox::CodeOf(const QString& entryText)
{
    const QString trimmed = entryText.trimmed();
    return trimmed.section(QLatin1Char(' '), 0, 0);
}

int CodeComboBox::FindCode(const QString& code) const
{
    const QString wanted = code.trimmed();
    for (int i = 0; i < count(); ++i)
        if (CodeOf(itemText(i)).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString CodeComboBox::Code() const
{
    if (currentIndex() >= 0)
        return CodeOf(itemText(currentIndex()));
    return isEditable() ? lineEdit()->text().trimmed() : QString();
}

QString CodeComboBox::Description() const
{
    if (currentIndex() < 0)
        return QString();
    const QString text = itemText(currentIndex()).trimmed();
    const qsizetype dash = text.indexOf(QStringLiteral(" - "));
    return dash < 0 ? QString() : text.mid(dash + 3);
}

bool CodeComboBox::SetCode(const QString& code)
{
    // "" names the empty entry when the list has one.
    const int index = FindCode(code);
    setCurrentIndex(index);
    if (index < 0)
        ClearChoice();
    return index >= 0 || code.trimmed().isEmpty();
}

void CodeComboBox::ClearChoice()
{
    setCurrentIndex(-1);
    if (QLineEdit* edit = lineEdit())
        edit->clear();
}

void CodeComboBox::TypedCode(const QString& typed)
{
    const int index = FindCode(typed);
    if (index == currentIndex())
        return;
    // Leaving an entry empties the field: what was typed, and the caret,
    // come back.
    QLineEdit* edit = lineEdit();
    const int caret = edit->cursorPosition();
    setCurrentIndex(index);
    if (index < 0) {
        edit->setText(typed);
        edit->setCursorPosition(caret);
    }
}

void CodeComboBox::ShowCodeOfCurrent()
{
    // A typing drop-down holds the code, whichever entry was chosen.
    QLineEdit* edit = lineEdit();
    if (edit == nullptr || currentIndex() < 0)
        return;
    const QString code = CodeOf(itemText(currentIndex()));
    if (edit->text() != code)
        edit->setText(code);
}

void CodeComboBox::keyPressEvent(QKeyEvent* event)
{
    if (isEditable()) {
        QComboBox::keyPressEvent(event);
        return;
    }
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && event->modifiers() == Qt::NoModifier) {
        searched_.clear();
        const int empty = FindCode(QString());
        if (empty != currentIndex()) {
            setCurrentIndex(empty);
            emit activated(empty);
        }
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool typed = text.size() == 1 && text[0].isLetterOrNumber() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!typed) {
        QComboBox::keyPressEvent(event);
        return;
    }
    if (!sinceKey_.isValid() || sinceKey_.elapsed() > QApplication::keyboardInputInterval())
        searched_.clear();
    sinceKey_.start();
    searched_ += text;
    int index = FindCode(searched_);
    for (int i = 0; index < 0 && i < count(); ++i)
        if (CodeOf(itemText(i)).startsWith(searched_, Qt::CaseInsensitive))
            index = i;
    if (index < 0) {
        // Not the start of any code: the key starts a new code.
        searched_ = text;
        index = FindCode(searched_);
        for (int i = 0; index < 0 && i < count(); ++i)
            if (CodeOf(itemText(i)).startsWith(searched_, Qt::CaseInsensitive))
                index = i;
    }
    if (index >= 0 && index != currentIndex()) {
        setCurrentIndex(index);
        emit activated(index);
    }
    event->accept();
}

void CodeComboBox::showPopup()
{
    // Descriptions are long ("I1 - Rescisão sem justa causa, ..."): the list
    // is widened to show them whole, up to the screen's width.
    QAbstractItemView* list = view();
    int wanted = list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width() + 8;
    if (const QScreen* s = screen())
        wanted = std::min(wanted, s->availableGeometry().width() - 20);
    list->setMinimumWidth(std::max(wanted, width()));
    QComboBox::showPopup();
}
