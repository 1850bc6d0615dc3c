#pragma once

#include "db/amountsql.h"
#include "db/database.h"
#include "text/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class QSqlQueryModel;

namespace kv {

// One column of a list grid.
struct ListColumn {
    enum class Align { Left, Right, Center };
    QString field;                // result column name
    QString title;                // grid title
    int width = 90;               // pixels
    Align align = Align::Left;
    bool numeric = false;         // sorts as a number
    bool footerSum = false;       // the footer shows the sum of the column
    bool money = false;           // shown with two decimals ("0.00")
    QString color;                // text colour name ("red"), empty for the default
    QString footer;               // fixed footer text of a column without a sum ("合计")
    bool plainSum = false;        // the footer sum is a plain number ("12.5"), not money (quantities)
    bool footerCount = false;     // the footer shows the number of rows
    QString footerColor;          // colour name of the footer text, empty for the default
    bool thousands = false;       // money shown with thousands separators (",0.00")
};

// The WHERE part of a list: conditions joined by AND, every typed value bound.
class Filter {
public:
    // Exact matches ("=") and contains-matches (LIKE with the typed % and _ escaped).
    void equals(const QString& column, const QString& text);
    void contains(const QString& column, const QString& text);
    void startsWith(const QString& column, const QString& text);
    // A name typed into a filter: exact matches the name, or its ShortCode / WubiCode equal to
    // "@@" + text; fuzzy finds the text inside any of them. Codes ignore letter case.
    // Empty code columns are left out. Nothing is added for an empty text.
    void name(bool exact, const QString& text, const QString& nameColumn, const QString& shortCodeColumn,
              const QString& wubiColumn = {});
    // Either `equals` or `contains` by the exact/fuzzy choice; nothing for an empty text.
    void field(bool exact, const QString& column, const QString& text);
    // A name chosen from a dictionary (a payment method, an invoice type) against the name a
    // document keeps: exact finds the chosen name, trimmed, as kept or as kept without the blanks
    // around it (trimmedOfBlanks), since a document of an earlier release may keep the name padded
    // ("现金 ", "微信　"); fuzzy finds the trimmed name inside the kept one. Nothing for a blank text.
    void chosenName(bool exact, const QString& column, const QString& text);
    // Stored "yyyy-MM-dd" dates from / to a day (inclusive); invalid dates add nothing.
    void dateFrom(const QString& column, const QDate& day);
    void dateTo(const QString& column, const QDate& day);
    // No row matches (a search that has nothing to look for yet).
    void nothing() { raw(QStringLiteral("1 = 0")); }
    // A condition of our own code with its parameters (names must not clash: use a prefix).
    void raw(const QString& condition, const Params& params = {});

    bool isEmpty() const { return conditions_.isEmpty(); }
    QString where() const;  // "" or "WHERE a AND b"
    const Params& params() const { return params_; }

private:
    QString bind(const QVariant& value);
    QStringList conditions_;
    Params params_;
};

// A list over one SQL source, sorted, counted and summed by the database.
class ListQuery {
public:
    // `from` is the FROM part ("FROM kv_khgl_khda" or a join). The result holds `id` first and
    // then the columns' fields, unless `select` gives the column list itself (then it must still
    // start with the row's id and carry every field of the columns). `defaultOrder` is the ORDER BY
    // text used until a column is sorted.
    ListQuery(Database& db, QString from, QList<ListColumn> columns, QString defaultOrder, QString select = {});

    const QList<ListColumn>& columns() const { return columns_; }
    void setFilter(const Filter& filter) { filter_ = filter; }
    const Filter& filter() const { return filter_; }
    // Sorts by a column of the list (-1: back to the default order).
    void setSort(int column, bool descending);
    int sortColumn() const { return sortColumn_; }
    // At most this many rows (0: all), the first by the current order.
    void setLimit(int rows) { limit_ = rows; }
    bool sortDescending() const { return sortDesc_; }

