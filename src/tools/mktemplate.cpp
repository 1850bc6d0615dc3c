// kv_mktemplate --out FILE --wubi DICT schema1.sql schema2.sql ...
#include "db/templatebuilder.h"
#include "db/error.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString out, wubi;
    QStringList schema;
    // What is not an option with its value counts as a schema file, kept in the order given:
    // "--out t --wubi d a.sql b.sql" leaves a.sql, b.sql.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--out") && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == QStringLiteral("--wubi") && i + 1 < args.size())
            wubi = args[++i];
        else
            schema << args[i];
    }
    if (out.isEmpty() || wubi.isEmpty() || schema.isEmpty()) {
        std::fprintf(stderr, "usage: kv_mktemplate --out FILE --wubi DICT schema.sql...\n");
        return 2;
    }
    // Built beside the target under another name, so a build that fails leaves an existing
    // template as it was.
    const QString temp = out + QStringLiteral(".tmp");
    // Clears what an interrupted run may have left, so the build starts without an old file.
    QFile::remove(temp);
    try {
        kv::buildTemplate(temp, schema, wubi);
    } catch (const kv::Error& e) {
        QFile::remove(temp);
        std::fprintf(stderr, "kv_mktemplate: %s\n", e.what());
        return 1;
    }
    // QFile::rename does not overwrite, so the old template has to go first.
    QFile::remove(out);
    if (!QFile::rename(temp, out)) {
        std::fprintf(stderr, "kv_mktemplate: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
