/*
 * Shows built-in tips one page at a time and keeps a single stored setting in step with a check
 * box on each page. The constructor builds one page per tip, then reads the setting and ticks the
 * boxes alike. A click on a box goes through setShowAtStart(), which updates the other pages and
 * stores the choice. The previous and next buttons move through showPage().
 */
#include "shell/help_nzdm.h"

#include "db/error.h"
#include "framework/messages.h"
#include "shell/session.h"
#include "shell/shellrules.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Built on the first call and kept until the program ends. The constructor takes its page count
// from this list, so a tip added here gets its page without further change.
const QStringList& tips() {
    static const QStringList t = {
        QStringLiteral("在您使用本系统时，请不要用同一用户登录本系统，您可以\n新增用户并要设定此用户的权限，以使用户可以正常使用本系统\n"
                       "用户管理权限要指定专人负责，以确保系统的安全性。"),
        QStringLiteral("请不要录入无用的数据，以确保数据的准确性;为了数据的\n安全性，请您及时备份您的数据，以确保数据的可恢复性。系\n"
                       "统内置数据恢复功能，您可以随时恢复您的数据，恢复数据时\n要确保数据是最新的，则否数据也会丢失。"),
        QStringLiteral("库存入库时必须点击”入库“按钮方可把配件真正的放入库\n存中；入库后请不要随便修改、删除数量、价格等，您可以使\n"
                       "用”入库退货“退掉您不要的本，这样可以保证财务的准确性。"),
        QStringLiteral("销售配件时，要点击”结款“配件才真正出库，配件出库后\n若要退货，你要到“销售退货”中退掉配件，在“销售退货”中\n"
                       "一次只能退掉同一张销售单上的配件。销售单一旦开出后请不要\n随便删除单据，以确保单据的完整性。"),
        QStringLiteral("为了您操作的方便、快捷，您可以使用快捷键，系统中的快\n捷键为每个按钮后面括号内的字母，系统中常用快捷键如下：\n"
                       "Ins → 查询　　F1 → 保存/确定　　F2 → 修改\nF3 → 删除　　F4 → 取消　　F9 → 打印\n"
                       "F11 → 导出　　Esc → 退出　　回车(Enter)下移\n向左箭头(←)上移　　Home → 首焦点　　End → 未焦点\n"
                       "PgUp → 上框　　PgDn → 下框　　空格键查看成本价"),
    };
    return t;
}

}  // namespace

TForm_help_nzdm::TForm_help_nzdm(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_help_nzdm"));
    setWindowTitle(QStringLiteral("您知道吗..."));
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("xpPageControl1"));
    const int count = int(tips().size());
    for (int i = 0; i < count; ++i) {
        // Created without a parent; addWidget() at the end of the loop hands the page to the
        // stack, which then owns it.
        auto* page = new QWidget;
        auto* heading = new QLabel(QStringLiteral("您知道吗..."), page);
        QFont f = heading->font();
        f.setPointSize(f.pointSize() + 4);
        f.setBold(true);
        heading->setFont(f);
        auto* icon = new QLabel(page);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
        auto* head = new QHBoxLayout;
        head->addWidget(icon);
        head->addWidget(heading, 1);
        auto* box = new QGroupBox(page);
        auto* text = new QLabel(tips()[i], box);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(text);
        auto* show = new QCheckBox(QStringLiteral("启动时显示"), page);
        // Names count from 1 while pages count from 0, so page 0 holds CheckBox1 and page 4 holds
        // CheckBox5.
        show->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        boxes_ << show;
        auto* prev = new QPushButton(QStringLiteral("上一条"), page);
        prev->setEnabled(i > 0);
        auto* next = new QPushButton(QStringLiteral("下一条"), page);
        // With five tips, the next button is off at i = 4, as the previous one is at i = 0.
        next->setEnabled(i < count - 1);
        connect(prev, &QPushButton::clicked, this, [this, i] { showPage(i - 1); });
        connect(next, &QPushButton::clicked, this, [this, i] { showPage(i + 1); });
        // clicked() is emitted for the user's clicks but not for setChecked(), so the updates made
        // in setShowAtStart() do not come back here and store the setting again.
        connect(show, &QCheckBox::clicked, this, [this](bool on) { setShowAtStart(on); });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(show);
        buttons->addStretch();
        buttons->addWidget(prev);
        buttons->addWidget(next);
        auto* layout = new QVBoxLayout(page);
        layout->addLayout(head);
        layout->addWidget(box, 1);
        layout->addLayout(buttons);
        pages_->addWidget(page);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    resize(520, 320);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { reject(); });

    bool wanted = false;
    try {
        // If the setting cannot be read, the boxes stay unticked and the window still opens.
        wanted = kv::ShellRules::tipsWanted(ctx_.session);
    } catch (const kv::Error&) {
    }
    for (QCheckBox* b : boxes_) b->setChecked(wanted);
}

void TForm_help_nzdm::showPage(int page) {
    // A page number outside 0 to count - 1 leaves the current page showing.
    if (page >= 0 && page < pages_->count()) pages_->setCurrentIndex(page);
}

int TForm_help_nzdm::page() const { return pages_->currentIndex(); }

void TForm_help_nzdm::setShowAtStart(bool on) {
    for (QCheckBox* b : boxes_) b->setChecked(on);
    try {
        kv::ShellRules::setTipsWanted(ctx_.session, on);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}
