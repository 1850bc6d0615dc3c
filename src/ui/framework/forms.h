#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>

class QComboBox;
class QEvent;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace kv::ui {
class DateBox;
}

// Small building blocks of the windows' forms: named boxes, captions as buddies, key helpers.
namespace kv::ui::form {

QLineEdit* edit(const QString& name, QWidget* parent);
QLineEdit* hiddenEdit(const QString& name, QWidget* parent, const QString& text = {});
// An edit that takes the digits 0-9 only (quantities of the filters).
QLineEdit* digitsEdit(const QString& name, QWidget* parent);
QComboBox* combo(const QString& name, bool editable, QWidget* parent);
QPushButton* button(const QString& name, const QString& text, QWidget* parent);
QToolButton* lookupButton(const QString& name, QWidget* parent);
// The red line `L_hjts` under a list that says why its totals show no figures (hidden until then).
QLabel* totalsNote(QWidget* parent);
// A label and its box in a grid (label as the box's buddy), an optional button beside the box.
void place(QGridLayout* g, int row, int col, const QString& caption, QWidget* box, QWidget* extra = nullptr, int span = 1);
// A date box shown "yyyy-MM-dd" with its calendar; a stored date goes in by DateBox::setStored.
DateBox* dateEdit(const QString& objectName, QWidget* parent);
// The small dialogs (line entry and the like): no help or maximise button, a fixed size; a grid for
// their fields (spacing 8 across, 5 down); their layout: the fields, an optional widget under them,
// then the buttons right-aligned.
void fixedDialog(QWidget* dialog);
QGridLayout* fieldGrid();
void frame(QWidget* dialog, QLayout* fields, const QList<QWidget*>& buttons, QWidget* under = nullptr);
// Captions and boxes placed in reading order, `columns` to a row, from `firstRow` on.
void placeRows(QGridLayout* g, int columns, std::initializer_list<std::pair<QString, QWidget*>> fields, int firstRow = 0);
// Two boxes as one field, each with its own caption: "caption  first [box] second [box]"
// (库存数量 大于 / 小于, 入库日期 从 / 至).
void placePair(QGridLayout* g, int row, int col, const QString& caption, const QString& firstCaption, QWidget* first,
               const QString& secondCaption, QWidget* second, int span = 1);
// Fills a list keeping the text it shows.
void fill(QComboBox* c, const QStringList& items);
// The list holds `value` first, then the other items (the line dialogs' drop-downs).
void fillValueFirst(QComboBox* c, const QString& value, const QStringList& items);
// Shows a stored text: typed into an editable box; chosen in a list, where a text the list lacks
// (an item removed from its dictionary since) is put at its top and chosen, never dropped for
// no choice or another item. An empty text chooses nothing.
void setComboText(QComboBox* c, const QString& text);
// A key of a window that runs `run` while the window (or a child) has the focus, also from inside
// its input boxes (letWindowKeysWin).
void key(QWidget* window, const QKeySequence& k, const std::function<void()>& run);
bool isEnter(const QEvent* e);
bool isKey(const QEvent* e, int key);

}  // namespace kv::ui::form
