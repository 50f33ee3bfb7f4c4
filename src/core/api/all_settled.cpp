#include "core/api/all_settled.h"

QCoro::Task<QList<Settled>> allSettled(std::vector<QCoro::Task<QVariantMap>> calls)
{
    QList<Settled> out;
    out.reserve(qsizetype(calls.size()));
    // Awaiting in order is enough: every call is already under way, so the total wait is the
    // slowest call's, not the sum.
    for (QCoro::Task<QVariantMap> &call : calls) {
        Settled one;
        try {
            one.value = co_await std::move(call);
        } catch (...) {
            one.failure = std::current_exception();
        }
        out.append(one);
    }
    co_return QList<Settled>(out);
}

std::exception_ptr firstFailure(const QList<Settled> &settled)
{
    for (const Settled &s : settled)
        if (s.failure)
            return s.failure;
    return nullptr;
}
