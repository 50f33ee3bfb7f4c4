#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <functional>
#include <typeindex>
#include <vector>

// Find-or-create registry of the long-lived controllers of one session (list controllers,
// the shell controller, lookups). Everything created through put() is deleted by clear(),
// which runs on sign-out, on every restart of the interface and when the application ends.
class Scoped
{
public:
    // The registered controller of type T, created with `create` when there is none.
    template<typename T>
    static T *put(const std::function<T *()> &create)
    {
        if (T *found = find<T>())
            return found;
        T *made = create();
        if (!made)
            return nullptr;
        // Owned here, never by the QML engine.
        QJSEngine::setObjectOwnership(made, QJSEngine::CppOwnership);
        add(std::type_index(typeid(T)), made);
        return made;
    }
    template<typename T>
    static T *put()
    {
        return put<T>([] { return new T(); });
    }

    // The registered controller of type T, or null.
    template<typename T>
    static T *find()
    {
        return qobject_cast<T *>(lookup(std::type_index(typeid(T))));
    }

    // Forgets and deletes the registered controller of type T; the next put makes a new one.
    template<typename T>
    static void remove()
    {
        drop(std::type_index(typeid(T)));
    }

    // Deletes every registered controller, in the order of first registration.
    static void clear();
    static int size();

private:
    static void add(std::type_index type, QObject *object);
    static QObject *lookup(std::type_index type);
    static void drop(std::type_index type);
};
