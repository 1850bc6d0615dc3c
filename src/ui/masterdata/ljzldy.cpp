/*
 * Lists the parts catalogue behind five filter boxes and opens the dialog that adds or edits a
 * part. The boxes are read by filter() into a CatalogueFilter, which PartsCatalogueRules turns
 * into the condition for the list query. The first reloadAll() runs a query without rows, and
 * later ones go to ListScreen. Adding and editing pass a TForm_ljzldy_lr to the base helpers,
 * while loading and removing go by record id through rules_.
 */
#include "masterdata/ljzldy.h"

#include "framework/forms.h"
#include "framework/messages.h"
#include "masterdata/dictionaries.h"
#include "masterdata/ljmc_search.h"
#include "masterdata/ljzldy_lr.h"
#include "shell/session.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace kv;

TForm_ljzldy::TForm_ljzldy(ui::AppContext& ctx, QWidget* parent)
    : FileList(ctx, parent, QStringLiteral("TForm_ljzldy"), PartsCatalogueRules::kCaption, PartsCatalogueRules::kCaption),
      rules_(ctx.session) {
    grid()->view()->setObjectName(QStringLiteral("DBGridEh_lj"));
    grid()->setFrozenColumns(2);
    grid()->sortExcept({QStringLiteral("bz")});  // 备注 is no order to sort by
    ljdh_ = filterEdit(QStringLiteral("ljdh"));
    ljmc_ = ui::form::edit(QStringLiteral("ljmc"), this);
    ljmc_->setPlaceholderText(QStringLiteral("名称/简码/五笔码"));
    addNameLookup(ljmc_, [this] { lookUpName(); });

    auto combo = [this](const char* name, const QString& table, const QString& column) {
        QComboBox* c = ui::form::combo(QString::fromLatin1(name), true, this);
        // Table and column are captured by value, so the loader stays valid if it runs after the
        // constructor has returned.
        fillChoices(c, [this, table, column] { return dictionaryValues(ctx_.session.conn(), table, column); });
        return c;
    };
    cx_ = combo("cx", QStringLiteral("vm64_zd_cllx"), QStringLiteral("cllx"));
    cd_ = combo("cd", QStringLiteral("vm64_zd_spcd"), QStringLiteral("spcd"));
    kwfl_ = combo("kwfl", QStringLiteral("vm64_zd_hwfl"), QStringLiteral("flmmc"));
    addFilterField(QStringLiteral("零件编码"), ljdh_);
    addFilterField(QStringLiteral("零件名称"), ljmc_);
    addFilterField(QStringLiteral("车    型"), cx_);
    addFilterField(QStringLiteral("产    地"), cd_);
    addFilterField(QStringLiteral("货物分类"), kwfl_);

    setupCommands(QStringLiteral("qx22"), QStringLiteral("qx23"), QStringLiteral("qx24"), QStringLiteral("qx25"),
                  QStringLiteral("qx26"));
    // command() may yield null, so the shortcut and tool tip are set only when the command is
    // there.
    if (QAction* exp = command(QStringLiteral("export"))) {
        exp->setShortcut(QKeySequence(Qt::Key_F10));
        exp->setToolTip(QStringLiteral("导出：F10"));
    }
    setQuery(rules_.listQuery());
    resize(1120, 620);
}

Filter TForm_ljzldy::filter() const {
    CatalogueFilter f;
    f.exact = exact();
    f.ljdh = ljdh_->text();
    f.ljmc = ljmc_->text();
    f.cx = cx_->currentText();
    f.cd = cd_->currentText();
    // The box is called kwfl here, but its text fills the kcfl field of the catalogue filter.
    f.kcfl = kwfl_->currentText();
    return PartsCatalogueRules::filter(f);
}

void TForm_ljzldy::reloadAll() {
    if (opened_) {
        ListScreen::reloadAll();  // SB_sx: every record, newest first
        return;
    }
    // On opening the list stays empty until the first query.
    opened_ = true;
    try {
        // opened_ is already set at this point, so even when this query fails the next reload
        // lists records.
        grid()->run(PartsCatalogueRules::nothing());
    } catch (const Error& e) {
        ui::error(this, ui::kCaption, e.message());
    }
    // Clears the record count, so the empty opening list does not show one.
    grid()->countLabel()->clear();
}

void TForm_ljzldy::cancel() {
    // Read before the base call, which may change the choice; an exact search stays exact after
    // 取消.
    const bool wasExact = exact();
    ListScreen::cancel();
    if (wasExact)
        if (auto* r = findChild<QRadioButton*>(QStringLiteral("R_jq"))) r->setChecked(true);
    ljdh_->setFocus();
}

// The returned name is not needed, because the look-up itself writes the choice into the box the
// tag names.
void TForm_ljzldy::lookUpName() { openPartNameLookup(ctx_, this, QStringLiteral("ljzldy_main"), ljmc_->text()); }

void TForm_ljzldy::add() {
    TForm_ljzldy_lr d(ctx_, this);
    addThrough(d, &ListScreen::reloadAll);
}

void TForm_ljzldy::edit() {
    // Reads the record anew by its id, so the dialog starts from the stored values and not from
    // the grid's text.
    const auto r = currentRecord<CataloguePart>([this](qint64 id) { return rules_.load(id); },
                                                QStringLiteral("该零件资料已不存在（可能已被其他用户删除）！"));
    if (!r) return;
    TForm_ljzldy_lr d(ctx_, this);
    editThrough(d, *r);
}

void TForm_ljzldy::remove() {
    removeCurrentRow([this](qint64 id) { return rules_.remove(id); });
}
