#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QWidget;

namespace kv {
class Session;
}

// The frames the dialogs share: tabs over a close button, the OK / close row of a small dialog,
// window-wide command keys.
namespace kv::ui {

// The pages of a dialog of tabs (`PageControl1`) above its 退出(Esc) button (`Btn_tc`), which
// closes the dialog. The caller adds the tabs.
QTabWidget* pagesAboveQuit(QDialog* d);

// The OK and close buttons on the right of a small dialog's last row: `ok` and F1 run `confirm`,
// `close` closes the dialog.
QHBoxLayout* okCloseRow(QDialog* d, QPushButton* ok, QPushButton* close, const std::function<void()>& confirm);

// A command of a window: an action named `name` with its text and key, active anywhere in the
// window, running `run`.
QAction* windowCommand(QWidget* w, const QString& name, const QString& text, const QKeySequence& key,
                       const std::function<void()>& run);

// A command gated by the right `right`: its window command and its buttons (one a page) are
// enabled together when the logged-in user has the right. Returns whether he has it.
bool gateCommand(const Session& session, const QString& right, QAction* command, const QList<QWidget*>& buttons);

// The widget `member` of every page, in page order.
template <class Page, class W>
QList<QWidget*> ofEachPage(const std::vector<Page>& pages, W* Page::*member) {
    QList<QWidget*> out;
    for (const Page& p : pages) out << p.*member;
    return out;
}

class ListGrid;
// Runs `grid`'s query without a filter; a failure is shown over `owner`.
void runWhole(QWidget* owner, ListGrid* grid);

}  // namespace kv::ui
