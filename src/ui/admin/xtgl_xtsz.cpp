/*
 * Builds and runs a four-page settings dialog: company details, system parameters, print settings
 * with logo pictures, and account sets. Database work goes through rules objects, which report
 * trouble either by throwing kv::Error or by a failed result; guarded() folds the first into the
 * second for commands. Pages keep the values they last read and hand them back with a save, so the
 * rules receive the old state beside the new one. Company and parameters load in the constructor,
 * while print settings and the set list wait until their tab is entered after the dialog is shown.
 */
#include "admin/xtgl_xtsz.h"
#include "framework/filedialogs.h"

#include "admin/accountsetrules.h"
#include "admin/mainlink.h"
#include "admin/xtgl_xtsz_zj.h"
#include "db/dataplace.h"
#include "framework/dialogframe.h"
#include "framework/datebox.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "shell/session.h"
#include "text/entrylimits.h"
#include "text/formats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

namespace form = kv::ui::form;

// These values are tab indexes, so they must follow the order of the addTab calls in the
// constructor. The shortcuts, onF1 and enterTab choose their action by them.
enum Tab { Company = 0, Parameters = 1, Print = 2, Sets = 3 };

// The buddy link lets a shortcut letter in the label, if it has one, move the focus to the field,
// and ties the two together for accessibility tools.
QLabel* buddyLabel(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// A drop-down list showing a stored text: an item of the list, or the text put at its top, or
// no selection for an empty text.
void showStored(QComboBox* box, const QString& text) {
    // Index -1 means nothing is selected, so an empty stored text is not passed off as the first
    // item of the list.
    if (text.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    int i = box->findText(text);
    // A text outside the list becomes an item of its own. savePrint reads currentText, so such a
    // text, for example a font not installed on this station, survives a save instead of turning
    // into another choice.
    if (i < 0) {
        box->insertItem(0, text);
        i = 0;
    }
    box->setCurrentIndex(i);
}

// Print settings store their switches as these two words, while the parameter block uses "1" and
// "0" from oneZero. The two must not be swapped, because the loaders compare with the exact text.
QString yesNo(const QCheckBox* b) { return b->isChecked() ? QStringLiteral("是") : QStringLiteral("否"); }
QString oneZero(const QAbstractButton* b) { return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

// The picture list edits only the two position columns, and only as whole numbers.
class PositionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The base class picks the editor; for text cells Qt supplies a line edit, which then
        // takes whole numbers from 0 to 999999. The validator is a child of the editor and is
        // destroyed with it. Which columns open an editor is decided by the item flags set in
        // reloadPictures, not here.
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setValidator(new QIntValidator(0, 999999, e));
        return w;
    }
};

// Column numbers of the picture table. The header labels in buildPrintTab and the texts array in
// reloadPictures are listed in this same order and have to change together with it.
enum PictureColumn { ColXh, ColName, ColWidth, ColHeight, ColTop, ColLeft };

// Runs a command of the rules; an error it throws becomes its failed outcome.
template <class R, class F>
R guarded(F&& f) {
    // R is named by the caller and must be constructible from a kv::Error. Exceptions of other
    // types are not caught and travel on to the caller.
    try {
        return f();
    } catch (const kv::Error& e) {
        return R(e);
    }
}

}  // namespace

// Range and fallback go straight to WholeNumberBox, and the body switches on its rule for an
// emptied box. The print tab uses this, for instance, for D_size with the range 1 to 100 and the
// fallback 18.
DefaultSpinBox::DefaultSpinBox(const QString& objectName, int minimum, int maximum, int fallback, QWidget* parent)
    : WholeNumberBox(objectName, minimum, maximum, fallback, parent) {
    setEmptyTakesFallback(true);
}

TForm_xtgl_xtsz::TForm_xtgl_xtsz(kv::ui::AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), rules_(ctx.session) {
    setObjectName(QStringLiteral("TForm_xtgl_xtsz"));
    setWindowTitle(QStringLiteral("系统设置"));

    tabs_ = kv::ui::pagesAboveQuit(this);
    tabs_->addTab(buildCompanyTab(), QStringLiteral("企业信息"));
    tabs_->addTab(buildParameterTab(), QStringLiteral("系统参数一"));
    tabs_->addTab(buildPrintTab(), QStringLiteral("系统参数二"));
    tabs_->addTab(buildAccountTab(), QStringLiteral("帐套管理"));
    // Tab changes are ignored until the first show, because enterTab sets the focus and may open
    // message boxes or close the dialog. showEvent then enters whichever tab is current.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (shown_) enterTab(index);
    });

    // A QShortcut made this way works in the whole dialog window, whatever tab is in front. That
    // is why the handlers below test the current tab themselves; F1 has a meaning on each tab and
    // is sorted out in onF1.
    const auto key = [this](const QKeySequence& k, auto f) {
        auto* s = new QShortcut(k, this);
        connect(s, &QShortcut::activated, this, f);
    };
    key(QKeySequence(Qt::Key_F1), [this] { onF1(); });
    key(QKeySequence(Qt::Key_F2), [this] {
        if (tabs_->currentIndex() == Sets) renameSet();
    });
    key(QKeySequence(Qt::Key_F3), [this] {
        if (tabs_->currentIndex() == Sets) dropSet();
    });
    key(QKeySequence(Qt::Key_Insert), [this] {
        if (tabs_->currentIndex() == Print) choosePicture();
    });
    key(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        if (tabs_->currentIndex() == Print) uploadPicture();
    });
    key(QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] {
        if (tabs_->currentIndex() == Print) deletePicture();
    });
    // The picture table is not part of the field order set in buildPrintTab, so this key is the
    // keyboard's direct way into it.
    key(QKeySequence(Qt::Key_PageDown), [this] {
        if (tabs_->currentIndex() == Print) pictures_->setFocus();
    });

    // Both loaders write into widgets, so they may run only after the tabs have been built.
    loadCompany();
    loadParameters();
    resize(820, 600);
}

// ---------------------------------------------------------------- 企业信息

