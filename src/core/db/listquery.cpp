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

namespace {

// The items of an ORDER BY text, split on the commas outside brackets and quotes.
QStringList orderItems(const QString& order) {
    QStringList items;
    QString item;
    int depth = 0;
    QChar quote;
    for (const QChar c : order) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            items << item.trimmed();
            item.clear();
            continue;
        }
        item += c;
    }
    if (!item.trimmed().isEmpty()) items << item.trimmed();
    return items;
}

}  // namespace

QString ListQuery::currentOrder() const {
    return sortColumn_ >= 0 ? columnSortOrder(columns_[sortColumn_].field, columns_[sortColumn_].numeric, sortDesc_) : defaultOrder_;
}

QString ListQuery::totalOrder() const {
    const QString order = currentOrder();
    // The row's id decides last; an order that ends with it is total already.
    static const QRegularExpression byId(QStringLiteral(R"(^id(\s+(ASC|DESC))?$)"), QRegularExpression::CaseInsensitiveOption);
    const QStringList items = orderItems(order);
    if (!items.isEmpty() && byId.match(items.last()).hasMatch()) return order;
    return items.isEmpty() ? QStringLiteral("id") : order + QStringLiteral(", id");
}

QString ListQuery::sql() const {
    const QString order = currentOrder();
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
        .arg(select_, from_, filter_.where(), totalOrder())
        .arg(n)
        .arg(offset);
}

qint64 ListQuery::count() const {
    if (limit_ > 0)
        return db_.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 %1 %2 LIMIT %3)").arg(from_, filter_.where()).arg(limit_),
                          filter_.params())
            .toLongLong();
    return db_.scalar(QStringLiteral("SELECT count(*) %1 %2").arg(from_, filter_.where()), filter_.params()).toLongLong();
}

Money ListQuery::sum(const QString& field) const { return sums({field}).value(0); }

QList<Money> ListQuery::sums(const QStringList& fields) const {
    // Exact: summed as whole ten-thousandths; a text that is not a number is reported with the row's
    // first column (the bill number on the lists that have one), never summed as 0.
    QList<amountsql::Summed> summed;
    for (const QString& field : fields) {
        QString caption = field;
        for (const ListColumn& c : columns_)
            if (c.field == field && !c.title.isEmpty()) caption = c.title;
        summed.push_back({field, caption});
    }
    if (summed.isEmpty()) return {};
    const amountsql::Summed key = columns_.isEmpty() ? amountsql::Summed{QStringLiteral("id"), QStringLiteral("id")}
                                                     : amountsql::Summed{columns_.first().field, columns_.first().title};
    return amountsql::sum(db_, from_, filter_.where(), filter_.params(), summed, key);
}

void ListQuery::fill(QSqlQueryModel& model) const {
    QSqlQuery q = db_.prepare(sql(), filter_.params());
    q.setForwardOnly(false);
    Database::run(q);
    model.setQuery(std::move(q));
    if (model.lastError().isValid()) throw DbError(model.lastError().text(), sql());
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
