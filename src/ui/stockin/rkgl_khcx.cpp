#include "stockin/rkgl_khcx.h"
#include "masterdata/khgl_khda_lrxg.h"

#include "framework/billwindow.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "shell/session.h"

#include <QHBoxLayout>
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

// A bill: the whole supplier block, the code into `codeBox`, then the focus.
CallerTag block(const char* tag, const char* window, const char* codeBox, const char* focus) {
    return {L(tag), L(window),
            {{QStringLiteral("khmc"), QStringLiteral("wldw")}, {QStringLiteral("khmc_ty"), QStringLiteral("wldw_ty")},
             {QStringLiteral("lxr"), QStringLiteral("lxr")},   {QStringLiteral("lxr_ty"), QStringLiteral("lxr_ty")},
             {QStringLiteral("lxdh"), QStringLiteral("lxdh")}, {QStringLiteral("khdm"), L(codeBox)}},
            L(focus)};
}

// A list or statistics screen: one value into one search box.
CallerTag one(const char* tag, const char* window, const char* field, const char* box) {
    return {L(tag), L(window), {{L(field), L(box)}}, {}};
}

}  // namespace

const TagTable& supplierTagsByName() {
    static const TagTable t{
        block("rkd", "TForm_rkgl_rkd", "wldw_code", "fkfs"),
        block("dhd", "TForm_rkgl_dhd", "wldw_code", "vm_ywy"),
        one("rklscx", "TForm_rkgl_lscx", "khmc", "wldw"),
        one("rklscx1", "TForm_rkgl_lscx", "khmc", "wldw1"),
        one("yfk", "TForm_yfk_main", "khmc", "wldw"),
        one("yfk1", "TForm_yfk_main", "khmc", "wldw1"),
        block("rkthd", "TForm_rkgl_thd", "khdh", "vm_fkfs"),
        one("xsd_rk", "TForm_xsgl_rk", "khmc", "wldw"),
        one("rkth_cx", "TForm_rkgl_rkth_cx", "khmc", "wldw"),
        one("rkthlscx", "TForm_rkgl_thlscx", "khmc", "wldw"),
        one("rkthlscx1", "TForm_rkgl_thlscx", "khmc", "wldw1"),
        one("rkthlscx_tj", "TForm_cwgl_rkthtj", "khmc", "wldw"),
        one("rkthlscx_tj1", "TForm_cwgl_rkthtj", "khmc", "wldw1"),
        one("rkthd_tj", "TForm_cwgl_rkthtj", "khmc", "wldw"),
        one("dhd_save", "TForm_dhd_save", "khmc", "wldw"),
        one("rkd_save", "TForm_rkd_save", "khmc", "wldw"),
        one("dhlscx", "TForm_dhgl_lscx", "khmc", "wldw"),
        one("dhlscx1", "TForm_dhgl_lscx", "khmc", "wldw1"),
        one("tj_rklscx", "TForm_cwgl_rktj", "khmc", "wldw"),
        one("tj_rklscx1", "TForm_cwgl_rktj", "khmc", "wldw1"),
        one("yfk_th", "TForm_yfk_th_main", "khmc", "wldw"),
        one("yfk_th1", "TForm_yfk_th_main", "khmc", "wldw1"),
    };
    return t;
}

