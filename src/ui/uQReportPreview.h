#pragma once

#include <QDialog>
#include <QFlags>
#include <QPrinter>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QKeyEvent;
class QLabel;
class QMenuBar;
class QPrintPreviewWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolBar;
class TReportDocument;

// The buttons of the preview's toolbar that can be switched on and off. Save
// and load have no button of their own here but keep their place in the set.
enum class TPreviewButton : unsigned {
    Printer = 1u << 0,
    ExportPDF = 1u << 1,
    FirstPage = 1u << 2,
    PriorPage = 1u << 3,
    NextPage = 1u << 4,
    LastPage = 1u << 5,
    ZoomIn = 1u << 6,
    ZoomOut = 1u << 7,
    Zoom = 1u << 8,
    SaveReport = 1u << 9,
    LoadReport = 1u << 10,
};
using TEnabledButtons = QFlags<TPreviewButton>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TEnabledButtons)
// Every button: what both report frames use.
TEnabledButtons AllPreviewButtons();

// "Progresso de Impressão": the small window shown while pages go to the
// printer, with a gauge of copies × pages and the percentage done.
class TfrmProgressoImpressao final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProgressoImpressao(int total, QWidget* parent = nullptr);
    // Pages printed (a page the printer copies itself counts once per copy).
    void Advance(int pages = 1);
    bool Cancelled() const { return cancelled_; }
    int Done() const { return done_; }
    QString Text() const;

private:
    QProgressBar* bar_;
    QLabel* text_;
    int total_;
    int done_ = 0;
    bool cancelled_ = false;
};

// The report preview: shows a prepared report page by page, zooms it, prints
// it through the print dialog and exports it to PDF. The report is not owned.
//
// The page header prints the page count, so the report is prepared (laid out
// with its pages numbered against the total) right before it is shown and
// again before each printing: the page counter starts over each time.
class TQReportPreview final : public QDialog {
    Q_OBJECT
public:
    explicit TQReportPreview(QWidget* parent = nullptr);
    ~TQReportPreview() override;

    void SetRelatorio(TReportDocument* report) { report_ = report; }
    TReportDocument* Relatorio() const { return report_; }
    void SetTituloPreview(const QString& title) { title_ = title; }
    const QString& TituloPreview() const { return title_; }
    void SetDefaultZoom(int percent) { defaultZoom_ = percent; }
    int DefaultZoom() const { return defaultZoom_; }
    void SetButtonsFlat(bool flat);
    bool ButtonsFlat() const { return flat_; }
    void SetEnabledButtons(TEnabledButtons buttons);
    TEnabledButtons EnabledButtons() const { return enabled_; }

    // Asked before the window closes; answering false keeps it open.
    std::function<bool()> OnCloseQuery;

    // Prepares the report and opens the modal window on its pages; answers
    // the dialog result (0 when there was no report).
    int Preview();
    // Prepares the report and shows its pages in the window without opening
    // it (Preview opens it; tests show it themselves).
    bool PreparePreview();
    // Prepares the report and prints every page on the default printer,
    // without the window.
    bool Print();
    // Asks for the file name and exports; a blank name does nothing.
    void ExportToPdf();
    // Writes the prepared report to that file as PDF; a blank name does
    // nothing and answers false.
    bool ExportToPdf(const QString& path);
    // Prints the pages the printer's range asks for, as many copies as it
    // asks for, with the progress window. Failures show the printing error.
    bool PrintOn(QPrinter& printer);

    // The page shown (1-based), the page count and the zoom percent.
    int CurrentPage() const { return page_; }
    int PageCount() const;
    int Zoom() const { return zoom_; }
    QString StatusText() const;

    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void SetZoom(int percent);
    // What a click on the page does: the next zoom of the list up or down,
    // as the zoom-in or zoom-out button is down.
    void StepZoom();
    bool ZoomingIn() const;

    // The zoom box's list (10% to 500%).
    static const std::vector<int>& ZoomSteps();

signals:
    void OpenQuery();
    void BeforePreview();
    void AfterPreview();
    void BeforePrint();
    void AfterPrint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void BuildMenu();
    void BuildToolBar();
    bool Prepare();
    void PaintPreview(QPrinter* printer);
    void ShowPage(int page);
    void ApplyZoomBox();
    void ShowZoom();
    bool ZoomBoxKey(QKeyEvent* key);
    void PrintWithDialog();
    void PrintDirectly();
    void PrintingFailed();

    TReportDocument* report_ = nullptr;
    QString title_;
    int defaultZoom_ = 100;
    bool flat_ = true;
    TEnabledButtons enabled_;

    QPrinter printer_;
    QPrintPreviewWidget* view_ = nullptr;
    QMenuBar* menu_ = nullptr;
    QToolBar* tools_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QStatusBar* status_ = nullptr;
    QLabel* statusText_ = nullptr;
    QActionGroup* zoomMode_ = nullptr;
    QAction* print_ = nullptr;
    QAction* first_ = nullptr;
    QAction* prior_ = nullptr;
    QAction* next_ = nullptr;
    QAction* last_ = nullptr;
    QAction* zoomIn_ = nullptr;
    QAction* zoomOut_ = nullptr;
    QAction* zoomBoxAction_ = nullptr;
    QAction* export_ = nullptr;
    QAction* close_ = nullptr;
    int page_ = 0;
    int zoom_ = 100;
};
