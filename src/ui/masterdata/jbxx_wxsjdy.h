#pragma once

#include "framework/screens.h"
#include "masterdata/repairdefinitions.h"

#include <QDialog>
#include <QMap>

#include <vector>

class QAction;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kv::ui {
class ListGrid;
}

// "维修数据定义": the six repair dictionaries (labour items, other items, mechanics, repair
// classes, complaint classes, tax rates), one tab each, all built from the table of
// dictionaries. Each tab lists its rows newest first on the left; the selected row fills the
// edits on the right, from which 保存 appends a new row and 修改 overwrites the selected one.
//
// The hidden `xz_bs` says who opened the screen: "" the menu, "1" the labour-item picker, "2"
// the other-item picker. The screen opens on 其它项目 for "2"; on closing it presses the query
// button `xpBitBtn1` of the picker that opened it (its parent), so that picker lists the new rows.
class TForm_jbxx_wxsjdy : public QDialog {
    Q_OBJECT
public:
    explicit TForm_jbxx_wxsjdy(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // The commands of the active tab (buttons; F1 … F3 on the first five tabs).
    void saveEntry();    // 保存 (F1)
    void changeEntry();  // 修改 (F2)
    void removeEntry();  // 删除 (F3)
    void showTab(int index);

    kv::ui::ListGrid* grid(int tab) const { return pages_[size_t(tab)].grid; }
    QTabWidget* tabs() const { return tabs_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    struct Page {
        const kv::RepairDictionary* d = nullptr;
        kv::ui::ListGrid* grid = nullptr;
        QMap<QString, QWidget*> edits;  // object name -> edit
        QLineEdit* id = nullptr;
        QPushButton* save = nullptr;
        QPushButton* change = nullptr;
        QPushButton* remove = nullptr;
        std::optional<kv::RepairEntry> read;  // the selected row as it was read
        qint64 readId = 0;
    };

    QWidget* buildPage(Page& p, int index);
    QWidget* makeEdit(const kv::RepairField& f, QWidget* parent);
    Page& current();
    kv::RepairEntry entryOf(const Page& p) const;
    void setEdit(QWidget* w, const QString& text);
    void follow(Page& p);
    void focusFirst(Page& p);
    bool checked(Page& p, const kv::RepairEntry& e);  // the required edit, with its message
    void applyRights();
    bool runKey(QAction* a);

    kv::ui::AppContext& ctx_;
    QTabWidget* tabs_;
    QLineEdit* xzBs_;
    std::vector<Page> pages_;
    QAction* saveAct_;
    QAction* changeAct_;
    QAction* removeAct_;
    QStringList departments_;
    bool shown_ = false;
};
