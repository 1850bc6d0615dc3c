#pragma once

#include <QDialog>

class QFileSystemModel;
class QTreeView;

// The folder chooser "浏览文件夹": a tree of the folders of this computer. The opener sets the
// selected folder, shows it, and reads chosenFolder() after 选择 (accepted).
class TForm_xtgl_folder : public QDialog {
    Q_OBJECT
public:
    explicit TForm_xtgl_folder(QWidget* parent = nullptr);

    void setFolder(const QString& path);
    // The chosen folder with a closing "/" (the root stays "/").
    QString chosenFolder() const { return chosen_; }

    void choose();  // 选择 (F1)

private:
    QFileSystemModel* model_;
    QTreeView* tree_;
    QString chosen_;
};
