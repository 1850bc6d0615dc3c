/*
 * Loads the rows of vm64_xtxz_photo into memory, with the position values kept as text.
 */
#include "shell/printpictures.h"

#include "db/database.h"

namespace kv {

std::vector<PrintPicture> readPrintPictures(Database& db) {
    std::vector<PrintPicture> out;
    // The cast sorts xh by value, so "10" comes after "9"; rowid keeps the order fixed between
    // equal values.
    for (const Row& r : db.select(QStringLiteral("SELECT PHOTO, xh, p_top, p_left FROM vm64_xtxz_photo "
                                                 "ORDER BY CAST(xh AS NUMERIC), rowid"))) {
        PrintPicture p;
        p.photo = r.value(QStringLiteral("PHOTO")).toByteArray();
        p.xh = r.text(QStringLiteral("xh"));
        p.p_top = r.text(QStringLiteral("p_top"));
        p.p_left = r.text(QStringLiteral("p_left"));
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace kv
