// The print preview window, offscreen.
#include "framework/filedialogs.h"
#include "framework/messages.h"
#include "layouts/billprinttemplate.h"
#include "framework/preview.h"
#include "text/makercredit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using kv::ui::TForm_preview;

namespace {

// The page index modulo 3 picks the colour, so in a document of up to three pages the colour alone
// tells which page was drawn.
const QColor kPageColors[] = {QColor(220, 0, 0), QColor(0, 160, 0), QColor(0, 0, 220)};

// N pages, each with a coloured block in its top left quarter and its number as text.
class NumberedPages : public report::PageSource {
public:
    explicit NumberedPages(int pages, QSizeF mm = {210, 297}) : pages_(pages), mm_(mm) {}
    int pageCount() const override { return pages_; }
    QSizeF pageSizeMm() const override { return mm_; }
    // Everything is measured from target, so the same code serves the screen at any zoom and a
    // printer's much finer grid. White goes down first, then a block half the page wide and a
    // quarter of it high, then the text below the middle, clear of the block.
    void paintPage(int index, QPainter& p, const QRectF& target) const override {
        p.fillRect(target, Qt::white);
        p.fillRect(QRectF(target.topLeft(), QSizeF(target.width() / 2, target.height() / 4)), kPageColors[index % 3]);
        QFont f(QStringLiteral("DejaVu Sans"));
        // The font follows the page height in pixels: an A4 page 1123 pixels high gets 1123 / 30 =
        // 37. The floor of 4 keeps the size valid on a very small target, as Qt does not accept a
        // pixel size of zero.
        f.setPixelSize(std::max(4, int(target.height() / 30)));
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRectF(target.left(), target.top() + target.height() / 2, target.width(), target.height() / 10),
                   Qt::AlignCenter, QStringLiteral("Page %1").arg(index + 1));
    }

private:
    int pages_;
    QSizeF mm_;
};

// Answers every message box and keeps its text.
struct Messages {
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    Messages() {
        // The hook holds a pointer to this object, so the object must outlive each message box and
        // the destructor has to take the hook out again. Otherwise a box in a later test would
        // write into a dead list.
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons buttons) {
            texts << text;
            // Boxes that offer Yes are questions and get answer; the others get Ok. Setting answer
            // to No therefore leaves plain notices alone.
            return buttons.testFlag(QMessageBox::Yes) ? answer : QMessageBox::Ok;
        });
    }
    ~Messages() { ui::setMessageHook({}); }
};

// Runs `act` on the next modal dialog once it is up.
void onNextModal(std::function<void(QWidget*)> act, QWidget* besides = nullptr) {
    // A modal dialog blocks the code that opens it, but its own event loop still runs timers, so
    // polling every 10 ms gets in. Call this before the step that opens the dialog. Locals that
    // act refers to must still exist when the dialog appears.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, besides] {
        QWidget* w = QApplication::activeModalWidget();
        // besides names a modal window that is already up and must not be taken for the new one.
        if (!w || w == besides || !w->isVisible()) return;
        // Stopped before act runs, since act may spin the event loop itself and a further timeout
        // would run it twice. The timer is inside its own signal here, hence deleteLater rather
        // than delete.
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// A disabled button ignores click() without a word, so the enabled check turns that into a clear
// failure naming the button. The ASSERTs leave this helper, not the test that called it.
void click(QWidget& w, const char* button) {
    QToolButton* b = child<QToolButton>(w, button);
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->isEnabled()) << button;
    b->click();
}

