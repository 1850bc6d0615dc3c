#include "stockin/rkgl_lscx.h"

#include "framework/billwindow.h"
#include "framework/datefield.h"
#include "framework/excelexport.h"
#include "framework/gridprint.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "layouts/stockin/stockinbillprints.h"
#include "masterdata/ljmc_search.h"
#include "framework/preview.h"
#include "shell/rights.h"
#include "shell/session.h"
#include "textprint/backfeedtextprint.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kv::stockin::HistoryKind;
using kv::stockin::StockInHistoryRules;

namespace {

enum FilterKind { Plain, Supplier, Contact, Part, PaymentMethod, InvoiceType, Handler };

struct FilterDef {
    const char* name;
    const char* label;
    FilterKind kind;
};

const QList<FilterDef>& filterDefs(bool returns, int page) {
    static const QList<FilterDef> stockInBills = {
        {"vm_dh", "单据编号", Plain},          {"wldw", "供应商名称", Supplier}, {"khdh", "供应商代码", Plain},
        {"lxr", "联 系 人", Contact},           {"vm_fkfs", "付款方式", PaymentMethod}, {"vm_fplx", "发票类型", InvoiceType},
        {"vm_ywy", "业 务 员", Handler}};
    static const QList<FilterDef> stockInParts = {
        {"ljdh", "零件编码", Plain},              {"ljmc", "零件名称", Part},            {"wldw1", "供应商名称", Supplier},
        {"lxr1", "联 系 人", Contact},            {"vm_fkfs1", "付款方式", PaymentMethod}, {"vm_fplx1", "发票类型", InvoiceType},
        {"vm_ywy1", "业 务 员", Handler}};
    static const QList<FilterDef> returnBills = {
        {"vm_dh_th", "退货单号", Plain},        {"vm_dh", "入库单号", Plain},          {"wldw", "供应商名称", Supplier},
        {"khdh", "供应商代码", Plain},          {"lxr", "联 系 人", Contact},          {"vm_fkfs", "付款方式", PaymentMethod},
        {"vm_fplx", "发票类型", InvoiceType}};
    static const QList<FilterDef> returnParts = {
        {"ljdh", "零件编码", Plain},             {"ljmc", "零件名称", Part},             {"wldw1", "供应商名称", Supplier},
        {"lxr1", "联 系 人", Contact},           {"vm_fkfs1", "付款方式", PaymentMethod}, {"vm_fplx1", "发票类型", InvoiceType},
        {"vm_dh_th1", "退货单号", Plain},        {"vm_dh1", "入库单号", Plain}};
    if (returns) return page == 0 ? returnBills : returnParts;
    return page == 0 ? stockInBills : stockInParts;
}

// Rows with something returned (`kv_sfth` "1") are drawn in red.
class ReturnedRowsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* model = qobject_cast<const QSqlQueryModel*>(index.model());
        if (model && model->record(index.row()).value(QStringLiteral("kv_sfth")).toString() == QStringLiteral("1")) {
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, QColor(255, 200, 200));
        }
    }
};

}  // namespace

