/*
 * Creates the vehicle boxes of a repair bill window, copies their contents to and from a
 * kv::repair::Vehicle, and asks about unsaved changes on closing. The unsaved mark is no separate
 * flag but the enabled state of command SB_3: edits reach markDirty through signals, and
 * closeAsking reads that state back. Order matters: buildVehicleBoxes sets the box pointers, so it
 * has to run before watchVehicle, readVehicle, showVehicle and clearVehicle, and the commands SB_2
 * and SB_3 must have been added before the methods that look them up.
 */
#include "repair/repairform.h"

#include "framework/datebox.h"
#include "framework/forms.h"
#include "framework/messages.h"
#include "shell/session.h"
#include "text/formats.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

namespace form = kv::ui::form;

namespace kv::ui::repairform {

DateBox* dateEdit(const QString& name, QWidget* parent) { return form::dateEdit(name, parent); }

QLineEdit* amountBox(const QString& name, QWidget* parent) {
    QLineEdit* e = form::edit(name, parent);
    e->setReadOnly(true);
    // ClickFocus keeps the box out of the Tab order, while its amount can still be clicked,
    // selected and copied.
    e->setFocusPolicy(Qt::ClickFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setText(QStringLiteral("0"));
    return e;
}

// `at` counts the pairs used so far, empty ones included. With 4 columns and spans 1, 2, 1, 1 the
// cells start at 0, 1, 3 and 4, so the last one opens the second row. Nothing wraps a span that
// passes the row's end, so callers keep each span within its row; `columns` must not be 0.
void placeCells(QGridLayout* g, int columns, const QList<Cell>& cells, int firstRow) {
    int at = 0;
    for (const Cell& c : cells) {
        if (c.box) form::place(g, firstRow + at / columns, at % columns, c.caption, c.box, c.extra, c.span);
        at += c.span;
    }
}

}  // namespace kv::ui::repairform

RepairFormWindow::RepairFormWindow(kv::ui::AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption,
                                   const QString& numberField, const QString& numberCaption, const QString& gridName,
                                   const QString& gridCaption, const QString& pickerForm)
    : BillWindow(ctx, parent, objectName, caption, numberField, numberCaption, gridName, gridCaption), pickerForm_(pickerForm) {}

void RepairFormWindow::addCommands(std::initializer_list<CommandRow> rows, bool tips) {
    for (const CommandRow& r : rows) {
        const QString text = QString::fromUtf8(r.text);
        // With tips the hint names the key ("估价：F1"); without, it is the caption alone.
        addCommand({QString::fromLatin1(r.name), text, r.key, tips ? QString() : text}, r.run, r.toolbar);
    }
}

void RepairFormWindow::buildVehicleBoxes(QWidget* box, bool withSender) {
    // The table holds the addresses of the members, so that the loop can assign each created edit
    // to its own member.
    const std::pair<QLineEdit**, const char*> edits[] = {
        {&cphm_, "cphm"}, {&khdm_, "khdm"},   {&khmc_, "khmc"},   {&lxr_, "lxr"},   {&lxdh_, "lxdh"}, {&gsdz_, "gsdz"},
        {&yb_, "yb"},     {&fdjh_, "fdjh"},   {&dpvin_, "dpvin"}, {&bsxh_, "bsxh"}, {&jclr_, "jclr"}, {&lc_, "lc"}};
    // Without the sender, jclr_ stays null; watchVehicle and clearVehicle rely on that and pass
    // over it.
    for (const auto& [e, name] : edits)
        if (withSender || e != &jclr_) *e = form::edit(QString::fromLatin1(name), box);
    cx_ = form::combo(QStringLiteral("cx"), true, box);
    yc_ = form::combo(QStringLiteral("yc"), true, box);
    yc_->addItems({QStringLiteral("黑色"), QStringLiteral("银色"), QStringLiteral("白色"), QStringLiteral("蓝色"), QStringLiteral("红色"),
                   QStringLiteral("黄色"), QStringLiteral("咖啡色"), QStringLiteral("绿色"), QStringLiteral("紫色")});
    // Adding items to an empty combo box selects the first, so without this line a new document
    // would start with a colour already filled in.
    yc_->setEditText(QString());
    cphmTy_ = form::hiddenEdit(QStringLiteral("cphm_ty"), box);
    khmcTy_ = form::hiddenEdit(QStringLiteral("khmc_ty"), box);
    lxrTy_ = form::hiddenEdit(QStringLiteral("lxr_ty"), box);
    auto picker = [this, box](const char* name, const char* screen) {
        QToolButton* b = form::lookupButton(QString::fromLatin1(name), box);
        connect(b, &QToolButton::clicked, this, [this, s = QString::fromLatin1(screen)] {
            kv::ui::ScreenArgs args;
            args.texts.insert(QStringLiteral("form_bs"), pickerForm_);
            // Read before the search opens, so that vehicleChosen can compare the plate with what
            // the box holds afterwards.
            const QString before = cphm_->text().trimmed();
            kv::ui::openModalScreen(ctx_, this, s, args, QStringLiteral("车辆查询"));
            vehicleChosen(before);
        });
        return b;
    };
    cphmPicker_ = picker("Btn_cphm", "TForm_wxgl_wxd_cphm");
    khmcPicker_ = picker("Btn_khmc", "TForm_wxgl_wxd_khmc");
    lxrPicker_ = picker("Btn_lxr", "TForm_wxgl_wxd_lxr");
}

// Line edits, combo boxes and date edits are connected; a widget of another type in `others` is
// passed over without a message, so its window has to connect it to markDirty itself. A null entry
// fails the casts and is skipped too. Calling this twice would connect the boxes twice.
void RepairFormWindow::watchVehicle(const QList<QWidget*>& others) {
    QList<QWidget*> all{cphm_, khdm_, khmc_, lxr_, lxdh_, gsdz_, yb_, fdjh_, dpvin_, bsxh_, jclr_, lc_, cx_, yc_};
    all << others;
    for (QWidget* w : all) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) connect(e, &QLineEdit::textChanged, this, &RepairFormWindow::markDirty);
        else if (auto* c = qobject_cast<QComboBox*>(w)) connect(c, &QComboBox::currentTextChanged, this, &RepairFormWindow::markDirty);
        else if (auto* d = qobject_cast<QDateEdit*>(w)) connect(d, &QDateEdit::dateChanged, this, &RepairFormWindow::markDirty);
    }
}

