#include "sales/xsgl_khcx.h"

#include "framework/listgrid.h"
#include "framework/messages.h"
#include "masterdata/khgl_khda_lrxg.h"
#include "shell/session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using kv::ui::CallerTag;
using kv::ui::TagTable;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// A bill: the whole customer block, then the focus on its payment method.
CallerTag block(const char* tag, const char* window) {
    return {L(tag), L(window),
            {{QStringLiteral("khmc"), QStringLiteral("wldw")}, {QStringLiteral("khmc_ty"), QStringLiteral("wldw_ty")},
             {QStringLiteral("lxr"), QStringLiteral("lxr")},   {QStringLiteral("lxr_ty"), QStringLiteral("lxr_ty")},
             {QStringLiteral("lxdh"), QStringLiteral("lxdh")}, {QStringLiteral("khdm"), QStringLiteral("khdh")}},
            QStringLiteral("vm_fkfs")};
}

// A list, statistics or finance screen: one value into one search box.
CallerTag one(const char* tag, const char* window, const char* field, const char* box) {
    return {L(tag), L(window), {{L(field), L(box)}}, {}};
}

}  // namespace

const TagTable& customerTagsByName() {
    static const TagTable t{
        block("xsd", "TForm_xsgl_xsd"),
        block("xsthd", "TForm_xsgl_thd"),
        one("xslscx", "TForm_xsgl_lscx", "khmc", "wldw"),
        one("xslscx1", "TForm_xsgl_lscx", "khmc", "wldw1"),
        one("xslscx2", "TForm_xsgl_lscx", "khmc", "wldw2"),
        one("xsth_cx", "TForm_xsgl_xsth_cx", "khmc", "wldw"),
        one("xsthlscx", "TForm_xsgl_thlscx", "khmc", "wldw"),
        one("xsthlscx1", "TForm_xsgl_thlscx", "khmc", "wldw1"),
        one("ysk", "TForm_ysk_main", "khmc", "wldw"),
        one("ysk1", "TForm_ysk_main", "khmc", "wldw1"),
        one("ysk_th", "TForm_ysk_th_main", "khmc", "wldw"),
        one("ysk_th1", "TForm_ysk_th_main", "khmc", "wldw1"),
        one("tj_xslscx", "TForm_cwgl_xstj", "khmc", "wldw"),
        one("tj_xslscx1", "TForm_cwgl_xstj", "khmc", "wldw1"),
        one("xsthlscx_tj", "TForm_cwgl_xsthtj", "khmc", "wldw"),
        one("xsthlscx_tj1", "TForm_cwgl_xsthtj", "khmc", "wldw1"),
        one("xs_jj", "TForm_xsgl_jj", "khmc", "ghdw"),
    };
    return t;
}

const TagTable& customerTagsByContact() {
    static const TagTable t{
        block("xsd", "TForm_xsgl_xsd"),
        block("xsthd", "TForm_xsgl_thd"),
        one("xslscx", "TForm_xsgl_lscx", "lxr", "lxr"),
        one("xslscx1", "TForm_xsgl_lscx", "lxr", "lxr1"),
        one("xslscx2", "TForm_xsgl_lscx", "lxr", "lxr2"),
        one("xsth_cx", "TForm_xsgl_xsth_cx", "lxr", "lxr"),
        one("xsthlscx", "TForm_xsgl_thlscx", "lxr", "lxr"),
        one("xsthlscx1", "TForm_xsgl_thlscx", "lxr", "lxr1"),
        one("ysk", "TForm_ysk_main", "lxr", "lxr"),
        one("ysk1", "TForm_ysk_main", "lxr", "lxr1"),
        one("ysk_th", "TForm_ysk_th_main", "lxr", "lxr"),
        one("ysk_th1", "TForm_ysk_th_main", "lxr", "lxr1"),
        one("tj_xslscx", "TForm_cwgl_xstj", "lxr", "lxr"),
        one("tj_xslscx1", "TForm_cwgl_xstj", "lxr", "lxr1"),
        one("xsthlscx_tj", "TForm_cwgl_xsthtj", "lxr", "lxr"),
        one("xsthlscx_tj1", "TForm_cwgl_xsthtj", "lxr", "lxr1"),
    };
    return t;
}

