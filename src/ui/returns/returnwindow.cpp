/*
 * Runs the return document window: a bill is chosen above, its lines are returned into the lower
 * grid, and the refund is settled and posted. ReturnWindowVariant supplies the wording, screens
 * and switches, while ReturnRules does the reading and storing. Other dialogs drive the window by
 * object name, filling hidden fields such as vm_dh and th_fs and pressing hidden buttons. Totals
 * flow from showTotals into refund_, then through paymentRule and paidChanged to the paid and owed
 * boxes. settleAndPost opens the settle choice and learns from lastPosted_ whether postNow
 * succeeded.
 */
#include "returns/returnwindow.h"

#include "framework/datebox.h"
#include "framework/fieldkeys.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/windowregistry.h"
#include "shell/rights.h"
#include "shell/session.h"
#include "text/formats.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace kv::ui {

namespace {

QString str(const char* s) { return QString::fromUtf8(s); }

// The same names identify the commands and, in the grouped layout, their push buttons, so
// command() and findChild() can be paired by name.
const char* const kQuick[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3"};

}  // namespace

ReturnWindow::ReturnWindow(AppContext& ctx, QWidget* parent, const ReturnWindowVariant& variant, std::unique_ptr<returns::ReturnRules> rules)
    : BillWindow(ctx, parent, str(variant.objectName), str(variant.caption), QStringLiteral("thdh"), QStringLiteral("退货单号："),
                 QStringLiteral("DBGridEh_th"), QStringLiteral("退货配件")),
      v_(variant),
      rules_(std::move(rules)) {
    // The order matters: buildUpper reads openClose_ from the header through applyCostColumn, and
    // buildTotals needs both the header fields for the key chain and the commands for the quick
    // buttons.
    buildCommands();
    buildHeader();
    buildUpper();
    buildTotals();
    showPanelKeys();
    QStringList sortable;
    // Unused places in the variant's list are empty strings and are left out.
    for (const char* c : v_.sortable)
        if (*c) sortable << QString::fromLatin1(c);
    // Sorting the return lines goes through renumberBy, which works on the return of the current
    // number and not just on the grid's view.
    setLineGridActions(QStringLiteral("SB_2"), [this] { editLine(); }, sortable,
                       [this](const QString& field, bool descending) { rules_->renumberBy(number(), field, descending); });
    // Sets the starting state of 查询, 取消 and the caption, so upperCaption_ must exist by now.
    setBillChosen(false);
    resize(1000, 720);
}

void ReturnWindow::buildCommands() {
    // With toolbar false a command gets no place in the tool bar, as for the two keys that jump
    // between the grids. The label doubles as the button text where the quick group is built.
    auto cmd = [this](const char* name, const char* label, QKeySequence key, auto run, bool toolbar = true, const char* hint = nullptr) {
        addCommand({QString::fromLatin1(name), QString::fromUtf8(label), key, hint ? QString::fromUtf8(hint) : QString()}, run, toolbar);
    };
    // The hints name every key of a button: 查询 also answers the keypad's 0; 退出 is the window's Esc.
    cmd("SB_1", "查询", QKeySequence(Qt::Key_Insert), [this] { search(); }, true, "查询：Ins/0");
    cmd("SB_7", "取消", QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { cancelReturn(); }, true, "取消：Ctrl+Del");
    cmd("SB_2", "修改", QKeySequence(Qt::Key_F2), [this] { editLine(); }, true, "修改：F2");
    cmd("SB_3", "删除", QKeySequence(Qt::Key_F3), [this] { deleteLine(); }, true, "删除：F3");
    cmd("SB_4", "结款", QKeySequence(Qt::Key_F1), [this] { settle(); }, true, "结款：F1");
    cmd("SB_5", "打印", QKeySequence(), [this] { printReturn(lastPosted_); }, true, "打印：F9");
    setCommandVisible(QStringLiteral("SB_5"), false);  // a return prints when it is settled
    cmd("SB_6", "退出", QKeySequence(), [this] { close(); }, true, "退出：Esc");
    // 快速查询: in the tool bar, or buttons in their group (built with the totals) with the keys here.
    cmd("SpeedButton1", "退货历史(F5)", QKeySequence(Qt::Key_F5), [this] { history(); }, !v_.quickGroup);
    cmd("SpeedButton2", "往来帐目(F6)", QKeySequence(Qt::Key_F6), [this] { ledger(); }, !v_.quickGroup);
    cmd("SpeedButton3", v_.fileCommand, QKeySequence(Qt::Key_F7), [this] { partnerFile(); }, !v_.quickGroup);
    cmd("K_pgup", "上框", QKeySequence(Qt::Key_PageUp), [this] { upper_->view()->setFocus(); }, false);
    cmd("K_pgdn", "下框", QKeySequence(Qt::Key_PageDown), [this] { lineGrid()->view()->setFocus(); }, false);
    form::key(this, QKeySequence(Qt::Key_Home), [this] { wldw_->setFocus(); });
    form::key(this, QKeySequence(Qt::Key_End), [this] { bcfk_->setFocus(); });

    // These hidden buttons are the way in for other dialogs, so their names must stay as they are.
    // ReturnLineDialog presses BitBtn_sx and BitBtn_th after saving, and ReturnSettleDialog
    // presses BitBtn_save to post.
    addHiddenButton(QStringLiteral("BitBtn_kd"), QStringLiteral("取出数据"), [this] { loadBill(); });
    addHiddenButton(QStringLiteral("BitBtn_sx"), QStringLiteral("刷新"), [this] { refreshUpper(); });
    addHiddenButton(QStringLiteral("BitBtn_th"), QStringLiteral("退货取出"), [this] { reloadLines(); });
    addHiddenButton(QStringLiteral("BitBtn_save"), QStringLiteral("保存"), [this] { postNow(); });
    addHiddenButton(QStringLiteral("BitBtn_new_kd"), QStringLiteral("退货开新单"), [this] { startNext(); });
    addHiddenButton(QStringLiteral("BitBtn_dytz"), QStringLiteral("打印退纸"), [this] { printText(lastPosted_, false); });
    addHiddenButton(QStringLiteral("BitBtn_dyzzs"), QStringLiteral("打印增值税"), [this] { printText(lastPosted_, true); });
}

void ReturnWindow::buildHeader() {
    QGridLayout* g = addHeaderGrid();
    QWidget* box = g->parentWidget();
    wldw_ = form::edit(QStringLiteral("wldw"), box);
    lxr_ = form::edit(QStringLiteral("lxr"), box);
    lxdh_ = form::edit(QStringLiteral("lxdh"), box);
    khdh_ = form::edit(QStringLiteral("khdh"), box);
    zy_ = form::edit(QStringLiteral("vm_zy"), box);
    // A method or type not in the dictionary can be typed.
    fkfs_ = form::combo(QStringLiteral("vm_fkfs"), true, box);
    fplx_ = form::combo(QStringLiteral("vm_fplx"), true, box);
    for (QComboBox* c : {fkfs_, fplx_}) c->setMinimumWidth(100);
    // The window's state, hidden.
    wldwTy_ = form::hiddenEdit(QStringLiteral("wldw_ty"), box);
    lxrTy_ = form::hiddenEdit(QStringLiteral("lxr_ty"), box);
    vmDh_ = form::hiddenEdit(QStringLiteral("vm_dh"), box);
    // sfcx becomes "1" once a bill is loaded, which lets history pass on the current part.
    // open_close holds "1" while the cost column is shown.
    sfcx_ = form::hiddenEdit(QStringLiteral("sfcx"), box, QStringLiteral("0"));
    openClose_ = form::hiddenEdit(QStringLiteral("open_close"), box, QStringLiteral("0"));
    thFs_ = form::hiddenEdit(QStringLiteral("th_fs"), box);

    QToolButton* byName = form::lookupButton(QStringLiteral("Btn_wldw"), box);
    QToolButton* byContact = form::lookupButton(QStringLiteral("Btn_lxr"), box);
    connect(byName, &QToolButton::clicked, this, [this] { openPartnerLookup(str(v_.nameLookup)); });
    connect(byContact, &QToolButton::clicked, this, [this] { openPartnerLookup(str(v_.contactLookup)); });

    form::place(g, 0, 0, str(v_.partnerCaption), wldw_, byName);
    form::place(g, 0, 1, QStringLiteral("联系人"), lxr_, byContact);
    form::place(g, 0, 2, QStringLiteral("联系电话"), lxdh_);
    form::place(g, 0, 3, str(v_.codeCaption), khdh_);
    form::place(g, 1, 0, str(v_.methodCaption), fkfs_);
    form::place(g, 1, 1, QStringLiteral("发票类型"), fplx_);
    form::place(g, 1, 2, QStringLiteral("退货原因"), zy_, nullptr, 2);
    for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);

