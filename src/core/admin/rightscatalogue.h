#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kv {

// One entry of the rights editor: a check box named after its right code, or (without a code)
// the caption of a sub-group, which grants nothing.
struct RightsItem {
    QString code;     // "qx3"; empty for a sub-group caption
    QString caption;  // "新增", "用户管理 →", "入库单号 →"

    bool isBox() const { return !code.isEmpty(); }
    // A box whose caption ends in " →" heads a group: it stands for the screen, the boxes after
    // it on its line for that screen's buttons.
    bool isHeading() const { return caption.endsWith(QStringLiteral(" →")); }
};

// One line of a rights tab: its first item is the line's head; `level` 1 is indented under the
// line above (a screen of a submenu, a query page of a screen).
struct RightsLine {
    int level = 0;
    QList<RightsItem> items;
};

struct RightsTab {
    QString caption;  // "系统管理" … "客户管理", the sections of the main menu
    QList<RightsLine> lines;
};

// The catalogue of every grantable right: 415 boxes on eight tabs, in the editor's order.
// Codes outside it can never be granted.
class RightsCatalogue {
public:
    static const QList<RightsTab>& tabs();
    // The codes of all boxes in the editor's order (qx1, qx2, qx257, qx3, …).
    static const QStringList& codes();
    static bool contains(const QString& code);

    // The RightsString of the ticked codes: "*" + code + "@" for each, in the editor's order,
    // joined by ","; codes outside the catalogue are left out; nothing ticked gives "".
    static QString rightsString(const QSet<QString>& ticked);
    // The catalogue codes a RightsString grants (letter case ignored, as hasRight does).
    static QSet<QString> grantedCodes(const QString& rightsString);
};

}  // namespace kv
