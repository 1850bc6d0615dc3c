#include "db/database.h"
#include "db/collation.h"

#include "db/amountsql.h"
#include "db/serverschema.h"
#include "db/servertools.h"
#include "namecollation.h"

#include <QElapsedTimer>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlField>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace kv {

namespace {

std::atomic<int> g_connCounter{0};

// Seconds a connection to the server may take before it counts as failed.
constexpr int kConnectTimeout = 15;

// The advisory lock every writing transaction on the server takes (locks are per database).
constexpr qint64 kWriteLockKey = 0x4b56574c;  // "KVWL"

QString driverMessage(const QSqlError& e) {
    QString text = e.driverText();
    const QString db = e.databaseText();
    if (!db.isEmpty() && db != text) text = text.isEmpty() ? db : text + QStringLiteral("：") + db;
    return text.isEmpty() ? QStringLiteral("数据库错误") : text;
}

// The server's codes of a value beyond its type's range (its messages are in its own locale's
// language: "bigint 超出范围" on a Chinese shop's server): 22003 numeric_value_out_of_range (an
// integer, a decimal or a double that overflows) and 22P01 floating_point_exception.
bool outOfRangeState(const QString& state) {
    return state == QLatin1String("22003") || state == QLatin1String("22P01");
}

// A statement that failed. An integer result beyond 64 bits (a sum of quantities, which both back
// ends add as whole ten-thousandths) is a figure that leaves the range of this system, reported
// as such: on the server told by its code, on a file by SQLite's own text, "integer overflow"
// (SQLite's messages are fixed English texts, whatever the computer's language).
[[noreturn]] void failWith(const QString& message, const QString& sql, const QString& state, bool server) {
    if (server ? outOfRangeState(state) : message.contains(QLatin1String("integer overflow"))) throw MoneyRangeError();
    throw DbError(message, sql, server ? state : QString());
}

// The driver's connection to the server (libpq's, which Qt names by its struct), or none.
PGconn* serverConnection(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0)) return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

bool isServerDriver(const QSqlDriver* driver) { return driver && driver->dbmsType() == QSqlDriver::PostgreSQL; }

QString paramKey(const QString& name) {
    return name.startsWith(u':') ? name : QStringLiteral(":") + name;
}

// The value a parameter is bound with. Qt binds a null QString (QString(), an empty edit's text,
// a field left unset) as SQL NULL; the tables keep an empty text as "", which is what the readers
// compare with and what a text column holds when the user left a box empty. A value of another
// kind, and an invalid QVariant, is bound as it is.
QVariant bound(const QVariant& v) {
    if (v.typeId() == QMetaType::QString && v.toString().isNull()) return QVariant(QStringLiteral(""));
    return v;
}

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    sqlite3* h = nullptr;
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) h = *static_cast<sqlite3* const*>(handle.constData());
    if (!h) throw DbError(QStringLiteral("无法取得SQLite数据库连接"));
    return h;
}

// Runs a statement of "?" marks on SQLite itself, the values bound by place; returns the rows
// changed. Qt turns each mark into a name, and SQLite looks every new name up among those before
// it: a posting's statement of a thousand values spent more time being compiled than writing.
int sqliteRunByPlace(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    sqlite3* h = sqliteHandle(db);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    auto failed = [&]() { failWith(QString::fromUtf8(sqlite3_errmsg(h)), sql, QString(), false); };
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK) failed();
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, &sqlite3_finalize);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant v = bound(values[i]);
        const int at = int(i + 1);
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(st.get(), at);
        } else {
            switch (v.typeId()) {
                case QMetaType::Bool:
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong: rc = sqlite3_bind_int64(st.get(), at, v.toLongLong()); break;
                case QMetaType::Double: rc = sqlite3_bind_double(st.get(), at, v.toDouble()); break;
                default: {
                    const QByteArray t = v.toString().toUtf8();
                    rc = sqlite3_bind_text(st.get(), at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
            }
        }
        if (rc != SQLITE_OK) failed();
    }
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) failed();
    return sqlite3_changes(h);
}

// Registers the name collation on an open SQLite connection (one collator per connection: a
// connection belongs to one thread).
void registerNameCollation(QSqlDatabase& db) {
    sqlite3* h = sqliteHandle(db);
    const char* why = nullptr;
    void* collator = namecollation::open(&why);
    if (!collator) throw DbError(QStringLiteral("无法建立中文排序规则：%1").arg(QString::fromLatin1(why)));
    // SQLite closes the collator with the connection, but not when the registration fails.
    if (sqlite3_create_collation_v2(h, namecollation::kName, SQLITE_UTF8, collator, namecollation::compare, namecollation::close) !=
        SQLITE_OK) {
        namecollation::close(collator);
        throw DbError(QStringLiteral("无法登记中文排序规则：%1").arg(QString::fromUtf8(sqlite3_errmsg(h))));
    }
}

}  // namespace

