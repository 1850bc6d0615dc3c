#include "stats/cwgl_rktj.h"

#include "framework/billwindow.h"
#include "framework/datefield.h"
#include "framework/excelexport.h"
#include "framework/gridprint.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "layouts/billprinttemplate.h"
#include "masterdata/ljmc_search.h"
#include "framework/preview.h"
#include "shell/rights.h"
#include "shell/session.h"
#include "stats/stockstatsprints.h"
#include "textprint/backfeedtextprint.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kv::stats::StockStatsKind;
using kv::stats::StockStatsRules;

namespace {

enum FilterKind { Plain, Supplier, Contact, Part, PaymentMethod, InvoiceType, Handler };

struct FilterDef {
    const char* name;
    const char* label;
    FilterKind kind;
};

const QList<FilterDef>& filterDefs(bool returns, int page) {
    static const QList<FilterDef> stockInBills = {
        {"vm_dh", "单据编号", Plain},      {"wldw", "供应商名称", Supplier},        {"khdh", "供应商代码", Plain},
        {"lxr", "联系人", Contact},        {"vm_fkfs", "付款方式", PaymentMethod}, {"vm_fplx", "发票类型", InvoiceType},
        {"vm_ywy", "业务员", Handler}};
    static const QList<FilterDef> stockInLines = {
        {"ljdh", "零件编码", Plain},        {"ljmc", "零件名称", Part},              {"wldw1", "供应商名称", Supplier},
        {"lxr1", "联系人", Contact},        {"vm_fkfs1", "付款方式", PaymentMethod}, {"vm_fplx1", "发票类型", InvoiceType},
        {"vm_ywy1", "业 务 员", Handler}};
    static const QList<FilterDef> returnBills = {
        {"vm_dh_th", "退货单号", Plain},  {"vm_dh", "入库单号", Plain},            {"wldw", "供应商名称", Supplier},
        {"khdh", "供应商代码", Plain},    {"lxr", "联 系 人", Contact},            {"vm_fkfs", "付款方式", PaymentMethod},
        {"vm_fplx", "发票类型", InvoiceType}};
    static const QList<FilterDef> returnLines = {
        {"ljdh", "零件编码", Plain},       {"ljmc", "零件名称", Part},              {"wldw1", "供应商名称", Supplier},
        {"lxr1", "联系人", Contact},       {"vm_fkfs1", "付款方式", PaymentMethod}, {"vm_fplx1", "发票类型", InvoiceType},
        {"vm_dh_th1", "退货单号", Plain},  {"vm_dh1", "入库单号", Plain}};
    if (returns) return page == 0 ? returnBills : returnLines;
    return page == 0 ? stockInBills : stockInLines;
}

}  // namespace

StockStatsWindow::StockStatsWindow(kv::ui::AppContext& ctx, QWidget* parent, StockStatsKind kind)
    : QDialog(parent), ctx_(ctx), v_(kv::stats::stockStatsVariant(kind)) {
    setObjectName(v_.screen);
    setWindowTitle(v_.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    const StockStatsRules r = rules();
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    bills_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_dh"), v_.billPage, this);
    bills_->setFrozenColumns(1);
    bills_->setFooterBackground(QColor(255, 255, 0));
    bills_->setQuery(r.billsQuery());
    lines_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_xspj"), v_.linePage, this);
    lines_->setFrozenColumns(1);
    lines_->setFooterBackground(QColor(255, 255, 0));
    lines_->setQuery(r.linesQuery());
    for (int page = 0; page < 2; ++page) {
        QWidget* w = buildPage(page);
        tabs_->addTab(w, page == 0 ? v_.billPage : v_.linePage);
    }
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (shown_) pageShown(index);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(tabs_, 1);

    // --- keys: the commands of the page shown ---
    const auto key = [this](QKeySequence k, const std::function<void()>& f) {
        auto* s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, f);
        keys_ << k;
    };
    const auto pressed = [this](QPushButton* Page::*button) {
        return [this, button] {
            QPushButton* b = pages_[current()].*button;
            if (b && b->isEnabled()) b->click();
        };
    };
    key(QKeySequence(Qt::Key_Insert), pressed(&Page::query));
    key(QKeySequence(Qt::Key_F4), pressed(&Page::cancel));
    key(QKeySequence(Qt::Key_F9), pressed(&Page::print));
    key(QKeySequence(Qt::Key_F11), pressed(&Page::exportButton));
    key(QKeySequence(Qt::Key_Home), [this] { pages_[current()].fields.first()->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] {
        const Page& p = pages_[current()];
        if (QWidget* w = p.byName.value(p.endField)) w->setFocus();
    });
    key(QKeySequence(Qt::Key_PageUp), [this] {
        if (current() == 0) bills_->view()->setFocus();
        else if (!v_.isReturn()) pages_[1].fields.first()->setFocus();
    });
    key(QKeySequence(Qt::Key_PageDown), [this] { (current() == 0 ? bills_ : lines_)->view()->setFocus(); });
    // The command keys win over the editing keys of the filter boxes (Home, End …).
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) w->installEventFilter(this);
    resize(1000, 640);
}

