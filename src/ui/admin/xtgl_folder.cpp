/*
 * Lets the user pick a folder from a tree of the file system. The opener calls setFolder() to
 * preselect one, runs the dialog and reads the result that choose() stored before accepting.
 */
#include "admin/xtgl_folder.h"

#include "framework/dialogframe.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>
#include <QVBoxLayout>

TForm_xtgl_folder::TForm_xtgl_folder(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm_xtgl_folder"));
    setWindowTitle(QStringLiteral("浏览文件夹"));
    model_ = new QFileSystemModel(this);
    // No file flag is given, so the tree holds folders and drives only.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("ShellTreeView1"));
    tree_->setAccessibleName(QStringLiteral("文件夹"));
    tree_->setModel(model_);
    // The further columns of the model, such as size and date, are hidden; the name in column 0
    // remains.
    for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
    tree_->header()->hide();

    auto* ok = new QPushButton(QStringLiteral("选择"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setToolTip(QStringLiteral("选择：F1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    cancel->setToolTip(QStringLiteral("取消：Esc"));
    QHBoxLayout* buttons = kv::ui::okCloseRow(this, ok, cancel, [this] { choose(); });
    connect(tree_, &QTreeView::doubleClicked, this, &TForm_xtgl_folder::choose);
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { tree_->setFocus(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);
    resize(360, 420);
}

void TForm_xtgl_folder::setFolder(const QString& path) {
    // An empty path starts at the home folder. cleanPath() turns "/data/" into "/data"; a path the
    // model does not find leaves the selection as it was.
    const QModelIndex i = model_->index(QDir::cleanPath(path.isEmpty() ? QDir::homePath() : path));
    if (!i.isValid()) return;
    tree_->setCurrentIndex(i);
    tree_->scrollTo(i);
    tree_->expand(i);
}

// Without a selected folder the dialog stays open. The slash is added only where it is lacking, so
// the root does not become "//".
void TForm_xtgl_folder::choose() {
    const QModelIndex i = tree_->currentIndex();
    if (!i.isValid()) return;
    QString path = model_->filePath(i);
    if (!path.endsWith(u'/')) path += u'/';
    chosen_ = path;
    accept();
}
