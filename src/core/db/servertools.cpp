#include "db/servertools.h"

#include "db/error.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSysInfo>

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kv::servertools {

namespace {

// Runs `program` with `args` to its end; returns its output.
QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(-1)) throw ToolError(QStringLiteral("无法启动%1：%2").arg(program, p.errorString()));
    p.closeWriteChannel();
    QByteArray out;
    QByteArray err;
    while (!p.waitForFinished(200)) {
        out += p.readAllStandardOutput();
        err += p.readAllStandardError();
        if (p.state() == QProcess::NotRunning) break;
    }
    out += p.readAllStandardOutput();
    err += p.readAllStandardError();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QString text = QString::fromLocal8Bit(err).trimmed();
        if (text.isEmpty()) text = p.errorString();
        throw ToolError(QStringLiteral("%1执行失败：\n\n%2").arg(program, text));
    }
    return out;
}

}  // namespace

QString details(const Error& e) {
    return dynamic_cast<const ToolError*>(&e) || dynamic_cast<const ConnectionError*>(&e) ? QStringLiteral("\n\n") + e.message() : QString();
}

namespace {

// The driver's text as a message box shows it: libpq indents its hint lines with a tab, which the
// box draws as a wide gap in the middle of the text.
QString tidyDriverText(const QString& text) {
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) line = line.trimmed();
    return lines.join(u'\n').trimmed();
}

}  // namespace

QString connectionMessage(ConnectFailure kind, const QString& rawDriverText) {
    const QString driverText = tidyDriverText(rawDriverText);
    QString words;
    switch (kind) {
    case ConnectFailure::Unreachable:
        words = QStringLiteral("无法连接到数据库服务器。\n\n请检查服务器的地址或服务名（PGHOST、PGPORT，或 PGSERVICE 及 ~/.pg_service.conf 中的"
                               "同名服务），服务器是否已经启动，这台计算机与服务器之间的网络是否连通。");
        break;
    case ConnectFailure::NoPassword:
        words = QStringLiteral("数据库服务器要求输入密码，但是没有找到这个登录的密码。\n\n请检查密码文件 ~/.pgpass：其中要有一行与服务器的地址、"
                               "端口和登录名（PGUSER）相符，文件的权限要是600（只有本人可以读写）。");
        break;
    case ConnectFailure::LoginRefused:
        words = QStringLiteral("数据库服务器拒绝了登录。\n\n请检查登录名（PGUSER，或服务设置中的 user）和密码文件 ~/.pgpass 中的密码；"
                               "服务器的 pg_hba.conf 也要允许这台计算机以这个登录连接。");
        break;
    case ConnectFailure::Other:
        return driverText;
    }
    return words + QStringLiteral("\n\n数据库驱动的信息：\n") + driverText;
}

QByteArray applicationName() {
    QString program = QStringLiteral("Korvex");
    if (QCoreApplication::instance()) program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The server keeps 63 bytes of plain ASCII; the computer's name as far as it is such.
    QByteArray out;
    for (const QChar c : program + u'@' + QSysInfo::machineHostName()) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-' || u == u'.' || u == u'@')
            out += char(u);
    }
    return out.left(63);
}

