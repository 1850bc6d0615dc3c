#pragma once

#include "db/error.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class QSqlError;

namespace kv {

// Named parameters of a statement: ":name" (or "name") -> value. A null QVariant binds NULL.
using Params = QVariantMap;

// One row of a result, read by column name. NULL and missing columns read as "".
class Row {
public:
    Row() = default;
    explicit Row(QSqlRecord rec) : rec_(std::move(rec)) {}

    QString text(const QString& column) const;
    QVariant value(const QString& column) const { return rec_.value(column); }
    bool isNull(const QString& column) const { return rec_.isNull(column); }
    qint64 id() const { return rec_.value(QStringLiteral("id")).toLongLong(); }
    const QSqlRecord& record() const { return rec_; }

private:
    QSqlRecord rec_;
};

// A change of rows (UPDATE, INSERT or DELETE, without RETURNING) with its values, to be run later:
// alone, or with others in one round trip (Database::execTogether).
struct Change {
    QString sql;
    Params params;
};

// One database, one connection: an SQLite file (the embedded default) or a database of the
// shop's PostgreSQL server. Every statement takes bound parameters only; failures throw DbError
// with the driver's message. Not copyable; one thread.
class Database {
public:
    // ReadOnly: an existing file read and never written, its journal left as it is (the template
    // database, which an installed program keeps in a folder its users cannot write to).
    enum class Open { CreateIfMissing, MustExist, ReadOnly };
    enum class Backend { File, Server };

    static std::unique_ptr<Database> open(const QString& filePath, Open mode = Open::MustExist);
    // A database of the server. Host, port, user and password come from PostgreSQL's own
    // settings (PGHOST, PGPORT, PGUSER, ~/.pgpass); none of them is kept in our files.
    static std::unique_ptr<Database> openServer(const QString& databaseName);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The file, or the server database's name.
    const QString& filePath() const { return path_; }
    Backend backend() const { return backend_; }
    bool onServer() const { return backend_ == Backend::Server; }
    // The server's version as a number (150004 for 15.4); 0 on a file.
    int serverVersion() const { return serverVersion_; }
    QSqlDatabase& handle() { return db_; }

    // A prepared query with the parameters bound, not yet run.
    QSqlQuery prepare(const QString& sql, const Params& params = {});
    // Runs the query (prepared above); throws on failure.
    static void run(QSqlQuery& q);
    // Throws what a failed statement means: MoneyRangeError for a figure beyond the range of its
    // type (SQLite's "integer overflow"; on the server the SQLSTATE 22003 and its kin, whatever the
    // language of its messages), else DbError with the driver's text and, from the server, the
    // SQLSTATE.
    [[noreturn]] static void fail(const QSqlError& e, const QString& sql, bool server);
    // Moves to the next row of a query that run() or this class ran; false after the last one. A
    // statement can fail on a later row (a figure beyond its type's range, a text that is no
    // number read strictly): SQLite computes each row as it is asked for, the server sends a
    // statement without values row by row; next() then ends the rows early with the failure left
    // in lastError(). Here it throws there, as run() does, instead of passing for the last row.
    static bool next(QSqlQuery& q);

    int exec(const QString& sql, const Params& params = {});  // rows changed
    qint64 insert(const QString& sql, const Params& params);  // id of the new row
    std::vector<Row> select(const QString& sql, const Params& params = {});
    std::optional<Row> selectOne(const QString& sql, const Params& params = {});
    QVariant scalar(const QString& sql, const Params& params = {});
    QString scalarText(const QString& sql, const Params& params = {});

    // Appends a row: columns and table are names from our code (checked), values are bound.
    qint64 insertRow(const QString& table, const Params& values);
    // Sets columns of the row with this id; returns rows changed (0 when the row is gone).
    int updateRow(const QString& table, qint64 id, const Params& values);
    // The changes updateRow and insertRow make, to be run later.
    static Change rowUpdate(const QString& table, qint64 id, const Params& values);
    static Change rowInsert(const QString& table, const Params& values);

    // Changes that neither read nor write a row that another of them writes, in one round trip: on
    // the server one statement (each change a part of its WITH, all of them seeing the rows as they
    // were before any of them), on a file one after the other, in the order given. Rows changed by
    // each.
    QList<int> execTogether(const QList<Change>& changes);

    // A list of rows of values as a table of columns column1, column2 ... inside a statement: the
    // text that goes in "(...) AS v", its values added to `params` under names that begin with
    // `name`. A column whose first value is a whole number is read as BIGINT, any other as text.
    // On a file each value is bound in VALUES; on the server each column is bound as one array,
    // so that the statement is the same for any number of rows: prepared once and planned once,
    // and the server reads a few arrays instead of a value for each mark.
    QString rowsList(const QList<QVariantList>& rows, const QString& name, Params& params) const;
    // A list of values for "x IN (...)", bound the same way.
    QString valuesList(const QVariantList& values, const QString& name, Params& params) const;