    date_ = form::dateEdit(QStringLiteral("vm_rq"), this);
    auto* dateLabel = new QLabel(QStringLiteral("日  期"), this);
    dateLabel->setObjectName(QStringLiteral("Label2"));
    dateLabel->setBuddy(date_);
    auto* marker = new QLabel(str(v_.marker), this);
    marker->setObjectName(QStringLiteral("Image1"));
    marker->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; font-size: 15px; }"));
    numberRow()->addSpacing(20);
    numberRow()->addWidget(dateLabel);
    numberRow()->addWidget(date_);
    numberRow()->addStretch(1);
    numberRow()->addWidget(marker);

    // A partner typed by hand has no ShortCode from a look-up.
    connect(wldw_, &QLineEdit::textEdited, wldwTy_, &QLineEdit::clear);
    connect(lxr_, &QLineEdit::textEdited, lxrTy_, &QLineEdit::clear);
    // currentTextChanged covers picking, typing and setting by code, so each real change of the
    // method works out the paid amount again.
    connect(fkfs_, &QComboBox::currentTextChanged, this, [this] { paymentRule(); });
}

void ReturnWindow::buildUpper() {
    upperCaption_ = new QLabel(this);
    upperCaption_->setObjectName(QStringLiteral("Label_kd"));
    upper_ = new ListGrid(QStringLiteral("DBGridEh_kd"), str(v_.upperTitle), this);
    upper_->setFrozenColumns(1);
    upper_->countLabel()->hide();
    upper_->setMinimumHeight(190);
    upperCaption_->setBuddy(upper_->view());
    entryLayout()->addWidget(upperCaption_);
    entryLayout()->addWidget(upper_);
    upper_->view()->installEventFilter(this);
    connect(upper_, &ListGrid::activated, this, &ReturnWindow::openBillLine);
    auto* lower = new QLabel(QStringLiteral("退货配件（回车或双击：修改）"), this);
    lower->setObjectName(QStringLiteral("Label_th"));
    lower->setBuddy(lineGrid()->view());
    entryLayout()->addWidget(lower);
    showUpper(QString());
}