QWidget* TForm_xtgl_xtsz::buildCompanyTab() {
    auto* page = new QWidget(tabs_);
    page->setObjectName(QStringLiteral("TabSheet1"));
    // The first text is the object name, by which failed() finds the field named in a refusal. The
    // order is shared with the arrays in loadCompany and saveCompany, which match by position:
    // index 3, for example, is dh in all three lists. A new field has to be inserted at the same
    // place in each.
    const std::pair<const char*, const char*> fields[] = {
        {"bmmc", "部门名称"}, {"qymc", "企业名称"}, {"dz", "地　　址"},   {"dh", "电　　话"},
        {"cz", "传　　真"},   {"khyh", "开户银行"}, {"zh", "帐　　号"},   {"sh", "税　　号"},
        {"dzyx", "电子邮箱"}, {"yb", "邮政编码"},   {"wz", "网　　址"},   {"zjxx", "注脚信息"}};
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const auto& [name, label] : fields) {
        QLineEdit* e = form::edit(QString::fromLatin1(name), page);
        company_ << e;
        grid->addWidget(buddyLabel(page, QString::fromUtf8(label), e), row, 0);
        grid->addWidget(e, row, 1);
        ++row;
    }
    auto* more = form::button(QStringLiteral("Btn_more"), QStringLiteral("更多.."), page);
    more->setToolTip(QStringLiteral("详细注脚信息"));
    connect(more, &QPushButton::clicked, this, &TForm_xtgl_xtsz::openFooter);
    // After twelve fields row is 12, so row - 1 puts the button on row 11, beside the last field,
    // zjxx, whose longer notes it opens.
    grid->addWidget(more, row - 1, 2);
    auto* save = form::button(QStringLiteral("Btn_bc1"), QStringLiteral("保存(F1)"), page);
    connect(save, &QPushButton::clicked, this, &TForm_xtgl_xtsz::saveCompany);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    auto* nav = new kv::ui::FieldNavigator(page);
    // The field order runs through the twelve edits and ends on the save button; the button for
    // the longer notes is left out of it.
    QList<QWidget*> order(company_.cbegin(), company_.cend());
    order << save;
    nav->setOrder(order);
    return page;
}

