/*
 * Keeps the complaint register kv_wxgl_tsgl: issues numbers, fills the choice lists, and saves,
 * deletes and rereads complaints. A number has to come from newNumber before save, because save
 * updates the row of that number and does not insert one. One table of columns and members drives
 * both save and read, so the two cover the same fields.
 */
#include "repair/complaints.h"

#include "shell/numbering.h"
#include "shell/session.h"
#include "text/formats.h"
#include "text/searchcodes.h"

namespace kv::repair {

namespace {

// The text columns of a complaint, in the order of the struct.
struct Field {
    const char* column;
    // Members inherited from Vehicle fit here too, as a pointer to a base member converts to one
    // of the derived struct.
    QString Complaint::*member;
};

// A new text column needs an entry here and a member in the struct; save and read then pick it up.
const Field kFields[] = {
    {"tsrq", &Complaint::tsrq},   {"jbr", &Complaint::jbr},     {"cphm", &Complaint::cphm},   {"khmc", &Complaint::khmc},
    {"lxr", &Complaint::lxr},     {"khdm", &Complaint::khdm},   {"lxdh", &Complaint::lxdh},   {"gsdz", &Complaint::gsdz},
    {"yb", &Complaint::yb},       {"fdjh", &Complaint::fdjh},   {"dpvin", &Complaint::dpvin}, {"bsxh", &Complaint::bsxh},
    {"cx", &Complaint::cx},       {"yc", &Complaint::yc},       {"lc", &Complaint::lc},       {"ccrq", &Complaint::ccrq},
    {"tsfl", &Complaint::tsfl},   {"wxdh", &Complaint::wxdh},   {"tsnr", &Complaint::tsnr},   {"gzzd", &Complaint::gzzd},
    {"cljg", &Complaint::cljg},   {"cphm_ty", &Complaint::cphm_ty}, {"khmc_ty", &Complaint::khmc_ty},
    {"lxr_ty", &Complaint::lxr_ty},
};

}  // namespace

QString ComplaintRules::newNumber() { return reserveDocNumber(s_, DocKind::TS); }

QStringList ComplaintRules::list(ComplaintList which) const {
    QString sql;
    switch (which) {
        case ComplaintList::VehicleTypes: sql = QStringLiteral("SELECT cllx FROM vm64_zd_cllx ORDER BY id"); break;
        case ComplaintList::Employees: sql = QStringLiteral("SELECT dlxm FROM vm64_users WHERE kv_yhbs = '0' ORDER BY id"); break;
        case ComplaintList::Classes: sql = QStringLiteral("SELECT tsfl FROM kv_zd_tsfl ORDER BY id"); break;
    }
    QStringList out;
    // The column name differs between the lists, so the value is taken by position: each query
    // must select its shown text first.
    for (const Row& r : s_.conn().select(sql)) out << r.record().value(0).toString();
    return out;
}

void ComplaintRules::save(const QString& number, const Complaint& c) {
    const QString n = number.trimmed();
    Database& db = s_.conn();
    Transaction tx(db);
    // Should a number occur twice, the lowest id is taken, the same row that read shows.
    const auto row = db.selectOne(QStringLiteral("SELECT id FROM kv_wxgl_tsgl WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                  {{QStringLiteral(":dh"), n}});
    if (!row) throw Error(QStringLiteral("投诉单【%1】已不存在（可能已在投诉查询中删除），不能保存！").arg(n));
    Params v;
    for (const Field& f : kFields) {
        const QString column = QString::fromLatin1(f.column);
        // Memos keep their lines as typed; boxes are trimmed.
        const bool memo = column == QStringLiteral("tsnr") || column == QStringLiteral("gzzd") || column == QStringLiteral("cljg");
        v.insert(column, memo ? c.*f.member : (c.*f.member).trimmed());
    }
    // Must run after the loop, since it looks at the trimmed values in v: a ShortCode box holding
    // just spaces counts as empty and is filled from the name.
    auto code = [&](const char* ty, const QString& name) {
        if (v.value(QString::fromLatin1(ty)).toString().isEmpty()) v.insert(QString::fromLatin1(ty), shortCode(name.trimmed()));
    };
    code("cphm_ty", c.cphm);
    code("khmc_ty", c.khmc);
    code("lxr_ty", c.lxr);
    // The clock is read once, so date and time belong together even at midnight.
    const QDateTime now = s_.clock().now();
    // Each save replaces the stored user, so the row names whoever saved last.
    v.insert(QStringLiteral("vm_name"), s_.login().currentUser);
    v.insert(QStringLiteral("vm_rq"), fmt::date(now.date()));
    v.insert(QStringLiteral("vm_sj"), fmt::time(now.time()));
    db.updateRow(QStringLiteral("kv_wxgl_tsgl"), row->id(), v);
    tx.commit();
}

bool ComplaintRules::remove(const QString& number) {
    const QString n = number.trimmed();
    // A blank number stops here; otherwise the DELETE would hit rows whose vm_dh is empty.
    if (n.isEmpty()) return false;
    Database& db = s_.conn();
    Transaction tx(db);
    // Deletes every row with the number, unlike save and read, which use the first.
    const int gone = db.exec(QStringLiteral("DELETE FROM kv_wxgl_tsgl WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}});
    tx.commit();
    return gone > 0;
}

std::optional<Complaint> ComplaintRules::read(const QString& number) const {
    const auto r = s_.conn().selectOne(QStringLiteral("SELECT * FROM kv_wxgl_tsgl WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                       {{QStringLiteral(":dh"), number.trimmed()}});
    if (!r) return std::nullopt;
    Complaint c;
    for (const Field& f : kFields) c.*f.member = r->text(QString::fromLatin1(f.column));
    return c;
}

}  // namespace kv::repair
