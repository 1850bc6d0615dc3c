#include "admin/xtgl_xtsz_zj.h"

#include "admin/mainlink.h"
#include "admin/settingsrules.h"
#include "framework/keyboard.h"
#include "framework/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TForm_xtgl_zjxx::TForm_xtgl_zjxx(kv::ui::AppContext& ctx, qint64 companyId, QWidget* parent)
    : QDialog(parent), ctx_(ctx), companyId_(companyId) {
    setObjectName(QStringLiteral("TForm_xtgl_zjxx"));
    setWindowTitle(QStringLiteral("详细注脚信息"));
    const char* captions[] = {"详细说明一", "详细说明二", "详细说明三", "详细说明四",
                              "详细说明五", "详细说明六", "详细说明七", "详细说明八"};
    kv::FooterNotes notes;
    try {
        notes = kv::SettingsRules(ctx.session).loadFooter(companyId);
        read_ = notes;
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    auto* form = new QFormLayout;
    for (int i = 0; i < 8; ++i) {
        auto* e = new QLineEdit(notes.lines.value(i), this);
        e->setObjectName(QStringLiteral("zj%1").arg(i + 1));
        e->setMinimumWidth(420);
        form->addRow(QString::fromUtf8(captions[i]), e);
        lines_ << e;
    }
    auto* saveButton = new QPushButton(QStringLiteral("保存(F1)"), this);
    saveButton->setObjectName(QStringLiteral("Btn_bc"));
    saveButton->setAutoDefault(false);
    auto* quit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    quit->setObjectName(QStringLiteral("Btn_tc"));
    quit->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &TForm_xtgl_zjxx::save);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { save(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Enter moves down (Left arrow up); Enter in the last line saves.
    auto* nav = new kv::ui::FieldNavigator(this);
    QList<QWidget*> order(lines_.cbegin(), lines_.cend());
    order << saveButton;
    nav->setOrder(order);
}

void TForm_xtgl_zjxx::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    lines_.first()->setFocus();
}

void TForm_xtgl_zjxx::save() {
    kv::FooterNotes notes;
    notes.id = companyId_;
    for (int i = 0; i < 8; ++i) notes.lines[i] = lines_[i]->text();
    kv::Status s;
    try {
        s = kv::SettingsRules(ctx_.session).saveFooter(notes, read_);
    } catch (const kv::Error& e) {
        s = e;
    }
    if (!s) {
        kv::ui::error(this, kv::ui::kCaption, s.message());
        return;
    }
    read_ = notes;  // what this station wrote is the notes as read from now on
    lines_.first()->setFocus();
    kv::ui::info(this, kv::ui::kCaption, QStringLiteral("数据已保存"));
    kv::ui::reloadMainSettings(ctx_);
}
