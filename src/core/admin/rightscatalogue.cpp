/*
 * Holds the tree of user rights as a text table and converts between a set of ticked codes and the
 * stored rights string. build() parses the table into tabs, lines and items; tabs() keeps that
 * result, and codes() flattens it into one ordered list. The other methods work from codes(), so a
 * code absent from the table can be neither stored nor reported as granted. Each derived form is
 * built on first use and then kept for the life of the program.
 */
#include "admin/rightscatalogue.h"

#include "shell/rights.h"

namespace kv {

namespace {

// The catalogue, one editor line per row: tab, indent level, the line's head ("code caption")
// and the items after it, separated by ", ". An item is "code caption", or "[caption]" for a
// sub-group caption that grants nothing.
struct CatalogueLine {
    // Index into kTabCaptions, 0 to 7. build() uses it without a range check.
    int tab;
    // Indent depth: 0 for a main line, 1 for a line below it. It is copied as it stands and
    // nothing here links a line to its parent, so the order of the rows alone shows where it
    // belongs.
    int level;
    // Becomes the first item of the built line, ahead of those in `items`.
    const char* head;
    // An empty string means the line has its head alone. A long list is written as adjacent
    // literals that the language joins into one, so a piece followed by another must end in ", "
    // or two items run together.
    const char* items;
};

// The position is the tab number used in kLines, so inserting or moving a caption means
// renumbering the rows.
const char* const kTabCaptions[] = {"系统管理", "基本信息", "库存管理", "采购管理",
                                    "销售管理", "维修管理", "财务管理", "客户管理"};

// Row order fixes the order of codes() and with it the order of the tokens in a rights string. The
// numbers do not follow the position: qx257 stands between qx2 and qx3. Codes must be written in
// lower case, since contains() lowers what it is asked for, and must not repeat, since codes()
// does not remove duplicates.
const CatalogueLine kLines[] = {
    // 系统管理
    {0, 0, "qx1 系统配置", ""},
    {0, 0, "qx2 系统用户 →", ""},
    {0, 1, "qx257 用户管理 →", "qx3 新增, qx4 修改, qx5 删除, qx6 权限"},
    {0, 1, "qx258 系统日志 →", "qx7 查询, qx8 删除"},
    {0, 0, "qx9 修改密码", ""},
    {0, 0, "qx10 每日提醒 →", "qx11 重设追款日期, qx409 导出"},
    {0, 0, "qx12 数据备份", ""},
    {0, 0, "qx13 数据还原", ""},
    {0, 0, "qx14 数据初始化", ""},
    {0, 0, "qx15 屏幕分辨率", ""},
    {0, 0, "qx16 锁定系统", ""},

    // 基本信息
    {1, 0, "qx590 维修数据定义 →", "qx591 保存, qx592 修改, qx593 删除"},
    {1, 0, "qx17 配件数据定义 →", "qx18 新增, qx19 修改, qx20 删除"},
    {1, 0, "qx21 零件资料定义 →", "qx22 新增, qx23 修改, qx24 删除, qx25 打印, qx26 导出"},
    {1, 0, "qx420 零件参考价格 →", "qx421 保存, qx422 新增, qx425 修改, qx423 单个删除, qx424 全部删除"},
    {1, 0, "qx27 员工工资 →", "qx28 新增, qx29 修改, qx30 删除, qx31 打印, qx32 导出"},
    {1, 0, "qx33 固定资产 →", "qx34 新增, qx35 修改, qx36 删除, qx37 打印, qx38 导出"},
    {1, 0, "qx39 其它支出 →", "qx40 新增, qx41 修改, qx42 删除, qx43 打印, qx44 导出"},
    {1, 0, "qx45 其它收入 →", "qx46 新增, qx47 修改, qx48 删除, qx49 打印, qx50 导出"},

    // 库存管理
    {2, 0, "qx51 库存查询 →", "qx52 修改, qx53 删除, qx54 打印, qx55 导出, qx56 查询调价, qx57 进货历史, qx58 销售历史, qx59 报价历史"},
    {2, 0, "qx60 库存修改 →", "qx61 修改产地, qx62 修改车型, qx63 修改价格, qx64 修改货位, qx65 修改全部"},
    {2, 0, "qx66 库存盘点 →", "qx67 查询, qx68 删除, qx69 盘点"},
    {2, 0, "qx70 盘点查询 →", "qx71 删除, qx72 打印, qx73 导出"},

    // 采购管理
    {3, 0, "qx74 入库单 →",
     "qx399 导入, qx75 转入, qx76 查询, qx77 修改, qx78 删除, qx79 保存, qx80 作废, qx81 打开, qx82 入库, "
     "qx83 销售历史, qx84 进货历史, qx85 往来帐, qx86 供应商资料"},
    {3, 0, "qx87 入库查询 →", "[入库单号 →], qx88 删除, qx89 打印, qx404 打旧单, qx90 导出, [入库配件 →], qx91 打印, qx92 导出"},
    {3, 0, "qx93 订货询价单 →",
     "qx94 订货, qx95 修改, qx96 删除, qx97 保存, qx98 作废, qx99 打开, qx100 开单, qx101 销售历史, qx102 进货历史, "
     "qx103 往来帐, qx104 供应商资料"},
    {3, 0, "qx105 订货询价单查询 →",
     "[订货单号 →], qx106 删除, qx107 打印, qx405 打旧单, qx108 导出, [订货配件 →], qx109 打印, qx110 导出"},
    {3, 0, "qx111 入库调拨单 →",
     "qx398 导入, qx112 转入, qx113 查询, qx114 修改, qx115 删除, qx116 保存, qx117 作废, qx118 打开, qx119 入库, "
     "qx120 销售历史, qx121 进货历史, qx122 往来帐, qx123 供应商资料"},
    {3, 0, "qx124 入库调拨查询 →",
     "[调拨单号 →], qx125 删除, qx126 打印, qx406 打旧单, qx127 导出, [调拨配件 →], qx128 打印, qx129 导出"},
    {3, 0, "qx130 入库退货 →", "qx131 查询, qx132 修改, qx133 删除, qx134 结款, qx135 退货历史, qx136 往来帐目, qx137 供应商档案"},
    {3, 0, "qx138 入库退货查询 →",
     "[入库退货单号 →], qx139 删除, qx140 打印, qx407 打旧单, qx141 导出, [入库退货配件 →], qx142 打印, qx143 导出"},

    // 销售管理
    {4, 0, "qx144 销售单 →",
     "qx145 查询, qx146 急件, qx147 修改, qx148 删除, qx149 保存, qx150 作废, qx151 打开, qx152 结款, qx153 销售历史, "
     "qx154 进货历史, qx155 往来帐, qx156 客户资料"},
    {4, 0, "qx157 销售查询 →",
     "[销售单号 →], qx158 删除, qx159 打印, qx400 打旧单, qx160 导出, [销售配件 →], qx161 打印, qx162 导出, "
     "[销售对帐 →], qx163 删除, qx164 打印, qx165 导出"},
    {4, 0, "qx166 报价单 →",
     "qx167 查询, qx168 急件, qx169 修改, qx170 删除, qx171 保存, qx172 作废, qx173 打开, qx174 结款, qx175 销售历史, "
     "qx176 进货历史, qx177 往来帐, qx178 客户资料"},
    {4, 0, "qx179 报价查询 →",
     "[报价单号 →], qx180 删除, qx181 打印, qx401 打旧单, qx182 导出, [报价配件 →], qx183 打印, qx184 导出, "
     "[报价对帐 →], qx185 删除, qx186 打印, qx187 导出"},
    {4, 0, "qx188 调拨单 →",
     "qx189 查询, qx190 急件, qx191 修改, qx192 删除, qx193 保存, qx194 作废, qx195 打开, qx196 结款, qx197 销售历史, "
     "qx198 进货历史, qx199 往来帐, qx200 客户资料"},
    {4, 0, "qx201 调拨查询 →",
     "[调拨单号 →], qx202 删除, qx203 打印, qx402 打旧单, qx204 导出, [调拨配件 →], qx205 打印, qx206 导出, "
     "[调拨对帐 →], qx207 删除, qx208 打印, qx209 导出"},
    {4, 0, "qx210 销售退货 →", "qx211 查询, qx212 修改, qx213 删除, qx214 结款, qx215 退货历史, qx216 往来帐目, qx217 客户档案"},
    // The caption [退货配件 →] stands where a box qx222 would be; it grants nothing.
    {4, 0, "qx218 销售退货查询 →",
     "[退货单号 →], qx219 删除, qx220 打印, qx403 打旧单, qx221 导出, [退货配件 →], qx223 打印, qx224 导出"},
    {4, 0, "qx225 急件处理 →", ""},
    {4, 1, "qx259 急件入库 →", "qx226 单个入库, qx227 全部入库"},
    {4, 1, "qx260 急件退货 →", "qx228 单个删除, qx229 全部删除"},

    // 维修管理
    {5, 0, "qx500 维修单 →",
     "qx501 新建, qx502 打开, qx503 保存, qx504 作废, qx505 维修项目, qx506 添加配件, qx507 其它项目, qx508 派工, "
     "qx509 修改, qx510 删除, qx511 施工, qx512 接车单, qx513 派工单, qx514 领料单, qx515 结算单, qx516 开大单"},
    {5, 0, "qx517 维修查询 →", ""},
    {5, 1, "qx518 在厂进度查询 →", "qx519 查询, qx520 删除, qx521 取消, qx522 导出"},
    {5, 1, "qx523 出厂结算查询 →", "qx524 查询, qx525 删除, qx526 取消, qx527 打印, qx528 打旧单, qx529 导出"},
    {5, 1, "qx530 维修提成查询 →", "qx531 查询, qx532 取消, qx533 打印, qx534 导出"},
    {5, 0, "qx535 估价单 →",
     "qx536 新建, qx537 打开, qx538 保存, qx539 作废, qx540 维修项目, qx541 维修材料, qx542 其它项目, qx543 修改, "
     "qx544 删除, qx545 估价, qx546 转维修单, qx547 打印, qx548 维修历史, qx549 估价历史, qx550 投诉历史"},
    {5, 0, "qx551 估价查询 →", "qx552 查询, qx553 删除, qx554 取消, qx555 打印, qx556 打旧单, qx557 导出"},
    {5, 0, "qx558 投诉登记 →", "qx559 新建, qx560 打开, qx561 保存, qx562 作废"},
    {5, 0, "qx564 投诉查询 →", "qx565 查询, qx566 删除, qx567 取消, qx569 导出"},

    // 财务管理
    {6, 0, "qx230 应收应付 →", ""},
    {6, 1, "qx570 维修应收款结算 →", "qx571 单结, qx572 查结, qx573 删除, qx574 追款, qx575 打印, qx576 导出"},
    {6, 1, "qx231 销售应收款结算 →",
     "[应收款结算 →], qx232 删除, qx233 单结, qx234 查结, qx408 追款, qx235 打印, qx236 导出, "
     "[应收款历史 →], qx237 打印, qx238 导出"},
    {6, 1, "qx239 采购应付款结算 →",
     "[应付款结算 →], qx240 删除, qx241 单结, qx242 查结, qx243 打印, qx244 导出, [应付款历史 →], qx245 打印, qx246 导出"},
    {6, 1, "qx261 应收应付往来帐", ""},
    {6, 1, "qx262 销售退货结算 →",
     "[销售退货结算 →], qx263 删除, qx264 单结, qx265 查结, qx266 打印, qx267 导出, "
     "[退货结算历史 →], qx268 打印, qx269 导出"},
    {6, 1, "qx270 入库退货结算 →",
     "[入库退货结算 →], qx271 删除, qx272 单结, qx273 查结, qx274 打印, qx275 导出, "
     "[退货结算历史 →], qx276 打印, qx277 导出"},
    {6, 0, "qx247 单据(财务)统计 →", ""},
    {6, 1, "qx577 维修单统计 →", "qx578 查询, qx579 删除, qx580 取消, qx581 打印, qx582 导出"},
    {6, 1, "qx248 销售单统计 →", "[销售单据 →], qx278 打印, qx279 导出, [销售明细 →], qx280 打印, qx281 导出"},
    {6, 1, "qx249 销售退货单统计 →", "[退货单据 →], qx282 打印, qx283 导出, [退货明细 →], qx284 打印, qx285 导出"},
    {6, 1, "qx250 销售报价单统计 →", "[报价单据 →], qx286 打印, qx287 导出, [报价配件 →], qx288 打印, qx289 导出"},
    {6, 1, "qx251 入库单统计 →", "[入库单据 →], qx290 打印, qx291 导出, [入库明细 →], qx292 打印, qx293 导出"},
    {6, 1, "qx252 入库退货单统计 →", "[退货单据 →], qx294 打印, qx295 导出, [退货明细 →], qx296 打印, qx297 导出"},
    {6, 0, "qx253 综合统计报表 →", "qx309 导出"},

    // 客户管理
    {7, 0, "qx600 车辆档案 →", "qx601 新增, qx602 修改, qx603 删除, qx604 打印, qx605 导出"},
    {7, 0, "qx255 客户档案 →", "qx298 新增, qx299 修改, qx300 删除, qx301 打印, qx302 导出"},
    {7, 0, "qx256 供应商档案 →", "qx303 新增, qx304 修改, qx305 删除, qx306 打印, qx307 导出"},
};

// Turns one piece of the table into a code and a caption. "qx3 新增" gives "qx3" and "新增"; "[入库单号
// →]" gives an empty code and "入库单号 →".
RightsItem parseItem(const QString& text) {
    const QString t = text.trimmed();
    if (t.startsWith(u'[') && t.endsWith(u']')) return {QString(), t.mid(1, t.size() - 2)};
    // Only the first space divides, so "qx2 系统用户 →" keeps the arrow in its caption. Without a
    // space the whole text would become both code and caption.
    const qsizetype space = t.indexOf(u' ');
    return {t.left(space), t.mid(space + 1)};
}

QList<RightsTab> build() {
    QList<RightsTab> tabs;
    // All tabs are created first, because the rows below reach theirs by index.
    for (const char* caption : kTabCaptions) tabs.append({QString::fromUtf8(caption), {}});
    for (const CatalogueLine& entry : kLines) {
        RightsLine line;
        line.level = entry.level;
        line.items << parseItem(QString::fromUtf8(entry.head));
        const QString items = QString::fromUtf8(entry.items);
        // Splitting an empty string still yields one empty piece, which would add a blank item to
        // every line that has only a head.
        if (!items.isEmpty())
            for (const QString& item : items.split(QStringLiteral(", "))) line.items << parseItem(item);
        tabs[entry.tab].lines << line;
    }
    return tabs;
}

}  // namespace

const QList<RightsTab>& RightsCatalogue::tabs() {
    static const QList<RightsTab> t = build();
    return t;
}

// The codes in table order, tab by tab, with the head of each line before its items: qx1, qx2,
// qx257, qx3 and so on.
const QStringList& RightsCatalogue::codes() {
    // The lambda is called on the spot to fill the static list, so the walk over the tabs happens
    // once.
    static const QStringList c = [] {
        QStringList out;
        for (const RightsTab& tab : tabs())
            for (const RightsLine& line : tab.lines)
                for (const RightsItem& item : line.items)
                    if (item.isBox()) out << item.code;
        return out;
    }();
    return c;
}

// Ignores the case of the argument: "QX3" is found as qx3.
bool RightsCatalogue::contains(const QString& code) {
    static const QSet<QString> all(codes().cbegin(), codes().cend());
    return all.contains(code.toLower());
}

// Writes each ticked code as *code@, joined by commas: ticking qx3 and qx1 gives "*qx1@,*qx3@",
// and an empty set gives an empty string. The marks on both sides keep codes apart that begin
// alike, as "*qx1@" does not occur in "*qx10@".
QString RightsCatalogue::rightsString(const QSet<QString>& ticked) {
    QStringList tokens;
    // Walks the catalogue rather than the set, which has no fixed order, so equal sets give equal
    // strings. Ticked codes the catalogue lacks are dropped, and here the case must match, unlike
    // in contains().
    for (const QString& code : codes())
        if (ticked.contains(code)) tokens << QStringLiteral("*") + code + QStringLiteral("@");
    return tokens.join(u',');
}

// The way back from a stored string to a set of codes. Codes in the string that the catalogue does
// not know are left out, so reading a string and writing it again with rightsString() loses them.
QSet<QString> RightsCatalogue::grantedCodes(const QString& rightsString) {
    QSet<QString> out;
    // Asks hasRight about each code instead of splitting the string, so the rule for what counts
    // as granted is not repeated here.
    for (const QString& code : codes())
        if (hasRight(rightsString, code)) out.insert(code);
    return out;
}

}  // namespace kv
