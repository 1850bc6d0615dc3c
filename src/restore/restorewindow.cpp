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

}  // namespace

TForm_main::TForm_main(kv::DataPlace place, QWidget* parent, QString templatePath)
    : QWidget(parent), place_(std::move(place)), templatePath_(templatePath.isEmpty() ? kv::findTemplate() : std::move(templatePath)) {
    setObjectName(QStringLiteral("TForm_main"));
    setWindowTitle(QStringLiteral("Korvex软件－数据库备份还原工具"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    tabs_ = new QTabWidget(this);

    // Backup.
    auto* backupPage = new QWidget;
    backupPage->setObjectName(QStringLiteral("xpTabSheet1"));
    databases_ = new QComboBox(backupPage);
    databases_->setObjectName(QStringLiteral("datanamelist"));
    folder_ = new QLineEdit(backupPage);
    folder_->setObjectName(QStringLiteral("datapath"));
    folder_->setReadOnly(true);
    fileName_ = new QLineEdit(backupPage);
    fileName_->setObjectName(QStringLiteral("dataname"));
    fileName_->setReadOnly(true);
    auto* folderButton = pickButton(backupPage, "BitBtn1", QStyle::SP_DirOpenIcon);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(folderButton);
    auto* backupForm = new QFormLayout;
    backupForm->addRow(QStringLiteral("数据库名称："), databases_);
    backupForm->addRow(QStringLiteral("选择备份路径："), folderRow);
    backupForm->addRow(QStringLiteral("备份文件名称："), fileName_);
    auto* start = new QPushButton(QStringLiteral("开始备份"), backupPage);
    start->setObjectName(QStringLiteral("BitBtn2"));
    auto* quit = new QPushButton(QStringLiteral("退出系统"), backupPage);
    quit->setObjectName(QStringLiteral("BitBtn3"));
    auto* backupButtons = new QHBoxLayout;
    backupButtons->addStretch();
    backupButtons->addWidget(start);
    backupButtons->addWidget(quit);
    auto* backupLayout = new QVBoxLayout(backupPage);
    backupLayout->addWidget(noticePanel(backupPage, QStringLiteral("为了数据的安全，请您要定期备份数据库，一旦您的数据库被损坏，您可以及时还原数据库。"),
                                   QStringLiteral("备份数据库后要妥善保管好所备份的数据库，为了及时与库同步建议每天都要备份一次数据库。")));
    backupLayout->addLayout(backupForm);
    backupLayout->addStretch();
    backupLayout->addLayout(backupButtons);
    tabs_->addTab(backupPage, QStringLiteral("数据库备份"));

    // Restore.
    auto* restorePage = new QWidget;
    restorePage->setObjectName(QStringLiteral("xpTabSheet2"));
    databases1_ = new QComboBox(restorePage);
    databases1_->setObjectName(QStringLiteral("datanamelist1"));
    file_ = new QLineEdit(restorePage);
    file_->setObjectName(QStringLiteral("datapath1"));
    file_->setReadOnly(true);
    fileShort_ = new QLineEdit(restorePage);
    fileShort_->setObjectName(QStringLiteral("dataname2"));
    fileShort_->setReadOnly(true);
    auto* fileButton = pickButton(restorePage, "BitBtn4", QStyle::SP_DialogOpenButton);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(fileButton);
    auto* restoreForm = new QFormLayout;
    restoreForm->addRow(QStringLiteral("还原数据库名："), databases1_);
    restoreForm->addRow(QStringLiteral("选择还原文件名："), fileRow);
    restoreForm->addRow(QStringLiteral("文件名："), fileShort_);
    auto* startRestore = new QPushButton(QStringLiteral("开始还原"), restorePage);
    startRestore->setObjectName(QStringLiteral("BitBtn5"));
    auto* quit2 = new QPushButton(QStringLiteral("退出系统"), restorePage);
    quit2->setObjectName(QStringLiteral("BitBtn6"));
    auto* restoreButtons = new QHBoxLayout;
    restoreButtons->addStretch();
    restoreButtons->addWidget(startRestore);
    restoreButtons->addWidget(quit2);
    auto* restoreLayout = new QVBoxLayout(restorePage);
    restoreLayout->addWidget(noticePanel(restorePage, QStringLiteral("数据库还原是个不可恢复的操作，一旦还原数据库库中的数据将以您所还原的库中的数据为准。"),
                                    QStringLiteral("还原数据库时请您慎重，在还原数据库之前请您先备份数据库，以防止数据丢失给您带来麻烦。")));
    restoreLayout->addLayout(restoreForm);
    restoreLayout->addStretch();
    restoreLayout->addLayout(restoreButtons);
    tabs_->addTab(restorePage, QStringLiteral("数据库还原"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    setFixedSize(520, 380);

    connect(start, &QPushButton::clicked, this, &TForm_main::backup);
    connect(startRestore, &QPushButton::clicked, this, &TForm_main::restore);
    connect(folderButton, &QToolButton::clicked, this, &TForm_main::chooseFolder);
    connect(fileButton, &QToolButton::clicked, this, &TForm_main::chooseFile);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    connect(quit2, &QPushButton::clicked, this, &QWidget::close);
    // Picking a database renames the proposed file (choosing one by program does not).
    connect(databases_, &QComboBox::activated, this, [this] {
        fileName_->setText(kv::backupFileName(databases_->currentText(), QDateTime::currentDateTime()));
    });

    folder_->setText(QDir(place_.backupDir()).absolutePath() + u'/');
    fileName_->setText(kv::backupFileName(kv::DataPlace::kMainDb, QDateTime::currentDateTime()));
    reloadLists();
}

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
        const QString text = std::exchange(unsaid_, QString());
        if (!text.isEmpty()) kv::ui::error(this, kv::ui::kCaption, text);
    });
}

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
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    file_->setText(QFileInfo(file).absoluteFilePath());
    fileShort_->setText(QFileInfo(file).fileName());
}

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
        kv::RestoreRules::backup(place_, databases_->currentText(), QDir(folder_->text()).filePath(fileName_->text()));
    } catch (const kv::Error& e) {
        say(this, QStringLiteral("备份失败，请检查数据库是否启动？") + kv::servertools::details(e));
        return;
    }
    say(this, QStringLiteral("数据库备份成功，请保管好备份的数据？"));
    // A second backup goes to a new file.
    fileName_->setText(kv::backupFileName(databases_->currentText(), QDateTime::currentDateTime()));
}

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
    say(this, QStringLiteral("恭喜您，数据库还原成功！\n\n还原之前的数据已备份到：%1").arg(QDir::toNativeSeparators(*done)));
}

}  // namespace restore
