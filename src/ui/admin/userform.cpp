/*
 * Builds the entry form for one user and moves values between its boxes and a kv::UserRecord. The
 * constructor creates the boxes, lays them out in a grid, gives their order to the FieldNavigator
 * and ends in clear(), the state of a new user. setRecord() fills the boxes and record() reads
 * them back; record() checks nothing, so the dates have their own check in datesTaken(). The name
 * box rewrites the short code through a signal, which is why code that sets or empties both
 * handles the name first.
 */
#include "admin/userform.h"

#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "text/entrylimits.h"
#include "text/formats.h"
#include "text/money.h"
#include "text/searchcodes.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTextEdit>

namespace kv::ui {

OptionalDateEdit::OptionalDateEdit(QWidget* parent) : DateBox(QString(), parent) { clearDate(); }

UserFields::UserFields(QWidget* parent) : QWidget(parent) {
    const auto line = [this](const char* name) { return form::edit(QString::fromLatin1(name), this); };
    // An editable combo only suggests its items: other text can be typed, and record() saves
    // whatever the box shows.
    const auto combo = [this](const char* name, const QStringList& items, bool editable) {
        QComboBox* c = form::combo(QString::fromLatin1(name), editable, this);
        c->addItems(items);
        return c;
    };
    const auto date = [this](const char* name) {
        auto* d = new OptionalDateEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        return d;
    };
    const auto memo = [this](const char* name) {
        auto* t = new QTextEdit(this);
        t->setObjectName(QString::fromLatin1(name));
        // The memo is read back with toPlainText(), so formatting pasted in would be lost on
        // saving; it is refused at entry instead.
        t->setAcceptRichText(false);
        // Tab leaves the memo for the next box instead of putting a tab character into the text.
        t->setTabChangesFocus(true);
        t->setFixedHeight(54);
        return t;
    };
    // The validator limits typing only. setText() goes past it, so setRecord() can still show a
    // stored amount that does not fit the pattern.
    const auto money = [&line](const char* name) {
        QLineEdit* e = line(name);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(kv::limits::pattern(kv::limits::kAmountDigits, 2, false)), e));
        e->setAlignment(Qt::AlignRight);
        return e;
    };

    dlxm_ = line("dlxm");
    code_ = line("dlxm_ty");
    code_->setAccessibleName(QStringLiteral("姓名简码"));
    code_->setToolTip(QStringLiteral("姓名简码（由姓名自动生成，可修改）"));
    code_->setMaximumWidth(80);
    password_ = line("dlmm");
    password_->setEchoMode(QLineEdit::Password);
    confirm_ = line("qrmm");
    confirm_->setEchoMode(QLineEdit::Password);
    xb_ = combo("kv_xb", {QStringLiteral("男"), QStringLiteral("女")}, true);
    mz_ = combo("kv_mz", {QStringLiteral("汉族"), QStringLiteral("壮族"), QStringLiteral("回族"), QStringLiteral("苗族")}, true);
    csrq_ = date("kv_csrq");
    dh_ = line("kv_dh");
    zz_ = line("kv_zz");
    bm_ = line("kv_bm");
    zw_ = line("kv_zw");
    rzsj_ = date("kv_rzsj");
    gz_ = money("kv_gz");
    qqh_ = line("kv_qqh");
    lzsj_ = date("kv_lzsj");
    jt_ = money("kv_jt");
    yx_ = line("kv_yx");
    // Not editable, because record() and setRecord() translate by position: index 0 is saved as
    // "是", index 1 as "否". Reordering the items would swap the two.
    syxt_ = combo("kv_syxt", {QStringLiteral("允许使用"), QStringLiteral("禁止使用")}, false);
    bz_ = memo("kv_bz");
    sfzh_ = line("kv_sfzh");
    jtzz_ = line("kv_jtzz");
    hyzk_ = combo("kv_hyzk", {QStringLiteral("未婚"), QStringLiteral("已婚")}, true);
    jtcy_ = line("kv_jtcy");
    grjj_ = memo("kv_grjj");

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnMinimumWidth(2, 16);
    // Puts the label in col and its box in col + 1. The calls use 0 and 3, so the boxes land in
    // the stretching columns 1 and 4, and column 2 is left as the 16 pixel gap.
    const auto put = [&](const char* caption, QWidget* w, int row, int col) {
        // The captions are Chinese literals and need UTF-8; the Latin-1 conversion used for the
        // object names would garble them.
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setBuddy(w);
        grid->addWidget(l, row, col);
        grid->addWidget(w, row, col + 1);
    };
    // 姓名 with its short code beside it.
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(dlxm_, 1);
    nameRow->addWidget(code_);
    auto* nameLabel = new QLabel(QStringLiteral("姓名："), this);
    nameLabel->setBuddy(dlxm_);
    grid->addWidget(nameLabel, 0, 0);
    grid->addLayout(nameRow, 0, 1);
    put("密码：", password_, 1, 0);
    put("确认密码：", confirm_, 2, 0);
    put("性别：", xb_, 3, 0);
    put("民族：", mz_, 4, 0);
    put("出生日期：", csrq_, 5, 0);
    put("电话：", dh_, 6, 0);
    put("住址：", zz_, 7, 0);
    put("部门：", bm_, 8, 0);
    put("职位：", zw_, 9, 0);
    put("入职时间：", rzsj_, 0, 3);
    put("工资：", gz_, 1, 3);
    put("QQ号：", qqh_, 2, 3);
    put("离职时间：", lzsj_, 3, 3);
    put("津贴：", jt_, 4, 3);
    put("邮箱：", yx_, 5, 3);
    put("使用系统：", syxt_, 6, 3);
    put("身份证号：", sfzh_, 7, 3);
    put("家庭地址：", jtzz_, 8, 3);
    put("婚姻状况：", hyzk_, 9, 3);
    put("家庭成员：", jtcy_, 10, 3);
    auto* bzLabel = new QLabel(QStringLiteral("备注："), this);
    bzLabel->setBuddy(bz_);
    grid->addWidget(bzLabel, 11, 0, Qt::AlignTop);
    // Spans columns 1 to 4, so the memo runs under both halves of the form.
    grid->addWidget(bz_, 11, 1, 1, 4);
    auto* grjjLabel = new QLabel(QStringLiteral("个人简介："), this);
    grjjLabel->setBuddy(grjj_);
    grid->addWidget(grjjLabel, 12, 0, Qt::AlignTop);
    grid->addWidget(grjj_, 12, 1, 1, 4);

    // The order Enter follows, which is not the order on screen: 备注 comes after 使用系统 here although
    // it stands near the bottom of the grid. A new field has to be added here as well as to the
    // grid.
    order_ = {dlxm_, code_, password_, confirm_, xb_, mz_, csrq_, dh_, zz_, bm_, zw_, rzsj_, gz_,
              qqh_, lzsj_, jt_, yx_, syxt_, bz_, sfzh_, jtzz_, hyzk_, jtcy_, grjj_};
    nav_ = new FieldNavigator(this);
    nav_->setOrder(order_);

    // textChanged also fires for setText(), so each change of the name, typed or set by code,
    // replaces the short code, including one corrected by hand.
    connect(dlxm_, &QLineEdit::textChanged, code_, [this](const QString& t) { code_->setText(kv::pinyinInitials(t)); });
    connect(confirm_, &QLineEdit::editingFinished, this, &UserFields::confirmLeft);
    // Runs last because it touches the boxes made above. It also takes away the first item that
    // the 婚姻状况 combo would otherwise start with.
    clear();
}

