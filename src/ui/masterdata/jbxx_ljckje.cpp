/*
 * Lists the reference prices and handles their search, add, edit, single and full delete, print,
 * export and Excel import. The constructor renames the base screen's commands, reconnects print
 * and export to its own methods and places the import panel, whose row writer goes through rules_.
 * The dialog and the panel report back by signals, and these run the list again. Failures arrive
 * as a Status, a Result or a thrown Error, and each kind ends in a message box here.
 */
#include "masterdata/jbxx_ljckje.h"

#include "framework/excelexport.h"
#include "framework/gridprint.h"
#include "framework/messages.h"
#include "masterdata/excelimportpanel.h"
#include "masterdata/jbxx_ljckje_add_xg.h"
#include "masterdata/ljmc_search.h"
#include "shell/rights.h"
#include "shell/session.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace kv;

TForm_jbxx_ljckje::TForm_jbxx_ljckje(ui::AppContext& ctx, QWidget* parent)
    // No log name: this screen writes no action-log rows.
    : FileList(ctx, parent, QStringLiteral("TForm_jbxx_ljckje"), ReferencePriceRules::kCaption, QString()),
      rules_(ctx.session) {
    grid()->view()->setObjectName(QStringLiteral("DBGridEh_show"));

    khmc_ = filterEdit(QStringLiteral("khmc_1"));
    ljdh_ = filterEdit(QStringLiteral("ljdh_1"));
    ljmc_ = filterEdit(QStringLiteral("ljmc_1"));
    ljmc_->setPlaceholderText(QStringLiteral("名称/简码/五笔码"));
    addNameLookup(ljmc_, [this] { lookUpName(); });
    addFilterField(QStringLiteral("客户名称"), khmc_);
    addFilterField(QStringLiteral("零件编码"), ljdh_);
    addFilterField(QStringLiteral("零件名称"), ljmc_);
    // From here on the button answers to BitBtn3; a later search for Btn_cx would miss it.
    if (auto* q = findChild<QPushButton*>(QStringLiteral("Btn_cx"))) q->setObjectName(QStringLiteral("BitBtn3"));

    // Print and export are free; the rest follow the rights of this screen.
    setupCommands(QStringLiteral("qx422"), QStringLiteral("qx425"), QStringLiteral("qx423"), QString(), QString());
    command(QStringLiteral("add"))->setObjectName(QStringLiteral("BitBtn1"));
    command(QStringLiteral("edit"))->setObjectName(QStringLiteral("BitBtn6"));
    QAction* del = command(QStringLiteral("delete"));
    del->setObjectName(QStringLiteral("BitBtn4"));
    del->setText(QStringLiteral("单个删除"));
    del->setToolTip(QStringLiteral("单个删除：F3"));
    removeAll_ = new QAction(QStringLiteral("全部删除"), this);
    removeAll_->setObjectName(QStringLiteral("BitBtn5"));
    removeAll_->setToolTip(QStringLiteral("删除本帐套的全部参考价格"));
    connect(removeAll_, &QAction::triggered, this, &TForm_jbxx_ljckje::removeAll);
    addAction(removeAll_);
    QAction* print = command(QStringLiteral("print"));
    QAction* exp = command(QStringLiteral("export"));
    if (auto* bar = findChild<QToolBar*>()) bar->insertAction(print, removeAll_);
    // The list's print and export without their action-log rows.
    disconnect(print, &QAction::triggered, this, nullptr);
    disconnect(exp, &QAction::triggered, this, nullptr);
    connect(print, &QAction::triggered, this, &TForm_jbxx_ljckje::printList);
    connect(exp, &QAction::triggered, this, &TForm_jbxx_ljckje::exportList);

    // Hidden commands pressed by the dialog: all rows again / the current query keeping the row.
    auto* show = new QPushButton(QStringLiteral("取出记录"), this);
    show->setObjectName(QStringLiteral("BitBtn_show"));
    show->hide();
    connect(show, &QPushButton::clicked, this, &TForm_jbxx_ljckje::reloadAll);
    auto* xgsx = new QPushButton(QStringLiteral("修改刷新"), this);
    xgsx->setObjectName(QStringLiteral("BitBtn_xgsx"));
    xgsx->hide();
    connect(xgsx, &QPushButton::clicked, this, &TForm_jbxx_ljckje::refreshKeepPosition);

    ui::ExcelImportPanel::Options o;
    o.title = QStringLiteral("上传参考价格Execl文件");
    o.loadButton = QStringLiteral("BitBtn2");
    o.importButton = QStringLiteral("Btn_1");
    o.saveMapButton = QStringLiteral("Btn_2");
    o.loadMapButton = QStringLiteral("Btn_3");
    o.importText = QStringLiteral("导入Excel");
    o.noFileMessage = QStringLiteral("请选择您要导入的Excel文件！");
    o.confirmQuestion = QStringLiteral("是否确认要Excel数据码？");
    o.loadRight = QStringLiteral("qx421");
    o.targetsPerRow = 4;
    // The panel copies the options but keeps only a reference to the definition, so
    // importDefinition() must hand out an object that outlives the panel.
    panel_ = new ui::ExcelImportPanel(ctx, ReferencePriceRules::importDefinition(), o, this);
    panel_->setRunner([this](const ImportSheet& sheet, const ColumnMap& map) { return rules_.importSheet(sheet, map); });
    connect(panel_, &ui::ExcelImportPanel::imported, this, [this](int records) {
        ui::info(this, ui::kCaption, QStringLiteral("Excel数据导入成功！\n共导入%1条参考价格。").arg(records));
        reloadAll();
    });
    // Index 1 makes the panel the second item of the column, below whatever the base put first.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertWidget(1, panel_);

    setQuery(rules_.listQuery());
    resize(1080, 680);
}

