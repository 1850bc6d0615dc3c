/*
 * Wraps the Excel import panel in a dialog: the panel supplies the sheet and the column map, and
 * the runner set here passes them to the stock-in rules for one bill. The hidden box must hold the
 * bill's number by the time the window is shown and again when the import runs, because it is read
 * afresh at both moments. A finished import refreshes the opener's lines and closes the dialog.
 */
#include "stockin/rkgl_excel.h"

#include "framework/billwindow.h"
#include "framework/messages.h"
#include "masterdata/excelimportpanel.h"
#include "stockin/stockinimport.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kv;

TForm_rkgl_excel::TForm_rkgl_excel(ui::AppContext& ctx, QWidget* opener) : QDialog(opener), ctx_(ctx), opener_(opener) {
    setObjectName(QStringLiteral("TForm_rkgl_excel"));
    setWindowTitle(QStringLiteral("Excel导入库存"));

    vmDh_ = new QLineEdit(this);
    vmDh_->setObjectName(QStringLiteral("vm_dh"));
    vmDh_->hide();
    bill_ = new QLabel(this);
    bill_->setObjectName(QStringLiteral("lb_dh"));

    ui::ExcelImportPanel::Options o;
    o.title = QStringLiteral("从Excel工作表导入配件");
    o.loadButton = QStringLiteral("BitBtn3");
    o.importButton = QStringLiteral("BitBtn1");
    o.saveMapButton = QStringLiteral("BitBtn2");
    o.loadMapButton = QStringLiteral("BitBtn4");
    o.importText = QStringLiteral("导入Excel");
    o.noFileMessage = QStringLiteral("请选择您要导入库存的Excel！");
    o.confirmQuestion = QStringLiteral("是否确认要Excel数据导入库存？");
    o.targetsPerRow = 2;
    o.columnHeads = true;
    panel_ = new ui::ExcelImportPanel(ctx, stockin::StockInImportRules::importDefinition(), o, this);
    // Runs when the import is started, not here, so it picks up the bill number and the opener's
    // typed amounts as they stand at that moment.
    panel_->setRunner([this](const ImportSheet& sheet, const ColumnMap& map) {
        // The bill's totals with the new lines are checked against what its window shows, saved or not.
        return stockin::StockInImportRules(ctx_.session).importLines(billNumber(), sheet, map, ui::typedAmountsOf(opener_));
    });
    connect(panel_, &ui::ExcelImportPanel::imported, this, &TForm_rkgl_excel::afterImport);

    auto* quit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    quit->setObjectName(QStringLiteral("Btn_tc"));
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(bill_, 1);
    bottom->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel_);
    layout->addLayout(bottom);
    resize(720, sizeHint().height());
}

QString TForm_rkgl_excel::billNumber() const { return vmDh_->text().trimmed(); }

// The target line is written on showing, not in the constructor: the hidden box is created there
// and is still empty at that point.
void TForm_rkgl_excel::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    bill_->setText(QStringLiteral("导入到单据：%1").arg(billNumber()));
    panel_->fileBox()->setFocus();
}

void TForm_rkgl_excel::afterImport(int) {
    ui::info(this, ui::kCaption, QStringLiteral("Excel数据转入库存成功，返回后填写其它相关信息！"));
    // The QPointer turns null if the bill window has been destroyed meanwhile. Without the opener
    // or its button the refresh is skipped and the dialog still closes as accepted.
    if (opener_)
        if (auto* refresh = opener_->findChild<QAbstractButton*>(QStringLiteral("Btn_lr_sx"))) refresh->click();
    accept();
}
