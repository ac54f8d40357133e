/*
 * Forwards each list-target call to the wrapped combo box, so the list loaders can fill it without
 * knowing the widget.
 */
#include "ui/ComboListTarget.h"

#include <QComboBox>

QString ComboListTarget::ListName() const
{
    return combo_.objectName();
}

void ComboListTarget::ClearItems()
{
    combo_.clear();
}

void ComboListTarget::AddItem(const QString& text, std::optional<int> data)
{
    // A missing number is stored as an empty QVariant rather than as 0.
    combo_.addItem(text, data ? QVariant(*data) : QVariant());
}

void ComboListTarget::InsertItem(int index, const QString& text)
{
    combo_.insertItem(index, text);
}

int ComboListTarget::ItemCount() const
{
    return combo_.count();
}

void ComboListTarget::SelectItem(int index)
{
    combo_.setCurrentIndex(index);
}
