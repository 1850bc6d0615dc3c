/*
 * Maintains six small dictionaries with one set of rules driven by descriptions instead of
 * separate code per table. repairDictionaries builds the descriptions once, each with the boxes,
 * list columns and flags of its sheet. An entry maps box names to texts: check judges it by field
 * kind, values turns it into table columns for add and change, and read turns a stored row back
 * into an entry. values relies on check having run first, so a new way of saving has to keep that
 * order.
 */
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

// Box and column are given separately because they can differ: the note boxes of the sheets are
// `bz`, `bz1`, `bz2` and so on, while the column is `bz` in each table. Labels go through UTF-8,
// as they hold Chinese text; Latin-1 would garble them.
RepairField f(const char* box, const char* column, const char* label, K kind = K::Text) {
    return {QString::fromLatin1(box), QString::fromLatin1(column), QString::fromUtf8(label), kind};
}

ListColumn col(const char* field, const char* title, int width, A align = A::Left, bool numeric = false, bool money = false) {
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width, align, numeric};
    c.money = money;
    return c;
}

}  // namespace

// The pointer leads into `fields` and is valid only as long as that list is unchanged. An unknown
// box gives null, which the caller has to test for.
const RepairField* RepairDictionary::field(const QString& box) const {
    for (const RepairField& x : fields)
        if (x.box == box) return &x;
    return nullptr;
}

const QList<RepairDictionary>& repairDictionaries() {
    // Built on the first call and kept until the program ends, so references to a dictionary and
    // pointers from field() into it can be held.
    static const QList<RepairDictionary> v = [] {
        // The sheet `index` of the window: its caption, table, tab and hidden id box, and the name
        // column with its ShortCode twin ("" for none).
        const auto sheet = [](const char* caption, const char* table, int index, const char* name) {
            RepairDictionary r;
            r.caption = QString::fromUtf8(caption);
            r.table = QString::fromLatin1(table);
            // Tabs count from 1 but id boxes from 0: index 0 gives "TabSheet1" and "id0", index 5
            // gives "TabSheet6" and "id5".
            r.tabName = QStringLiteral("TabSheet%1").arg(index + 1);
            r.idBox = QStringLiteral("id%1").arg(index);
            if (*name) {
                r.nameColumn = QString::fromLatin1(name);
                r.shortCodeColumn = r.nameColumn + QStringLiteral("_ty");
            }
            return r;
        };
        // A class list: the name, its ShortCode and a note.
        const auto classes = [&sheet](const char* caption, const char* table, int index, const char* name) {
            RepairDictionary r = sheet(caption, table, index, name);
            // f takes plain C strings, so the composed names are kept in named byte arrays that
            // live until f has copied them. For index 3 the note box becomes "bz3".
            const QByteArray ty = QByteArray(name) + "_ty";
            const QByteArray note = "bz" + QByteArray::number(index);
            r.fields = {f(name, name, caption, K::Name), f(ty.constData(), ty.constData(), "简码", K::ShortCode), f(note.constData(), "bz", "备注")};
            r.columns = {col(name, caption, 180), col("bz", "备注", 200)};
            return r;
        };
        QList<RepairDictionary> d;
        RepairDictionary wxxm = sheet("维修项目", "kv_zd_wxxm", 0, "wxxmmc");
        wxxm.fields = {f("wxxmbm", "wxxmbm", "维修项目代码"), f("wxxmmc", "wxxmmc", "维修项目名称", K::Name),
                       f("wxxmmc_ty", "wxxmmc_ty", "简码", K::ShortCode), f("bzgs", "bzgs", "标准工时", K::Hours),
                       f("khgs", "khgs", "考核工时", K::Hours), f("gsf", "gsf", "金额", K::Amount),
                       f("tcbl", "tcbl", "提成比例(%)", K::Percent), f("bz", "bz", "备注")};
        // Makes values() store `wbdm` as well, so the table needs that column and the sheet a
        // field of kind Name.
        wxxm.wubi = true;
        // `tcbl_pct` is no column of the table: listQuery computes it from `tcbl`, and the two
        // names must stay the same.
        wxxm.columns = {col("wxxmbm", "维修项目代码", 100), col("wxxmmc", "维修项目名称", 160),
                        col("bzgs", "标准工时", 70, A::Right, true), col("khgs", "考核工时", 70, A::Right, true),
                        col("gsf", "金额", 80, A::Right, true, true), col("tcbl_pct", "提成比例", 70, A::Right, true),
                        col("bz", "备注", 140)};
        d << wxxm;

        RepairDictionary qtxm = sheet("其它项目", "kv_zd_qtxm", 1, "qtxmmc");
        qtxm.fields = {f("qtxmbm", "qtxmbm", "其它项目代码"), f("qtxmmc", "qtxmmc", "其它项目名称", K::Name),
                       f("qtxmmc_ty", "qtxmmc_ty", "简码", K::ShortCode), f("je", "je", "金额", K::Amount),
                       f("bz1", "bz", "备注")};
        qtxm.wubi = true;
        qtxm.columns = {col("qtxmbm", "其它项目代码", 100), col("qtxmmc", "其它项目名称", 180),
                        col("je", "金额", 80, A::Right, true, true), col("bz", "备注", 160)};
        d << qtxm;

        // Department, workshop and team have kinds of their own, yet values() stores their texts
        // unchanged like plain text, and check() accepts them empty.
        RepairDictionary wxry = sheet("维修人员", "kv_zd_wxry", 2, "ryxm");
        wxry.fields = {f("rybm", "rybm", "人员编码"), f("ryxm", "ryxm", "人员姓名", K::Name),
                       f("ryxm_ty", "ryxm_ty", "简码", K::ShortCode), f("bm", "bm", "部门", K::Department),
                       f("cj", "cj", "车间", K::Workshop), f("banzu", "banzu", "班组", K::Team), f("bz2", "bz", "备注")};
        wxry.wubi = true;
        wxry.columns = {col("rybm", "人员编码", 80), col("ryxm", "人员姓名", 100), col("bm", "部门", 90),
                        col("cj", "车间", 70), col("banzu", "班组", 70), col("bz", "备注", 140)};
        d << wxry;

        d << classes("维修分类", "kv_zd_wxfl", 3, "wxfl");
        RepairDictionary tsfl = classes("投诉分类", "kv_zd_tsfl", 4, "tsfl");
        tsfl.focusOnShow = false;
        d << tsfl;

        // With no name column there is no ShortCode and no `wbdm`, and a save writes the single
        // column `se`. The kind TaxRate makes check() demand a value here, as Name does on the
        // other sheets.
        RepairDictionary se = sheet("税金", "kv_zd_se", 5, "");
        se.fields = {f("se", "se", "税金", K::TaxRate)};
        se.focusOnShow = false;
        se.keys = false;
        se.columns = {col("se", "税金", 120, A::Right, true)};
        d << se;
        return d;
    }();
    return v;
}

