/*
 * Builds the parts that dialogs have in common and wires their signals to the dialog, which owns
 * the widgets, shortcuts and actions. Closing goes through QDialog::reject, so a dialog that
 * overrides it sees these buttons too.
 */
#include "framework/dialogframe.h"

#include "framework/forms.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "shell/rights.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv::ui {

QTabWidget* pagesAboveQuit(QDialog* d) {
    auto* tabs = new QTabWidget(d);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    QPushButton* quit = form::button(QStringLiteral("Btn_tc"), QStringLiteral("退出(Esc)"), d);
    QObject::connect(quit, &QPushButton::clicked, d, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(quit);
    // Installs itself as the dialog's layout, so `d` must not have one yet.
    auto* layout = new QVBoxLayout(d);
    layout->addWidget(tabs, 1);
    layout->addLayout(bottom);
    return tabs;
}

QHBoxLayout* okCloseRow(QDialog* d, QPushButton* ok, QPushButton* close, const std::function<void()>& confirm) {
    QObject::connect(ok, &QPushButton::clicked, d, confirm);
    QObject::connect(close, &QPushButton::clicked, d, &QDialog::reject);
    new QShortcut(QKeySequence(Qt::Key_F1), d, confirm);
    // Has no parent: the caller must add the row to a layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(close);
    return row;
}

QAction* windowCommand(QWidget* w, const QString& name, const QString& text, const QKeySequence& key,
                       const std::function<void()>& run) {
    auto* a = new QAction(text, w);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(a, &QAction::triggered, w, run);
    // A shortcut works only once its action belongs to a widget; setting the context alone would
    // leave the key dead.
    w->addAction(a);
    return a;
}

bool gateCommand(const Session& session, const QString& right, QAction* command, const QList<QWidget*>& buttons) {
    const bool allowed = hasRight(session, right);
    // Disabling the action also silences its key, so the command can't be reached past its
    // disabled buttons.
    command->setEnabled(allowed);
    for (QWidget* b : buttons) b->setEnabled(allowed);
    return allowed;
}

void runWhole(QWidget* owner, ListGrid* grid) {
    try {
        grid->run(Filter());
    } catch (const Error& e) {
        // Only Error is turned into a message; other exceptions pass on to the caller.
        error(owner, kCaption, e.message());
    }
}

}  // namespace kv::ui