ConnectFailure probeConnection(const QString& database) {
    const QByteArray name = database.toUtf8();
    const QByteArray app = applicationName();
    const char* keys[] = {"dbname", "application_name", nullptr};
    const char* values[] = {name.constData(), app.constData(), nullptr};
    PGconn* c = PQconnectStartParams(keys, values, 0);
    if (!c) return ConnectFailure::Other;
    const std::unique_ptr<PGconn, void (*)(PGconn*)> owner(c, PQfinish);
    // The settings themselves could not be read (PGSERVICE names a service that is not there).
    if (PQstatus(c) == CONNECTION_BAD) return ConnectFailure::Unreachable;
    // With the server's error code in its answer: a refused login is told apart by the code,
    // whatever language the server and this computer speak.
    PQsetErrorVerbosity(c, PQERRORS_VERBOSE);
    const QDeadlineTimer deadline(15000);
    PostgresPollingStatusType st = PGRES_POLLING_WRITING;
    while (st != PGRES_POLLING_OK && st != PGRES_POLLING_FAILED) {
        pollfd p{PQsocket(c), short(st == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (p.fd < 0) break;
        const int left = int(std::clamp<qint64>(deadline.remainingTime(), 0, 15000));
        if (::poll(&p, 1, left) == 0) return ConnectFailure::Unreachable;  // no answer in time
        st = PQconnectPoll(c);
    }
    if (PQstatus(c) == CONNECTION_OK) return ConnectFailure::Other;
    if (PQconnectionNeedsPassword(c)) return ConnectFailure::NoPassword;
    if (PQconnectionUsedPassword(c)) return ConnectFailure::LoginRefused;
    // The server's answer carries its code ("FATAL:  28000: ..."); a failure on this side has none.
    static const QRegularExpression code(QStringLiteral(R"(:\s+([0-9A-Z]{5}):\s)"));
    const auto m = code.match(QString::fromUtf8(PQerrorMessage(c)));
    if (!m.hasMatch()) return ConnectFailure::Unreachable;
    if (m.captured(1).startsWith(QLatin1String("28"))) return ConnectFailure::LoginRefused;
    return ConnectFailure::Other;
}

void dump(const QString& database, const QString& file) {
    run(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                    QStringLiteral("--file=") + file, QStringLiteral("--dbname=") + database});
}

QMap<QString, QStringList> tablesInDump(const QString& file) {
    // Every part read (a cut or damaged file fails here), then the tables as the dump makes them.
    run(QStringLiteral("pg_restore"), {QStringLiteral("--file=/dev/null"), QStringLiteral("--"), file});
    const QString script = QString::fromUtf8(run(QStringLiteral("pg_restore"), {QStringLiteral("--schema-only"), QStringLiteral("--file=-"), QStringLiteral("--"), file}));
    // CREATE TABLE public.t (\n    a text,\n    "B" bigint NOT NULL\n);
    static const QRegularExpression table(QStringLiteral(R"re(^CREATE TABLE (?:[^\s.(]+\.)?"?([^\s"(]+)"? \(\n(.*?)\n\);)re"),
                                          QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
    QMap<QString, QStringList> out;
    for (auto it = table.globalMatch(script); it.hasNext();) {
        const auto m = it.next();
        QStringList columns;
        for (const QString& line : m.captured(2).split(u'\n')) {
            const QString t = line.trimmed();
            if (t.isEmpty() || t.startsWith(QStringLiteral("CONSTRAINT "))) continue;
            QString name = t.section(u' ', 0, 0);
            if (name.startsWith(u'"')) name = t.mid(1, t.indexOf(u'"', 1) - 1);
            columns << name;
        }
        out.insert(m.captured(1), columns);
    }
    return out;
}

QStringList contents(const QString& file) {
    const QString listed = QString::fromUtf8(run(QStringLiteral("pg_restore"), {QStringLiteral("--list"), QStringLiteral("--"), file}));
    QStringList out;
    for (const QString& line : listed.split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u';')) continue;
        out << line;
    }
    return out;
}

namespace {

// An entry without its number and catalogue ids: "<kind> <schema> <name> <owner>".
QString described(const QString& entry) {
    static const QRegularExpression ids(QStringLiteral(R"(^\d+; \d+ \d+ )"));
    const auto m = ids.match(entry);
    return m.hasMatch() ? entry.mid(m.capturedEnd()) : QString();
}

// What a dump of `database` may hold, each entry as "<kind> <schema> <name>" (owners differ from
// one server to the next): its definitions as a dump of its schema lists them, and the rows and
// key counters of its tables.
QSet<QString> ownEntries(const QString& database) {
    static QMutex guard;
    static QHash<QString, QSet<QString>> known;
    const QMutexLocker lock(&guard);
    if (const auto found = known.constFind(database); found != known.cend()) return *found;
    QTemporaryFile schema(QDir::tempPath() + QStringLiteral("/kv-schema-XXXXXX"));
    if (!schema.open()) throw Error(QStringLiteral("无法建立临时文件：%1").arg(QDir::tempPath()));
    schema.close();
    run(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--schema-only"), QStringLiteral("--file=") + schema.fileName(),
                                    QStringLiteral("--dbname=") + database});
    QSet<QString> own;
    for (const QString& entry : contents(schema.fileName())) {
        QString d = described(entry);
        d.truncate(d.lastIndexOf(u' '));  // the owner
        own.insert(d);
        if (d.startsWith(QStringLiteral("TABLE "))) own.insert(QStringLiteral("TABLE DATA ") + d.mid(6));
        if (d.startsWith(QStringLiteral("SEQUENCE "))) own.insert(QStringLiteral("SEQUENCE SET ") + d.mid(9));
    }
    known.insert(database, own);
    return own;
}

}  // namespace

QString foreignEntry(const QString& file, const QString& ownDatabase) {
    const QSet<QString> own = ownEntries(ownDatabase);
    for (const QString& entry : contents(file)) {
        const QString d = described(entry);
        // The owner follows the name after a blank; names may hold blanks themselves.
        bool ours = false;
        for (qsizetype blank = d.indexOf(u' '); blank > 0 && !ours; blank = d.indexOf(u' ', blank + 1))
            ours = own.contains(d.left(blank));
        if (!ours && !own.contains(d)) return entry;
    }
    return {};
}


namespace {

// Loading rows.
const QString kBadDump = QStringLiteral("备份文件中有不属于本系统数据库的内容：%1");

struct ConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Conn = std::unique_ptr<PGconn, ConnDeleter>;
using PgResult = std::unique_ptr<PGresult, ResultDeleter>;

QString serverMessage(PGconn* c) {
    const QString text = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    return text.isEmpty() ? QStringLiteral("数据库错误") : text;
}

// Runs a statement with text values ($1, $2 ...); throws with the server's message.
PgResult sql(PGconn* c, const QByteArray& statement, const QList<QByteArray>& values = {}) {
    std::vector<const char*> v;
    for (const QByteArray& b : values) v.push_back(b.constData());
    PgResult r(PQexecParams(c, statement.constData(), int(v.size()), nullptr, v.data(), nullptr, nullptr, 0));
    const ExecStatusType s = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && s != PGRES_COPY_IN) throw DbError(serverMessage(c), QString::fromUtf8(statement));
    return r;
}

QByteArray quoted(const QString& name) {
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return (u'"' + n + u'"').toUtf8();
}

// A name as pg_restore writes it: plain, or in double quotes with doubled quotes inside.
QString unquoted(const QString& name) {
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

// The tables of the database with their columns, and its key counters.
struct Shape {
    QHash<QString, QSet<QString>> columns;
    QSet<QString> sequences;
    QHash<QString, QString> counterOf;  // table -> the counter of its `id`
};

Shape shapeOf(PGconn* c) {
    Shape s;
    PgResult cols = sql(c, "SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                         "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' AND c.relkind = 'r' "
                         "AND a.attnum > 0 AND NOT a.attisdropped");
    for (int i = 0; i < PQntuples(cols.get()); ++i)
        s.columns[QString::fromUtf8(PQgetvalue(cols.get(), i, 0))].insert(QString::fromUtf8(PQgetvalue(cols.get(), i, 1)));
    PgResult seqs = sql(c, "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE n.nspname = 'public' AND c.relkind = 'S'");
    for (int i = 0; i < PQntuples(seqs.get()); ++i) s.sequences.insert(QString::fromUtf8(PQgetvalue(seqs.get(), i, 0)));
    PgResult owned = sql(c, "SELECT t.relname, q.relname FROM pg_depend d JOIN pg_class q ON q.oid = d.objid AND q.relkind = 'S' "
                          "JOIN pg_class t ON t.oid = d.refobjid JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = d.refobjsubid "
                          "JOIN pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname = 'public' AND a.attname = 'id' "
                          "AND d.classid = 'pg_class'::regclass AND d.refclassid = 'pg_class'::regclass");
    for (int i = 0; i < PQntuples(owned.get()); ++i)
        s.counterOf.insert(QString::fromUtf8(PQgetvalue(owned.get(), i, 0)), QString::fromUtf8(PQgetvalue(owned.get(), i, 1)));
    return s;
}

// Ends a COPY: `failure` non-null aborts it. Throws with the server's message when it failed.
void endCopy(PGconn* c, const char* failure) {
    if (PQputCopyEnd(c, failure) != 1) throw DbError(serverMessage(c));
    QString error;
    while (PGresult* raw = PQgetResult(c)) {
        const PgResult r(raw);
        if (PQresultStatus(raw) != PGRES_COMMAND_OK && error.isEmpty()) error = serverMessage(c);
    }
    if (!error.isEmpty()) throw DbError(error);
}

bool endsBlock(const QByteArray& line) { return line == "\\.\n" || line == "\\.\r\n" || line == "\\."; }

}  // namespace

void loadRows(const QString& file, const QString& database, const QString& workFolder) {
    // Only the rows and the key counters are taken out of the dump, into a file of ours.
    QTemporaryFile list(workFolder + QStringLiteral("/.restore-list-XXXXXX"));
    QTemporaryFile rows(workFolder + QStringLiteral("/.restore-rows-XXXXXX"));
    if (!list.open() || !rows.open()) throw Error(QStringLiteral("无法建立临时文件：%1").arg(workFolder));
    for (const QString& entry : contents(file)) {
        static const QRegularExpression wanted(QStringLiteral(R"(^\d+; \d+ \d+ (TABLE DATA|SEQUENCE SET) )"));
        if (wanted.match(entry).hasMatch()) list.write(entry.toUtf8() + '\n');
    }
    list.close();
    rows.close();
    QStringList args{QStringLiteral("--data-only"), QStringLiteral("--use-list=") + list.fileName(), QStringLiteral("--file=") + rows.fileName(),
                     QStringLiteral("--"), file};
    run(QStringLiteral("pg_restore"), args);

    const QByteArray name = database.toUtf8();
    const QByteArray app = applicationName();
    const char* keys[] = {"dbname", "application_name", "connect_timeout", nullptr};
    const char* values[] = {name.constData(), app.constData(), "15", nullptr};
    const Conn conn(PQconnectdbParams(keys, values, 0));
    PGconn* c = conn.get();
    if (!c || PQstatus(c) != CONNECTION_OK) {
        const QString text = c ? serverMessage(c) : QStringLiteral("无法连接数据库服务器");
        throw ConnectionError(connectionMessage(probeConnection(database), text));
    }
    if (PQsetClientEncoding(c, "UTF8") != 0) throw DbError(serverMessage(c));
    sql(c, "BEGIN");
    const Shape shape = shapeOf(c);
    QByteArrayList all;
    for (auto it = shape.columns.cbegin(); it != shape.columns.cend(); ++it) all << "public." + quoted(it.key());
    if (!all.isEmpty()) sql(c, "TRUNCATE TABLE " + all.join(", "));

    QFile in(rows.fileName());
    if (!in.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("无法读取临时文件：%1").arg(rows.fileName()));
    static const QRegularExpression copy(QStringLiteral(R"(^COPY public\.("(?:[^"]|"")+"|[a-z_][a-z0-9_$]*) \((.*)\) FROM stdin;\s*$)"));
    static const QRegularExpression counter(
        QStringLiteral(R"(^SELECT pg_catalog\.setval\('public\.("(?:[^"]|"")+"|[a-z_][a-z0-9_$]*)', (-?\d{1,19}), (true|false)\);\s*$)"));
    static const QRegularExpression encoding(QStringLiteral(R"(^SET client_encoding = '([^']*)';\s*$)"));
    QSet<QString> counted;
    while (!in.atEnd()) {
        const QByteArray raw = in.readLine();
        if (!raw.startsWith("COPY ") && !raw.startsWith("SELECT pg_catalog.setval(") && !raw.startsWith("SET client_encoding")) continue;
        const QString line = QString::fromUtf8(raw);
        if (raw.startsWith("SET ")) {
            // The rows' text is read as UTF-8, the encoding of every database of ours.
            const auto m = encoding.match(line);
            if (!m.hasMatch() || m.captured(1).compare(QStringLiteral("UTF8"), Qt::CaseInsensitive) != 0) throw Error(kBadDump.arg(line.trimmed()));
            continue;
        }
        if (raw.startsWith("SELECT ")) {
            const auto m = counter.match(line);
            const QString seq = unquoted(m.captured(1));
            if (!m.hasMatch() || !shape.sequences.contains(seq)) throw Error(kBadDump.arg(line.trimmed()));
            sql(c, "SELECT pg_catalog.setval(CAST($1 AS regclass), CAST($2 AS bigint), CAST($3 AS boolean))",
                {"public." + quoted(seq), m.captured(2).toUtf8(), m.captured(3).toUtf8()});
            counted.insert(seq);
            continue;
        }
        const auto m = copy.match(line);
        if (!m.hasMatch()) throw Error(kBadDump.arg(line.trimmed()));
        const QString table = unquoted(m.captured(1));
        if (!shape.columns.contains(table)) throw Error(kBadDump.arg(table));
        QByteArrayList columns;
        for (const QString& col : m.captured(2).split(QStringLiteral(", "))) {
            const QString column = unquoted(col.trimmed());
            if (!shape.columns.value(table).contains(column)) throw Error(kBadDump.arg(table + u'.' + column));
            columns << quoted(column);
        }
        // The statement is ours, the table and the columns the database's own; the rows follow as
        // the dump has them, up to the line that ends them.
        sql(c, "COPY public." + quoted(table) + " (" + columns.join(", ") + ") FROM STDIN");
        bool ended = false;
        while (!in.atEnd()) {
            const QByteArray data = in.readLine();
            if (endsBlock(data)) {
                ended = true;
                break;
            }
            if (PQputCopyData(c, data.constData(), int(data.size())) != 1) throw DbError(serverMessage(c));
        }
        endCopy(c, ended ? nullptr : "incomplete dump");
    }
    // A table whose counter the dump does not set goes on after its last row.
    for (auto it = shape.counterOf.cbegin(); it != shape.counterOf.cend(); ++it) {
        if (counted.contains(it.value())) continue;
        sql(c, "SELECT pg_catalog.setval(CAST($1 AS regclass), m) FROM (SELECT max(id) AS m FROM public." + quoted(it.key()) +
                   ") x WHERE m IS NOT NULL",
            {"public." + quoted(it.value())});
    }
    sql(c, "COMMIT");
}

}  // namespace kv::servertools