void ReturnWindow::buildTotals() {
    auto* row = new QHBoxLayout;
    auto* box = new QGroupBox(QStringLiteral("费用结算"), this);
    box->setObjectName(QStringLiteral("GroupBox_fyjs"));
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(6);
    ytje_ = new AmountEdit(QStringLiteral("kv_ytje"), box);
    bcfk_ = new AmountEdit(QStringLiteral("kv_bcfk"), box);
    sqje_ = new AmountEdit(QStringLiteral("kv_sqje"), box);
    // Both figures are computed, so they are read-only and out of the focus order; the paid amount
    // between them is the one to type.
    for (AmountEdit* a : {ytje_, sqje_}) {
        a->setReadOnly(true);
        a->setFocusPolicy(Qt::NoFocus);
        a->setStyleSheet(QStringLiteral("QLineEdit { background: #f3f3f3; }"));
    }
    for (AmountEdit* a : {ytje_, bcfk_, sqje_}) a->setValue(Money());
    count_ = new QLabel(QStringLiteral("0"), box);
    count_->setObjectName(QStringLiteral("L_thzs"));
    count_->setMinimumWidth(50);
    auto* countCaption = new QLabel(QStringLiteral("退货总数："), box);
    countCaption->setBuddy(count_);
    g->addWidget(countCaption, 0, 0, Qt::AlignRight);
    g->addWidget(count_, 0, 1);
    form::place(g, 0, 1, QStringLiteral("应退金额"), ytje_);
    form::place(g, 0, 2, str(v_.paidCaption), bcfk_);
    form::place(g, 0, 3, QStringLiteral("尚欠金额"), sqje_);
    row->addWidget(box, 1);

    if (v_.quickGroup) {
        auto* quick = new QGroupBox(QStringLiteral("快速查询"), this);
        quick->setObjectName(QStringLiteral("GroupBox_kscx"));
        auto* q = new QHBoxLayout(quick);
        for (const char* name : kQuick) {
            QAction* a = command(QString::fromLatin1(name));
            auto* b = new QPushButton(a->text(), quick);
            b->setObjectName(QString::fromLatin1(name));
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, a, &QAction::trigger);
            // The button follows its action's enabled state from here on; firstShow copies the
            // state once more before the window is used.
            connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
            q->addWidget(b);
        }
        row->addWidget(quick);
    }
    totalsLayout()->addLayout(row);
    // Under the lines: why the totals show no figures, while a line's figure is no number.
    totalsNote_ = form::totalsNote(this);
    totalsLayout()->addWidget(totalsNote_);
    // Typed: a paid amount whose balance leaves the range is refused; set by the payment rule: the
    // balance follows as well.
    onAmountEdited(bcfk_, [this] { paidChanged(); });
    connect(bcfk_, &QLineEdit::textChanged, this, [this] { attempt([this] { paidChanged(); }); });
    // Reformatting waits until editing has finished, because rewriting the text at each keystroke
    // would disturb the typing.
    connect(bcfk_, &QLineEdit::editingFinished, bcfk_, [this] { bcfk_->reformat(); });

    // Enter and the arrows run through the header; Enter in 退货原因 presses 结款.
    chain_ = {wldw_, lxr_, lxdh_, khdh_, fkfs_, fplx_, bcfk_, date_, zy_};
    nav_ = new FieldNavigator(this);
    QList<QWidget*> order = chain_;
    order << findChild<QToolButton*>(QStringLiteral("SB_4"));
    nav_->setOrder(order);
    // Installed after the navigator, so this window sees these keys first.
    for (QWidget* w : chain_) w->installEventFilter(this);
}

