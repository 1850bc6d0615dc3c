/*
 * Loads and saves the settings screen's blocks (company, footer lines, parameters, print settings)
 * and keeps the list of print pictures, working through the session's database connection. A block
 * is read from the newest row of its table and turned into a struct by a converter; the same
 * converter later serves the save to find out whether the row still matches what the tab read.
 * Saving a company, parameter or print block runs from the log row through writeRow, which opens
 * the transaction, calls that guard and only then edits or appends. Footer lines and pictures run
 * their own transactions, because they address one known row.
 */
#include "admin/settingsrules.h"

#include "db/database.h"
#include "db/rowcheck.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/entrylimits.h"
#include "text/money.h"

#include <QRegularExpression>

#include <functional>
#include <tuple>

namespace kv {

// Shared by the company, footer and parameter saves as the text for a failed database write; the
// save adds the field name the error belongs to.
const QString SettingsRules::kSaveFailed = QStringLiteral("添加数据产生错误");

namespace {

// The settings tables. The footer lines zj1 to zj8 live in the company table too, so saveCompany
// and saveFooter write different columns of the same row.
const QString kCompany = QStringLiteral("vm64_xtxz_qyxx");
const QString kParameters = QStringLiteral("vm64_xtsz_xtcs");
const QString kPrint = QStringLiteral("vm64_xtsz_cstwo");

// The highest id counts as the current settings, so older rows may stay in the table without being
// read here. A table name cannot be bound as a parameter; it is put into the text after
// checkedIdentifier. No row gives an empty optional, which the loaders turn into a default block.
std::optional<Row> newest(Database& db, const QString& table) {
    return db.selectOne(QStringLiteral("SELECT * FROM %1 ORDER BY id DESC LIMIT 1").arg(checkedIdentifier(table)));
}

// Edits the row `id` when it is still there, else appends one; returns the id written. `check`
// runs first inside the write's transaction.
qint64 writeRow(Database& db, const QString& table, qint64 id, const Params& values, const std::function<void()>& check) {
    // The transaction opens before the check, so the comparison and the write belong together.
    // With the check outside it, another station could save between the two and be overwritten.
    Transaction tx(db);
    // A check that throws leaves here, before anything is written and before the commit.
    check();
    qint64 written = id;
    // An id of 0 means the tab found no row, so no update is tried. An id such as 7 whose row has
    // been deleted makes updateRow return 0, and the values are appended instead; the caller then
    // gets the new id, not 7, and must keep that one for its next save.
    if (id <= 0 || db.updateRow(table, id, values) == 0) written = db.insertRow(table, values);
    tx.commit();
    return written;
}

// The guard of a block's save, inside its transaction: the newest row of `table` must still be
// the block the tab read (a table that had no row must still have none). A table left without
// rows passes: the save appends one.
template <class Block>
void requireNewestAsRead(Database& db, const QString& table, const std::optional<Block>& asRead, Block (*of)(const Row&),
                         const QString& noun) {
    // Without the block as it was read there is nothing to compare, and the save goes ahead
    // unconditionally.
    if (!asRead) return;
    // Read again through the same connection, now inside the transaction that writeRow has opened.
    const auto row = newest(db, table);
    // Equality covers the id as well as the texts. A tab that read row 7 is refused once row 8
    // exists, even with the same texts; a tab that read no row holds id 0 and is refused as soon
    // as a row has come. The stored row goes through the same converter as at loading, so values
    // the converter evens out do not count as a change.
    if (row && !(of(*row) == *asRead)) throw Error(changedMeanwhile(noun));
}

// The pairs tie a member to its column. A new field needs its pair here and its entry in
// saveCompany: with the entry alone, the block would load it empty and the next save would store
// that emptiness.
CompanyBlock companyOf(const Row& row) {
    CompanyBlock b;
    b.id = row.id();
    for (auto [member, column] : std::initializer_list<std::pair<QString CompanyBlock::*, const char*>>{
             {&CompanyBlock::bmmc, "bmmc"}, {&CompanyBlock::qymc, "qymc"}, {&CompanyBlock::dz, "dz"},
             {&CompanyBlock::dh, "dh"},     {&CompanyBlock::cz, "cz"},     {&CompanyBlock::khyh, "khyh"},
             {&CompanyBlock::zh, "zh"},     {&CompanyBlock::sh, "sh"},     {&CompanyBlock::dzyx, "dzyx"},
             {&CompanyBlock::yb, "yb"},     {&CompanyBlock::wz, "wz"},     {&CompanyBlock::zjxx, "zjxx"}})
        b.*member = row.text(QLatin1String(column));
    // The id travels with the texts, as saveCompany edits the row it names and the guard compares
    // it.
    return b;
}

// Unlike the other two converters this one cleans what it reads: texts are taken as stored, the
// cost rule must be one of three values, and flags become exactly "1" or "0".
ParameterBlock parametersOf(const Row& row) {
    ParameterBlock b;
    b.id = row.id();
    for (auto [member, column] : std::initializer_list<std::pair<QString ParameterBlock::*, const char*>>{
             {&ParameterBlock::xsjg, "xsjg"},       {&ParameterBlock::pfjg, "pfjg"},
             {&ParameterBlock::tbjg, "tbjg"},       {&ParameterBlock::kcsx, "kcsx"},
             {&ParameterBlock::kcxx, "kcxx"},       {&ParameterBlock::kv_cbjs, "kv_cbjs"},
             {&ParameterBlock::wx_qz1, "wx_qz1"},   {&ParameterBlock::wx_qz2, "wx_qz2"},
             {&ParameterBlock::sjcs, "sjcs"}})
        b.*member = row.text(QLatin1String(column));
    // A cost rule or a flag outside its values leaves the screen's default.
    const QString jjrk = row.text(QStringLiteral("jjrk"));
    // With a stored "5" or an empty text, b.jjrk keeps the "1" it was constructed with.
    if (jjrk == u"0" || jjrk == u"1" || jjrk == u"2") b.jjrk = jjrk;
    // Only an exact "1" switches a flag on; an empty text or "2" reads as "0". saveParameters
    // reduces flags in the same way, so a saved flag reads back unchanged.
    for (auto [member, column] : std::initializer_list<std::pair<QString ParameterBlock::*, const char*>>{
             {&ParameterBlock::ljdh, "ljdh"}, {&ParameterBlock::ljmc, "ljmc"}, {&ParameterBlock::cx, "cx"},
             {&ParameterBlock::cd, "cd"},     {&ParameterBlock::kw, "kw"},     {&ParameterBlock::wx_qz2_true, "wx_qz2_true"}})
        b.*member = row.text(QLatin1String(column)) == u"1" ? QStringLiteral("1") : QStringLiteral("0");
    // The first prefix is fixed as switched on whatever the row holds, and saveParameters writes
    // "1" for it too.
    b.wx_qz1_true = QStringLiteral("1");
    return b;
}

// The texts are taken over as stored, without the reduction to 是 or 否 that savePrint applies when
// writing. The defaults of PrintBlock therefore show only when the table has no row; a column that
// is empty in an existing row stays empty.
PrintBlock printOf(const Row& row) {
    PrintBlock b;
    b.id = row.id();
    for (auto [member, column] : std::initializer_list<std::pair<QString PrintBlock::*, const char*>>{
             {&PrintBlock::kv_dyhb, "kv_dyhb"}, {&PrintBlock::kv_dybt, "kv_dybt"}, {&PrintBlock::kv_dycx, "kv_dycx"},
             {&PrintBlock::kv_dycd, "kv_dycd"}, {&PrintBlock::kv_dyhw, "kv_dyhw"}, {&PrintBlock::kv_dyys, "kv_dyys"},
             {&PrintBlock::kv_font, "kv_font"}, {&PrintBlock::kv_btys, "kv_btys"}, {&PrintBlock::kv_size, "kv_size"},
             {&PrintBlock::kv_hhjj, "kv_hhjj"}, {&PrintBlock::kv_dyj, "kv_dyj"},   {&PrintBlock::kv_zzs, "kv_zzs"},
             {&PrintBlock::kv_tzs, "kv_tzs"},   {&PrintBlock::kv_ztdx_tz, "kv_ztdx_tz"}})
        b.*member = row.text(QLatin1String(column));
    return b;
}

// A price factor: a decimal number above 0 ("1", "1.2", ".5").
bool isPositiveFactor(const QString& text) {
    // The pattern fixes the notation before any parsing: digits with an optional point, or a point
    // followed by digits. It refuses "-1", "1e3", "1,5" and a number with a blank in front.
    static const QRegularExpression re(QStringLiteral(R"(^(\d+\.?\d*|\.\d+)$)"));
    if (!re.match(text).hasMatch()) return false;
    // "0" and "0.00" fit the pattern, so being above zero has to be tested on the parsed amount. A
    // text that Money cannot parse is refused as well.
    const auto m = Money::parse(text);
    return m && *m > Money();
}

// One to six digits, so 0 to 999999. An empty text, "-1", "2.5" and "1000000" are refused; leading
// zeros are accepted.
bool isWholeNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"(^\d{1,6}$)"));
    return re.match(text).hasMatch();
}

}  // namespace

