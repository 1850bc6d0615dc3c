/*
 * Takes an Excel sheet from file choice to import: the user picks a workbook and sheet, the sheet
 * is read into memory, each import target is assigned a column, and a runner writes the records.
 * Control normally passes from setFile to loadSheet, then to hand edits or loadMap, then to
 * runImport. sheet_ and loaded_ hold what was read, and combos_ runs parallel to
 * definition_.targets by index. The enabled state of the buttons carries the order of steps, while
 * filling_ keeps changes made by code from counting as user edits.
 */
#include "masterdata/excelimportpanel.h"

#include <QLabel>
#include "framework/filedialogs.h"

#include "excel/workbookreader.h"
#include "framework/messages.h"
#include "shell/rights.h"
#include "shell/session.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// Two-character labels are spaced out as the other screens do ("数    量").
QString spacedLabel(const QString& label) {
    // "数量" becomes "数", four spaces, "量"; a label of any other length passes unchanged.
    return label.size() == 2 ? label.left(1) + QStringLiteral("    ") + label.right(1) : label;
}

}  // namespace

// Reads the workbook from disk on each call and throws Error when the sheet is not found or has no
// heading columns. Headings without data rows are accepted and give an empty record list.
ImportSheet readImportSheet(const QString& path, const QString& sheetName) {
    const report::Workbook book = report::readWorkbook(path);
    const report::WorkbookSheet* ws = book.sheet(sheetName);
    if (!ws) throw Error(QStringLiteral("Excel文件中没有名为“%1”的工作表！").arg(sheetName));
    const report::SheetTable table = report::sheetTable(*ws);
    if (table.columns.isEmpty()) throw Error(QStringLiteral("工作表“%1”是空的，第一行应是各列的标题！").arg(ws->name));
    ImportSheet sheet;
    sheet.file = path;
    // The name is taken from the sheet found, not from the argument, so later messages show it as
    // the workbook has it.
    sheet.sheetName = ws->name;
    sheet.columns = table.columns;
    sheet.records = table.records;
    sheet.rowNumbers = table.rowNumbers;
    sheet.formulasWithoutValue = table.formulasWithoutValue;
    return sheet;
}

// Reads the workbook just for its names; a read error passes on to the caller, and setFile catches
// it.
QStringList workbookSheetNames(const QString& path) { return report::readWorkbook(path).sheetNames(); }