const QString& nameCollation() {
    static const QString name = QString::fromLatin1(namecollation::kName);
    return name;
}

QString collatedByName(const QString& expression) {
    return expression + QStringLiteral(" COLLATE ") + nameCollation();
}

void sortByName(QStringList& names) {
    if (names.size() < 2) return;
    const char* why = nullptr;
    void* collator = namecollation::open(&why);
    if (!collator) throw DbError(QStringLiteral("无法建立中文排序规则：%1").arg(QString::fromLatin1(why)));
    std::vector<std::pair<QByteArray, QString>> keyed;
    keyed.reserve(size_t(names.size()));
    for (const QString& n : names) keyed.emplace_back(n.toUtf8(), n);
    std::stable_sort(keyed.begin(), keyed.end(), [collator](const auto& a, const auto& b) {
        return namecollation::compare(collator, int(a.first.size()), a.first.constData(), int(b.first.size()), b.first.constData()) < 0;
    });
    namecollation::close(collator);
    names.clear();
    for (auto& k : keyed) names << k.second;
}

QString Row::text(const QString& column) const {
    const QVariant v = rec_.value(column);
    if (!v.isValid() || v.isNull()) return QStringLiteral("");
    return v.toString();
}

Database::Database(QString connName, QString path, Backend backend)
    : conn_(std::move(connName)), path_(std::move(path)), backend_(backend) {}

std::unique_ptr<Database> Database::open(const QString& filePath, Open mode) {
    if (mode != Open::CreateIfMissing && !QFileInfo(filePath).isFile())
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(filePath));

    const QString name = QStringLiteral("kv-conn-%1").arg(++g_connCounter);
    std::unique_ptr<Database> d(new Database(name, filePath, Backend::File));
    d->db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    if (!d->db_.isValid()) throw DbError(QStringLiteral("没有可用的SQLite数据库驱动（QSQLITE）"));
    d->db_.setDatabaseName(filePath);
    // A second program on the same file waits for the lock instead of failing at once.
    d->db_.setConnectOptions(mode == Open::ReadOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000;QSQLITE_OPEN_READONLY")
                                                    : QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    if (!d->db_.open()) throw DbError(driverMessage(d->db_.lastError()));
    // Before the first statement: indexes over names use the collation.
    registerNameCollation(d->db_);
    // The first statement also proves the file is a database.
    if (mode == Open::ReadOnly) {
        d->scalar(QStringLiteral("PRAGMA schema_version"));
    } else {
        d->scalar(QStringLiteral("PRAGMA journal_mode=WAL"));
        d->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    amountsql::addFunctions(d->db_);
    return d;
}

std::unique_ptr<Database> Database::openServer(const QString& databaseName) {
    const QString name = QStringLiteral("kv-conn-%1").arg(++g_connCounter);
    std::unique_ptr<Database> d(new Database(name, databaseName, Backend::Server));
    d->db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!d->db_.isValid()) throw DbError(QStringLiteral("没有可用的PostgreSQL数据库驱动（QPSQL）"));
    // Host, port, user and password are left to libpq: its environment and ~/.pgpass.
    d->db_.setDatabaseName(databaseName);
    // The program and the computer by name: a restore refused because the set is in use names them.
    d->db_.setConnectOptions(QStringLiteral("application_name=%1;connect_timeout=%2")
                                 .arg(QString::fromLatin1(servertools::applicationName()))
                                 .arg(kConnectTimeout));
    // Sums of whole numbers come back as the server's decimals: read them exactly, as text,
    // never through a double.
    d->db_.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QElapsedTimer took;
    took.start();
    if (!d->db_.open()) {
        // Said in the system's words: what failed and which setting to look at, the driver's text below.
        const QString text = driverMessage(d->db_.lastError());
        const servertools::ConnectFailure kind = took.elapsed() >= (kConnectTimeout - 1) * 1000 ? servertools::ConnectFailure::Unreachable
                                                                                                : servertools::probeConnection(databaseName);
        if (kind == servertools::ConnectFailure::Other) throw DbError(text);
        throw servertools::ConnectionError(servertools::connectionMessage(kind, text));
    }
    if (PGconn* c = serverConnection(d->db_)) d->serverVersion_ = PQserverVersion(c);
    // The server asks an idle station's computer now and then whether it is still there, so that
    // a computer switched off or cut from the network loses its session, and with it the locks
    // it held (documents open in its windows), within about two minutes. No effect on a local socket.
    // Compiling a statement to machine code (jit) pays only for queries that run for seconds; the
    // lists' counts and sums over a few hundred thousand rows it slows down by tens of milliseconds.
    // A shop's sets fit in the server's memory: an index is read at the cost of a page already
    // there, not of a disk's seek, and the planner looks bills up by their number instead of
    // reading a whole year of them.
    // A statement is split over helper processes only when it computes over a few hundred thousand
    // rows: starting them takes tens of milliseconds on a small server, more than they save on a
    // list's count (over 200,000 stock rows 90 ms with two of them against 12 ms without), less than
    // on the stock totals (220 against 345 ms).
    d->exec(QStringLiteral("SELECT set_config('client_min_messages', 'warning', false), set_config('tcp_keepalives_idle', '60', false), "
                           "set_config('tcp_keepalives_interval', '10', false), set_config('tcp_keepalives_count', '6', false), "
                           "set_config('jit', 'off', false), set_config('random_page_cost', '1.1', false), "
                           "set_config('parallel_setup_cost', '50000', false)"));
    return d;
}