// With an empty table the tab gets a blank block of id 0, and that id makes the first save append
// a row.
CompanyBlock SettingsRules::loadCompany() {
    const auto row = newest(session_.conn(), kCompany);
    return row ? companyOf(*row) : CompanyBlock();
}

Result<qint64> SettingsRules::saveCompany(const CompanyBlock& b, const std::optional<CompanyBlock>& asRead) {
    writeLog(session_, QStringLiteral("企业信息(保存)"));
    const Params values{{QStringLiteral("bmmc"), b.bmmc}, {QStringLiteral("qymc"), b.qymc}, {QStringLiteral("dz"), b.dz},
                        {QStringLiteral("dh"), b.dh},     {QStringLiteral("cz"), b.cz},     {QStringLiteral("khyh"), b.khyh},
                        {QStringLiteral("zh"), b.zh},     {QStringLiteral("sh"), b.sh},     {QStringLiteral("dzyx"), b.dzyx},
                        {QStringLiteral("yb"), b.yb},     {QStringLiteral("wz"), b.wz},     {QStringLiteral("zjxx"), b.zjxx}};
    // The footer columns are not among the values, so editing an existing company row leaves its
    // zj1 to zj8 alone.
    Database& db = session_.conn();
    try {
        return writeRow(db, kCompany, b.id, values,
                        [&] { requireNewestAsRead(db, kCompany, asRead, &companyOf, QStringLiteral("企业信息")); });
    } catch (const DbError&) {
        // A database failure gets the general text and points at the first field, while the
        // guard's refusal below keeps its own words.
        return Error(kSaveFailed, QStringLiteral("bmmc"));
    } catch (const Error& e) {
        return e;
    }
}

