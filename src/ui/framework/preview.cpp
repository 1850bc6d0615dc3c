/*
 * Shows a paged document on screen and sends it to a printer or a PDF file. The form keeps the
 * current page (counted from 1), the zoom and the fit mode; page changes and zoom changes both end
 * in applyZoom, which sizes the PageView and has it repaint from the document. Resizing leads to
 * refit, which works out a new percentage while a fit mode is on. The document is held by
 * reference, so it must outlive the window: showPreview blocks until closing, and openPreview
 * stores a shared pointer in the form.
 */
#include "framework/preview.h"
#include "framework/filedialogs.h"

#include "db/error.h"
#include "engine/output.h"

#include "framework/messages.h"
#include "text/makercredit.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace kv::ui {

namespace preview_detail {

constexpr int kMargin = 10;  // grey border around the page

// The current page, drawn at the current zoom.
class PageView : public QWidget {
public:
    PageView(const kv::report::PageSource& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
        setObjectName(QStringLiteral("QRP_page"));
        setMouseTracking(true);
        setCursor(Qt::OpenHandCursor);
    }
    // The widget is larger than the page by the border on both sides: a page of 794 x 1123 pixels
    // gives a widget of 814 x 1143.
    void show(int pageIndex, QSize pagePixels) {
        index_ = pageIndex;
        page_ = pagePixels;
        resize(page_ + QSize(2 * kMargin, 2 * kMargin));
        update();
    }
    QSize pageSize() const { return page_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect page(QPoint(kMargin, kMargin), page_);
        // The shadow sticks out 3 pixels to the right and below, which fits inside the 10 pixel
        // border.
        p.fillRect(page.translated(3, 3), QColor(90, 90, 90));
        p.fillRect(page, Qt::white);
        if (index_ < 0 || index_ >= doc_.pageCount()) return;
        p.save();
        // Clipping keeps drawing that runs past the page edge out of the border and the shadow.
        p.setClipRect(page);
        // The page starts from the state a printer's painter has, whatever the area's colours are.
        p.setPen(QPen(Qt::black));
        p.setBrush(Qt::NoBrush);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        doc_.paintPage(index_, p, QRectF(page));
        p.restore();
    }

private:
    const kv::report::PageSource& doc_;
    int index_ = -1;
    QSize page_;
};

// The scrolling page area: dragging with the left or middle button moves the page with the
// mouse, the right button zooms out, a double-click zooms in.
class PreviewArea : public QScrollArea {
public:
    explicit PreviewArea(QWidget* parent) : QScrollArea(parent) {
        setObjectName(QStringLiteral("QRP_print"));
        setAlignment(Qt::AlignCenter);
        setBackgroundRole(QPalette::Dark);
        setWidgetResizable(false);
        viewport()->setMouseTracking(true);
        viewport()->setCursor(Qt::OpenHandCursor);
    }
    // Set by the form after construction. They are empty until then, and since a resize can arrive
    // early, each is tested before it is called.
    std::function<void(int)> onZoomStep;
    std::function<void()> onMouseMoved;
    std::function<void()> onResized;
    bool dragging() const { return dragging_; }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton || e->button() == Qt::MiddleButton) {
            dragging_ = true;
            // Positions are taken on the screen rather than in the widget, because the page moves
            // under the pointer during a drag and would shift widget coordinates with it.
            pressAt_ = e->globalPosition().toPoint();
            startH_ = horizontalScrollBar()->value();
            startV_ = verticalScrollBar()->value();
            setDragCursor(Qt::ClosedHandCursor);
        } else if (e->button() == Qt::RightButton && onZoomStep) {
            onZoomStep(-10);
        }
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (dragging_) {
            const QPoint moved = e->globalPosition().toPoint() - pressAt_;
            // Subtracting makes the page follow the hand: with the bar at 100, moving the mouse 30
            // pixels to the right sets it to 70. The offset is measured from the press, so limits
            // hit on the way add up to no drift.
            horizontalScrollBar()->setValue(startH_ - moved.x());
            verticalScrollBar()->setValue(startV_ - moved.y());
        }
        if (onMouseMoved) onMouseMoved();
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (dragging_ && (e->button() == Qt::LeftButton || e->button() == Qt::MiddleButton)) {
            dragging_ = false;
            setDragCursor(Qt::OpenHandCursor);
        }
        e->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (onZoomStep) onZoomStep(+10);
        e->accept();
    }
    void resizeEvent(QResizeEvent* e) override {
        QScrollArea::resizeEvent(e);
        if (onResized) onResized();
    }

