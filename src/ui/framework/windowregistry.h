#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace kv::ui {

// The open screens by name. A screen that another screen must reach is found here (the newest
// open instance of that name); entries leave by themselves when their window is destroyed.
class WindowRegistry : public QObject {
    Q_OBJECT
public:
    enum class Kind { Screen, Document };

    void add(QWidget* window, Kind kind = Kind::Screen);
    // Newest open instance whose class (or object) name is `name`.
    QWidget* find(const QString& name) const;
    template <class T>
    T* find() const {
        return qobject_cast<T*>(find(QString::fromLatin1(T::staticMetaObject.className())));
    }
    // Open document windows, oldest first.
    QList<QWidget*> documents() const;

private:
    struct Entry {
        QPointer<QWidget> window;
        QString name;
        Kind kind;
    };
    QList<Entry> entries_;
};

}  // namespace kv::ui