const TagTable& supplierTagsByContact() {
    static const TagTable t{
        block("rkd", "TForm_rkgl_rkd", "wldw_code", "fkfs"),
        block("dhd", "TForm_rkgl_dhd", "wldw_code", "vm_ywy"),
        one("rklscx", "TForm_rkgl_lscx", "lxr", "lxr"),
        one("rklscx1", "TForm_rkgl_lscx", "lxr", "lxr1"),
        one("yfk", "TForm_yfk_main", "lxr", "lxr"),
        one("yfk1", "TForm_yfk_main", "lxr", "lxr1"),
        block("rkthd", "TForm_rkgl_thd", "khdh", "vm_fkfs"),
        one("rkth_cx", "TForm_rkgl_rkth_cx", "lxr", "lxr"),
        one("rkthlscx", "TForm_rkgl_thlscx", "lxr", "lxr"),
        one("rkthlscx1", "TForm_rkgl_thlscx", "lxr", "lxr1"),
        one("rkthlscx_tj", "TForm_cwgl_rkthtj", "lxr", "lxr"),
        one("rkthlscx_tj1", "TForm_cwgl_rkthtj", "lxr", "lxr1"),
        one("dhd_save", "TForm_dhd_save", "lxr", "lxr"),
        one("rkd_save", "TForm_rkd_save", "lxr", "lxr"),
        one("dhlscx", "TForm_dhgl_lscx", "lxr", "lxr"),
        one("dhlscx1", "TForm_dhgl_lscx", "lxr", "lxr1"),
        one("tj_rklscx", "TForm_cwgl_rktj", "lxr", "lxr"),
        one("tj_rklscx1", "TForm_cwgl_rktj", "lxr", "lxr1"),
        one("yfk_th", "TForm_yfk_th_main", "lxr", "lxr"),
        one("yfk_th1", "TForm_yfk_th_main", "lxr", "lxr1"),
    };
    return t;
}

SupplierLookup::SupplierLookup(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant)
    : QDialog(parent), ctx_(ctx), variant_(variant) {
    setObjectName(QString::fromLatin1(variant.className));
    setWindowTitle(QStringLiteral("供应商查询"));

    box_ = new QLineEdit(this);
    box_->setObjectName(QString::fromLatin1(variant.searchBox));
    auto* caption = new QLabel(QString::fromUtf8(variant.searchCaption), this);
    caption->setBuddy(box_);
    tag_ = new QLineEdit(this);
    tag_->setObjectName(QStringLiteral("form_bs"));
    tag_->hide();
    grid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh1"), QStringLiteral("供应商"), this);
    grid_->setQuery(kv::stockin::supplierQuery(ctx_.session.conn(), variant.by));

    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* ok = button(QStringLiteral("xpBitBtn1"), QStringLiteral("确定(F1)"));
    QPushButton* quit = button(QStringLiteral("xpBitBtn2"), QStringLiteral("退出(Esc)"));
    QPushButton* add = button(QStringLiteral("SB_add"), QStringLiteral("新增(F2)"));
    connect(ok, &QPushButton::clicked, this, &SupplierLookup::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &SupplierLookup::addSupplier);
    connect(grid_, &kv::ui::ListGrid::activated, this, &SupplierLookup::confirm);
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
    key(QKeySequence(Qt::Key_F2), [this] { addSupplier(); });
    key(QKeySequence(Qt::Key_PageUp), [this] { box_->setFocus(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { grid_->view()->setFocus(); });
    box_->installEventFilter(this);
    grid_->run(kv::stockin::supplierFilter(variant.by, QString()));  // empty at first
    resize(variant.by == kv::stockin::SupplierSearch::ByName ? 380 : 460, 420);
}

void SupplierLookup::search(bool all) {
    try {
        grid_->run(kv::stockin::supplierFilter(variant_.by, box_->text().trimmed(), all));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void SupplierLookup::searchAll() { search(true); }

bool SupplierLookup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (box_->text().trimmed().isEmpty()) searchAll();
            if (grid_->rowCount() > 0) grid_->view()->setFocus();
            return true;
        }
        if (key == Qt::Key_Down && grid_->rowCount() > 0) {
            grid_->view()->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SupplierLookup::confirm() {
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

void SupplierLookup::addSupplier() {
    kv::ui::addPartner(ctx_, this, kv::PartnerKind::Supplier);
}

TForm_rkgl_khcx::TForm_rkgl_khcx(kv::ui::AppContext& ctx, QWidget* parent)
    : SupplierLookup(ctx, parent, {"TForm_rkgl_khcx", kv::stockin::SupplierSearch::ByName, "khmc", "供应商名称", &supplierTagsByName()}) {}