private:
    // The viewport and the page widget each have a cursor of their own, so both are changed.
    // widget() is null until the form calls setWidget.
    void setDragCursor(Qt::CursorShape shape) {
        viewport()->setCursor(shape);
        if (widget()) widget()->setCursor(shape);
    }
    bool dragging_ = false;
    QPoint pressAt_;
    int startH_ = 0;
    int startV_ = 0;
};

}  // namespace preview_detail

using preview_detail::PageView;
using preview_detail::PreviewArea;

namespace {

// The constructor ticks the entry at index 4, which is 100, by its position; a change to this list
// has to be matched there.
const int kZoomEntries[] = {10, 20, 50, 75, 100, 150, 200, 400};
const QString kNoPrinter = QStringLiteral("没有找到或系统没有安装默认打印机!");

// The document's own page size and orientation, without margins: layouts carry their margins.
}  // namespace

// Creation order matters: refreshStatus uses next_, last_ and panel1_, and applyZoom uses view_
// and current_, so both are called only at the end.
TForm_preview::TForm_preview(const kv::report::PageSource& doc, const QString& documentName, QWidget* parent)
    : QDialog(parent), doc_(doc), documentName_(documentName), printer_(QPrinter::HighResolution) {
    setObjectName(QStringLiteral("TForm_preview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    // Full page puts the origin at the corner of the paper instead of the printable area.
    printer_.setFullPage(true);
    printer_.setPageLayout(kv::report::pageLayoutOf(doc_));
    printer_.setDocName(documentName_.isEmpty() ? QStringLiteral("Korvex软件") : documentName_);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar_print"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    const auto add = [&](const char* name, const QString& text, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(toolbar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        // Clicking a tool button leaves the keyboard focus where it was, so the scroll keys keep
        // working on the page.
        b->setFocusPolicy(Qt::NoFocus);
        toolbar->addWidget(b);
        return b;
    };
    connect(add("TB_allscr", QStringLiteral("整页"), QStyle::SP_TitleBarNormalButton), &QToolButton::clicked, this,
            &TForm_preview::zoomToFitPage);
    connect(add("TB_auto", QStringLiteral("页宽"), QStyle::SP_ToolBarHorizontalExtensionButton), &QToolButton::clicked,
            this, &TForm_preview::zoomToFitWidth);
    QToolButton* hundred = add("TB_100", QStringLiteral("自动"), QStyle::SP_FileDialogContentsView);
    connect(hundred, &QToolButton::clicked, this, &TForm_preview::zoomTo100);
    auto* menu = new QMenu(hundred);
    menu->setObjectName(QStringLiteral("PopupMenu_zoom"));
    zoomEntries_ = new QActionGroup(this);
    // Optional exclusivity allows no entry to be ticked, which is the state while the zoom comes
    // from a fit mode or from the mouse.
    zoomEntries_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int z : kZoomEntries) {
        QAction* a = menu->addAction(QStringLiteral("%1%").arg(z));
        a->setObjectName(QStringLiteral("Zoom_%1").arg(z));
        a->setCheckable(true);
        a->setData(z);
        zoomEntries_->addAction(a);
        connect(a, &QAction::triggered, this, [this, z] { setZoomEntry(z); });
    }
    hundred->setMenu(menu);
    // A click on the button itself sets 100%, while its arrow opens the list of percentages.
    hundred->setPopupMode(QToolButton::MenuButtonPopup);
    toolbar->addSeparator();
    connect(add("TB_first", QStringLiteral("首页"), QStyle::SP_MediaSkipBackward), &QToolButton::clicked, this,
            &TForm_preview::firstPage);
    connect(add("TB_PRI", QStringLiteral("上页"), QStyle::SP_MediaSeekBackward), &QToolButton::clicked, this,
            &TForm_preview::previousPage);
    next_ = add("TB_NEXT", QStringLiteral("下页"), QStyle::SP_MediaSeekForward);
    connect(next_, &QToolButton::clicked, this, &TForm_preview::nextPage);
    last_ = add("TB_LAST", QStringLiteral("尾页"), QStyle::SP_MediaSkipForward);
    connect(last_, &QToolButton::clicked, this, &TForm_preview::lastPage);
    toolbar->addSeparator();
    connect(add("TB_PRINTSETUP", QStringLiteral("打印设置"), QStyle::SP_FileDialogDetailedView), &QToolButton::clicked,
            this, &TForm_preview::printerSetup);
    printButton_ = add("TB_PRINT", QStringLiteral("   打印   "), QStyle::SP_DialogApplyButton);
    printButton_->setToolTip(QStringLiteral("打印：F9"));
    connect(printButton_, &QToolButton::clicked, this, &TForm_preview::print);
    connect(add("TB_SAVE", QStringLiteral("保存"), QStyle::SP_DialogSaveButton), &QToolButton::clicked, this,
            &TForm_preview::save);
    toolbar->addSeparator();
    connect(add("TB_EXIT", QStringLiteral("退出"), QStyle::SP_DialogCloseButton), &QToolButton::clicked, this,
            &TForm_preview::reject);

    area_ = new PreviewArea(this);
    view_ = new PageView(doc_, area_);
    area_->setWidget(view_);
    // Connected after view_ is set, because refit and applyZoom use it as soon as the area reports
    // a resize.
    area_->onZoomStep = [this](int delta) { zoomByMouse(delta); };
    area_->onMouseMoved = [this] { showMousePosition(); };
    area_->onResized = [this] { refit(); };

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StBar_print"));
    status->setSizeGripEnabled(false);
    panel0_ = new QLabel(status);
    panel0_->setObjectName(QStringLiteral("StBar_print_0"));
    panel0_->setMinimumWidth(150);  // wider when the credit needs it
    panel0_->setAlignment(Qt::AlignCenter);
    panel0_->setText(kv::makerCredit());  // the same credit as on the printed page
    panel1_ = new QLabel(status);
    panel1_->setObjectName(QStringLiteral("StBar_print_1"));
    status->addWidget(panel0_);
    status->addWidget(panel1_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(area_, 1);
    layout->addWidget(status);

    // Pages count from 1 here, and 0 means a document without pages.
    current_ = doc_.pageCount() > 0 ? 1 : 0;
    applyZoom(100, Fit::None);
    zoomEntries_->actions().at(4)->setChecked(true);  // 100%
    area_->setFocus();
    refreshStatus();
}

TForm_preview::~TForm_preview() = default;

// A negative count is treated as no pages, so callers can rely on 0 or more.
int TForm_preview::pagesAvailable() const { return std::max(0, doc_.pageCount()); }

QString TForm_preview::statusText(int panel) const { return panel == 0 ? panel0_->text() : panel1_->text(); }

// Returns 0 when no entry is ticked, that is, after a fit or a mouse zoom.
int TForm_preview::checkedZoomEntry() const {
    const QAction* a = zoomEntries_->checkedAction();
    return a ? a->data().toInt() : 0;
}

// Reads the page count again and pulls current_ back into range: page 5 of a document that now has
// 3 becomes 3. With no pages current_ ends at 0 and both forward buttons are disabled.
void TForm_preview::refreshStatus() {
    const int pages = pagesAvailable();
    if (current_ > pages) current_ = pages;
    if (current_ < 1 && pages > 0) current_ = 1;
    next_->setEnabled(current_ < pages);
    last_->setEnabled(current_ < pages);
    panel1_->setText(QStringLiteral(" 第 %1 页  总 %2 页").arg(current_).arg(pages));
}

// Writes the page and the count, not coordinates. The text differs from that of refreshStatus in
// one word and stays until refreshStatus runs again.
void TForm_preview::showMousePosition() {
    panel1_->setText(QStringLiteral(" 第 %1 页  共 %2 页").arg(current_).arg(pagesAvailable()));
}

// Takes any number and clamps it: in a document of 3 pages, 9 becomes 3 and 0 becomes 1. The
// navigation slots depend on this and do not check the upper end themselves.
void TForm_preview::goToPage(int page) {
    const int pages = pagesAvailable();
    // The lower bound drops to 0 for an empty document, since std::clamp requires that it does not
    // exceed the upper one.
    const int target = std::clamp(page, pages > 0 ? 1 : 0, pages);
    if (target != current_) {
        current_ = target;
        // Same zoom and fit as before; the call is made because applyZoom is what hands the new
        // page index to the view.
        applyZoom(zoom_, fit_);
        area_->verticalScrollBar()->setValue(0);
    }
    refreshStatus();
}

void TForm_preview::firstPage() { goToPage(1); }
void TForm_preview::previousPage() { goToPage(std::max(1, current_ - 1)); }
void TForm_preview::nextPage() { goToPage(current_ + 1); }
void TForm_preview::lastPage() { goToPage(pagesAvailable()); }

// Turns the page size into pixels, at 25.4 mm to the inch. A page of 210 x 297 mm at 96 dpi and
// 100% becomes 794 x 1123 pixels, at 50% 397 x 561. Passing Fit::None ends automatic fitting;
// another mode keeps it active for later resizes.
void TForm_preview::applyZoom(int percent, Fit fit) {
    zoom_ = std::clamp(percent, 1, 400);
    fit_ = fit;
    const QSizeF mm = doc_.pageSizeMm();
    const double dpiX = view_->logicalDpiX() * zoom_ / 100.0;
    const double dpiY = view_->logicalDpiY() * zoom_ / 100.0;
    // At least one pixel each way, so a tiny zoom or an empty page size still gives a valid widget
    // size.
    const QSize pixels(std::max(1, int(std::lround(mm.width() / 25.4 * dpiX))),
                       std::max(1, int(std::lround(mm.height() / 25.4 * dpiY))));
    // Converts to the view's count from 0; with no pages this passes -1 and the sheet stays blank.
    view_->show(current_ - 1, pixels);
}

void TForm_preview::refit() {
    if (fit_ == Fit::None) return;
    const QSizeF mm = doc_.pageSizeMm();
    // Both sizes are divisors below, so a page without a size keeps its present zoom.
    if (mm.width() <= 0 || mm.height() <= 0) return;
    const double w100 = mm.width() / 25.4 * view_->logicalDpiX();
    const double h100 = mm.height() / 25.4 * view_->logicalDpiY();
    // maximumViewportSize is the area without scroll bars. Using the current viewport would make
    // the result depend on whether a bar happens to be showing.
    const QSize room = area_->maximumViewportSize() - QSize(2 * preview_detail::kMargin, 2 * preview_detail::kMargin);
    double z = room.width() / w100;
    if (fit_ == Fit::Page) {
        z = std::min(z, room.height() / h100);
    } else if (h100 * z > room.height()) {
        // The page will be taller than the window, so the vertical scroll bar takes its place.
        z = (room.width() - area_->verticalScrollBar()->sizeHint().width()) / w100;
    }
    // Rounded down, as rounding up could make the page slightly larger than the room and bring up
    // a scroll bar.
    const int percent = std::max(1, int(std::floor(z * 100)));
    // Stops the cycle: applyZoom resizes the view, which may show or hide a scroll bar, which
    // resizes the area and calls refit again. The second pass gets the same percentage and ends
    // here.
    if (percent != zoom_) applyZoom(percent, fit_);
}

void TForm_preview::zoomToFitPage() {
    uncheckZoomEntries();
    // The mode is set before the call because refit returns at once while it is None. It also
    // stays set, so later resizes fit again.
    fit_ = Fit::Page;
    refit();
}

void TForm_preview::zoomToFitWidth() {
    uncheckZoomEntries();
    fit_ = Fit::Width;
    refit();
}

void TForm_preview::zoomTo100() { setZoomEntry(100); }

void TForm_preview::setZoomEntry(int percent) {
    applyZoom(percent, Fit::None);
    // Clicking an entry that is already ticked unticks it before this slot runs, so the marks are
    // cleared and set anew from the percentage. A value that is not in the list leaves none
    // ticked.
    uncheckZoomEntries();
    for (QAction* a : zoomEntries_->actions())
        if (a->data().toInt() == percent) a->setChecked(true);
}

void TForm_preview::uncheckZoomEntries() {
    for (QAction* a : zoomEntries_->actions()) a->setChecked(false);
}

// The limits are tested before the step: from 25 a step down still goes to 15, and the next is
// refused. Upwards applyZoom clamps, so 395 becomes 400. A mouse step also ends a fit mode.
void TForm_preview::zoomByMouse(int delta) {
    if (delta < 0 && zoom_ <= 20) return;
    if (delta > 0 && zoom_ >= 400) return;
    uncheckZoomEntries();
    applyZoom(zoom_ + delta, Fit::None);
}

// Called before a printer dialog is opened; tells the user when the system lists no printer.
bool TForm_preview::ensurePrinter() {
    if (!QPrinterInfo::availablePrinters().isEmpty()) return true;
    error(this, kCaption, kNoPrinter);
    return false;
}

// Works out the pages from the printer's range, counted from 1 with both ends included, and
// returns false if printing throws a kv::Error. The caller shows the message.
bool TForm_preview::printTo(QPrinter& printer) {
    const int pages = pagesAvailable();
    int from = 1;
    int to = pages;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        // A value of 0 means that end was not set, so the default stays. For a document of 10
        // pages, a range of 3 to 20 prints 3 to 10.
        if (printer.fromPage() > 0) from = std::max(1, printer.fromPage());
        if (printer.toPage() > 0) to = std::min(pages, printer.toPage());
        break;
    case QPrinter::CurrentPage:
        from = to = current_;
        break;
    case QPrinter::AllPages:
    // A preview has no selection, so this choice prints the whole document like AllPages.
    case QPrinter::Selection:
        break;
    }
    try {
        kv::report::printPages(doc_, printer, from, to);
    } catch (const kv::Error&) {
        return false;
    }
    return true;
}