// --- the bill window's hooks ---

std::unique_ptr<ListQuery> ReturnWindow::linesQuery() { return rules_->linesQuery(number()); }

int ReturnWindow::openLineCount() { return rules_->lineCount(number()); }

QString ReturnWindow::reserveNumber() { return rules_->newNumber(); }

void ReturnWindow::abandonBill() { rules_->abandon(number()); }

void ReturnWindow::discardBill() { rules_->discard(number()); }

bool ReturnWindow::saveOnClose() {
    // Settled when the user may; whatever the answers inside, the window closes: a return left
    // unposted stays stored as an open return that the next return window of the user takes over.
    if (hasRight(ctx_.session, str(v_.rights[3]))) settleAndPost(v_.nextAfterCloseSettle);
    return true;
}

QString ReturnWindow::closeQuestion() const { return QStringLiteral("要在关闭之前保存对【%1】的修改吗？").arg(windowTitle()); }

// The position in this table is the index into v_.rights, so both must keep the same order; index
// 3 is SB_4, which saveOnClose relies on. A command not listed, such as SB_7, gives an empty
// right.
QString ReturnWindow::rightOf(const QString& name) const {
    static const char* const commands[] = {"SB_1", "SB_2", "SB_3", "SB_4", "SpeedButton1", "SpeedButton2", "SpeedButton3"};
    for (size_t i = 0; i < v_.rights.size(); ++i)
        if (name == QLatin1String(commands[i])) return str(v_.rights[i]);
    return {};
}

// Comparing the addresses of v_ counts windows as the same kind when they share one variant
// object, so a variant must not be copied per window. The window's own number is included whether
// or not it is visible.
QStringList ReturnWindow::liveNumbers() const {
    QStringList out{number()};
    for (QWidget* w : ctx_.windows.documents())
        if (auto* t = qobject_cast<ReturnWindow*>(w); t && t != this && &t->v_ == &v_ && t->isVisible()) out << t->number();
    return out;
}

void ReturnWindow::firstShow() {
    if (v_.quickGroup)
        for (const char* name : kQuick)
            if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name))) b->setEnabled(command(QString::fromLatin1(name))->isEnabled());
    fillLists();
    // Filling the lists can leave an entry selected; the boxes must start empty so that no method
    // or invoice type is implied.
    for (QComboBox* c : {fkfs_, fplx_}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    date_->setDate(ctx_.session.clock().today());
    sfcx_->setText(QStringLiteral("0"));
    // The user's unfinished return that no open window shows continues here.
    const auto a = rules_->adoptUnfinished(number(), liveNumbers());
    if (!a) return;
    adopted_ = a->number;
    // Taken over without a bill (no line of the user): Ins finds one at once.
    setBillChosen(true, !a->vm_dh.isEmpty());
    // vm_dh is set before loadBill because loadBill takes the bill number from that field.
    if (!v_.reloadAdoptedBill) {
        vmDh_->setText(a->vm_dh);  // the upper grid stays empty until a bill is chosen again
    } else if (!a->vm_dh.isEmpty()) {
        vmDh_->setText(a->vm_dh);
        loadBill();
    }
}

// The upper grid takes the focus when it has rows of a chosen bill; otherwise the focus stays
// where it is.
void ReturnWindow::focusEntry() {
    if (!isVisible()) return;
    if (billChosen() && upper_->rowCount() > 0) upper_->view()->setFocus();
}

// --- the chosen bill ---

bool ReturnWindow::billChosen() const { return isCommandVisible(QStringLiteral("SB_7")); }

// billHeld is false for an adopted return without a bill. Such a return counts as chosen, yet the
// search command must stay usable so that a bill can be found for it.
void ReturnWindow::setBillChosen(bool chosen, bool billHeld) {
    if (v_.searchWhileChosen || !billHeld) {
        // Only the 查询 button hides: Ins still searches (loadBill refuses another bill while the
        // return holds lines).
        setCommandVisible(QStringLiteral("SB_1"), true);
        if (auto* bar = findChild<QToolBar*>(QStringLiteral("ToolBar_bill")))
            for (QAction* a : bar->actions())
                if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)); b && b->objectName() == QStringLiteral("SB_1"))
                    a->setVisible(!chosen);
    } else {
        // 查询 (and its key) while no bill is chosen; 取消 once one is: a return covers one bill.
        setCommandVisible(QStringLiteral("SB_1"), !chosen);
    }
    // The visibility of 取消 is the record of whether a bill is chosen: billChosen reads it back.
    // Showing or hiding SB_7 elsewhere would change that state.
    setCommandVisible(QStringLiteral("SB_7"), chosen);
    upperCaption_->setText(str(chosen ? v_.upperChosen : v_.upperEmpty));
}

