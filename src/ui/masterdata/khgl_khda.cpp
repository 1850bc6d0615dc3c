/*
 * Lists business partners, customers or suppliers depending on the kind given to the constructor.
 * The variant held by rules_ supplies the names, labels, rights and messages, so the methods need
 * no branches for the two kinds. As in the vehicle list, the query is chosen first and the base
 * class method then runs it.
 */
#include "masterdata/khgl_khda.h"

#include "framework/forms.h"
#include "masterdata/khgl_khda_lrxg.h"

#include <QComboBox>
#include <QLineEdit>

using namespace kv;

TForm_khgl_khda::TForm_khgl_khda(ui::AppContext& ctx, QWidget* parent, PartnerKind kind)
    : FileList(ctx, parent, partnerVariant(kind).listName, partnerVariant(kind).caption, partnerVariant(kind).caption),
      rules_(ctx.session, kind) {
    const PartnerVariant& v = rules_.variant();
    // The object name differs by variant, so the customer grid and the supplier grid can be told
    // apart.
    grid()->view()->setObjectName(v.gridName);
    grid()->setFrozenColumns(2);
    khmc_ = filterEdit(QStringLiteral("khmc"));
    khdm_ = filterEdit(QStringLiteral("khdm"));
    lxr_ = filterEdit(QStringLiteral("lxr"));
    lxdh_ = filterEdit(QStringLiteral("lxdh"));
    khlb_ = ui::form::combo(QStringLiteral("khlb"), false, this);
    // Enter order: name, code, contact, phone, class, then 查询.
    addFilterField(v.nameLabel(), khmc_);
    addFilterField(v.codeLabel(), khdm_);
    addFilterField(QStringLiteral("联 系 人"), lxr_);
    addFilterField(QStringLiteral("联系电话"), lxdh_);
    addFilterField(v.classLabel(), khlb_);
    khmc_->setPlaceholderText(QStringLiteral("名称/简码/五笔码"));
    setupCommands(v.addRight, v.editRight, v.deleteRight, v.printRight, v.exportRight);
    setQuery(rules_.listQuery(true));
    fillChoices(khlb_, [this] { return rules_.classes(); }, true);
    resize(1120, 620);
}

Filter TForm_khgl_khda::filter() const {
    PartnerFilter f;
    f.exact = exact();
    f.khmc = khmc_->text();
    f.khdm = khdm_->text();
    f.khlb = khlb_->currentText();
    f.lxr = lxr_->text();
    f.lxdh = lxdh_->text();
    return PartnerFileRules::filter(f);
}

void TForm_khgl_khda::reloadAll() {
    // SB_sx: the whole file, newest first.
    useQuery(rules_.listQuery(true));
    ListScreen::reloadAll();
}

void TForm_khgl_khda::query() {
    // Without this switch a search would run on the query left by the last reload, with that
    // query's order.
    useQuery(rules_.listQuery(false));
    ListScreen::query();
}

void TForm_khgl_khda::add() {
    TForm_khgl_khda_lrxg d(ctx_, this, rules_.variant().kind);
    // The call goes to the override above, so after an addition the list returns to the whole
    // file.
    addThrough(d, &ListScreen::reloadAll);
}

void TForm_khgl_khda::edit() {
    // Empty when there is no record to edit; the message names the partner by the variant's own
    // noun.
    const auto r = currentRecord<PartnerRecord>([this](qint64 id) { return rules_.load(id); },
                                                QStringLiteral("该%1已不存在（可能已被其他用户删除）！").arg(rules_.variant().noun));
    if (!r) return;
    TForm_khgl_khda_lrxg d(ctx_, this, rules_.variant().kind);
    editThrough(d, *r);
}

void TForm_khgl_khda::remove() {
    removeCurrentRow([this](qint64 id) { return rules_.remove(id); });
}
