/*
 * Turns a part code or a part name into an order search and passes it to the order bill that is
 * the dialog's parent. The name box filters the list whenever its text changes, and a row picked
 * there is searched by the name in the row, not by the text typed. Both ways hand the search over
 * first and accept the dialog after it. The event filter carries the keyboard between the two
 * boxes and the list.
 */
#include "inventory/dhgl_search.h"

#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/forms.h"
#include "inventory/orderbill.h"
#include "inventory/rkgl_dhd.h"
#include "shell/session.h"

#include <QLabel>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

using namespace kv::inventory;
namespace form = kv::ui::form;

TForm_dhgl_search::TForm_dhgl_search(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_dhgl_search"));
    setWindowTitle(QStringLiteral("零件属性查询"));
    ljdh_ = form::edit(QStringLiteral("ljdh"), this);
    ljmc_ = form::edit(QStringLiteral("ljmc"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("零件编码"), ljdh_);
    form->addRow(QStringLiteral("零件名称"), ljmc_);
    grid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_cx"), QStringLiteral("零件名称"), this);
    grid_->countLabel()->hide();
    grid_->setQuery(OrderBillRules(ctx_.session).catalogueNamesQuery());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(grid_, 1);
    connect(ljmc_, &QLineEdit::textChanged, this, &TForm_dhgl_search::liveList);
    connect(grid_, &kv::ui::ListGrid::activated, this, &TForm_dhgl_search::byName);
    for (QWidget* w : {static_cast<QWidget*>(ljdh_), static_cast<QWidget*>(ljmc_), static_cast<QWidget*>(grid_->view())})
        w->installEventFilter(this);
    liveList();
    resize(320, 380);
}

void TForm_dhgl_search::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ljmc_->setFocus();
}

void TForm_dhgl_search::liveList() {
    try {
        grid_->run(OrderBillRules::catalogueNames(ljmc_->text()));
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
}

namespace {

// With another kind of parent, or none, the cast gives null and the search is dropped; the callers
// accept the dialog all the same.
void handOver(QWidget* opener, const OrderSearch& s) {
    // The bill that opened this dialog, and no other.
    if (auto* bill = qobject_cast<TForm_rkgl_dhd*>(opener)) bill->handOverSearch(s);
}

}  // namespace

void TForm_dhgl_search::byCode() {
    handOver(parentWidget(), OrderBillRules::catalogueByCode(ljdh_->text()));
    accept();
}

void TForm_dhgl_search::byName() {
    // While the name box is blank, activating a row does nothing. The row tests keep the name from
    // being read when no row is current.
    if (ljmc_->text().trimmed().isEmpty() || grid_->rowCount() == 0 || grid_->currentRow() < 0) return;
    handOver(parentWidget(), OrderBillRules::stockByName(grid_->currentText(QStringLiteral("ljmc"))));
    accept();
}

bool TForm_dhgl_search::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const bool enter = form::isEnter(event);
    if (watched == ljdh_) {
        if (enter) {
            byCode();
            return true;
        }
        if (form::isKey(event, Qt::Key_Down)) {
            ljmc_->setFocus();
            return true;
        }
    } else if (watched == ljmc_) {
        if (enter) {
            // Blanks count as empty because the text is trimmed. With a name typed, Enter is
            // swallowed without effect: the pick is made in the list.
            if (ljmc_->text().trimmed().isEmpty()) {  // the whole catalogue
                handOver(parentWidget(), OrderBillRules::catalogueByCode(QString()));
                accept();
            }
            return true;
        }
        if (form::isKey(event, Qt::Key_Down) && grid_->rowCount() > 0) {
            grid_->view()->setFocus();
            // A list without a current row gets row 0, so that there is a row to pick.
            if (grid_->currentRow() < 0) grid_->setCurrentRow(0);
            return true;
        }
        if (form::isKey(event, Qt::Key_Up)) {
            ljdh_->setFocus();
            return true;
        }
    } else if (watched == grid_->view() && form::isKey(event, Qt::Key_Up) && grid_->currentRow() <= 0) {
        // From row 0, or with no current row, Up returns to the name box; from row 1 on the view
        // handles the key.
        ljmc_->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