// Replaces the query of the upper grid and runs it with that query's own filter. A failure is
// handled by attempt, and the cost column is still set afterwards.
void ReturnWindow::showUpper(const QString& billNumber) {
    attempt([&] {
        upper_->setQuery(rules_->billLinesQuery(billNumber));
        upper_->run(upper_->query()->filter());
    });
    applyCostColumn();
}

void ReturnWindow::applyCostColumn() {
    ListQuery* q = upper_->query();
    if (!q) return;
    // The view has one more column in front than the query, so query column 3 is view column 4.
    // cbj stays hidden unless open_close is "1".
    for (int i = 0; i < q->columns().size(); ++i)
        if (q->columns()[i].field == QStringLiteral("cbj")) upper_->view()->setColumnHidden(i + 1, openClose_->text() != QStringLiteral("1"));
}

// Reached through BitBtn_kd after another screen has written vm_dh, and from firstShow for an
// adopted return. The checks run before anything on the window is changed.
void ReturnWindow::loadBill() {
    const QString bill = vmDh_->text().trimmed();
    // One return, one bill: while the return holds lines of another bill, that bill stays chosen
    // and the header keeps its partner, to whom the refund is owed.
    QString held;
    // held is read first so that the refusal can restore it: if the return holds lines of bill A
    // and vm_dh now says B, the field goes back to A and the window stays as it was.
    if (!attempt([&] {
            held = rules_->heldBill(number());
            rules_->requireSameBill(number(), bill);
        })) {
        vmDh_->setText(held);
        return;
    }
    std::optional<returns::ReturnSource> s;
    if (!attempt([&] { s = rules_->source(bill); })) return;
    if (!s) {
        info(this, kCaption, str(v_.missingBill).arg(bill));
        return;
    }
    setBillChosen(true);
    showUpper(bill);
    // A bill without lines leaves the mark at "0" unless the variant keeps it.
    sfcx_->setText(s->lines > 0 || v_.keepLoadedMark ? QStringLiteral("1") : QStringLiteral("0"));
    // A bill without lines does not touch the partner and payment fields.
    if (s->lines > 0) fillPartner(*s, true);
    if (upper_->rowCount() > 0) {
        upper_->setCurrentRow(0);
        upper_->view()->setFocus();
    }
}

void ReturnWindow::refreshUpper() {
    // Nothing to refresh until showUpper has given the grid a query.
    if (!upper_->query()) return;
    attempt([this] { upper_->refreshKeepPosition(); });
    applyCostColumn();
}

// Setting the texts by code does not fire textEdited, so the codes in wldw_ty and lxr_ty survive
// being filled next to their names.
void ReturnWindow::fillPartner(const returns::ReturnSource& s, bool withPayment) {
    wldw_->setText(s.wldw);
    wldwTy_->setText(s.wldw_ty);
    lxr_->setText(s.lxr);
    lxrTy_->setText(s.lxr_ty);
    lxdh_->setText(s.lxdh);
    khdh_->setText(s.khdh);
    if (!withPayment) return;
    fkfs_->setEditText(s.fkfs);
    fplx_->setEditText(s.fplx);
    // Called directly because setEditText sends no change signal when the method is the same as
    // before.
    paymentRule();
}

// --- lines ---

void ReturnWindow::openBillLine() {
    // An adopted return may count as chosen with an empty vm_dh, so the number is tested as well
    // as the state.
    if (!billChosen() || vmDh_->text().trimmed().isEmpty() || upper_->rowCount() == 0 || upper_->currentRow() < 0) return;
    const qint64 billLine = upper_->currentId();
    qint64 existing = 0;
    if (!attempt([&] { existing = rules_->lineFor(number(), billLine); })) return;
    // lineFor gives 0 when this bill line has no return line yet, and the entry dialog opens on
    // the bill line. Otherwise the edit dialog is offered on the return line found, which keeps a
    // part from being entered twice.
    if (existing == 0) {
        openLineDialog(str(v_.entryScreen), billLine);
        return;
    }
    if (askYesNo(this, kCaption, QStringLiteral("此零件已退货，您是否要修改退货开单？\n\n是－修改退货开单    否－不开单"), QMessageBox::Warning))
        openLineDialog(str(v_.entryScreen) + QStringLiteral("_xg"), existing);
}

// The meaning of id depends on the screen: a bill line for the entry dialog, a return line for the
// one ending in _xg. The same ending picks the title.
void ReturnWindow::openLineDialog(const QString& screen, qint64 id) {
    ScreenArgs args;
    args.texts = {{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("vm_dh_th"), number()}};
    openModalScreen(ctx_, this, screen, args, screen.endsWith(QStringLiteral("_xg")) ? QStringLiteral("退货开单修改") : str(v_.entryTitle));
}