// Overwrites just the fields assigned here and leaves the rest of `v` alone. The sender box is not
// read, so a window that shows it reads jclr_ itself.
void RepairFormWindow::readVehicle(kv::repair::Vehicle& v) const {
    v.cphm = cphm_->text().trimmed();
    v.cphm_ty = cphmTy_->text().trimmed();
    v.khmc = khmc_->text().trimmed();
    v.khmc_ty = khmcTy_->text().trimmed();
    v.khdm = khdm_->text().trimmed();
    v.lxr = lxr_->text().trimmed();
    v.lxr_ty = lxrTy_->text().trimmed();
    v.lxdh = lxdh_->text().trimmed();
    v.gsdz = gsdz_->text().trimmed();
    v.yb = yb_->text().trimmed();
    v.cx = cx_->currentText().trimmed();
    v.yc = yc_->currentText().trimmed();
    v.lc = lc_->text().trimmed();
    v.fdjh = fdjh_->text().trimmed();
    v.dpvin = dpvin_->text().trimmed();
    v.bsxh = bsxh_->text().trimmed();
}

// Setting a changed text emits the same signals as typing. Once watchVehicle has run, a load that
// must not enable SB_3 therefore needs filling_ to be true around this call. The sender box keeps
// its text.
void RepairFormWindow::showVehicle(const kv::repair::Vehicle& v) {
    const std::pair<QLineEdit*, QString> edits[] = {
        {cphm_, v.cphm}, {cphmTy_, v.cphm_ty}, {khmc_, v.khmc}, {khmcTy_, v.khmc_ty}, {lxr_, v.lxr},     {lxrTy_, v.lxr_ty},
        {khdm_, v.khdm}, {gsdz_, v.gsdz},      {lxdh_, v.lxdh}, {fdjh_, v.fdjh},        {dpvin_, v.dpvin}, {bsxh_, v.bsxh},
        {yb_, v.yb},     {lc_, v.lc}};
    for (const auto& [e, text] : edits) e->setText(text);
    form::setComboText(cx_, v.cx);
    form::setComboText(yc_, v.yc);
}

// Emits change signals as showVehicle does, so filling_ matters here as well. The combo boxes lose
// their text but keep their items.
void RepairFormWindow::clearVehicle() {
    for (QLineEdit* e : {cphm_, khdm_, khmc_, lxr_, lxdh_, gsdz_, yb_, fdjh_, dpvin_, bsxh_, jclr_, lc_, cphmTy_, khmcTy_, lxrTy_})
        if (e) e->clear();
    for (QComboBox* c : {cx_, yc_}) c->setEditText(QString());
}

void RepairFormWindow::markDirty() {
    if (!filling_) setCommandEnabled(QStringLiteral("SB_3"), true);
}

// Whatever disables SB_3 thereby declares the window saved, and closing then asks nothing.
bool RepairFormWindow::unsavedChanges() const { return command(QStringLiteral("SB_3"))->isEnabled(); }

void RepairFormWindow::showOpened(bool stored) {
    command(QStringLiteral("SB_2"))->setText(stored ? QStringLiteral("取消") : QStringLiteral("打开"));
}

// The outcome is left in the event: accepted closes the window, ignored keeps it open. Leaving the
// question with Escape ends in the default branch and keeps the window.
void RepairFormWindow::closeAsking(QCloseEvent* e) {
    if (!unsavedChanges()) {
        e->accept();
        return;
    }
    switch (kv::ui::askYesNoCancel(this, kv::ui::kCaption, closeQuestion(), QMessageBox::Warning)) {
        case QMessageBox::Yes:
            if (saveOnClose()) e->accept();
            else e->ignore();
            return;
        case QMessageBox::No: e->accept(); return;
        default: e->ignore(); return;
    }
}

QString RepairFormWindow::closeQuestion() const {
    return QStringLiteral("要在关闭之前保存对【") + windowTitle() + QStringLiteral("】的修改吗？");
}
