#include "repair/wxgl_wxmm_xz.h"

#include "framework/billwindow.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screenfit.h"
#include "repair/repairlines.h"
#include "shell/session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using kv::repair::LineKind;
using kv::repair::RepairLineRules;

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

CataloguePicker::CataloguePicker(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant)
    : QDialog(parent), ctx_(ctx), v_(variant) {
    setObjectName(L(variant.className));
    setWindowTitle(U(variant.caption));
    code_ = new QLineEdit(this);
    code_->setObjectName(L(variant.codeBox));
    name_ = new QLineEdit(this);
    name_->setObjectName(L(variant.nameBox));
    auto* codeLabel = new QLabel(U(variant.codeCaption), this);
    codeLabel->setBuddy(code_);
    auto* nameLabel = new QLabel(U(variant.nameCaption), this);
    nameLabel->setBuddy(name_);
    grid_ = new kv::ui::ListGrid(L(variant.gridName), U(variant.caption), this);
    grid_->setQuery(RepairLineRules(ctx_.session).catalogueQuery(variant.kind));
    grid_->countLabel()->hide();
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("L_scje"));
    hint_->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    hint_->hide();
    vmDh_ = new QLineEdit(this);
    vmDh_->setObjectName(QStringLiteral("vm_dh"));
    kddBs_ = new QLineEdit(this);
    kddBs_->setObjectName(QStringLiteral("kdd_bs"));
    cphm_ = new QLineEdit(this);
    cphm_->setObjectName(QStringLiteral("cphm"));
    for (QLineEdit* e : {vmDh_, kddBs_, cphm_}) e->hide();

    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(U(text), this);
        b->setObjectName(L(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* find = button("xpBitBtn1", "查询(Ins)");
    QPushButton* clear = button("xpBitBtn2", "取消(F4)");
    QPushButton* pick = button("xpBitBtn3", "选择(F1)");
    QPushButton* quit = button("xpBitBtn4", "关闭(Esc)");
    QPushButton* add = button("SpeedButton1", variant.addCaption);
    connect(find, &QPushButton::clicked, this, &CataloguePicker::query);
    connect(clear, &QPushButton::clicked, this, &CataloguePicker::clearQuery);
    connect(pick, &QPushButton::clicked, this, &CataloguePicker::choose);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &CataloguePicker::addItem);
    connect(grid_, &kv::ui::ListGrid::activated, this, &CataloguePicker::choose);
    connect(grid_, &kv::ui::ListGrid::currentRowChanged, this, &CataloguePicker::followRow);
    connect(code_, &QLineEdit::textEdited, this, [this] { typed(true); });
    connect(name_, &QLineEdit::textEdited, this, [this] { typed(false); });

    auto* top = new QHBoxLayout;
    top->addWidget(codeLabel);
    top->addWidget(code_, 1);
    top->addWidget(nameLabel);
    top->addWidget(name_, 2);
    top->addWidget(find);
    top->addWidget(clear);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(add);
    bottom->addWidget(hint_);
    bottom->addStretch(1);
    bottom->addWidget(pick);
    bottom->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);

    auto key = [this](QKeySequence k, auto f) {
        auto* s = new QShortcut(k, this, f);
        s->setContext(Qt::WindowShortcut);
    };
    key(QKeySequence(Qt::Key_Insert), [this] { query(); });
    key(QKeySequence(Qt::Key_F4), [this] { clearQuery(); });
    key(QKeySequence(Qt::Key_F1), [this] { choose(); });
    key(QKeySequence(Qt::Key_F5), [this] { addItem(); });
    key(QKeySequence(Qt::Key_Home), [this] { code_->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] { name_->setFocus(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { grid_->view()->setFocus(); });
    code_->installEventFilter(this);
    name_->installEventFilter(this);
    resize(680, 440);
}

void CataloguePicker::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    kv::ui::fitOnScreen(this);
    name_->setFocus();
    query();
}

