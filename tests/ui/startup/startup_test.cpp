// The whole start-up chain on a fresh data folder: splash, chooser, login, main window, exit.
#include "support/fixture.h"

#include "admin/xtgl_mrtx.h"
#include "db/dataplace.h"
#include "framework/messages.h"
#include "shell/dl.h"
#include "shell/help_nzdm.h"
#include "shell/main.h"
#include "shell/startup.h"
#include "shell/zt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Runs `step` on the window that is up once it appears.
template <class W>
void whenShown(std::function<void(W*)> step) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* win = qobject_cast<W*>(w); win && win->isVisible()) {
                timer->stop();
                timer->deleteLater();
                step(win);
                return;
            }
    });
    timer->start();
}

}  // namespace

TEST(Startup, ChooserLoginMainWindowAndExitOnAFreshDataFolder) {
    QTemporaryDir dir;
    qputenv("KV_DATA_DIR", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("KV_ADMIN_PASSWORD", "first");
    QStringList messages;
    kv::ui::setMessageHook([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        messages << text;
        return QMessageBox::No;  // the exit question: end without a backup
    });

    QString status;
    whenShown<TForm_zt>([](TForm_zt* chooser) {
        QMetaObject::invokeMethod(chooser->findChild<QWidget*>(QStringLiteral("xpBitBtn_qd")), "click", Qt::QueuedConnection);
    });
    whenShown<TForm_dl>([](TForm_dl* login) {
        login->findChild<QComboBox*>(QStringLiteral("C_name"))->setEditText(QStringLiteral("admin"));
        login->findChild<QLineEdit*>(QStringLiteral("C_password"))->setText(QStringLiteral("wrong"));
        login->confirm();
        login->findChild<QLineEdit*>(QStringLiteral("C_password"))->setText(QStringLiteral("first"));
        login->confirm();
    });
    bool reminderShown = false;
    whenShown<TForm_xtgl_mrtx>([&reminderShown](TForm_xtgl_mrtx* reminder) {  // then the daily reminder
        reminderShown = true;
        QMetaObject::invokeMethod(reminder, "reject", Qt::QueuedConnection);
    });
    bool tipsShown = false;
    whenShown<TForm_help_nzdm>([&tipsShown](TForm_help_nzdm* tips) {  // opens once after login
        tipsShown = true;
        QMetaObject::invokeMethod(tips, "reject", Qt::QueuedConnection);
    });
    whenShown<TForm_main>([&status](TForm_main* main) {
        status = main->findChild<QWidget*>(QStringLiteral("Label_xx"))->property("text").toString();
        QTimer::singleShot(300, main, [main] { main->close(); });
    });

    QElapsedTimer t;
    t.start();
    const int rc = kv::ui::runStartup(*qApp);
    kv::ui::setMessageHook({});
    qunsetenv("KV_DATA_DIR");
    qunsetenv("KV_ADMIN_PASSWORD");

    EXPECT_EQ(rc, 0) << messages.join(u'\n').toStdString();
    EXPECT_GE(t.elapsed(), 1000);  // the splash stays at least a second
    EXPECT_TRUE(reminderShown);
    EXPECT_TRUE(tipsShown);
    EXPECT_EQ(status, QStringLiteral("当前用户：admin  当前帐套：系统帐套"));
    ASSERT_GE(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("您输入的用户或密码不正确？"));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("退出系统之前您是否要备份数据库？")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("data/Kvwxdb.db"))));
}

namespace {

// Runs the start-up chain on the data folder `data`, every message box answered `answer`.
int startOn(const QString& data, QMessageBox::StandardButton answer, QStringList& messages) {
    qputenv("KV_DATA_DIR", data.toLocal8Bit());
    kv::ui::setMessageHook([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        messages << text;
        return answer;
    });
    const int rc = kv::ui::runStartup(*qApp);
    kv::ui::setMessageHook({});
    qunsetenv("KV_DATA_DIR");
    return rc;
}

}  // namespace

TEST(Startup, AMissingMainDatabaseBesideOtherSetsIsNotQuietlyMadeAgain) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    kv::DataPlace place(data);
    place.ensureReady(kv::test::templatePath());
    place.createFromTemplate(QStringLiteral("Kvwxdb1"), kv::test::templatePath(), QStringLiteral("pw"));
    for (const QString& f : {QStringLiteral(""), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(place.databasePath(QStringLiteral("Kvwxdb")) + f);
    QStringList messages;
    const int rc = startOn(data, QMessageBox::No, messages);
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(data)));
    EXPECT_TRUE(messages[0].contains(place.databasePath(QStringLiteral("Kvwxdb1"))));
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("您确定要新建一个空的主数据库吗？")));
    EXPECT_FALSE(place.exists(QStringLiteral("Kvwxdb")));
    EXPECT_TRUE(place.exists(QStringLiteral("Kvwxdb1")));
}

TEST(Startup, ARestoreRunningOnTheMainSetKeepsTheProgramOut) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    kv::DataPlace place(data);
    place.ensureReady(kv::test::templatePath());
    const auto restoring = place.lockForRestore(QStringLiteral("Kvwxdb"));
    QStringList messages;
    const int rc = startOn(data, QMessageBox::Ok, messages);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(messages, QStringList{kv::DataPlace::kRestoring});
}