// The id is set even when no such row exists; the eight lines are then empty.
FooterNotes SettingsRules::loadFooter(qint64 companyId) {
    FooterNotes n;
    n.id = companyId;
    const auto row = session_.conn().selectOne(QStringLiteral("SELECT * FROM vm64_xtxz_qyxx WHERE id=:id"),
                                               {{QStringLiteral("id"), companyId}});
    if (!row) return n;
    // Column numbers start at 1 and list positions at 0: lines[0] comes from zj1, lines[7] from
    // zj8.
    for (int i = 0; i < 8; ++i) n.lines[i] = row->text(QStringLiteral("zj%1").arg(i + 1));
    return n;
}

Status SettingsRules::saveFooter(const FooterNotes& notes, const std::optional<FooterNotes>& asRead) {
    Params values;
    // value(i) yields an empty text beyond the end of the list, so a shorter list clears the
    // remaining columns instead of failing.
    for (int i = 0; i < 8; ++i) values.insert(QStringLiteral("zj%1").arg(i + 1), notes.lines.value(i));
    int changed = 0;
    try {
        Transaction tx(session_.conn());
        // loadFooter uses the same connection, so it reads inside this transaction. Only the eight
        // lines and the id are compared; a change to the company's other columns does not stop a
        // footer save.
        if (asRead && notes.id > 0 && !(loadFooter(notes.id) == *asRead))
            return Error(changedMeanwhile(QStringLiteral("注脚信息")));
        // No row is appended here, unlike in writeRow: footer lines belong to an existing company
        // row, and with an id of 0 the count stays 0.
        if (notes.id > 0) changed = session_.conn().updateRow(kCompany, notes.id, values);
        tx.commit();
    } catch (const DbError&) {
        return Error(kSaveFailed, QStringLiteral("zj1"));
    }
    // Zero covers both an id that was not set and a row that has gone.
    if (changed == 0) return Error(kSaveFailed, QStringLiteral("zj1"));
    return Status::ok();
}

