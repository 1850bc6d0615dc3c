/*
 * Runs a dialog of two pages: one backs up the database of the current account set into a folder,
 * the other explains how to restore and leads back to the first. backup() checks and normalises
 * the folder, makes a new file name, writes the log entry, calls kv::backupDatabase and shows the
 * name of the file written. The folder box can be filled by typing, by the folder chooser or by
 * resetFolder() after a failure. timer_ makes the icon blink_ flash from the start of a backup,
 * and both the success and the kv::Error path stop it and show the icon again.
 */
#include "admin/xtgl_backdata.h"

#include "admin/xtgl_folder.h"
#include "db/dataplace.h"
#include "db/error.h"
#include "db/servertools.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "shell/actionlog.h"
#include "shell/session.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TForm_xtgl_backdata::TForm_xtgl_backdata(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_xtgl_backdata"));
    setWindowTitle(QStringLiteral("数据库备份"));
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("xpPageControl1"));

    // Page 0: the backup.
    auto* backupPage = new QWidget;
    folder_ = new QLineEdit(backupPage);
    folder_->setObjectName(QStringLiteral("datapath"));
    // The filter lets the dialog see the box lose the focus without a subclass of QLineEdit;
    // eventFilter() then tidies the path.
    folder_->installEventFilter(this);
    auto* pick = new QToolButton(backupPage);
    pick->setObjectName(QStringLiteral("Btn_folder"));
    pick->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    pick->setToolTip(QStringLiteral("浏览文件夹"));
    fileName_ = new QLineEdit(backupPage);
    fileName_->setObjectName(QStringLiteral("dataname"));
    // The name is generated, and backup() overwrites it each time. Read-only still lets the box
    // take the focus, which the End key and the Enter order rely on.
    fileName_->setReadOnly(true);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(pick);
    auto* form = new QFormLayout;
    auto* folderLabel = new QLabel(QStringLiteral("选择备份路径："), backupPage);
    folderLabel->setBuddy(folder_);
    form->addRow(folderLabel, folderRow);
    form->addRow(QStringLiteral("备份文件名称："), fileName_);
    blink_ = new QLabel(backupPage);
    blink_->setObjectName(QStringLiteral("Image4"));
    blink_->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    auto* start = new QPushButton(QStringLiteral("开始备份"), backupPage);
    start->setObjectName(QStringLiteral("xpBitBtn1"));
    start->setToolTip(QStringLiteral("开始备份：F1"));
    auto* close = new QPushButton(QStringLiteral("关闭窗口"), backupPage);
    close->setObjectName(QStringLiteral("xpBitBtn2"));
    close->setToolTip(QStringLiteral("关闭窗口：Esc"));
    // Push buttons in a QDialog are auto-default. This one is taken out so that the dialog does
    // not pick it as the button for Enter.
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(blink_);
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(close);
    auto* backupLayout = new QVBoxLayout(backupPage);
    backupLayout->addLayout(form);
    backupLayout->addStretch();
    backupLayout->addLayout(buttons);
    pages_->addWidget(backupPage);

    // Page 1: how to restore.
    auto* restorePage = new QWidget;
    auto* text = new QLabel(QStringLiteral("您在还原数据库之前，一定要备份好自己的数据后再还原数据库\n"
                                           "一旦您还原的数据不正确，您的数据将会全部丢失，所以在使用本功\n"
                                           "能时一定要谨慎，做好备份工作！\n"
                                           "还原数据库时，您要退出本系统，在“开始”→“程序”中找到\n"
                                           "“Korvex软件”然后再打开“数据库还原”，选择您以前备份的文件再\n"
                                           "选择您要还原到的数据库名，点击“开始还原”按钮。"),
                            restorePage);
    text->setWordWrap(true);
    auto* toBackup = new QPushButton(QStringLiteral("转到备份"), restorePage);
    toBackup->setObjectName(QStringLiteral("xpBitBtn3"));
    toBackup->setToolTip(QStringLiteral("转到备份：F1"));
    auto* close2 = new QPushButton(QStringLiteral("关闭窗口"), restorePage);
    close2->setObjectName(QStringLiteral("xpBitBtn4"));
    auto* restoreButtons = new QHBoxLayout;
    restoreButtons->addStretch();
    restoreButtons->addWidget(toBackup);
    restoreButtons->addWidget(close2);
    auto* restoreLayout = new QVBoxLayout(restorePage);
    restoreLayout->addWidget(text);
    restoreLayout->addStretch();
    restoreLayout->addLayout(restoreButtons);
    pages_->addWidget(restorePage);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    resize(480, 220);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(500);
    // Each tick turns the icon over, so at 500 ms it is on for half a second and off for half a
    // second.
    connect(timer_, &QTimer::timeout, this, [this] { blink_->setVisible(!blink_->isVisible()); });

    connect(start, &QPushButton::clicked, this, &TForm_xtgl_backdata::backup);
    connect(pick, &QToolButton::clicked, this, &TForm_xtgl_backdata::chooseFolder);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(close2, &QPushButton::clicked, this, &QDialog::reject);
    connect(toBackup, &QPushButton::clicked, this, [this] { showPage(0); });
    // F1 follows the page shown. On the restore page it only goes back to page 0, so a backup from
    // there takes a second F1.
    new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { pages_->currentIndex() == 0 ? backup() : showPage(0); });
    // Home and End are tied to page 0 because both boxes lie on it; on the restore page they do
    // nothing.
    new QShortcut(QKeySequence(Qt::Key_Home), this, [this] {
        if (pages_->currentIndex() == 0) folder_->setFocus();
    });
    new QShortcut(QKeySequence(Qt::Key_End), this, [this] {
        if (pages_->currentIndex() == 0) fileName_->setFocus();
    });
    auto* nav = new kv::ui::FieldNavigator(this);
    nav->setOrder({folder_, fileName_, start});
    nav->setFocusOnly(start);  // Enter in the file name goes to 开始备份; a second Enter starts

    // The path is made absolute so that the user sees the real target. absolutePath() drops a
    // closing slash, so one is added, the form normaliseFolder() also gives.
    folder_->setText(QDir(ctx_.place.backupDir()).absolutePath() + u'/');
    // Only a preview from the time of opening; backup() makes the name again from the clock.
    fileName_->setText(kv::backupFileName(ctx_.session.login().accountSetDb, ctx_.session.clock().now()));
    // The main window picks the page through the page control's index (ScreenArgs::page).
    connect(pages_, &QStackedWidget::currentChanged, this, [this](int p) {
        if (p == 0) folder_->setFocus();
    });
    folder_->setFocus();
}

