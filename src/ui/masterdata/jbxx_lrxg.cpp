/*
 * Builds the dialog of one register from its kind and carries a row between the editors and the
 * rules that store it. The constructor fills editors_, a map from column name to widget, and
 * filling, reading and wage arithmetic go through that map, so a column that is not in it is
 * neither shown nor saved. The id text decides what a save means: "0" adds a row, another number
 * changes that one and passes along the row as it was opened. The constructor leaves the dialog
 * ready for a new row, so startEdit() comes after construction.
 */
#include "masterdata/jbxx_lrxg.h"

#include "framework/billwindow.h"
#include "framework/datebox.h"
#include "framework/messages.h"
#include "framework/quantitybox.h"
#include "shell/session.h"
#include "text/entrylimits.h"
#include "text/formats.h"
#include "text/money.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

using kv::RegisterKind;

// The base class is built before rules_, which is why name and caption come from
// registerVariant(kind) and not from rules_. A case of the switch below has to set people_ and
// date_: the code after it and setToday() use both without a null test.
RegisterDialog::RegisterDialog(kv::ui::AppContext& ctx, QWidget* parent, RegisterKind kind)
    : EditDialog(ctx, parent, kv::registerVariant(kind).dialogName, kv::registerVariant(kind).caption), rules_(ctx.session, kind) {
    const kv::RegisterVariant& v = rules_.variant();
    id_ = line(QStringLiteral("id"));
    id_->setText(QStringLiteral("0"));
    id_->hide();
    // Neither this edit nor id_ is put into editors_, so record() does not return them as columns.
    old_ = line(v.peopleColumn + QStringLiteral("_old"));
    old_->hide();

    // Besides making the box it remembers it in date_, which setToday() and save() need. A kind
    // calls it once; with a second call date_ would point to the later box.
    const auto date = [this](const QString& name) {
        date_ = new kv::ui::DateBox(name, this);
        return date_;
    };
    // The month, year and quantity boxes show a stored figure as it stands (setStored); one they
    // cannot take is refused until the user types over it. Left empty they take their fallback.
    const QDate today = ctx.session.clock().today();
    // The column is both the key startEdit() uses to fetch the stored value and the key under
    // which record() returns it, so it must be the register's column name, not a label.
    const auto add = [this](const char* label, const QString& column, QWidget* w) {
        editors_.insert(column, w);
        addField(QString::fromUtf8(label), w, 0, 2);
    };

    switch (kind) {
        case RegisterKind::Wages: {
            people_ = peopleCombo(QStringLiteral("xm"));
            add("姓    名", QStringLiteral("xm"), people_);
            add("基本工资", QStringLiteral("gzje"), amount(QStringLiteral("gzje")));
            add("津    贴", QStringLiteral("jt"), amount(QStringLiteral("jt")));
            add("提成工资", QStringLiteral("tcgz"), amount(QStringLiteral("tcgz")));
            add("实    发", QStringLiteral("sfje"), amount(QStringLiteral("sfje")));
            month_ = new kv::ui::WholeNumberBox(QStringLiteral("gcffyf"), 1, 12, today.month(), this);
            add("月    份", QStringLiteral("gcffyf"), month_);
            year_ = new kv::ui::WholeNumberBox(QStringLiteral("gcffnf"), 1980, 2200, today.year(), this);
            add("年    份", QStringLiteral("gcffnf"), year_);
            add("日    期", QStringLiteral("ffrq"), date(QStringLiteral("ffrq")));
            add("经 手 人", QStringLiteral("jsr"), line(QStringLiteral("jsr")));
            add("备    注", QStringLiteral("bz"), line(QStringLiteral("bz")));
            // The paid amount itself is not connected, so one typed by hand stands until editing
            // of one of the three parts finishes again.
            for (const char* n : {"gzje", "jt", "tcgz"})
                connect(qobject_cast<QLineEdit*>(editors_.value(QString::fromLatin1(n))), &QLineEdit::editingFinished, this,
                        &RegisterDialog::updatePaid);
            // The proposal follows what the user picks or types, not what the dialog fills in.
            connect(people_, &QComboBox::textActivated, this, &RegisterDialog::proposeWage);
            // A pick from the list does not emit textEdited and typing does not emit
            // textActivated, hence two connections. textEdited comes on each keystroke, so partly
            // typed names are looked up too. lineEdit() is not null because peopleCombo() makes
            // the combo editable.
            connect(people_->lineEdit(), &QLineEdit::textEdited, this, &RegisterDialog::proposeWage);
            auto* query = new QPushButton(QStringLiteral("查提成工资情况"), this);
            query->setObjectName(QStringLiteral("Btn_tccx"));
            // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a
            // field could then open the query.
            query->setAutoDefault(false);
            connect(query, &QPushButton::clicked, this, &RegisterDialog::openCommissionQuery);
            addWidget(query, 0, 2);
            break;
        }
        case RegisterKind::FixedAssets: {
            add("资产名称", QStringLiteral("zcmc"), line(QStringLiteral("zcmc")));
            quantity_ = new kv::ui::WholeNumberBox(QStringLiteral("sl"), 1, 100000, 1, this);
            add("数    量", QStringLiteral("sl"), quantity_);
            add("金    额", QStringLiteral("je"), amount(QStringLiteral("je")));
            people_ = peopleCombo(QStringLiteral("cgr"));
            add("采 购 人", QStringLiteral("cgr"), people_);
            add("日    期", QStringLiteral("cgrq"), date(QStringLiteral("cgrq")));
            auto* state = new QComboBox(this);
            state->setObjectName(QStringLiteral("dqzk"));
            state->setEditable(true);
            state->setInsertPolicy(QComboBox::NoInsert);
            state->addItems({QStringLiteral("正在使用"), QStringLiteral("未使用"), QStringLiteral("已破损"), QStringLiteral("已丢失")});
            // Adding items to an empty combo selects the first one; without this line a new asset
            // would start as "正在使用" without anyone having chosen it.
            state->setCurrentIndex(-1);
            add("当前状况", QStringLiteral("dqzk"), state);
            add("备    注", QStringLiteral("bz"), line(QStringLiteral("bz")));
            break;
        }
        case RegisterKind::OtherExpenses:
        case RegisterKind::OtherIncome: {
            // The two kinds differ in the first field alone: income keeps its name in srmc,
            // expenses in zcmc.
            const bool income = kind == RegisterKind::OtherIncome;
            const QString name = income ? QStringLiteral("srmc") : QStringLiteral("zcmc");
            add(income ? "收入名称" : "支出名称", name, line(name));
            add("金    额", QStringLiteral("je"), amount(QStringLiteral("je")));
            people_ = peopleCombo(QStringLiteral("jbr"));
            add("经 办 人", QStringLiteral("jbr"), people_);
            add("日    期", QStringLiteral("rq"), date(QStringLiteral("rq")));
            add("备    注", QStringLiteral("bz"), line(QStringLiteral("bz")));
            break;
        }
    }
    try {
        // When the names cannot be read, the message is shown and the dialog still opens; the
        // combo has no list then, but a name can be typed.
        people_->addItems(rules_.people(kind == RegisterKind::Wages));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    // Same as with the asset state: otherwise the first person listed would count as chosen for a
    // new row.
    people_->setCurrentIndex(-1);
    startNew();
    resize(420, sizeHint().height());
}

QLineEdit* RegisterDialog::line(const QString& name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    return e;
}

// The validator limits typing only. setText() bypasses it, so a stored text such as "面议" still
// shows, and updatePaid() must expect text that is no number.
QLineEdit* RegisterDialog::amount(const QString& name) {
    QLineEdit* e = line(name);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(kv::limits::pattern(kv::limits::kAmountDigits, 4, true)), e));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// Being editable lets the user enter a person who is not in the list; NoInsert keeps such a name
