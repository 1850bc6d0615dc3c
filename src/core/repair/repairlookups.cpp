/*
 * Builds the list query and the search condition behind the vehicle pickers, both over
 * kv_khgl_clda. vehicleQuery decides which columns the grid shows and which fields come along
 * unseen. vehicleFilter turns the typed text into one bracketed OR condition with bound patterns.
 * Neither keeps any state; what ties them together is the VehicleSearch value, so a picker has to
 * pass the same one to both or it would search by a field other than the one it lists.
 */
#include "repair/repairlookups.h"

#include "db/database.h"

namespace kv::repair {

namespace {

ListColumn col(const char* field, const char* title, int width) {
    ListColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    return c;
}

// Carried by a row whichever grid shows it, so code that takes over a picked vehicle can rely on
// the same fields for all three pickers.
const QStringList kFields{QStringLiteral("cphm"), QStringLiteral("cphm_ty"), QStringLiteral("khmc"), QStringLiteral("khmc_ty"),
                          QStringLiteral("lxr"),  QStringLiteral("lxr_ty"),  QStringLiteral("khdm"), QStringLiteral("lxdh"),
                          QStringLiteral("gsdz"), QStringLiteral("yb"),      QStringLiteral("cx"),   QStringLiteral("yc"),
                          QStringLiteral("fdjh"), QStringLiteral("dpwin"),   QStringLiteral("bsxh")};

// Both arguments go into the SQL text as they stand, so they must be fixed names from this code.
// Typed text belongs in the bound pattern, where backslash is the escape character.
QString like(const QString& column, const QString& param) {
    return column + QStringLiteral(" LIKE ") + param + QStringLiteral(" ESCAPE '\\'");
}

}  // namespace

std::unique_ptr<ListQuery> vehicleQuery(Database& db, VehicleSearch by) {
    QList<ListColumn> columns;
    switch (by) {
        case VehicleSearch::Plate: columns = {col("cphm", "车牌号码", 160)}; break;
        case VehicleSearch::Name: columns = {col("khmc", "客户名称", 180), col("cphm", "车牌号码", 110)}; break;
        case VehicleSearch::Contact:
            columns = {col("lxr", "联系人", 100), col("cphm", "车牌号码", 110), col("khmc", "客户名称", 170)};
            break;
    }
    QStringList select{QStringLiteral("id")};
    for (const ListColumn& c : columns) select << c.field;
    // Adds what the grid columns have not selected yet, so no field comes twice. For Name, khmc
    // and cphm already follow id, and the other thirteen are appended.
    for (const QString& f : kFields)
        if (!select.contains(f)) select << f;
    return std::make_unique<ListQuery>(db, QStringLiteral("FROM kv_khgl_clda"), columns, QStringLiteral("id DESC"),
                                       select.join(QStringLiteral(", ")));
}

Filter vehicleFilter(VehicleSearch by, const QString& text, bool all) {
    Filter f;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        // With `all` the filter goes back without a condition, which leaves every vehicle listed.
        if (!all) f.nothing();
        return f;
    }
    // The code columns are searched for the text behind its "@@" mark: typing abc looks for
    // "@@abc" there, so the letters must stand directly after a mark.
    const Params p{{QStringLiteral(":v_t"), likeContains(t)}, {QStringLiteral(":v_w"), likeContains(QStringLiteral("@@") + t)}};
    switch (by) {
        case VehicleSearch::Plate:
            f.raw(QStringLiteral("(") + like(QStringLiteral("cphm"), QStringLiteral(":v_t")) + QStringLiteral(" OR ") +
                      like(QStringLiteral("cphm_ty"), QStringLiteral(":v_t")) + QStringLiteral(" OR ") +
                      like(QStringLiteral("wbdm_cp"), QStringLiteral(":v_w")) + QStringLiteral(")"),
                  p);
            break;
        case VehicleSearch::Name:
            f.raw(QStringLiteral("(") + like(QStringLiteral("khmc"), QStringLiteral(":v_t")) + QStringLiteral(" OR ") +
                      like(QStringLiteral("khmc_ty"), QStringLiteral(":v_t")) + QStringLiteral(" OR ") +
                      like(QStringLiteral("wbdm"), QStringLiteral(":v_w")) + QStringLiteral(")"),
                  p);
            break;
        case VehicleSearch::Contact:
            // Binds :v_t alone, because this condition has no code column and so no :v_w to fill.
            f.raw(QStringLiteral("(") + like(QStringLiteral("lxr"), QStringLiteral(":v_t")) + QStringLiteral(" OR ") +
                      like(QStringLiteral("lxr_ty"), QStringLiteral(":v_t")) + QStringLiteral(")"),
                  {{QStringLiteral(":v_t"), likeContains(t)}});
            break;
    }
    return f;
}

}  // namespace kv::repair
