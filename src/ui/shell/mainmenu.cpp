/*
 * Describes the main menu and the toolbar as plain data and creates no widgets. The table is built
 * once, on first use, as a flat list in menu order in which each entry names its parent, so the
 * tree is held by names and not by nesting. Small helpers fill the ScreenArgs that let one screen
 * class serve several entries with different pages, captions, labels or document kinds. Toolbar
 * buttons refer to menu entries by the same names, which makes those names the keys that tie
 * table, lookup and toolbar together.
 */
#include "shell/mainmenu.h"

namespace kv::ui {

namespace {

using K = MainMenuItem::Kind;

// Sets the page alone and leaves the other settings at their defaults, so an entry built with
// page(0) asks for its first page explicitly instead of relying on the default.
ScreenArgs page(int p) {
    ScreenArgs a;
    a.page = p;
    return a;
}

// Takes the settings by value and returns the extended copy. The caller's own object changes only
// when the result is assigned back, as the transfer-bill entry N4_5 does with a = withTexts(a,
// ...).
ScreenArgs withTexts(ScreenArgs a, std::initializer_list<std::pair<QString, QString>> texts) {
    for (const auto& [k, v] : texts) a.texts.insert(k, v);
    return a;
}

// Ties a document kind to the name of its number box. The two vary independently: RK and RDB both
// use rkdh, while RKTH and XSTH both use thdh, so the box name can't tell which kind is meant.
ScreenArgs document(DocKind kind, const QString& box) {
    ScreenArgs a;
    a.docKind = kind;
    a.docNumberBox = box;
    return a;
}

// Records an explicit true or false for each named control. Entries sharing a screen list the
// hidden pictures too, so the result doesn't depend on what the screen shows by default.
ScreenArgs shown(ScreenArgs a, std::initializer_list<std::pair<QString, bool>> v) {
    for (const auto& [k, on] : v) a.visible.insert(k, on);
    return a;
}

// Appends the entries strictly in display order. Every menu or submenu comes before the entries
// that name it as parent, so a single pass over the list can find each parent already made. Keep
// that order when adding entries, and keep names unique, since lookup stops at the first match.
QList<MainMenuItem> build() {
    // Parent names for the entries below. The customer menu uses Kh because a local K would hide
    // the Kind alias that the lambdas need.
    const QString S = QStringLiteral("M_xtgl"), B = QStringLiteral("M_jbxx"), C = QStringLiteral("M_kcgl"),
                  J = QStringLiteral("M_cggl"), X = QStringLiteral("M_xsgl"), Q = QStringLiteral("M_wxgl"),
                  W = QStringLiteral("M_cwgl"), Kh = QStringLiteral("M_khgl"), H = QStringLiteral("M_help");
    // The captions are Chinese text in narrow literals, so they must reach this point as UTF-8
    // bytes. Any other encoding would garble them here.
    auto L = [](const char* s) { return QString::fromUtf8(s); };
    QList<MainMenuItem> m;
    // The braces fill MainMenuItem by position: kind, name, caption, right, parent, screen, args.
    // A field added in the middle of the struct would shift the values in all five lambdas.
    auto menu = [&](const QString& name, const char* caption) { m.append({K::Menu, name, L(caption), {}, {}, {}, {}}); };
    auto sub = [&](const char* name, const char* caption, const char* right, const QString& parent) {
        m.append({K::Submenu, L(name), L(caption), L(right), parent, {}, {}});
    };
    // The settings are optional here but required by doc, because a document entry has to say its
    // kind and number box.
    auto modal = [&](const char* name, const char* caption, const char* right, const QString& parent, const char* screen,
                     ScreenArgs args = {}) {
        m.append({K::Modal, L(name), L(caption), L(right), parent, L(screen), std::move(args)});
    };
    auto doc = [&](const char* name, const char* caption, const char* right, const QString& parent, const char* screen,
                   ScreenArgs args) { m.append({K::Document, L(name), L(caption), L(right), parent, L(screen), std::move(args)}); };
    // A command has neither a screen nor settings, so its name is all that identifies the action
    // to run. It also takes no right code, which leaves every command ungated, including leaving
    // the program.
    auto command = [&](const char* name, const char* caption, const QString& parent) {
        m.append({K::Command, L(name), L(caption), {}, parent, {}, {}});
    };

    // The letter after & is the Alt key of the menu, here Alt+S. The nine letters S, B, C, J, X,
    // Q, W, K and H are all different; a new menu needs a free one, or the key becomes ambiguous.
    menu(S, "系统管理(&S)");
    modal("N1_1", "1.系统配置", "qx1", S, "TForm_xtgl_xtsz", page(0));
    sub("N1_2", "2.系统用户", "qx2", S);
    modal("N1_2_1", "1.用户管理", "qx257", QStringLiteral("N1_2"), "TForm_xtgl_yhgl");
    modal("N1_2_2", "2.系统日志", "qx258", QStringLiteral("N1_2"), "TForm_xtgl_xtrz");
    modal("N1_3", "3.修改密码", "qx9", S, "TForm_xtgl_xgmm");
    modal("N1_4", "4.每日提醒", "qx10", S, "TForm_xtgl_mrtx");
    {
        // Backup and restore are two pages of one screen. Because modal takes its settings by
        // value, N1_5 keeps page 0 and no caption of its own even though the same object is
        // changed afterwards for N1_6.
        ScreenArgs a = page(0);
        a.pageControl = QStringLiteral("xpPageControl1");
        modal("N1_5", "5.数据备份", "qx12", S, "TForm_xtgl_backdata", a);
        a.page = 1;
        a.caption = QStringLiteral("数据库还原");
        modal("N1_6", "6.数据还原", "qx13", S, "TForm_xtgl_backdata", a);
    }
    {
        ScreenArgs a;
        // Names a tab to be left out when the screen is opened from this entry.
        a.hiddenTabs << QStringLiteral("TabSheet2");
        modal("N1_7", "7.数据初始化", "qx14", S, "TForm_xtgl_sjcsh", a);
    }
    modal("N1_8", "8.屏幕分辨率", "qx15", S, "TForm_xtgl_pmfbl");
    modal("N1_9", "9.锁定系统", "qx16", S, "TForm_xtgl_lock");
    command("N11", "10.退出系统", S);

    menu(B, "基本信息(&B)");
    modal("N2_7", "1.维修数据定义", "qx590", B, "TForm_jbxx_wxsjdy");
    modal("N2_1", "2.配件数据定义", "qx17", B, "TForm_xtgl_sjdy");
    modal("N2_2", "3.零件资料定义", "qx21", B, "TForm_ljzldy");
    modal("N2_8", "4.零件参考价格", "qx420", B, "TForm_jbxx_ljckje");
    {
        // Four parallel arrays, read with one index that is also the page number, so their order
        // must match the pages of TForm_jbxx. For i = 2 the entry is N2_5, "7.其它支出", right qx39,
        // page 2, with the window caption "其它支出" without the number.
        const char* captions[] = {"员工工资", "固定资产", "其它支出", "其它收入"};
        const char* names[] = {"N2_3", "N2_4", "N2_5", "N2_6"};
        const char* items[] = {"5.员工工资", "6.固定资产", "7.其它支出", "8.其它收入"};
        const char* rights[] = {"qx27", "qx33", "qx39", "qx45"};
        for (int i = 0; i < 4; ++i) {
            ScreenArgs a = page(i);
            a.caption = L(captions[i]);
            modal(names[i], items[i], rights[i], B, "TForm_jbxx", a);
        }
    }

    menu(C, "库存管理(&C)");
    modal("N3_1", "1.库存查询", "qx51", C, "TForm_kccx");
    modal("N3_2", "2.库存修改", "qx60", C, "TForm_kcxg");
    doc("N3_3", "3.库存盘点", "qx66", C, "TForm_kcgl_pdd", document(DocKind::PD, QStringLiteral("pddh")));
    modal("N3_4", "4.盘点查询", "qx70", C, "TForm_kcgl_pd_lscx");

    menu(J, "采购管理(&J)");
    // The purchase bill and the transfer bill N4_5 share this screen. Here Image1 is shown and
    // Image2 hidden; N4_5 swaps the two and also replaces the caption and labels.
    doc("N4_1", "1.入库单", "qx74", J, "TForm_rkgl_rkd",
        shown(document(DocKind::RK, QStringLiteral("rkdh")), {{QStringLiteral("Image1"), true}, {QStringLiteral("Image2"), false}}));
    // The history screen is shared as well, and vm_dh_bs tells the uses apart: RK here, RDB for
    // the transfer history in N4_6. Dropping the text would leave the two entries without that
    // distinction.
    modal("N4_2", "2.入库查询", "qx87", J, "TForm_rkgl_lscx", withTexts(page(0), {{QStringLiteral("vm_dh_bs"), QStringLiteral("RK")}}));
    doc("N4_3", "3.订货询价单", "qx93", J, "TForm_rkgl_dhd", document(DocKind::DH, QStringLiteral("dhdh")));
    modal("N4_4", "4.订货询价单查询", "qx105", J, "TForm_dhgl_lscx", page(0));
    {
        ScreenArgs a = shown(document(DocKind::RDB, QStringLiteral("rkdh")),
                             {{QStringLiteral("Image1"), false}, {QStringLiteral("Image2"), true}});
        a.caption = QStringLiteral("入库调拨单");
        a = withTexts(a, {{QStringLiteral("Label1"), QStringLiteral("调拨单号：")}, {QStringLiteral("Label2"), QStringLiteral("调拨日期：")}});
        doc("N4_5", "5.入库调拨单", "qx111", J, "TForm_rkgl_rkd", a);
        // A fresh object instead of a reuse of a, so the document kind, number box and picture
        // settings of the bill don't leak into the history screen.
        ScreenArgs q = withTexts(page(0), {{QStringLiteral("TabSheet1"), QStringLiteral("调拨单号")},
                                           {QStringLiteral("TabSheet2"), QStringLiteral("调拨配件")},
                                           {QStringLiteral("vm_dh_bs"), QStringLiteral("RDB")}});
        q.caption = QStringLiteral("入库调拨历史查询");
        modal("N4_6", "6.入库调拨查询", "qx124", J, "TForm_rkgl_lscx", q);
    }
    doc("N4_7", "7.入库退货单", "qx130", J, "TForm_rkgl_thd", document(DocKind::RKTH, QStringLiteral("thdh")));
    modal("N4_8", "8.入库退货查询", "qx138", J, "TForm_rkgl_thlscx", page(0));

    menu(X, "销售管理(&X)");
    // Settings for the three bills that share TForm_xsgl_xsd. Exactly one picture is visible for
    // image 1 to 3: with image = 2, Image1 and Image3 get false and Image2 gets true. A null
    // caption means the plain sales bill, which keeps the screen's own caption and labels; the
    // label arguments are then ignored.
    auto salesBill = [&](DocKind kind, const char* caption, const char* label1, const char* label2, int image) {
        ScreenArgs a = shown(document(kind, QStringLiteral("xsdh")), {{QStringLiteral("Image1"), image == 1},
                                                                      {QStringLiteral("Image2"), image == 2},
                                                                      {QStringLiteral("Image3"), image == 3}});
        if (caption) {
            a.caption = L(caption);
            a = withTexts(a, {{QStringLiteral("Label1"), L(label1)}, {QStringLiteral("Label2"), L(label2)}});
        }
        return a;
    };
    // The history counterpart of salesBill. The kind text is set in every case, while t1 alone
    // decides whether the three tab titles are replaced, so pass either all three titles or none.
    auto salesHistory = [&](const char* bs, const char* t1, const char* t2, const char* t3) {
        ScreenArgs a = withTexts(page(0), {{QStringLiteral("vm_dh_bs"), L(bs)}});
        if (t1)
            a = withTexts(a, {{QStringLiteral("TabSheet1"), L(t1)}, {QStringLiteral("TabSheet2"), L(t2)}, {QStringLiteral("TabSheet3"), L(t3)}});
        return a;
    };
    doc("N5_1", "1.销售单", "qx144", X, "TForm_xsgl_xsd", salesBill(DocKind::XS, nullptr, nullptr, nullptr, 1));
    modal("N5_2", "2.销售查询", "qx157", X, "TForm_xsgl_lscx", salesHistory("XS", nullptr, nullptr, nullptr));
    doc("N5_3", "3.报价单", "qx166", X, "TForm_xsgl_xsd", salesBill(DocKind::BJ, "报价单", "报价单号：", "报价日期：", 2));
    modal("N5_4", "4.报价查询", "qx179", X, "TForm_xsgl_lscx", salesHistory("BJ", "报价单号", "报价配件", "报价对帐"));
    // The number in a caption is the position in the menu and is independent of the object name:
    // N5_6 is shown as item 5. Code has to refer to the name, since captions can be renumbered
    // freely.
    doc("N5_6", "5.调拨单", "qx188", X, "TForm_xsgl_xsd", salesBill(DocKind::DB, "调拨单", "调拨单号：", "调拨日期：", 3));
    modal("N5_7", "6.调拨查询", "qx201", X, "TForm_xsgl_lscx", salesHistory("DB", "调拨单号", "调拨配件", "调拨对帐"));
    doc("N5_8", "7.销售退货单", "qx210", X, "TForm_xsgl_thd", document(DocKind::XSTH, QStringLiteral("thdh")));
    modal("N5_9", "8.销售退货查询", "qx218", X, "TForm_xsgl_thlscx", page(0));
    sub("N5_10", "9.急件处理", "qx225", X);
    {
        // Both entries open the same screen and differ in page and caption suffix. Each suffix is
        // set before its own modal call, which copies the settings at that moment.
        ScreenArgs a = page(0);
        a.captionSuffix = QStringLiteral("【急件入库】");
        modal("N5_10_1", "1.急件入库", "qx259", QStringLiteral("N5_10"), "TForm_xsgl_jjcl", a);
        a.page = 1;
        a.captionSuffix = QStringLiteral("【急件退货】");
        modal("N5_10_2", "2.急件退货", "qx260", QStringLiteral("N5_10"), "TForm_xsgl_jjcl", a);
    }

    menu(Q, "维修管理(&Q)");
    modal("N8_1", "1.维修单", "qx500", Q, "TForm_wxd_zt");
    sub("N8_2", "2.维修查询", "qx517", Q);
    modal("N8_2_1", "1.在厂进度查询", "qx518", QStringLiteral("N8_2"), "TForm_wxgl_wxls_jdcx", page(0));
    modal("N8_2_2", "2.出厂结算查询", "qx523", QStringLiteral("N8_2"), "TForm_wxgl_wxls_jscx", page(0));
    modal("N8_2_3", "3.维修提成查询", "qx530", QStringLiteral("N8_2"), "TForm_wxgl_wxls_tccx");
    doc("N8_3", "3.估价单", "qx535", Q, "TForm_wxgl_gjd", document(DocKind::GJ, QStringLiteral("gjdh")));
    modal("N8_4", "4.估价查询", "qx551", Q, "TForm_wxgl_gjls", page(0));
    doc("N8_5", "5.投诉登记", "qx558", Q, "TForm_wxgl_tsgl", document(DocKind::TS, QStringLiteral("tsdh")));
    modal("N8_6", "6.投诉查询", "qx564", Q, "TForm_wxgl_tsgl_lscx");

    menu(W, "财务管理(&W)");
    sub("N6_1", "1.应收应付", "qx230", W);
    // Must equal the name given to the submenu just above, because the entries find their parent
    // by comparing this text.
    const QString N61 = QStringLiteral("N6_1");
    modal("N6_1_6", "1.维修应收款结算", "qx570", N61, "TForm_wx_ysk_main");
    modal("N6_1_1", "2.销售应收款结算", "qx231", N61, "TForm_ysk_main", page(0));
    modal("N6_1_4", "3.销售退货结算", "qx262", N61, "TForm_ysk_th_main", page(0));
    modal("N6_1_2", "4.采购应付款结算", "qx239", N61, "TForm_yfk_main", page(0));
    modal("N6_1_5", "5.入库退货结算", "qx270", N61, "TForm_yfk_th_main", page(0));
    modal("N6_1_3", "6.应收应付往来帐", "qx261", N61, "TForm_cwgl_wlz");
    sub("N6_2", "2.单据(财务)统计", "qx247", W);
    const QString N62 = QStringLiteral("N6_2");
    modal("N6_2_6", "1.维修单统计", "qx577", N62, "TForm_cwgl_wxtj");
    {
        // Sales and quotation statistics share TForm_cwgl_xstj and are told apart by XS and BJ.
        // The quotation entry also renames two tabs, whereas the sales entry leaves them as the
        // screen has them.
        ScreenArgs a = withTexts(page(0), {{QStringLiteral("vm_dh_bs"), QStringLiteral("XS")}});
        a.caption = QStringLiteral("销售单统计");
        modal("N6_2_1", "2.销售单统计", "qx248", N62, "TForm_cwgl_xstj", a);
        ScreenArgs r = page(0);
        r.caption = QStringLiteral("销售退货单统计");
        modal("N6_2_2", "3.销售退货单统计", "qx249", N62, "TForm_cwgl_xsthtj", r);
        ScreenArgs b = withTexts(page(0), {{QStringLiteral("vm_dh_bs"), QStringLiteral("BJ")},
                                           {QStringLiteral("TabSheet1"), QStringLiteral("报价单号")},
                                           {QStringLiteral("TabSheet2"), QStringLiteral("报价配件")}});
        b.caption = QStringLiteral("销售报价单统计");
        modal("N6_2_3", "4.销售报价单统计", "qx250", N62, "TForm_cwgl_xstj", b);
        modal("N6_2_4", "5.入库单统计", "qx251", N62, "TForm_cwgl_rktj", page(0));
        ScreenArgs t = page(0);
        t.caption = QStringLiteral("入库退货单统计");
        modal("N6_2_5", "6.入库退货单统计", "qx252", N62, "TForm_cwgl_rkthtj", t);
    }
    modal("N6_3", "3.综合统计报表", "qx253", W, "TForm_zh_tj");
    modal("N6_4", "4.经营情况报表", "qx254", W, "TForm_cwgl_jyqkbb");

    menu(Kh, "客户管理(&K)");
    modal("N7_3", "1.车辆档案", "qx600", Kh, "TForm_khgl_clda");
    modal("N7_1", "2.客户档案", "qx255", Kh, "TForm_khgl_khda");
    modal("N7_2", "3.供应商档案", "qx256", Kh, "TForm_khgl_gysda");

    menu(H, "帮助(&H)");
    // An empty right code leaves the entry ungated. This holds for the whole help menu, so it
    // stays usable whatever rights the user has.
    sub("N32", "1.在线帮助", "", H);
    command("N1", "1.销售开单", QStringLiteral("N32"));
    command("N2", "2.配件入库", QStringLiteral("N32"));
    {
        ScreenArgs a = page(0);
        a.pageControl = QStringLiteral("xpPageControl1");
        modal("N210", "2.您知道吗", "", H, "TForm_help_nzdm", a);
    }
    modal("N34", "3.版本信息", "", H, "TForm_help_bbxx");
    command("N41", "4.计 算 器", H);
    command("N51", "5.发送电子邮件", H);
    command("N36", "6.Tarvane互联网地址", H);
    return m;
}

}  // namespace

// The list is made on the first call and never changed afterwards, so references to it and
// pointers to its entries stay valid while the program runs.
const QList<MainMenuItem>& mainMenu() {
    static const QList<MainMenuItem> m = build();
    return m;
}

// Linear search by exact, case-sensitive name. Returns null for an unknown or empty name, so
// callers have to test the result; the pointer belongs to the static list and must not be deleted.
const MainMenuItem* mainMenuItem(const QString& name) {
    for (const auto& i : mainMenu())
        if (i.name == name) return &i;
    return nullptr;
}

// Order in this list is independent of the numbers in the names: RxSpeedButton12 stands before
// RxSpeedButton11. Each non-empty third value must match an entry name in build(), so renaming an
// entry there means changing it here too.
const QList<ToolbarButton>& toolbarButtons() {
    static const QList<ToolbarButton> b = {
        {QStringLiteral("RxSpeedButton1"), QStringLiteral("维修开单"), QStringLiteral("N8_1")},
        {QStringLiteral("RxSpeedButton2"), QStringLiteral("维修结款"), QStringLiteral("N6_1_6")},
        {QStringLiteral("RxSpeedButton3"), QStringLiteral("维修历史"), QStringLiteral("N8_2_2")},
        {QStringLiteral("RxSpeedButton4"), QStringLiteral("维修统计"), QStringLiteral("N6_2_6")},
        {QStringLiteral("RxSpeedButton5"), QStringLiteral("配件入库"), QStringLiteral("N4_1")},
        {QStringLiteral("RxSpeedButton6"), QStringLiteral("入库结款"), QStringLiteral("N6_1_2")},
        {QStringLiteral("RxSpeedButton7"), QStringLiteral("入库历史"), QStringLiteral("N4_2")},
        {QStringLiteral("RxSpeedButton8"), QStringLiteral("入库统计"), QStringLiteral("N6_2_4")},
        {QStringLiteral("RxSpeedButton9"), QStringLiteral("客户档案"), QStringLiteral("N7_1")},
        {QStringLiteral("RxSpeedButton10"), QStringLiteral("供应商档案"), QStringLiteral("N7_2")},
        {QStringLiteral("RxSpeedButton12"), QStringLiteral("车辆档案"), QStringLiteral("N7_3")},
        {QStringLiteral("RxSpeedButton11"), QStringLiteral("更换用户"), QString()},
    };
    return b;
}

}  // namespace kv::ui
