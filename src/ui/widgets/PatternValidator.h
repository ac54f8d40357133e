#pragma once

#include <QValidator>

// Lays what is typed into a fixed pattern while it is typed. In the pattern
// '9' takes a digit and 'A' a letter or digit (letters upper-cased); every
// other character is a literal, written only once a typed character follows
// it. A half-typed CNPJ therefore reads "12.345" rather than
// "12.345.   /    -  ", and the caret stays after the character just typed.
// The literals may be typed or pasted too: they are skipped.
//
// Every text that fits is acceptable, complete or not, so that a field left
// half-filled still reports its change and its exit; IsComplete tells the two
// apart.
class PatternValidator final : public QValidator {
    Q_OBJECT
public:
    explicit PatternValidator(const QString& pattern, QObject* parent = nullptr);

    const QString& Pattern() const { return pattern_; }
    // How many characters the pattern takes.
    int Capacity() const { return capacity_; }
    // The typed characters of the text, literals left out; the text as given
    // when it holds a character the pattern cannot take.
    QString Entered(const QString& text) const;
    // The characters laid into the pattern, with no literal after the last.
    QString Lay(const QString& entered) const;
    bool IsComplete(const QString& text) const { return Entered(text).size() == capacity_; }
    // The pattern with "_" in each place: what an empty field shows in grey.
    QString Placeholder() const;

    State validate(QString& input, int& pos) const override;

private:
    // The typed characters (upper-cased where the pattern asks) and how many
    // of them stand before pos; false when the text does not fit the pattern.
    bool Read(const QString& text, int pos, QString& entered, int& beforePos) const;
    bool Takes(QChar place, QChar c) const;

    QString pattern_;
    QString places_; // the pattern's place characters in order ('9' or 'A')
    int capacity_ = 0;
};
