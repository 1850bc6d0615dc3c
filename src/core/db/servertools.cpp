#include "db/servertools.h"

#include "db/error.h"

#include <QProcess>
#include <QRegularExpression>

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
    return dynamic_cast<const ToolError*>(&e) ? QStringLiteral("\n\n") + e.message() : QString();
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

void restore(const QString& file, const QString& database) {
    run(QStringLiteral("pg_restore"), {QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                       QStringLiteral("--dbname=") + database, QStringLiteral("--"), file});
}

}  // namespace kv::servertools
