/*
 * Writes each reference price twice, into the account set's own table and into one shared by all
 * sets, and reads prices back for the list and the dialog. save and importSheet check the typed or
 * imported values before a transaction opens; then, like the two deletions, they pass their
 * statements to writeBoth. The put helpers fill one column map that serves both tables,
 * sharedValues adds what only the copy has, and link with kLinkCondition finds that copy again.
 * The account set's row must be inserted first, because the copy stores its id.
 */
#include "masterdata/referenceprices.h"

#include "db/rowcheck.h"
#include "masterdata/sharedprices.h"
#include "shell/session.h"
#include "text/entrylimits.h"
#include "text/formats.h"
#include "text/searchcodes.h"

#include <QFileInfo>

namespace kv {

const QString ReferencePriceRules::kCaption = QStringLiteral("零件参考价格");
const QString ReferencePriceRules::kNameEmpty = QStringLiteral("【零件名称】不能为空！");

namespace {

const QString kPrices = QStringLiteral("kv_jbxx_ljckje");
const QString kShared = QStringLiteral("kv_jbxx_ljckje_all");

// Runs `write(own, shared)` inside a transaction on the account set and one on the main database
// (a single one when they are the same database). The main database commits first: should the
// account set's commit fail after it, the next edit or delete of the price finds and mends the
// shared copy by its link.
void writeBoth(const Session& s, const std::function<void(Database& own, Database& shared)>& write) {
    // A throw from `write` leaves this function before either commit. save and remove rely on that
    // when they find halfway through that the price is gone.
    Database& own = s.conn();
    Database& shared = SharedPrices::of(s);
    Transaction ownTx(own);
    std::optional<Transaction> sharedTx;
    // Addresses are compared, not database names, so both accessors must hand back the same
    // Database object for the one-database case to be recognised. ownTx then covers both tables.
    if (&shared != &own) sharedTx.emplace(shared);
    write(own, shared);
    if (sharedTx) sharedTx->commit();
    ownTx.commit();
}

// "UPDATE table SET a = :a, ... WHERE <where>" with the values and the condition's parameters.
int updateWhere(Database& db, const QString& table, const Params& values, const QString& where, const Params& whereParams) {
    // New values are bound under a `:v_` prefix because a column may also occur in the condition.
    // For the shared copy `glid` is both written and searched, giving `glid = :v_glid` in SET and
    // `glid = :glid` in WHERE; without the prefix one value would replace the other in the map.
    // `where` enters the statement as it stands, so it must be fixed SQL text with its values in
    // `whereParams`.
    QStringList sets;
    Params all = whereParams;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets << checkedIdentifier(it.key()) + QStringLiteral(" = :v_") + it.key();
        all.insert(QStringLiteral(":v_") + it.key(), it.value());
    }
    return db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(checkedIdentifier(table), sets.join(QStringLiteral(", ")), where),
                   all);
}

// An amount box: empty is "0"; otherwise it must be a number, stored without trailing zeros.
QString amountText(const QString& box, const char* field, const char* caption, int wholeDigits) {
    const QString t = box.trimmed();
    if (t.isEmpty()) return QStringLiteral("0");
    const auto m = importNumber(t);
    if (!m) throw Error(QStringLiteral("【%1】必须是数字！").arg(QString::fromUtf8(caption)), QString::fromLatin1(field));
    // The call's result is not looked at, so a value with too many whole digits has to be refused
    // by an exception, like the failed parse above.
    limits::check(*m, wholeDigits, QString::fromUtf8(caption), QString::fromLatin1(field));
    return fmt::amount(*m);
}

// The columns derived from the part code and the part name.
void putCode(Params& v, const QString& ljdh) {
    v.insert(QStringLiteral("ljdh"), ljdh);
    v.insert(QStringLiteral("ljdh_ty"), QStringLiteral("@@") + ljdh);
}

// The three columns must change together: filter looks for a part name in all of them, so a new
// name beside an old code would still be found under the former name.
void putName(const Session& s, Params& v, const QString& ljmc) {
    v.insert(QStringLiteral("ljmc"), ljmc);
    v.insert(QStringLiteral("ljmc_ty"), shortCode(ljmc));
    v.insert(QStringLiteral("wbdm"), s.wubi().code(ljmc));
}

void putStamp(const Session& s, Params& v) {
    // One clock reading supplies both date and time, so a save around midnight cannot pair the old
    // date with the new time.
    const QDateTime now = s.clock().now();
    v.insert(QStringLiteral("vm_name"), s.login().currentUser);
    v.insert(QStringLiteral("vm_rq"), fmt::date(now.date()));
    v.insert(QStringLiteral("vm_sj"), fmt::shortTime(now.time()));
}

// The shared copy's own columns.
Params sharedValues(const Session& s, Params v, qint64 glid) {
    // `v` is the function's own copy, so the caller's map stays free of these columns, which are
    // meant for the shared table only.
    v.insert(QStringLiteral("glid"), QString::number(glid));
    v.insert(QStringLiteral("zt_name"), s.login().accountSetName);
    v.insert(QStringLiteral("data_bs"), s.login().accountSetDb);
    v.insert(QStringLiteral("ztid"), SharedPrices::setKey(SharedPrices::of(s), s.login().accountSetDb));
    return v;
}