bool StockStatsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        keys_.contains(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()))) {
        event->ignore();  // not claimed by the box: the command's key runs
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

int StockStatsWindow::current() const { return tabs_->currentIndex() == 1 ? 1 : 0; }

QWidget* StockStatsWindow::buildPage(int page) {
    Page& p = pages_[page];
    auto* w = new QWidget(tabs_);
    w->setObjectName(page == 0 ? QStringLiteral("TabSheet1") : QStringLiteral("TabSheet2"));

    // Commands of the page.
    const auto button = [w](const QString& name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), w);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    const int base = page == 0 ? 1 : 6;
    p.query = button(QStringLiteral("xpBitBtn%1").arg(base), "查询(Ins)");
    p.cancel = button(QStringLiteral("xpBitBtn%1").arg(base + 1), "取消(F4)");
    p.print = button(QStringLiteral("xpBitBtn%1").arg(base + 2), "打印(F9)");
    p.exportButton = button(QStringLiteral("xpBitBtn%1").arg(base + 3), "导出(F11)");
    connect(p.query, &QPushButton::clicked, this, page == 0 ? &StockStatsWindow::queryBills : &StockStatsWindow::queryLines);
    connect(p.cancel, &QPushButton::clicked, this, &StockStatsWindow::cancel);
    connect(p.print, &QPushButton::clicked, this, &StockStatsWindow::printList);
    connect(p.exportButton, &QPushButton::clicked, this, &StockStatsWindow::exportList);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {p.query, p.cancel, p.print, p.exportButton}) commands->addWidget(b);
    if (!v_.isReturn()) {
        p.textPrint = button(page == 0 ? QStringLiteral("Btn_dytz") : QStringLiteral("Btn_dytz1"), "打印退纸");
        p.textPrint->hide();
        connect(p.textPrint, &QPushButton::clicked, this, &StockStatsWindow::textPrint);
    }
    commands->addStretch();

    // Filters.
    auto* box = new QGroupBox(QStringLiteral("[查询条件]"), w);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (const FilterDef& def : filterDefs(v_.isReturn(), page)) {
        QWidget* field = makeFilter(p, QString::fromLatin1(def.name), def.kind, page);
        QWidget* row = field;
        if (def.kind == Supplier || def.kind == Contact || def.kind == Part) {
            auto* holder = new QWidget(box);
            auto* h = new QHBoxLayout(holder);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(2);
            h->addWidget(field, 1);
            auto* look = new QToolButton(holder);
            look->setObjectName(QStringLiteral("SB_") + field->objectName());
            look->setText(QStringLiteral("…"));
            look->setToolTip(QStringLiteral("查找"));
            look->setFocusPolicy(Qt::NoFocus);
            h->addWidget(look);
            row = holder;
            if (def.kind == Part) connect(look, &QToolButton::clicked, this, &StockStatsWindow::openPartLookup);
            else
                connect(look, &QToolButton::clicked, this, [this, page, kind = def.kind] {
                    openSupplierLookup(kind == Supplier ? QStringLiteral("TForm_rkgl_khcx") : QStringLiteral("TForm_rkgl_khcx_lxr"), page);
                });
        }
        auto* label = new QLabel(QString::fromUtf8(def.label), box);
        label->setBuddy(field);
        form->addRow(label, row);
    }
    p.endField = v_.isReturn() ? (page == 0 ? QStringLiteral("vm_fplx") : QStringLiteral("vm_fplx1"))
                               : (page == 0 ? QStringLiteral("vm_ywy") : QStringLiteral("vm_ywy1"));

    const QString suffix = page == 0 ? QString() : QStringLiteral("_1");
    p.from = new kv::ui::DateField(QStringLiteral("vm_rq1") + suffix, box);
    p.to = new kv::ui::DateField(QStringLiteral("vm_rq2") + suffix, box);
    auto* fromLabel = new QLabel(!v_.isReturn() && page == 0 ? QStringLiteral("日 期 从") : QStringLiteral("日期从"), box);
    fromLabel->setBuddy(p.from->edit());
    auto* toLabel = new QLabel(QStringLiteral("至"), box);
    toLabel->setBuddy(p.to->edit());
    form->addRow(fromLabel, p.from);
    form->addRow(toLabel, p.to);

    if (page == 0) {
        p.settled = new QComboBox(box);
        p.settled->setObjectName(QStringLiteral("vm_sfjq"));
        p.settled->addItems({QString(), QStringLiteral("是"), QStringLiteral("否")});
        p.settled->setCurrentIndex(-1);
        p.byName.insert(QStringLiteral("vm_sfjq"), p.settled);
        auto* settledLabel = new QLabel(QStringLiteral("是否结清"), box);
        settledLabel->setBuddy(p.settled);
        form->addRow(settledLabel, p.settled);
    }

    const QString radio = page == 0 ? QString() : QStringLiteral("1");
    p.exact = new QRadioButton(QStringLiteral("精确查询"), box);
    p.exact->setObjectName(QStringLiteral("R_jq") + radio);
    p.fuzzy = new QRadioButton(QStringLiteral("模糊查询"), box);
    p.fuzzy->setObjectName(QStringLiteral("R_mh") + radio);
    p.fuzzy->setChecked(true);
    auto* modes = new QHBoxLayout;
    modes->addWidget(p.exact);
    modes->addWidget(p.fuzzy);

    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addLayout(form);
    boxLayout->addLayout(modes);
    boxLayout->addStretch();
    box->setFixedWidth(250);

    // Enter along the filters and on to 查询 (the stock-in bills pass 是否结清 too); Left goes back.
    auto* nav = new kv::ui::FieldNavigator(box);
    QList<QWidget*> order = p.fields;
    if (page == 0 && !v_.isReturn()) order << p.settled;
    order << p.query;
    nav->setOrder(order);

    kv::ui::ListGrid* grid = page == 0 ? bills_ : lines_;
    grid->setParent(w);
    grid->view()->setAccessibleName(page == 0 ? v_.billPage : v_.linePage);
    auto* body = new QHBoxLayout;
    body->addWidget(box);
    body->addWidget(grid, 1);
    auto* layout = new QVBoxLayout(w);
    layout->addLayout(commands);
    layout->addLayout(body, 1);
    return w;
}

