/*
 * Edits one existing user in a modal dialog. The constructor builds the form, reads the user and
 * keeps that state in opened_; save() passes the edited record together with it to
 * UserRules::update(). The opener must check loaded() before exec(), and an accepted result tells
 * it that something was stored.
 */
#include "admin/xtgl_yhgl_xg.h"

#include "admin/userform.h"
#include "admin/userrules.h"
#include "framework/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TForm_xtgl_yhgl_xg::TForm_xtgl_yhgl_xg(kv::ui::AppContext& ctx, qint64 userId, QWidget* parent)
    : QDialog(parent), ctx_(ctx), id_(userId) {
    setObjectName(QStringLiteral("TForm_xtgl_yhgl_xg"));
    setWindowTitle(QStringLiteral("修改用户"));
    fields_ = new kv::ui::UserFields(this);
    auto* hint = new QLabel(QStringLiteral("密码不修改时请留空。"), this);
    hint->setObjectName(QStringLiteral("Label_mm"));
    auto* ok = new QPushButton(QStringLiteral("修改(F1)"), this);
    ok->setObjectName(QStringLiteral("Btn_xg"));
    ok->setAutoDefault(false);
    auto* quit = new QPushButton(QStringLiteral("关闭(Esc)"), this);
    quit->setObjectName(QStringLiteral("Btn_gb"));
    quit->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TForm_xtgl_yhgl_xg::save);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    fields_->setOkButton(ok);
    new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { save(); });
    new QShortcut(QKeySequence(Qt::Key_Home), this, [this] { fields_->first()->setFocus(); });
    new QShortcut(QKeySequence(Qt::Key_End), this, [this] { fields_->last()->setFocus(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hint);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fields_);
    layout->addLayout(buttons);
    resize(820, 500);

    // Comes after the form is built because setRecord() fills its fields. A missing user and a
    // thrown error both leave loaded_ false, which is how a constructor without a return value
    // reports failure.
    try {
        if (const auto u = kv::UserRules(ctx.session).read(userId)) {
            fields_->setRecord(*u);
            opened_ = u;
            loaded_ = true;
        }
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_xtgl_yhgl_xg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    fields_->first()->setFocus();
}

void TForm_xtgl_yhgl_xg::save() {
    if (!fields_->datesTaken()) return;
    kv::UserRecord u = fields_->record();
    // The id comes from the dialog, not the form, so the update goes to the user it was opened
    // for.
    u.id = id_;
    kv::Status s;
    try {
        s = kv::UserRules(ctx_.session).update(u, opened_);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (!s) {
        kv::ui::info(this, kv::ui::kCaption, s.message());
        if (s.message() == kv::UserRules::kPasswordMismatch) fields_->resetPasswords();
        else if (QWidget* w = findChild<QWidget*>(s.field()); w && !s.field().isEmpty()) w->setFocus();
        return;
    }
    kv::ui::info(this, kv::ui::kCaption, QStringLiteral("修改用户成功，请牢记登录姓名及密码！"));
    // Reached only on success; each failure above returns with the dialog still open and can be
    // corrected.
    accept();
}
