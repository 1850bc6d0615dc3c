#include "sales/xsgl_lscx.h"

#include "framework/billwindow.h"
#include "framework/datefield.h"
#include "framework/excelexport.h"
#include "framework/gridprint.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "layouts/sales/salesbillprints.h"
#include "layouts/sales/salesreturnprints.h"
#include "masterdata/ljmc_search.h"
#include "sales/salesprint.h"
#include "sales/salesreturnprint.h"
#include "framework/preview.h"
#include "shell/rights.h"
#include "shell/session.h"
#include "textprint/backfeedtextprint.h"
#include "textprint/salesreturntextprint.h"
#include "textprint/salestextprint.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QShortcut>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kv::sales::HistoryKind;
using kv::sales::SalesHistoryRules;

namespace {

enum FilterKind { Plain, Customer, Contact, Part, PaymentMethod, InvoiceType, Salesman };

struct FilterDef {
    const char* name;
    const char* label;
    FilterKind kind;
};

const QList<FilterDef>& filterDefs(bool returns, int page) {
    static const QList<FilterDef> salesBills = {
        {"vm_dh", "单据编号", Plain},           {"wldw", "客户名称", Customer},         {"khdh", "客户代码", Plain},
        {"lxr", "联 系 人", Contact},           {"vm_fkfs", "付款方式", PaymentMethod}, {"vm_fplx", "发票类型", InvoiceType},
        {"vm_ywy", "业 务 员", Salesman}};
    static const QList<FilterDef> salesParts = {
        {"ljdh", "零件编码", Plain},             {"ljmc", "零件名称", Part},             {"wldw1", "客户名称", Customer},
        {"lxr1", "联 系 人", Contact},           {"vm_fkfs1", "付款方式", PaymentMethod}, {"vm_fplx1", "发票类型", InvoiceType},
        {"vm_ywy1", "业 务 员", Salesman}};
    static const QList<FilterDef> statement = {
        {"vm_dh2", "单据编号", Plain},           {"wldw2", "客户名称", Customer},         {"khdh2", "客户代码", Plain},
        {"lxr2", "联 系 人", Contact},           {"vm_fkfs2", "付款方式", PaymentMethod}, {"vm_fplx2", "发票类型", InvoiceType},
        {"vm_ywy2", "业 务 员", Salesman}};
    static const QList<FilterDef> returnBills = {
        {"vm_dh_th", "退货单号", Plain},         {"vm_dh", "销售单号", Plain},           {"wldw", "客户名称", Customer},
        {"khdh", "客户代码", Plain},             {"lxr", "联 系 人", Contact},           {"vm_fkfs", "付款方式", PaymentMethod},
        {"vm_fplx", "发票类型", InvoiceType}};
    static const QList<FilterDef> returnParts = {
        {"ljdh", "零件编码", Plain},             {"ljmc", "零件名称", Part},              {"wldw1", "客户名称", Customer},
        {"lxr1", "联 系 人", Contact},           {"vm_fkfs1", "付款方式", PaymentMethod}, {"vm_fplx1", "发票类型", InvoiceType},
        {"vm_dh_th1", "退货单号", Plain},        {"vm_dh1", "销售单号", Plain}};
    if (returns) return page == 0 ? returnBills : returnParts;
    return page == 0 ? salesBills : page == 1 ? salesParts : statement;
}

// The suffix of a page's control names: "" on page 1, "1" on page 2, "2" on page 3.
QString suffix(int page) { return page == 0 ? QString() : QString::number(page); }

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

// Keeps clicks on some column titles from sorting the grid.
class UnsortedTitles : public QObject {
public:
    UnsortedTitles(QHeaderView* header, QSet<int> sections) : QObject(header), header_(header), sections_(std::move(sections)) {
        header->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick) return false;
        const auto* m = static_cast<QMouseEvent*>(event);
        const int x = m->position().toPoint().x();
        const int section = header_->logicalIndexAt(x);
        if (!sections_.contains(section)) return false;
        // A press near a section's edge resizes a column: let that through.
        const int left = header_->sectionViewportPosition(section);
        const int right = left + header_->sectionSize(section);
        return x - left > 4 && right - x > 4;
    }

private:
    QHeaderView* header_;
    QSet<int> sections_;
};

