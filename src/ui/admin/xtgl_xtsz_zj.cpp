/*
 * Shows the eight footer lines of one company row as text boxes and writes them back together. The
 * constructor loads the lines and keeps a copy in read_; save() hands the typed lines and that
 * copy to the rules, then takes the typed lines as the new copy. A successful save ends by
 * reloading the settings of the main window.
 */
#include "admin/xtgl_xtsz_zj.h"

#include "admin/mainlink.h"
#include "admin/settingsrules.h"
#include "framework/dialogframe.h"
#include "framework/forms.h"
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
        // Filled only when the load succeeds. After an error the boxes open blank and read_ stays
        // empty, so saveFooter() is given no earlier lines.
        read_ = notes;
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    auto* form = new QFormLayout;
    for (int i = 0; i < 8; ++i) {
        QLineEdit* e = kv::ui::form::edit(QStringLiteral("zj%1").arg(i + 1), this);
        e->setText(notes.lines.value(i));
        e->setMinimumWidth(420);
        form->addRow(QString::fromUtf8(captions[i]), e);
        lines_ << e;
    }
    QPushButton* saveButton = kv::ui::form::button(QStringLiteral("Btn_bc"), QStringLiteral("保存(F1)"), this);
    QPushButton* quit = kv::ui::form::button(QStringLiteral("Btn_tc"), QStringLiteral("退出(Esc)"), this);
    QHBoxLayout* buttons = kv::ui::okCloseRow(this, saveButton, quit, [this] { save(); });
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
    // Writing by index relies on a default FooterNotes already holding eight lines; zj1 goes to
    // lines[0] and zj8 to lines[7].
    for (int i = 0; i < 8; ++i) notes.lines[i] = lines_[i]->text();
    kv::Status s;
    try {
        s = kv::SettingsRules(ctx_.session).saveFooter(notes, read_);
    } catch (const kv::Error& e) {
        // A thrown error becomes a failed status, so it leaves by the same exit as a refusal by
        // the rules, with read_ and the typed text unchanged.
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