QWidget* StockStatsWindow::makeFilter(Page& p, const QString& name, int kind, int) {
    QWidget* w = nullptr;
    if (kind == PaymentMethod || kind == InvoiceType || kind == Handler) {
        auto* c = new QComboBox(this);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        w = c;
    } else {
        auto* e = new QLineEdit(this);
        e->setClearButtonEnabled(true);
        if (kind == Supplier || kind == Part || kind == Contact) e->setPlaceholderText(QStringLiteral("名称/简码"));
        w = e;
    }
    w->setObjectName(name);
    w->setProperty("filterKind", kind);
    p.fields << w;
    p.byName.insert(name, w);
    return w;
}

QString StockStatsWindow::text(const Page& p, const QString& name) const {
    QWidget* w = p.byName.value(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().trimmed();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().trimmed();
    return {};
}

StockStatsRules StockStatsWindow::rules() const { return StockStatsRules(ctx_.session, v_.kind); }

QString StockStatsWindow::pageWord() const { return current() == 0 ? QStringLiteral("单据") : QStringLiteral("明细"); }

void StockStatsWindow::resetDates(int page) {
    const QDate today = ctx_.session.clock().today();
    pages_[page].from->set(today.addMonths(-1), false);
    pages_[page].to->set(today, true);
}

void StockStatsWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    resetDates(0);
    resetDates(1);
    // The drop-downs, each in id order.
    try {
        const StockStatsRules r = rules();
        const QStringList lists[3] = {r.paymentMethods(), r.invoiceTypes(), v_.isReturn() ? QStringList() : r.handlers()};
        for (Page& p : pages_)
            for (QWidget* w : p.fields) {
                const int kind = w->property("filterKind").toInt();
                auto* c = qobject_cast<QComboBox*>(w);
                if (!c || kind < PaymentMethod) continue;
                c->clear();
                c->addItems(lists[kind - PaymentMethod]);
                c->setCurrentIndex(-1);
            }
    } catch (const kv::Error& ex) {
        kv::ui::error(this, kv::ui::kCaption, ex.message());
    }
    applyRights();
    if (current() == 1) queryLines();
    else queryBills();
}

