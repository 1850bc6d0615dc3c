/*
 * Builds a new database from schema scripts and a table of character codes. buildTemplate reads
 * the dictionary first, then runs the scripts and inserts the codes in one transaction, and
 * compacts the database once that transaction has ended. A file that cannot be opened, or a
 * dictionary without codes, ends the work with a thrown error.
 */
#include "db/templatebuilder.h"

#include "db/database.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace kv {

QHash<QString, QString> readWubiDictionary(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("无法读取五笔字典：%1").arg(path));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    QHash<QString, QString> codes;
    bool inBody = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!inBody) {
            // Lines up to and including "..." are header. A file without that line never reaches
            // the body and ends in the error for an empty dictionary.
            inBody = line.trimmed() == QStringLiteral("...");
            continue;
        }
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList cols = line.split(u'\t');
        if (cols.size() < 2) continue;
        const QString& ch = cols[0];
        const QString code = cols[1].trimmed().toUpper();
        // One character: one UTF-16 unit, or a surrogate pair.
        const bool single = ch.size() == 1 || (ch.size() == 2 && ch[0].isHighSurrogate());
        if (!single || code.isEmpty()) continue;
        // The longest code wins whatever the order: "A" and then "AAAA" leaves "AAAA". Of two
        // equally long codes the first stays.
        auto it = codes.find(ch);
        if (it == codes.end())
            codes.insert(ch, code);
        else if (code.size() > it->size())
            *it = code;
    }
    if (codes.isEmpty()) throw Error(QStringLiteral("五笔字典没有内容：%1").arg(path));
    return codes;
}

void applySchema(Database& db, const QStringList& schemaFiles) {
    for (const QString& file : schemaFiles) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw Error(QStringLiteral("无法读取：%1").arg(file));
        try {
            db.execScript(QString::fromUtf8(f.readAll()));
        } catch (const DbError& e) {
            throw DbError(QFileInfo(file).fileName() + QStringLiteral(": ") + e.message(), e.sql(), e.state());
        }
    }
}

void buildTemplate(const QString& outPath, const QStringList& schemaFiles, const QString& wubiDictPath) {
    // Read before the database is opened, so that a bad dictionary stops the build before outPath
    // is touched.
    const auto codes = readWubiDictionary(wubiDictPath);
    auto db = Database::open(outPath, Database::Open::CreateIfMissing);
    {
        Transaction tx(*db);
        applySchema(*db, schemaFiles);
        QSqlQuery q = db->prepare(QStringLiteral("INSERT INTO kv_xtgl_code (CH_HZ, CH_WBJM) VALUES (:h, :c)"));
        for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
            q.bindValue(QStringLiteral(":h"), it.key());
            q.bindValue(QStringLiteral(":c"), it.value());
            Database::run(q);
        }
        tx.commit();
    }
    db->compact();
}

}  // namespace kv