void UserFields::setOkButton(QWidget* ok) {
    // Works on a copy, so order_ keeps only the fields and a second call does not pile up buttons.
    QList<QWidget*> order = order_;
    order << ok;
    nav_->setOrder(order);
}

// Runs when Enter is pressed in 确认密码 or the focus leaves it. An empty box passes without a
// message, so the user can walk through the form. With 密码 "abc" and 确认密码 "abd" the message appears
// and both boxes are emptied, since neither text shows which one was mistyped.
void UserFields::confirmLeft() {
    // Leaving 确认密码 with a text that differs from 密码.
    if (confirm_->text().isEmpty() || confirm_->text() == password_->text()) return;
    kv::ui::info(this, kv::ui::kCaption, kv::UserRules::kPasswordMismatch);
    resetPasswords();
}

void UserFields::resetPasswords() {
    password_->clear();
    confirm_->clear();
    password_->setFocus();
}

QWidget* UserFields::first() const { return dlxm_; }
QWidget* UserFields::last() const { return grjj_; }

bool UserFields::datesTaken() { return typedDatesTaken({csrq_, rzsj_, lzsj_}); }

kv::UserRecord UserFields::record() const {
    kv::UserRecord u;
    u.dlxm = dlxm_->text();
    u.shortCode = code_->text();
    u.password = password_->text();
    u.confirm = confirm_->text();
    u.kv_xb = xb_->currentText();
    u.kv_mz = mz_->currentText();
    u.kv_csrq = csrq_->text();
    u.kv_dh = dh_->text();
    u.kv_zz = zz_->text();
    u.kv_bm = bm_->text();
    u.kv_zw = zw_->text();
    u.kv_rzsj = rzsj_->text();
    // A number typed is kept with two decimals; a stored text that is no number ("面议") was never
    // typed here (the box takes digits only) and is kept as it stands, never saved as 0.00.
    const auto amount = [](const QLineEdit* e) {
        // An empty amount stays empty and does not become a zero; "12.5" is returned as "12.50".
        if (e->text().isEmpty()) return QString();
        const auto m = kv::Money::parse(e->text());
        return m ? m->fixed(2) : e->text();
    };
    u.kv_gz = amount(gz_);
    u.kv_qqh = qqh_->text();
    u.kv_lzsj = lzsj_->text();
    u.kv_jt = amount(jt_);
    u.kv_yx = yx_->text();
    u.kv_syxt = syxt_->currentIndex() == 1 ? QStringLiteral("否") : QStringLiteral("是");
    u.kv_bz = bz_->toPlainText();
    u.kv_sfzh = sfzh_->text();
    u.kv_jtzz = jtzz_->text();
    u.kv_hyzk = hyzk_->currentText();
    u.kv_jtcy = jtcy_->text();
    u.kv_grjj = grjj_->toPlainText();
    return u;
}

