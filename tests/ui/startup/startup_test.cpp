// The whole start-up chain on a fresh data folder: splash, chooser, login, main window, exit.
#include "support/fixture.h"
#include "support/screenshots.h"

#include "admin/xtgl_mrtx.h"
#include "db/dataplace.h"
#include "framework/messages.h"
#include "shell/artwork.h"
#include "shell/dl.h"
#include "shell/fast.h"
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
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPointer>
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

namespace {

struct ChainRun {
    int rc = -1;
    qint64 elapsed = 0;
    QStringList messages;
    QString status;
    bool reminderShown = false;
    bool tipsShown = false;
    QStringList splashSaid;  // what the start window showed, in order
};

// The whole chain on a fresh place with the first password "first": the chooser's OK, a wrong and
// then the right password, the reminder and the tips closed, the main window closed, no backup.
ChainRun runFreshChain() {
    ChainRun run;
    qputenv("KV_ADMIN_PASSWORD", "first");
    kv::ui::setMessageHook([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        // A fresh start on the shared test server finds other tests' sets there: a new main set
        // all the same.
        if (text.endsWith(QStringLiteral("您确定要新建一个空的主数据库吗？"))) return QMessageBox::Yes;
        run.messages << text;
        return QMessageBox::No;  // the exit question: end without a backup
    });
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
    whenShown<TForm_xtgl_mrtx>([&run](TForm_xtgl_mrtx* reminder) {  // then the daily reminder
        run.reminderShown = true;
        QMetaObject::invokeMethod(reminder, "reject", Qt::QueuedConnection);
    });
    // The main window is closed once the tips are gone (the last window it opens by itself), not
    // after a fixed time: on a loaded machine a timer could fire while the reminder is still up.
    QPointer<TForm_main> mainWindow;
    whenShown<TForm_help_nzdm>([&run, &mainWindow](TForm_help_nzdm* tips) {  // opens once after login
        run.tipsShown = true;
        QMetaObject::invokeMethod(tips, "reject", Qt::QueuedConnection);
        QTimer::singleShot(100, qApp, [&mainWindow] {
            if (mainWindow) mainWindow->close();
        });
    });
    whenShown<TForm_main>([&run, &mainWindow](TForm_main* main) {
        mainWindow = main;
        run.status = main->findChild<QWidget*>(QStringLiteral("Label_xx"))->property("text").toString();
        // Should the tips never come, the test still ends (and fails on tipsShown).
        QTimer::singleShot(30000, main, [main] { main->close(); });
    });

    // What the start window says while it is up (it lets timers run each time it says something).
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&run, &watch] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* splash = qobject_cast<TForm_Fast*>(w); splash && !splash->status().isEmpty() &&
                                                               (run.splashSaid.isEmpty() || run.splashSaid.last() != splash->status()))
                run.splashSaid << splash->status();
            if (qobject_cast<TForm_zt*>(w) && w->isVisible()) watch.stop();  // the start is over
        }
    });
    watch.start();
    QElapsedTimer t;
    t.start();
    run.rc = kv::ui::runStartup(*qApp);
    watch.stop();
    run.elapsed = t.elapsed();
    kv::ui::setMessageHook({});
    qunsetenv("KV_ADMIN_PASSWORD");
    return run;
}

void expectAFullRun(const ChainRun& run) {
    EXPECT_EQ(run.rc, 0) << run.messages.join(u'\n').toStdString();
    EXPECT_GE(run.elapsed, 1000);  // the splash stays at least a second
    // It says what the first start is doing: the main set being made (on a new server the
    // template before it, when this server does not have it yet).
    ASSERT_FALSE(run.splashSaid.isEmpty());
    EXPECT_EQ(run.splashSaid.last(), QStringLiteral("正在建立帐套数据库Kvwxdb……")) << run.splashSaid.join(u'|').toStdString();
    EXPECT_TRUE(run.reminderShown);
    EXPECT_TRUE(run.tipsShown);
    EXPECT_EQ(run.status, QStringLiteral("当前用户：admin  当前帐套：系统帐套"));
    ASSERT_GE(run.messages.size(), 2);
    EXPECT_EQ(run.messages[0], QStringLiteral("您输入的用户或密码不正确？"));
    EXPECT_TRUE(run.messages.last().startsWith(QStringLiteral("退出系统之前您是否要备份数据库？")));
}

// Drops the server's main set (the chain against the server makes it under its real name, on
// the throw-away test cluster).
void dropServerMainSet() {
    auto admin = kv::DataPlace::openMaintenance();
    for (const char* name : {"Kvwxdb", "Kvwxdb1"})
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(QLatin1String(name)));
}

// The fresh chain with the data folder `data`, on the server or not.
ChainRun runFreshChainOn(const QString& data, bool server) {
    qputenv("KV_DATA_DIR", data.toLocal8Bit());
    qputenv("KV_SERVER", server ? "1" : "0");
    const ChainRun run = runFreshChain();
    qunsetenv("KV_DATA_DIR");
    qunsetenv("KV_SERVER");
    return run;
}

}  // namespace

