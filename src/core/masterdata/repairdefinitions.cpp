#include "masterdata/repairdefinitions.h"

#include "db/database.h"
#include "db/rowcheck.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/formats.h"
#include "text/money.h"
#include "text/searchcodes.h"

namespace kv {

const QString RepairDefinitionRules::kNothingSelected = QStringLiteral("请先在列表中选择要修改的数据！");
const QString RepairDefinitionRules::kRowGone =
    QStringLiteral("要修改的数据已不存在（可能已被其他用户删除），请重新选择后再修改！");

namespace {

using K = RepairField::Kind;
using A = ListColumn::Align;

RepairField f(const char* box, const char* column, const char* label, K kind = K::Text) {
    return {QString::fromLatin1(box), QString::fromLatin1(column), QString::fromUtf8(label), kind};
}

ListColumn col(const char* field, const char* title, int width, A align = A::Left, bool numeric = false, bool money = false) {
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width, align, numeric};
    c.money = money;
    return c;
}

}  // namespace

const RepairField* RepairDictionary::field(const QString& box) const {
    for (const RepairField& x : fields)
        if (x.box == box) return &x;
    return nullptr;
}

const QList<RepairDictionary>& repairDictionaries() {
    static const QList<RepairDictionary> v = [] {
        QList<RepairDictionary> d;
        RepairDictionary wxxm;
        wxxm.caption = QStringLiteral("维修项目");
        wxxm.table = QStringLiteral("kv_zd_wxxm");
        wxxm.tabName = QStringLiteral("TabSheet1");
        wxxm.idBox = QStringLiteral("id0");
        wxxm.fields = {f("wxxmbm", "wxxmbm", "维修项目代码"), f("wxxmmc", "wxxmmc", "维修项目名称", K::Name),
                       f("wxxmmc_ty", "wxxmmc_ty", "简码", K::ShortCode), f("bzgs", "bzgs", "标准工时", K::Hours),
                       f("khgs", "khgs", "考核工时", K::Hours), f("gsf", "gsf", "金额", K::Amount),
                       f("tcbl", "tcbl", "提成比例(%)", K::Percent), f("bz", "bz", "备注")};
        wxxm.nameColumn = QStringLiteral("wxxmmc");
        wxxm.shortCodeColumn = QStringLiteral("wxxmmc_ty");
        wxxm.wubi = true;
        wxxm.columns = {col("wxxmbm", "维修项目代码", 100), col("wxxmmc", "维修项目名称", 160),
                        col("bzgs", "标准工时", 70, A::Right, true), col("khgs", "考核工时", 70, A::Right, true),
                        col("gsf", "金额", 80, A::Right, true, true), col("tcbl_pct", "提成比例", 70, A::Right, true),
                        col("bz", "备注", 140)};
        d << wxxm;

        RepairDictionary qtxm;
        qtxm.caption = QStringLiteral("其它项目");
        qtxm.table = QStringLiteral("kv_zd_qtxm");
        qtxm.tabName = QStringLiteral("TabSheet2");
        qtxm.idBox = QStringLiteral("id1");
        qtxm.fields = {f("qtxmbm", "qtxmbm", "其它项目代码"), f("qtxmmc", "qtxmmc", "其它项目名称", K::Name),
                       f("qtxmmc_ty", "qtxmmc_ty", "简码", K::ShortCode), f("je", "je", "金额", K::Amount),
                       f("bz1", "bz", "备注")};
        qtxm.nameColumn = QStringLiteral("qtxmmc");
        qtxm.shortCodeColumn = QStringLiteral("qtxmmc_ty");
        qtxm.wubi = true;
        qtxm.columns = {col("qtxmbm", "其它项目代码", 100), col("qtxmmc", "其它项目名称", 180),
                        col("je", "金额", 80, A::Right, true, true), col("bz", "备注", 160)};
        d << qtxm;

        RepairDictionary wxry;
        wxry.caption = QStringLiteral("维修人员");
        wxry.table = QStringLiteral("kv_zd_wxry");
        wxry.tabName = QStringLiteral("TabSheet3");
        wxry.idBox = QStringLiteral("id2");
        wxry.fields = {f("rybm", "rybm", "人员编码"), f("ryxm", "ryxm", "人员姓名", K::Name),
                       f("ryxm_ty", "ryxm_ty", "简码", K::ShortCode), f("bm", "bm", "部门", K::Department),
                       f("cj", "cj", "车间", K::Workshop), f("banzu", "banzu", "班组", K::Team), f("bz2", "bz", "备注")};
        wxry.nameColumn = QStringLiteral("ryxm");
        wxry.shortCodeColumn = QStringLiteral("ryxm_ty");
        wxry.wubi = true;
        wxry.columns = {col("rybm", "人员编码", 80), col("ryxm", "人员姓名", 100), col("bm", "部门", 90),
                        col("cj", "车间", 70), col("banzu", "班组", 70), col("bz", "备注", 140)};
        d << wxry;

        RepairDictionary wxfl;
        wxfl.caption = QStringLiteral("维修分类");
        wxfl.table = QStringLiteral("kv_zd_wxfl");
        wxfl.tabName = QStringLiteral("TabSheet4");
        wxfl.idBox = QStringLiteral("id3");
        wxfl.fields = {f("wxfl", "wxfl", "维修分类", K::Name), f("wxfl_ty", "wxfl_ty", "简码", K::ShortCode),
                       f("bz3", "bz", "备注")};
        wxfl.nameColumn = QStringLiteral("wxfl");
        wxfl.shortCodeColumn = QStringLiteral("wxfl_ty");
        wxfl.columns = {col("wxfl", "维修分类", 180), col("bz", "备注", 200)};
        d << wxfl;

        RepairDictionary tsfl;
        tsfl.caption = QStringLiteral("投诉分类");
        tsfl.table = QStringLiteral("kv_zd_tsfl");
        tsfl.tabName = QStringLiteral("TabSheet5");
        tsfl.idBox = QStringLiteral("id4");
        tsfl.fields = {f("tsfl", "tsfl", "投诉分类", K::Name), f("tsfl_ty", "tsfl_ty", "简码", K::ShortCode),
                       f("bz4", "bz", "备注")};
        tsfl.nameColumn = QStringLiteral("tsfl");
        tsfl.shortCodeColumn = QStringLiteral("tsfl_ty");
        tsfl.focusOnShow = false;
        tsfl.columns = {col("tsfl", "投诉分类", 180), col("bz", "备注", 200)};
        d << tsfl;

        RepairDictionary se;
        se.caption = QStringLiteral("税金");
        se.table = QStringLiteral("kv_zd_se");
        se.tabName = QStringLiteral("TabSheet6");
        se.idBox = QStringLiteral("id5");
        se.fields = {f("se", "se", "税金", K::TaxRate)};
        se.focusOnShow = false;
        se.keys = false;
        se.columns = {col("se", "税金", 120, A::Right, true)};
        d << se;
        return d;
    }();
    return v;
}