void ReturnWindow::editLine() {
    int lines = 0;
    // The lines are counted through the rules rather than taken from the grid, and a failed count
    // ends the command just as an empty return does.
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return;
    const qint64 id = lineGrid()->currentId();
    if (id != 0) openLineDialog(str(v_.entryScreen) + QStringLiteral("_xg"), id);
}

void ReturnWindow::deleteLine() {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return;
    const qint64 id = lineGrid()->currentId();
    if (id == 0) return;
    // 否 is the preselected answer, so a stray Enter deletes nothing.
    if (!askYesNo(this, kCaption, QStringLiteral("此零件已开单，您确定要删除吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    if (!attempt([&] {
            rules_->deleteLine(number(), id);
            log(QStringLiteral("删除"));
        }))
        return;
    reloadLines();
    refreshUpper();  // 已退数 (and 可退数) are back
}

// The stored lines go first, and if that fails the window keeps its bill and header. Unlike
// startNext, this keeps the return number, so entry can begin again under it.
void ReturnWindow::cancelReturn() {
    if (!billChosen()) return;
    if (!attempt([this] { rules_->dropLines(number()); })) return;
    setBillChosen(false);
    showUpper(QString());
    if (!v_.keepLoadedMark) sfcx_->setText(QStringLiteral("0"));
    reloadLines();
    clearHeader();
}

// --- amounts ---

void ReturnWindow::calcTotals() {
    // Totals that cannot be formed show no figures, told once under the grid rather than in a box
    // at every reload; 结款 refuses them by itself.
    try {
        showTotals(QStringLiteral("合计"));
    } catch (const DbError&) {
        showUnknownTotals(QString());  // the database's own failure goes to the box
        throw;
    } catch (const Error& e) {
        showUnknownTotals(e.message());
    }
    // Runs after known and unknown totals alike, but not after a database failure, which has
    // already left the method. It fills the paid amount from refund_ or deals with its absence.
    paymentRule();
}

void ReturnWindow::showTotals(const QString& action) {
    const returns::ReturnTotals t = rules_->totals(number(), action);
    // The refund is worked out with nothing paid, since only that figure is wanted here; the paid
    // amount enters later, in paidChanged.
    refund_ = returns::refundAmounts(t.refund, Money()).refund;
    ytje_->setValue(*refund_);
    count_->setText(t.quantity.text());
    totalsNote_->clear();
    totalsNote_->hide();
    totalsShown(t);
}

void ReturnWindow::showUnknownTotals(const QString& reason) {
    // An empty refund_ is what tells paymentRule and paidChanged that no refund is known. A zero
    // would mean that nothing has to be refunded.
    refund_.reset();
    ytje_->clear();
    sqje_->clear();
    count_->clear();
    totalsNote_->setText(reason);
    totalsNote_->setVisible(!reason.isEmpty());
    totalsShown(std::nullopt);
}

// Replaces what was typed as paid, since the method decides the amount after a change of method, a
// loaded bill or recalculated totals. For a refund of 200, a method that pays at once gives 200
// and one that pays later gives 0.
void ReturnWindow::paymentRule() {
    const QString method = fkfs_->currentText().trimmed();
    if (refund_) {
        bcfk_->setValue(paidFor(method, *refund_));
    } else {
        // Without 应退金额 a method that pays it all at once has no figure to show either; one that
        // pays nothing now still pays 0.
        if (paidFor(method, Money::fromInt(1)).isZero()) bcfk_->setValue(Money());
        else bcfk_->clear();
    }
    paidChanged();
}

QString ReturnWindow::headerDate() const { return date_->storedText(); }

Money ReturnWindow::paid() const { return bcfk_->value(); }

// Throws when a figure is out of range, so signal handlers wrap it in attempt. The owed amount is
// written after the check, which means a refused payment leaves the former balance standing.
void ReturnWindow::paidChanged() {
    if (!refund_) {
        // Nothing owed can be shown without 应退金额; what is typed stays within the range.
        limits::requireEntered({{str(v_.paidCaption), QStringLiteral("kv_bcfk"), bcfk_->value().rounded(2)}});
        sqje_->clear();
        return;
    }
    const returns::RefundAmounts a = returns::refundAmounts(*refund_, bcfk_->value());
    // A payment that would take 尚欠金额 out of range is refused as it is typed.
    limits::requireEntered(returns::figuresOf(a.refund, a.paid, a.owed));
    sqje_->setValue(a.owed);
}