    // Many rows at once, in as few statements as the back ends' limit of values allows (one for
    // any bill's lines): every row gives the same columns. Returns rows changed.
    // insertRows appends the rows in the order given.
    int insertRows(const QString& table, const QList<Params>& rows);
    // Sets the columns of each row found by its id (UPDATE ... FROM a list of values).
    int updateRows(const QString& table, const QList<std::pair<qint64, Params>>& rows);
    // Numbers the rows `where` finds 1, 2, 3 ... in `column` (a text), in the order given: a bill's
    // lines after one was deleted or the lines were sorted. Two statements for any number of rows.
    int numberRows(const QString& table, const QString& column, const QString& where, const Params& params, const QString& order);

    // Runs a script of several statements (schema files); no parameters.
    void execScript(const QString& script);

    bool hasTable(const QString& table);
    QStringList columns(const QString& table);

    // What each back end answers in its own way (db/databasehooks.cpp).
    struct SchemaObject {
        QString type;   // "table" or "index"
        QString name;
        QString table;  // the index's table; the table itself for a table
        QString sql;    // the statement that made it, in the database's own words
    };
    // Our tables and indexes (not the engine's own), tables in the order they were made.
    std::vector<SchemaObject> schemaObjects();
    QStringList tables();
    // The declaration of a column as ALTER TABLE ADD COLUMN takes it (type and default).
    QString columnDeclaration(const QString& table, const QString& column);
    // A schema statement written in SQLite's words, in this database's words.
    QString ownWords(const QString& schemaStatement) const;
    // The words after an item of ORDER BY that sort NULL before every value ascending and after
    // every value descending, as SQLite does by itself; the server, left alone, sorts NULL the
    // other way round. Its indexes that serve a list's order keep NULL in the same place.
    QString nullsAsSmallest(bool descending) const {
        return !onServer() ? QString() : descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
    }
    // An ORDER BY text with NULL so placed in every item that may be NULL (the row's id never is;
    // an item that places NULL itself keeps its own placement).
    QString withNullsAsSmallest(const QString& order) const;
    // The words that end a derived table (after its WHERE) so that it is computed as written, each
    // of its columns once a row, and not folded into the statement around it, which would compute
    // an expression again wherever that names its column. The server folds such tables unless they
    // carry a LIMIT (ALL: no rows left out); SQLite's reading of a number from a text costs next to
    // nothing either way.
    QString derivedAsWritten() const { return onServer() ? QStringLiteral(" LIMIT ALL") : QString(); }
    // Whether `other` is a connection to this same database.
    bool sameDatabase(const Database& other) const;
    // Writes everything a file keeps beside itself into the file (the write-ahead log); nothing
    // on the server.
    void checkpoint();
    // Makes the storage as small as its rows allow (a file: also leaves write-ahead logging, for
    // a file that is copied as it is).
    void compact();

    int transactionDepth() const { return depth_; }

private:
    friend class Transaction;
    Database(QString connName, QString path, Backend backend);
    QSqlQuery runNow(const QString& sql, const Params& params);
    // On the server, a statement reading all columns of one table with the star written out as
    // the table's columns; empty where the statement is of another form.
    QString withColumnsNamed(const QString& sql);
    // A change of rows with its values bound by their place ("?" marks, in the order given);
    // returns the rows changed.
    int runByPlace(const QString& sql, const QVariantList& values);

    QString conn_;
    QString path_;
    Backend backend_ = Backend::File;
    QSqlDatabase db_;
    int depth_ = 0;
    int serverVersion_ = 0;
};

// Sees every statement the data layer sends to a database while it lives (on any connection of
// this thread), as the statement's text in the database's own words: tests count the statements a
// command costs. At most one at a time.
class StatementLog {
public:
    StatementLog();
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    const QStringList& statements() const { return statements_; }
    // The statements that contain every one of these texts (compared without regard to case).
    int count(const QStringList& containing) const;
    void clear() { statements_.clear(); }

    // Called by the data layer for each statement it runs.
    static void note(const QString& statement);

private:
    QStringList statements_;
};

// RAII transaction. The outermost one takes the database's write lock at once, waiting for
// another program that holds it (SQLite: BEGIN IMMEDIATE; the server: a transaction-level
// advisory lock that every writer takes); inner ones are savepoints. Not committed -> rolled back.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& db_;
    int level_;
    bool done_ = false;
};

// The items of an ORDER BY text, split on the commas outside brackets and quotes.
QStringList orderByItems(const QString& order);

// The statements of a script, split on ';' outside quotes, comments and dollar quotes.
QStringList splitSqlScript(const QString& script);

// Checks that a name built into SQL text is a plain identifier; throws otherwise.
const QString& checkedIdentifier(const QString& name);

// "%" + text + "%" with %, _ and the escape character escaped; use with ESCAPE '\'.
QString likeContains(const QString& text);
QString likePrefix(const QString& text);

// `expression` (a column or an SQL expression of our code) without the blanks a name typed into a
// box may carry around it: spaces, tabs, line breaks, no-break and full-width spaces, as
// QString::trimmed() takes them off a chosen name. The same SQL on both back ends: SQLite's
// trim(X, Y) and the server's trim(X, Y) (its btrim) take every character of Y off both ends of X.
QString trimmedOfBlanks(const QString& expression);

}  // namespace kv
