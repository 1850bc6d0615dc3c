#pragma once

#include "admin/accountsetrules.h"
#include "admin/settingsrules.h"
#include "db/database.h"
#include "framework/quantitybox.h"
#include "framework/screens.h"

#include <QDialog>
#include <QSpinBox>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace kv::ui {
class DateBox;
class ListGrid;
}

// A spin box of the print settings: an empty box (stored or left empty) shows its default; a
// stored text it cannot take ("abc", "300") shows as it stands and 保存 refuses it until typed over.
class DefaultSpinBox : public kv::ui::WholeNumberBox {
    Q_OBJECT
public:
    DefaultSpinBox(const QString& objectName, int minimum, int maximum, int fallback, QWidget* parent = nullptr);
};

// "系统设置": company data, parameters, print settings with the print pictures, and the
// account sets. Every successful save reloads the settings cache of the main window.
class TForm_xtgl_xtsz : public QDialog {
    Q_OBJECT
public:
    explicit TForm_xtgl_xtsz(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // 企业信息
    void saveCompany();  // 保存(F1)
    void openFooter();   // 更多..
    // 系统参数一
    void loadParameters();  // Btn_sx1
    void saveParameters();  // 保存(F1)
    // 系统参数二
    void savePrint();                              // 保存(F1)
    void choosePicture();                          // 选择 (Ins)
    bool loadPictureFile(const QString& path);     // the chosen file into the preview
    void uploadPicture();                          // 保存 (Ctrl+S)
    void deletePicture();                          // Shift+Del
    // 帐套管理
    void addSet();     // 新增(F1)
    void renameSet();  // 修改(F2)
    void dropSet();    // 删除(F3)

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildCompanyTab();
    QWidget* buildParameterTab();
    QWidget* buildPrintTab();
    QWidget* buildAccountTab();
    void enterTab(int index);
    void loadCompany();
    void loadPrintTab();
    void reloadPictures(int selectRow = 0);
    void showPicture(int row);
    void pictureCellChanged(int row, int column);
    void followSet();
    // The account-set edits as the rules take them.
    kv::AccountSetForm setForm() const;
    void onF1();
    void failed(const kv::Status& s);

    kv::ui::AppContext& ctx_;
    kv::SettingsRules rules_;
    QTabWidget* tabs_;
    bool shown_ = false;
    bool printLoaded_ = false;

    // 企业信息
    kv::CompanyBlock companyRead_;  // the block as the tab read it (id 0: there was no row)
    QList<QLineEdit*> company_;  // bmmc … zjxx in the order of the tab
    // 系统参数一
    kv::ParameterBlock params_;  // the block as the tab read it
    QLineEdit *xsjg_, *pfjg_, *tbjg_, *kcsx_, *kcxx_, *cbjs_, *qz1_, *qz2_, *sjcs_;
    QRadioButton* jjrk_[3];
    QCheckBox *ljdh_, *ljmc_, *cx_, *cd_, *kw_, *cQz1_, *cQz2_;
    // 系统参数二
    kv::PrintBlock printRead_;  // the block as the tab read it
    QCheckBox *dyhb_, *dybt_, *dycx_, *dycd_, *dyhw_;
    QComboBox *dyys_, *font_, *btys_, *ztdx_;
    DefaultSpinBox *size_, *hhjj_, *zzs_, *tzs_;
    QLineEdit* dyj_;
    QLineEdit* path_;
    QTableWidget* pictures_;
    QLabel* preview_;
    bool fillingPictures_ = false;
    kv::PictureUpload chosen_;
    // 帐套管理
    kv::ui::ListGrid* sets_;
    QLineEdit *ztdm_, *ztmc_;
    kv::ui::DateBox* ztsj_;
    qint64 setReadId_ = 0;
    kv::Params setRead_;  // the chosen set's columns as the list showed them
};