namespace {

// A statement the server keeps prepared, and how often it ran since it was prepared. The cache
// copies its handles, which share the one statement (Qt warns of copying a query: it is meant).
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct Prepared {
    QSqlQuery query;
    int runs = 0;
};
QT_WARNING_POP

// The server's prepared statements, per connection, by text and names of the values.
QHash<QString, QHash<QString, Prepared>>& preparedStatements() {
    static QHash<QString, QHash<QString, Prepared>> all;
    return all;
}

// The server plans a prepared statement for the values it runs with in its first five runs; after
// them it may plan it once for any value.
constexpr int kRunsPlannedForTheirValues = 5;

// The columns of the server's tables as a statement names them ("id, ljdh, ..."), per
// connection, by table; read once, forgotten when the connection changes a table.
QHash<QString, QHash<QString, QString>>& tableColumns() {
    static QHash<QString, QHash<QString, QString>> all;
    return all;
}

}  // namespace

namespace {

// The longest a closing connection waits for its server process to end (see closeServer): far
// more than it takes, so that only a server or network that stopped answering is not waited for.
constexpr int kProcessEndWait = 5000;

// A copy of a server connection's socket, or -1 when it has none (it failed or was never made).
int socketCopy(const QSqlDatabase& db) {
    PGconn* c = serverConnection(db);
    if (!c || PQstatus(c) != CONNECTION_OK || PQsocket(c) < 0) return -1;
    return ::fcntl(PQsocket(c), F_DUPFD_CLOEXEC, 0);
}

// Closes a server connection and returns once its server process has ended. The process keeps
// its session's locks (a set's use mark) and its line among the server's sessions until it has
// ended, a moment after the program closed the connection: a restore begun at once after a
// station closed would find the set still in use. The server keeps its end of the connection open
// until its process has ended, for a program to wait for just that: the socket, kept open here
// past the close, reports its end then.
void closeServer(QSqlDatabase& db) {
    const int fd = socketCopy(db);
    db.close();
    if (fd < 0) return;
    QElapsedTimer waited;
    waited.start();
    char discard[512];
    for (;;) {
        const qint64 left = kProcessEndWait - waited.elapsed();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::read(fd, discard, sizeof discard);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) break;  // the server's end closed (or failed): its process has ended
    }
    ::close(fd);
}

}  // namespace

Database::~Database() {
    preparedStatements().remove(conn_);
    tableColumns().remove(conn_);
    if (backend_ == Backend::Server) closeServer(db_);
    else db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(conn_);
}

QSqlQuery Database::prepare(const QString& sql, const Params& params) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(backend_ == Backend::Server ? serverDialect(sql) : sql)) fail(q.lastError(), sql, onServer());
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.bindValue(paramKey(it.key()), bound(it.value()));
    return q;
}

namespace {
thread_local StatementLog* t_statementLog = nullptr;
}  // namespace

StatementLog::StatementLog() {
    if (t_statementLog) throw Error(QStringLiteral("StatementLog: only one at a time"));
    t_statementLog = this;
}

StatementLog::~StatementLog() { t_statementLog = nullptr; }

void StatementLog::note(const QString& statement) {
    if (t_statementLog) t_statementLog->statements_ << statement;
}

int StatementLog::count(const QStringList& containing) const {
    return int(std::count_if(statements_.cbegin(), statements_.cend(), [&](const QString& s) {
        return std::all_of(containing.cbegin(), containing.cend(), [&](const QString& c) { return s.contains(c, Qt::CaseInsensitive); });
    }));
}

