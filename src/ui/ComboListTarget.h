#pragma once

#include "shell/Lists.h"

class QComboBox;

// A combo box as a list the loaders fill (FillList, FillListPadded).
class ComboListTarget final : public IListTarget {
public:
    explicit ComboListTarget(QComboBox& combo) : combo_(combo) {}
    QString ListName() const override;
    void ClearItems() override;
    void AddItem(const QString& text, std::optional<int> data) override;
    void InsertItem(int index, const QString& text) override;
    int ItemCount() const override;
    void SelectItem(int index) override;

private:
    QComboBox& combo_;
};