void UserFields::setRecord(const kv::UserRecord& u) {
    dlxm_->setText(u.dlxm);
    code_->setText(u.shortCode);  // after the name: the stored code, not the generated one
    // The password boxes are not filled from the record, so record() returns both as empty until
    // the user types something.
    password_->clear();
    confirm_->clear();
    // setEditText() shows a stored value that is not among the items, such as 民族 "满族", where
    // choosing by index could not.
    xb_->setEditText(u.kv_xb);
    mz_->setEditText(u.kv_mz);
    csrq_->setText(u.kv_csrq);
    dh_->setText(u.kv_dh);
    zz_->setText(u.kv_zz);
    bm_->setText(u.kv_bm);
    zw_->setText(u.kv_zw);
    rzsj_->setText(u.kv_rzsj);
    gz_->setText(u.kv_gz);
    qqh_->setText(u.kv_qqh);
    lzsj_->setText(u.kv_lzsj);
    jt_->setText(u.kv_jt);
    yx_->setText(u.kv_yx);
    // Only the exact text "是" selects 允许使用. Other values, an empty one included, show as 禁止使用 and
    // are saved as "否" by the next record().
    syxt_->setCurrentIndex(u.kv_syxt == QStringLiteral("是") ? 0 : 1);
    bz_->setPlainText(u.kv_bz);
    sfzh_->setText(u.kv_sfzh);
    jtzz_->setText(u.kv_jtzz);
    hyzk_->setEditText(u.kv_hyzk);
    jtcy_->setText(u.kv_jtcy);
    grjj_->setPlainText(u.kv_grjj);
}

void UserFields::clear() {
    // The name comes before the code: clearing it runs the slot that generates a code, and the
    // code box is emptied after that.
    for (QLineEdit* e : {dlxm_, code_, password_, confirm_, dh_, zz_, bm_, zw_, gz_, qqh_, jt_, yx_, sfzh_, jtzz_, jtcy_})
        e->clear();
    bz_->clear();
    grjj_->clear();
    // Index 0 means the first item given in the constructor, so the order of the items there
    // decides the defaults.
    xb_->setCurrentIndex(0);
    mz_->setCurrentIndex(0);
    syxt_->setCurrentIndex(0);
    // 婚姻状况 has no default. Index -1 drops the choice, and the edit text is emptied as well so that
    // record() returns no marital state.
    hyzk_->setCurrentIndex(-1);
    hyzk_->setEditText(QString());
    csrq_->clear();
    rzsj_->clear();
    lzsj_->clear();
}

}  // namespace kv::ui