void Database::run(QSqlQuery& q) {
    StatementLog::note(q.lastQuery());
    if (!q.exec()) fail(q.lastError(), q.lastQuery(), isServerDriver(q.driver()));
}

void Database::fail(const QSqlError& e, const QString& sql, bool server) { failWith(driverMessage(e), sql, e.nativeErrorCode(), server); }

bool Database::next(QSqlQuery& q) {
    if (q.next()) return true;
    if (q.lastError().isValid()) fail(q.lastError(), q.lastQuery(), isServerDriver(q.driver()));
    return false;
}

QSqlQuery Database::runNow(const QString& sql, const Params& params) {
    if (backend_ == Backend::Server && params.isEmpty()) {
        // The server prepares only queries and changes of rows: a statement without values
        // (schema, locks, settings) goes as it is.
        // A change of a table (a schema upgrade) leaves the statements prepared before it with
        // the columns they named: they are prepared anew.
        static const QRegularExpression schemaChange(QStringLiteral(R"(^\s*(ALTER|CREATE|DROP)\b)"), QRegularExpression::CaseInsensitiveOption);
        if (schemaChange.match(sql).hasMatch()) {
            preparedStatements().remove(conn_);
            tableColumns().remove(conn_);
        }
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        const QString own = serverDialect(sql);
        StatementLog::note(own);
        if (!q.exec(own)) fail(q.lastError(), sql, true);
        return q;
    }
    // The server prepares a statement, runs it and forgets it: three round trips. The rules run
    // the same few statements again and again (a bill's lines), so on the server each is prepared
    // once per connection and then only run: one round trip. Every value is bound anew each time.
    // A statement whose columns follow the table's (SELECT *) would change its answer's shape
    // when the table gains a column, which the server refuses of a prepared statement: one that
    // reads a single table has the star written out as the table's columns and is prepared once
    // like the others; any other is prepared each time.
    // A statement that matches a pattern given as a value (LIKE :name) is prepared anew before its
    // sixth run: after five runs the server may plan a statement once for any value, and takes a
    // pattern then to match few rows, so a year's bills of one kind ('%XS%') would be joined to
    // their lines row by row, twice as slow as joining them whole. Every sixth search costs two
    // round trips more.
    static const QRegularExpression allColumns(QStringLiteral(R"((SELECT|,)\s*(\w+\.)?\*)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression patternValue(QStringLiteral(R"(\bLIKE\s+[:?])"), QRegularExpression::CaseInsensitiveOption);
    const QString named = backend_ == Backend::Server ? withColumnsNamed(sql) : QString();
    const QString& own = named.isEmpty() ? sql : named;
    if (backend_ == Backend::Server && !allColumns.match(own).hasMatch()) {
        QHash<QString, Prepared>& statements = preparedStatements()[conn_];
        QString key = sql;
        for (auto it = params.cbegin(); it != params.cend(); ++it) key += u'\x1f' + paramKey(it.key());
        auto found = statements.find(key);
        if (found == statements.end()) {
            if (statements.size() >= 256) statements.clear();
            found = statements.insert(key, Prepared{prepare(own, params)});
        } else if (found->runs >= kRunsPlannedForTheirValues && patternValue.match(sql).hasMatch()) {
            *found = Prepared{prepare(own, params)};
        } else {
            for (auto it = params.cbegin(); it != params.cend(); ++it) found->query.bindValue(paramKey(it.key()), bound(it.value()));
        }
        ++found->runs;
        run(found->query);
        // The caller reads the results through a handle that shares the cached statement, which
        // stays cached for the next run (Qt warns of copying a query: it is meant here).
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        return found->query;
        QT_WARNING_POP
    }
    QSqlQuery q = prepare(sql, params);
    run(q);
    return q;
}

QString Database::withColumnsNamed(const QString& sql) {
    // "SELECT * FROM t [WHERE|ORDER|LIMIT|GROUP ...]", also "SELECT *, <expression> AS x FROM t ...":
    // one table, no join, no second star, no union.
    static const QRegularExpression oneTable(
        QStringLiteral(R"(^\s*SELECT\s+\*(\s*,(?:(?!\b(?:FROM|SELECT)\b).)*?)?\s+FROM\s+(\w+)((?:\s+(?:WHERE|ORDER|LIMIT|GROUP)\b.*)?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression starOrUnion(QStringLiteral(R"((SELECT|,)\s*(\w+\.)?\*|\b(UNION|EXCEPT|INTERSECT)\b)"),
                                                QRegularExpression::CaseInsensitiveOption);
    const auto m = oneTable.match(sql);
    if (!m.hasMatch() || starOrUnion.match(m.captured(1) + u' ' + m.captured(3)).hasMatch()) return {};
    const QString table = m.captured(2).toLower();
    // The columns of every table of the set, in one statement the first time a connection needs
    // them (the empty key marks them read).
    QHash<QString, QString>& known = tableColumns()[conn_];
    if (!known.contains(QString())) {
        for (const Row& r : select(QStringLiteral("SELECT c.relname AS t, string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) AS names "
                                                  "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                                  "WHERE c.relnamespace = to_regnamespace(current_schema())::oid AND c.relkind IN ('r', 'v', 'p') "
                                                  "AND a.attnum > 0 AND NOT a.attisdropped GROUP BY c.relname")))
            known.insert(r.text(QStringLiteral("t")), r.text(QStringLiteral("names")));
        known.insert(QString(), QString());
    }
    const auto columns = known.constFind(table);
    if (columns == known.cend()) return {};  // not a table of the set: the statement as written
    QString named = sql;
    named.replace(m.capturedStart(0), m.capturedLength(0),
                  QStringLiteral("SELECT ") + *columns + m.captured(1) + QStringLiteral(" FROM ") + m.captured(2) + m.captured(3));
    return named;
}

int Database::exec(const QString& sql, const Params& params) {
    QSqlQuery q = runNow(sql, params);
    return q.numRowsAffected();
}

qint64 Database::insert(const QString& sql, const Params& params) {
    if (backend_ == Backend::Server) {
        // Every table's key is `id`; the server names the new one in the statement's answer.
        QSqlQuery q = runNow(sql + QStringLiteral(" RETURNING id"), params);
        return next(q) ? q.value(0).toLongLong() : 0;
    }
    QSqlQuery q = prepare(sql, params);
    run(q);
    return q.lastInsertId().toLongLong();
}

std::vector<Row> Database::select(const QString& sql, const Params& params) {
    QSqlQuery q = runNow(sql, params);
    std::vector<Row> rows;
    while (next(q)) rows.emplace_back(q.record());
    return rows;
}

std::optional<Row> Database::selectOne(const QString& sql, const Params& params) {
    QSqlQuery q = runNow(sql, params);
    if (!next(q)) return std::nullopt;
    return Row(q.record());
}

QVariant Database::scalar(const QString& sql, const Params& params) {
    QSqlQuery q = runNow(sql, params);
    return next(q) ? q.value(0) : QVariant();
}

QString Database::scalarText(const QString& sql, const Params& params) {
    const QVariant v = scalar(sql, params);
    return v.isNull() ? QStringLiteral("") : v.toString();
}

qint64 Database::insertRow(const QString& table, const Params& values) {
    const Change c = rowInsert(table, values);
    return insert(c.sql, c.params);
}

int Database::updateRow(const QString& table, qint64 id, const Params& values) {
    const Change c = rowUpdate(table, id, values);
    return exec(c.sql, c.params);
}

Change Database::rowUpdate(const QString& table, qint64 id, const Params& values) {
    QStringList sets;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        sets << checkedIdentifier(it.key()) + QStringLiteral("=") + paramKey(it.key());
    Params all = values;
    all.insert(QStringLiteral(":kv_row_id"), id);
    return {QStringLiteral("UPDATE %1 SET %2 WHERE id=:kv_row_id").arg(checkedIdentifier(table), sets.join(u',')), all};
}

Change Database::rowInsert(const QString& table, const Params& values) {
    QStringList cols, marks;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << checkedIdentifier(it.key());
        marks << paramKey(it.key());
    }
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(checkedIdentifier(table), cols.join(u','), marks.join(u',')), values};
}

namespace {

// `sql` with each of its marks that `params` binds renamed to begin with `prefix`, the values put
// into `out` under the new names. Quoted texts are left alone, and so is the server's "::".
QString withMarksRenamed(const QString& sql, const Params& params, const QString& prefix, Params& out) {
    QString renamed;
    renamed.reserve(sql.size() + 64);
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype close = sql.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? n : close + 1;
            renamed += QStringView(sql).mid(i, end - i);
            i = end - 1;
            continue;
        }
        const bool mark = c == u':' && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_') && (i == 0 || sql.at(i - 1) != u':');
        if (!mark) {
            renamed += c;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && (sql.at(end).isLetterOrNumber() || sql.at(end) == u'_')) ++end;
        const QString name = sql.mid(i + 1, end - i - 1);
        const auto bound = params.constFind(QStringLiteral(":") + name);
        const auto plain = bound == params.cend() ? params.constFind(name) : bound;
        if (plain == params.cend()) {
            renamed += QStringView(sql).mid(i, end - i);
        } else {
            renamed += u':' + prefix + name;
            out.insert(u':' + prefix + name, plain.value());
        }
        i = end - 1;
    }
    return renamed;
}