void TForm_jbxx_ljckje::showEvent(QShowEvent* e) {
    ListScreen::showEvent(e);
    // A window gets a show event each time it is shown again; the flag keeps the check of the
    // right to the first one.
    if (rightsApplied_) return;
    rightsApplied_ = true;
    removeAll_->setEnabled(hasRight(ctx_.session, QStringLiteral("qx424")));
}

Filter TForm_jbxx_ljckje::filter() const {
    PriceFilter f;
    f.exact = exact();
    // The three texts go over as typed, without the trimming that TForm_jbxx::filter() does.
    f.khmc = khmc_->text();
    f.ljdh = ljdh_->text();
    f.ljmc = ljmc_->text();
    return ReferencePriceRules::filter(f);
}

void TForm_jbxx_ljckje::query() {
    try {
        // filter() is called inside the try as well, so an Error from building the search is shown
        // like one from running it. After a failure the focus stays where it was.
        grid()->run(filter());
    } catch (const Error& e) {
        ui::error(this, ui::kCaption, e.message());
        return;
    }
    if (grid()->rowCount() > 0) grid()->view()->setFocus();
    else khmc_->setFocus();
}

void TForm_jbxx_ljckje::lookUpName() { ui::openPartNameLookup(ctx_, this, QStringLiteral("jbxx_jg"), ljmc_->text()); }

void TForm_jbxx_ljckje::add() {
    TForm_jbxx_ljckje_add_xg d(ctx_, this);
    // query() is virtual, so this pointer to the base method still runs the override above, with
    // its error message and focus handling.
    addThrough(d, &ListScreen::query);
}

void TForm_jbxx_ljckje::edit() {
    const auto p = currentRecord<ReferencePrice>([this](qint64 id) { return rules_.load(id); },
                                                 QStringLiteral("该参考价格已不存在（可能已被其他用户删除）！"));
    if (!p) return;
    TForm_jbxx_ljckje_add_xg d(ctx_, this);
    editThrough(d, *p);
}

void TForm_jbxx_ljckje::remove() {
    if (grid()->rowCount() == 0) return;
    const qint64 id = grid()->currentId();
    // An id of 0 means that no row is chosen, as in currentRecord().
    if (id == 0) return;
    if (!ui::askYesNo(this, ui::kCaption, QStringLiteral("是否确认删除该项记录？"), QMessageBox::Warning, QMessageBox::No)) return;
    const Status s = rules_.remove(id);
    if (!s) ui::error(this, ui::kCaption, s.message());
    // Runs after a refused delete too, so the list shows what is stored now.
    refreshKeepPosition();
}

void TForm_jbxx_ljckje::removeAll() {
    // The method is public and can be called without the action, so the enabled state, which
    // carries the right, is looked at here too. An empty list ends the command without a question.
    if (!removeAll_->isEnabled() || grid()->rowCount() == 0) return;
    if (!ui::askYesNo(this, ui::kCaption, QStringLiteral("是否确认删除所有记录？"), QMessageBox::Warning, QMessageBox::No)) return;
    // No filter goes along: with 3 rows found out of 500 stored, the call is for all 500, not for
    // the 3 on view.
    const Result<int> r = rules_.removeAll();
    if (!r) ui::error(this, ui::kCaption, r.message());
    reloadAll();
}

void TForm_jbxx_ljckje::printList() {
    // This runs as a slot, and Qt does not support exceptions passing through its event loop, so
    // an Error has to end here.
    try {
        auto rows = grid()->allRows();
        ui::printRows(this, windowTitle(), *rows);
    } catch (const Error& e) {
        ui::error(this, ui::kCaption, e.message());
    }
}

void TForm_jbxx_ljckje::exportList() {
    // Caught here for the same reason as in printList().
    try {
        auto rows = grid()->allRows();
        ui::ExportGridToExcel(this, *rows, windowTitle());
    } catch (const Error& e) {
        ui::error(this, ui::kCaption, e.message());
    }
}