void keepUnsorted(kv::ui::ListGrid* grid, const QStringList& fields) {
    QSet<int> sections;
    const auto& cols = grid->query()->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (fields.contains(cols[i].field)) sections.insert(i + 1);  // the hidden id is section 0
    new UnsortedTitles(grid->view()->horizontalHeader(), sections);
}

}  // namespace

SalesHistoryWindow::SalesHistoryWindow(kv::ui::AppContext& ctx, QWidget* parent, bool returns)
    : QDialog(parent), ctx_(ctx), returns_(returns) {
    setObjectName(returns ? QStringLiteral("TForm_xsgl_thlscx") : QStringLiteral("TForm_xsgl_lscx"));
    setWindowTitle(returns ? QStringLiteral("销售退货历史查询") : QStringLiteral("销售历史查询"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // The sales history serves three kinds; the return history one, so it has no kind box.
    if (!returns) {
        kindBox_ = new QLineEdit(QStringLiteral("XS"), this);
        kindBox_->setObjectName(QStringLiteral("vm_dh_bs"));
        kindBox_->hide();
    }
    hisXs_ = new QLineEdit(this);
    hisXs_->setObjectName(QStringLiteral("His_xs"));
    hisXs_->hide();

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
    reprint_ = button("dy_old", "打旧单(F10)");
    export_ = button("Btn_dc", "导出(F11)");
    quit_ = button("Btn_tc", "退出(Esc)");
    connect(query_, &QPushButton::clicked, this, &SalesHistoryWindow::query);
    connect(cancel_, &QPushButton::clicked, this, &SalesHistoryWindow::cancel);
    connect(delete_, &QPushButton::clicked, this, &SalesHistoryWindow::deleteBill);
    connect(print_, &QPushButton::clicked, this, &SalesHistoryWindow::printList);
    connect(reprint_, &QPushButton::clicked, this, &SalesHistoryWindow::reprint);
    connect(export_, &QPushButton::clicked, this, &SalesHistoryWindow::exportList);
    connect(quit_, &QPushButton::clicked, this, &QDialog::reject);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {query_, cancel_, delete_, print_, reprint_, export_}) commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(quit_);

    // --- the pages ---
    const SalesHistoryRules r = rules();
    const kv::sales::HistoryVariant& v = r.variant();
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));

    auto* billPage = new QWidget(tabs_);
    billPage->setObjectName(QStringLiteral("TabSheet1"));
    bills_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_dh"), returns ? QStringLiteral("销售退货单") : QStringLiteral("单据"), billPage);
    bills_->setQuery(r.billsQuery());
    lines_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_pj"), QStringLiteral("单据明细"), billPage);
    lines_->setQuery(r.billLinesQuery());
    auto* split = new QSplitter(Qt::Vertical, billPage);
    split->addWidget(bills_);
    split->addWidget(lines_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* billLayout = new QHBoxLayout(billPage);
    billLayout->addWidget(buildFilters(0));
    billLayout->addWidget(split, 1);
    tabs_->addTab(billPage, v.pageTitles.value(0));

    auto* partPage = new QWidget(tabs_);
    partPage->setObjectName(QStringLiteral("TabSheet2"));
    parts_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_xspj"), v.pageTitles.value(1), partPage);
    parts_->setFrozenColumns(1);
    parts_->setQuery(r.partsQuery());
    auto* partLayout = new QHBoxLayout(partPage);
    partLayout->addWidget(buildFilters(1));
    partLayout->addWidget(parts_, 1);
    tabs_->addTab(partPage, v.pageTitles.value(1));

    if (!returns) {
        auto* statementPage = new QWidget(tabs_);
        statementPage->setObjectName(QStringLiteral("TabSheet3"));
        statement_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_xsdz"), v.pageTitles.value(2), statementPage);
        statement_->setQuery(r.statementQuery());
        statementLines_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_xsdz1"), QStringLiteral("单据明细"), statementPage);
        statementLines_->setQuery(r.statementLinesQuery());
        statementReturns_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_xsdz2"), QStringLiteral("销售退货配件"), statementPage);
        statementReturns_->setQuery(r.statementReturnsQuery());
        auto* returnsBox = new QWidget(statementPage);
        auto* returnsLayout = new QVBoxLayout(returnsBox);
        returnsLayout->setContentsMargins(0, 0, 0, 0);
        auto* returnsLabel = new QLabel(QStringLiteral("销售退货配件"), returnsBox);
        returnsLabel->setObjectName(QStringLiteral("Label_xsthpj"));
        returnsLayout->addWidget(returnsLabel);
        returnsLayout->addWidget(statementReturns_, 1);
        auto* lower = new QSplitter(Qt::Horizontal, statementPage);
        lower->addWidget(statementLines_);
        lower->addWidget(returnsBox);
        auto* vertical = new QSplitter(Qt::Vertical, statementPage);
        vertical->addWidget(statement_);
        vertical->addWidget(lower);
        vertical->setStretchFactor(0, 3);
        vertical->setStretchFactor(1, 2);
        auto* statementLayout = new QHBoxLayout(statementPage);
        statementLayout->addWidget(buildFilters(2));
        statementLayout->addWidget(vertical, 1);
        tabs_->addTab(statementPage, v.pageTitles.value(2));
        // The statement grids keep their order.
        for (kv::ui::ListGrid* g : {statement_, statementLines_, statementReturns_}) g->view()->horizontalHeader()->setSectionsClickable(false);
        connect(statement_, &kv::ui::ListGrid::currentRowChanged, this, &SalesHistoryWindow::followStatement);
    }
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (shown_) pageShown(index);
    });

    // These lists show footer sums, no row count.
    for (kv::ui::ListGrid* g : findChildren<kv::ui::ListGrid*>()) g->countLabel()->hide();
    if (returns) {
        keepUnsorted(parts_, {QStringLiteral("vm_dh")});
    } else {
        keepUnsorted(bills_, {QStringLiteral("kv_thje"), QStringLiteral("kv_ysje_true")});
        keepUnsorted(parts_, {QStringLiteral("kv_sfth")});
        for (kv::ui::ListGrid* g : {bills_, lines_, parts_, statement_, statementLines_})
            g->view()->setItemDelegate(new ReturnedRowsDelegate(g->view()));
    }
    // RowFollowDraw: the selected header shows its lines.
    connect(bills_, &kv::ui::ListGrid::currentRowChanged, this, &SalesHistoryWindow::followBill);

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
    // F11 carries no command here: exports start from the 导出 button.
    key(QKeySequence(Qt::Key_Home), [this] { filters_[tabs_->currentIndex()].fields.first()->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] {
        const Filters& f = filters_[tabs_->currentIndex()];
        if (QWidget* w = f.byName.value(f.endField)) w->setFocus();
    });
    key(QKeySequence(Qt::Key_PageUp), [this] {
        const int p = tabs_->currentIndex();
        if (p == 0) bills_->view()->setFocus();
        else if (p == 1) filters_[1].fields.first()->setFocus();
        else statement_->view()->setFocus();
    });
    key(QKeySequence(Qt::Key_PageDown), [this] {
        const int p = tabs_->currentIndex();
        (p == 0 ? lines_ : p == 1 ? parts_ : statementLines_)->view()->setFocus();
    });
    // The keys of the commands win over the editing keys of the filter boxes (Home, End …).
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) w->installEventFilter(this);
    resize(1000, 680);
}