bool wholeNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: return true;
        default: return false;
    }
}

// A column of values as the server reads an array ('{1,2}', '{"a","b"}'): a value is bound as
// Database binds it (an empty text for a null one).
QString arrayText(const QVariantList& values, bool whole) {
    QString out = QStringLiteral("{");
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) out += u',';
        const QVariant v = bound(values[i]);
        if (!v.isValid() || v.isNull()) {
            out += QStringLiteral("NULL");
        } else if (whole) {
            out += QString::number(v.toLongLong());
        } else {
            QString t = v.toString();
            t.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
            out += u'"' + t + u'"';
        }
    }
    return out + u'}';
}

}  // namespace

QList<int> Database::execTogether(const QList<Change>& changes) {
    QList<int> changed;
    if (changes.size() < 2 || backend_ != Backend::Server) {
        for (const Change& c : changes) changed << exec(c.sql, c.params);
        return changed;
    }
    // Each change returns a row for each row it changed, counted by the statement's one row.
    QStringList parts, counts;
    Params all;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const QString part = QStringLiteral("kv_w%1").arg(i);
        parts << part + QStringLiteral(" AS (") + withMarksRenamed(changes[i].sql, changes[i].params, part + u'_', all) + QStringLiteral(" RETURNING 1)");
        counts << QStringLiteral("(SELECT count(*) FROM %1) AS n%2").arg(part).arg(i);
    }
    const auto row = selectOne(QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" SELECT ") + counts.join(QStringLiteral(", ")),
                               all);
    for (qsizetype i = 0; i < changes.size(); ++i) changed << (row ? row->value(QStringLiteral("n%1").arg(i)).toInt() : 0);
    return changed;
}