Params RepairDefinitionRules::values(const RepairEntry& entry) const {
    Params p;
    for (const RepairField& x : d_.fields) {
        const QString text = entry.value(x.box);
        switch (x.kind) {
            case K::ShortCode: p.insert(x.column, QStringLiteral("@@") + text.trimmed()); break;
            case K::Amount: p.insert(x.column, fmt::amountOf(text)); break;
            case K::Percent: p.insert(x.column, text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed()); break;
            default: p.insert(x.column, text); break;
        }
    }
    if (d_.wubi)
        for (const RepairField& x : d_.fields)
            if (x.kind == K::Name) p.insert(QStringLiteral("wbdm"), s_.wubi().code(entry.value(x.box)));
    return p;
}

Status RepairDefinitionRules::check(const RepairEntry& entry) const {
    // A row without its name is offered to the repair order as an empty choice, and a change
    // must never blank a row the workshop picks from.
    for (const RepairField& x : d_.fields)
        if ((x.kind == K::Name || x.kind == K::TaxRate) && entry.value(x.box).trimmed().isEmpty())
            return Error(QStringLiteral("【") + x.label + QStringLiteral("】不能为空！"), x.box);
    return Status::ok();
}

qint64 RepairDefinitionRules::add(const RepairEntry& entry) {
    if (const Status c = check(entry); !c) throw c.error();
    Database& db = s_.conn();
    Transaction tx(db);
    const qint64 id = db.insertRow(d_.table, values(entry));
    tx.commit();
    return id;
}

