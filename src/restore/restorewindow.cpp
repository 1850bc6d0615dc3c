/*
 * Builds a fixed-size window with a backup page and a restore page, and runs the two commands on
 * what their fields hold. Both pages come from one builder fed with a description; the window
 * keeps pointers to the lists and path boxes it needs later. The path and file name boxes are
 * read-only, so their text comes from the pick buttons, the proposed backup name or the
 * constructor. Each command checks its fields first, then hands the work to RestoreRules and
 * reports the outcome. An error met while the window is still hidden is kept in unsaid_ until it
 * is shown.
 */
#include "restorewindow.h"

#include "admin/xtgl_folder.h"
#include "db/error.h"
#include "db/servertools.h"
#include "framework/filedialogs.h"
#include "framework/messages.h"
#include "restore/restorerules.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace restore {

namespace {

// All messages of the tool: caption "Korvex软件", question icon, OK.
void say(QWidget* parent, const QString& text) { kv::ui::notice(parent, kv::ui::kCaption, text); }

// The paragraph tags make the label treat its text as rich text, so `a` and `b` are read as HTML
// too: a "<" or "&" in them would need escaping.
QWidget* noticePanel(QWidget* parent, const QString& a, const QString& b) {
    auto* w = new QLabel(QStringLiteral("<p>") + a + QStringLiteral("</p><p>") + b + QStringLiteral("</p>"), parent);
    w->setWordWrap(true);
    w->setFrameShape(QFrame::StyledPanel);
    w->setMargin(10);
    return w;
}

QToolButton* pickButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    return b;
}

// A box of a page: its object name and caption.
struct Named {
    // Read as Latin-1, so it must stay plain ASCII, while the caption below is read as UTF-8 and
    // may be Chinese.
    const char* name;
    const char* text;
};

// The backup and the restore page: a database list, a read-only path with its pick button, a
// read-only file name, the notice above and 开始… / 退出系统 below.
struct PageSpec {
    const char* page;
    const char* tab;
    Named list, path, file;
    const char* pick;
    QStyle::StandardPixmap pickIcon;
    Named start;
    const char* quit;
    QString notice1, notice2;
};

// The widgets of a finished page that the window connects or reads later. These are plain
// pointers: the widgets belong to the page through their Qt parents, so a Page can be copied and
// dropped freely.
struct Page {
    QComboBox* databases;
    QLineEdit* path;
    QLineEdit* name;
    QToolButton* pick;
    QPushButton* start;
    QPushButton* quit;
};

QLineEdit* readOnlyEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The page is created without a parent and passes to the tab widget in addTab; everything on it is
// a child of the page and goes with it. The object names come from the spec, so the two pages can
// be told apart by name although they are built alike.
Page addPage(QTabWidget* tabs, const PageSpec& spec) {
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(spec.page));
    Page p;
    p.databases = new QComboBox(page);
    p.databases->setObjectName(QLatin1String(spec.list.name));
    p.path = readOnlyEdit(page, spec.path.name);
    p.name = readOnlyEdit(page, spec.file.name);
    p.pick = pickButton(page, spec.pick, spec.pickIcon);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(p.path, 1);
    pathRow->addWidget(p.pick);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8(spec.list.text), p.databases);
    form->addRow(QString::fromUtf8(spec.path.text), pathRow);
    form->addRow(QString::fromUtf8(spec.file.text), p.name);
    p.start = button(page, spec.start.name, QString::fromUtf8(spec.start.text));
    p.quit = button(page, spec.quit, QStringLiteral("退出系统"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(p.start);
    buttons->addWidget(p.quit);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(noticePanel(page, spec.notice1, spec.notice2));
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    tabs->addTab(page, QString::fromUtf8(spec.tab));
    return p;
}

}  // namespace