// from being added to the list on Enter.
QComboBox* RegisterDialog::peopleCombo(const QString& name) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// The clock is asked on each call, so a dialog kept open past midnight moves to the new day with
// the next row. The fallbacks move along with the shown values, or an emptied month box would
// return to the month in which the dialog was built. month_, year_ and quantity_ are null in
// registers without such a box.
void RegisterDialog::setToday() {
    const QDate today = ctx_.session.clock().today();
    date_->setDate(today);
    if (month_) {
        month_->setFallback(today.month());
        month_->setStored(QString::number(today.month()));
    }
    if (year_) {
        year_->setFallback(today.year());
        year_->setStored(QString::number(today.year()));
    }
    if (quantity_) quantity_->setStored(QStringLiteral("1"));
}

// Resets the key, the remembered row and the dated boxes. Other editors keep their text; emptying
// them is the work of clearFields().
void RegisterDialog::startNew() {
    opened_.reset();
    id_->setText(QStringLiteral("0"));
    old_->clear();
    setWindowTitle(rules_.variant().caption + QStringLiteral("【新增】"));
    setToday();
}

// Keeps a copy of the row in opened_ before anything is edited; save() hands that copy to the
// rules together with the new values.
void RegisterDialog::startEdit(const kv::RegisterRecord& r) {
    setWindowTitle(rules_.variant().caption + QStringLiteral("【修改】"));
    opened_ = r;
    id_->setText(QString::number(r.id));
    // Every stored value shows as it stands: a month, year or quantity the box cannot take is
    // refused by 确定 until typed over, a date that is no "yyyy-MM-dd" date is kept unless one is
    // picked; none becomes today, the current month or 1.
    for (auto it = editors_.cbegin(); it != editors_.cend(); ++it) {
        const QString value = r.value(it.key());
        // The person is also a combo box and would match the branch below, but it needs an entry
        // in the list as well as the text, so it is set after the loop.
        if (it.value() == people_) continue;
        // setText() does not emit editingFinished, so filling the wage parts does not start
        // updatePaid() and the stored paid amount stays as stored.
        if (auto* e = qobject_cast<QLineEdit*>(it.value())) e->setText(value);
        else if (auto* c = qobject_cast<QComboBox*>(it.value())) c->setEditText(value);
        else if (auto* s = qobject_cast<kv::ui::WholeNumberBox*>(it.value())) s->setStored(value);
        else if (auto* d = qobject_cast<kv::ui::DateBox*>(it.value())) d->setStored(value);
    }
    // The stored person first in the combo, and chosen; none chosen when there is none.
    const QString person = r.value(rules_.variant().peopleColumn);
    old_->setText(person);
    const QSignalBlocker block(people_);
    if (!person.isEmpty()) {
        // Inserted without looking whether the list has the name already, so a person no longer
        // listed can still be shown and saved.
        people_->insertItem(0, person);
        people_->setCurrentIndex(0);
    } else {
        // Index and text are both emptied because record() reads currentText(): text left over
        // from before would be saved as the person.
        people_->setCurrentIndex(-1);
        people_->setEditText(QString());
    }
}

