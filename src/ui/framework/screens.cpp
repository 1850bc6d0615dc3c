/*
 * Carries an opener's settings to a screen through object names, so the opener needs no knowledge
 * of the screen's class, and makes screens from factories registered by name. create hands the
 * settings to the factory and applies none itself; applyScreenArgs does that on a finished window,
 * since it looks up child widgets.
 */
#include "framework/screens.h"

#include "framework/billwindow.h"
#include "framework/quantitybox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>

namespace kv::ui {

namespace {

// The tab widget a page belongs to, if it is a tab page.
QTabWidget* tabOwner(QWidget* page) {
    // A tab widget keeps its pages in an inner stack, hence the climb past the direct parent. The
    // nearest tab widget decides: a label lying on a page is not a page itself, has index -1 and
    // gives nullptr.
    for (QWidget* p = page->parentWidget(); p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) return tabs->indexOf(page) >= 0 ? tabs : nullptr;
    return nullptr;
}

}  // namespace

void applyScreenArgs(QWidget* screen, const ScreenArgs& args) {
    if (!args.caption.isEmpty()) screen->setWindowTitle(args.caption);
    if (!args.captionSuffix.isEmpty()) screen->setWindowTitle(screen->windowTitle() + args.captionSuffix);
    for (auto it = args.texts.cbegin(); it != args.texts.cend(); ++it) {
        QWidget* w = screen->findChild<QWidget*>(it.key());
        if (!w) continue;
        // The order of the tests matters: AmountEdit is a QLineEdit, so the plain line edit has to
        // come after it or stored figures would go in by setText. Names that match no widget are
        // skipped.
        if (auto* tabs = tabOwner(w))
            tabs->setTabText(tabs->indexOf(w), it.value());
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(it.value());
        // A figure of a stored row shows as the stored-figure boxes show it: never rounded.
        else if (auto* a = qobject_cast<AmountEdit*>(w))
            a->setStored(it.value());
        else if (auto* q = qobject_cast<QuantityBox*>(w))
            q->setStored(it.value());
        else if (auto* n = qobject_cast<WholeNumberBox*>(w))
            n->setStored(it.value());
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(it.value());
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(it.value());
    }
    for (auto it = args.visible.cbegin(); it != args.visible.cend(); ++it)
        if (QWidget* w = screen->findChild<QWidget*>(it.key())) w->setVisible(it.value());
    for (const QString& name : args.hiddenTabs)
        if (QWidget* w = screen->findChild<QWidget*>(name))
            if (auto* tabs = tabOwner(w)) tabs->setTabVisible(tabs->indexOf(w), false);
    if (args.page >= 0)
        if (auto* tabs = screen->findChild<QTabWidget*>(args.pageControl)) tabs->setCurrentIndex(args.page);
    // Comes after the texts, so the document number wins when `texts` names the same box.
    if (!args.docNumberBox.isEmpty())
        if (auto* e = screen->findChild<QLineEdit*>(args.docNumberBox)) e->setText(args.docNumber);
}

QWidget* ScreenCatalog::create(const QString& name, AppContext& ctx, QWidget* parent, const ScreenArgs& args) const {
    const auto it = factories_.constFind(name);
    if (it == factories_.cend()) return nullptr;
    return (*it)(ctx, parent, args);
}

}  // namespace kv::ui