StockInHistoryWindow::StockInHistoryWindow(kv::ui::AppContext& ctx, QWidget* parent, bool returns)
    : QDialog(parent), ctx_(ctx), returns_(returns) {
    setObjectName(returns ? QStringLiteral("TForm_rkgl_thlscx") : QStringLiteral("TForm_rkgl_lscx"));
    setWindowTitle(returns ? QStringLiteral("入库退货历史查询") : QStringLiteral("入库历史查询"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // The stock-in history serves two kinds; the return history one, so it has no kind box.
    if (!returns) {
        kindBox_ = new QLineEdit(QStringLiteral("RK"), this);
        kindBox_->setObjectName(QStringLiteral("vm_dh_bs"));
        kindBox_->hide();
    }
    hisJh_ = new QLineEdit(this);
    hisJh_->setObjectName(QStringLiteral("His_jh"));
    hisJh_->hide();

    // --- commands ---
    const auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    query_ = button("Btn_cx", "查询(Ins)");
    cancel_ = button("Btn_qx", "取消(F4)");
    delete_ = button("Btn_sc", "删除(F3)");
    print_ = button("Btn_dy", "打印(F9)");
    reprint_ = button("Btn_djd", "打旧单(F10)");
    export_ = button("Btn_dc", "导出(F11)");
    quit_ = button("Btn_tc", "退出(Esc)");
    connect(query_, &QPushButton::clicked, this, &StockInHistoryWindow::query);
    connect(cancel_, &QPushButton::clicked, this, &StockInHistoryWindow::cancel);
    connect(delete_, &QPushButton::clicked, this, &StockInHistoryWindow::deleteBill);
    connect(print_, &QPushButton::clicked, this, &StockInHistoryWindow::printList);
    connect(reprint_, &QPushButton::clicked, this, &StockInHistoryWindow::reprint);
    connect(export_, &QPushButton::clicked, this, &StockInHistoryWindow::exportList);
    connect(quit_, &QPushButton::clicked, this, &QDialog::reject);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {query_, cancel_, delete_, print_, reprint_, export_}) commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(quit_);

    // --- the two pages ---
    const StockInHistoryRules r = rules();
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));

    auto* billPage = new QWidget(tabs_);
    billPage->setObjectName(QStringLiteral("TabSheet1"));
    bills_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh1"), returns ? QStringLiteral("入库退货单") : QStringLiteral("入库单"), billPage);
    bills_->setQuery(r.billsQuery());
    lines_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh2"), QStringLiteral("单据明细"), billPage);
    lines_->setQuery(r.billLinesQuery());
    auto* split = new QSplitter(Qt::Vertical, billPage);
    split->addWidget(bills_);
    split->addWidget(lines_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* billLayout = new QHBoxLayout(billPage);
    billLayout->addWidget(buildFilters(filters_[0], 0));
    billLayout->addWidget(split, 1);

    auto* partPage = new QWidget(tabs_);
    partPage->setObjectName(QStringLiteral("TabSheet2"));
    parts_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh3"), returns ? QStringLiteral("入库退货配件") : QStringLiteral("入库配件"),
                                  partPage);
    parts_->setQuery(r.partsQuery());
    auto* partLayout = new QHBoxLayout(partPage);
    partLayout->addWidget(buildFilters(filters_[1], 1));
    partLayout->addWidget(parts_, 1);

    tabs_->addTab(billPage, returns ? QStringLiteral("入库退货单号") : QStringLiteral("入库单号"));
    tabs_->addTab(partPage, returns ? QStringLiteral("入库退货配件") : QStringLiteral("入库配件"));
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (shown_) pageShown(index);
    });

    if (!returns)
        for (kv::ui::ListGrid* g : {bills_, lines_, parts_}) g->view()->setItemDelegate(new ReturnedRowsDelegate(g->view()));
    // RowFollowDraw: the selected header shows its lines.
    connect(bills_, &kv::ui::ListGrid::currentRowChanged, this, &StockInHistoryWindow::followBill);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addWidget(tabs_, 1);

    // --- keys ---
    const auto key = [this](QKeySequence k, const std::function<void()>& f) {
        auto* s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, f);
        keys_ << k;
    };
    const auto pressed = [](QPushButton* b) {
        return [b] {
            if (b->isEnabled()) b->click();
        };
    };
    key(QKeySequence(Qt::Key_Insert), pressed(query_));
    key(QKeySequence(Qt::Key_F4), pressed(cancel_));
    key(QKeySequence(Qt::Key_F3), pressed(delete_));
    key(QKeySequence(Qt::Key_F9), pressed(print_));
    key(QKeySequence(Qt::Key_F10), pressed(reprint_));
    key(QKeySequence(Qt::Key_F11), pressed(export_));
    key(QKeySequence(Qt::Key_Home), [this] { filters_[tabs_->currentIndex()].fields.first()->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] {
        const Filters& f = filters_[tabs_->currentIndex()];
        if (QWidget* w = f.byName.value(f.endField)) w->setFocus();
    });
    key(QKeySequence(Qt::Key_PageUp), [this] {
        if (tabs_->currentIndex() == 0) bills_->view()->setFocus();
        else if (!returns_) filters_[1].fields.first()->setFocus();
    });
    key(QKeySequence(Qt::Key_PageDown), [this] {
        (tabs_->currentIndex() == 0 ? lines_ : parts_)->view()->setFocus();
    });
    // The keys of the commands win over the editing keys of the filter boxes (Home, End …).
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) w->installEventFilter(this);
    resize(1180, 680);
}