    QString sql() const;
    // The order of the rows made total: the current order with the row's id last (the id alone
    // when the list has no order). Pages read one after another in it neither repeat nor skip a
    // row of an unchanged result.
    QString totalOrder() const;
    // The statement of rows `offset` .. `offset` + `rows` - 1 of the list in its total order,
    // within the list's limit.
    QString pageSql(qint64 offset, int rows) const;
    // One item of the total order: an expression of the list's source and its direction.
    struct OrderKey {
        QString expression;
        bool descending = false;
    };
    // The items of the total order, the row's id last; empty when the order cannot be split into
    // them (the list is then paged by offset only). Every statement of the list sorts NULL as the
    // smallest value of an item, on both back ends.
    QList<OrderKey> orderKeys() const;
    // A page of the list read by its sort key. The rows after the row whose key is `after` (its
    // values one per orderKeys(), a NULL as an invalid QVariant), or from `offset` when `after` is
    // empty; `backward` reads towards the list's start instead (the rows nearest first, i.e. in
    // the reversed order). At most `rows` rows, within the list's limit only when reading forward
    // from its start. Each row carries its key in the columns after the list's own fields
    // (keyColumns() of them). NULLs and the name collation compare as the ORDER BY sorts them,
    // except that rows whose first key is NULL and that follow the key's values in the direction
    // read (firstKeyNullsFollow) are left to a statement of their own: `firstKeyNulls` reads them,
    // from their start. `beyond` is about how many of the list's rows lie beyond `after` in the
    // direction read, as a share of all (1 when not known): it chooses how a statement whose
    // first key is a number read from each row's text selects them (see keyedPageSql).
    QSqlQuery keyedPage(const QVariantList& after, qint64 offset, int rows, bool backward, bool firstKeyNulls = false,
                        double beyond = 1.0) const;
    QString keyedPageSql(const QVariantList& after, qint64 offset, int rows, bool backward, bool firstKeyNulls, Params* params,
                         double beyond = 1.0) const;
    bool firstKeyNullsFollow(const QVariantList& after, bool backward) const;
    int keyColumns() const { return int(orderKeys().size()); }
    qint64 count() const;
    Money sum(const QString& field) const;
    // The sums of several fields, in one statement (the footer's sums); in the order given.
    QList<Money> sums(const QStringList& fields) const;
    // count() and sums() in one statement, one pass over the list's rows.
    amountsql::CountedSums countAndSums(const QStringList& fields) const;
    // Runs the list into a model that fetches rows as the grid needs them.
    void fill(QSqlQueryModel& model) const;
    // Runs one page of the list (see pageSql).
    QSqlQuery page(qint64 offset, int rows) const;
    // Runs the list for reading every row once (exports, prints).
    QSqlQuery run() const;
    int limit() const { return limit_; }
    Database& database() const { return db_; }
    // What names a row whose figure stops the sums ("单据编号为【WX…】的记录中，…"): by default the
    // list's first column; a list that begins with something else (a date) names its document.
    void setSumKey(const QString& field, const QString& caption) { sumKey_ = amountsql::Summed{field, caption}; }

private:
    QString currentOrder() const;
    // An item of ORDER BY with its direction and, where it may be NULL, NULL placed as the
    // smallest value; an ORDER BY text with every item so placed.
    QString placed(const QString& expression, bool descending, bool nullable) const;
    QString placedOrder(const QString& order) const;
    QList<amountsql::Summed> summed(const QStringList& fields) const;
    amountsql::Summed sumKey() const;
    // Whether NULL comes before the values of key `key` in the direction read.
    bool nullsFirstWhenRead(int key, bool backward) const;

    Database& db_;
    QString from_;
    QString select_;
    QList<ListColumn> columns_;
    QString defaultOrder_;
    Filter filter_;
    int sortColumn_ = -1;
    bool sortDesc_ = false;
    int limit_ = 0;
    std::optional<amountsql::Summed> sumKey_;
};

}  // namespace kv
