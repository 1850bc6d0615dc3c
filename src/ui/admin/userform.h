#pragma once

#include "admin/userrules.h"
#include "framework/datebox.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QTextEdit;

namespace kv::ui {

class FieldNavigator;

// A date box that can be empty (shown blank). A stored date that is no "yyyy-MM-dd" date shows
// and is saved as it stands unless a date is picked.
class OptionalDateEdit : public DateBox {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget* parent = nullptr);
    // "yyyy-MM-dd", "" when empty, or the stored text the box holds.
    QString text() const { return storedText(); }
    void setText(const QString& stored) { setStored(stored); }
    void clear() override { clearDate(); }
};

// The fields of a user, in the order Enter walks them: 姓名, short code, 密码, 确认密码, 性别 …
// 个人简介, then the OK button given by the owner. Used by the add tab and the edit dialog.
class UserFields : public QWidget {
    Q_OBJECT
public:
    explicit UserFields(QWidget* parent = nullptr);

    // The button Enter reaches after the last field.
    void setOkButton(QWidget* ok);
    kv::UserRecord record() const;
    // Whether the date boxes can be read: one showing a typed text that is no date is refused
    // with its message and gets the focus.
    bool datesTaken();
    // Fills the fields; the password boxes stay empty.
    void setRecord(const kv::UserRecord& u);
    // 取消: every box empty, 性别 "男", 民族 "汉族", 使用系统 "允许使用", no marital state.
    void clear();
    // The two password boxes emptied and the focus in 密码.
    void resetPasswords();
    QWidget* first() const;
    QWidget* last() const;

private:
    void confirmLeft();

    QLineEdit *dlxm_, *code_, *password_, *confirm_;
    QComboBox *xb_, *mz_, *syxt_, *hyzk_;
    OptionalDateEdit *csrq_, *rzsj_, *lzsj_;
    QLineEdit *dh_, *zz_, *bm_, *zw_, *gz_, *qqh_, *jt_, *yx_, *sfzh_, *jtzz_, *jtcy_;
    QTextEdit *bz_, *grjj_;
    QList<QWidget*> order_;
    FieldNavigator* nav_;
};

}  // namespace kv::ui