// Supplies the values for kLinkCondition and must be used together with it. The id is bound as
// text because sharedValues stores `glid` as text.
Params link(const Session& s, qint64 id) {
    Params p = SharedPrices::ownParams(SharedPrices::of(s), s.login().accountSetDb);
    p.insert(QStringLiteral(":glid"), QString::number(id));
    return p;
}

// The row id alone would not identify a copy: two account sets can both have a price 7, and the
// set's own condition keeps an edit in one from reaching the copy of the other.
const QString kLinkCondition = QStringLiteral("glid = :glid AND ") + SharedPrices::ownCondition();

}  // namespace

// The third text of each target is the database column, and importSheet asks for a row's values by
// that same name, so a rename has to be made in both places. The amounts carry the digit limits
// that save passes to amountText.
const ImportDefinition& ReferencePriceRules::importDefinition() {
    static const ImportDefinition definition{
        QStringLiteral("kv_jbxx_ljckje_excel"),
        {
            {QStringLiteral("E_1"), QStringLiteral("客户名称"), QStringLiteral("khmc")},
            {QStringLiteral("E_2"), QStringLiteral("零件编码"), QStringLiteral("ljdh")},
            {QStringLiteral("E_3"), QStringLiteral("零件名称"), QStringLiteral("ljmc"), false, true, true},
            {QStringLiteral("E_4"), QStringLiteral("成本单价"), QStringLiteral("cbdj"), true, false, false, limits::kPriceDigits},
            {QStringLiteral("E_5"), QStringLiteral("销售单价"), QStringLiteral("xsdj"), true, false, false, limits::kPriceDigits},
            {QStringLiteral("E_6"), QStringLiteral("数量"), QStringLiteral("sl"), true, false, false, limits::kQuantityDigits},
            {QStringLiteral("E_7"), QStringLiteral("车型"), QStringLiteral("cx")},
            {QStringLiteral("E_8"), QStringLiteral("产地"), QStringLiteral("cd")},
        }};
    return definition;
}

