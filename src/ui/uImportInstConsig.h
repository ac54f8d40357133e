#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;
class TAtualizaInstituicao;

// "Carga > Instituição Consig&natária": the consignee institutions
// downloaded from the bank's server and merged, the progress bar and status
// following the update, its message at the end ("0078" when done); the
// timer closes the window once the update ended.
class TfrmImportInstConsig final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportInstConsig(QWidget* parent = nullptr);
    ~TfrmImportInstConsig() override;

    // Runs the update with the window shown; true when it was done.
    // `refresh` is the main window's refresh after a successful update.
    bool Run(TAtualizaInstituicao& update, const std::function<void()>& refresh = {});

private:
    QProgressBar* bar_;
    QLabel* status_;
    QTimer* timer_;
};

// Opens the window on the bank's server as "confServer.txt" names it.
bool UpdateInstitutions(QWidget* parent, const std::function<void()>& refresh = {});
