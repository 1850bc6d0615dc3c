#pragma once

#include <QGroupBox>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class QComboBox;
class QDate;
class QFormLayout;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;

namespace kv::ui {

class DateField;

// The exact / fuzzy choice of a search: "精确查询" named `exactName` and "模糊查询" named `fuzzyName`,
// fuzzy ticked, made as children of `parent`. FilterPanel::addModes places the pair in the panel; a
// search window that lays out its own boxes places them itself.
void makeModeButtons(QWidget* parent, QRadioButton*& exact, QRadioButton*& fuzzy, const QString& exactName = QStringLiteral("R_jq"),
                     const QString& fuzzyName = QStringLiteral("R_mh"));

// The "[查询条件]" box of the history, statistics and settlement windows: captioned boxes (text,
// text with a look-up button, editable list), the date range, the exact / fuzzy choice, and
// Enter along the boxes on to the window's query button.
//
// Every box has a key the window asks it by (its object name unless given); boxes marked
// `chained` take part in the Enter order, all of them are emptied by clear().
class FilterPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit FilterPanel(QWidget* parent);

    // Captions aligned to the right (the statistics and settlement windows).
    void alignCaptionsRight();

    QLineEdit* addEdit(const QString& name, const QString& caption, const QString& placeholder = {}, const QString& key = {},
                       bool chained = true);
    // A text box with its look-up button "SB_" + name beside it.
    QLineEdit* addLookup(const QString& name, const QString& caption, const QString& placeholder, const std::function<void()>& lookup,
                         const QString& key = {}, bool chained = true);
    // An editable list (a choice or typed text), showing nothing at first.
    QComboBox* addList(const QString& name, const QString& caption, const QStringList& items = {}, const QString& key = {},
                       bool chained = true);
    // The date range "从 … 至"; the boxes are DateFields named `fromName` / `toName`.
    void addDates(const QString& fromName, const QString& toName, const QString& fromCaption = QStringLiteral("日 期 从"));
    // A further captioned row that is not one of the cleared boxes.
    void addRow(const QString& caption, QWidget* box);
    // The exact / fuzzy radio buttons (fuzzy ticked), below the rows.
    void addModes(const QString& exactName, const QString& fuzzyName);
    // Ends the box: its fixed width, a stretch below (unless the window placed more itself), and
    // the Enter order: the chained boxes, then `tail` (the last one a button Enter clicks).
    void finish(int width, const QList<QWidget*>& tail, bool stretch = true);

    // The column of the box below the rows (for a window's own buttons).
    QVBoxLayout* body() const { return body_; }

    QWidget* field(const QString& key) const { return byKey_.value(key); }
    // The trimmed text of a box ("" for an unknown key).
    QString text(const QString& key) const;
    const QList<QWidget*>& fields() const { return fields_; }
    const QList<QWidget*>& chain() const { return chain_; }
    void focusFirst() const;
    // End goes to this box.
    void setEndField(const QString& key) { endField_ = key; }
    void focusEnd() const;

    DateField* from() const { return from_; }
    DateField* to() const { return to_; }
    QRadioButton* exactButton() const { return exact_; }
    QRadioButton* fuzzyButton() const { return fuzzy_; }
    bool exact() const;

    // The last month, from unticked, up to today.
    void resetDates(const QDate& today);
    // Empties the text boxes and lists.
    void clear();

private:
    void add(QWidget* box, const QString& name, const QString& caption, QWidget* row, const QString& key, bool chained);

    QFormLayout* form_;
    QVBoxLayout* body_;
    QList<QWidget*> fields_;
    QList<QWidget*> chain_;
    QMap<QString, QWidget*> byKey_;
    QString endField_;
    DateField* from_ = nullptr;
    DateField* to_ = nullptr;
    QRadioButton* exact_ = nullptr;
    QRadioButton* fuzzy_ = nullptr;
};

}  // namespace kv::ui
