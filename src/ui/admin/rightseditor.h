#pragma once

#include "framework/screens.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;

namespace kv::ui {

// The tab "用户权限" of the user window: the chosen user's rights as 415 boxes on eight tabs,
// built from the rights catalogue; 全部选择/全部清除 and 设定权限 (the RightsString saved).
class RightsEditor : public QWidget {
    Q_OBJECT
public:
    RightsEditor(AppContext& ctx, QWidget* parent = nullptr);

    // On show of the tab: the names, the first one chosen and its rights loaded, the first
    // rights tab selected, 设定权限 gated by qx6.
    void enter();
    void loadRights();   // 取权限 (BitBtn_qx)
    void toggleAll();    // 全部选择(F5) / 全部清除(F5)
    void saveRights();   // 设定权限(F1)
    bool canSave() const;

    QSet<QString> ticked() const;
    QCheckBox* box(const QString& code) const { return boxes_.value(code); }
    QComboBox* names() const { return names_; }

private:
    QWidget* buildTab(int index);

    AppContext& ctx_;
    QComboBox* names_;
    QTabWidget* tabs_;
    QPushButton* set_;
    QPushButton* all_;
    QHash<QString, QCheckBox*> boxes_;
    bool filling_ = false;
    QString readName_;                   // whose rights the boxes show
    std::optional<QString> readRights_;  // that user's RightsString as it was read
};

}  // namespace kv::ui