bool StockInHistoryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        keys_.contains(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()))) {
        event->ignore();  // not claimed by the box: the command's key runs
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QWidget* StockInHistoryWindow::buildFilters(Filters& f, int page) {
    auto* box = new QGroupBox(QStringLiteral("[查询条件]"), this);
    auto* form = new QFormLayout;
    for (const FilterDef& def : filterDefs(returns_, page)) {
        QWidget* field = makeFilter(f, QString::fromLatin1(def.name), def.kind, page);
        QWidget* row = field;
        if (def.kind == Supplier || def.kind == Contact || def.kind == Part) {
            // The edit with its look-up button.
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
            if (def.kind == Part) connect(look, &QToolButton::clicked, this, &StockInHistoryWindow::openPartLookup);
            else
                connect(look, &QToolButton::clicked, this, [this, page, kind = def.kind] {
                    openSupplierLookup(kind == Supplier ? QStringLiteral("TForm_rkgl_khcx") : QStringLiteral("TForm_rkgl_khcx_lxr"), page);
                });
        }
        auto* label = new QLabel(QString::fromUtf8(def.label), box);
        label->setBuddy(field);
        form->addRow(label, row);
    }
    f.endField = returns_ ? (page == 0 ? QStringLiteral("vm_fplx") : QStringLiteral("vm_fplx1"))
                          : (page == 0 ? QStringLiteral("vm_ywy") : QStringLiteral("vm_ywy1"));

    const QString suffix = page == 0 ? QString() : QStringLiteral("_1");
    f.from = new kv::ui::DateField(QStringLiteral("vm_rq1") + suffix, box);
    f.to = new kv::ui::DateField(QStringLiteral("vm_rq2") + suffix, box);
    const bool spaced = !returns_ && page == 0;
    auto* fromLabel = new QLabel(spaced ? QStringLiteral("日 期 从") : QStringLiteral("日期从"), box);
    fromLabel->setBuddy(f.from->edit());
    auto* toLabel = new QLabel(QStringLiteral("至"), box);
    toLabel->setBuddy(f.to->edit());
    form->addRow(fromLabel, f.from);
    form->addRow(toLabel, f.to);

    const QString radio = page == 0 ? QString() : QStringLiteral("1");
    f.exact = new QRadioButton(QStringLiteral("精确查询"), box);
    f.exact->setObjectName(QStringLiteral("R_jq") + radio);
    f.fuzzy = new QRadioButton(QStringLiteral("模糊查询"), box);
    f.fuzzy->setObjectName(QStringLiteral("R_mh") + radio);
    f.fuzzy->setChecked(true);
    auto* modes = new QHBoxLayout;
    modes->addWidget(f.exact);
    modes->addWidget(f.fuzzy);

    auto* layout = new QVBoxLayout(box);
    layout->addLayout(form);
    layout->addLayout(modes);
    layout->addStretch();
    box->setFixedWidth(260);

    // Enter along the filters and on to 查询; Left goes back.
    auto* nav = new kv::ui::FieldNavigator(box);
    QList<QWidget*> order = f.fields;
    order << query_;
    nav->setOrder(order);
    return box;
}

QWidget* StockInHistoryWindow::makeFilter(Filters& f, const QString& name, int kind, int) {
    QWidget* w = nullptr;
    if (kind == PaymentMethod || kind == InvoiceType || kind == Handler) {
        auto* c = new QComboBox(this);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        try {
            const StockInHistoryRules r = rules();
            c->addItems(kind == PaymentMethod ? r.paymentMethods() : kind == InvoiceType ? r.invoiceTypes() : r.handlers());
        } catch (const kv::Error& e) {
            kv::ui::error(this, kv::ui::kCaption, e.message());
        }
        c->setCurrentIndex(-1);
        w = c;
    } else {
        auto* e = new QLineEdit(this);
        e->setClearButtonEnabled(true);
        if (kind == Supplier || kind == Part) e->setPlaceholderText(QStringLiteral("名称/简码"));
        w = e;
    }
    w->setObjectName(name);
    f.fields << w;
    f.byName.insert(name, w);
    return w;
}

QString StockInHistoryWindow::text(const Filters& f, const QString& name) const {
    QWidget* w = f.byName.value(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().trimmed();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().trimmed();
    return {};
}

HistoryKind StockInHistoryWindow::kind() const {
    if (returns_ || !kindBox_) return HistoryKind::Return;
    return kindBox_->text().trimmed() == QStringLiteral("RDB") ? HistoryKind::Transfer : HistoryKind::StockIn;
}

StockInHistoryRules StockInHistoryWindow::rules() const { return StockInHistoryRules(ctx_.session, kind()); }

QString StockInHistoryWindow::pageWord() const { return tabs_->currentIndex() == 0 ? QStringLiteral("单号") : QStringLiteral("配件"); }

kv::ui::ListGrid* StockInHistoryWindow::shownList() const { return tabs_->currentIndex() == 0 ? bills_ : parts_; }

QString StockInHistoryWindow::selectedNumber() const {
    // The current row, also while the grid is being filled (its count follows afterwards).
    return bills_->currentText(returns_ ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh"));
}

void StockInHistoryWindow::resetDates(int page) {
    const QDate today = ctx_.session.clock().today();
    filters_[page].from->set(today.addMonths(-1), false);
    filters_[page].to->set(today, true);
}

void StockInHistoryWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    const QDate today = ctx_.session.clock().today();
    resetDates(0);
    resetDates(1);
    if (hisJh_->text() == QStringLiteral("1")) {
        // Opened on a supplier or a part: the last three months, exact matches.
        filters_[1].from->set(today.addMonths(-3), true);
        filters_[1].exact->setChecked(true);
    }
    applyRights();
    if (tabs_->currentIndex() == 1) queryParts();
    else queryBills();
}

void StockInHistoryWindow::pageShown(int index) {
    applyRights();
    if (index == 1) queryParts();
    if (index == 1 && returns_) filters_[1].fields.first()->setFocus();
}

void StockInHistoryWindow::applyRights() {
    const kv::stockin::HistoryVariant& v = kv::stockin::historyVariant(kind());
    const bool bills = tabs_->currentIndex() == 0;
    delete_->setEnabled(bills && kv::hasRight(ctx_.session, v.deleteRight));
    print_->setEnabled(kv::hasRight(ctx_.session, bills ? v.printBillsRight : v.printPartsRight));
    export_->setEnabled(kv::hasRight(ctx_.session, bills ? v.exportBillsRight : v.exportPartsRight));
    reprint_->setEnabled(kv::hasRight(ctx_.session, v.reprintRight));
}

void StockInHistoryWindow::followBill() {
    try {
        lines_->run(rules().linesOf(selectedNumber()));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void StockInHistoryWindow::query() {
    if (tabs_->currentIndex() == 1) queryParts();
    else queryBills();
}

void StockInHistoryWindow::queryBills() {
    const Filters& f = filters_[0];
    kv::stockin::BillSearch s;
    s.exact = f.exact->isChecked();
    s.vm_dh_th = text(f, QStringLiteral("vm_dh_th"));
    s.vm_dh = text(f, QStringLiteral("vm_dh"));
    s.wldw = text(f, QStringLiteral("wldw"));
    s.khdh = text(f, QStringLiteral("khdh"));
    s.lxr = text(f, QStringLiteral("lxr"));
    s.fkfs = text(f, QStringLiteral("vm_fkfs"));
    s.fplx = text(f, QStringLiteral("vm_fplx"));
    s.ywy = text(f, QStringLiteral("vm_ywy"));
    s.from = f.from->value();
    s.to = f.to->value();
    try {
        const StockInHistoryRules r = rules();
        r.log(QStringLiteral("单号"), QStringLiteral("查询"));
        bills_->run(r.billFilter(s));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (bills_->rowCount() == 0) {
        followBill();
        f.fields.first()->setFocus();
    } else {
        bills_->view()->setFocus();
    }
}

void StockInHistoryWindow::queryParts() {
    const Filters& f = filters_[1];
    kv::stockin::PartSearch s;
    s.exact = f.exact->isChecked();
    s.ljdh = text(f, QStringLiteral("ljdh"));
    s.ljmc = text(f, QStringLiteral("ljmc"));
    s.wldw = text(f, QStringLiteral("wldw1"));
    s.lxr = text(f, QStringLiteral("lxr1"));
    s.fkfs = text(f, QStringLiteral("vm_fkfs1"));
    s.fplx = text(f, QStringLiteral("vm_fplx1"));
    s.ywy = text(f, QStringLiteral("vm_ywy1"));
    s.vm_dh_th = text(f, QStringLiteral("vm_dh_th1"));
    s.vm_dh = text(f, QStringLiteral("vm_dh1"));
    s.from = f.from->value();
    s.to = f.to->value();
    try {
        const StockInHistoryRules r = rules();
        r.log(QStringLiteral("配件"), QStringLiteral("查询"));
        parts_->run(r.partFilter(s));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (parts_->rowCount() == 0) f.fields.first()->setFocus();
    else if (hisJh_->text() == QStringLiteral("1")) f.byName.value(QStringLiteral("wldw1"))->setFocus();
    else parts_->view()->setFocus();
}

void StockInHistoryWindow::cancel() {
    const int page = tabs_->currentIndex();
    Filters& f = filters_[page];
    for (QWidget* w : f.fields) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
    }
    resetDates(page);
    if (returns_) f.fields.first()->setFocus();
}

void StockInHistoryWindow::deleteBill() {
    if (tabs_->currentIndex() != 0 || !delete_->isEnabled()) return;
    const QString n = selectedNumber();
    if (n.isEmpty()) return;
    const QString question =
        returns_ ? QStringLiteral("删除后数据将不能恢复，且数量不能退回\n\n原单据中，同时数量也不能回归库存中！！\n\n确定要删除【%1】号单吗？").arg(n)
                 : QStringLiteral("删除后数据将不能恢复，且库存数量不会减少\n\n若要退回此单零件，请到入库退货中退货！！\n\n确定要删除【%1】号单吗？？").arg(n);
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, question, QMessageBox::Warning)) return;
    try {
        rules().deleteBill(n);
        bills_->refreshKeepPosition();
        bills_->countLabel()->setText(QStringLiteral("共有[%1]条记录").arg(bills_->rowCount()));
        followBill();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void StockInHistoryWindow::reprint() {
    if (!reprint_->isEnabled()) return;
    const QString n = selectedNumber();
    if (n.isEmpty()) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确定要打印【%1】号单吗？").arg(n))) return;
    try {
        const StockInHistoryRules r = rules();
        r.log(QStringLiteral("单号"), QStringLiteral("打旧单"));
        const kv::SettingsCache& settings = ctx_.session.settings();
        if (kv::report::usesBackFeedText(settings.cstwo)) {
            kv::report::printBackFeedText(r.printData(n), settings);
            return;
        }
        const kv::report::Document doc =
            returns_ ? kv::report::stockInReturnDocument(ctx_.session.conn(), settings, n, ctx_.session.login().currentUser)
                     : kv::report::stockInBillDocument(ctx_.session.conn(), settings, n);
        if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
        kv::ui::showPreview(this, doc, (returns_ ? QStringLiteral("入库退货单") : QStringLiteral("入库单")) + n);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    activateWindow();
}

void StockInHistoryWindow::printList() {
    if (!print_->isEnabled()) return;
    try {
        auto rows = shownList()->allRows();
        kv::ui::printRows(this, windowTitle() + QStringLiteral("－") + tabs_->tabText(tabs_->currentIndex()), *rows);
        rules().log(pageWord(), QStringLiteral("打印"));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void StockInHistoryWindow::exportList() {
    if (!export_->isEnabled()) return;
    try {
        auto rows = shownList()->allRows();
        kv::ui::ExportGridToExcel(this, *rows, tabs_->tabText(tabs_->currentIndex()));
        rules().log(pageWord(), QStringLiteral("导出"));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void StockInHistoryWindow::openSupplierLookup(const QString& screen, int page) {
    kv::ui::ScreenArgs args;
    const QString tag = (returns_ ? QStringLiteral("rkthlscx") : QStringLiteral("rklscx")) + (page == 0 ? QString() : QStringLiteral("1"));
    args.texts.insert(QStringLiteral("form_bs"), tag);
    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("供应商查询"));
}

void StockInHistoryWindow::openPartLookup() {
    auto* box = qobject_cast<QLineEdit*>(filters_[1].byName.value(QStringLiteral("ljmc")));
    kv::ui::openPartNameLookup(ctx_, this, returns_ ? QStringLiteral("rkthlscx") : QStringLiteral("rklscx"), box->text().trimmed());
}
