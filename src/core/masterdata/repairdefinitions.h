#pragma once

#include "db/error.h"
#include "db/listquery.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Session;

// One edit of a repair-dictionary tab: its object name, the column it is stored in, its label
// and what it holds.
struct RepairField {
    enum class Kind {
        Text,        // stored as typed
        Name,        // stored as typed; its pinyin initials fill the ShortCode edit
        ShortCode,   // shown without "@@", stored "@@" + text
        Hours,       // digits, "." and "-" (hours, percentages of hours)
        Amount,      // money: stored as the shortest decimal text, empty = "0"
        Percent,     // commission percentage: digits, "." and "-"; empty = "0"
        Department,  // combo of the department dictionary, also typed text
        Workshop,    // combo "1车间" … "5车间", also typed text
        Team,        // combo "1班组" … "5班组", also typed text
        TaxRate,     // digits and one "."
    };
    QString box;     // object name of the edit (wxxmbm, bz1)
    QString column;  // stored column (bz)
    QString label;   // caption beside the edit
    Kind kind = Kind::Text;
};

// One of the six repair dictionaries of "维修数据定义": its tab, table, edits in Enter order and
// grid columns. Tabs with a name have a ShortCode column; labour items, other items and
// mechanics also a WubiCode `wbdm` derived from the name.
struct RepairDictionary {
    QString caption;          // tab caption; the delete log text is caption + "(删除)"
    QString table;            // kv_zd_wxxm
    QString tabName;          // object name of the tab page
    QString idBox;            // hidden edit holding the id of the selected row (id0 … id5)
    QList<RepairField> fields;
    QString nameColumn;       // the name the codes are made from; empty on 税金
    QString shortCodeColumn;  // empty on 税金
    bool wubi = false;
    bool focusOnShow = true;  // the first edit takes the focus when the tab shows
    bool keys = true;         // F1 … F3 run the tab's commands (not on 税金)
    QList<ListColumn> columns;

    const RepairField* field(const QString& box) const;
};

// The six dictionaries in tab order: 维修项目, 其它项目, 维修人员, 维修分类, 投诉分类, 税金.
const QList<RepairDictionary>& repairDictionaries();

// The edits of a tab: object name -> text. Missing edits read as "".
using RepairEntry = QMap<QString, QString>;

// Appends, changes and deletes the rows of one repair dictionary. The name (on 税金 the rate) is
// required; empty codes and other boxes, and duplicates, are stored. Only a deletion writes an
// action-log row.
class RepairDefinitionRules {
public:
    static const QString kNothingSelected;  // 修改 without a selected row
    static const QString kRowGone;          // 修改 of a row deleted meanwhile

    RepairDefinitionRules(Session& session, const RepairDictionary& dictionary) : s_(session), d_(dictionary) {}

    // The check of 保存 and 修改: the tab's name edit (税金: the rate) may not be empty
    // ("【维修项目名称】不能为空！", the field being that edit's object name), and an amount that is
    // not empty must be a number ("【金额】必须是数字！": a stored "面议" shown in its box is refused
    // until typed over, never saved as 0).
    Status check(const RepairEntry& entry) const;
    // 保存: a new row from the edits, also while a row is selected. Returns its id. Throws the
    // failed check.
    qint64 add(const RepairEntry& entry);
    // 修改: overwrites row `id` with the edits. A row that does not exist (nothing selected, or
    // deleted at another station) is refused and nothing is written. `asRead`: the row as the tab
    // read it; a row another station changed since is not overwritten.
    Status change(qint64 id, const RepairEntry& entry, const std::optional<RepairEntry>& asRead = std::nullopt);
    // 删除: deletes row `id`, then writes "<caption>(删除)".
    void remove(qint64 id);
    // The edits of a stored row: the short code without any "@".
    std::optional<RepairEntry> read(qint64 id) const;
    // The tab's grid: every row, newest first; 提成比例 shows its "%".
    std::unique_ptr<ListQuery> listQuery() const;

    // The department names of vm64_zd_bmxx in the order they were added.
    QStringList departments() const;
    static QStringList workshops();
    static QStringList teams();

    const RepairDictionary& dictionary() const { return d_; }

private:
    Params values(const RepairEntry& entry) const;

    Session& s_;
    const RepairDictionary& d_;
};

}  // namespace kv
