#pragma once

#include "repair/repairdocument.h"

#include <functional>

class QLabel;

// A line dialog with the last-price hint of its item for the plate: the hint is read once, when
// the dialog first shows, then firstShown() puts the focus. A failed save is shown and keeps the
// dialog open.
class PricedLineDialog : public kv::ui::RepairLineDialog {
    Q_OBJECT
protected:
    PricedLineDialog(kv::ui::AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption, kv::repair::LineKind kind);

    // The hint row (caption and value label `name`) where the call stands in the form.
    void addPriceHint(const QString& caption, const QString& name);
    // The last price of `key` for the plate in the hidden `cphm` (none when it cannot be read).
    void showLastPrice(const QString& key, qint64 exceptLine = 0);
    void showEvent(QShowEvent* e) override;
    virtual void firstShown() = 0;
    // Runs `save`; true when it did not fail.
    bool saves(const std::function<void()>& save);
    // Saves, hands the line back to the document and closes.
    void saveAndHandBack(const std::function<void()>& save);

    const kv::repair::LineKind kind_;

private:
    QLabel* hint_ = nullptr;
    bool shown_ = false;
};
