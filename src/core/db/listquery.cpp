#include "db/listquery.h"

#include "db/amountsql.h"
#include "db/collation.h"
#include "text/formats.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQueryModel>

#include <algorithm>

namespace kv {

QString Filter::bind(const QVariant& value) {
    const QString name = QStringLiteral(":f%1").arg(params_.size());
    params_.insert(name, value);
    return name;
}

void Filter::equals(const QString& column, const QString& text) {
    conditions_ << checkedIdentifier(column) + QStringLiteral(" = ") + bind(text);
}

void Filter::contains(const QString& column, const QString& text) {
    conditions_ << checkedIdentifier(column) + QStringLiteral(" LIKE ") + bind(likeContains(text)) +
                       QStringLiteral(" ESCAPE '\\'");
}

void Filter::startsWith(const QString& column, const QString& text) {
    conditions_ << checkedIdentifier(column) + QStringLiteral(" LIKE ") + bind(likePrefix(text)) +
                       QStringLiteral(" ESCAPE '\\'");
}

void Filter::field(bool exact, const QString& column, const QString& text) {
    if (text.isEmpty()) return;
    exact ? equals(column, text) : contains(column, text);
}

void Filter::chosenName(bool exact, const QString& column, const QString& text) {
    const QString name = text.trimmed();
    if (name.isEmpty()) return;
    if (!exact) {
        contains(column, name);
        return;
    }
    // The name as kept first: the server's planner knows how many rows keep a name as it stands,
    // while it takes the trimmed comparison alone for a rare value whatever the name, and then
    // sorted a year's bills whole for their first page instead of reading them from the end of
    // their index. A row that keeps the name as chosen is not trimmed.
    const QString c = checkedIdentifier(column);
    conditions_ << QStringLiteral("(%1 = %2 OR %3 = %4)").arg(c, bind(name), trimmedOfBlanks(c), bind(name));
}

void Filter::name(bool exact, const QString& text, const QString& nameColumn, const QString& shortCodeColumn,
                  const QString& wubiColumn) {
    if (text.isEmpty()) return;
    QStringList alternatives;
    if (exact) {
        alternatives << checkedIdentifier(nameColumn) + QStringLiteral(" = ") + bind(text);
        const QString code = QStringLiteral("@@") + text;
        for (const QString& c : {shortCodeColumn, wubiColumn})
            if (!c.isEmpty()) alternatives << checkedIdentifier(c) + QStringLiteral(" = ") + bind(code) + QStringLiteral(" COLLATE NOCASE");
    } else {
        const QString pattern = likeContains(text);
        for (const QString& c : {shortCodeColumn, nameColumn, wubiColumn})
            if (!c.isEmpty()) alternatives << checkedIdentifier(c) + QStringLiteral(" LIKE ") + bind(pattern) + QStringLiteral(" ESCAPE '\\'");
    }
    conditions_ << QStringLiteral("(") + alternatives.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

void Filter::dateFrom(const QString& column, const QDate& day) {
    if (!day.isValid()) return;
    conditions_ << checkedIdentifier(column) + QStringLiteral(" >= ") + bind(fmt::date(day));
}

void Filter::dateTo(const QString& column, const QDate& day) {
    if (!day.isValid()) return;
    conditions_ << checkedIdentifier(column) + QStringLiteral(" <= ") + bind(fmt::date(day));
}

void Filter::raw(const QString& condition, const Params& params) {
    conditions_ << QStringLiteral("(") + condition + QStringLiteral(")");
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        params_.insert(it.key().startsWith(u':') ? it.key() : QStringLiteral(":") + it.key(), it.value());
}

QString Filter::where() const {
    return conditions_.isEmpty() ? QString() : QStringLiteral("WHERE ") + conditions_.join(QStringLiteral(" AND "));
}

ListQuery::ListQuery(Database& db, QString from, QList<ListColumn> columns, QString defaultOrder, QString select)
    : db_(db), from_(std::move(from)), select_(std::move(select)), columns_(std::move(columns)),
      defaultOrder_(std::move(defaultOrder)) {
    if (select_.isEmpty()) {
        QStringList fields{QStringLiteral("id")};
        for (const ListColumn& c : columns_) fields << checkedIdentifier(c.field);
        select_ = fields.join(QStringLiteral(", "));
    }
}

void ListQuery::setSort(int column, bool descending) {
    sortColumn_ = column >= 0 && column < columns_.size() ? column : -1;
    sortDesc_ = descending;
}

QString columnSortOrder(const QString& field, bool numeric, bool descending) {
    const QString key = numeric ? QStringLiteral("CAST(%1 AS REAL)").arg(checkedIdentifier(field))
                                : collatedByName(checkedIdentifier(field));
    return key + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) + QStringLiteral(", id");
}


QString ListQuery::currentOrder() const {
    return sortColumn_ >= 0 ? columnSortOrder(columns_[sortColumn_].field, columns_[sortColumn_].numeric, sortDesc_) : defaultOrder_;
}

QString ListQuery::totalOrder() const {
    const QString order = currentOrder();
    // The row's id decides last; an order that ends with it is total already.
    static const QRegularExpression byId(QStringLiteral(R"(^id(\s+(ASC|DESC))?$)"), QRegularExpression::CaseInsensitiveOption);
    const QStringList items = orderByItems(order);
    if (!items.isEmpty() && byId.match(items.last()).hasMatch()) return order;
    return items.isEmpty() ? QStringLiteral("id") : order + QStringLiteral(", id");
}

QString ListQuery::sql() const {
    const QString order = placedOrder(currentOrder());
    QString s = QStringLiteral("SELECT %1 %2 %3").arg(select_, from_, filter_.where());
    if (!order.isEmpty()) s += QStringLiteral(" ORDER BY ") + order;
    if (limit_ > 0) s += QStringLiteral(" LIMIT %1").arg(limit_);
    return s;
}

QString ListQuery::pageSql(qint64 offset, int rows) const {
    offset = std::max<qint64>(0, offset);
    qint64 n = std::max(0, rows);
    if (limit_ > 0) n = std::max<qint64>(0, std::min<qint64>(n, limit_ - offset));
    return QStringLiteral("SELECT %1 %2 %3 ORDER BY %4 LIMIT %5 OFFSET %6")
        .arg(select_, from_, filter_.where(), placedOrder(totalOrder()))
        .arg(n)
        .arg(offset);
}

namespace {

// The items of an ORDER BY text with their directions; empty when an item places NULLs itself
// (such an order is left to OFFSET and to the back end's own placement).
QList<ListQuery::OrderKey> keysOf(const QString& order) {
    static const QRegularExpression direction(QStringLiteral(R"(^(.*?)\s+(ASC|DESC)$)"),
                                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression nulls(QStringLiteral(R"(\bNULLS\b)"), QRegularExpression::CaseInsensitiveOption);
    QList<ListQuery::OrderKey> keys;
    for (const QString& item : orderByItems(order)) {
        if (item.isEmpty() || nulls.match(item).hasMatch()) return {};
        const auto m = direction.match(item);
        ListQuery::OrderKey k;
        k.expression = m.hasMatch() ? m.captured(1).trimmed() : item;
        k.descending = m.hasMatch() && m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        keys << k;
    }
    return keys;
}

// The row's id is every list's key and never NULL.
bool neverNull(const QString& expression) { return expression.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0; }

}  // namespace

QList<ListQuery::OrderKey> ListQuery::orderKeys() const { return keysOf(totalOrder()); }

QString ListQuery::placed(const QString& expression, bool descending, bool nullable) const {
    return expression + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
           (nullable ? db_.nullsAsSmallest(descending) : QString());
}

QString ListQuery::placedOrder(const QString& order) const {
    // NULL sorts as the smallest value on both back ends, every list alike: a list starts and ends
    // with the same rows on a file and on the server, and its pages read by key agree with it.
    return db_.withNullsAsSmallest(order);
}

bool ListQuery::nullsFirstWhenRead(int key, bool backward) const {
    const QList<OrderKey> keys = orderKeys();
    if (key < 0 || key >= keys.size()) return true;
    // NULL is the smallest value: it comes first when read towards larger values.
    return keys[key].descending == backward;
}

bool ListQuery::firstKeyNullsFollow(const QVariantList& after, bool backward) const {
    const QList<OrderKey> keys = orderKeys();
    if (keys.isEmpty() || after.size() != keys.size() || neverNull(keys[0].expression)) return false;
    const QVariant& v = after[0];
    return v.isValid() && !v.isNull() && !nullsFirstWhenRead(0, backward);
}

namespace {

// A number read from each row's text (a column sorted as a number): no index gives its order, so
// a page of the list converts the text of every row it selects.
bool readPerRow(const QString& expression) {
    static const QRegularExpression cast(QStringLiteral(R"(^CAST\s*\(.*\s+AS\s+(REAL|INTEGER|NUMERIC)\s*\)$)"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return cast.match(expression).hasMatch();
}

}  // namespace

QString ListQuery::keyedPageSql(const QVariantList& after, qint64 offset, int rows, bool backward, bool firstKeyNulls,
                                Params* params, double beyond) const {
    const QList<OrderKey> keys = orderKeys();
    // A list without keys reads forward only, by offset.
    if (keys.isEmpty()) {
        backward = false;
        firstKeyNulls = false;
    }
    // A first key read from each row's text, which every row selected costs: only the ids of the
    // page are sorted, the page's rows then read by their ids (sorting the rows themselves copies
    // every selected row whole). Where most rows lie beyond the key, the keys are computed once a
    // row by a derived table that the back end keeps as written: folded into the statement, a key
    // would be computed again in the conditions and in the order for each row beyond it, which
    // costs more there than the derived table does (near the end of the list, less).
    const bool perRow = !keys.isEmpty() && readPerRow(keys[0].expression);
    QString select = select_;
    QStringList keyed, order, keyedOrder;
    for (int i = 0; i < keys.size(); ++i) {
        const QString alias = QStringLiteral("kv_key%1").arg(i);
        const bool descending = keys[i].descending != backward;
        const bool nullable = !neverNull(keys[i].expression);
        select += QStringLiteral(", %1 AS %2").arg(keys[i].expression, alias);
        keyed << QStringLiteral("%1 AS %2").arg(keys[i].expression, alias);
        order << placed(keys[i].expression, descending, nullable);
        keyedOrder << placed(alias, descending, nullable);
    }
    // What the conditions and the order below name a key by.
    auto key = [&](int i) { return perRow ? QStringLiteral("kv_key%1").arg(i) : keys[i].expression; };
    QStringList conditions;
    if (!perRow && !filter_.isEmpty()) conditions << filter_.where().mid(6);  // without "WHERE "
    *params = filter_.params();
    if (firstKeyNulls) {
        // The rows whose first key is NULL, from their start: they follow the values.
        conditions << QStringLiteral("%1 IS NULL").arg(key(0));
        offset = 0;
    } else if (!after.isEmpty() && after.size() == keys.size()) {
        // The rows that sort after the key (before it, backward), written from the last item to the
        // first: an item beyond its value, or equal to it and the items after it beyond theirs.
        // The first item's value bounds the rows on its own ("ljmc >= :k AND (...)"), so that an
        // index on it serves the page wherever it lies. NULL sorts as the smallest value, as the
        // ORDER BY places it; NULLs of the first item that follow its values are read apart (firstKeyNulls).
        QString rest;  // the condition on the items after the current one ("" : none is beyond)
        for (int i = int(keys.size()) - 1; i >= 0; --i) {
            const QString e = key(i);
            const bool towardsLarger = keys[i].descending == backward;
            const bool nullsFirst = nullsFirstWhenRead(i, backward);
            const QVariant& v = after[i];
            QString c;
            if (!v.isValid() || v.isNull()) {
                if (nullsFirst)
                    c = rest.isEmpty() ? QStringLiteral("%1 IS NOT NULL").arg(e) : QStringLiteral("(%1 IS NOT NULL OR %2)").arg(e, rest);
                else
                    c = rest.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("(%1 IS NULL AND %2)").arg(e, rest);
            } else {
                const QString k = QStringLiteral(":kv_key%1").arg(i);
                params->insert(k, v);
                const QString past = towardsLarger ? QStringLiteral(">") : QStringLiteral("<");
                c = rest.isEmpty() ? QStringLiteral("%1 %2 %3").arg(e, past, k)
                                   : QStringLiteral("(%1 %2= %3 AND (%1 %2 %3 OR %4))").arg(e, past, k, rest);
                if (!nullsFirst && i > 0 && !neverNull(keys[i].expression)) c = QStringLiteral("(%1 OR %2 IS NULL)").arg(c, e);
            }
            rest = c;
        }
        conditions << rest;
        offset = 0;
    }
    qint64 n = std::max(0, rows);
    if (limit_ > 0 && !backward && after.isEmpty()) n = std::max<qint64>(0, std::min<qint64>(n, limit_ - std::max<qint64>(0, offset)));
    QString page = QStringLiteral(" LIMIT %1").arg(n);
    if (offset > 0) page += QStringLiteral(" OFFSET %1").arg(offset);
    if (perRow) {
        // The row's id is the last key.
        const QString id = QStringLiteral("kv_key%1").arg(keys.size() - 1);
        QString rowsKeyed = QStringLiteral("SELECT %1 %2").arg(keyed.join(QStringLiteral(", ")), from_);
        if (!filter_.isEmpty()) rowsKeyed += u' ' + filter_.where();
        constexpr double kMostRows = 0.25;
        if (!conditions.isEmpty() && !firstKeyNulls && beyond >= kMostRows) rowsKeyed += db_.derivedAsWritten();
        QString ids = QStringLiteral("SELECT %1 FROM (%2) AS kv_keyed").arg(id, rowsKeyed);
        if (!conditions.isEmpty()) ids += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        ids += QStringLiteral(" ORDER BY ") + keyedOrder.join(QStringLiteral(", ")) + page;
        return QStringLiteral("SELECT %1 %2 WHERE id IN (%3) ORDER BY %4").arg(select, from_, ids, order.join(QStringLiteral(", ")));
    }
    QString s = QStringLiteral("SELECT %1 %2").arg(select, from_);
    if (!conditions.isEmpty()) s += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    s += QStringLiteral(" ORDER BY ") + (keys.isEmpty() ? totalOrder() : order.join(QStringLiteral(", ")));
    return s + page;
}

QSqlQuery ListQuery::keyedPage(const QVariantList& after, qint64 offset, int rows, bool backward, bool firstKeyNulls,
                               double beyond) const {
    Params params;
    const QString sql = keyedPageSql(after, offset, rows, backward, firstKeyNulls, &params, beyond);
    QSqlQuery q = db_.prepare(sql, params);
    Database::run(q);
    return q;
}

qint64 ListQuery::count() const {
    if (limit_ > 0)
        return db_.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 %1 %2 LIMIT %3)").arg(from_, filter_.where()).arg(limit_),
                          filter_.params())
            .toLongLong();
    return db_.scalar(QStringLiteral("SELECT count(*) %1 %2").arg(from_, filter_.where()), filter_.params()).toLongLong();
}

Money ListQuery::sum(const QString& field) const { return sums({field}).value(0); }

QList<amountsql::Summed> ListQuery::summed(const QStringList& fields) const {
    QList<amountsql::Summed> out;
    for (const QString& field : fields) {
        QString caption = field;
        for (const ListColumn& c : columns_)
            if (c.field == field && !c.title.isEmpty()) caption = c.title;
        out.push_back({field, caption});
    }
    return out;
}

amountsql::Summed ListQuery::sumKey() const {
    if (sumKey_) return *sumKey_;
    // A text that is not a number is reported with the row's first column (the bill number on the
    // lists that have one).
    return columns_.isEmpty() ? amountsql::Summed{QStringLiteral("id"), QStringLiteral("id")}
                              : amountsql::Summed{columns_.first().field, columns_.first().title};
}

QList<Money> ListQuery::sums(const QStringList& fields) const {
    // Exact: every decimal of every text takes part; a text that is not a number is never summed as 0.
    const QList<amountsql::Summed> s = summed(fields);
    if (s.isEmpty()) return {};
    return amountsql::sum(db_, from_, filter_.where(), filter_.params(), s, sumKey());
}

amountsql::CountedSums ListQuery::countAndSums(const QStringList& fields) const {
    // A list cut at its limit counts only the rows it shows, which the sums do not.
    if (limit_ > 0) return {count(), sums(fields)};
    return amountsql::countAndSum(db_, from_, filter_.where(), filter_.params(), summed(fields), sumKey());
}

void ListQuery::fill(QSqlQueryModel& model) const {
    QSqlQuery q = db_.prepare(sql(), filter_.params());
    q.setForwardOnly(false);
    Database::run(q);
    model.setQuery(std::move(q));
    if (model.lastError().isValid()) Database::fail(model.lastError(), sql(), db_.onServer());
}

QSqlQuery ListQuery::page(qint64 offset, int rows) const {
    QSqlQuery q = db_.prepare(pageSql(offset, rows), filter_.params());
    Database::run(q);
    return q;
}

QSqlQuery ListQuery::run() const {
    QSqlQuery q = db_.prepare(sql(), filter_.params());
    Database::run(q);
    return q;
}

}  // namespace kv