bool SalesHistoryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        keys_.contains(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()))) {
        event->ignore();  // not claimed by the box: the command's key runs
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QWidget* SalesHistoryWindow::buildFilters(int page) {
    Filters& f = filters_[page];
    auto* box = new QGroupBox(QStringLiteral("[查询条件]"), this);
    auto* form = new QFormLayout;
    for (const FilterDef& def : filterDefs(returns_, page)) {
        QWidget* field = makeFilter(f, QString::fromLatin1(def.name), def.kind);
        QWidget* row = field;
        if (def.kind == Customer || def.kind == Contact || def.kind == Part) {
            // The edit with its pick button.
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
            if (def.kind == Part) connect(look, &QToolButton::clicked, this, &SalesHistoryWindow::openPartLookup);
            else
                connect(look, &QToolButton::clicked, this,
                        [this, page, contact = def.kind == Contact] { openCustomerLookup(contact, page); });
        }
        auto* label = new QLabel(QString::fromUtf8(def.label), box);
        label->setBuddy(field);
        form->addRow(label, row);
    }
    f.endField = (returns_ ? QStringLiteral("vm_fplx") : QStringLiteral("vm_ywy")) + suffix(page);

    const QString dateSuffix = page == 0 ? QString() : QStringLiteral("_") + QString::number(page);
    f.from = new kv::ui::DateField(QStringLiteral("vm_rq1") + dateSuffix, box);
    f.to = new kv::ui::DateField(QStringLiteral("vm_rq2") + dateSuffix, box);
    auto* fromLabel = new QLabel(QStringLiteral("日 期 从"), box);
    fromLabel->setBuddy(f.from->edit());
    auto* toLabel = new QLabel(QStringLiteral("至"), box);
    toLabel->setBuddy(f.to->edit());
    form->addRow(fromLabel, f.from);
    form->addRow(toLabel, f.to);

    f.exact = new QRadioButton(QStringLiteral("精确查询"), box);
    f.fuzzy = new QRadioButton(QStringLiteral("模糊查询"), box);
    if (page == 2) {
        f.exact->setObjectName(QStringLiteral("RadioButton1"));
        f.fuzzy->setObjectName(QStringLiteral("RadioButton2"));
    } else {
        f.exact->setObjectName(QStringLiteral("R_jq") + suffix(page));
        f.fuzzy->setObjectName(QStringLiteral("R_mh") + suffix(page));
    }
    f.fuzzy->setChecked(true);
    auto* modes = new QHBoxLayout;
    modes->addWidget(f.exact);
    modes->addWidget(f.fuzzy);

    auto* layout = new QVBoxLayout(box);
    layout->addLayout(form);
    layout->addLayout(modes);
    layout->addStretch();
    box->setFixedWidth(250);

    // Enter along the filters and on to 查询; Left goes back.
    auto* nav = new kv::ui::FieldNavigator(box);
    QList<QWidget*> order = f.fields;
    order << query_;
    nav->setOrder(order);
    return box;
}

QWidget* SalesHistoryWindow::makeFilter(Filters& f, const QString& name, int kind) {
    QWidget* w = nullptr;
    if (kind == PaymentMethod || kind == InvoiceType || kind == Salesman) {
        auto* c = new QComboBox(this);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        try {
            const SalesHistoryRules r = rules();
            c->addItems(kind == PaymentMethod ? r.paymentMethods() : kind == InvoiceType ? r.invoiceTypes() : r.salesmen());
        } catch (const kv::Error& e) {
            kv::ui::error(this, kv::ui::kCaption, e.message());
        }
        c->setCurrentIndex(-1);
        w = c;
    } else {
        auto* e = new QLineEdit(this);
        e->setClearButtonEnabled(true);
        if (kind == Customer || kind == Part || kind == Contact) e->setPlaceholderText(QStringLiteral("名称/简码"));
        w = e;
    }
    w->setObjectName(name);
    f.fields << w;
    f.byName.insert(name, w);
    return w;
}

QString SalesHistoryWindow::text(int page, const QString& name) const {
    QWidget* w = filters_[page].byName.value(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().trimmed();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().trimmed();
    return {};
}

HistoryKind SalesHistoryWindow::kind() const {
    if (returns_ || !kindBox_) return HistoryKind::Return;
    return kv::sales::historyKindOf(kindBox_->text());
}

SalesHistoryRules SalesHistoryWindow::rules() const { return SalesHistoryRules(ctx_.session, kind()); }

bool SalesHistoryWindow::onDemand() const { return hisXs_->text().trimmed() == QStringLiteral("1"); }

QString SalesHistoryWindow::pageWord(int page) const {
    return page == 0 ? QStringLiteral("单号") : page == 1 ? QStringLiteral("配件") : QStringLiteral("对帐");
}

kv::ui::ListGrid* SalesHistoryWindow::shownList() const {
    const int p = tabs_->currentIndex();
    return p == 0 ? bills_ : p == 1 ? parts_ : statement_;
}

QString SalesHistoryWindow::selectedNumber() const {
    return bills_->currentText(returns_ ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh"));
}

void SalesHistoryWindow::resetDates(int page) {
    const QDate today = ctx_.session.clock().today();
    filters_[page].from->set(today.addMonths(-1), false);
    filters_[page].to->set(today, true);
}

void SalesHistoryWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    // The kind names the pages (the window caption stays).
    const QStringList titles = kv::sales::historyVariant(kind()).pageTitles;
    for (int p = 0; p < pageCount(); ++p) tabs_->setTabText(p, titles.value(p));
    const QDate today = ctx_.session.clock().today();
    for (int p = 0; p < pageCount(); ++p) resetDates(p);
    if (onDemand()) {
        // Opened on a customer or a part: the last three months, exact matches.
        filters_[1].from->set(today.addMonths(-3), true);
        filters_[1].exact->setChecked(true);
    }
    applyRights();
    const int page = tabs_->currentIndex();
    filters_[page].fields.first()->setFocus();
    queryPage(page);
}

void SalesHistoryWindow::pageShown(int index) {
    applyRights();
    if (returns_ && index == 0) return;
    filters_[index].fields.first()->setFocus();
    queryPage(index);
}

void SalesHistoryWindow::applyRights() {
    const kv::sales::HistoryVariant& v = kv::sales::historyVariant(kind());
    const int p = tabs_->currentIndex();
    const auto has = [this](const QString& right) { return !right.isEmpty() && kv::hasRight(ctx_.session, right); };
    delete_->setEnabled(p == 0 ? has(v.deleteRight) : p == 2 && has(v.deleteStatementRight));
    print_->setEnabled(has(p == 0 ? v.printBillsRight : p == 1 ? v.printPartsRight : v.printStatementRight));
    export_->setEnabled(has(p == 0 ? v.exportBillsRight : p == 1 ? v.exportPartsRight : v.exportStatementRight));
    reprint_->setEnabled(has(v.reprintRight));
}

void SalesHistoryWindow::followBill() {
    try {
        const SalesHistoryRules r = rules();
        const QString n = selectedNumber();
        lines_->run(r.linesOf(n));
        sums_ = r.sums(n);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void SalesHistoryWindow::followStatement() {
    try {
        const SalesHistoryRules r = rules();
        const QString n = statement_->currentText(QStringLiteral("vm_dh"));
        statementLines_->run(r.linesOf(n));
        statementReturns_->run(r.returnsOf(n));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void SalesHistoryWindow::query() { queryPage(tabs_->currentIndex()); }

kv::sales::BillSearch SalesHistoryWindow::billSearch(int page) const {
    const Filters& f = filters_[page];
    const QString n = suffix(page);
    kv::sales::BillSearch s;
    s.exact = f.exact->isChecked();
    s.vm_dh_th = text(page, QStringLiteral("vm_dh_th"));
    s.vm_dh = text(page, QStringLiteral("vm_dh") + n);
    s.wldw = text(page, QStringLiteral("wldw") + n);
    s.khdh = text(page, QStringLiteral("khdh") + n);
    s.lxr = text(page, QStringLiteral("lxr") + n);
    s.fkfs = text(page, QStringLiteral("vm_fkfs") + n);
    s.fplx = text(page, QStringLiteral("vm_fplx") + n);
    s.ywy = text(page, QStringLiteral("vm_ywy") + n);
    s.from = f.from->value();
    s.to = f.to->value();
    return s;
}

void SalesHistoryWindow::queryPage(int page) {
    const Filters& f = filters_[page];
    try {
        const SalesHistoryRules r = rules();
        r.log(pageWord(page), QStringLiteral("查询"));
        if (page == 1) {
            kv::sales::PartSearch s;
            s.exact = f.exact->isChecked();
            s.ljdh = text(1, QStringLiteral("ljdh"));
            s.ljmc = text(1, QStringLiteral("ljmc"));
            s.wldw = text(1, QStringLiteral("wldw1"));
            s.lxr = text(1, QStringLiteral("lxr1"));
            s.fkfs = text(1, QStringLiteral("vm_fkfs1"));
            s.fplx = text(1, QStringLiteral("vm_fplx1"));
            s.ywy = text(1, QStringLiteral("vm_ywy1"));
            s.vm_dh_th = text(1, QStringLiteral("vm_dh_th1"));
            s.vm_dh = text(1, QStringLiteral("vm_dh1"));
            s.from = f.from->value();
            s.to = f.to->value();
            parts_->run(r.partFilter(s));
        } else {
            (page == 0 ? bills_ : statement_)->run(r.billFilter(billSearch(page)));
        }
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    kv::ui::ListGrid* list = page == 0 ? bills_ : page == 1 ? parts_ : statement_;
    if (list->rowCount() == 0) {
        if (page == 0) followBill();
        if (page == 2) followStatement();
        f.fields.first()->setFocus();
    } else if (page == 1 && onDemand()) {
        f.byName.value(QStringLiteral("wldw1"))->setFocus();
    } else {
        list->view()->setFocus();
    }
}

void SalesHistoryWindow::cancel() {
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

void SalesHistoryWindow::deleteBill() {
    const int page = tabs_->currentIndex();
    if (page == 1 || !delete_->isEnabled()) return;
    kv::ui::ListGrid* list = page == 0 ? bills_ : statement_;
    const QString n = page == 0 ? selectedNumber() : statement_->currentText(QStringLiteral("vm_dh"));
    if (list->rowCount() == 0 || n.isEmpty()) return;
    const QString question =
        returns_ ? QStringLiteral("删除后数据将不能恢复，且数量不能退回\n\n原单据中，同时数量也不能回归库存中！！\n\n确定要删除【%1】号单吗？").arg(n)
                 : QStringLiteral("删除后数据将不能恢复，且数量不能回归库存\n\n若要数量回归库存，请到销售退货中退货！！\n\n确定要删除【%1】号单吗？？").arg(n);
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, question, QMessageBox::Warning)) return;
    try {
        rules().deleteBill(n, pageWord(page));
        list->refreshKeepPosition();
        if (page == 0) followBill();
        else followStatement();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void SalesHistoryWindow::reprint() {
    if (!reprint_->isEnabled()) return;
    const QString n = selectedNumber();
    if (bills_->rowCount() == 0 || n.isEmpty()) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确定要打印【%1】号单吗？").arg(n))) return;
    const kv::SettingsCache& settings = ctx_.session.settings();
    kv::Database& db = ctx_.session.conn();
    const QString user = ctx_.session.login().currentUser;
    try {
        rules().log(QStringLiteral("单号"), QStringLiteral("打旧单"));
        if (kv::report::usesBackFeedText(settings.cstwo)) {
            // Any trouble of the text print is the printer's: what was sent stays with it.
            try {
                QByteArray text;
                if (returns_) {
                    kv::sales::SalesReturnPrintData data = kv::sales::readSalesReturnPrint(db, n, user);
                    data.goods = sums_.goods;
                    data.tax = sums_.tax;
                    text = kv::report::salesReturnText(data, settings);
                } else {
                    kv::sales::SalesPrintData data = kv::sales::readSalesBillPrint(db, n);
                    data.billedExTax = sums_.goods;
                    data.billedTax = sums_.tax;
                    text = kv::report::salesReprintText(data, settings);
                }
                kv::report::sendTextPrint(text, kv::report::TextPrintTarget::fromSettings(settings.cstwo));
            } catch (const kv::Error& e) {
                const QString fault = QStringLiteral("未安装打印机或打印机驱动程序错误？");
                kv::ui::info(this, kv::ui::kCaption, e.message().startsWith(fault) ? e.message() : fault + QStringLiteral("\n") + e.message());
            }
            return;
        }
        const kv::report::Document doc =
            returns_ ? kv::report::salesReturnDocument(db, settings, n, user) : kv::report::salesBillDocument(db, settings, n);
        if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
        kv::ui::showPreview(this, doc, n);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    activateWindow();
}

void SalesHistoryWindow::printList() {
    if (!print_->isEnabled()) return;
    const int page = tabs_->currentIndex();
    try {
        auto rows = shownList()->allRows();
        kv::ui::printRows(this, windowTitle() + QStringLiteral("－") + tabs_->tabText(page), *rows);
        rules().log(pageWord(page), QStringLiteral("打印"));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void SalesHistoryWindow::exportList() {
    if (!export_->isEnabled()) return;
    const int page = tabs_->currentIndex();
    try {
        auto rows = shownList()->allRows();
        kv::ui::ExportGridToExcel(this, *rows, tabs_->tabText(page));
        rules().log(pageWord(page), QStringLiteral("导出"));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void SalesHistoryWindow::openCustomerLookup(bool byContact, int page) {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), (returns_ ? QStringLiteral("xsthlscx") : QStringLiteral("xslscx")) + suffix(page));
    kv::ui::openModalScreen(ctx_, this, byContact ? QStringLiteral("TForm_xsgl_khcx_lxr") : QStringLiteral("TForm_xsgl_khcx"), args,
                            QStringLiteral("客户查询"));
}

void SalesHistoryWindow::openPartLookup() {
    auto* box = qobject_cast<QLineEdit*>(filters_[1].byName.value(QStringLiteral("ljmc")));
    kv::ui::openPartNameLookup(ctx_, this, returns_ ? QStringLiteral("xsthlscx") : QStringLiteral("xslscx"), box->text().trimmed());
}