// Yields one column for each described field, plus `wbdm` where the dictionary asks for it. A box
// missing from the entry counts as empty and is still written, so a change needs the complete
// entry, not just the boxes that were edited.
Params RepairDefinitionRules::values(const RepairEntry& entry) const {
    Params p;
    for (const RepairField& x : d_.fields) {
        const QString text = entry.value(x.box);
        switch (x.kind) {
            // The prefix is added on every save and read() takes it off again: "ABC" is stored as
            // "@@ABC" and shown as "ABC". An empty box is stored as "@@".
            case K::ShortCode: p.insert(x.column, QStringLiteral("@@") + text.trimmed()); break;
            case K::Amount: {
                // Checked before (check): empty, or a number.
                const auto m = Money::parse(text);
                p.insert(x.column, m ? fmt::amount(*m) : QStringLiteral("0"));
                break;
            }
            // A blank percentage becomes "0", which the list then shows as "0%"; a row whose
            // stored percentage is empty shows nothing.
            case K::Percent: p.insert(x.column, text.trimmed().isEmpty() ? QStringLiteral("0") : fmt::typedNumber(text)); break;
            // Unlike amounts and percentages, empty hours stay empty and do not become "0". A
            // typed ".5" is stored as "0.5".
            case K::Hours:
            case K::TaxRate:
                // Checked before (check): empty, or a number, kept with a digit on each side of its point.
                p.insert(x.column, Money::parse(text) ? fmt::typedNumber(text) : text);
                break;
            default: p.insert(x.column, text); break;
        }
    }
    // The code is worked out anew from the name on every save, so it follows a renamed row; the
    // dialog has no box for it.
    if (d_.wubi)
        for (const RepairField& x : d_.fields)
            if (x.kind == K::Name) p.insert(QStringLiteral("wbdm"), s_.wubi().code(entry.value(x.box)));
    return p;
}

