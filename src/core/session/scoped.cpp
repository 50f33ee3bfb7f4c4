#include "core/session/scoped.h"

#include <QCoreApplication>
#include <QList>

namespace {
struct Registration
{
    std::type_index type;
    QPointer<QObject> object;
};

std::vector<Registration> &registry()
{
    static std::vector<Registration> r;
    return r;
}
} // namespace

void Scoped::add(std::type_index type, QObject *object)
{
    // Whatever is still registered when the application ends is deleted with it.
    static const bool atExit = (qAddPostRoutine(&Scoped::clear), true);
    Q_UNUSED(atExit);
    for (auto &r : registry()) {
        if (r.type == type) {
            r.object = object;
            return;
        }
    }
    registry().push_back({type, object});
}

QObject *Scoped::lookup(std::type_index type)
{
    for (const auto &r : registry()) {
        if (r.type == type)
            return r.object.data();
    }
    return nullptr;
}

void Scoped::drop(std::type_index type)
{
    auto &r = registry();
    for (auto it = r.begin(); it != r.end(); ++it) {
        if (it->type == type) {
            QPointer<QObject> object = it->object;
            r.erase(it);
            delete object.data();
            return;
        }
    }
}

void Scoped::clear()
{
    // Forget first, so a controller whose destructor asks for another one gets a fresh one.
    std::vector<Registration> old;
    old.swap(registry());
    for (auto &r : old)
        delete r.object.data();
}

int Scoped::size()
{
    int n = 0;
    for (const auto &r : registry())
        n += r.object.isNull() ? 0 : 1;
    return n;
}
