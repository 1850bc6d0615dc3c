#include "shell/startup.h"

#include "db/database.h"
#include "db/dataplace.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "shell/clock.h"
#include "shell/dl.h"
#include "shell/fast.h"
#include "shell/login.h"
#include "shell/main.h"
#include "shell/session.h"
#include "shell/zt.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace kv::ui {

void setupApplication(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Korvex"));
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(f);
    auto* qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qt);
}

int runStartup(QApplication& app) {
    TForm_Fast splash;
    splash.showNow();
    splash.holdAtLeast(1000);

    const DataPlace place = DataPlace::fromEnvironment();
    std::unique_ptr<Database> mainDb;
    try {
        place.ensureReady(findTemplate());
        mainDb = place.openDatabase(DataPlace::kMainDb);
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

    for (;;) {
        AccountSet set;
        try {
            TForm_zt chooser(LoginRules::accountSets(*mainDb));
            if (chooser.exec() != QDialog::Accepted) return 0;
            set = chooser.chosen();
        } catch (const Error& e) {
            error(nullptr, kCaption, e.message());
            return 1;
        } catch (const std::exception&) {
            info(nullptr, kCaption, QStringLiteral("创建窗体错误，请重新登录！"));
            return 1;
        }

        // The main set keeps the connection opened at start; another set gets its own.
        std::unique_ptr<Database> setDb;
        Database* conn = mainDb.get();
        if (set.ztsjk != DataPlace::kMainDb) {
            try {
                setDb = place.openDatabase(set.ztsjk);
                conn = setDb.get();
            } catch (const Error& e) {
                error(nullptr, kCaption, e.message());
                continue;  // back to the chooser
            }
        }

        LoginUser user;
        try {
            TForm_dl login(*conn, set.ztsjk, set.ztmc);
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
        TForm_main main(ctx);
        main.setStatusText(QStringLiteral("当前用户：") + user.dlxm + QStringLiteral("  当前帐套：") + set.ztmc);
        main.offerStartupScreens();
        main.show();
        return app.exec();
    }
}

}  // namespace kv::ui
