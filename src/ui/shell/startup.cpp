/*
 * Prepares the application and then runs it from splash to main window. The main database is
 * locked, made ready, opened and upgraded first, because the list of account sets is read from it.
 * The user then picks a set and logs in, and a failure while opening the set or logging in leads
 * back to the chooser. The resulting user and set go into a Session, which the main window uses
 * until the event loop ends.
 */
#include "shell/startup.h"

#include "db/database.h"
#include "db/dataplace.h"
#include "db/schemaupgrade.h"
#include "framework/fieldkeys.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "shell/clock.h"
#include "shell/dl.h"
#include "shell/fast.h"
#include "shell/login.h"
#include "shell/main.h"
#include "shell/passwords.h"
#include "shell/session.h"
#include "shell/zt.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace kv::ui {

void setupApplication(QApplication& app) {
    // The first password goes out of the environment before anything else runs: no program
    // started from here (the server's tools, printing, the calculator) inherits it.
    passwords::takeEnvironmentPassword();
    QApplication::setApplicationName(QStringLiteral("Korvex"));
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(f);
    // Owned by the application, because an installed translator must live as long as its texts are
    // in use.
    auto* qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qt);
    guardDialogDefaults(app);
    letWindowKeysWin(app);
}

// Lists at most eight files to keep the box readable, then adds the total. With 10 found, eight
// names and a line saying 10 appear; with exactly 8 there is no extra line.
QString missingMainQuestion(const DataPlace& place, const QStringList& found) {
    QStringList shown;
    for (const QString& f : found.mid(0, 8)) shown << QStringLiteral("    ") + QDir::toNativeSeparators(f);
    if (found.size() > shown.size()) shown << QStringLiteral("    ……（共%1个文件）").arg(found.size());
    // The wording differs because the likely cause does: a wrong server here, an unconnected
    // network share below. All three values go into one arg call, so a percent sign in a file name
    // isn't taken for a placeholder.
    if (place.onServer())
        return QStringLiteral("在%1中找不到主数据库%2，但是还有以下帐套数据库或备份文件：\n\n%3\n\n"
                              "如果主数据库被改了名，或者连接的不是平时使用的数据库服务器，请先处理好后再启动本系统。\n\n"
                              "您确定要新建一个空的主数据库吗？")
            .arg(place.shownPlace(), place.shownName(DataPlace::kMainDb), shown.join(u'\n'));
    return QStringLiteral("在%1中找不到主数据库%2，但是这个文件夹里还有以下帐套数据库或备份文件：\n\n%3\n\n"
                          "如果数据库文件被改了名，或者数据文件夹所在的网络共享还没有连接，请先处理好后再启动本系统。\n\n"
                          "您确定要新建一个空的主数据库吗？")
        .arg(place.shownPlace(), place.shownName(DataPlace::kMainDb), shown.join(u'\n'));
}

int runStartup(QApplication& app) {
    TForm_Fast splash;
    splash.showNow();
    splash.holdAtLeast(1000);

    passwords::takeEnvironmentPassword();
    const DataPlace place = DataPlace::fromEnvironment();
    // Declared before the database, so it is destroyed after it: the connection closes first and
    // only then is the use lock released. Both stand outside the try block to last until the
    // function returns.
    std::unique_ptr<DataPlace::UseLock> mainInUse;
    std::unique_ptr<Database> mainDb;
    try {
        // The main database is gone but the folder still holds sets or backups: a renamed file
        // or a folder that is not there yet. A new empty one only when the user says so.
        if (const QStringList found = place.dataWithoutMain(); !found.isEmpty()) {
            // No is the default button, and refusing ends the program with code 0 before anything
            // has been created.
            splash.hide();
            if (!askYesNo(nullptr, kCaption, missingMainQuestion(place, found), QMessageBox::Warning, QMessageBox::No)) return 0;
        }
        makePrivateFolder(place.dir());
        // The lock is taken before the database is prepared, opened or upgraded, so those steps
        // all run under it.
        mainInUse = place.lockForUse(DataPlace::kMainDb);
        // The first start on a new server makes the template and the main set: the splash says so.
        place.ensureReady(findTemplate(), [&splash](const QString& what) { splash.showStatus(what); });
        mainDb = place.openDatabase(DataPlace::kMainDb);
        upgradeToTemplate(*mainDb, findTemplate());
    } catch (const Error& e) {
        splash.hide();
        error(nullptr, kCaption, e.message());
        return 1;
    }

    ScreenCatalog catalog;
    registerAllScreens(catalog);
    WindowRegistry registry;
    Clock clock;
    splash.hide();

    // Each round starts with fresh locals. A continue closes the set's database and releases its
    // lock before the chooser appears again.
    for (;;) {
        AccountSet set;
        try {
            TForm_zt chooser(LoginRules::accountSets(*mainDb));
            if (chooser.exec() != QDialog::Accepted) return 0;
            set = chooser.chosen();
        } catch (const Error& e) {
            error(nullptr, kCaption, e.message());
            // Ends the program instead of looping, since another round would begin with the same
            // read of the main database.
            return 1;
        } catch (const std::exception&) {
            info(nullptr, kCaption, QStringLiteral("创建窗体错误，请重新登录！"));
            return 1;
        }

        // The main set keeps the connection opened at start; another set gets its own.
        std::unique_ptr<DataPlace::UseLock> setInUse;
        std::unique_ptr<Database> setDb;
        // A non-owning pointer to whichever connection is in use; it moves to the set's own
        // database only after the upgrade has succeeded.
        Database* conn = mainDb.get();
        if (set.ztsjk != DataPlace::kMainDb) {
            try {
                setInUse = place.lockForUse(set.ztsjk);
                setDb = place.openDatabase(set.ztsjk);
                upgradeToTemplate(*setDb, findTemplate());
                conn = setDb.get();
            } catch (const Error& e) {
                error(nullptr, kCaption, e.message());
                continue;  // back to the chooser
            }
        }

        LoginUser user;
        try {
            TForm_dl login(*conn, set.ztsjk, set.ztmc);
            // Cancelling the login leaves the program; it doesn't return to the chooser.
            if (login.exec() != QDialog::Accepted) return 0;
            user = login.user();
        } catch (const Error& e) {
            error(nullptr, kCaption, e.message());
            continue;
        }

        Session session(*conn, *mainDb, clock);
        LoginState& s = session.loginState();
        s.currentUser = user.dlxm;
        s.currentUserKind = user.kvYhbs;
        s.accountSetDb = set.ztsjk;
        s.accountSetName = set.ztmc;
        AppContext ctx{session, place, registry, catalog};
        // Being declared last, the window is destroyed first, while the context, session and
        // connections it works with still exist.
        TForm_main main(ctx);
        main.setStatusText(QStringLiteral("当前用户：") + user.dlxm + QStringLiteral("  当前帐套：") + set.ztmc);
        // Must come before show, because the first activation reads this flag.
        main.offerStartupScreens();
        main.show();
        return app.exec();
    }
}

}  // namespace kv::ui
