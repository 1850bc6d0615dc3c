#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace kv::ui {

// The record a look-up hands back: field name -> value.
using LookupRecord = QMap<QString, QString>;

// One CallerTag of a look-up: which window opens it under that tag, and which of that window's
// controls (by object name) receive which field of the chosen record; the focus goes to
// `focusAfter` afterwards when set.
struct CallerTag {
    QString tag;
    QString opener;  // class name of the opening window (documentation and checks)
    QList<QPair<QString, QString>> fields;  // record field -> control object name
    QString focusAfter;
};

// A look-up's table of tags.
class TagTable {
public:
    TagTable(std::initializer_list<CallerTag> tags) : tags_(tags) {}
    explicit TagTable(QList<CallerTag> tags) : tags_(std::move(tags)) {}
    const CallerTag* find(const QString& tag) const;
    const QList<CallerTag>& tags() const { return tags_; }

private:
    QList<CallerTag> tags_;
};

// Writes the record into the controls of `opener` named by the tag (line edits, combo boxes,
// labels, spin boxes) and moves the focus. The opener is the window that opened the look-up,
// never "the newest window of that class". Returns false when the opener is gone or a named
// control does not exist (nothing is written then).
bool deliverLookup(QWidget* opener, const CallerTag& tag, const LookupRecord& record);

}  // namespace kv::ui
