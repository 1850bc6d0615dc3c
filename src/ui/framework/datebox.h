#pragma once

#include <QDateEdit>

namespace kv::ui {

// A date box ("yyyy-MM-dd", with its calendar) filled from stored texts by setStored(). A stored
// "yyyy-MM-dd" date shows as that date. Any other stored text shows as it stands, an empty one
// (or the empty date "1899-12-30") blank, and is kept as it is: storedText() gives it back
// unchanged until the user picks or types a date. A date the user did not choose never takes the
// place of what was stored (today, or a date read out of "2024/6/1").
//
// The held text is the box's lowest date shown as its special text; dates before 1900 cannot be
// picked.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(const QString& objectName, QWidget* parent = nullptr);

    void setStored(const QString& text);
    // Empties the box: it shows blank and storedText() is "".
    void clearDate() { setStored(QString()); }
    // What is saved: the held stored text while the user chose no date, else "yyyy-MM-dd".
    QString storedText() const;
    // Whether the box shows a stored text that is no date of its own (nothing chosen since).
    bool holdsStored() const;
    // Why a document cannot be posted with this box: "" once it holds a date, else `empty` for an
    // empty box, or "【caption】“text”不是日期，请重新选择！" for a stored text that is no date.
    QString noDateMessage(const QString& caption, const QString& empty) const;

protected:
    // Stepping a held box starts from today; so does typing a digit into it (the digits go into
    // the year first).
    void stepBy(int steps) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString held_;
};

}  // namespace kv::ui
