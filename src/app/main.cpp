#include "db/database.h"
#include "db/dataplace.h"
#include "framework/messages.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvex"));
    try {
        const kv::DataPlace place = kv::DataPlace::fromEnvironment();
        place.ensureReady(kv::findTemplate());
        auto conn = place.openDatabase(kv::DataPlace::kMainDb);
        kv::ui::info(nullptr, QStringLiteral("数据文件夹：%1").arg(place.dir()));
    } catch (const kv::Error& e) {
        kv::ui::error(nullptr, e.message());
        return 1;
    }
    return 0;
}
