/*
 * Collects conditions for a stock search and passes them on as a finished search, without querying
 * the stock itself. Each show refills the two lists from the dictionaries. Confirming copies the
 * boxes into a StockLookup, has the static stockLookup turn it into a search and gives that to the
 * parent bill through handOverSearch.
 */
#include "inventory/dhgl_kccx.h"

#include "framework/filterpanel.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "framework/forms.h"
#include "inventory/rkgl_dhd.h"
#include "masterdata/ljmc_search.h"
#include "shell/session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kv::inventory;
namespace form = kv::ui::form;

TForm_dhgl_kccx::TForm_dhgl_kccx(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_dhgl_kccx"));
    setWindowTitle(QStringLiteral("查询库存订货"));
    auto* g = new QGridLayout;
    ljdh_ = form::edit(QStringLiteral("ljdh"), this);
    ljmc_ = form::edit(QStringLiteral("ljmc"), this);
    cx_ = form::combo(QStringLiteral("cx"), true, this);
    cd_ = form::combo(QStringLiteral("cd"), true, this);
    more_ = form::digitsEdit(QStringLiteral("dysl"), this);
    less_ = form::digitsEdit(QStringLiteral("xysl"), this);
    QToolButton* look = form::lookupButton(QStringLiteral("SpeedButton1"), this);
    connect(look, &QToolButton::clicked, this,
            [this] { kv::ui::openPartNameLookup(ctx_, this, QStringLiteral("dhgl_kccx"), ljmc_->text().trimmed()); });
    form::place(g, 0, 0, QStringLiteral("零件编码"), ljdh_);
    form::place(g, 1, 0, QStringLiteral("零件名称"), ljmc_, look);
    form::place(g, 2, 0, QStringLiteral("车    型"), cx_);
    form::place(g, 3, 0, QStringLiteral("产    地"), cd_);
    form::placePair(g, 4, 0, QStringLiteral("库存数量："), QStringLiteral("大于"), more_, QStringLiteral("小于"), less_);

    kv::ui::makeModeButtons(this, exact_, fuzzy_);
    auto* modes = new QHBoxLayout;
    modes->addStretch(1);
    modes->addWidget(exact_);
    modes->addWidget(fuzzy_);
    modes->addStretch(1);

    QPushButton* ok = form::button(QStringLiteral("Btn_sav"), QStringLiteral("确定(F1)"), this);
    QPushButton* cancel = form::button(QStringLiteral("Btn_close"), QStringLiteral("取消(F4)"), this);
    connect(ok, &QPushButton::clicked, this, &TForm_dhgl_kccx::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(modes);
    layout->addLayout(buttons);

    // The order leaves out the look-up button, the two mode buttons and 取消.
    auto* nav = new kv::ui::FieldNavigator(this);
    nav->setOrder({ljdh_, ljmc_, cx_, cd_, more_, less_, ok});
    form::key(this, QKeySequence(Qt::Key_F1), [this] { confirm(); });
    form::key(this, QKeySequence(Qt::Key_F4), [this] { reject(); });
    resize(420, 260);
}

// Runs on every show, so the lists follow the dictionaries; model and origin start blank each
// time, while the other boxes keep their text.
void TForm_dhgl_kccx::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    try {
        OrderBillRules rules(ctx_.session);
        cx_->clear();
        cx_->addItems(rules.dictionary(QStringLiteral("vm64_zd_cllx"), QStringLiteral("cllx")));
        // Adding items to an emptied combo box makes the first one current. Blanking the text
        // keeps that entry from becoming a condition nobody chose.
        cx_->setEditText(QString());
        cd_->clear();
        cd_->addItems(rules.dictionary(QStringLiteral("vm64_zd_spcd"), QStringLiteral("spcd")));
        cd_->setEditText(QString());
    } catch (const kv::Error& err) {
        // A failed read is reported and the form still opens. If the model list fails, the origin
        // list is not touched either.
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    ljdh_->setFocus();
}

// Nothing is checked here: the texts, the two limits included, go over as they stand, and an empty
// box goes over as an empty string.
void TForm_dhgl_kccx::confirm() {
    StockLookup s;
    s.exact = exact_->isChecked();
    s.ljdh = ljdh_->text();
    s.ljmc = ljmc_->text();
    s.cx = cx_->currentText();
    s.cd = cd_->currentText();
    s.more = more_->text();
    s.less = less_->text();
    // The bill that opened this dialog, and no other.
    if (auto* bill = qobject_cast<TForm_rkgl_dhd*>(parentWidget())) bill->handOverSearch(OrderBillRules::stockLookup(s));
    accept();
}