// Chooses how to read a value by the class of its widget. A date box gives its stored text, not a
// date, so text that is no date survives a save. An id that is no number reads as 0, which means a
// new row.
kv::RegisterRecord RegisterDialog::record() const {
    kv::RegisterRecord r;
    r.id = id_->text().trimmed().toLongLong();
    for (auto it = editors_.cbegin(); it != editors_.cend(); ++it) {
        QString value;
        if (auto* e = qobject_cast<QLineEdit*>(it.value())) value = e->text().trimmed();
        else if (auto* c = qobject_cast<QComboBox*>(it.value())) value = c->currentText().trimmed();
        else if (auto* s = qobject_cast<kv::ui::WholeNumberBox*>(it.value())) value = s->figure();
        else if (auto* d = qobject_cast<kv::ui::DateBox*>(it.value())) value = d->storedText();
        r.values.insert(it.key(), value);
    }
    return r;
}

// Goes through typed dates, reading the boxes, writing and signalling in that order, and a refusal
// at one stage ends it with the entry still on screen. With id "12" the rules get opened_ and the
// dialog closes; with "0" they get nullopt and it stays open for the next row.
void RegisterDialog::save() {
    if (!kv::ui::typedDatesTaken({date_})) return;
    kv::RegisterRecord r;
    try {
        r = record();
    } catch (const kv::Error& e) {
        // A stored figure the box cannot take, not typed over yet: nothing is written.
        showFailure(e);
        return;
    }
    // Starts as an error with no text just to have a value; both the normal path and the catch
    // replace it. A returned refusal and a thrown error thus end in the same message below.
    kv::Result<qint64> saved = kv::Error(QString());
    try {
        saved = rules_.save(r, r.id != 0 ? opened_ : std::nullopt);
    } catch (const kv::Error& e) {
        saved = e;
    }
    if (!saved) {
        kv::ui::error(this, kv::ui::kCaption, saved.message());
        return;
    }
    if (r.id != 0) {
        emit rowChanged();
        accept();
        return;
    }
    kv::ui::info(this, kv::ui::kCaption, QStringLiteral("数据保存成功，您可以继续录入数据！"));
    // Emitted before the fields are cleared, so a directly connected slot can still read the saved
    // row through record().
    emit rowAdded();
    clearFields();
}

