#pragma once

#include "db/dataplace.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QTabWidget;

namespace restore {

// The backup and restore tool's window: back up a database of the data folder into a file,
// or restore a database from a backup file.
class TForm_main : public QWidget {
    Q_OBJECT
public:
    // `templatePath`: the template database that a restored file is checked against (empty: the
    // program's own).
    explicit TForm_main(kv::DataPlace place, QWidget* parent = nullptr, QString templatePath = {});

    void backup();        // 开始备份
    void restore();       // 开始还原
    void chooseFolder();  // the folder button
    void chooseFile();    // the file button
    // Fills both lists; when the server cannot be reached, says so (over the window once it
    // shows) and leaves them empty.
    void reloadLists();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString unsaid_;
    kv::DataPlace place_;
    QString templatePath_;
    QTabWidget* tabs_;
    QComboBox* databases_;
    QLineEdit* folder_;
    QLineEdit* fileName_;
    QComboBox* databases1_;
    QLineEdit* file_;
    QLineEdit* fileShort_;
};

}  // namespace restore
