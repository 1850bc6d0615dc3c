#include "repair/wxgl_wxll_xz.h"

#include "framework/billwindow.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screenfit.h"
#include "repair/repairlines.h"
#include "shell/session.h"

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
// Grid columns (1-based after the hidden id): 车型 3, 产地 4, 单位 5, 数量 6, 进货单价 8, 批发价 9, 调拨价 10.
constexpr int kQuantityColumns[] = {3, 4, 5, 6};
constexpr int kPriceColumns[] = {8, 9, 10};
}  // namespace

TForm_wxgl_wxll_xz::TForm_wxgl_wxll_xz(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_wxgl_wxll_xz"));
    setWindowTitle(QStringLiteral("选择[维修配件]"));
    ljdh_ = new QLineEdit(this);
    ljdh_->setObjectName(QStringLiteral("ljdh"));
    ljmc_ = new QLineEdit(this);
    ljmc_->setObjectName(QStringLiteral("ljmc"));
    auto* codeLabel = new QLabel(QStringLiteral("零件编码"), this);
    codeLabel->setBuddy(ljdh_);
    auto* nameLabel = new QLabel(QStringLiteral("零件名称"), this);
    nameLabel->setBuddy(ljmc_);
    grid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_pj"), QStringLiteral("库存配件"), this);
    grid_->setQuery(RepairLineRules(ctx_.session).stockQuery());
    grid_->countLabel()->hide();
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("L_scxsdj"));
    hint_->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    hint_->hide();
    auto* label3 = new QLabel(QStringLiteral("库存中没有配件，可以走“急件”"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    vmDh_ = new QLineEdit(this);
    vmDh_->setObjectName(QStringLiteral("vm_dh"));
    kddBs_ = new QLineEdit(this);
    kddBs_->setObjectName(QStringLiteral("kdd_bs"));
    cphm_ = new QLineEdit(this);
    cphm_->setObjectName(QStringLiteral("cphm"));
    openClose_ = new QLineEdit(QStringLiteral("0"), this);
    openClose_->setObjectName(QStringLiteral("open_close"));
    for (QLineEdit* e : {vmDh_, kddBs_, cphm_, openClose_}) e->hide();

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* find = button("xpBitBtn1", QStringLiteral("查询(Ins)"));
    QPushButton* clear = button("xpBitBtn2", QStringLiteral("取消(F4)"));
    QPushButton* urgent = button("xpBitBtn4", QStringLiteral("急件(F6)"));
    QPushButton* pick = button("xpBitBtn3", QStringLiteral("选择(F1)"));
    QPushButton* quit = button("Btn_close", QStringLiteral("关闭(Esc)"));
    QPushButton* refresh = button("BitBtn_kcsx", QStringLiteral("库存刷新"));
    refresh->hide();
    connect(find, &QPushButton::clicked, this, &TForm_wxgl_wxll_xz::query);
    connect(clear, &QPushButton::clicked, this, &TForm_wxgl_wxll_xz::clearQuery);
    connect(urgent, &QPushButton::clicked, this, &TForm_wxgl_wxll_xz::urgentPart);
    connect(pick, &QPushButton::clicked, this, &TForm_wxgl_wxll_xz::choose);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(refresh, &QPushButton::clicked, this, &TForm_wxgl_wxll_xz::refreshStock);
    connect(grid_, &kv::ui::ListGrid::activated, this, &TForm_wxgl_wxll_xz::choose);
    connect(grid_, &kv::ui::ListGrid::currentRowChanged, this, &TForm_wxgl_wxll_xz::followRow);
    connect(ljdh_, &QLineEdit::textEdited, this, [this] { typed(true); });
    connect(ljmc_, &QLineEdit::textEdited, this, [this] { typed(false); });

    auto* top = new QHBoxLayout;
    top->addWidget(codeLabel);
    top->addWidget(ljdh_, 1);
    top->addWidget(nameLabel);
    top->addWidget(ljmc_, 2);
    top->addWidget(find);
    top->addWidget(clear);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label3);
    bottom->addWidget(hint_);
    bottom->addStretch(1);
    bottom->addWidget(urgent);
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
    key(QKeySequence(Qt::Key_F6), [this] { urgentPart(); });
    key(QKeySequence(Qt::Key_Home), [this] { ljdh_->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] { ljmc_->setFocus(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { grid_->view()->setFocus(); });
    ljdh_->installEventFilter(this);
    ljmc_->installEventFilter(this);
    grid_->view()->installEventFilter(this);
    resize(900, 480);
}

void TForm_wxgl_wxll_xz::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    kv::ui::fitOnScreen(this);
    ljmc_->setFocus();
    query();
}

void TForm_wxgl_wxll_xz::query() {
    int limit = 0;
    const kv::Filter f = RepairLineRules::pickerFilter(LineKind::Parts, ljdh_->text(), ljmc_->text(), &limit);
    try {
        grid_->query()->setLimit(limit);
        grid_->run(f);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    applyColumns();
    followRow();
}

void TForm_wxgl_wxll_xz::clearQuery() {
    ljdh_->clear();
    ljmc_->clear();
    query();
}

void TForm_wxgl_wxll_xz::typed(bool codeBox) {
    const QString text = (codeBox ? ljdh_ : ljmc_)->text();
    if (!codeBox && text == QStringLiteral(" ")) return;  // a lone blank changes nothing
    try {
        grid_->query()->setLimit(0);
        grid_->run(RepairLineRules::typedFilter(LineKind::Parts, codeBox, text));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    applyColumns();
    followRow();
}

void TForm_wxgl_wxll_xz::refreshStock() {
    if (grid_->rowCount() == 0) return;
    try {
        grid_->refreshKeepPosition();
        applyColumns();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_wxgl_wxll_xz::swapColumns() {
    openClose_->setText(openClose_->text() == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1"));
    applyColumns();
}

void TForm_wxgl_wxll_xz::applyColumns() {
    const bool prices = openClose_->text() == QStringLiteral("1");
    for (int c : kQuantityColumns) grid_->view()->setColumnHidden(c, prices);
    for (int c : kPriceColumns) grid_->view()->setColumnHidden(c, !prices);
}

void TForm_wxgl_wxll_xz::followRow() {
    std::optional<kv::repair::LastPrice> h;
    if (grid_->currentRow() >= 0) {
        try {
            h = RepairLineRules(ctx_.session).lastPrice(LineKind::Parts, cphm_->text(), QString::number(grid_->currentId()));
        } catch (const kv::Error&) {
        }
    }
    hint_->setVisible(h.has_value());
    hint_->setText(h ? QStringLiteral("上次销售单价：￥") + h->amount : QString());
}

void TForm_wxgl_wxll_xz::choose() {
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return;
    auto t = [this](const char* f) { return grid_->currentText(QString::fromLatin1(f)); };
    const QString price = kv::Money::parseOr(t("lsjg")).text();
    kv::ui::ScreenArgs args;
    args.texts = {{QStringLiteral("vm_dh"), vmDh_->text()}, {QStringLiteral("kdd_bs"), kddBs_->text()},
                  {QStringLiteral("cphm"), cphm_->text()},  {QStringLiteral("id"), QString::number(grid_->currentId())},
                  {QStringLiteral("ljdh"), t("ljdh")},      {QStringLiteral("ljmc"), t("ljmc")},
                  {QStringLiteral("ljmc_ty"), t("ljmc_ty")}, {QStringLiteral("cx"), t("cx")},
                  {QStringLiteral("cd"), t("cd")},          {QStringLiteral("dw"), t("dw")},
                  {QStringLiteral("ckjj"), t("ckjj")},      {QStringLiteral("hw"), t("kw")},
                  {QStringLiteral("xsdj"), price},          {QStringLiteral("kddj"), price},
                  {QStringLiteral("sl"), QStringLiteral("1")}};
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_wxll_kd"), args, QStringLiteral("维修配件－开单"));
    followRow();
}

void TForm_wxgl_wxll_xz::urgentPart() {
    kv::ui::ScreenArgs args;
    args.texts = {{QStringLiteral("vm_dh"), vmDh_->text()}, {QStringLiteral("kdd_bs"), kddBs_->text()}};
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_wxll_jj"), args, QStringLiteral("维修领料－急件"));
}

bool TForm_wxgl_wxll_xz::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == ljdh_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)) {
            ljmc_->setFocus();
            return true;
        }
        if (watched == ljmc_) {
            if (key == Qt::Key_Up || (key == Qt::Key_Left && ljmc_->cursorPosition() == 0)) {
                ljdh_->setFocus();
                return true;
            }
            if ((key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) && grid_->rowCount() > 0) {
                grid_->view()->setFocus();
                if (grid_->currentRow() < 0) grid_->setCurrentRow(0);
                return true;
            }
        }
        if (watched == grid_->view() && key == Qt::Key_Space) {
            swapColumns();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
