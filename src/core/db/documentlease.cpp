#include "db/documentlease.h"

#include "db/database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>

namespace kv {

namespace {

const QString kTable = QStringLiteral("kv_xtgl_djzy");

#ifdef Q_OS_LINUX
// The start time of a process in clock ticks after boot (field 22 of /proc/<pid>/stat); "" when
// no such process runs.
QString linuxStartMark(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray stat = f.readAll();
    // The command name (field 2) is in brackets and may hold spaces: count after its end.
    const qsizetype end = stat.lastIndexOf(')');
    if (end < 0) return {};
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    return fields.size() > 19 ? QString::fromLatin1(fields.at(19)) : QString();
}
#endif

LeaseHolder holderOf(const Row& r) {
    return {r.text(QStringLiteral("zy_host")), r.value(QStringLiteral("zy_pid")).toLongLong(), r.text(QStringLiteral("zy_start"))};
}

qint64 nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

}  // namespace

const LeaseHolder& LeaseHolder::thisProcess() {
    static const LeaseHolder self = [] {
        LeaseHolder h;
        const QByteArray machine = QSysInfo::machineUniqueId();
        h.host = QSysInfo::machineHostName();
        if (!machine.isEmpty()) h.host += QStringLiteral("/") + QString::fromLatin1(machine);
        h.pid = QCoreApplication::applicationPid();
#ifdef Q_OS_LINUX
        h.started = linuxStartMark(h.pid);
#endif
        if (h.started.isEmpty()) h.started = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        return h;
    }();
    return self;
}

bool LeaseHolder::alive(const LeaseHolder& holder, qint64 renewed, const LeaseHolder& self, qint64 now) {
    if (holder == self) return true;
#ifdef Q_OS_LINUX
    // On our own computer the process table tells at once.
    if (holder.host == self.host) return !holder.started.isEmpty() && linuxStartMark(holder.pid) == holder.started;
#endif
    return now - renewed <= DocumentLease::kExpireSeconds;
}

DocumentLease::DocumentLease(Database& db, LeaseHolder holder) : db_(db), self_(std::move(holder)) {}

std::optional<LeaseHolder> DocumentLease::heldByOther(const QString& number) {
    const auto r = db_.selectOne(QStringLiteral("SELECT zy_host, zy_pid, zy_start, zy_renewed FROM kv_xtgl_djzy WHERE vm_dh = :n"),
                                 {{QStringLiteral(":n"), number.trimmed()}});
    if (!r) return std::nullopt;
    const LeaseHolder h = holderOf(*r);
    if (h == self_ || !LeaseHolder::alive(h, r->value(QStringLiteral("zy_renewed")).toLongLong(), self_, nowSeconds()))
        return std::nullopt;
    return h;
}

bool DocumentLease::take(const QString& number) {
    const QString n = number.trimmed();
    if (n.isEmpty()) return true;
    Transaction tx(db_);
    if (heldByOther(n)) return false;
    const Params p{{QStringLiteral(":n"), n},
                   {QStringLiteral(":host"), self_.host},
                   {QStringLiteral(":pid"), self_.pid},
                   {QStringLiteral(":start"), self_.started},
                   {QStringLiteral(":at"), nowSeconds()}};
    if (db_.exec(QStringLiteral("UPDATE kv_xtgl_djzy SET zy_host = :host, zy_pid = :pid, zy_start = :start, zy_renewed = :at "
                                "WHERE vm_dh = :n"),
                 p) == 0)
        db_.exec(QStringLiteral("INSERT INTO kv_xtgl_djzy (vm_dh, zy_host, zy_pid, zy_start, zy_renewed) VALUES (:n, :host, :pid, :start, :at)"),
                 p);
    tx.commit();
    return true;
}

void DocumentLease::claim(const QString& number) {
    Transaction tx(db_);
    if (const auto other = heldByOther(number)) {
        const QString computer = other->host.section(u'/', 0, 0);
        throw Error(QStringLiteral("单据【%1】正在其他电脑（%2）上使用，不能打开！").arg(number.trimmed(), computer));
    }
    take(number);
    tx.commit();
}

void DocumentLease::release(const QString& number) {
    db_.exec(QStringLiteral("DELETE FROM kv_xtgl_djzy WHERE vm_dh = :n AND zy_host = :host AND zy_pid = :pid AND zy_start = :start"),
             {{QStringLiteral(":n"), number.trimmed()},
              {QStringLiteral(":host"), self_.host},
              {QStringLiteral(":pid"), self_.pid},
              {QStringLiteral(":start"), self_.started}});
}

void DocumentLease::forget(const QString& number) {
    db_.exec(QStringLiteral("DELETE FROM kv_xtgl_djzy WHERE vm_dh = :n"), {{QStringLiteral(":n"), number.trimmed()}});
}

QStringList DocumentLease::heldByOthers() {
    QStringList out;
    const qint64 now = nowSeconds();
    for (const Row& r : db_.select(QStringLiteral("SELECT vm_dh, zy_host, zy_pid, zy_start, zy_renewed FROM kv_xtgl_djzy"))) {
        const LeaseHolder h = holderOf(r);
        if (h != self_ && LeaseHolder::alive(h, r.value(QStringLiteral("zy_renewed")).toLongLong(), self_, now))
            out << r.text(QStringLiteral("vm_dh"));
    }
    return out;
}

}  // namespace kv
