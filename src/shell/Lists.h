#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QCollator;

// The order of the drop-down lists: Portuguese (Brazil) collation, letter
// case ignored ("Água" before "Zinco", "ação" before "acre"). Where this
// machine cannot collate Portuguese (Qt without ICU and no pt_BR locale) it
// falls back to CompareFoldedTexts. One object per thread.
class TListOrder {
public:
    TListOrder();
    ~TListOrder();
    TListOrder(const TListOrder&) = delete;
    TListOrder& operator=(const TListOrder&) = delete;
    // Negative, 0 or positive as a sorts before, with or after b.
    int Compare(const QString& a, const QString& b) const;
    bool UsesCollator() const { return collator_ != nullptr; }

private:
    std::unique_ptr<QCollator> collator_;
};
// The fallback order: accents and letter case folded away ("Água" as "agua"),
// ties broken by the case-insensitive code-point order.
int CompareFoldedTexts(const QString& a, const QString& b);

// A drop-down list as the loaders see it: the windows adapt their combo boxes
// to it, headless code uses TStringListTarget.
class IListTarget {
public:
    virtual ~IListTarget() = default;
    virtual QString ListName() const = 0;  // the control's name ("cmbCBO" keeps its blanks)
    virtual void ClearItems() = 0;
    virtual void AddItem(const QString& text, std::optional<int> data) = 0;
    virtual void InsertItem(int index, const QString& text) = 0;
    virtual int ItemCount() const = 0;
    virtual void SelectItem(int index) = 0;
};

class TStringListTarget final : public IListTarget {
public:
    explicit TStringListTarget(QString name = QString()) : name_(std::move(name)) {}
    QString ListName() const override { return name_; }
    void ClearItems() override;
    void AddItem(const QString& text, std::optional<int> data) override;
    void InsertItem(int index, const QString& text) override;
    int ItemCount() const override { return static_cast<int>(texts_.size()); }
    void SelectItem(int index) override { selected_ = index; }

    const QStringList& Texts() const { return texts_; }
    std::optional<int> Data(int index) const { return data_.value(index); }
    int Selected() const { return selected_; }

private:
    QString name_;
    QStringList texts_;
    QList<std::optional<int>> data_;
    int selected_ = -1;
};

// Fills the list from the first column of the query (its second column, when
// there is one, as each item's integer), sorted once in TListOrder; optionally
// with an empty first item and a "Todos" item; a list of one item gets it
// selected.
void FillList(IListTarget& list, const QString& sql, bool addEmptyFirst = false, bool addTodos = false);
// As FillList, each text padded on the left with zeros to the width.
void FillListPadded(IListTarget& list, const QString& sql, int width);

// The environment folders under "SOFTWARE/MOLVI/VRN/" + subkey of the
// machine-wide settings store; the program folder for a missing key and for
// any value that is not an existing folder.
QStringList ReadEnvironmentFolders(const QString& subkey, const QStringList& valueNames);
// Deletes every file of the folder (subfolders stay).
void DeleteAllFiles(const QString& folder);
// Payroll-loan flags off and every loan contract deleted.
void ClearLoanFlags();
// After a payroll import: vacancy-replacement flags off; loan flags off when
// the first flagged bond has no complete loan contract.
void ClearImportFlags();