ParameterBlock SettingsRules::loadParameters() {
    const auto row = newest(session_.conn(), kParameters);
    return row ? parametersOf(*row) : ParameterBlock();
}

// The checks stop at the first failure and name the field it belongs to. They come before the log
// row and the database access, so refused input leaves no trace.
Result<qint64> SettingsRules::saveParameters(const ParameterBlock& b, const std::optional<ParameterBlock>& asRead) {
    // Holds a reference to the text in the block, which is sound because the array lives only
    // during this call.
    struct Factor {
        const QString& value;
        const char* field;
        const char* empty;
        const char* bad;
    };
    const Factor factors[] = {
        {b.xsjg, "xsjg", "零售价格系数不能为空！", "零售价格系数必须是大于0的数字！"},
        {b.pfjg, "pfjg", "批发价格系数不能为空！", "批发价格系数必须是大于0的数字！"},
        {b.tbjg, "tbjg", "调拨价格系数不能为空！", "调拨价格系数必须是大于0的数字！"},
    };
    // Emptiness is tested on the trimmed text, the number on the text as typed: "  " gives the
    // message for an empty factor, " 1.2" the one for a bad number.
    for (const Factor& f : factors) {
        if (f.value.trimmed().isEmpty()) return Error(QString::fromUtf8(f.empty), QString::fromLatin1(f.field));
        if (!isPositiveFactor(f.value)) return Error(QString::fromUtf8(f.bad), QString::fromLatin1(f.field));
    }
    if (b.kcsx.isEmpty()) return Error(QStringLiteral("库存上限不能为空！"), QStringLiteral("kcsx"));
    if (b.kcxx.isEmpty()) return Error(QStringLiteral("库存下限不能为空！"), QStringLiteral("kcxx"));
    // Both limits are held to the digits allowed for a quantity, and the message carries the
    // caption of the one that failed.
    for (const auto& [value, field, caption] : {std::tuple{&b.kcsx, "kcsx", "库存上限"}, std::tuple{&b.kcxx, "kcxx", "库存下限"}})
        if (const auto m = Money::parse(*value); m && !limits::within(*m, limits::kQuantityDigits))
            return limits::outOfRange(QString::fromUtf8(caption), QString::fromLatin1(field));
    if (b.wx_qz1.isEmpty()) return Error(QStringLiteral("前缀一不能为空！"), QStringLiteral("wx_qz1"));
    if (b.wx_qz2.isEmpty()) return Error(QStringLiteral("前缀二不能为空！"), QStringLiteral("wx_qz2"));
    // The only check that names no field: the tax value is hidden and is just carried along from
    // the row.
    if (b.sjcs.isEmpty()) return Error(QStringLiteral("税金值不能为空！"));
    const auto on = [](const QString& flag) { return flag == u"1"; };
    // The flag kw does not count here. With kw alone set to "1" the save is still refused, since
    // one of the other four has to be on.
    if (!on(b.ljdh) && !on(b.ljmc) && !on(b.cx) && !on(b.cd))
        return Error(QStringLiteral("入库匹配标准不能为空，至少选择一项！"), QStringLiteral("ljdh"));

    writeLog(session_, QStringLiteral("系统参数(保存)"));
    const auto flag = [&](const QString& f) { return on(f) ? QStringLiteral("1") : QStringLiteral("0"); };
    const Params values{{QStringLiteral("xsjg"), b.xsjg},
                        {QStringLiteral("pfjg"), b.pfjg},
                        {QStringLiteral("tbjg"), b.tbjg},
                        {QStringLiteral("kv_cbjs"), b.kv_cbjs.isEmpty() ? QStringLiteral("0") : b.kv_cbjs},
                        {QStringLiteral("jjrk"), b.jjrk},
                        {QStringLiteral("ljdh"), flag(b.ljdh)},
                        {QStringLiteral("ljmc"), flag(b.ljmc)},
                        {QStringLiteral("cx"), flag(b.cx)},
                        {QStringLiteral("cd"), flag(b.cd)},
                        {QStringLiteral("kw"), flag(b.kw)},
                        {QStringLiteral("kcsx"), b.kcsx},
                        {QStringLiteral("kcxx"), b.kcxx},
                        {QStringLiteral("wx_qz1_true"), QStringLiteral("1")},
                        {QStringLiteral("wx_qz2_true"), flag(b.wx_qz2_true)},
                        {QStringLiteral("wx_qz1"), b.wx_qz1},
                        {QStringLiteral("wx_qz2"), b.wx_qz2},
                        {QStringLiteral("sjcs"), b.sjcs}};
    Database& db = session_.conn();
    try {
        // The guard compares cleaned blocks: a stored flag of "" and one of "0" are equal to it,
        // as parametersOf reads both as "0".
        return writeRow(db, kParameters, b.id, values,
                        [&] { requireNewestAsRead(db, kParameters, asRead, &parametersOf, QStringLiteral("系统参数")); });
    } catch (const DbError&) {
        return Error(kSaveFailed, QStringLiteral("xsjg"));
    } catch (const Error& e) {
        return e;
    }
}

