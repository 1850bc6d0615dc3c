/*
 * Sets up the data the repair tests start from and builds the entries they hand to the rules.
 * Constructing the fixture writes to the database; the entry builders only fill structs, so
 * nothing of theirs is stored until a test passes them to a rule class. A test usually builds an
 * entry, changes the fields its case is about, runs the rule, then reads the stored texts back.
 */
#pragma once

#include "support/fixture.h"

#include "repair/numberingset.h"
#include "repair/repairlines.h"
#include "repair/repairorder.h"

namespace kv::test {

// A workshop: one open repair order WX2026120001 and two stock rows.
struct Workshop {
    SessionFixture f;
    QString order;
    qint64 oil = 0;     // 机油5W30, 10 on hand, cost 40, retail 55
    qint64 filter = 0;  // 机油滤清器, 2 on hand, cost 12.5, retail 20

    Workshop() {
        f.session().reloadSettings();
        // Reserving the number also puts the header row on file, which the line rules look for
        // before they write; tests can therefore add lines without saving the order first.
        order = repair::NumberingSet(f.session()).reserve(QStringLiteral("WX"), QStringLiteral("2026-12-14"));
        oil = stock(QStringLiteral("JY-5W30"), QStringLiteral("机油5W30"), QStringLiteral("10"), QStringLiteral("40.00"),
                    QStringLiteral("55.00"), QStringLiteral("A-01"));
        filter = stock(QStringLiteral("LQ-01"), QStringLiteral("机油滤清器"), QStringLiteral("2"), QStringLiteral("12.50"),
                       QStringLiteral("20.00"), QStringLiteral("A-02"));
    }
    Database& db() { return f.db(); }
    qint64 stock(const QString& ljdh, const QString& ljmc, const QString& kcsl, const QString& ckjj, const QString& lsjg,
                 const QString& kw) {
        return db().insertRow(QStringLiteral("vm64_xsgl_xsd"),
                              {{QStringLiteral("ljdh"), ljdh}, {QStringLiteral("ljmc"), ljmc}, {QStringLiteral("kcsl"), kcsl},
                               {QStringLiteral("ckjj"), ckjj}, {QStringLiteral("lsjg"), lsjg}, {QStringLiteral("kw"), kw},
                               {QStringLiteral("dw"), QStringLiteral("个")}, {QStringLiteral("sfrk"), QStringLiteral("1")}});
    }
    // Returned as stored text, not as a number, so a test can tell "10" from "10.00" and can read
    // back a quantity that is no number.
    QString kcsl(qint64 id) {
        return db().scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), id}});
    }
    QString text(const QString& sql, const Params& p = {}) { return db().scalarText(sql, p); }
    int count(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toInt(); }

    // The id stays unset, which suits addPart; for editPart the test sets it to the stored line's
    // id. No cost is given either: a normal line takes it from the stock row, so 2 of the oil cost
    // 2 × 40 = 80.
    repair::PartsEntry part(qint64 glid, const QString& qty, const QString& price, const QString& mode = QStringLiteral("正常开单"),
                            const QString& number = {}) {
        repair::PartsEntry e;
        e.glid = glid;
        e.vm_dh = number.isEmpty() ? order : number;
        e.mode = mode;
        // Every row but the oil gets the filter's code and name, even one a test added itself;
        // glid alone decides which stock moves.
        e.ljdh = glid == oil ? QStringLiteral("JY-5W30") : QStringLiteral("LQ-01");
        e.ljmc = glid == oil ? QStringLiteral("机油5W30") : QStringLiteral("机油滤清器");
        e.dw = QStringLiteral("个");
        e.sl = Money::parse(qty).value();
        e.xsdj = Money::parse(price).value();
        e.kddj = Money::parse(price).value();
        return e;
    }
    // The commission follows amount, not billed: 100 at the default 10 percent gives 10, even when
    // 150 is billed. For an estimate the test replaces vm_dh afterwards.
    repair::LabourEntry labour(const QString& code, const QString& name, const QString& amount, const QString& billed,
                               const QString& mode = QStringLiteral("正常开单"), const QString& tcbl = QStringLiteral("10")) {
        repair::LabourEntry e;
        e.vm_dh = order;
        e.mode = mode;
        e.wxxmbm = code;
        e.wxxmmc = name;
        e.bzgs = QStringLiteral("1.5");
        e.tcbl = tcbl;
        e.gsf = Money::parse(amount).value();
        e.kdgs = Money::parse(billed).value();
        return e;
    }
    repair::OtherEntry other(const QString& name, const QString& amount, const QString& billed,
                             const QString& mode = QStringLiteral("正常开单")) {
        repair::OtherEntry e;
        e.vm_dh = order;
        e.mode = mode;
        e.qtxmdm = QStringLiteral("QT01");
        e.qtxmmc = name;
        e.je = Money::parse(amount).value();
        e.kdje = Money::parse(billed).value();
        return e;
    }
    repair::OrderHeader header(const QString& plate = QStringLiteral("浙B12345"), const QString& method = QStringLiteral("现金")) {
        repair::OrderHeader h;
        h.dqzt = QStringLiteral("接车");
        h.kdrq = h.jcrq = h.jiaocherq = QStringLiteral("2026-12-14");
        h.cphm = plate;
        h.khmc = QStringLiteral("宁波顺达物流");
        h.lxr = QStringLiteral("王师傅");
        h.lxdh = QStringLiteral("13800000000");
        h.vm_fkfs = method;
        h.vm_fplx = QStringLiteral("普通发票");
        // A zero rate keeps tax out of the totals unless a test sets one.
        h.se_z = QStringLiteral("0");
        return h;
    }
};

}  // namespace kv::test