void StockStatsWindow::pageShown(int index) {
    applyRights();
    if (index == 1) {
        queryLines();
        pages_[1].fields.first()->setFocus();
    }
}

void StockStatsWindow::applyRights() {
    const bool bills = current() == 0;
    Page& p = pages_[current()];
    p.print->setEnabled(kv::hasRight(ctx_.session, bills ? v_.printBillsRight : v_.printLinesRight));
    p.exportButton->setEnabled(kv::hasRight(ctx_.session, bills ? v_.exportBillsRight : v_.exportLinesRight));
}

kv::stats::StockBillSearch StockStatsWindow::billSearch() const {
    const Page& p = pages_[0];
    kv::stats::StockBillSearch s;
    s.exact = p.exact->isChecked();
    s.vm_dh_th = text(p, QStringLiteral("vm_dh_th"));
    s.vm_dh = text(p, QStringLiteral("vm_dh"));
    s.wldw = text(p, QStringLiteral("wldw"));
    s.khdh = text(p, QStringLiteral("khdh"));
    s.lxr = text(p, QStringLiteral("lxr"));
    s.fkfs = text(p, QStringLiteral("vm_fkfs"));
    s.fplx = text(p, QStringLiteral("vm_fplx"));
    s.ywy = text(p, QStringLiteral("vm_ywy"));
    s.settled = p.settled->currentText();
    s.from = p.from->value();
    s.to = p.to->value();
    return s;
}

kv::stats::StockLineSearch StockStatsWindow::lineSearch() const {
    const Page& p = pages_[1];
    kv::stats::StockLineSearch s;
    s.exact = p.exact->isChecked();
    s.ljdh = text(p, QStringLiteral("ljdh"));
    s.ljmc = text(p, QStringLiteral("ljmc"));
    s.wldw = text(p, QStringLiteral("wldw1"));
    s.lxr = text(p, QStringLiteral("lxr1"));
    s.fkfs = text(p, QStringLiteral("vm_fkfs1"));
    s.fplx = text(p, QStringLiteral("vm_fplx1"));
    s.ywy = text(p, QStringLiteral("vm_ywy1"));
    s.vm_dh_th = text(p, QStringLiteral("vm_dh_th1"));
    s.vm_dh = text(p, QStringLiteral("vm_dh1"));
    s.from = p.from->value();
    s.to = p.to->value();
    return s;
}

void StockStatsWindow::query() {
    if (current() == 1) queryLines();
    else queryBills();
}

