#pragma once

#include "engine/pagesource.h"

#include <QDialog>
#include <QPrinter>

#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QScrollArea;
class QToolButton;

namespace kv::ui {

namespace preview_detail {
class PageView;
class PreviewArea;
}  // namespace preview_detail

// The print preview: shows a finished document page by page, zooms, pages, prints, sets up the
// printer and saves the pages as a PDF file. Toolbar `ToolBar_print` (TB_allscr 整页, TB_auto 页宽,
// TB_100 自动 with its zoom menu, TB_first, TB_PRI, TB_NEXT, TB_LAST, TB_PRINTSETUP, TB_PRINT,
// TB_SAVE, TB_EXIT), the page area `QRP_print` and the status bar `StBar_print`. F9 prints, Esc
// closes. The document must outlive the window.
class TForm_preview : public QDialog {
    Q_OBJECT
public:
    explicit TForm_preview(const kv::report::PageSource& doc, const QString& documentName = {},
                           QWidget* parent = nullptr);
    ~TForm_preview() override;

    const kv::report::PageSource& document() const { return doc_; }
    int currentPage() const { return current_; }  // 1-based; 0 for a document without pages
    int pagesAvailable() const;
    int zoom() const { return zoom_; }            // percent
    // The texts of the status bar's two panels.
    QString statusText(int panel) const;
    // The zoom entry ticked in the menu of 自动, or 0 when none is.
    int checkedZoomEntry() const;

    // Paints the pages the printer's range asks for (all, from/to, or the current page) on
    // `printer`. False when the printer cannot be started.
    bool printTo(QPrinter& printer);
    // Writes every page into a PDF file at `path`, replacing a file of that name only when the
    // whole file could be written. False when it cannot be written.
    bool savePdf(const QString& path);

public slots:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void goToPage(int page);
    void zoomToFitPage();
    void zoomToFitWidth();
    void zoomTo100();
    // A zoom from the menu (10 to 400): sets it and ticks its entry alone.
    void setZoomEntry(int percent);
    void print();
    void printerSetup();
    void save();
    // Re-reads the number of pages (a document still being prepared grows).
    void refreshStatus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Fit { None, Page, Width };

    void applyZoom(int percent, Fit fit);
    void refit();
    void zoomByMouse(int delta);
    void uncheckZoomEntries();
    void showMousePosition();
    bool ensurePrinter();

    friend TForm_preview* openPreview(QWidget*, std::shared_ptr<const kv::report::PageSource>, const QString&);

    const kv::report::PageSource& doc_;
    std::shared_ptr<const kv::report::PageSource> keepAlive_;  // for windows opened without waiting
    QString documentName_;
    QPrinter printer_;
    int current_ = 0;
    int zoom_ = 100;
    Fit fit_ = Fit::None;

    preview_detail::PreviewArea* area_ = nullptr;
    preview_detail::PageView* view_ = nullptr;
    QLabel* panel0_ = nullptr;
    QLabel* panel1_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* last_ = nullptr;
    QToolButton* printButton_ = nullptr;
    QActionGroup* zoomEntries_ = nullptr;
};

// Shows `doc` in a preview and waits until the user closes it.
void showPreview(QWidget* parent, const kv::report::PageSource& doc, const QString& documentName = {});

// Opens a preview without waiting; the window keeps the document alive and deletes itself when
// closed. Several can be open at once.
TForm_preview* openPreview(QWidget* parent, std::shared_ptr<const kv::report::PageSource> doc,
                           const QString& documentName = {});

}  // namespace kv::ui
