/*
 * Lists the account sets it is given in a read-only grid and hands back the one picked. The
 * buttons, a double click and the keys all lead to confirm(), which turns the current row into an
 * entry of sets_, stores it in chosen_ and accepts. The caller reads chosen() after that; leaving
 * by 退出 or Esc rejects and leaves chosen_ as it was built.
 */
#include "shell/zt.h"

#include "framework/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

TForm_zt::TForm_zt(const QList<kv::AccountSet>& sets, QWidget* parent) : QDialog(parent), sets_(sets) {
    setObjectName(QStringLiteral("TForm_zt"));
    setWindowTitle(QStringLiteral("选择帐套"));
    auto* title = new QLabel(QStringLiteral("请选择要登录的帐套："), this);
    grid_ = new QTableWidget(int(sets.size()), 4, this);
    grid_->setObjectName(QStringLiteral("DBGridEh_zt"));
    grid_->setAccessibleName(QStringLiteral("帐套"));
    title->setBuddy(grid_);
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("帐套编号"), QStringLiteral("帐套名称"), QStringLiteral("创建时间"), QStringLiteral("数据库")});
    // The database name is filled in with the other cells but not shown to the user.
    grid_->setColumnHidden(3, true);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Row r is filled from sets[r] and the grid is not sortable, so a row number is also the index
    // into sets_. confirm() depends on this.
    for (int r = 0; r < sets.size(); ++r) {
        const auto& s = sets[r];
        const QString cells[] = {s.ztdm, s.ztmc, s.ztsj, s.ztsjk};
        for (int c = 0; c < 4; ++c) grid_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    grid_->setColumnWidth(0, 90);
    grid_->setColumnWidth(1, 180);
    // With a row selected from the start, 确定 works at once. An empty list has no current row, and
    // confirm() then shows its message.
    if (!sets.isEmpty()) grid_->selectRow(0);

    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setObjectName(QStringLiteral("xpBitBtn_qd"));
    ok_->setToolTip(QStringLiteral("确定：F1"));
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("xpBitBtn_tc"));
    quit->setToolTip(QStringLiteral("退出：Esc"));
    connect(ok_, &QPushButton::clicked, this, &TForm_zt::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &TForm_zt::confirm);
    new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { confirm(); });
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { grid_->setFocus(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    resize(460, 280);
    ok_->setFocus();

    // Enter in the grid runs 确定.
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), grid_, [this] { confirm(); });
    // Limits the key to the moments when the grid itself has the focus. With the default
    // window-wide context, Enter on the 退出 button would confirm instead of quitting.
    enter->setContext(Qt::WidgetShortcut);
    auto* enter2 = new QShortcut(QKeySequence(Qt::Key_Enter), grid_, [this] { confirm(); });
    enter2->setContext(Qt::WidgetShortcut);
}

void TForm_zt::confirm() {
    const int row = grid_->currentRow();
    // currentRow() is -1 when no row is current, as with an empty list. The dialog then stays open
    // after the message.
    if (row < 0 || row >= sets_.size()) {
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("没有可以登录的帐套，请先建立帐套！"));
        return;
    }
    chosen_ = sets_[row];
    accept();
}