// The template is searched for only when no path was given. The lists are filled last, because
// reloadLists needs the combo boxes that the two addPage calls create.
TForm_main::TForm_main(kv::DataPlace place, QWidget* parent, QString templatePath)
    : QWidget(parent), place_(std::move(place)), templatePath_(templatePath.isEmpty() ? kv::findTemplate() : std::move(templatePath)) {
    setObjectName(QStringLiteral("TForm_main"));
    setWindowTitle(QStringLiteral("Korvex软件－数据库备份还原工具"));
    // The listed flags replace the default ones; a maximise button is not among them, in keeping
    // with the fixed size set below.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    tabs_ = new QTabWidget(this);

    const PageSpec backupSpec{"xpTabSheet1", "数据库备份", {"datanamelist", "数据库名称："}, {"datapath", "选择备份路径："},
                              {"dataname", "备份文件名称："}, "BitBtn1", QStyle::SP_DirOpenIcon, {"BitBtn2", "开始备份"}, "BitBtn3",
                              QStringLiteral("为了数据的安全，请您要定期备份数据库，一旦您的数据库被损坏，您可以及时还原数据库。"),
                              QStringLiteral("备份数据库后要妥善保管好所备份的数据库，为了及时与库同步建议每天都要备份一次数据库。")};
    const Page backupPage = addPage(tabs_, backupSpec);
    const PageSpec restoreSpec{"xpTabSheet2", "数据库还原", {"datanamelist1", "还原数据库名："}, {"datapath1", "选择还原文件名："},
                               {"dataname2", "文件名："}, "BitBtn4", QStyle::SP_DialogOpenButton, {"BitBtn5", "开始还原"}, "BitBtn6",
                               QStringLiteral("数据库还原是个不可恢复的操作，一旦还原数据库库中的数据将以您所还原的库中的数据为准。"),
                               QStringLiteral("还原数据库时请您慎重，在还原数据库之前请您先备份数据库，以防止数据丢失给您带来麻烦。")};
    const Page restorePage = addPage(tabs_, restoreSpec);
    databases_ = backupPage.databases;
    folder_ = backupPage.path;
    fileName_ = backupPage.name;
    databases1_ = restorePage.databases;
    file_ = restorePage.path;
    fileShort_ = restorePage.name;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    setFixedSize(520, 380);

    connect(backupPage.start, &QPushButton::clicked, this, &TForm_main::backup);
    connect(restorePage.start, &QPushButton::clicked, this, &TForm_main::restore);
    connect(backupPage.pick, &QToolButton::clicked, this, &TForm_main::chooseFolder);
    connect(restorePage.pick, &QToolButton::clicked, this, &TForm_main::chooseFile);
    connect(backupPage.quit, &QPushButton::clicked, this, &QWidget::close);
    connect(restorePage.quit, &QPushButton::clicked, this, &QWidget::close);
    // Picking a database renames the proposed file (choosing one by program does not).
    connect(databases_, &QComboBox::activated, this, [this] {
        fileName_->setText(kv::backupFileName(databases_->currentText(), QDateTime::currentDateTime()));
    });

    // absolutePath() gives a folder without a closing slash, so one is added for display. The
    // backup joins the path with QDir, which copes with the slash being there or not.
    folder_->setText(QDir(place_.backupDir()).absolutePath() + u'/');
    fileName_->setText(kv::backupFileName(kv::DataPlace::kMainDb, QDateTime::currentDateTime()));
    // The window is not visible yet, so a failure here goes to unsaid_ and showEvent reports it.
    reloadLists();
}

// Both lists are emptied before the server is asked, so a failure cannot leave old names to choose
// from. The names are read once and put into both, which keeps the two pages in step.
void TForm_main::reloadLists() {
    databases_->clear();
    databases1_->clear();
    QStringList names;
    try {
        names = kv::RestoreRules::databases(place_);
    } catch (const kv::Error& e) {
        // The server cannot be reached or refuses the login: said over the window, which stays
        // with empty lists (each command then asks for its database).
        if (isVisible()) kv::ui::error(this, kv::ui::kCaption, e.message());
        else unsaid_ = e.message();
        return;
    }
    databases_->addItems(names);
    databases1_->addItems(names);
}

void TForm_main::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (unsaid_.isEmpty()) return;
    // Once the window is on the screen.
    QTimer::singleShot(0, this, [this] {
        // Emptied before the box opens, so the message appears once even if the window is shown
        // again meanwhile or two timers are waiting.
        const QString text = std::exchange(unsaid_, QString());
        if (!text.isEmpty()) kv::ui::error(this, kv::ui::kCaption, text);
    });
}

