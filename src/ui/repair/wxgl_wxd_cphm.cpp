#include "repair/wxgl_wxd_cphm.h"

#include "framework/listgrid.h"
#include "framework/messages.h"
#include "masterdata/khgl_clda_lrxg.h"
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
using kv::repair::VehicleSearch;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// A document: the fifteen vehicle and owner controls, then the focus.
CallerTag block(const char* tag, const char* window, const char* focus) {
    QList<QPair<QString, QString>> f;
    for (const char* c : {"cphm", "cphm_ty", "khmc", "khmc_ty", "lxr", "lxr_ty", "khdm", "lxdh", "gsdz", "yb", "cx", "yc", "fdjh", "bsxh"})
        f.append({L(c), L(c)});
    f.append({QStringLiteral("dpwin"), QStringLiteral("dpvin")});
    return {L(tag), L(window), f, L(focus)};
}

// A list screen: one value into one search box.
CallerTag one(const char* tag, const char* window, const char* field, const char* box) {
    return {L(tag), L(window), {{L(field), L(box)}}, {}};
}

}  // namespace

const TagTable& vehicleTagsByPlate() {
    static const TagTable t{
        block("wxd", "TForm_wxgl_wxd", "jclr"),
        block("wx_gjd", "TForm_wxgl_gjd", "jclr"),
        block("tsgl", "TForm_wxgl_tsgl", "ccrq"),
        one("wx_jdcx", "TForm_wxgl_wxls_jdcx", "cphm", "cphm"),
        one("wx_jscx", "TForm_wxgl_wxls_jscx", "cphm", "cphm"),
        one("wx_jscx_gj", "TForm_wxgl_gjls", "cphm", "cphm"),
        one("wx_tccx", "TForm_wxgl_wxls_tccx", "cphm", "cphm"),
        one("wx_tsls", "TForm_wxgl_tsgl_lscx", "cphm", "cphm"),
        one("wxd_tj", "TForm_cwgl_wxtj", "cphm", "cphm"),
        one("wxcw_tj", "TForm_wx_ysk_main", "cphm", "cphm"),
        one("wx_cw_jkls", "TForm_wx_ysk_main", "cphm", "cphm_1"),
    };
    return t;
}

const TagTable& vehicleTagsByName() {
    static const TagTable t{
        block("wxd", "TForm_wxgl_wxd", "jclr"),
        block("wx_gjd", "TForm_wxgl_gjd", "jclr"),
        block("tsgl", "TForm_wxgl_tsgl", "ccrq"),
        one("wx_jdcx", "TForm_wxgl_wxls_jdcx", "khmc", "khmc"),
        one("wx_jscx", "TForm_wxgl_wxls_jscx", "khmc", "khmc"),
        one("wx_jscx_gj", "TForm_wxgl_gjls", "khmc", "khmc"),
        one("wx_tccx", "TForm_wxgl_wxls_tccx", "khmc", "khmc"),
        one("wx_tsls", "TForm_wxgl_tsgl_lscx", "khmc", "khmc"),
        one("wxd_tj", "TForm_cwgl_wxtj", "khmc", "khmc"),
        one("wxcw_tj", "TForm_wx_ysk_main", "khmc", "wldw"),
        one("wx_cw_jkls", "TForm_wx_ysk_main", "khmc", "wldw1"),
    };
    return t;
}

const TagTable& vehicleTagsByContact() {
    static const TagTable t{
        block("wxd", "TForm_wxgl_wxd", "jclr"),
        block("wx_gjd", "TForm_wxgl_gjd", "jclr"),
        block("tsgl", "TForm_wxgl_tsgl", "ccrq"),
        one("wx_jdcx", "TForm_wxgl_wxls_jdcx", "lxr", "lxr"),
        one("wx_jscx", "TForm_wxgl_wxls_jscx", "lxr", "lxr"),
        one("wx_jscx_gj", "TForm_wxgl_gjls", "lxr", "lxr"),
        one("wx_tsls", "TForm_wxgl_tsgl_lscx", "lxr", "lxr"),
        one("wxd_tj", "TForm_cwgl_wxtj", "lxr", "lxr"),
        one("wxcw_tj", "TForm_wx_ysk_main", "lxr", "lxr"),
        one("wx_cw_jkls", "TForm_wx_ysk_main", "lxr", "lxr1"),
    };
    return t;
}

