#pragma once

#include <QComboBox>
#include <QElapsedTimer>

// A drop-down of entries that start with their code ("2 - Optante", "SP",
// "I4 - ..."): the code is the text before the first blank, and it is what
// the form reads and sets. Typing a code selects its entry.
//
// Two ways of typing, as the forms need them:
// - choice from the list only (the default): the keys typed in quick
//   succession make up a code; its entry, or else the first whose code
//   starts with it, is selected. Delete or Backspace selects the empty
//   entry (none selected when the list has no empty entry).
// - typing (SetTyping): the field holds the code typed, without completion;
//   an entry whose code equals it (letter case aside) is selected, and an
//   entry chosen from the list writes its code.
// Alt+Down or F4 opens the list, Escape closes it.
class CodeComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CodeComboBox(QWidget* parent = nullptr);

    void SetTyping(bool typing);
    bool IsTyping() const { return isEditable(); }
    // Typing: the longest code that can be typed.
    void SetMaxCodeLength(int length);

    // Filled from the query through the program's list loading (FillList):
    // sorted, with an empty first entry when asked; a list of one entry gets
    // it selected.
    void Fill(const QString& sql, bool addEmptyFirst = false);
    // As Fill, each code padded with zeros on the left to the width.
    void FillPadded(const QString& sql, int width);
    // One entry "code - description" (the code alone without a description).
    void AddEntry(const QString& code, const QString& description = QString());

    static QString CodeOf(const QString& entryText);
    // The entry of that code (letter case aside), or -1.
    int FindCode(const QString& code) const;

    // The selected entry's code; typing: the code typed when no entry has it;
    // empty for none.
    QString Code() const;
    // The selected entry's text after "code - ".
    QString Description() const;
    // Selects the entry of that code; false, and nothing selected nor
    // typed, when there is none.
    bool SetCode(const QString& code);
    // Nothing selected, nothing typed.
    void ClearChoice();

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void TypedCode(const QString& typed);
    void ShowCodeOfCurrent();

    QString searched_;
    QElapsedTimer sinceKey_;
};