TEST(Startup, ChooserLoginMainWindowAndExitOnAFreshDataFolder) {
    QTemporaryDir dir;
    expectAFullRun(runFreshChainOn(dir.filePath(QStringLiteral("data")), false));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("data/Kvwxdb.db"))));
}

TEST(Startup, TheChainRunsAgainstTheServer) {
    if (!kv::test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    QTemporaryDir dir;
    dropServerMainSet();
    expectAFullRun(runFreshChainOn(dir.filePath(QStringLiteral("data")), true));
    // The set is a database of the server; the data folder keeps only the backup folder.
    const kv::DataPlace place = kv::DataPlace::server(dir.filePath(QStringLiteral("data")));
    EXPECT_TRUE(place.exists(kv::DataPlace::kMainDb));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("data/Kvwxdb.db"))));
    EXPECT_TRUE(QFileInfo(place.backupDir()).isDir());
    {
        auto db = place.openDatabase(kv::DataPlace::kMainDb);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE starts_with(gnmk, '登录系统：')")).toInt(), 1);
    }
    dropServerMainSet();
}

namespace {

// Runs the start-up chain on the data folder `data`, every message box answered `answer`.
int startOn(const QString& data, QMessageBox::StandardButton answer, QStringList& messages, bool server = false) {
    qputenv("KV_DATA_DIR", data.toLocal8Bit());
    qputenv("KV_SERVER", server ? "1" : "0");  // a data folder, whatever the computer's setting says, or the server
    kv::ui::setMessageHook([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        messages << text;
        return answer;
    });
    const int rc = kv::ui::runStartup(*qApp);
    kv::ui::setMessageHook({});
    qunsetenv("KV_DATA_DIR");
    qunsetenv("KV_SERVER");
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

TEST(Startup, AMissingMainDatabaseOnTheServerIsNotQuietlyMadeAgain) {
    if (!kv::test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    // The main set renamed on the server, as the program configures its place (no name prefix).
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    dropServerMainSet();
    const kv::DataPlace place = kv::DataPlace::server(data);
    place.ensureReady(kv::test::templatePath());
    kv::DataPlace::openMaintenance()->exec(QStringLiteral("ALTER DATABASE \"Kvwxdb\" RENAME TO \"Kvwxdb1\""));
    QStringList messages;
    const int rc = startOn(data, QMessageBox::No, messages, true);
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("在数据库服务器中找不到主数据库Kvwxdb，"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\n    Kvwxdb1\n")));
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("您确定要新建一个空的主数据库吗？")));
    EXPECT_FALSE(place.exists(QStringLiteral("Kvwxdb")));
    EXPECT_TRUE(place.exists(QStringLiteral("Kvwxdb1")));
    dropServerMainSet();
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

namespace {

// The start window's picture without any text at its foot.
QImage barePicture(const QSize& size) {
    QPixmap pm(size);
    QPainter p(&pm);
    kv::ui::paintBackground(p, QRect(QPoint(0, 0), size));
    p.end();
    return pm.toImage().convertToFormat(QImage::Format_RGB32);
}

// The rectangle of the pixels in which `a` and `b` differ (empty when they are alike).
QRect differing(const QImage& a, const QImage& b) {
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
    return r;
}

}  // namespace

// The start window says what it is doing in one line at the foot of its picture: first
// "正在启动，请稍候……", then each step in its place, never one drawn over the other.
TEST(Startup, TheStartWindowShowsOneLineAtItsFoot) {
    TForm_Fast splash;
    splash.showNow();
    const QImage bare = barePicture(splash.size());
    const auto shown = [&] { return splash.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const int foot = splash.height() - 60;  // the lowest 60 pixels hold the line

    // At first the starting line, at the foot.
    const QRect starting = differing(shown(), bare);
    ASSERT_FALSE(starting.isEmpty());
    EXPECT_GE(starting.top(), foot);
    kv::test::saveScreenshot(&splash, QStringLiteral("startup-splash"));

    // A short step: its few characters are all there is; beyond them the picture is bare (nothing
    // of the starting line shows through, no band is laid over the picture's width).
    splash.showStatus(QStringLiteral("甲"));
    const QRect one = differing(shown(), bare);
    ASSERT_FALSE(one.isEmpty());
    EXPECT_GE(one.top(), foot);
    EXPECT_LT(one.right(), starting.left() + 40) << "one character wide";

    // A long step: one text in the same place, not the starting line under it.
    const QString step = QStringLiteral("正在数据库服务器上建立模板数据库（只在第一次使用时）……");
    splash.showStatus(step);
    EXPECT_EQ(splash.status(), step);
    const QImage now = shown();
    const QRect long_ = differing(now, bare);
    EXPECT_GE(long_.top(), foot);
    EXPECT_LE(long_.right(), splash.width() - 1);
    QImage justThat(splash.size(), QImage::Format_RGB32);
    {
        // The same step drawn alone on the bare picture.
        QPainter p(&justThat);
        p.drawPixmap(0, 0, kv::ui::splashPicture(splash.size(), step));
    }
    EXPECT_TRUE(differing(now, justThat).isEmpty());
    kv::test::saveScreenshot(&splash, QStringLiteral("startup-splash-step"));
}