QString Database::rowsList(const QList<QVariantList>& rows, const QString& name, Params& params) const {
    if (rows.isEmpty()) throw Error(QStringLiteral("rowsList: no rows"));
    const qsizetype columns = rows.first().size();
    QList<bool> whole;
    for (qsizetype c = 0; c < columns; ++c) whole << wholeNumber(rows.first().value(c));
    if (backend_ == Backend::Server) {
        QStringList arrays, names;
        for (qsizetype c = 0; c < columns; ++c) {
            QVariantList column;
            column.reserve(rows.size());
            for (const QVariantList& r : rows) column << r.value(c);
            const QString mark = QStringLiteral(":%1_%2").arg(name).arg(c);
            params.insert(mark, arrayText(column, whole[c]));
            arrays << QStringLiteral("CAST(%1 AS %2)").arg(mark, whole[c] ? QStringLiteral("BIGINT[]") : QStringLiteral("TEXT[]"));
            names << QStringLiteral("column%1").arg(c + 1);
        }
        // The columns named, not a star: a statement that reads a star is not kept prepared.
        return QStringLiteral("SELECT %3 FROM unnest(%1) AS %2(%3)").arg(arrays.join(QStringLiteral(", ")), checkedIdentifier(name), names.join(QStringLiteral(", ")));
    }
    QStringList tuples;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList marks;
        for (qsizetype c = 0; c < columns; ++c) {
            const QString mark = QStringLiteral(":%1%2_%3").arg(name).arg(r).arg(c);
            params.insert(mark, rows[r].value(c));
            marks << (whole[c] ? QStringLiteral("CAST(%1 AS BIGINT)").arg(mark) : mark);
        }
        tuples << u'(' + marks.join(u',') + u')';
    }
    return QStringLiteral("VALUES ") + tuples.join(u',');
}

QString Database::valuesList(const QVariantList& values, const QString& name, Params& params) const {
    if (values.isEmpty()) throw Error(QStringLiteral("valuesList: no values"));
    const bool whole = wholeNumber(values.first());
    if (backend_ == Backend::Server) {
        const QString mark = u':' + name;
        params.insert(mark, arrayText(values, whole));
        return QStringLiteral("SELECT unnest(CAST(%1 AS %2))").arg(mark, whole ? QStringLiteral("BIGINT[]") : QStringLiteral("TEXT[]"));
    }
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i) {
        marks << QStringLiteral(":%1%2").arg(name).arg(i);
        params.insert(marks.last(), values[i]);
    }
    return marks.join(u',');
}

namespace {

// Values bound in one statement at most: SQLite takes 32,766, the server 65,535.
constexpr int kValuesPerStatement = 30000;

int rowsPerStatement(qsizetype columns) { return std::max(1, kValuesPerStatement / int(std::max<qsizetype>(1, columns))); }

}  // namespace

