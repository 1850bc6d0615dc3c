#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

class Session;

// Data initialisation: empties one family of records, or every table but the configuration.
class DataInitRules {
public:
    struct Family {
        QString name;  // "库存", shown as "[库存]清空"
        QList<QPair<QString, QString>> deletes;  // table, number filter ("" = every row)
    };
    static const QList<Family>& families();
    // The tables the whole clear never empties.
    static const QStringList& keptTables();

    // Any built-in user's password opens the window.
    static bool checkGate(const Session& s, const QString& password);
    // Empties a family (log row first), in one transaction.
    static void clearFamily(const Session& s, const Family& f);
    // Empties every table but the kept ones (log row first; the log itself is emptied too), in one
    // transaction, and removes this set's rows from the shared reference prices (the rows of
    // other sets stay, also when the main set is emptied). Returns the tables emptied.
    static QStringList clearAll(const Session& s);
};

}  // namespace kv
