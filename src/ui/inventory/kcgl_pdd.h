#pragma once

#include "framework/billwindow.h"
#include "inventory/stocktake.h"

// The stock-take bill (盘点单, numbers "PD…"): stock rows picked with their counted quantity beside
// the booked one, the totals, and 盘点 (F1) which saves, optionally prints and starts the next
// stock-take. It never changes the stock table.
class TForm_kcgl_pdd : public kv::ui::BillWindow {
    Q_OBJECT
public:
    explicit TForm_kcgl_pdd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void pick();        // 查询 (Ins): the part picker
    void deleteLine();  // 删除 (F3)
    void finish();      // 盘点 (F1)
    // BitBtn_save; false (with the message shown) when it fails. With `logAction` the log row is
    // written together with the save.
    bool saveBill(const QString& logAction = QString());
    void startNext();   // BitBtn_new_pdd
    void printBill(const QString& number);

    kv::inventory::StockTakeHeader header() const;

protected:
    std::unique_ptr<kv::ListQuery> linesQuery() override;
    int openLineCount() override;
    void calcTotals() override;
    QString reserveNumber() override;
    void abandonBill() override;
    void discardBill() override;
    bool saveOnClose() override;
    QString closeQuestion() const override;
    QString logText(const QString& action) const override;
    QString rightOf(const QString& command) const override;
    void firstShow() override;
    void focusEntry() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildFooter();
    void clearFields();
    // The 盘点日期 a bill is saved with; a blank box, or a typed text that is no date, is refused
    // with the focus on it.
    bool dateTaken();

    kv::inventory::StockTakeRules rules_;
    QLineEdit *pdfw_, *pdsm_, *operator_, *zcs_, *sjs_, *yks_;
    kv::ui::AmountEdit *yke_, *jhdjHj_;
    kv::ui::DateBox* date_;
    QComboBox *zg_, *jbr_;
    QLabel* count_;
};