bool TForm_preview::savePdf(const QString& path) {
    try {
        kv::report::writePdf(doc_, path, documentName_);
    } catch (const kv::Error&) {
        return false;
    }
    return true;
}

void TForm_preview::print() {
    if (!ensurePrinter()) return;
    // Works on the member printer_, so choices made here or in printerSetup carry over to the next
    // print from this window.
    QPrintDialog dialog(&printer_, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    // Keeps the maximum from falling below the minimum when the document has no pages.
    dialog.setMinMax(1, std::max(1, pagesAvailable()));
    if (dialog.exec() != QDialog::Accepted) return;
    // F9 tests this button's state in keyPressEvent, so disabling it blocks a second print by
    // mouse and by key until this one ends.
    printButton_->setEnabled(false);
    const bool ok = printTo(printer_);
    printButton_->setEnabled(true);
    if (!ok) error(this, kCaption, QStringLiteral("打印失败，请检查打印机是否连接好！"));
}

void TForm_preview::printerSetup() {
    if (!ensurePrinter()) return;
    QPageSetupDialog dialog(&printer_, this);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    dialog.exec();
}

void TForm_preview::save() {
    QFileDialog dialog(this, QStringLiteral("保存 PDF格式文件"));
    dialog.setObjectName(QStringLiteral("SaveDialog_pdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF文件（*.pdf）"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);  // asked below, in the system's words
    if (!documentName_.isEmpty()) dialog.selectFile(documentName_ + QStringLiteral(".pdf"));
    const QString path = kv::ui::runFileDialog(dialog);
    // An empty path is taken as a cancelled dialog.
    if (path.isEmpty()) return;
    // Refusing to overwrite ends the save without reopening the file dialog, and No is the default
    // so that Enter keeps the existing file.
    if (QFileInfo::exists(path) &&
        !askYesNo(this, kCaption, QStringLiteral("文件已经存在，是否覆盖？"), QMessageBox::Information, QMessageBox::No))
        return;
    if (savePdf(path))
        info(this, kCaption, QStringLiteral("PDF格式文件保存成功，文件名为“%1”").arg(QDir::toNativeSeparators(path)));
    else
        error(this, kCaption, QStringLiteral("PDF格式文件保存失败！"));
}

void TForm_preview::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F9 && event->modifiers() == Qt::NoModifier) {
        // Goes through the button's state because a key press would otherwise start a print while
        // one is running.
        if (printButton_->isEnabled()) print();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);  // Esc closes
}

// Fits once more on showing, when the layout has given the area its real size.
void TForm_preview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    refit();
    refreshStatus();
}

void TForm_preview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    refit();
}

// The preview lives on the stack and exec() blocks until it closes, so the caller's document only
// has to last for this call.
void showPreview(QWidget* parent, const kv::report::PageSource& doc, const QString& documentName) {
    TForm_preview preview(doc, documentName, parent);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

// Opens a preview that does not block and returns at once, or returns null without a document. The
// window deletes itself on closing, so the returned pointer is valid only until then.
TForm_preview* openPreview(QWidget* parent, std::shared_ptr<const kv::report::PageSource> doc,
                           const QString& documentName) {
    if (!doc) return nullptr;
    auto* preview = new TForm_preview(*doc, documentName, parent);
    // Moving the pointer hands over the ownership but leaves the document in place, so the
    // reference given to the constructor stays valid as long as the form exists.
    preview->keepAlive_ = std::move(doc);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowModality(Qt::NonModal);
    preview->showMaximized();
    return preview;
}

}  // namespace kv::ui