void TForm_xtgl_backdata::showPage(int page) {
    pages_->setCurrentIndex(page);
    // currentChanged is not emitted when page 0 is already the current one, so the focus is set
    // here too.
    if (page == 0) folder_->setFocus();
}

bool TForm_xtgl_backdata::eventFilter(QObject* watched, QEvent* event) {
    // The event is passed on after the path is tidied. Returning true would keep the line edit
    // from handling its own loss of focus.
    if (watched == folder_ && event->type() == QEvent::FocusOut) normaliseFolder();
    return QDialog::eventFilter(watched, event);
}

// Trims the path and gives it one closing slash: " /data " becomes "/data/", and "/data/" stays as
// it is. A second run changes nothing, so focus loss and backup() may both call it.
void TForm_xtgl_backdata::normaliseFolder() {
    // An empty box stays empty: the backup then says so instead of writing somewhere unasked.
    QString f = folder_->text().trimmed();
    if (!f.isEmpty() && !f.endsWith(u'/')) f += u'/';
    folder_->setText(f);
}

void TForm_xtgl_backdata::resetFolder() {
    // After a path that did not do, the box proposes a folder that exists and that the user may
    // write to: his home folder.
    folder_->setText(QDir::homePath() + u'/');
    folder_->setFocus();
    // The proposed path is selected, so typing replaces it at once.
    folder_->selectAll();
}

void TForm_xtgl_backdata::chooseFolder() {
    TForm_xtgl_folder chooser(this);
    // The chooser opens on the folder now in the box. When it is cancelled the box keeps its text.
    chooser.setFolder(folder_->text());
    if (chooser.exec() != QDialog::Accepted) return;
    folder_->setText(chooser.chosenFolder());
    folder_->setFocus();
}

// The checks come first and return before the timer starts or anything is logged, so they have
// nothing to undo. After that a failure is handled in the catch block.
void TForm_xtgl_backdata::backup() {
    if (folder_->text().trimmed().isEmpty()) {
        kv::ui::notice(this, kv::ui::kCaption, QStringLiteral("请正确选择备份路径，此项不能为空！"));
        folder_->setFocus();
        return;
    }
    // Counts the characters without surrounding blanks: "/a" has 2 and is refused, "/ab" has 3 and
    // goes on. This catches a bare root or drive such as "/" or "C:".
    if (folder_->text().trimmed().size() <= 2) {
        kv::ui::notice(this, kv::ui::kCaption, QStringLiteral("您输入的备份路径不正确，请重新输入！"));
        resetFolder();
        return;
    }
    // F1 can start the backup while the folder box still has the focus. No FocusOut has come then,
    // so the path is tidied here.
    normaliseFolder();
    const QString db = ctx_.session.login().accountSetDb;
    // The name is made at each backup; one that exists already gets a suffix.
    fileName_->setText(kv::backupFileName(db, ctx_.session.clock().now()));
    if (fileName_->text().isEmpty()) {
        kv::ui::notice(this, kv::ui::kCaption, QStringLiteral("请正确备份文件名，此项不能为空！"));
        fileName_->setFocus();
        return;
    }
    timer_->start();
    try {
        // Logged before the backup, so the entry records the attempt and remains if the backup
        // fails. A kv::Error from the log itself ends in the catch block, and no backup is made.
        kv::writeLog(ctx_.session, QStringLiteral("数据备份(") + db + QStringLiteral(")"));
        // The clock is read again and the text in the name box is not passed on, so the name
        // actually written can differ from the one shown. The returned path corrects the box.
        const QString written = kv::backupDatabase(ctx_.session.conn(), folder_->text(), db, ctx_.session.clock().now());
        fileName_->setText(QFileInfo(written).fileName());
    } catch (const kv::Error& e) {
        kv::ui::notice(this, kv::ui::kCaption, QStringLiteral("备份失败，请检查以下几个原因：\n\n    1.请检查您输入的路径是否正确。\n\n"
                                            "    2.请检查您备份到的文件夹是否存在。") + kv::servertools::details(e));
        timer_->stop();
        // The timer may stop while the icon is switched off, so it is shown explicitly. The
        // success path does the same.
        blink_->show();
        resetFolder();
        return;
    }
    kv::ui::notice(this, kv::ui::kCaption, QStringLiteral("数据库备份成功，请保管好备份的数据？"));
    timer_->stop();
    blink_->show();
}
