#include "admin/dictionaryrules.h"

#include "db/database.h"
#include "db/rowcheck.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/formats.h"
#include "text/money.h"

#include <QRegularExpression>

namespace kv {

const QString DictionaryRules::kAddFailed = QStringLiteral("添加数据产生错误，请重新录入！");
const QString DictionaryRules::kChangeFailed = QStringLiteral("修改数据产生错误，请重新修改！");
const QString DictionaryRules::kRateRange = QStringLiteral("【税率】必须是0到2000之间的数字！");
const QString DictionaryRules::kRowGone =
    QStringLiteral("要修改的数据已不存在（可能已被其他用户删除），请重新选择后再修改！");

namespace {

DictionaryVariant variant(const char* caption, const char* table, const char* nameColumn, const char* nameLabel,
                          const char* refresh, const char* suffix,
                          DictionaryVariant::Extra extra = DictionaryVariant::Extra::None) {
    return {QString::fromUtf8(caption), QString::fromUtf8(table), QString::fromUtf8(nameColumn),
            QString::fromUtf8(nameLabel), QString::fromUtf8(refresh), QString::fromUtf8(suffix), extra};
}

}  // namespace

const QList<DictionaryVariant>& dictionaryVariants() {
    using X = DictionaryVariant::Extra;
    static const QList<DictionaryVariant> v = {
        variant("发票类型", "vm64_zd_fplx", "fplx", "发票类型", "B_fplx", "", X::TaxRate),
        variant("付款方式", "vm64_zd_fkfs", "fkfs", "付款方式", "B_fkfs", "1"),
        variant("计量单位", "vm64_zd_jldw", "jldw", "计量单位", "B_jldw", "2"),
        variant("商品产地", "vm64_zd_spcd", "spcd", "商品产地", "B_spcd", "3"),
        variant("车辆类型", "vm64_zd_cllx", "cllx", "车辆类型", "B_cllx", "4"),
        variant("货物分类", "vm64_zd_hwfl", "flmmc", "货物分类", "B_hwfl", "5"),
        variant("货位设置", "vm64_zd_cksz", "ckmc", "货位名称", "B_hwsz", "6"),
        variant("部门信息", "vm64_zd_bmxx", "bmmc", "部门名称", "B_bmxx", "7"),
        variant("客户类别", "kv_jbxx_khlb", "khmc", "类别名称", "B_khlb", "8", X::PartnerKind),
    };
    return v;
}

QList<ListColumn> DictionaryVariant::columns() const {
    QList<ListColumn> c{{nameColumn, nameLabel, 160}};
    if (extra == Extra::TaxRate)
        c.append({QStringLiteral("sl"), QStringLiteral("税率(%)"), 70, ListColumn::Align::Right, true});
    if (extra == Extra::PartnerKind) c.append({QStringLiteral("khlb"), QStringLiteral("标识"), 70});
    c.append({QStringLiteral("bz"), QStringLiteral("备注"), 180});
    return c;
}

Params DictionaryRules::values(const DictionaryEntry& e) const {
    // A name is kept without blanks around it (full-width ones too), as the bills keep the name
    // they chose: the two read alike and must be found alike. So is its short code, which the
    // panel makes from the name: blanks around it would keep typed initials from finding it.
    Params p{{v_.nameColumn, e.name.trimmed()},
             {v_.shortCodeColumn(), QStringLiteral("@@") + e.shortCode.trimmed()},
             {QStringLiteral("bz"), e.bz}};
    if (v_.extra == DictionaryVariant::Extra::TaxRate) {
        // A rate as typed, 0 to 2000 percent: every number the box takes (".5" and "5." too, kept
        // with a digit on each side of the point).
        static const QRegularExpression number(QStringLiteral(R"(^(\d{1,4}(\.\d*)?|\.\d+)$)"));
        if (!number.match(e.sl).hasMatch() || *Money::parse(e.sl) > Money::fromInt(2000)) throw Error(kRateRange, QStringLiteral("sl"));
        const QString sl = fmt::typedNumber(e.sl);
        p.insert(QStringLiteral("sl"), sl);
        p.insert(QStringLiteral("sl_px"), sl + QStringLiteral("%"));
    }
    // The partner files offer the classes of their own kind: the kind is kept as trimmed as the name.
    if (v_.extra == DictionaryVariant::Extra::PartnerKind) p.insert(QStringLiteral("khlb"), e.khlb.trimmed());
    return p;
}

void DictionaryRules::log(const QString& action) const {
    writeLog(session_, v_.caption + QStringLiteral("(") + action + QStringLiteral(")"));
}

Status DictionaryRules::check(const DictionaryEntry& entry) const {
    // An entry without a name offers nothing in the lists that read the dictionary, and a change
    // must never blank a row that other screens pick from.
    if (entry.name.trimmed().isEmpty())
        return Error(QStringLiteral("【") + v_.nameLabel + QStringLiteral("】不能为空！"), v_.nameColumn);
    return Status::ok();
}

Status DictionaryRules::rateGiven(const DictionaryEntry& entry) const {
    // An invoice type without a rate would be offered like any other and tax nothing.
    if (v_.extra == DictionaryVariant::Extra::TaxRate && entry.sl.trimmed().isEmpty()) return Error(kRateRange, QStringLiteral("sl"));
    return Status::ok();
}

Status DictionaryRules::nameFree(const DictionaryEntry& entry, qint64 id) const {
    // A name held twice is one choice offered twice, and the readers that look a name up (the
    // rate of an invoice type, the blocks of 综合统计报表) take one of them only. A row that holds
    // its name twice already from earlier is left to be changed as it is. Names are compared
    // trimmed on both sides alike (a full-width blank is a blank), the classes within their
    // kind: the customer file and the supplier file never offer each other's. One statement:
    // the rows whose name holds the typed one, compared here.
    const QString name = entry.name.trimmed();
    const bool byKind = v_.extra == DictionaryVariant::Extra::PartnerKind;
    const QString kind = entry.khlb.trimmed();
    const QString column = checkedIdentifier(v_.nameColumn);
    const QString sql = QStringLiteral("SELECT id, %1 AS n%3 FROM %2 WHERE %1 LIKE :n ESCAPE '\\'")
                            .arg(column, checkedIdentifier(v_.table), byKind ? QStringLiteral(", khlb AS k") : QString());
    bool own = false, other = false;
    for (const Row& r : session_.conn().select(sql, {{QStringLiteral(":n"), likeContains(name)}})) {
        if (r.text(QStringLiteral("n")).trimmed() != name) continue;
        if (byKind && r.text(QStringLiteral("k")).trimmed() != kind) continue;
        (id > 0 && r.id() == id ? own : other) = true;
    }
    if (other && !own) return Error(QStringLiteral("该%1【%2】已存在,请重新输入！").arg(v_.nameLabel, name), v_.nameColumn);
    return Status::ok();
}

Result<qint64> DictionaryRules::add(const DictionaryEntry& entry) {
    if (const Status c = check(entry); !c) return c;
    if (const Status rate = rateGiven(entry); !rate) return rate;
    if (const Status free = nameFree(entry, 0); !free) return free;
    log(QStringLiteral("新增"));
    const Result<Params> p = capture([&] { return values(entry); });  // a bad rate: its own message
    if (!p) return p.status();
    try {
        Transaction tx(session_.conn());
        if (const Status free = nameFree(entry, 0); !free) return free;  // another station was quicker
        const qint64 id = session_.conn().insertRow(v_.table, *p);
        tx.commit();
        return id;
    } catch (const DbError&) {
        return Error(kAddFailed, v_.nameColumn);
    }
}

Status DictionaryRules::change(qint64 id, const DictionaryEntry& entry, const std::optional<DictionaryEntry>& asRead) {
    if (const Status c = check(entry); !c) return c;
    if (const Status rate = rateGiven(entry); !rate) return rate;
    if (const Status free = nameFree(entry, id); !free) return free;
    log(QStringLiteral("修改"));
    const Result<Params> p = capture([&] { return values(entry); });
    if (!p) return p.status();
    int changed = 0;
    try {
        Transaction tx(session_.conn());
        if (const Status free = nameFree(entry, id); !free) return free;  // another station was quicker
        if (id > 0) {
            if (const Status same = unchangedSinceRead(asRead, id, [&](qint64 at) { return read(at); },
                                                       changedMeanwhile(v_.caption));
                !same)
                return Error(same.message(), v_.nameColumn);
            changed = session_.conn().updateRow(v_.table, id, *p);
        }
        tx.commit();
    } catch (const DbError&) {
        return Error(kChangeFailed, v_.nameColumn);
    }
    if (changed == 0) return Error(kRowGone, v_.nameColumn);
    return Status::ok();
}

Status DictionaryRules::remove(qint64 id) {
    {
        Transaction tx(session_.conn());
        session_.conn().exec(QStringLiteral("DELETE FROM %1 WHERE id=:id").arg(checkedIdentifier(v_.table)),
                             {{QStringLiteral("id"), id}});
        tx.commit();
    }
    log(QStringLiteral("删除"));
    return Status::ok();
}

std::optional<DictionaryEntry> DictionaryRules::read(qint64 id) const {
    const auto row = session_.conn().selectOne(
        QStringLiteral("SELECT * FROM %1 WHERE id=:id").arg(checkedIdentifier(v_.table)), {{QStringLiteral("id"), id}});
    if (!row) return std::nullopt;
    DictionaryEntry e;
    e.name = row->text(v_.nameColumn);
    e.shortCode = row->text(v_.shortCodeColumn()).remove(u'@');
    e.bz = row->text(QStringLiteral("bz"));
    if (v_.extra == DictionaryVariant::Extra::TaxRate) e.sl = row->text(QStringLiteral("sl"));
    if (v_.extra == DictionaryVariant::Extra::PartnerKind) e.khlb = row->text(QStringLiteral("khlb"));
    return e;
}

std::unique_ptr<ListQuery> DictionaryRules::listQuery() const {
    return std::make_unique<ListQuery>(session_.conn(), QStringLiteral("FROM ") + checkedIdentifier(v_.table),
                                       v_.columns(), QStringLiteral("id ASC"));
}

}  // namespace kv