void CataloguePicker::query() {
    int limit = 0;
    const kv::Filter f = RepairLineRules::pickerFilter(v_.kind, code_->text(), name_->text(), &limit);
    try {
        grid_->query()->setLimit(limit);
        grid_->run(f);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    followRow();
}

void CataloguePicker::clearQuery() {
    code_->clear();
    name_->clear();
    query();
}

void CataloguePicker::typed(bool codeBox) {
    try {
        grid_->query()->setLimit(0);
        grid_->run(RepairLineRules::typedFilter(v_.kind, codeBox, (codeBox ? code_ : name_)->text()));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    followRow();
}

void CataloguePicker::followRow() {
    const QString item = grid_->currentText(v_.kind == LineKind::Labour ? QStringLiteral("wxxmmc") : QStringLiteral("qtxmmc"));
    std::optional<kv::repair::LastPrice> h;
    if (grid_->currentRow() >= 0) {
        try {
            h = RepairLineRules(ctx_.session).lastPrice(v_.kind, cphm_->text(), item);
        } catch (const kv::Error&) {
        }
    }
    hint_->setVisible(h.has_value());
    hint_->setText(h ? QStringLiteral("上次金额：￥") + h->amount : QString());
}

void CataloguePicker::choose() {
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return;
    auto t = [this](const char* f) { return grid_->currentText(L(f)); };
    kv::ui::ScreenArgs args;
    args.texts = {{QStringLiteral("vm_dh"), vmDh_->text()}, {QStringLiteral("kdd_bs"), kddBs_->text()}, {QStringLiteral("cphm"), cphm_->text()}};
    if (v_.kind == LineKind::Labour) {
        args.texts.insert(QStringLiteral("wxxmbm"), t("wxxmbm"));
        args.texts.insert(QStringLiteral("wxxmmc"), t("wxxmmc"));
        args.texts.insert(QStringLiteral("wxxmmc_ty"), t("wxxmmc_ty"));
        args.texts.insert(QStringLiteral("bzgs"), t("bzgs"));
        args.texts.insert(QStringLiteral("gsf"), kv::Money::parseOr(t("gsf")).text());
        args.texts.insert(QStringLiteral("kdgs"), kv::Money::parseOr(t("gsf")).text());
        args.texts.insert(QStringLiteral("tcbl"), t("tcbl"));
    } else {
        args.texts.insert(QStringLiteral("qtxmdm"), t("qtxmbm"));
        args.texts.insert(QStringLiteral("qtxmmc"), t("qtxmmc"));
        args.texts.insert(QStringLiteral("qtxmmc_ty"), t("qtxmmc_ty"));
        args.texts.insert(QStringLiteral("je"), kv::Money::parseOr(t("je")).text());
        args.texts.insert(QStringLiteral("kdje"), kv::Money::parseOr(t("je")).text());
    }
    kv::ui::openModalScreen(ctx_, this, L(v_.dialog), args, U(v_.caption));
    followRow();
}

void CataloguePicker::addItem() {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("xz_bs"), L(v_.addMode));
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_jbxx_wxsjdy"), args, QStringLiteral("维修数据定义"));
}

bool CataloguePicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == code_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)) {
            name_->setFocus();
            return true;
        }
        if (watched == name_) {
            if (key == Qt::Key_Up || (key == Qt::Key_Left && name_->cursorPosition() == 0)) {
                code_->setFocus();
                return true;
            }
            if ((key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) && grid_->rowCount() > 0) {
                grid_->view()->setFocus();
                if (grid_->currentRow() < 0) grid_->setCurrentRow(0);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

TForm_wxgl_wxmm_xz::TForm_wxgl_wxmm_xz(kv::ui::AppContext& ctx, QWidget* parent)
    : CataloguePicker(ctx, parent,
                      {"TForm_wxgl_wxmm_xz", "选择[维修项目]", LineKind::Labour, "wxxmbm", "维修项目代码", "wxxmmc", "维修项目名称",
                       "DBGridEh_wxxm", "新增维修项目(F5)", "1", "TForm_wxgl_wxxm_kd"}) {}

TForm_wxgl_qtmm_xz::TForm_wxgl_qtmm_xz(kv::ui::AppContext& ctx, QWidget* parent)
    : CataloguePicker(ctx, parent,
                      {"TForm_wxgl_qtmm_xz", "选择[其它项目]", LineKind::Other, "qtxmbm", "其它项目代码", "qtxmmc", "其它项目名称",
                       "DBGridEh_qtxm", "新增其它项目(F5)", "2", "TForm_wxgl_qtxm_kd"}) {}