// Delivers the event directly and synchronously, so its effect can be checked on the next line.
// The last button argument is the state held after the event: none after a release. A move sent
// with Qt::NoButton has no buttons held either, so a drag must be remembered from its press.
void sendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint global) {
    const QPoint local = target->mapFromGlobal(global);
    QMouseEvent e(type, QPointF(local), QPointF(global), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// The widget that draws the page. It is 20 pixels wider and higher than the page, a border of 10
// on each side, which the size and pixel checks below take off or add.
QWidget* pageView(TForm_preview& w) { return w.findChild<QWidget*>(QStringLiteral("QRP_page")); }

QColor shownPageColor(TForm_preview& w) {
    const QImage img = pageView(w)->grab().toImage();
    return img.pixelColor(20, 20);  // inside the page's coloured block, past the grey border
}

// Shows a preview at a fixed 900 by 700, so that scroll ranges and fitted zooms are comparable
// between tests. Declare the document before the Window, so that it is destroyed after it. A
// constructor cannot use ASSERT, so ok hands the result of the wait to the test.
struct Window {
    explicit Window(const report::PageSource& doc, const QString& name = {}) : w(doc, name) {
        w.resize(900, 700);
        w.show();
        ok = QTest::qWaitForWindowExposed(&w);
    }
    TForm_preview w;
    bool ok = false;
};

// The dash makes the tool write to standard output instead of a file. A tool that is missing or
// takes over 20 seconds gives an empty text, which then fails the checks for text that must be
// present.
QString pdfTool(const char* tool, const QString& path) {
    QProcess p;
    p.start(QLatin1String(tool), {path, QStringLiteral("-")});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the number after "Pages:", six characters long, from pdfinfo's output. Without such a line
// the result is -1, which no real page count can equal.
int pdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(20000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

// "Page size:" is ten characters, so what is left reads like "842 x 595 pts (A4)".
QString pdfPageSize(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(20000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Page size:"))) return line.mid(10).trimmed();
    return {};
}

// A file that cannot be opened gives empty bytes, so the caller's check on the content fails.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(Preview, ToolbarStatusBarAndNames) {
    NumberedPages doc(3);
    Window win(doc);
    ASSERT_TRUE(win.ok);
    TForm_preview& w = win.w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("打印预览"));
    const struct { const char* name; const char* text; } buttons[] = {
        {"TB_allscr", "整页"}, {"TB_auto", "页宽"},   {"TB_100", "自动"},         {"TB_first", "首页"},
        {"TB_PRI", "上页"},    {"TB_NEXT", "下页"},   {"TB_LAST", "尾页"},        {"TB_PRINTSETUP", "打印设置"},
        {"TB_PRINT", "   打印   "}, {"TB_SAVE", "保存"}, {"TB_EXIT", "退出"},
    };
    for (const auto& b : buttons) {
        QToolButton* tb = child<QToolButton>(w, b.name);
        ASSERT_TRUE(tb);
        EXPECT_EQ(tb->text(), QString::fromUtf8(b.text)) << b.name;
    }
    EXPECT_EQ(child<QToolButton>(w, "TB_PRINT")->toolTip(), QStringLiteral("打印：F9"));
    EXPECT_TRUE(child<QWidget>(w, "ToolBar_print"));
    EXPECT_TRUE(child<QScrollArea>(w, "QRP_print"));
    EXPECT_TRUE(child<QWidget>(w, "StBar_print"));
    // The maker credit: the support telephone number of the build, as printed at the foot of the bills.
    EXPECT_EQ(w.statusText(0), QStringLiteral("Korvex软件(%1)").arg(kv::supportPhone()));
    // Checked against the literal text and against brandCredit(), so the window and the printed
    // credit cannot drift apart.
    EXPECT_EQ(w.statusText(0), kv::report::brandCredit());
    EXPECT_EQ(w.statusText(1), QStringLiteral(" 第 1 页  总 3 页"));

    QStringList entries;
    for (QAction* a : child<QToolButton>(w, "TB_100")->menu()->actions()) entries << a->text();
    EXPECT_EQ(entries, (QStringList{"10%", "20%", "50%", "75%", "100%", "150%", "200%", "400%"}));
    // The ticked menu entry and the zoom are separate values. They agree here; other tests show
    // the entry going to 0 when the zoom did not come from the menu.
    EXPECT_EQ(w.checkedZoomEntry(), 100);
    EXPECT_EQ(w.zoom(), 100);
}

TEST(Preview, PagingThroughThreePages) {
    NumberedPages doc(3);
    Window win(doc);
    ASSERT_TRUE(win.ok);
    TForm_preview& w = win.w;
    QToolButton* next = child<QToolButton>(w, "TB_NEXT");
    QToolButton* last = child<QToolButton>(w, "TB_LAST");

    struct Step { const char* button; int page; bool nextEnabled; };
    // Each step starts from the page the one before it left. TB_PRI on page 1 stays on page 1 and
    // remains enabled, while TB_NEXT and TB_LAST are disabled on page 3 and come back on leaving
    // it.
    const Step steps[] = {
        {"TB_PRI", 1, true},  {"TB_NEXT", 2, true}, {"TB_NEXT", 3, false}, {"TB_PRI", 2, true},
        {"TB_LAST", 3, false}, {"TB_first", 1, true}, {"TB_PRI", 1, true},
    };
    EXPECT_EQ(shownPageColor(w), kPageColors[0]);
    for (const Step& s : steps) {
        click(w, s.button);
        EXPECT_EQ(w.currentPage(), s.page) << s.button;
        EXPECT_EQ(w.statusText(1), QStringLiteral(" 第 %1 页  总 3 页").arg(s.page)) << s.button;
        EXPECT_EQ(next->isEnabled(), s.nextEnabled) << s.button;
        EXPECT_EQ(last->isEnabled(), s.nextEnabled) << s.button;
        // Reads the drawn pixels too, so a page number that changes without a repaint is caught.
        // Pages count from 1 and colours from 0.
        EXPECT_EQ(shownPageColor(w), kPageColors[s.page - 1]) << s.button;
    }
}

TEST(Preview, SinglePageAndEmptyDocuments) {
    NumberedPages one(1);
    Window a(one);
    ASSERT_TRUE(a.ok);
    EXPECT_FALSE(child<QToolButton>(a.w, "TB_NEXT")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(a.w, "TB_LAST")->isEnabled());
    EXPECT_EQ(a.w.statusText(1), QStringLiteral(" 第 1 页  总 1 页"));

    NumberedPages none(0);
    Window b(none);
    ASSERT_TRUE(b.ok);
    // Called directly, because the button is disabled for an empty document and click() would fail
    // on it. The page number must stay 0 and not become 1 or -1.
    b.w.nextPage();
    b.w.lastPage();
    EXPECT_EQ(b.w.currentPage(), 0);
    EXPECT_EQ(b.w.statusText(1), QStringLiteral(" 第 0 页  总 0 页"));
    EXPECT_FALSE(child<QToolButton>(b.w, "TB_NEXT")->isEnabled());
    pageView(b.w)->grab();  // paints without a page
}

// Draws with whatever pen the painter starts with, as a printer's painter gives black.
class DefaultPenPage : public report::PageSource {
public:
    int pageCount() const override { return 1; }
    QSizeF pageSizeMm() const override { return {210, 297}; }
    void paintPage(int, QPainter& p, const QRectF& t) const override {
        // Changes the width alone, so the colour of the line is the one the painter came with.
        QPen pen = p.pen();
        pen.setWidth(12);
        p.setPen(pen);
        p.drawLine(QPointF(t.left(), t.top() + 100), QPointF(t.right(), t.top() + 100));
    }
};

TEST(Preview, PagesStartWithABlackPen) {
    DefaultPenPage doc;
    Window win(doc);
    ASSERT_TRUE(win.ok);
    const QImage img = pageView(win.w)->grab().toImage();
    // The page starts 10 pixels down and the line lies 100 below that. Being 12 wide, it covers
    // about 104 to 116, so y = 110 is its middle. A lightness under 60 leaves room for smoothing.
    // The next check, 200 pixels lower, is plain paper.
    EXPECT_LT(img.pixelColor(200, 10 + 100).lightness(), 60);
    EXPECT_EQ(img.pixelColor(200, 10 + 300), QColor(Qt::white));
}

TEST(Preview, ZoomModesChangeTheScale) {
    NumberedPages doc(3);
    Window win(doc);
    ASSERT_TRUE(win.ok);
    TForm_preview& w = win.w;
    auto* area = child<QScrollArea>(w, "QRP_print");
    QWidget* view = pageView(w);
    // The border is taken off first because it does not grow with the zoom; otherwise the doubled
    // sizes below would not match.
    const QSize at100 = view->size() - QSize(20, 20);
    // A4 at the screen's resolution.
    EXPECT_NEAR(at100.width(), 210 / 25.4 * view->logicalDpiX(), 1.0);

    QAction* z200 = w.findChild<QAction*>(QStringLiteral("Zoom_200"));
    ASSERT_TRUE(z200);
    z200->trigger();
    EXPECT_EQ(w.zoom(), 200);
    EXPECT_EQ(w.checkedZoomEntry(), 200);
    EXPECT_NEAR(view->width() - 20, 2 * at100.width(), 2);
    EXPECT_NEAR(view->height() - 20, 2 * at100.height(), 2);

    click(w, "TB_allscr");
    EXPECT_EQ(w.checkedZoomEntry(), 0);
    const QSize room = area->viewport()->size();
    EXPECT_LE(view->height(), room.height());
    EXPECT_LE(view->width(), room.width());
    // The zoom is a whole number, so the check looks two points above it to allow for rounding.
    // With a page 1123 high and 600 of room, 51 fits at about 593 including the border, and 53
    // would need about 615.
    EXPECT_GT(at100.height() * (w.zoom() + 2) / 100.0 + 20, room.height());  // no larger zoom would fit
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);

    const int wholePage = w.zoom();
    w.resize(700, 500);
    // Lets pending resize and layout events finish before the new zoom is read.
    QApplication::processEvents();
    EXPECT_LT(w.zoom(), wholePage);  // the whole page still fits after a resize
    EXPECT_LE(view->height(), area->viewport()->height());

    click(w, "TB_auto");
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(view->width() + 40, area->viewport()->width());  // fills the width
    // Scales the earlier whole-page zoom by the window's new height, 500 of 700, as an estimate of
    // what a whole page would now get: 51 would give 36. Fitting the width must come out larger.
    EXPECT_GT(w.zoom(), wholePage * 500 / 700);

    click(w, "TB_100");
    EXPECT_EQ(w.zoom(), 100);
    EXPECT_EQ(w.checkedZoomEntry(), 100);
    // Back at 100 the size is exactly the first one, so passing through fitted zooms leaves no
    // rounding behind.
    EXPECT_EQ(view->size() - QSize(20, 20), at100);
}

TEST(Preview, MouseZoomsWithinItsLimits) {
    NumberedPages doc(2);
    Window win(doc);
    ASSERT_TRUE(win.ok);
    TForm_preview& w = win.w;
    QWidget* viewport = child<QScrollArea>(w, "QRP_print")->viewport();
    const QPoint at = viewport->mapToGlobal(QPoint(50, 50));

    w.setZoomEntry(50);
    const int steps[] = {40, 30, 20, 20};  // right button: down by 10, not below 20
    // The zoom drops by 10 for a press and release together, so the release must not count as a
    // second step. At 20 the menu has an entry of that value, yet none is ticked, because the
    // mouse set the zoom.
    for (int expected : steps) {
        sendMouse(viewport, QEvent::MouseButtonPress, Qt::RightButton, at);
        sendMouse(viewport, QEvent::MouseButtonRelease, Qt::RightButton, at);
        EXPECT_EQ(w.zoom(), expected);
        EXPECT_EQ(w.checkedZoomEntry(), 0);
    }
    w.setZoomEntry(400);
    sendMouse(viewport, QEvent::MouseButtonDblClick, Qt::LeftButton, at);
    EXPECT_EQ(w.zoom(), 400);  // not above 400
    // Already at the limit, the double click changes nothing and the menu entry stays ticked.
    EXPECT_EQ(w.checkedZoomEntry(), 400);
    sendMouse(viewport, QEvent::MouseButtonPress, Qt::RightButton, at);
    EXPECT_EQ(w.zoom(), 390);
    sendMouse(viewport, QEvent::MouseButtonDblClick, Qt::LeftButton, at);
    sendMouse(viewport, QEvent::MouseButtonRelease, Qt::LeftButton, at);
    EXPECT_EQ(w.zoom(), 400);
    // Down to 390 and up again gives 400, but the tick does not return: it depends on how the zoom
    // was set, not on its value.
    EXPECT_EQ(w.checkedZoomEntry(), 0);
}

TEST(Preview, DraggingMovesThePageWithTheMouse) {
    NumberedPages doc(3);
    Window win(doc);
    ASSERT_TRUE(win.ok);
    TForm_preview& w = win.w;
    auto* area = child<QScrollArea>(w, "QRP_print");
    QWidget* viewport = area->viewport();
    // Makes the page much larger than the viewport, so there is room to scroll both ways.
    w.setZoomEntry(200);
    QApplication::processEvents();
    QScrollBar* h = area->horizontalScrollBar();
    QScrollBar* v = area->verticalScrollBar();
    // The test reads positions up to 350 sideways. A shorter range would clamp them and the sums
    // below would not hold.
    ASSERT_GT(h->maximum(), 400);
    h->setValue(300);
    v->setValue(300);

    const QPoint press = viewport->mapToGlobal(QPoint(300, 300));
    sendMouse(viewport, QEvent::MouseButtonPress, Qt::LeftButton, press);
    EXPECT_EQ(viewport->cursor().shape(), Qt::ClosedHandCursor);
    // The page follows the mouse, so the bars move the other way: 50 left and 80 up turn 300 and
    // 300 into 350 and 380.
    sendMouse(viewport, QEvent::MouseMove, Qt::NoButton, press + QPoint(-50, -80));
    EXPECT_EQ(h->value(), 350);
    EXPECT_EQ(v->value(), 380);
    // Now 40 right and 30 down of the press point: 300 - 40 = 260 and 300 - 30 = 270.
    sendMouse(viewport, QEvent::MouseMove, Qt::NoButton, press + QPoint(40, 30));  // the grab point stays fixed
    EXPECT_EQ(h->value(), 260);
    EXPECT_EQ(v->value(), 270);
    sendMouse(viewport, QEvent::MouseButtonRelease, Qt::LeftButton, press + QPoint(40, 30));
    // A move after the release must not scroll, however far it goes.
    sendMouse(viewport, QEvent::MouseMove, Qt::NoButton, press + QPoint(-200, -200));
    EXPECT_EQ(h->value(), 260);
    EXPECT_EQ(v->value(), 270);
    EXPECT_EQ(viewport->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_EQ(w.statusText(1), QStringLiteral(" 第 1 页  共 3 页"));

    // The middle button drags as well.
    sendMouse(viewport, QEvent::MouseButtonPress, Qt::MiddleButton, press);
    sendMouse(viewport, QEvent::MouseMove, Qt::NoButton, press + QPoint(-10, 0));
    sendMouse(viewport, QEvent::MouseButtonRelease, Qt::MiddleButton, press + QPoint(-10, 0));
    // Starts from the 260 left by the first drag; 10 to the left adds 10.
    EXPECT_EQ(h->value(), 270);
}

TEST(Preview, ChangesNoGlobalStateAndStaysAnOrdinaryWindow) {
    QWidget owner;
    owner.show();
    NumberedPages doc(2);
    TForm_preview w(doc, {}, &owner);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The hand cursor belongs to the viewport. An override cursor would cover the whole
    // application and outlast the window if it were not restored.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(child<QScrollArea>(w, "QRP_print")->viewport()->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isWindow());
    EXPECT_EQ(w.parentWidget(), &owner);

    // Another window of the program can take the focus; the preview does not take it back.
    QWidget other;
    other.show();
    other.activateWindow();
    // Gives the preview the chance to react to losing the focus before the check that it did not
    // take it back.
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_NE(QApplication::activeWindow(), &w);
}

TEST(Preview, KeyboardEscClosesF9Prints) {
    Messages messages;
    NumberedPages doc(2);
    {
        // In a block of its own, so the closed window is gone before the second one opens.
        Window win(doc);
        ASSERT_TRUE(win.ok);
        QTest::keyClick(&win.w, Qt::Key_Escape);
        EXPECT_FALSE(win.w.isVisible());
        EXPECT_EQ(win.w.result(), QDialog::Rejected);
    }
    Window win(doc);
    ASSERT_TRUE(win.ok);
    bool printDialogShown = false;
    // With a printer F9 opens a print dialog that blocks until it is closed, so the handler must
    // be waiting. Without one no dialog comes, and a timer left polling would hold a reference to
    // a local of a finished test.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        onNextModal([&](QWidget* dlg) {
            printDialogShown = true;
            static_cast<QDialog*>(dlg)->reject();
        });
    // Sent to the scroll area, not the window, so the key has to work from a child widget too.
    QTest::keyClick(child<QScrollArea>(win.w, "QRP_print"), Qt::Key_F9);
    if (QPrinterInfo::availablePrinters().isEmpty())
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("没有找到或系统没有安装默认打印机!")});
    else
        EXPECT_TRUE(printDialogShown);
    EXPECT_TRUE(win.w.isVisible());
    EXPECT_TRUE(child<QToolButton>(win.w, "TB_PRINT")->isEnabled());
}