void TForm_xtgl_xtsz::loadCompany() {
    kv::CompanyBlock b;
    try {
        b = rules_.loadCompany();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    // Kept even when the id is 0, since saveCompany passes it on as the state read and openFooter
    // uses the id to tell whether a company row exists.
    companyRead_ = b;
    if (b.id == 0) return;  // left as designed
    const QString values[] = {b.bmmc, b.qymc, b.dz, b.dh, b.cz, b.khyh, b.zh, b.sh, b.dzyx, b.yb, b.wz, b.zjxx};
    for (int i = 0; i < company_.size(); ++i) company_[i]->setText(values[i]);
}

void TForm_xtgl_xtsz::saveCompany() {
    kv::CompanyBlock b;
    // The id is not shown in a field, so it is carried over from the last read; 0 stands for no
    // row yet.
    b.id = companyRead_.id;
    // Pointers to the members let one loop copy the edits by position, in the order of the fields
    // array in buildCompanyTab. The texts are passed on exactly as typed.
    QString* members[] = {&b.bmmc, &b.qymc, &b.dz, &b.dh, &b.cz, &b.khyh, &b.zh, &b.sh, &b.dzyx, &b.yb, &b.wz, &b.zjxx};
    for (int i = 0; i < company_.size(); ++i) *members[i] = company_[i]->text();
    // The rules get both the new block and the one last read. On failure companyRead_ stays as it
    // was, so a second attempt is still measured against the same state.
    const auto r = guarded<kv::Result<qint64>>([&] { return rules_.saveCompany(b, companyRead_); });
    if (!r) {
        failed(r.status());
        return;
    }
    companyRead_ = b;  // what this station wrote is the block as read from now on
    // The id comes from the result rather than from b, because b still carries 0 when there was no
    // row before; openFooter does nothing as long as the id is 0.
    companyRead_.id = *r;
    company_.first()->setFocus();
    kv::ui::info(this, kv::ui::kCaption, QStringLiteral("数据已保存"));
    // Reached only after a successful save, as in saveParameters and savePrint, so a refused save
    // does not trigger a reload of the main settings.
    kv::ui::reloadMainSettings(ctx_);
}

void TForm_xtgl_xtsz::openFooter() {
    if (companyRead_.id == 0) return;  // no company row: nothing to add notes to
    TForm_xtgl_zjxx dialog(ctx_, companyRead_.id, this);
    dialog.exec();
}

// ---------------------------------------------------------------- 系统参数一

QWidget* TForm_xtgl_xtsz::buildParameterTab() {
    auto* page = new QWidget(tabs_);
    page->setObjectName(QStringLiteral("TabSheet2"));
    // The validator tests the whole text: "12", ".5" and "1.25" pass, while "-1" and "1.2.3"
    // cannot be typed. An empty text passes too, so a cleared coefficient reaches the rules as an
    // empty string.
    const auto decimal = [](QLineEdit* e) {
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(\d*\.?\d*)")), e));
    };
    // Digits only, or nothing. Accepting the empty text matters for cbjs_ below: a line edit emits
    // editingFinished only when its validator accepts the content.
    const auto digits = [](QLineEdit* e) {
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(\d*)")), e));
    };

    auto* prices = new QGroupBox(QStringLiteral("价格系数"), page);
    auto* pricesForm = new QFormLayout(prices);
    xsjg_ = form::edit(QStringLiteral("xsjg"), prices);
    pfjg_ = form::edit(QStringLiteral("pfjg"), prices);
    tbjg_ = form::edit(QStringLiteral("tbjg"), prices);
    for (QLineEdit* e : {xsjg_, pfjg_, tbjg_}) decimal(e);
    pricesForm->addRow(QStringLiteral("零售价格 ＝ 进货单价 × "), xsjg_);
    pricesForm->addRow(QStringLiteral("批发价格 ＝ 进货单价 × "), pfjg_);
    pricesForm->addRow(QStringLiteral("调拨价格 ＝ 进货单价 × "), tbjg_);

    auto* limits = new QGroupBox(QStringLiteral("默认库存警界线"), page);
    auto* limitsForm = new QFormLayout(limits);
    kcsx_ = form::edit(QStringLiteral("kcsx"), limits);
    kcxx_ = form::edit(QStringLiteral("kcxx"), limits);
    // Stock limits are quantities: the system's quantity limit.
    for (QLineEdit* e : {kcsx_, kcxx_})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(kv::limits::pattern(kv::limits::kQuantityDigits, 0, false)), e));
    limitsForm->addRow(QStringLiteral("库存上限"), kcsx_);
    limitsForm->addRow(QStringLiteral("库存下限"), kcxx_);

    auto* cost = new QGroupBox(QStringLiteral("货物入库方式"), page);
    auto* costLayout = new QHBoxLayout(cost);
    const char* costCaptions[] = {"均价入库", "非均价入库", "手工入库"};
    for (int i = 0; i < 3; ++i) {
        // The three buttons share one parent, so Qt keeps them exclusive and checking one clears
        // the others. The index i is also the stored value: the second button is saved as "1".
        jjrk_[i] = new QRadioButton(QString::fromUtf8(costCaptions[i]), cost);
        jjrk_[i]->setObjectName(QStringLiteral("jjrk%1").arg(i));
        costLayout->addWidget(jjrk_[i]);
    }

    auto* match = new QGroupBox(QStringLiteral("入库匹配标准"), page);
    auto* matchLayout = new QHBoxLayout(match);
    // The name given here doubles as the field name: when the rules refuse a value, saveParameters
    // looks for the widget whose object name equals the field in the status.
    const auto check = [](QWidget* parent, const QString& name, const QString& text) {
        auto* c = new QCheckBox(text, parent);
        c->setObjectName(name);
        return c;
    };
    ljdh_ = check(match, QStringLiteral("ljdh"), QStringLiteral("零件编码"));
    ljmc_ = check(match, QStringLiteral("ljmc"), QStringLiteral("零件名称"));
    cx_ = check(match, QStringLiteral("cx"), QStringLiteral("车型"));
    cd_ = check(match, QStringLiteral("cd"), QStringLiteral("产地"));
    kw_ = check(match, QStringLiteral("kw"), QStringLiteral("仓位"));
    for (QCheckBox* c : {ljdh_, ljmc_, cx_, cd_, kw_}) matchLayout->addWidget(c);

    auto* hidden = new QGroupBox(QStringLiteral("隐藏成本基数"), page);
    auto* hiddenForm = new QFormLayout(hidden);
    cbjs_ = form::edit(QStringLiteral("kv_cbjs"), hidden);
    digits(cbjs_);
    // A cleared cost base turns into "0" when the field is left or Enter is pressed, so the user
    // sees the value that will be saved.
    connect(cbjs_, &QLineEdit::editingFinished, cbjs_, [this] {
        if (cbjs_->text().isEmpty()) cbjs_->setText(QStringLiteral("0"));
    });
    hiddenForm->addRow(QStringLiteral("成本基数"), cbjs_);

    auto* prefixes = new QGroupBox(QStringLiteral("维修单号前缀"), page);
    auto* prefixGrid = new QGridLayout(prefixes);
    // The first prefix cannot be switched off: its box is checked and disabled, and saveParameters
    // writes "1" for it without looking at the box.
    cQz1_ = check(prefixes, QStringLiteral("C_qz1"), QStringLiteral("前缀一"));
    cQz1_->setChecked(true);
    cQz1_->setEnabled(false);
    cQz2_ = check(prefixes, QStringLiteral("C_qz2"), QStringLiteral("前缀二"));
    qz1_ = form::edit(QStringLiteral("wx_qz1"), prefixes);
    qz2_ = form::edit(QStringLiteral("wx_qz2"), prefixes);
    qz1_->setAccessibleName(QStringLiteral("前缀一"));
    qz2_->setAccessibleName(QStringLiteral("前缀二"));
    prefixGrid->addWidget(cQz1_, 0, 0);
    prefixGrid->addWidget(qz1_, 0, 1);
    prefixGrid->addWidget(cQz2_, 1, 0);
    prefixGrid->addWidget(qz2_, 1, 1);

    // A hidden carrier without a place in the layout: loadParameters puts the stored text in and
    // saveParameters takes it out again, so the value goes through a save unchanged by the user.
    sjcs_ = form::edit(QStringLiteral("sjcs"), page);
    sjcs_->hide();
    auto* reload = form::button(QStringLiteral("Btn_sx1"), QStringLiteral("刷新"), page);
    reload->hide();
    connect(reload, &QPushButton::clicked, this, &TForm_xtgl_xtsz::loadParameters);
    auto* save = form::button(QStringLiteral("Btn_bc2"), QStringLiteral("保存(F1)"), page);
    connect(save, &QPushButton::clicked, this, &TForm_xtgl_xtsz::saveParameters);

    auto* grid = new QGridLayout;
    grid->addWidget(prices, 0, 0);
    grid->addWidget(limits, 0, 1);
    grid->addWidget(cost, 1, 0);
    grid->addWidget(hidden, 1, 1);
    grid->addWidget(match, 2, 0);
    grid->addWidget(prefixes, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    auto* nav = new kv::ui::FieldNavigator(page);
    // cQz1_ is missing from this order because it is disabled and could not take the focus.
    nav->setOrder({xsjg_, pfjg_, tbjg_, jjrk_[0], jjrk_[1], jjrk_[2], kcsx_, kcxx_, cbjs_, ljdh_, ljmc_, cx_, cd_, kw_,
                   qz1_, cQz2_, qz2_, save});
    return page;
}