int Database::runByPlace(const QString& sql, const QVariantList& values) {
    // A statement of many rows binds its values by place: a name is looked up among all the
    // statement's names, which made a statement of a thousand values ten times as slow.
    StatementLog::note(sql);
    if (backend_ != Backend::Server) return sqliteRunByPlace(db_, sql, values);
    auto prepared = [&]() {
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        if (!q.prepare(serverDialect(sql))) fail(q.lastError(), sql, true);
        return q;
    };
    auto bindAll = [&](QSqlQuery& q) {
        for (qsizetype i = 0; i < values.size(); ++i) q.bindValue(int(i), bound(values[i]));
    };
    // Prepared once per connection, as runNow does: a posting of the same size runs it again.
    QHash<QString, Prepared>& statements = preparedStatements()[conn_];
    const QString key = u'\x1e' + sql;
    auto found = statements.find(key);
    if (found == statements.end()) {
        if (statements.size() >= 256) statements.clear();
        found = statements.insert(key, Prepared{prepared()});
    }
    QSqlQuery& q = found->query;
    bindAll(q);
    if (!q.exec()) fail(q.lastError(), sql, true);
    return q.numRowsAffected();
}

int Database::insertRows(const QString& table, const QList<Params>& rows) {
    if (rows.isEmpty()) return 0;
    const QStringList names = rows.first().keys();
    QStringList cols;
    for (const QString& n : names) cols << checkedIdentifier(n.startsWith(u':') ? n.mid(1) : n);
    const int chunk = rowsPerStatement(names.size());
    int changed = 0;
    for (qsizetype first = 0; first < rows.size(); first += chunk) {
        QStringList tuples;
        QVariantList values;
        const QString tuple = u'(' + QStringList(names.size(), QStringLiteral("?")).join(u',') + u')';
        for (qsizetype r = first; r < std::min<qsizetype>(rows.size(), first + chunk); ++r) {
            if (rows[r].keys() != names) throw Error(QStringLiteral("insertRows: rows with other columns"));
            for (const QString& n : names) values << rows[r].value(n);
            tuples << tuple;
        }
        changed += runByPlace(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(checkedIdentifier(table), cols.join(u','), tuples.join(u',')),
                              values);
    }
    return changed;
}

int Database::updateRows(const QString& table, const QList<std::pair<qint64, Params>>& rows) {
    if (rows.isEmpty()) return 0;
    const QString t = checkedIdentifier(table);
    const QStringList names = rows.first().second.keys();
    // The list's columns are column1, column2, ... on both back ends; column1 is the row's id.
    QStringList sets;
    for (qsizetype c = 0; c < names.size(); ++c)
        sets << checkedIdentifier(names[c].startsWith(u':') ? names[c].mid(1) : names[c]) + QStringLiteral(" = v.column%1").arg(c + 2);
    const int chunk = rowsPerStatement(names.size() + 1);
    int changed = 0;
    for (qsizetype first = 0; first < rows.size(); first += chunk) {
        QStringList tuples;
        QVariantList values;
        // The id typed, so that the server compares it with the key as a number.
        const QString tuple = QStringLiteral("(CAST(? AS BIGINT)") + QString(QStringLiteral(",?")).repeated(names.size()) + u')';
        for (qsizetype r = first; r < std::min<qsizetype>(rows.size(), first + chunk); ++r) {
            if (rows[r].second.keys() != names) throw Error(QStringLiteral("updateRows: rows with other columns"));
            values << rows[r].first;
            for (const QString& n : names) values << rows[r].second.value(n);
            tuples << tuple;
        }
        changed += runByPlace(QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS v WHERE %1.id = v.column1")
                                  .arg(t, sets.join(QStringLiteral(", ")), tuples.join(u',')),
                              values);
    }
    return changed;
}

int Database::numberRows(const QString& table, const QString& column, const QString& where, const Params& params, const QString& order) {
    QList<std::pair<qint64, Params>> numbers;
    int n = 0;
    // Numbered in the order a list sorted so shows them, NULLs where the list has them.
    for (const Row& r : select(QStringLiteral("SELECT id FROM %1 WHERE %2 ORDER BY %3").arg(checkedIdentifier(table), where, withNullsAsSmallest(order)), params))
        numbers.push_back({r.id(), {{checkedIdentifier(column), QString::number(++n)}}});
    updateRows(table, numbers);
    return n;
}