TEST(Preview, PrinterSetupWithoutPrinterSaysSo) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    Messages messages;
    NumberedPages doc(1);
    Window win(doc);
    ASSERT_TRUE(win.ok);
    click(win.w, "TB_PRINTSETUP");
    click(win.w, "TB_PRINT");
    // One message for each button, neither skipped nor doubled.
    EXPECT_EQ(messages.texts, (QStringList{QStringLiteral("没有找到或系统没有安装默认打印机!"),
                                          QStringLiteral("没有找到或系统没有安装默认打印机!")}));
    EXPECT_TRUE(win.w.isVisible());
}

TEST(Preview, PrintsTheRangeThePrinterAsksFor) {
    QTemporaryDir dir;
    NumberedPages doc(3);
    Window win(doc);
    ASSERT_TRUE(win.ok);
    struct Case { QPrinter::PrintRange range; int from, to, current; QStringList present, absent; };
    // A from of 0 means that no range is set on the printer. The range 3 to 9 runs past the end of
    // a three-page document and has to be cut to page 3. CurrentPage takes its page from the
    // window, which is why that case moves to page 2 first.
    const Case cases[] = {
        {QPrinter::AllPages, 0, 0, 1, {"Page 1", "Page 2", "Page 3"}, {}},
        {QPrinter::PageRange, 2, 3, 1, {"Page 2", "Page 3"}, {"Page 1"}},
        {QPrinter::PageRange, 3, 9, 1, {"Page 3"}, {"Page 1", "Page 2"}},
        {QPrinter::CurrentPage, 0, 0, 2, {"Page 2"}, {"Page 1", "Page 3"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("print%1.pdf").arg(++n));
        // Writing to a PDF file needs no installed printer, so the range logic runs on any
        // machine.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPrintRange(c.range);
        if (c.from > 0) printer.setFromTo(c.from, c.to);
        win.w.goToPage(c.current);
        ASSERT_TRUE(win.w.printTo(printer));
        // The page count catches a repeated or blank page that the text search would miss.
        EXPECT_EQ(pdfPages(path), int(c.present.size())) << n;
        const QString text = pdfTool("pdftotext", path);
        for (const QString& s : c.present) EXPECT_TRUE(text.contains(s)) << n << " " << s.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(text.contains(s)) << n << " " << s.toStdString();
    }
}

TEST(Preview, SaveWritesAPdfThroughTheDialog) {
    Messages messages;
    QTemporaryDir dir;
    NumberedPages doc(3);
    Window win(doc, QStringLiteral("入库单"));
    ASSERT_TRUE(win.ok);
    const QString path = dir.filePath(QStringLiteral("入库单.pdf"));

    QString title, filter;
    // Stands in for the user: the handler looks at the dialog and returns the path to save to. It
    // has to be in place before the click.
    kv::ui::answerNextFileDialog([&](QFileDialog& fd) {
        title = fd.windowTitle();
        filter = fd.nameFilters().join(QLatin1Char(';'));
        return path;
    });
    click(win.w, "TB_SAVE");
    EXPECT_EQ(title, QStringLiteral("保存 PDF格式文件"));
    EXPECT_EQ(filter, QStringLiteral("PDF文件（*.pdf）"));
    // ASSERT, because the next line reads the first entry.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], QStringLiteral("PDF格式文件保存成功，文件名为“%1”").arg(QDir::toNativeSeparators(path)));
    // Kept to compare with the file after the overwrite question is answered with No.
    const QByteArray pdf = fileBytes(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_GT(pdf.size(), 1000);
    EXPECT_EQ(pdfPages(path), 3);
    EXPECT_TRUE(pdfPageSize(path).contains(QLatin1String("(A4)"))) << pdfPageSize(path).toStdString();
    const QString text = pdfTool("pdftotext", path);
    EXPECT_TRUE(text.contains(QLatin1String("Page 1")) && text.contains(QLatin1String("Page 3")));

    // Saving over it asks first; No leaves the file alone.
    messages.texts.clear();
    messages.answer = QMessageBox::No;
    kv::ui::answerNextFileDialog([&](QFileDialog&) { return path; });
    click(win.w, "TB_SAVE");
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("文件已经存在，是否覆盖？")});
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(fileBytes(path), pdf);

    // A folder that does not exist: the failure message and no file.
    messages.texts.clear();
    const QString bad = dir.filePath(QStringLiteral("没有/x.pdf"));
    kv::ui::answerNextFileDialog([&](QFileDialog&) { return bad; });
    click(win.w, "TB_SAVE");
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("PDF格式文件保存失败！")});
    EXPECT_FALSE(QFileInfo::exists(bad));

    // Cancel writes nothing and says nothing.
    messages.texts.clear();
    kv::ui::answerNextFileDialog([](QFileDialog&) { return QString(); });
    click(win.w, "TB_SAVE");
    EXPECT_TRUE(messages.texts.isEmpty());
    // Looks at the folder after all four attempts, so a stray or half-written file from a later
    // one would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("入库单.pdf")});
}

