#pragma once

#include "framework/screens.h"
#include "masterdata/excelimport.h"

#include <QGroupBox>
#include <QList>

#include <functional>

class QLabel;

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kv::ui {

// Reads sheet `sheetName` of a workbook (.xlsx or .xls) as an import takes it: the first row
// names the columns, every further row that is not wholly empty is a record, with its sheet row
// number kept for messages. Throws kv::Error with the reason (file missing, not a workbook, no
// such sheet, an empty sheet).
ImportSheet readImportSheet(const QString& path, const QString& sheetName);
// The sheet names of a workbook, in tab order. Throws kv::Error as above.
QStringList workbookSheetNames(const QString& path);

// The Excel import group of a screen: the workbook and sheet, 保存 (read the sheet into memory),
// one mapping combo per target listing the sheet's columns, 保存设置 / 打开设置 (the stored map)
// and the import command. The screen that owns it gives the targets (ImportDefinition), the question
// asked before an import and the row writer (`Runner`), and reacts to `imported`.
class ExcelImportPanel : public QGroupBox {
    Q_OBJECT
public:
    // What differs between the screens that use the panel.
    struct Options {
        QString title;            // the group's caption
        QString loadButton;       // object names of 保存 (read), 导入, 保存设置, 打开设置
        QString importButton;
        QString saveMapButton;
        QString loadMapButton;
        QString importText;       // "导入Excel"
        QString noFileMessage;    // "请选择您要导入的Excel文件！"
        QString confirmQuestion;  // asked before the import (Yes / No)
        QString loadRight;        // right of 保存 ("" for none)
        int targetsPerRow = 4;    // label + combo pairs per row
        bool columnHeads = false; // "【库存库字段】" / "【Excel字段】" above the pairs
    };
    // Writes the rows of the sheet under the map; returns how many records were written.
    using Runner = std::function<int(const ImportSheet&, const ColumnMap&)>;

    ExcelImportPanel(AppContext& ctx, const ImportDefinition& definition, const Options& options, QWidget* parent);

    void setRunner(Runner runner) { runner_ = std::move(runner); }

    // SpeedButton1: the open dialog; an existing file becomes the chosen workbook.
    void chooseFile();
    // The chosen workbook (what the open dialog does once a file is picked); its sheets fill the
    // sheet box. False (nothing changed) when the file does not exist.
    bool setFile(const QString& path);
    // 保存: reads the chosen sheet; the combos list its columns. False when nothing was read.
    bool loadSheet();
    // BitBtn_sx: every combo emptied, then given the sheet's columns.
    void listColumns();
    // 保存设置 / 打开设置: the stored map.
    void saveMap();
    void loadMap();
    // Shift+Del (BitBtn_del): forgets the sheet read.
    void dropSheet();
    // 导入: asks, runs the row writer in one go. True when records were written.
    bool runImport();

    bool isLoaded() const { return loaded_; }
    const ImportSheet& sheet() const { return sheet_; }
    ColumnMap mapping() const;
    QComboBox* combo(const QString& targetColumn) const;
    QComboBox* sheetBox() const { return page_; }
    QLineEdit* fileBox() const { return file_; }

signals:
    void imported(int records);

private:
    void mappingEdited();
    void setComboText(QComboBox* c, const QString& text);

    AppContext& ctx_;
    const ImportDefinition& definition_;
    Options options_;
    Runner runner_;
    ImportSheet sheet_;
    bool loaded_ = false;
    bool filling_ = false;

    QLineEdit* file_;
    QToolButton* choose_;
    QComboBox* page_;
    QLineEdit* loadedFlag_;  // dr_bs
    QPushButton *load_, *import_, *saveMap_, *loadMap_;
    QList<QComboBox*> combos_;  // in target order
    QLabel* status_;
};

}  // namespace kv::ui