void TForm_xtgl_xtsz::loadParameters() {
    try {
        // If the read throws, the assignment does not happen: params_ and the fields keep their
        // earlier content, and the method stops after the message.
        params_ = rules_.loadParameters();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    const kv::ParameterBlock& b = params_;
    xsjg_->setText(b.xsjg);
    pfjg_->setText(b.pfjg);
    tbjg_->setText(b.tbjg);
    kcsx_->setText(b.kcsx);
    kcxx_->setText(b.kcxx);
    cbjs_->setText(b.kv_cbjs);
    qz1_->setText(b.wx_qz1);
    qz2_->setText(b.wx_qz2);
    sjcs_->setText(b.sjcs);
    // The stored text is the button index, so "2" checks jjrk_[2]. Text that is no number converts
    // to 0 and selects the first button.
    jjrk_[b.jjrk.toInt()]->setChecked(true);
    // Only the exact text "1" checks a box. An empty or different text shows as unchecked and is
    // written as "0" by the next save.
    ljdh_->setChecked(b.ljdh == u"1");
    ljmc_->setChecked(b.ljmc == u"1");
    cx_->setChecked(b.cx == u"1");
    cd_->setChecked(b.cd == u"1");
    kw_->setChecked(b.kw == u"1");
    cQz2_->setChecked(b.wx_qz2_true == u"1");
}

void TForm_xtgl_xtsz::saveParameters() {
    // Starting from the block last read keeps the members that have no widget on this page; the
    // lines below replace just those that do.
    kv::ParameterBlock b = params_;
    b.xsjg = xsjg_->text();
    b.pfjg = pfjg_->text();
    b.tbjg = tbjg_->text();
    b.kcsx = kcsx_->text();
    b.kcxx = kcxx_->text();
    b.kv_cbjs = cbjs_->text();
    b.wx_qz1 = qz1_->text();
    b.wx_qz2 = qz2_->text();
    b.sjcs = sjcs_->text();
    // The index of the checked button becomes the stored text. If none is checked, b.jjrk keeps
    // the value that was read.
    for (int i = 0; i < 3; ++i)
        if (jjrk_[i]->isChecked()) b.jjrk = QString::number(i);
    b.ljdh = oneZero(ljdh_);
    b.ljmc = oneZero(ljmc_);
    b.cx = oneZero(cx_);
    b.cd = oneZero(cd_);
    b.kw = oneZero(kw_);
    b.wx_qz1_true = QStringLiteral("1");
    b.wx_qz2_true = oneZero(cQz2_);
    const auto r = guarded<kv::Result<qint64>>([&] { return rules_.saveParameters(b, params_); });
    if (!r) {
        const kv::Status& s = r.status();
        kv::ui::info(this, kv::ui::kCaption, s.message());
        // The test for an empty field name is needed because findChild with an empty name matches
        // any child widget, and the focus would land on an arbitrary one.
        if (QWidget* w = findChild<QWidget*>(s.field()); w && !s.field().isEmpty()) w->setFocus();
        return;
    }
    xsjg_->setFocus();
    kv::ui::info(this, kv::ui::kCaption, QStringLiteral("数据已保存"));
    // Unlike the company page, this one reads the block back after saving, so params_ and the
    // fields hold what is stored now and serve as the read state for the next save.
    loadParameters();
    kv::ui::reloadMainSettings(ctx_);
}

// ---------------------------------------------------------------- 系统参数二

QWidget* TForm_xtgl_xtsz::buildPrintTab() {
    auto* page = new QWidget(tabs_);
    page->setObjectName(QStringLiteral("TabSheet3"));

    auto* print = new QGroupBox(QStringLiteral("打印设置"), page);
    const auto check = [print](const QString& name, const QString& text) {
        auto* c = new QCheckBox(text, print);
        c->setObjectName(name);
        return c;
    };
    dyhb_ = check(QStringLiteral("D_dyhb"), QStringLiteral("打印徽标"));
    dybt_ = check(QStringLiteral("D_dybt"), QStringLiteral("打印标题"));
    dycx_ = check(QStringLiteral("D_dycx"), QStringLiteral("打印车型"));
    dycd_ = check(QStringLiteral("D_dycd"), QStringLiteral("打印产地"));
    dyhw_ = check(QStringLiteral("D_dyhw"), QStringLiteral("打印货位"));
    // The item texts are themselves the stored values, since savePrint writes currentText.
    // Rewording an item changes what is saved, and savePrint also compares dyys_ with "打印退纸" word
    // for word.
    const auto combo = [](QWidget* parent, const QString& name, const QStringList& items) {
        QComboBox* c = form::combo(name, false, parent);
        c->addItems(items);
        return c;
    };
    dyys_ = combo(print, QStringLiteral("D_dyys"), {QStringLiteral("打印表格"), QStringLiteral("打印退纸")});
    // Left empty here and filled with the font families in loadPrintTab, so the fonts are not
    // listed for users who never open this tab.
    font_ = combo(print, QStringLiteral("D_font"), {});
    font_->setMaximumWidth(200);
    btys_ = combo(print, QStringLiteral("D_btys"),
                  {QStringLiteral("常规"), QStringLiteral("粗体"), QStringLiteral("斜体"), QStringLiteral("粗斜体"),
                   QStringLiteral("下划线"), QStringLiteral("删除线")});
    size_ = new DefaultSpinBox(QStringLiteral("D_size"), 1, 100, 18, print);
    hhjj_ = new DefaultSpinBox(QStringLiteral("D_hhjj"), 1, 100, 25, print);
    auto* switches = new QHBoxLayout;
    for (QCheckBox* c : {dyhb_, dybt_, dycx_, dycd_, dyhw_}) switches->addWidget(c);
    auto* printForm = new QFormLayout;
    printForm->addRow(QStringLiteral("打印样式"), dyys_);
    printForm->addRow(QStringLiteral("标题字体"), font_);
    printForm->addRow(QStringLiteral("标题样式"), btys_);
    printForm->addRow(QStringLiteral("标题大小"), size_);
    printForm->addRow(QStringLiteral("行横间距"), hhjj_);
    auto* printLayout = new QVBoxLayout(print);
    printLayout->addLayout(switches);
    printLayout->addLayout(printForm);

    auto* text = new QGroupBox(QStringLiteral("打印退纸"), page);
    dyj_ = form::edit(QStringLiteral("kv_dyj"), text);
    // A placeholder is only a hint. With nothing typed, text() is empty, and that empty text is
    // what savePrint stores.
    dyj_->setPlaceholderText(QStringLiteral("/dev/usb/lp0"));
    // The two line counts may be 0, meaning no lines, unlike the title size and line spacing
    // above, which start at 1.
    zzs_ = new DefaultSpinBox(QStringLiteral("kv_zzs"), 0, 200, 20, text);
    tzs_ = new DefaultSpinBox(QStringLiteral("kv_tzs"), 0, 200, 15, text);
    ztdx_ = combo(text, QStringLiteral("kv_ztdx_tz"), {QStringLiteral("中号字体"), QStringLiteral("大号字体")});
    auto* textForm = new QFormLayout(text);
    textForm->addRow(QStringLiteral("打印端口"), dyj_);
    textForm->addRow(QStringLiteral("走纸行数"), zzs_);
    textForm->addRow(QStringLiteral("退纸行数"), tzs_);
    textForm->addRow(QStringLiteral("标题大小"), ztdx_);

    auto* save = form::button(QStringLiteral("Btn_bc3"), QStringLiteral("保存(F1)"), page);
    connect(save, &QPushButton::clicked, this, &TForm_xtgl_xtsz::savePrint);

    auto* logos = new QGroupBox(QStringLiteral("上传徽标"), page);
    // Read-only, so its text comes from loadPictureFile alone. uploadPicture relies on that: a
    // path in the box means chosen_ holds a picture that was read and decoded.
    path_ = form::edit(QStringLiteral("Edit_path"), logos);
    path_->setReadOnly(true);
    path_->setAccessibleName(QStringLiteral("徽标文件"));
    auto* choose = form::button(QStringLiteral("Btn_xz_photo"), QStringLiteral("选择(Ins)"), logos);
    auto* upload = form::button(QStringLiteral("Btn_bc_photo"), QStringLiteral("保存(Ctrl+S)"), logos);
    connect(choose, &QPushButton::clicked, this, &TForm_xtgl_xtsz::choosePicture);
    connect(upload, &QPushButton::clicked, this, &TForm_xtgl_xtsz::uploadPicture);
    pictures_ = new QTableWidget(0, 6, logos);
    pictures_->setObjectName(QStringLiteral("DBGridEh_photo"));
    pictures_->setAccessibleName(QStringLiteral("徽标列表"));
    pictures_->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("宽度"),
                                          QStringLiteral("高度"), QStringLiteral("靠上距离"), QStringLiteral("靠左距离")});
    pictures_->verticalHeader()->hide();
    pictures_->setSelectionBehavior(QAbstractItemView::SelectRows);
    pictures_->setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers apply only to cells whose item is editable, which reloadPictures allows for
    // the top and left distances. Typing over such a cell starts editing at once.
    pictures_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    pictures_->setItemDelegate(new PositionDelegate(pictures_));
    pictures_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    pictures_->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    pictures_->setToolTip(QStringLiteral("双击“靠上距离”、“靠左距离”可修改徽标位置；Shift+Del 删除徽标"));
    // The signal carries the new and the old cell; the lambda takes just the new row. The row is
    // -1 when no cell is current, which showPicture ignores.
    connect(pictures_, &QTableWidget::currentCellChanged, this, [this](int row) { showPicture(row); });
    // cellChanged is also emitted when code sets an item or its data, not just after typing.
    // fillingPictures_ tells the two apart.
    connect(pictures_, &QTableWidget::cellChanged, this, &TForm_xtgl_xtsz::pictureCellChanged);
    preview_ = new QLabel(logos);
    preview_->setObjectName(QStringLiteral("Image_photo"));
    // The fixed size gives scaled() a known target of 180 by 120 whatever the layout does.
    preview_->setFixedSize(180, 120);
    preview_->setFrameShape(QFrame::StyledPanel);
    preview_->setAlignment(Qt::AlignCenter);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(buddyLabel(logos, QStringLiteral("徽标"), path_));
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(choose);
    pathRow->addWidget(upload);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(pictures_, 1);
    listRow->addWidget(preview_, 0, Qt::AlignTop);
    auto* logosLayout = new QVBoxLayout(logos);
    logosLayout->addLayout(pathRow);
    logosLayout->addLayout(listRow);

    auto* top = new QHBoxLayout;
    top->addWidget(print, 3);
    top->addWidget(text, 2);
    dyj_->setMinimumWidth(150);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(logos, 1);
    layout->addLayout(buttons);

    auto* nav = new kv::ui::FieldNavigator(page);
    nav->setOrder({path_, dyhb_, dybt_, dycx_, dycd_, dyhw_, dyys_, font_, btys_, size_, hhjj_, dyj_, zzs_, tzs_, ztdx_, save});
    return page;
}