std::unique_ptr<ListQuery> ReferencePriceRules::listQuery() const {
    using A = ListColumn::Align;
    const QList<ListColumn> cols{
        {QStringLiteral("khmc"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("ljdh"), QStringLiteral("零件编码"), 110},
        {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 160},
        {QStringLiteral("cbdj"), QStringLiteral("成本单价"), 80, A::Right, true, false, true},
        {QStringLiteral("xsdj"), QStringLiteral("销售单价"), 80, A::Right, true, false, true},
        {QStringLiteral("sl"), QStringLiteral("数量"), 60, A::Right, true},
        {QStringLiteral("cx"), QStringLiteral("车型"), 80},
        {QStringLiteral("cd"), QStringLiteral("产地"), 70},
    };
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM kv_jbxx_ljckje"), cols, QStringLiteral("id"));
}

Filter ReferencePriceRules::filter(const PriceFilter& in) {
    Filter f;
    // Trimming first makes a box holding only spaces count as empty, so it adds no condition.
    f.field(in.exact, QStringLiteral("khmc"), in.khmc.trimmed());
    f.field(in.exact, QStringLiteral("ljdh"), in.ljdh.trimmed());
    f.name(in.exact, in.ljmc.trimmed(), QStringLiteral("ljmc"), QStringLiteral("ljmc_ty"), QStringLiteral("wbdm"));
    return f;
}

// Amounts are returned as stored, without reformatting. save reads the row through this method
// again to compare it with `asRead`, so an untouched row must give the same texts both times.
std::optional<ReferencePrice> ReferencePriceRules::load(qint64 id) const {
    const auto row = s_.conn().selectOne(QStringLiteral("SELECT * FROM kv_jbxx_ljckje WHERE id = :id"), {{QStringLiteral(":id"), id}});
    if (!row) return std::nullopt;
    auto t = [&](const char* c) { return row->text(QLatin1String(c)); };
    ReferencePrice p;
    p.id = row->id();
    p.khmc = t("khmc");
    p.ljdh = t("ljdh");
    p.ljmc = t("ljmc");
    p.cbdj = t("cbdj");
    p.xsdj = t("xsdj");
    p.sl = t("sl");
    p.cx = t("cx");
    p.cd = t("cd");
    return p;
}

qint64 ReferencePriceRules::sharedId(qint64 id) const {
    // Should several copies carry the same link, the one with the lowest id is returned.
    return s_.connAll()
        .scalar(QStringLiteral("SELECT id FROM kv_jbxx_ljckje_all WHERE ") + kLinkCondition + QStringLiteral(" ORDER BY id LIMIT 1"),
                link(s_, id))
        .toLongLong();
}

Result<qint64> ReferencePriceRules::save(const ReferencePrice& p, const std::optional<ReferencePrice>& asRead) {
    return capture([&]() -> qint64 {
        const QString ljmc = p.ljmc.trimmed();
        if (ljmc.isEmpty()) throw Error(kNameEmpty, QStringLiteral("ljmc"));
        // The whole map is built before writeBoth, so a bad amount is refused while no transaction
        // is open.
        Params v;
        v.insert(QStringLiteral("khmc"), p.khmc.trimmed());
        putCode(v, p.ljdh.trimmed());
        putName(s_, v, ljmc);
        v.insert(QStringLiteral("cbdj"), amountText(p.cbdj, "cbdj", "成本单价", limits::kPriceDigits));
        v.insert(QStringLiteral("xsdj"), amountText(p.xsdj, "xsdj", "销售单价", limits::kPriceDigits));
        v.insert(QStringLiteral("sl"), amountText(p.sl, "sl", "数量", limits::kQuantityDigits));
        v.insert(QStringLiteral("cx"), p.cx.trimmed());
        v.insert(QStringLiteral("cd"), p.cd.trimmed());
        putStamp(s_, v);

        qint64 id = p.id;
        // `id` is captured by reference: a new price gets its number inside the transaction, and
        // the method returns it after the commits.
        writeBoth(s_, [&](Database& own, Database& shared) {
            if (id == 0) {
                id = own.insertRow(kPrices, v);
                shared.insertRow(kShared, sharedValues(s_, v, id));
                return;
            }
            // load uses the same connection as `own`, so the row is compared within the
            // transaction that then updates it.
            if (const Status same = unchangedSinceRead(asRead, id, [&](qint64 at) { return load(at); },
                                                       changedMeanwhile(QStringLiteral("参考价格")));
                !same)
                throw same.error();
            if (own.updateRow(kPrices, id, v) != 1)
                throw Error(QStringLiteral("该参考价格已不存在（可能已被其他用户删除），修改没有保存！"));
            const Params sv = sharedValues(s_, v, id);
            // No row changed means the copy is missing; `sv` holds all its columns, link included,
            // and so is enough to create it afresh.
            if (updateWhere(shared, kShared, sv, kLinkCondition, link(s_, id)) == 0) shared.insertRow(kShared, sv);
        });
        return id;
    });
}

Status ReferencePriceRules::remove(qint64 id) {
    return capture([&] {
        writeBoth(s_, [&](Database& own, Database& shared) {
            // The number of copies deleted is not checked, so a price whose copy is missing can
            // still be deleted.
            shared.exec(QStringLiteral("DELETE FROM kv_jbxx_ljckje_all WHERE ") + kLinkCondition, link(s_, id));
            // Throwing here also keeps the deletion above from being committed.
            if (own.exec(QStringLiteral("DELETE FROM kv_jbxx_ljckje WHERE id = :id"), {{QStringLiteral(":id"), id}}) != 1)
                throw Error(QStringLiteral("该参考价格已不存在（可能已被其他用户删除）！"));
        });
    });
}

Result<int> ReferencePriceRules::removeAll() {
    return capture([&] {
        int removed = 0;
        writeBoth(s_, [&](Database& own, Database& shared) {
            // The shared table is cleared by account set because other sets' rows lie in it too,
            // while the set's own table can be emptied without a condition. Unlike in remove,
            // finding nothing is no error and gives 0.
            SharedPrices::removeSet(shared, s_.login().accountSetDb);
            removed = own.exec(QStringLiteral("DELETE FROM kv_jbxx_ljckje"));
        });
        return removed;
    });
}

int ReferencePriceRules::importSheet(const ImportSheet& sheet, const ColumnMap& map) {
    // The sheet is read in full before writing starts. There is no capture around this method, so
    // errors reach the caller as exceptions.
    const QList<ImportRow> rows = importRows(importDefinition(), sheet, map);
    if (rows.isEmpty()) return 0;
    const QString zero = QStringLiteral("0");
    writeBoth(s_, [&](Database& own, Database& shared) {
        for (const ImportRow& row : rows) {
            Params v;
            for (const char* c : {"khmc", "cx", "cd"}) {
                const QString col = QString::fromLatin1(c);
                if (row.has(col)) v.insert(col, row.text(col));
            }
            // An unmapped part code skips putCode altogether; calling it with an empty text would
            // store "@@" in `ljdh_ty` instead of leaving the column out.
            if (row.has(QStringLiteral("ljdh"))) putCode(v, row.text(QStringLiteral("ljdh")));
            putName(s_, v, row.text(QStringLiteral("ljmc")));
            for (const char* c : {"cbdj", "xsdj", "sl"}) {
                const QString col = QString::fromLatin1(c);
                // Mapped amounts get the same fmt::amount form as in save, so typed and imported
                // prices are stored alike.
                v.insert(col, row.has(col) ? fmt::amount(row.number(col)) : zero);
            }
            putStamp(s_, v);
            const qint64 id = own.insertRow(kPrices, v);
            shared.insertRow(kShared, sharedValues(s_, v, id));
        }
    });
    return static_cast<int>(rows.size());
}

}  // namespace kv