// The defaults of a new row are set after the base class has run, so that they are what remains.
// opened_ may stay as it is, since save() does not pass it when the id is 0.
void RegisterDialog::clearFields() {
    {
        const QSignalBlocker block(people_);
        EditDialog::clearFields();
    }
    id_->setText(QStringLiteral("0"));
    old_->clear();
    setToday();
}

// Reads the three parts as text and lets paidWage() do the sum. With 3000 in gzje and the other
// two empty the test below does not return, and the two empty texts go to paidWage() as they are.
void RegisterDialog::updatePaid() {
    // The message below takes the focus from the box just entered, which then reports leaving it.
    if (paidRefused_) return;
    const auto box = [this](const QString& n) { return qobject_cast<QLineEdit*>(editors_.value(n)); };
    // Leaving an emptied dialog proposes nothing.
    if (box(QStringLiteral("gzje"))->text().isEmpty() && box(QStringLiteral("jt"))->text().isEmpty() &&
        box(QStringLiteral("tcgz"))->text().isEmpty())
        return;
    try {
        box(QStringLiteral("sfje"))
            ->setText(kv::FinanceRegisterRules::paidWage(box(QStringLiteral("gzje"))->text(), box(QStringLiteral("jt"))->text(),
                                                         box(QStringLiteral("tcgz"))->text()));
    } catch (const kv::Error& e) {
        // A stored amount that is no number ("面议"): 实发 stays as it is, the box is named.
        paidRefused_ = true;
        kv::ui::error(this, kv::ui::kCaption, e.message());
        // The field named in the error need not have a line edit here; the cast then gives null
        // and the focus stays where it is.
        if (QLineEdit* bad = box(e.field())) bad->setFocus();
        // Lowered after setFocus(), because moving the focus can make another amount box report
        // that it was left.
        paidRefused_ = false;
    }
}

// Replaces all four amounts, including typed ones. The proposal is fetched before a box is
// touched, so a failure changes nothing. Other registers have no such editors, and the unchecked
// cast in set would yield null for them, hence the test of the kind. The proposed paid amount
// stands as given, since setText() does not trigger updatePaid().
void RegisterDialog::proposeWage() {
    if (rules_.variant().kind != RegisterKind::Wages) return;
    kv::WageProposal p;
    try {
        p = rules_.proposeWage(people_->currentText().trimmed());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    const auto set = [this](const char* n, const QString& text) {
        qobject_cast<QLineEdit*>(editors_.value(QString::fromLatin1(n)))->setText(text);
    };
    set("gzje", p.gzje);
    set("jt", p.jt);
    set("tcgz", p.tcgz);
    set("sfje", p.sfje);
}

// Nothing is taken back from the query: a commission seen there has to be entered in tcgz by the
// user.
void RegisterDialog::openCommissionQuery() {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("yggz_bs"), QStringLiteral("1"));
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_wxls_tccx"), args, QStringLiteral("维修－工时提成查询"));
}

namespace kv::ui {

// Makes a new dialog on each call and hands its ownership to the Qt parent; without a parent the
// caller has to delete it. The subclasses merely fix the kind and give the dialog a class of its
// own.
RegisterDialog* makeRegisterDialog(AppContext& ctx, QWidget* parent, kv::RegisterKind kind) {
    switch (kind) {
        case kv::RegisterKind::Wages: return new TForm_jbxx_yggz(ctx, parent);
        case kv::RegisterKind::FixedAssets: return new TForm_jbxx_gdzc(ctx, parent);
        case kv::RegisterKind::OtherExpenses: return new TForm_jbxx_qtzc(ctx, parent);
        case kv::RegisterKind::OtherIncome: return new TForm_jbxx_qtsr(ctx, parent);
    }
    // Reached only for a value that is none of the four enumerators; a kind added to the enum
    // needs a case here and one in the constructor.
    return nullptr;
}

}  // namespace kv::ui