Status RepairDefinitionRules::change(qint64 id, const RepairEntry& entry, const std::optional<RepairEntry>& asRead) {
    if (id <= 0) return Error(kNothingSelected, d_.fields.first().box);
    if (const Status c = check(entry); !c) return c;
    Database& db = s_.conn();
    Transaction tx(db);
    if (const Status same = unchangedSinceRead(asRead, id, [&](qint64 at) { return read(at); }, changedMeanwhile(d_.caption)); !same)
        return Error(same.message(), d_.fields.first().box);
    const int changed = db.updateRow(d_.table, id, values(entry));
    tx.commit();
    if (changed == 0) return Error(kRowGone, d_.fields.first().box);
    return Status::ok();
}

void RepairDefinitionRules::remove(qint64 id) {
    Database& db = s_.conn();
    {
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM %1 WHERE id = :id").arg(checkedIdentifier(d_.table)), {{QStringLiteral("id"), id}});
        tx.commit();
    }
    writeLog(s_, d_.caption + QStringLiteral("(删除)"));
}

std::optional<RepairEntry> RepairDefinitionRules::read(qint64 id) const {
    const auto row = s_.conn().selectOne(QStringLiteral("SELECT * FROM %1 WHERE id = :id").arg(checkedIdentifier(d_.table)),
                                         {{QStringLiteral("id"), id}});
    if (!row) return std::nullopt;
    RepairEntry e;
    for (const RepairField& x : d_.fields) {
        QString text = row->text(x.column);
        if (x.kind == K::ShortCode) text.remove(u'@');
        e.insert(x.box, text);
    }
    return e;
}

std::unique_ptr<ListQuery> RepairDefinitionRules::listQuery() const {
    QString from = QStringLiteral("FROM ") + checkedIdentifier(d_.table);
    if (d_.table == QStringLiteral("kv_zd_wxxm"))
        from = QStringLiteral("FROM (SELECT *, CASE WHEN COALESCE(tcbl, '') = '' THEN '' ELSE tcbl || '%' END AS tcbl_pct "
                              "FROM kv_zd_wxxm) AS t");
    return std::make_unique<ListQuery>(s_.conn(), from, d_.columns, QStringLiteral("id DESC"));
}

QStringList RepairDefinitionRules::departments() const {
    QStringList out;
    for (const Row& r : s_.conn().select(QStringLiteral("SELECT bmmc FROM vm64_zd_bmxx ORDER BY id")))
        if (!r.text(QStringLiteral("bmmc")).isEmpty()) out << r.text(QStringLiteral("bmmc"));
    return out;
}

QStringList RepairDefinitionRules::workshops() {
    return {QStringLiteral("1车间"), QStringLiteral("2车间"), QStringLiteral("3车间"), QStringLiteral("4车间"),
            QStringLiteral("5车间")};
}

QStringList RepairDefinitionRules::teams() {
    return {QStringLiteral("1班组"), QStringLiteral("2班组"), QStringLiteral("3班组"), QStringLiteral("4班组"),
            QStringLiteral("5班组")};
}

}  // namespace kv