VehiclePicker::VehiclePicker(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant)
    : QDialog(parent), ctx_(ctx), variant_(variant) {
    setObjectName(L(variant.className));
    setWindowTitle(QString::fromUtf8(variant.caption));
    box_ = new QLineEdit(this);
    box_->setObjectName(L(variant.searchBox));
    auto* caption = new QLabel(QString::fromUtf8(variant.searchCaption), this);
    caption->setBuddy(box_);
    tag_ = new QLineEdit(this);
    tag_->setObjectName(QStringLiteral("form_bs"));
    tag_->hide();
    grid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh1"), QString::fromUtf8(variant.caption), this);
    grid_->setQuery(kv::repair::vehicleQuery(ctx_.session.conn(), variant.by));
    grid_->countLabel()->hide();

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(L(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* ok = button("xpBitBtn1", QStringLiteral("确定(F1)"));
    QPushButton* quit = button("xpBitBtn2", QStringLiteral("退出(Esc)"));
    QPushButton* add = button("SB_add", QStringLiteral("新增(F2)"));
    add->setToolTip(QStringLiteral("新增客户"));
    connect(ok, &QPushButton::clicked, this, &VehiclePicker::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &VehiclePicker::addVehicle);
    connect(grid_, &kv::ui::ListGrid::activated, this, &VehiclePicker::confirm);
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
    key(QKeySequence(Qt::Key_F2), [this] { addVehicle(); });
    key(QKeySequence(Qt::Key_PageUp), [this] { box_->setFocus(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { grid_->view()->setFocus(); });
    box_->installEventFilter(this);
    grid_->run(kv::repair::vehicleFilter(variant.by, QString()));  // empty at first
    resize(variant.by == VehicleSearch::Plate ? 340 : variant.by == VehicleSearch::Name ? 420 : 500, 420);
}

void VehiclePicker::search(bool all) {
    try {
        grid_->run(kv::repair::vehicleFilter(variant_.by, box_->text(), all));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

bool VehiclePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (box_->text().trimmed().isEmpty()) search(true);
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

void VehiclePicker::confirm() {
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return;  // stays open
    kv::ui::LookupRecord record;
    for (const char* f : {"cphm", "cphm_ty", "khmc", "khmc_ty", "lxr", "lxr_ty", "khdm", "lxdh", "gsdz", "yb", "cx", "yc", "fdjh", "dpwin", "bsxh"})
        record.insert(L(f), grid_->currentText(L(f)));
    QWidget* opener = parentWidget();
    if (const CallerTag* tag = variant_.tags->find(tag_->text().trimmed()); tag && opener) {
        const bool rightWindow = QString::fromLatin1(opener->metaObject()->className()) == tag->opener ||
                                 opener->objectName() == tag->opener;
        if (rightWindow) kv::ui::deliverLookup(opener, *tag, record);
    }
    accept();
}

void VehiclePicker::addVehicle() { kv::ui::addVehicle(ctx_, this); }

TForm_wxgl_wxd_cphm::TForm_wxgl_wxd_cphm(kv::ui::AppContext& ctx, QWidget* parent)
    : VehiclePicker(ctx, parent, {"TForm_wxgl_wxd_cphm", "车牌号码查询", VehicleSearch::Plate, "cphm", "车牌号码", &vehicleTagsByPlate()}) {}

TForm_wxgl_wxd_khmc::TForm_wxgl_wxd_khmc(kv::ui::AppContext& ctx, QWidget* parent)
    : VehiclePicker(ctx, parent, {"TForm_wxgl_wxd_khmc", "客户名称查询", VehicleSearch::Name, "khmc", "客户名称", &vehicleTagsByName()}) {}

TForm_wxgl_wxd_lxr::TForm_wxgl_wxd_lxr(kv::ui::AppContext& ctx, QWidget* parent)
    : VehiclePicker(ctx, parent, {"TForm_wxgl_wxd_lxr", "联系人查询", VehicleSearch::Contact, "lxr", "联系人", &vehicleTagsByContact()}) {}
