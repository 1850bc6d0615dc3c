#pragma once

// What a print or an export opens while a key is pressed in a test: caught and counted, never
// waited for. A preview is closed as soon as it shows; a file dialog is answered with a file in a
// folder of its own, which the export writes or not.

#include "framework/filedialogs.h"
#include "framework/preview.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace kv::test {

struct CaughtOutput {
    int previews = 0;
    bool fileWritten = false;
};

inline CaughtOutput catchOutput(const std::function<void()>& act) {
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath(QStringLiteral("list.xlsx"));
    kv::ui::answerNextFileDialog([&](QFileDialog&) { return file; });
    CaughtOutput caught;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* p = qobject_cast<kv::ui::TForm_preview*>(QApplication::activeModalWidget())) {
            ++caught.previews;
            p->reject();
        }
    });
    closer.start();
    act();
    closer.stop();
    kv::ui::answerNextFileDialog({});
    caught.fileWritten = QFileInfo::exists(file);
    return caught;
}

}  // namespace kv::test