void TForm_xtgl_xtsz::loadPrintTab() {
    // The count test keeps the families from being added twice when the tab is entered again after
    // a failed load. It has to come before showStored, which would otherwise put the stored font
    // into an empty list and make it look filled.
    if (font_->count() == 0) font_->addItems(QFontDatabase::families());
    // Runs ahead of the settings and handles its own errors, so the logos are listed even when the
    // print block cannot be read.
    reloadPictures();
    kv::PrintBlock b;
    try {
        b = rules_.loadPrint();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    printRead_ = b;
    // Each switch shows what the prints do with its text, so that saving keeps it: the pictures
    // print only for "是", the title and the three columns unless "否" (an empty or other text
    // prints them, and is saved "是", never turned into "否").
    dyhb_->setChecked(b.kv_dyhb == u"是");
    dybt_->setChecked(b.kv_dybt != u"否");
    dycx_->setChecked(b.kv_dycx != u"否");
    dycd_->setChecked(b.kv_dycd != u"否");
    dyhw_->setChecked(b.kv_dyhw != u"否");
    showStored(dyys_, b.kv_dyys);
    showStored(font_, b.kv_font);
    showStored(btys_, b.kv_btys);
    showStored(ztdx_, b.kv_ztdx_tz);
    // The boxes receive the stored value as it is; whether it can be used as a number is settled
    // by figure() in savePrint.
    size_->setStored(b.kv_size);
    hhjj_->setStored(b.kv_hhjj);
    zzs_->setStored(b.kv_zzs);
    tzs_->setStored(b.kv_tzs);
    dyj_->setText(b.kv_dyj);
    // Set last, so a failed read leaves it false. enterTab then tries again on the next visit, and
    // savePrint knows that printRead_ does not come from the database.
    printLoaded_ = true;
}

void TForm_xtgl_xtsz::savePrint() {
    kv::PrintBlock b;
    b.id = printRead_.id;
    b.kv_dyhb = yesNo(dyhb_);
    b.kv_dybt = yesNo(dybt_);
    b.kv_dycx = yesNo(dycx_);
    b.kv_dycd = yesNo(dycd_);
    b.kv_dyhw = yesNo(dyhw_);
    b.kv_dyys = dyys_->currentText();
    b.kv_font = font_->currentText();
    b.kv_btys = btys_->currentText();
    // figure() throws kv::Error for content it refuses. Leaving here, ahead of the advice box and
    // the save, keeps the four numbers together: one bad box stops the whole block.
    try {
        // A stored size or count the box cannot take is refused until typed over: nothing is saved.
        b.kv_size = size_->figure();
        b.kv_hhjj = hhjj_->figure();
        b.kv_zzs = zzs_->figure();
        b.kv_tzs = tzs_->figure();
    } catch (const kv::Error& e) {
        kv::ui::info(this, kv::ui::kCaption, e.message());
        // The box named by the refusal (findChild would take any widget for an empty name).
        if (auto* box = e.field().isEmpty() ? nullptr : findChild<QWidget*>(e.field())) box->setFocus();
        return;
    }
    b.kv_dyj = dyj_->text();
    b.kv_ztdx_tz = ztdx_->currentText();
    // Advice that depends on the print style: with "打印退纸" the user is asked to fill in that group,
    // with another style told that the group has no effect. It appears before the save, and so
    // also when the save then fails.
    kv::ui::info(this, kv::ui::kCaption, b.kv_dyys == QStringLiteral("打印退纸") ? QStringLiteral("请设置[打印退纸]中的项目，以保证打印的正确性！")
                                                          : QStringLiteral("请注意：[打印退纸]项目中的设置将不起作用！"));
    // Without a successful load there is no read state, so the rules get nullopt rather than a
    // default-built block that would pass for one.
    const auto r = guarded<kv::Result<qint64>>([&] { return rules_.savePrint(b, printLoaded_ ? std::optional(printRead_) : std::nullopt); });
    if (!r) {
        kv::ui::error(this, kv::ui::kCaption, r.message());
        return;
    }
    printRead_ = b;  // what this station wrote is the block as read from now on
    printRead_.id = *r;
    kv::ui::info(this, kv::ui::kCaption, QStringLiteral("数据已保存"));
    kv::ui::reloadMainSettings(ctx_);
}

void TForm_xtgl_xtsz::choosePicture() {
    QFileDialog dialog(this, QStringLiteral("选择徽标"), QString(),
                       QStringLiteral("图片文件(*.bmp *.png *.jpg *.jpeg);;Bitmap(*.bmp)"));
    dialog.setObjectName(QStringLiteral("OpenDialog_picture"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString file = kv::ui::runFileDialog(dialog);
    // An empty name means the dialog was cancelled; the earlier choice and its preview then stay.
    if (!file.isEmpty()) loadPictureFile(file);
}

// Reads and decodes the file before touching any member, so a file that cannot be opened or is no
// picture leaves the previous choice, path and preview in place. Returns true only when the new
// picture has become the chosen one.
bool TForm_xtgl_xtsz::loadPictureFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        kv::ui::warn(this, kv::ui::kCaption, QStringLiteral("无法打开文件：%1").arg(path));
        return false;
    }
    const QByteArray bytes = f.readAll();
    QImage image;
    // Without a format argument Qt recognises the type from the content, so a wrongly named
    // picture still loads.
    if (!image.loadFromData(bytes)) {
        kv::ui::warn(this, kv::ui::kCaption, QStringLiteral("此文件不是可用的图片（BMP、PNG或JPEG）：%1").arg(QFileInfo(path).fileName()));
        return false;
    }
    // The kind is taken from the file name, not from the content: "Logo.JPEG" gives "jpeg" and is
    // then stored as "jpg", giving both spellings a single form.
    QString kind = QFileInfo(path).suffix().toLower();
    if (kind == QStringLiteral("jpeg")) kind = QStringLiteral("jpg");
    // The original bytes are kept for the upload, not a re-encoded copy. Width and height are the
    // pixels of the decoded image, not of the scaled preview.
    chosen_ = {bytes, QFileInfo(path).fileName(), kind, image.width(), image.height()};
    path_->setText(QFileInfo(path).absoluteFilePath());
    // The picture is fitted into the label with its proportions kept. At 600 by 200 the smaller
    // factor, 180 / 600 = 0.3, decides, and the preview becomes 180 by 60.
    preview_->setPixmap(QPixmap::fromImage(image).scaled(preview_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

void TForm_xtgl_xtsz::uploadPicture() {
    // With no path shown an empty upload is passed on, so the answer to a missing choice comes
    // from the rules and is displayed like any other refusal.
    kv::PictureUpload up = path_->text().isEmpty() ? kv::PictureUpload() : chosen_;
    const auto r = guarded<kv::Result<int>>([&] { return rules_.addPicture(up); });
    if (!r) {
        kv::ui::info(this, kv::ui::kCaption, r.message());
        return;
    }
    reloadPictures();  // the path box keeps its text
}

// Rebuilds the table from the database and selects selectRow, or the nearest row that exists. The
// rows are fetched before the table is touched, so a failed read leaves the old list standing.
void TForm_xtgl_xtsz::reloadPictures(int selectRow) {
    std::vector<kv::PictureRow> rows;
    try {
        rows = rules_.pictures();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    // Setting items emits cellChanged; the flag keeps pictureCellChanged from treating the fill as
    // user edits and writing positions back.
    fillingPictures_ = true;
    pictures_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const kv::PictureRow& p = rows[size_t(r)];
        const QString texts[] = {p.xh, p.name, p.width, p.height, p.top, p.left};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (c == ColTop || c == ColLeft) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (c == ColXh) {
                // The first column's item carries the row id and the picture bytes, so
                // showPicture, pictureCellChanged and deletePicture need only a row number.
                // Sorting or moving single cells would break that.
                item->setData(Qt::UserRole, p.rowId);
                item->setData(Qt::UserRole + 1, p.photo);
            }
            // The text may be edited, this copy is not: pictureCellChanged reads it as the old
            // position to hand to the rules.
            if (c == ColTop || c == ColLeft) item->setData(Qt::UserRole, texts[c]);  // the place as read
            if (c != ColName) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one that was in this cell
            // before.
            pictures_->setItem(r, c, item);
        }
    }
    fillingPictures_ = false;
    // Must return before the clamp below, whose upper bound would be -1 with no rows, beneath its
    // lower bound of 0. The preview is cleared because its picture is gone.
    if (rows.empty()) {
        preview_->clear();
        return;
    }
    // After the last of three rows is deleted, selectRow is 2 and two rows remain, so the clamp
    // gives 1, the new last row.
    const int row = std::clamp(selectRow, 0, int(rows.size()) - 1);
    pictures_->setCurrentCell(row, ColXh);
    // Called directly because setCurrentCell emits nothing when that cell is already current,
    // although the row may now hold another picture.
    showPicture(row);
}

void TForm_xtgl_xtsz::showPicture(int row) {
    QTableWidgetItem* item = row >= 0 ? pictures_->item(row, ColXh) : nullptr;
    if (!item) return;
    QImage image;
    // The bytes stored with the row are decoded on each selection. Bytes that cannot be decoded
    // clear the preview, so the previous row's picture is not left beside this one.
    if (image.loadFromData(item->data(Qt::UserRole + 1).toByteArray()))
        preview_->setPixmap(QPixmap::fromImage(image).scaled(preview_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        preview_->clear();
}

void TForm_xtgl_xtsz::pictureCellChanged(int row, int column) {
    // Lets through only a user's edit of one of the two distances.
    if (fillingPictures_ || (column != ColTop && column != ColLeft)) return;
    const qint64 rowId = pictures_->item(row, ColXh)->data(Qt::UserRole).toLongLong();
    QTableWidgetItem* top = pictures_->item(row, ColTop);
    QTableWidgetItem* left = pictures_->item(row, ColLeft);
    // Only the id and the two distances are filled in. If top is changed from "10" to "25" while
    // left is "5", the rules get the new pair 25 and 5 together with the pair 10 and 5 as read.
    kv::PictureRow asRead;
    asRead.rowId = rowId;
    asRead.top = top->data(Qt::UserRole).toString();
    asRead.left = left->data(Qt::UserRole).toString();
    const kv::Status s = guarded<kv::Status>(
        [&] { return rules_.setPicturePosition(rowId, top->text().trimmed(), left->text().trimmed(), asRead); });
    if (s) {
        // The accepted texts become the read state for the next edit. setData emits cellChanged
        // again, so without the flag this method would call itself.
        fillingPictures_ = true;
        top->setData(Qt::UserRole, top->text().trimmed());
        left->setData(Qt::UserRole, left->text().trimmed());
        fillingPictures_ = false;
    } else {
        kv::ui::info(this, kv::ui::kCaption, s.message());
        // The reload replaces the items, and one of them is still in the middle of reporting its
        // change, so it waits until control is back in the event loop. It brings back the stored
        // values and the same row; with this as context the call is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(0, this, [this, row] { reloadPictures(row); });
    }
}

void TForm_xtgl_xtsz::deletePicture() {
    const int row = pictures_->currentRow();
    QTableWidgetItem* item = row >= 0 ? pictures_->item(row, ColXh) : nullptr;
    if (!item) return;
    // "No" is the default button, so pressing Enter by reflex deletes nothing.
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您确定要删除该徵标吗？"), QMessageBox::Question, QMessageBox::No)) return;
    const kv::Status s = guarded<kv::Status>([&] { return rules_.removePicture(item->data(Qt::UserRole).toLongLong()); });
    if (!s) kv::ui::error(this, kv::ui::kCaption, s.message());
    // Runs after a failure as well, so the list shows what is really stored. The selection stays
    // at the same position, on the row that moved up if there is one.
    reloadPictures(row);
}

// ---------------------------------------------------------------- 帐套管理

QWidget* TForm_xtgl_xtsz::buildAccountTab() {
    auto* page = new QWidget(tabs_);
    page->setObjectName(QStringLiteral("TabSheet4"));
    sets_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_zt"), QStringLiteral("帐套列表"), page);
    // Sets the query without running it; the rows are fetched when enterTab opens this page and
    // the login is allowed to manage sets.
    sets_->setQuery(kv::AccountSetRules(ctx_.session.connAll(), ctx_.place).listQuery());
    // A row of -1 means no current row; the fields then keep what they show.
    connect(sets_, &kv::ui::ListGrid::currentRowChanged, this, [this](int row) {
        if (row >= 0) followSet();
    });

    ztdm_ = form::edit(QStringLiteral("ztdm"), page);
    ztmc_ = form::edit(QStringLiteral("ztmc"), page);
    ztsj_ = new kv::ui::DateBox(QStringLiteral("ztsj"), page);
    // This variable hides the namespace alias of the same name, but the form::button calls below
    // still compile, because a name in front of :: is looked up among namespaces and types, not
    // variables.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("帐套编号"), ztdm_);
    form->addRow(QStringLiteral("帐套名称"), ztmc_);
    form->addRow(QStringLiteral("创建日期"), ztsj_);
    auto* add = form::button(QStringLiteral("Btn_zt_xz"), QStringLiteral("新增(F1)"), page);
    auto* change = form::button(QStringLiteral("Btn_zt_xg"), QStringLiteral("修改(F2)"), page);
    auto* drop = form::button(QStringLiteral("Btn_zt_sc"), QStringLiteral("删除(F3)"), page);
    connect(add, &QPushButton::clicked, this, &TForm_xtgl_xtsz::addSet);
    connect(change, &QPushButton::clicked, this, &TForm_xtgl_xtsz::renameSet);
    connect(drop, &QPushButton::clicked, this, &TForm_xtgl_xtsz::dropSet);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(change);
    buttons->addWidget(drop);
    auto* panel = new QWidget(page);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(form);
    panelLayout->addLayout(buttons);
    panelLayout->addStretch();
    panel->setFixedWidth(300);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(sets_, 1);
    layout->addWidget(panel);

    auto* nav = new kv::ui::FieldNavigator(page);
    nav->setOrder({ztdm_, ztmc_, ztsj_});
    return page;
}

// Copies the current row into the fields and remembers its id and three values as read. renameSet
// later hands them over as the old state of that very set.
void TForm_xtgl_xtsz::followSet() {
    setReadId_ = sets_->currentId();
    setRead_.clear();
    for (const char* c : {"ztdm", "ztmc", "ztsj"})
        setRead_.insert(QString::fromLatin1(c), sets_->currentText(QString::fromLatin1(c)));
    ztdm_->setText(sets_->currentText(QStringLiteral("ztdm")));
    ztmc_->setText(sets_->currentText(QStringLiteral("ztmc")));
    // A stored date that is no "yyyy-MM-dd" date shows as it stands and is saved unchanged.
    ztsj_->setStored(sets_->currentText(QStringLiteral("ztsj")));
}

kv::AccountSetForm TForm_xtgl_xtsz::setForm() const {
    // The fourth member, the kept date text, starts empty and is filled only when the box holds no
    // valid date, so the rules can tell a real date from a text to be left alone.
    kv::AccountSetForm form{ztdm_->text(), ztmc_->text(), ztsj_->date(), std::nullopt};
    // No date shown: the text it shows, as it stands (blank, or a stored one).
    if (!form.ztsj.isValid()) form.keptDate = ztsj_->storedText();
    return form;
}

void TForm_xtgl_xtsz::addSet() {
    // Checked before the form is collected; if the typed date is not accepted, nothing is created.
    if (!kv::ui::typedDatesTaken({ztsj_})) return;
    // The rules object is made for this one call from the session's connection and the data place,
    // as in renameSet and dropSet.
    kv::AccountSetRules rules(ctx_.session.connAll(), ctx_.place);
    const kv::AccountSetForm form = setForm();
    const auto r = guarded<kv::Result<kv::AccountSet>>(
        [&] { return rules.create(form, kv::findTemplate()); });
    if (!r) {
        // Reaching the limit on sets is recognised by its message text and shown as a warning;
        // other refusals go through failed(), which can move the focus to the field concerned.
        if (r.message() == kv::AccountSetRules::kTooMany) kv::ui::warn(this, kv::ui::kInfoCaption, r.message());
        else failed(r.status());
        return;
    }
    kv::ui::warn(this, kv::ui::kInfoCaption, QStringLiteral("帐套创建成功，请注意管理您的帐套！"));
    // The set already exists here, so an error while listing is reported by itself and does not
    // undo the creation.
    try {
        sets_->run(kv::Filter());
        // Relies on the query listing the new set last. With rows numbered from 0, five rows give
        // index 4.
        sets_->setCurrentRow(sets_->rowCount() - 1);  // the new set
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_xtgl_xtsz::renameSet() {
    if (sets_->rowCount() == 0) return;
    if (!kv::ui::typedDatesTaken({ztsj_})) return;
    kv::AccountSetRules rules(ctx_.session.connAll(), ctx_.place);
    const kv::AccountSetForm form = setForm();
    const kv::Status s = guarded<kv::Status>([&] { 
        const qint64 id = sets_->currentId();
        // The remembered values are passed only if they belong to the set being renamed. For
        // another id an empty set of values goes along, so one set's old state is not offered for
        // a different one.
        return rules.rename(id, form, id == setReadId_ ? setRead_ : kv::Params());
    });
    if (!s) {
        failed(s);
        return;
    }
    kv::ui::warn(this, kv::ui::kInfoCaption, QStringLiteral("帐套修改成功，请注意管理您的帐套！"));
    try {
        // Refreshes in place instead of running the query anew, so the user stays at the set just
        // changed.
        sets_->refreshKeepPosition();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_xtgl_xtsz::dropSet() {
    if (sets_->rowCount() == 0 || sets_->currentId() <= 0) return;
    kv::AccountSetRules rules(ctx_.session.connAll(), ctx_.place);
    // Taken once, so the check, the question and the deletion all concern the same set even if the
    // current row changes in between.
    const qint64 id = sets_->currentId();
    // Asked before the confirmation, so the user is not made to confirm the loss of data for a set
    // that may not be dropped. The refusal for the system set gets the information caption.
    const kv::Status check = guarded<kv::Status>([&] { return rules.checkDroppable(id); });
    if (!check) {
        kv::ui::warn(this, check.message() == kv::AccountSetRules::kSystemSet ? kv::ui::kInfoCaption : kv::ui::kCaption, check.message());
        return;
    }
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("删除后帐套内的数据不能恢复，确定要删除吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    const kv::Status s = guarded<kv::Status>([&] { return rules.drop(id); });
    if (!s) kv::ui::warn(this, kv::ui::kCaption, s.message());
    try {
        // The list is refreshed even when the deletion failed, so it matches what is stored.
        sets_->refreshKeepPosition();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

// ---------------------------------------------------------------- the window

void TForm_xtgl_xtsz::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events also arrive later, for instance when a minimised window is restored; entering
    // the tab again would then move the focus and run the set list anew.
    if (shown_) return;
    shown_ = true;
    enterTab(tabs_->currentIndex());
}

void TForm_xtgl_xtsz::enterTab(int index) {
    switch (index) {
        case Company:
            company_.first()->setFocus();
            break;
        case Parameters:
            xsjg_->setFocus();
            break;
        case Print:
            // Loaded once per dialog, so changes not yet saved survive a switch to another tab and
            // back.
            if (!printLoaded_) loadPrintTab();
            break;
        case Sets:
            if (!kv::AccountSetRules::canManage(ctx_.session.login())) {
                kv::ui::info(this, kv::ui::kCaption, kv::AccountSetRules::kNotMainSet);
                // Closing is queued because this can run inside showEvent or the tab change
                // signal; the dialog finishes that step first and is then rejected.
                QTimer::singleShot(0, this, &QDialog::reject);
                return;
            }
            // Today's date is set before the list runs. If the run makes a row current, followSet
            // replaces it with that set's date; with an empty list today stays as the suggestion
            // for a new set.
            ztsj_->setDate(ctx_.session.clock().today());
            try {
                sets_->run(kv::Filter());
            } catch (const kv::Error& err) {
                kv::ui::error(this, kv::ui::kCaption, err.message());
            }
            ztdm_->setFocus();
            break;
        default:
            break;
    }
}

// F1 does what the first button of each page does: it saves on the first three, but on the account
// page it creates a new set, while changing one is F2.
void TForm_xtgl_xtsz::onF1() {
    switch (tabs_->currentIndex()) {
        case Company: saveCompany(); break;
        case Parameters: saveParameters(); break;
        case Print: savePrint(); break;
        case Sets: addSet(); break;
        default: break;
    }
}

void TForm_xtgl_xtsz::failed(const kv::Status& s) {
    if (s.isOk()) return;
    // A field to correct: an information box and the focus there; anything else is an error.
    if (s.field().isEmpty()) {
        kv::ui::error(this, kv::ui::kCaption, s.message());
        return;
    }
    kv::ui::info(this, kv::ui::kCaption, s.message());
    // Works because the fields' object names are the field names the rules use; a name without a
    // matching widget leaves the focus where it was.
    if (QWidget* w = findChild<QWidget*>(s.field())) w->setFocus();
}