// Returns the first failure only, with its box, so the caller can tell which input is meant.
// Missing names are reported before bad numbers, even when the bad number stands in an earlier
// box.
Status RepairDefinitionRules::check(const RepairEntry& entry) const {
    // A row without its name is offered to the repair order as an empty choice, and a change
    // must never blank a row the workshop picks from.
    for (const RepairField& x : d_.fields)
        if ((x.kind == K::Name || x.kind == K::TaxRate) && entry.value(x.box).trimmed().isEmpty())
            return Error(QStringLiteral("【") + x.label + QStringLiteral("】不能为空！"), x.box);
    // An amount shown as it was stored ("面议") is saved again only as a number typed over it,
    // never as 0; hours, a commission percentage and a tax rate are read as numbers too (the
    // commission, the order's tax, the footers), and a box that takes a sign or a point while it
    // is typed may hold one alone ("-", "."): neither is saved.
    for (const RepairField& x : d_.fields) {
        const bool figure = x.kind == K::Amount || x.kind == K::Hours || x.kind == K::Percent || x.kind == K::TaxRate;
        // Blank figures pass, since values() has a form for them; a blank tax rate was already
        // refused by the first loop.
        if (figure && !entry.value(x.box).trimmed().isEmpty() && !Money::parse(entry.value(x.box)))
            return Error(QStringLiteral("【") + x.label + QStringLiteral("】必须是数字！"), x.box);
    }
    return Status::ok();
}

// A failed check is thrown here, while change() returns it as a Status; callers have to handle the
// two differently.
qint64 RepairDefinitionRules::add(const RepairEntry& entry) {
    if (const Status c = check(entry); !c) throw c.error();
    Database& db = s_.conn();
    Transaction tx(db);
    const qint64 id = db.insertRow(d_.table, values(entry));
    tx.commit();
    return id;
}

Status RepairDefinitionRules::change(qint64 id, const RepairEntry& entry, const std::optional<RepairEntry>& asRead) {
    // Errors about the row as a whole name the first box of the sheet, so each dictionary must
    // describe at least one field.
    if (id <= 0) return Error(kNothingSelected, d_.fields.first().box);
    if (const Status c = check(entry); !c) return c;
    Database& db = s_.conn();
    Transaction tx(db);
    // read() uses the connection the transaction is on, so the comparison and the update belong
    // together. The error is rebuilt to add a box to its message, and returning here leaves the
    // transaction uncommitted.
    if (const Status same = unchangedSinceRead(asRead, id, [&](qint64 at) { return read(at); }, changedMeanwhile(d_.caption)); !same)
        return Error(same.message(), d_.fields.first().box);
    const int changed = db.updateRow(d_.table, id, values(entry));
    tx.commit();
    // A count of 0 is taken to mean that the row is gone. The commit before it does no harm, as
    // nothing was changed.
    if (changed == 0) return Error(kRowGone, d_.fields.first().box);
    return Status::ok();
}

void RepairDefinitionRules::remove(qint64 id) {
    Database& db = s_.conn();
    {
        // The inner block ends the transaction before the log is written, so a deletion that fails
        // leaves no log entry, and a failing log does not bring the row back.
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM %1 WHERE id = :id").arg(checkedIdentifier(d_.table)), {{QStringLiteral("id"), id}});
        tx.commit();
    }
    writeLog(s_, d_.caption + QStringLiteral("(删除)"));
}

// Gives the boxes of the description only; `wbdm` and other columns stay out. change() compares
// this same form with `asRead`, so altering how a field is read affects that test as well.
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
    // The percentage is built in a subquery so that the list can treat `tcbl_pct` as an ordinary
    // column. A stored "15" becomes "15%"; NULL and empty text both give an empty text, where a
    // plain `tcbl || '%'` would show a lone "%" for the latter.
    if (d_.table == QStringLiteral("kv_zd_wxxm"))
        from = QStringLiteral("FROM (SELECT *, CASE WHEN COALESCE(tcbl, '') = '' THEN '' ELSE tcbl || '%' END AS tcbl_pct "
                              "FROM kv_zd_wxxm) AS t");
    return std::make_unique<ListQuery>(s_.conn(), from, d_.columns, QStringLiteral("id DESC"));
}

// Departments come from the account set's table in the order of their ids, and rows with an empty
// name are left out. Workshops and teams below are fixed lists that need no database.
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