TEST(Preview, LandscapePagesStayLandscape) {
    QTemporaryDir dir;
    NumberedPages doc(2, QSizeF(297, 210));
    Window win(doc);
    ASSERT_TRUE(win.ok);
    QWidget* view = pageView(win.w);
    EXPECT_GT(view->width(), view->height());
    const QString path = dir.filePath(QStringLiteral("wide.pdf"));
    ASSERT_TRUE(win.w.savePdf(path));
    // Split at the blanks, index 0 is the width, 1 the "x" and 2 the height.
    const QStringList size = pdfPageSize(path).split(QLatin1Char(' '));  // "842 x 595 pts (A4)"
    ASSERT_GE(size.size(), 3);
    // PDF points are 1/72 inch: 297 / 25.4 * 72 = 841.9 and 210 / 25.4 * 72 = 595.3. Swapped
    // values would mean the page was turned to portrait.
    EXPECT_NEAR(size[0].toDouble(), 841.9, 0.5);
    EXPECT_NEAR(size[2].toDouble(), 595.3, 0.5);
}

TEST(Preview, ModalEntryPointAndWindowsThatOwnTheirDocument) {
    NumberedPages doc(2);
    bool maximised = false;
    QString name;
    // Set up first, since showPreview blocks until the window closes. Name and state are copied
    // out while the window still exists, and Escape ends the call.
    onNextModal([&](QWidget* w) {
        name = w->objectName();
        maximised = w->windowState().testFlag(Qt::WindowMaximized);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    ui::showPreview(nullptr, doc, QStringLiteral("销售单"));  // returns once closed
    EXPECT_EQ(name, QStringLiteral("TForm_preview"));
    EXPECT_TRUE(maximised);

    auto first = std::make_shared<NumberedPages>(3);
    auto second = std::make_shared<NumberedPages>(1);
    // A weak pointer sees whether the document still exists without keeping it alive.
    std::weak_ptr<NumberedPages> watch = first;
    QPointer<TForm_preview> a = ui::openPreview(nullptr, first, QStringLiteral("甲"));
    QPointer<TForm_preview> b = ui::openPreview(nullptr, second, QStringLiteral("乙"));
    // Drops the test's own share, so from here the open window is what keeps the three pages
    // alive.
    first.reset();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->isVisible() && b->isVisible());
    EXPECT_FALSE(a->isModal());
    EXPECT_EQ(a->statusText(1), QStringLiteral(" 第 1 页  总 3 页"));
    EXPECT_FALSE(watch.expired());
    a->close();
    QTest::qWait(0);
    // The closed window is deleted through a deferred-delete event. Sending those events by hand
    // makes the deletion happen now, so the null pointer and the expired document can be checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(b && b->isVisible());
    // This window is still open and nothing else in the test deletes it.
    delete b.data();
}
