#pragma once

#include "db/database.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// A fresh copy of the template database for a benchmark.
struct BenchDb {
    QTemporaryDir dir;
    std::unique_ptr<kv::Database> db;
    BenchDb() {
        const QByteArray env = qgetenv("KV_TEMPLATE");
        const QString tpl = env.isEmpty() ? QStringLiteral(KV_TEMPLATE_DEFAULT) : QString::fromLocal8Bit(env);
        const QString path = dir.filePath(QStringLiteral("bench.db"));
        QFile::copy(tpl, path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        db = kv::Database::open(path);
    }
};
