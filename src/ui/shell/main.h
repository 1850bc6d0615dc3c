#pragma once

#include "framework/screens.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

// The main window: nine menus, the toolbar, the status text; every screen starts here.
class TForm_main : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm_main(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    QString ReminderShown;  // "1" once the daily reminder (or the first activation) has passed

    // Btn_xtcs_sx: reload the settings cache.
    void reloadSettings();
    // BitBtn_qx: reload the rights of the current user and gate the menu.
    void refreshRights();
    // Runs a menu item as if the user chose it.
    void runItem(const QString& name);
    QAction* item(const QString& name) const { return actions_.value(name); }
    void setStatusText(const QString& text);
    // After a login: the first activation opens the daily reminder and the tips.
    void offerStartupScreens() { startupScreens_ = true; }

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenu();
    void buildToolbar();
    void applyRights();
    void openModal(const QString& screen, const kv::ui::ScreenArgs& args, const QString& caption);
    void openDocument(const QString& screen, kv::ui::ScreenArgs args, const QString& caption);
    void runCommand(const QString& name);
    void notAvailable(const QString& caption);
    void firstActivation();

    kv::ui::AppContext& ctx_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QLabel* status_ = nullptr;
    bool started_ = false;
    bool activatedOnce_ = false;
    bool startupScreens_ = false;
};