CustomerLookup::CustomerLookup(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant)
    : QDialog(parent), ctx_(ctx), variant_(variant) {
    setObjectName(QString::fromLatin1(variant.className));
    setWindowTitle(QStringLiteral("客户查询"));

    box_ = new QLineEdit(this);
    box_->setObjectName(QString::fromLatin1(variant.searchBox));
    auto* caption = new QLabel(QString::fromUtf8(variant.searchCaption), this);
    caption->setBuddy(box_);
    tag_ = new QLineEdit(this);
    tag_->setObjectName(QStringLiteral("form_bs"));
    tag_->hide();
    grid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh1"), QStringLiteral("客户"), this);
    grid_->countLabel()->hide();
    grid_->view()->horizontalHeader()->setStretchLastSection(true);
    grid_->setQuery(kv::sales::customerQuery(ctx_.session.conn(), variant.by));

    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* ok = button(QStringLiteral("xpBitBtn1"), QStringLiteral("确定(F1)"));
    QPushButton* quit = button(QStringLiteral("xpBitBtn2"), QStringLiteral("退出(Esc)"));
    QPushButton* add = button(QStringLiteral("SB_add"), QStringLiteral("新增(F2)"));
    add->setToolTip(QStringLiteral("新增客户"));
    connect(ok, &QPushButton::clicked, this, &CustomerLookup::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &CustomerLookup::addCustomer);
    connect(grid_, &kv::ui::ListGrid::activated, this, &CustomerLookup::confirm);
    connect(box_, &QLineEdit::textChanged, this, [this] { search(false); });

    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(box_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    auto key = [this](QKeySequence k, auto f) {
        auto* s = new QShortcut(k, this, f);
        s->setContext(Qt::WindowShortcut);
    };
    key(QKeySequence(Qt::Key_F1), [this] { confirm(); });
    key(QKeySequence(Qt::Key_F2), [this] { addCustomer(); });
    key(QKeySequence(Qt::Key_PageUp), [this] { box_->setFocus(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { grid_->view()->setFocus(); });
    box_->installEventFilter(this);
    search(false);  // empty at first
    resize(variant.by == kv::sales::CustomerSearch::ByName ? 400 : 480, 420);
}

void CustomerLookup::search(bool all) {
    try {
        grid_->run(kv::sales::customerFilter(variant_.by, box_->text(), all));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void CustomerLookup::searchAll() { search(true); }

bool CustomerLookup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (box_->text().trimmed().isEmpty()) searchAll();
            return true;
        }
        if (key == Qt::Key_Down && grid_->rowCount() > 0) {
            grid_->view()->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CustomerLookup::confirm() {
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return;  // stays open
    kv::ui::LookupRecord record;
    for (const char* f : {"khmc", "khmc_ty", "lxr", "lxr_ty", "lxdh", "khdm"})
        record.insert(QString::fromLatin1(f), grid_->currentText(QString::fromLatin1(f)));
    QWidget* opener = parentWidget();
    if (const CallerTag* tag = variant_.tags->find(tag_->text().trimmed()); tag && opener) {
        // Only into the window the tag belongs to: a tag given by another window writes nothing.
        const bool rightWindow = QString::fromLatin1(opener->metaObject()->className()) == tag->opener ||
                                 opener->objectName() == tag->opener;
        if (rightWindow) kv::ui::deliverLookup(opener, *tag, record);
    }
    accept();
}

void CustomerLookup::addCustomer() {
    // The new customer shows up once the search text changes.
    kv::ui::addPartner(ctx_, this, kv::PartnerKind::Customer);
}

TForm_xsgl_khcx::TForm_xsgl_khcx(kv::ui::AppContext& ctx, QWidget* parent)
    : CustomerLookup(ctx, parent, {"TForm_xsgl_khcx", kv::sales::CustomerSearch::ByName, "khmc", "客户名称", &customerTagsByName()}) {}

TForm_xsgl_khcx_lxr::TForm_xsgl_khcx_lxr(kv::ui::AppContext& ctx, QWidget* parent)
    : CustomerLookup(ctx, parent, {"TForm_xsgl_khcx_lxr", kv::sales::CustomerSearch::ByContact, "lxr", "联系人", &customerTagsByContact()}) {}