void StockStatsWindow::queryBills() {
    try {
        const StockStatsRules r = rules();
        r.log(QStringLiteral("单据"), QStringLiteral("查询"));
        bills_->run(r.billFilter(billSearch()));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (bills_->rowCount() == 0) pages_[0].fields.first()->setFocus();
    else bills_->view()->setFocus();
}

void StockStatsWindow::queryLines() {
    try {
        const StockStatsRules r = rules();
        r.log(QStringLiteral("明细"), QStringLiteral("查询"));
        lines_->run(r.lineFilter(lineSearch()));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (lines_->rowCount() == 0) pages_[1].fields.first()->setFocus();
    else lines_->view()->setFocus();
}

void StockStatsWindow::cancel() {
    const int page = current();
    Page& p = pages_[page];
    for (QWidget* w : p.fields) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
    }
    if (p.settled) p.settled->setCurrentIndex(-1);
    resetDates(page);
    if (v_.isReturn()) p.fields.first()->setFocus();
}

kv::stats::StockStatsPrintHead StockStatsWindow::printHead(int page, const QString& dateCaption) const {
    const Page& p = pages_[page];
    kv::stats::StockStatsPrintHead h;
    h.title = ctx_.session.settings().qyxx.qymc + (page == 0 ? QStringLiteral("－入库清单") : QStringLiteral("－配件入库清单"));
    const QString supplier = text(p, page == 0 ? QStringLiteral("wldw") : QStringLiteral("wldw1"));
    h.supplier = supplier.isEmpty() ? QStringLiteral("全部供应商") : supplier;
    h.dateText = kv::stats::stockStatsDateText(dateCaption, p.from->value(), p.to->value());
    const QString payment = text(p, QStringLiteral("vm_fkfs"));
    h.payment = payment.isEmpty() ? QStringLiteral("全部方式") : payment;
    return h;
}

void StockStatsWindow::printList() {
    const int page = current();
    if (!pages_[page].print->isEnabled()) return;
    kv::ui::ListGrid* grid = page == 0 ? bills_ : lines_;
    try {
        const StockStatsRules r = rules();
        if (v_.isReturn()) {
            // The grid as shown, then the log row; on an empty grid too.
            auto rows = grid->allRows();
            kv::ui::printRows(this, windowTitle() + QStringLiteral("－") + tabs_->tabText(page), *rows);
            r.log(pageWord(), QStringLiteral("打印"));
            return;
        }
        if (grid->rowCount() == 0) return;
        if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确定要打印吗？"))) return;
        if (ctx_.session.settings().cstwo.kv_dyys == QStringLiteral("打印退纸")) {
            pages_[page].textPrint->click();
            return;
        }
        r.log(pageWord(), QStringLiteral("打印"));
        const kv::stats::StockStatsPrintHead head = printHead(page, QStringLiteral("入库日期"));
        if (page == 0) {
            const kv::Filter f = r.billFilter(billSearch());
            const kv::report::Document doc =
                kv::ui::stockBillListDocument(head, r.billPrintRows(f), r.billPartsTotal(f), r.billOwedTotal(f));
            kv::ui::showPreview(this, doc, QStringLiteral("入库统计打印"));
        } else {
            const kv::Filter f = r.lineFilter(lineSearch());
            const kv::report::Document doc = kv::ui::stockLineListDocument(head, r.linePrintRows(f), r.linePurchaseTotal(f));
            kv::ui::showPreview(this, doc, QStringLiteral("入库配件统计打印"));
        }
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void StockStatsWindow::textPrint() {
    if (v_.isReturn()) return;
    const int page = current();
    try {
        const StockStatsRules r = rules();
        const kv::SettingsCache& settings = ctx_.session.settings();
        QByteArray bytes;
        if (page == 0) {
            const kv::Filter f = r.billFilter(billSearch());
            bytes = kv::stats::stockBillListText(printHead(0, QStringLiteral("入库日期")), r.billPrintRows(f), r.billPartsTotal(f), settings,
                                                 kv::report::brandCredit());
        } else {
            const kv::Filter f = r.lineFilter(lineSearch());
            bytes = kv::stats::stockLineListText(printHead(1, QStringLiteral("开单日期")), r.linePrintRows(f), r.linePurchaseTotal(f),
                                                 settings, kv::report::brandCredit());
        }
        kv::report::sendTextPrint(bytes, kv::report::TextPrintTarget::fromSettings(settings.cstwo));
    } catch (const kv::Error&) {
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("未安装打印机或打印机驱动程序错误？"));
    }
}

void StockStatsWindow::exportList() {
    const int page = current();
    if (!pages_[page].exportButton->isEnabled()) return;
    try {
        auto rows = (page == 0 ? bills_ : lines_)->allRows();
        kv::ui::ExportGridToExcel(this, *rows, v_.caption + QStringLiteral("－") + tabs_->tabText(page));
        rules().log(pageWord(), QStringLiteral("导出"));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void StockStatsWindow::openSupplierLookup(const QString& screen, int page) {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), page == 0 ? v_.supplierTag : v_.supplierTagLines);
    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("供应商查询"));
}

void StockStatsWindow::openPartLookup() {
    auto* box = qobject_cast<QLineEdit*>(pages_[1].byName.value(QStringLiteral("ljmc")));
    kv::ui::openPartNameLookup(ctx_, this, v_.partTag, box->text().trimmed());
}