ExcelImportPanel::ExcelImportPanel(AppContext& ctx, const ImportDefinition& definition, const Options& options, QWidget* parent)
    : QGroupBox(options.title, parent), ctx_(ctx), definition_(definition), options_(options) {
    setObjectName(QStringLiteral("GroupBox_excel"));

    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("excel_name"));
    file_->setReadOnly(true);
    file_->setPlaceholderText(QStringLiteral("点击右边的按钮选择Excel文件（.xls 或 .xlsx）"));
    choose_ = new QToolButton(this);
    choose_->setObjectName(QStringLiteral("SpeedButton1"));
    choose_->setText(QStringLiteral("…"));
    choose_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    choose_->setToolTip(QStringLiteral("选择Excel文件"));
    connect(choose_, &QToolButton::clicked, this, &ExcelImportPanel::chooseFile);
    auto* fileLabel = new QLabel(QStringLiteral("Excel文件"), this);
    fileLabel->setBuddy(file_);

    page_ = new QComboBox(this);
    page_->setObjectName(QStringLiteral("C_page"));
    // Sheet1 to Sheet9 are offered until setFile can list the workbook's own names, and they stay
    // if it cannot.
    for (int i = 1; i <= 9; ++i) page_->addItem(QStringLiteral("Sheet%1").arg(i));
    page_->setMinimumContentsLength(8);
    page_->setToolTip(QStringLiteral("要导入的工作表"));
    auto* pageLabel = new QLabel(QStringLiteral("工作表"), this);
    pageLabel->setBuddy(page_);

    // Hidden text that turns to "1" after a successful read; the panel's own checks use loaded_
    // instead.
    loadedFlag_ = new QLineEdit(QStringLiteral("0"), this);
    loadedFlag_->setObjectName(QStringLiteral("dr_bs"));
    loadedFlag_->hide();

    auto button = [this](const QString& name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Without this, Enter in a field of a surrounding dialog could press one of these buttons.
        b->setAutoDefault(false);
        b->setToolTip(tip);
        return b;
    };
    load_ = button(options.loadButton, QStringLiteral("保存"), QStringLiteral("读取所选工作表的数据，然后设置对应字段"));
    loadMap_ = button(options.loadMapButton, QStringLiteral("打开设置"), QStringLiteral("取出上次保存的对应字段"));
    saveMap_ = button(options.saveMapButton, QStringLiteral("保存设置"), QStringLiteral("保存对应字段，下次导入时用“打开设置”取出"));
    import_ = button(options.importButton, options.importText, QStringLiteral("按对应字段导入工作表的全部数据"));
    connect(load_, &QPushButton::clicked, this, &ExcelImportPanel::loadSheet);
    connect(loadMap_, &QPushButton::clicked, this, &ExcelImportPanel::loadMap);
    connect(saveMap_, &QPushButton::clicked, this, &ExcelImportPanel::saveMap);
    connect(import_, &QPushButton::clicked, this, &ExcelImportPanel::runImport);
    // Import waits for a mapping, from a hand edit or loadMap; opening stored settings waits for a
    // sheet to be read.
    import_->setEnabled(false);
    saveMap_->setEnabled(false);
    loadMap_->setEnabled(false);
    // An empty loadRight means no right is asked for. loadSheet tests this button, so the lock
    // also holds for calls that do not come from a click.
    if (!options.loadRight.isEmpty() && !hasRight(ctx_.session, options.loadRight)) load_->setEnabled(false);

    // Hidden commands: list the columns again, forget the sheet (Shift+Del).
    auto* refresh = new QPushButton(QStringLiteral("刷新"), this);
    refresh->setObjectName(QStringLiteral("BitBtn_sx"));
    refresh->hide();
    connect(refresh, &QPushButton::clicked, this, &ExcelImportPanel::listColumns);
    auto* drop = new QPushButton(QStringLiteral("删除表"), this);
    drop->setObjectName(QStringLiteral("BitBtn_del"));
    drop->setAutoDefault(false);
    drop->hide();
    connect(drop, &QPushButton::clicked, this, &ExcelImportPanel::dropSheet);
    auto* shiftDel = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete), this);
    shiftDel->setObjectName(QStringLiteral("ShiftDel1"));
    // The shortcut works wherever the focus is in the window, not just inside this panel.
    shiftDel->setContext(Qt::WindowShortcut);
    connect(shiftDel, &QShortcut::activated, this, &ExcelImportPanel::dropSheet);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(choose_);
    fileRow->addSpacing(8);
    fileRow->addWidget(pageLabel);
    fileRow->addWidget(page_);
    fileRow->addWidget(load_);

    auto* mapBox = new QGroupBox(QStringLiteral("设置对应字段"), this);
    mapBox->setObjectName(QStringLiteral("GroupBox_dyzd"));
    auto* grid = new QGridLayout(mapBox);
    grid->setHorizontalSpacing(6);
    // At least 1, because it divides the target index below.
    const int perRow = std::max(1, options.targetsPerRow);
    int firstRow = 0;
    if (options.columnHeads) {
        for (int c = 0; c < perRow; ++c) {
            auto* target = new QLabel(QStringLiteral("【库存库字段】"), mapBox);
            auto* source = new QLabel(QStringLiteral("【Excel字段】"), mapBox);
            grid->addWidget(target, 0, c * 2);
            grid->addWidget(source, 0, c * 2 + 1);
        }
        firstRow = 1;
    }
    for (int i = 0; i < definition.targets.size(); ++i) {
        const ImportTarget& t = definition.targets.at(i);
        auto* c = new QComboBox(mapBox);
        c->setObjectName(t.combo);
        // A column name can be typed even if the list lacks it; NoInsert keeps such text from
        // becoming a list entry.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumContentsLength(8);
        c->setAccessibleName(t.label);
        c->setToolTip(QStringLiteral("【%1】取自Excel的哪一列").arg(t.label));
        connect(c, &QComboBox::currentTextChanged, this, &ExcelImportPanel::mappingEdited);
        auto* l = new QLabel(spacedLabel(t.label) + (t.mustMap ? QStringLiteral("*") : QString()), mapBox);
        l->setBuddy(c);
        // Each target takes a label cell and a combo cell. With perRow 3 and a heading row, target
        // 4 goes to row 1 + 4/3 = 2, with its label in column 2 and its combo in column 3.
        const int row = firstRow + i / perRow;
        const int col = (i % perRow) * 2;
        grid->addWidget(l, row, col);
        grid->addWidget(c, row, col + 1);
        grid->setColumnStretch(col + 1, 1);
        // Must be appended in target order, since mapping, combo and loadMap pair the two lists by
        // index.
        combos_ << c;
    }

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lb_excel"));
    status_->setText(QStringLiteral("先选择Excel文件和工作表，点“保存”读取数据，再设置对应字段（*为必填）。"));
    auto* commands = new QHBoxLayout;
    commands->addWidget(status_, 1);
    commands->addWidget(loadMap_);
    commands->addWidget(saveMap_);
    commands->addWidget(import_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(mapBox);
    layout->addLayout(commands);
}