PrintBlock SettingsRules::loadPrint() {
    const auto row = newest(session_.conn(), kPrint);
    return row ? printOf(*row) : PrintBlock();
}

Result<qint64> SettingsRules::savePrint(const PrintBlock& b, const std::optional<PrintBlock>& asRead) {
    writeLog(session_, QStringLiteral("系统参数二(保存)"));
    // Only an exact 是 stays 是; an empty text or "1" is stored as 否.
    const auto yes = [](const QString& v) { return v == u"是" ? QStringLiteral("是") : QStringLiteral("否"); };
    const Params values{{QStringLiteral("kv_dyhb"), yes(b.kv_dyhb)}, {QStringLiteral("kv_dybt"), yes(b.kv_dybt)},
                        {QStringLiteral("kv_dycx"), yes(b.kv_dycx)}, {QStringLiteral("kv_dycd"), yes(b.kv_dycd)},
                        {QStringLiteral("kv_dyhw"), yes(b.kv_dyhw)}, {QStringLiteral("kv_dyys"), b.kv_dyys},
                        {QStringLiteral("kv_font"), b.kv_font},      {QStringLiteral("kv_btys"), b.kv_btys},
                        {QStringLiteral("kv_size"), b.kv_size},      {QStringLiteral("kv_hhjj"), b.kv_hhjj},
                        {QStringLiteral("kv_dyj"), b.kv_dyj},        {QStringLiteral("kv_zzs"), b.kv_zzs},
                        {QStringLiteral("kv_tzs"), b.kv_tzs},        {QStringLiteral("kv_ztdx_tz"), b.kv_ztdx_tz}};
    Database& db = session_.conn();
    try {
        return writeRow(db, kPrint, b.id, values,
                        [&] { requireNewestAsRead(db, kPrint, asRead, &printOf, QStringLiteral("打印设置")); });
    } catch (const DbError&) {
        // A database failure goes on to the caller as an exception here, where the company and
        // parameter saves turn it into a result. Callers have to be ready for both.
        throw;
    } catch (const Error& e) {
        return e;
    }
}

// Slots are stored as text, hence the cast in the sort: as text "10" would come before "2". Rows
// with the same slot follow in row order.
std::vector<PictureRow> SettingsRules::pictures() {
    std::vector<PictureRow> out;
    for (const Row& r : session_.conn().select(
             QStringLiteral("SELECT rowid AS kv_row, PHOTO, xh, Hd_mc, Hd_width, Hd_height, p_top, p_left "
                            "FROM vm64_xtxz_photo ORDER BY CAST(xh AS NUMERIC), rowid"))) {
        PictureRow p;
        p.rowId = r.value(QStringLiteral("kv_row")).toLongLong();
        p.photo = r.value(QStringLiteral("PHOTO")).toByteArray();
        p.xh = r.text(QStringLiteral("xh"));
        p.name = r.text(QStringLiteral("Hd_mc"));
        p.width = r.text(QStringLiteral("Hd_width"));
        p.height = r.text(QStringLiteral("Hd_height"));
        p.top = r.text(QStringLiteral("p_top"));
        p.left = r.text(QStringLiteral("p_left"));
        out.push_back(std::move(p));
    }
    return out;
}