void ReturnWindow::clearHeader() {
    for (QLineEdit* e : {vmDh_, wldw_, wldwTy_, lxr_, lxrTy_, lxdh_, khdh_, zy_}) e->clear();
    for (QComboBox* c : {fkfs_, fplx_}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    date_->setDate(ctx_.session.clock().today());
    // The amounts are reset after the combo boxes because emptying fkfs_ runs paymentRule, which
    // could fill the paid amount again from the former refund.
    refund_ = Money();
    for (AmountEdit* a : {ytje_, bcfk_, sqje_}) a->setValue(Money());
    count_->setText(QStringLiteral("0"));
    totalsNote_->clear();
    totalsNote_->hide();
    headerCleared();
}

// --- settling ---

void ReturnWindow::settle() { settleAndPost(true); }

// Asks for confirmation, lets the user choose the kind of settlement and reports whether the
// return was posted. saveOnClose uses it as well, with the variant deciding whether a new return
// is started.
bool ReturnWindow::settleAndPost(bool startNextAfter) {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return false;
    // The header is checked before the date, and both before the question, so nothing is asked
    // about a return that could not be posted as entered.
    if (!headerAccepted() || !typedDatesTaken({date_})) return false;
    // The question shows the figures the posting will write (what was typed as paid kept), or
    // none at all.
    if (!attempt([this] {
            // calcTotals would not do here: its paymentRule would overwrite a payment typed by
            // hand, and it turns a refusal into a note, whereas settling has to stop.
            try {
                showTotals(QStringLiteral("结款"));
            } catch (const DbError&) {
                throw;
            } catch (const Error& e) {
                showUnknownTotals(e.message());  // no figures of before stay beside the refusal
                throw;
            }
            paidChanged();
        }))
        return false;
    const QString question = QStringLiteral("本次退款情况如下：应退金额：￥") + fmt::px(ytje_->value()) + QStringLiteral("   \n") +
                             QStringLiteral("                  本次付款：￥") + fmt::px(bcfk_->value()) + QStringLiteral("\n") +
                             QStringLiteral("                  尚欠金额：￥") + fmt::px(sqje_->value()) + QStringLiteral("\n\n") +
                             QStringLiteral("付款方式：") + fkfs_->currentText().trimmed() + QStringLiteral("  发票类型：") +
                             fplx_->currentText().trimmed() + QStringLiteral("\n\n您确定要开单吗？\n\n是-开单并打印   否-开单不打印   取消-继续开单");
    const auto answer = askYesNoCancel(this, kBillCaption, question, QMessageBox::Warning);
    // Yes and No both post and differ in printing. Cancelling or closing the box returns to entry
    // with nothing posted.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) return false;
    settling(answer == QMessageBox::Yes);

    // While disabled, the command cannot start a second settlement over the open one; the arrow
    // keys in eventFilter check the same state.
    setCommandEnabled(QStringLiteral("SB_4"), false);
    // The number is copied because startNext gives the window a new one before this method has
    // finished with the old.
    const QString n = number();
    // Cleared so that the comparison after the dialog can succeed only through a posting made by
    // postNow during this call.
    lastPosted_.clear();
    ScreenArgs args;
    attempt([&] { args.texts.insert(QStringLiteral("vm_dh"), settleBill()); });
    // The settle choice presses BitBtn_save of this window.
    openModalScreen(ctx_, this, str(v_.settleScreen), args, QStringLiteral("信息提示"));
    const bool done = lastPosted_ == n;  // not posted: the return stays open for further entry
    if (done) {
        posted(n);
        // Printing uses the copied number and comes before startNext, which empties the window.
        if (answer == QMessageBox::Yes) printReturn(n);
        if (startNextAfter) startNext();
        attempt([&] { log(answer == QMessageBox::Yes ? QStringLiteral("结款并打印") : QStringLiteral("结款未打印")); });
    }
    settleEnded();
    setCommandEnabled(QStringLiteral("SB_4"), true);
    return done;
}

// "0" means together with the bill; any other text, an empty one included, counts as settled
// alone. lastPosted_ is set only after post has succeeded, since settleAndPost takes it as the
// proof.
bool ReturnWindow::postNow() {
    const QString n = number();
    if (!post(n, thFs_->text() == QStringLiteral("0"))) return false;
    lastPosted_ = n;
    return true;
}

void ReturnWindow::startNext() {
    // The new number comes first because the line query and the totals are formed with number();
    // reloading before it would fetch the posted lines again.
    newNumber();
    clearHeader();
    showUpper(QString());
    if (!v_.keepLoadedMark) sfcx_->setText(QStringLiteral("0"));
    setBillChosen(false);
    reloadLines();
}

// --- other screens ---

bool ReturnWindow::hasPartner() const { return !wldw_->text().trimmed().isEmpty(); }

void ReturnWindow::search() {
    if (!command(QStringLiteral("SB_1"))->isVisible()) return;  // a chosen bill rests the search
    openModalScreen(ctx_, this, str(v_.searchScreen), {}, str(v_.searchTitle));
}

void ReturnWindow::history() {
    // Logged before the check below, so the attempt is recorded even when there is nothing to look
    // up.
    attempt([this] { log(QStringLiteral("退货历史")); });
    const bool loaded = sfcx_->text() == QStringLiteral("1");
    // Either a partner or a loaded bill is enough. With both, the history screen receives the
    // partner name and the part of the current upper row.
    if (!hasPartner() && !loaded) return;
    ScreenArgs args;
    args.page = 1;
    args.texts.insert(str(v_.historyTag), QStringLiteral("1"));
    if (hasPartner()) args.texts.insert(QStringLiteral("wldw1"), wldw_->text().trimmed());
    if (loaded) {
        args.texts.insert(QStringLiteral("ljdh"), upper_->currentText(QStringLiteral("ljdh")));
        args.texts.insert(QStringLiteral("ljmc"), upper_->currentText(QStringLiteral("ljmc")));
    }
    openModalScreen(ctx_, this, str(v_.historyScreen), args, QStringLiteral("退货历史"));
}

void ReturnWindow::ledger() {
    if (!hasPartner()) return;
    ScreenArgs args;
    args.texts.insert(QStringLiteral("wldw"), wldw_->text().trimmed());
    // The callback selects R_jq on the opened screen, if it has such a button. The return value
    // decides whether the call is logged, unless the variant logs it regardless.
    const bool opened = openModalScreen(ctx_, this, QStringLiteral("TForm_cwgl_wlz"), args, QStringLiteral("往来帐目"), [](QWidget* w) {
        if (auto* r = w->findChild<QRadioButton*>(QStringLiteral("R_jq"))) r->setChecked(true);
    });
    if (opened || v_.logLedgerAlways) attempt([this] { log(QStringLiteral("往来帐目")); });
}

void ReturnWindow::openPartnerLookup(const QString& screen) {
    ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), str(v_.lookupTag));
    // The line break between the parts keeps different entries from looking alike: "ab" and "c"
    // must not equal "a" and "bc". Picking the same partner again leaves the text equal, and the
    // focus does not move on.
    const QString before = wldw_->text() + u'\n' + lxr_->text() + u'\n' + khdh_->text();
    openModalScreen(ctx_, this, screen, args, str(v_.lookupTitle));
    if (!v_.focusAfterLookup) return;
    // A partner came back: on to the payment method (the closing pick list gave the focus back).
    activateWindow();
    if (wldw_->text() + u'\n' + lxr_->text() + u'\n' + khdh_->text() != before) fkfs_->setFocus();
}