void ExcelImportPanel::chooseFile() {
    QFileDialog dialog(this, QStringLiteral("打开"), QString(), QStringLiteral("Microsoft Excel 工作薄(*.xls *.xlsx);;所有文件(*)"));
    dialog.setObjectName(QStringLiteral("OpenDialog_excel"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The workbook chosen before is proposed again (its folder), when there is one.
    const QString path =
        kv::ui::runFileDialog(dialog, QString(), file_->text().isEmpty() ? QString() : QFileInfo(file_->text()).absolutePath());
    if (!path.isEmpty()) setFile(path);
}

// Returns false only when the path is not an existing file. A workbook that cannot be read is
// still taken, and loadSheet reports the error later.
bool ExcelImportPanel::setFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return false;
    file_->setText(QDir::toNativeSeparators(info.absoluteFilePath()));
    file_->setToolTip(file_->text());
    QStringList names;
    try {
        names = workbookSheetNames(info.absoluteFilePath());
    } catch (const Error&) {
        // The reason is shown when the sheet is read (保存).
    }
    if (!names.isEmpty()) {
        page_->clear();
        page_->addItems(names);
        // indexOf gives -1 when there is no "Sheet1", and then the first sheet is selected.
        const int first = static_cast<int>(names.indexOf(QStringLiteral("Sheet1")));
        page_->setCurrentIndex(first < 0 ? 0 : first);
    }
    status_->setText(QStringLiteral("选好工作表后点“保存”读取数据。"));
    return true;
}

bool ExcelImportPanel::loadSheet() {
    if (!load_->isEnabled()) return false;
    if (file_->text().trimmed().isEmpty()) {
        info(this, kCaption, options_.noFileMessage);
        file_->setFocus();
        return false;
    }
    try {
        // The assignment happens only if the read succeeds, so a failure leaves the sheet read
        // earlier and its loaded_ state as they were.
        sheet_ = readImportSheet(QDir::fromNativeSeparators(file_->text()), page_->currentText());
    } catch (const Error& e) {
        error(this, kCaption, QStringLiteral("Excel读取错误：") + e.message());
        return false;
    }
    // Must come before listColumns, which fills the combos only when loaded_ is set.
    loaded_ = true;
    listColumns();
    loadedFlag_->setText(QStringLiteral("1"));
    loadMap_->setEnabled(true);
    status_->setText(QStringLiteral("已读取工作表“%1”：%2列，%3行数据。请设置对应字段，或点“打开设置”。")
                         .arg(sheet_.sheetName)
                         .arg(sheet_.columns.size())
                         .arg(sheet_.records.size()));
    info(this, kCaption, QStringLiteral("Excel数据保存成功，请设置对应字段！"));
    return true;
}

// Refills every combo from the sheet and thereby clears all assignments. filling_ makes
// mappingEdited ignore the signals this causes.
void ExcelImportPanel::listColumns() {
    filling_ = true;
    for (QComboBox* c : combos_) {
        c->clear();
        if (loaded_) c->addItems(sheet_.columns);
        // Adding items to an empty combo selects the first one, which would map every target to
        // the first column.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    filling_ = false;
}

// Every target gets an entry; an unassigned one has an empty string as its column name.
ColumnMap ExcelImportPanel::mapping() const {
    ColumnMap map;
    for (int i = 0; i < combos_.size(); ++i) map.insert(definition_.targets.at(i).column, combos_.at(i)->currentText().trimmed());
    return map;
}

QComboBox* ExcelImportPanel::combo(const QString& targetColumn) const {
    for (int i = 0; i < combos_.size(); ++i)
        if (definition_.targets.at(i).column == targetColumn) return combos_.at(i);
    return nullptr;
}

void ExcelImportPanel::mappingEdited() {
    if (filling_) return;
    import_->setEnabled(true);
    saveMap_->setEnabled(true);
}

// A name found in the list is selected; any other is put in as free text, so a stored column that
// this sheet lacks stays visible. filling_ is false on return, so a caller cannot rely on its own
// setting across this call.
void ExcelImportPanel::setComboText(QComboBox* c, const QString& text) {
    filling_ = true;
    const int at = c->findText(text);
    if (at >= 0) c->setCurrentIndex(at);
    else c->setEditText(text);
    filling_ = false;
}

void ExcelImportPanel::saveMap() {
    try {
        // Unassigned targets are passed to the store too, with empty names.
        ColumnMapStore(ctx_.session.conn(), definition_).save(mapping());
    } catch (const Error& e) {
        error(this, kCaption, e.message());
        return;
    }
    info(this, kCaption, QStringLiteral("保存设置成功！"));
}

void ExcelImportPanel::loadMap() {
    ColumnMap stored;
    try {
        stored = ColumnMapStore(ctx_.session.conn(), definition_).load();
    } catch (const Error& e) {
        error(this, kCaption, e.message());
        return;
    }
    // With nothing stored, the present assignments and the buttons stay as they are.
    if (stored.isEmpty()) return;
    for (int i = 0; i < combos_.size(); ++i) {
        const QString column = definition_.targets.at(i).column;
        // Targets missing from the stored settings keep their present choice.
        if (stored.contains(column)) setComboText(combos_.at(i), stored.value(column));
    }
    // Needed here because setComboText suppresses mappingEdited, which otherwise enables the
    // import.
    import_->setEnabled(true);
}

// Forgets only the data: the combos keep their texts and the import button its state, so runImport
// has to test loaded_ itself.
void ExcelImportPanel::dropSheet() {
    sheet_ = ImportSheet();
    loaded_ = false;
    status_->setText(QStringLiteral("已清除读取的数据，请重新点“保存”读取。"));
}

// Returns true only when the runner reports records written; a missing runner or a disabled button
// ends it without a message.
bool ExcelImportPanel::runImport() {
    if (!import_->isEnabled() || !runner_) return false;
    if (!loaded_) {
        // The focus then goes to the step still open: the file button when no file is chosen,
        // otherwise the read button.
        info(this, kCaption, QStringLiteral("请先点“保存”读取Excel数据！"));
        (file_->text().isEmpty() ? static_cast<QWidget*>(choose_) : load_)->setFocus();
        return false;
    }
    if (!askYesNo(this, kCaption, options_.confirmQuestion, QMessageBox::Warning)) return false;
    int written = 0;
    try {
        // The mapping is read from the combos at this moment, after the user has confirmed.
        written = runner_(sheet_, mapping());
    } catch (const ImportRefused& e) {
        warn(this, kCaption, e.message());
        return false;
    } catch (const Error& e) {
        error(this, kCaption, e.message());
        // The error may name a widget by its object name, such as a target's combo; the search
        // covers nested children, and an unknown name moves no focus.
        if (!e.field().isEmpty())
            if (QWidget* w = findChild<QWidget*>(e.field())) w->setFocus();
        return false;
    }
    // Zero records count as not imported: the user is told, and imported is not emitted.
    if (written == 0) {
        info(this, kCaption, QStringLiteral("工作表“%1”中没有可导入的数据！").arg(sheet_.sheetName));
        return false;
    }
    status_->setText(QStringLiteral("已导入%1条记录。").arg(written));
    emit imported(written);
    return true;
}

}  // namespace kv::ui