// Starts from the folder now shown; leaving the chooser without accepting keeps it.
void TForm_main::chooseFolder() {
    TForm_xtgl_folder chooser(this);
    chooser.setFolder(folder_->text());
    if (chooser.exec() != QDialog::Accepted) return;
    folder_->setText(chooser.chosenFolder());
    folder_->setFocus();
}

void TForm_main::chooseFile() {
    QFileDialog dialog(this, QStringLiteral("打开"), QString(), QStringLiteral("数据库备份(*.bak)"));
    dialog.setObjectName(QStringLiteral("OpenDialog_backup"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Backups are made into BACKUPDATA of the data folder: the dialog proposes it until another folder is used.
    const QString file = kv::ui::runFileDialog(dialog, QString(), place_.backupDir());
    // Nothing chosen, a folder or a file that no longer exists leaves the earlier choice in place.
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    // restore() works from this full path; the short name beside it is for display.
    file_->setText(QFileInfo(file).absoluteFilePath());
    fileShort_->setText(QFileInfo(file).fileName());
}

// Each missing field is reported by itself and gets the focus, and nothing is written until all
// three are filled. The window stays open after success or failure, so the user can try again.
void TForm_main::backup() {
    if (databases_->currentText().isEmpty()) {
        say(this, QStringLiteral("请选择您要备份的数据库名称！"));
        databases_->setFocus();
        return;
    }
    if (folder_->text().isEmpty()) {
        say(this, QStringLiteral("请选择您要备份的数据库路径！"));
        folder_->setFocus();
        return;
    }
    if (fileName_->text().isEmpty()) {
        say(this, QStringLiteral("备份文件名称不能为空！"));
        fileName_->setFocus();
        return;
    }
    try {
        // Folder "D:/data/BACKUPDATA/" and name "a.bak" give "D:/data/BACKUPDATA/a.bak". A failure
        // arrives here as an Error, whereas the calls in restore() return a result to test.
        kv::RestoreRules::backup(place_, databases_->currentText(), QDir(folder_->text()).filePath(fileName_->text()));
    } catch (const kv::Error& e) {
        say(this, QStringLiteral("备份失败，请检查数据库是否启动？") + kv::servertools::details(e));
        return;
    }
    // Reached only when the backup call came back without an Error.
    say(this, QStringLiteral("数据库备份成功，请保管好备份的数据？"));
    // A second backup goes to a new file.
    fileName_->setText(kv::backupFileName(databases_->currentText(), QDateTime::currentDateTime()));
}

// The order is check, question, restore: a file that fails the check is refused before the user is
// asked to confirm, and the data is left alone until the answer is yes.
void TForm_main::restore() {
    if (databases1_->currentText().isEmpty()) {
        say(this, QStringLiteral("请选择您要还原的数据库名！"));
        databases1_->setFocus();
        return;
    }
    if (file_->text().isEmpty()) {
        say(this, QStringLiteral("请选择您要还原的数据库文件名！"));
        file_->setFocus();
        return;
    }
    // Both texts are copied once, so the check, the question and the restore all speak of the same
    // database and file.
    const QString db = databases1_->currentText();
    const QString file = file_->text();
    const kv::Status check = kv::RestoreRules::checkRestore(place_, db, file, templatePath_);
    if (!check) {
        say(this, check.message());
        return;
    }
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, kv::RestoreRules::question(db, file), QMessageBox::Question, QMessageBox::No))
        return;
    const kv::Result<QString> done = kv::RestoreRules::restore(place_, db, file, templatePath_);
    if (!done) {
        say(this, done.message());
        return;
    }
    // On success the result holds the path of the backup made of the earlier data. It may be read
    // only here, after the failed case has returned.
    say(this, QStringLiteral("恭喜您，数据库还原成功！\n\n还原之前的数据已备份到：%1").arg(QDir::toNativeSeparators(*done)));
}

}  // namespace restore