// --- keys ---

bool ReturnWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w == upper_->view()) {
        if (form::isKey(event, Qt::Key_Space)) {
            // Space swaps the hidden mark between "0" and "1", which shows or hides the cost
            // column. The event is consumed so that the grid does not act on it too.
            openClose_->setText(openClose_->text() == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1"));
            applyCostColumn();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            // The keypad modifier tells this key from the 0 of the top row, which goes on to the
            // grid.
            if (k->key() == Qt::Key_0 && (k->modifiers() & Qt::KeypadModifier)) {
                // The command is not triggered here but its method is called, so its visibility
                // and enabled state have to be checked by hand.
                if (QAction* a = command(QStringLiteral("SB_1")); a->isVisible() && a->isEnabled()) search();
                return true;
            }
        }
    }
    // partnerKey gets the event before the arrow handling and can claim it.
    if (w && partnerKey(w, event)) return true;
    // The date box keeps the arrows for its own sections.
    const bool right = form::isKey(event, Qt::Key_Right);
    const bool left = v_.leftArrowBack && form::isKey(event, Qt::Key_Left);
    if (w && w != date_ && chain_.contains(w) && (right || left)) {
        // While a drop-down list is open the arrows belong to it.
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->view() && c->view()->isVisible()) return false;
        const int i = int(chain_.indexOf(w));
        if (left) {
            // In the first field, or with the cursor inside the text, Left keeps its usual
            // meaning.
            if (i == 0 || !cursorAtStart(w)) return false;
            chain_[i - 1]->setFocus();
            return true;
        }
        if (!cursorAtEnd(w)) return false;
        // chain_ has nine fields: Right at the end of bcfk_ (index 6) moves to date_ (7), while in
        // zy_ (8) there is no next field and the return is settled. The text of a line edit is
        // selected on arrival, so typing replaces it.
        if (i + 1 < chain_.size()) {
            chain_[i + 1]->setFocus();
            if (auto* e = qobject_cast<QLineEdit*>(chain_[i + 1])) e->selectAll();
        } else if (command(QStringLiteral("SB_4"))->isEnabled()) {
            settle();
        }
        // The key is consumed even when 结款 is disabled, so it has no other effect at the end of
        // the chain.
        return true;
    }
    return BillWindow::eventFilter(watched, event);
}

}  // namespace kv::ui
