#include "masterdata/khgl_khda.h"

#include "framework/messages.h"
#include "masterdata/khgl_khda_lrxg.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

using namespace kv;

TForm_khgl_khda::TForm_khgl_khda(ui::AppContext& ctx, QWidget* parent, PartnerKind kind)
    : ListScreen(ctx, parent, partnerVariant(kind).listName, partnerVariant(kind).caption, partnerVariant(kind).caption),
      rules_(ctx.session, kind) {
    const PartnerVariant& v = rules_.variant();
    grid()->view()->setObjectName(v.gridName);
    grid()->setFrozenColumns(2);
    auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setClearButtonEnabled(true);
        return e;
    };
    khmc_ = line("khmc");
    khdm_ = line("khdm");
    lxr_ = line("lxr");
    lxdh_ = line("lxdh");
    khlb_ = new QComboBox(this);
    khlb_->setObjectName(QStringLiteral("khlb"));
    // Enter order: name, code, contact, phone, class, then 查询.
    addFilterField(v.nameLabel(), khmc_);
    addFilterField(v.codeLabel(), khdm_);
    addFilterField(QStringLiteral("联 系 人"), lxr_);
    addFilterField(QStringLiteral("联系电话"), lxdh_);
    addFilterField(v.classLabel(), khlb_);
    khmc_->setPlaceholderText(QStringLiteral("名称/简码/五笔码"));
    setupCommands(v.addRight, v.editRight, v.deleteRight, v.printRight, v.exportRight);
    setQuery(rules_.listQuery(true));
    try {
        khlb_->addItem(QString());
        khlb_->addItems(rules_.classes());
    } catch (const Error& e) {
        ui::error(this, ui::kCaption, e.message());
    }
    khlb_->setCurrentIndex(-1);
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
    setQuery(rules_.listQuery(true));
    grid()->view()->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ListScreen::reloadAll();
}

void TForm_khgl_khda::query() {
    setQuery(rules_.listQuery(false));
    grid()->view()->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ListScreen::query();
}

void TForm_khgl_khda::add() {
    TForm_khgl_khda_lrxg d(ctx_, this, rules_.variant().kind);
    d.startNew();
    connect(&d, &TForm_khgl_khda_lrxg::rowAdded, this, &TForm_khgl_khda::reloadAll);
    d.exec();
}

void TForm_khgl_khda::edit() {
    const qint64 id = grid()->currentId();
    if (id == 0) return;
    std::optional<PartnerRecord> r;
    try {
        r = rules_.load(id);
    } catch (const Error& e) {
        ui::error(this, ui::kCaption, e.message());
        return;
    }
    if (!r) {
        ui::info(this, ui::kCaption, QStringLiteral("该%1已不存在（可能已被其他用户删除）！").arg(rules_.variant().noun));
        refreshKeepPosition();
        return;
    }
    TForm_khgl_khda_lrxg d(ctx_, this, rules_.variant().kind);
    d.startEdit(*r, false);
    connect(&d, &TForm_khgl_khda_lrxg::rowChanged, this, &TForm_khgl_khda::refreshKeepPosition);
    d.exec();
}

void TForm_khgl_khda::remove() {
    removeCurrentRow([this](qint64 id) { return rules_.remove(id); });
}
