#pragma once

#include "files/out/unArquivosEnviados.h"
#include "files/out/unProtocolo.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TQReportPreview;

// "Consulta de Arquivos Gerados para Envio à MOLVI": every file the program
// generated for the bank (termination files, resend and balance requests),
// with the employers and workers each carries; a termination file is saved
// again into a new envelope, a file's registry entry deleted with all that
// was kept for it, a file's list printed, and files, employers and workers
// looked for.
class TfrmArquivosEnviados final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmArquivosEnviados(QWidget* parent = nullptr);
    ~TfrmArquivosEnviados() override;

    // Reads the registry's files; false when there is none.
    bool LoadFiles();

    // How the report is shown: the preview window by default (tests look at
    // the report instead).
    using PreviewRunner = std::function<void(TQReportPreview&)>;
    void SetPreviewRunner(PreviewRunner runner) { previewRunner_ = std::move(runner); }

    QTabWidget* Pages() const { return pages_; }
    QTabWidget* DetailPages() const { return details_; }
    QTableWidget* FileGrid() const { return fileGrid_; }
    QTableWidget* EmployerGrid() const { return employerGrid_; }
    QTableWidget* WorkerGrid() const { return workerGrid_; }

    // The buttons' work, as their clicks run it.
    void Print();
    void Delete();
    void SaveAgain();
    void Locate();
    // The "Detalhes" page of the selected file; false (back on the file
    // list) when there is none to show.
    bool ShowDetails();

    // Grid columns, for the tests.
    enum FileColumn {
        kStatus,
        kType,
        kDescription,
        kGenerated,
        kFileName,
        kGeneratedText,
        kValid,
        kProtocol,
        kIdentifier,
        kAttended
    };
    enum EmployerColumn { kInscription, kCompany, kDate, kTotal, kTypedLine, kPaymentDate, kInscriptionType };
    enum WorkerColumn { kPis, kName, kAdmission, kWorkerTotal };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A registry row as the file list shows it.
    struct FileRow {
        QString identifier;
        int type = 0;
        QString description;
        TDateTime generated = TDateTime::Null();
        QString name;
        QString valid;
        QString protocol;
        QString attended;
    };
    void FillFiles();
    void FillEmployers();
    void FillWorkers();
    void SortFiles(int column, bool toggle);
    void SortEmployers(int column, bool toggle);
    void SortWorkers(int column, bool toggle);
    int SelectedFile() const;     // index into files_, or -1
    int SelectedEmployer() const; // index into employers_, or -1
    void SelectFile(int index);
    bool LoadDetails();
    void BackToList();
    void PageChanging(int index);
    void DetailChanging(int index);
    bool EnterWorkers();
    void ShowEmployerColumns(int fileType);
    void ShowProtocolField();
    void UpdateButtons();
    // Across the registry: the files carrying an inscription or a PIS.
    void LocateAcrossFiles(bool byPis, const QString& value);
    bool SelectEmployerByInscription(const QString& value);
    bool SelectWorkerByPis(const QString& value);

    QTabWidget* pages_;
    QTabWidget* details_;
    QTableWidget* fileGrid_;
    QTableWidget* employerGrid_;
    QTableWidget* workerGrid_;
    QLineEdit* fileKind_;
    QLineEdit* generated_;
    QLabel* protocolLabel_;
    QLineEdit* protocol_;
    QLabel* collectionLabel_;
    QLineEdit* collection_;
    QLineEdit* barcode_;
    QPushButton* close_;
    QPushButton* print_;
    QPushButton* delete_;
    QPushButton* save_;
    QPushButton* locate_;

    TProtocolo registry_;
    std::vector<FileRow> files_;
    std::vector<TEnvioEmpresa> employers_;
    std::vector<TEnvioEmpregado> workers_;
    QString employersOf_; // identifier of the file whose employers are loaded
    QString workersOf_;   // identifier and inscription whose workers are loaded
    int fileSort_ = kGenerated;
    Qt::SortOrder fileOrder_ = Qt::AscendingOrder;
    int employerSort_ = -1;
    Qt::SortOrder employerOrder_ = Qt::AscendingOrder;
    int workerSort_ = -1;
    Qt::SortOrder workerOrder_ = Qt::AscendingOrder;
    int loadedType_ = 0; // file type of the loaded employers
    PreviewRunner previewRunner_;
};

// "Seleção de Arquivo": the files a search found, to pick one.
class TfrmSelecaoArquivo final : public QDialog {
    Q_OBJECT
public:
    TfrmSelecaoArquivo(const QList<TArquivoEncontrado>& found, QWidget* parent = nullptr);
    // The chosen entry of `found`, or none when closed with "&Fechar".
    std::optional<int> Chosen() const { return chosen_; }
    QTableWidget* Grid() const { return grid_; }

    // Opens the dialog modally.
    static std::optional<int> Choose(const QList<TArquivoEncontrado>& found, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Select();
    QTableWidget* grid_;
    std::optional<int> chosen_;
};

// "E&xibir > Arquivos &Gerados para Envio à MOLVI": the window on every
// generated file; "AE0310" and no window when there is none. Answers whether
// the window was shown.
bool ShowArquivosEnviados(QWidget* parent);
