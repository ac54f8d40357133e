#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "Backup do Sistema": writes the whole register into one archive in the
// folder "Backup" of the program folder, under the name the user confirms.
class TfrmBackup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackup(QWidget* parent = nullptr);
    // True once an archive was written.
    bool Written() const { return written_; }

private:
    void Avancar();
    void ShowStatus(const QString& text);
    QLabel* status_ = nullptr;
    QPushButton* avancar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    bool written_ = false;
};

// "Restaurar Backup": replaces the whole register by an archive's, the
// current archive or (olderFormat) the comma-separated one of 1.3.3.
class TfrmRestaurarBackup : public QDialog {
    Q_OBJECT
public:
    TfrmRestaurarBackup(bool olderFormat, QWidget* parent = nullptr);
    // True once the register was replaced: the caller rebuilds its tree.
    bool Restored() const { return restored_; }

private:
    void Avancar();
    void ShowStatus(const QString& text);
    bool olderFormat_;
    QLabel* status_ = nullptr;
    QPushButton* avancar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    bool restored_ = false;
};

// The windows as the menus and the first-entry window open them, modally.
// True when an archive was written.
bool MakeBackup(QWidget* parent);
// True when the register was replaced (the payment date and the pro-rata
// edital date are already reloaded; the caller rebuilds its tree).
bool RestoreBackup(QWidget* parent, bool olderFormat);