QStringList orderByItems(const QString& order) {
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

QStringList splitSqlScript(const QString& script) {
    QStringList out;
    QString stmt;
    const int n = int(script.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            const QChar quote = c;
            stmt += c;
            for (++i; i < n; ++i) {
                stmt += script[i];
                if (script[i] == quote) {
                    if (i + 1 < n && script[i + 1] == quote) {
                        stmt += script[++i];
                        continue;
                    }
                    break;
                }
            }
        } else if (c == u'$' && i + 1 < n && (script[i + 1] == u'$' || script[i + 1].isLetter())) {
            const int close = int(script.indexOf(u'$', i + 1));
            const QString tag = close > i ? script.mid(i, close - i + 1) : QString();
            const int end = tag.isEmpty() ? -1 : int(script.indexOf(tag, close + 1));
            if (end < 0) {
                stmt += c;
                continue;
            }
            stmt += script.mid(i, end + tag.size() - i);
            i = end + int(tag.size()) - 1;
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            while (i < n && script[i] != u'\n') ++i;
            stmt += u'\n';
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            i += 2;
            while (i + 1 < n && !(script[i] == u'*' && script[i + 1] == u'/')) ++i;
            ++i;
        } else if (c == u';') {
            if (!stmt.trimmed().isEmpty()) out << stmt.trimmed();
            stmt.clear();
        } else {
            stmt += c;
        }
    }
    if (!stmt.trimmed().isEmpty()) out << stmt.trimmed();
    return out;
}

void Database::execScript(const QString& script) {
    for (const QString& stmt : splitSqlScript(script)) exec(stmt);
}

bool Database::hasTable(const QString& table) {
    if (backend_ == Backend::Server)
        return scalar(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                     "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') AND c.relname = lower(:t)"),
                      {{QStringLiteral("t"), table}})
                   .toInt() > 0;
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=:t"),
                  {{QStringLiteral("t"), table}})
               .toInt() > 0;
}

QStringList Database::columns(const QString& table) {
    QStringList out;
    if (backend_ == Backend::Server) {
        // From the catalogue, which every login may read: information_schema shows only the columns
        // the login itself has rights on, and a login without them would see every table empty.
        for (const Row& r : select(QStringLiteral("SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                                  "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
                                                  "AND c.relname = lower(:t) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
                                   {{QStringLiteral("t"), table}}))
            out << r.text(QStringLiteral("attname"));
        return out;
    }
    for (const Row& r : select(QStringLiteral("SELECT name FROM pragma_table_info(:t)"), {{QStringLiteral("t"), table}}))
        out << r.text(QStringLiteral("name"));
    return out;
}

Transaction::Transaction(Database& db) : db_(db), level_(db.depth_) {
    if (level_ == 0 && db_.onServer()) {
        db_.exec(QStringLiteral("BEGIN"));
        // One writer at a time, as on a file: what a write reads stays true until it commits.
        db_.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kWriteLockKey));
    } else if (level_ == 0)
        db_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        db_.exec(QStringLiteral("SAVEPOINT kv_sp%1").arg(level_));
    ++db_.depth_;
}

Transaction::~Transaction() {
    if (done_) return;
    --db_.depth_;
    try {
        if (level_ == 0) {
            db_.exec(QStringLiteral("ROLLBACK"));
        } else {
            db_.exec(QStringLiteral("ROLLBACK TO kv_sp%1").arg(level_));
            db_.exec(QStringLiteral("RELEASE kv_sp%1").arg(level_));
        }
    } catch (const DbError&) {
        // The connection is already out of the transaction (e.g. SQLite rolled back itself).
    }
}

void Transaction::commit() {
    if (done_) return;
    if (level_ == 0)
        db_.exec(QStringLiteral("COMMIT"));
    else
        db_.exec(QStringLiteral("RELEASE kv_sp%1").arg(level_));
    done_ = true;
    --db_.depth_;
}

const QString& checkedIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch()) throw DbError(QStringLiteral("无效的名称：%1").arg(name));
    return name;
}

namespace {
QString escapeLike(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
        out += c;
    }
    return out;
}
}  // namespace

QString likeContains(const QString& text) { return QStringLiteral("%") + escapeLike(text) + QStringLiteral("%"); }
QString likePrefix(const QString& text) { return escapeLike(text) + QStringLiteral("%"); }

QString trimmedOfBlanks(const QString& expression) {
    // Written out as they are in the literal: neither back end reads the other's escapes. Few
    // characters keep the comparison cheap on the server, which looks at each of them for every
    // row (a million rows: about 80 ms more than "=" where all of QChar::isSpace take 240).
    static const QString blanks = QStringLiteral("' \t\n\r\u00A0\u3000'");
    return QStringLiteral("trim(") + expression + QStringLiteral(", ") + blanks + QStringLiteral(")");
}

}  // namespace kv
