#pragma once

#include "admin/dictionaryrules.h"
#include "framework/screens.h"

#include <QDialog>

#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kv::ui {
class ListGrid;
}

// "数据定义": the nine dictionaries, one tab each, all built from the table of variants. Each
// tab has its list on the left and its entry panel (name, short code, remark, and on two tabs
// the tax rate or the class kind) with 新增 / 修改 / 删除 on the right.
class TForm_xtgl_sjdy : public QDialog {
    Q_OBJECT
public:
    explicit TForm_xtgl_sjdy(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // The commands of the active tab.
    void addEntry();     // 新增 (F1)
    void changeEntry();  // 修改 (F2)
    void removeEntry();  // 删除 (F3)
    void refreshTab(int index);  // the tab's hidden refresh (B_fplx …)

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct Page {
        kv::DictionaryVariant variant;
        kv::ui::ListGrid* grid = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* code = nullptr;
        QLineEdit* sl = nullptr;
        QComboBox* khlb = nullptr;
        QLineEdit* bz = nullptr;
        QLineEdit* id = nullptr;
        QPushButton* add = nullptr;
        QPushButton* change = nullptr;
        QPushButton* remove = nullptr;
        std::optional<kv::DictionaryEntry> read;  // the row in the panel as it was read
        qint64 readId = 0;
    };

    QWidget* buildPage(Page& p, int index);
    Page& current();
    kv::DictionaryEntry entryOf(const Page& p) const;
    void follow(Page& p);  // the selected row into the entry panel
    void clearPanel(Page& p);
    void showSelected(Page& p);  // after a save: the selected row in the panel again
    bool checked(Page& p, const kv::DictionaryEntry& e);  // the required fields, with their message
    void focusField(Page& p, const QString& field);
    void refreshKeepingRow(Page& p);
    void applyRights();

    kv::ui::AppContext& ctx_;
    QTabWidget* tabs_;
    std::vector<Page> pages_;
    QAction* addAct_;
    QAction* changeAct_;
    QAction* removeAct_;
    bool shown_ = false;
};