Result<int> SettingsRules::addPicture(const PictureUpload& up) {
    writeLog(session_, QStringLiteral("系统参数二(保存微标)"));
    Database& db = session_.conn();
    Transaction tx(db);  // the slot and its row together: two stations never take one slot
    // The new slot is one above the highest, not the first gap: slots 1, 2 and 5 give 6. COALESCE
    // makes an empty table start at 1.
    const int slot = db.scalar(QStringLiteral("SELECT COALESCE(MAX(CAST(xh AS INTEGER)), 0) + 1 FROM vm64_xtxz_photo")).toInt();
    // Tested before the upload itself, so a full list is reported even when no picture was chosen.
    if (slot > kMaxPictures) return Error(QStringLiteral("对不起，徽标最多只能上传六个！"));
    if (up.bytes.isEmpty() || up.fileName.isEmpty()) return Error(QStringLiteral("对不起，请选择您要上传的徽标！"));
    db.exec(QStringLiteral("INSERT INTO vm64_xtxz_photo (PHOTO, xh, Hd_mc, Hd_lx, Hd_width, Hd_height, Hd_sj, p_top, p_left) "
                           "VALUES (:photo, :xh, :mc, :lx, :w, :h, :sj, '2', '2')"),
            {{QStringLiteral("photo"), up.bytes},
             {QStringLiteral("xh"), QString::number(slot)},
             {QStringLiteral("mc"), up.fileName},
             {QStringLiteral("lx"), up.kind.isEmpty() ? QStringLiteral("bmp") : up.kind},
             {QStringLiteral("w"), QString::number(up.width)},
             {QStringLiteral("h"), QString::number(up.height)},
             {QStringLiteral("sj"), session_.clock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
    tx.commit();
    return slot;
}

Status SettingsRules::removePicture(qint64 rowId) {
    // A row that has already gone deletes nothing and still counts as success.
    session_.conn().exec(QStringLiteral("DELETE FROM vm64_xtxz_photo WHERE rowid=:r"), {{QStringLiteral("r"), rowId}});
    return Status::ok();
}

Status SettingsRules::setPicturePosition(qint64 rowId, const QString& top, const QString& left,
                                         const std::optional<PictureRow>& asRead) {
    // The position is checked before the transaction opens, so a typing error costs no lock.
    if (!isWholeNumber(top)) return Error(QStringLiteral("【靠上距离】必须是整数！"), QStringLiteral("p_top"));
    if (!isWholeNumber(left)) return Error(QStringLiteral("【靠左距离】必须是整数！"), QStringLiteral("p_left"));
    Database& db = session_.conn();
    Transaction tx(db);
    if (asRead) {
        const auto row = db.selectOne(QStringLiteral("SELECT p_top, p_left FROM vm64_xtxz_photo WHERE rowid=:r"),
                                      {{QStringLiteral("r"), rowId}});
        // Only the two distances are compared, as texts. A row that has gone passes here and is
        // reported by the update below with its own message.
        if (row && (row->text(QStringLiteral("p_top")) != asRead->top || row->text(QStringLiteral("p_left")) != asRead->left))
            return Error(changedMeanwhile(QStringLiteral("徽标位置")));
    }
    const int changed = db.exec(QStringLiteral("UPDATE vm64_xtxz_photo SET p_top=:t, p_left=:l WHERE rowid=:r"),
                                {{QStringLiteral("t"), top}, {QStringLiteral("l"), left}, {QStringLiteral("r"), rowId}});
    // No row matched the rowid, so the picture was removed after the list was shown.
    if (changed == 0) return Error(QStringLiteral("该徽标已不存在，请重新打开系统设置！"));
    tx.commit();
    return Status::ok();
}

}  // namespace kv
