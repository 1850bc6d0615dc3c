/*
 * Saves a picture of a window as a PNG in the folder KV_SCREENSHOT_DIR names, and does nothing
 * when that is unset.
 */
#include "support/screenshots.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace kv::test {

void saveScreenshot(QWidget* window, const QString& name) {
    const QByteArray dir = qgetenv("KV_SCREENSHOT_DIR");
    if (dir.isEmpty() || !window) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    window->grab().save(QString::fromLocal8Bit(dir) + u'/' + name + QStringLiteral(".png"));
}

}  // namespace kv::test
