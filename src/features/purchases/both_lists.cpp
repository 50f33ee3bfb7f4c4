/*
 * Starts both requests before waiting for either, then awaits them in turn and holds back an
 * exception until neither is still running.
 */
#include "features/purchases/both_lists.h"

#include "core/api/api_client.h"

#include <exception>

QCoro::Task<QPair<QVariantMap, QVariantMap>> getBoth(QString first, QVariantMap firstQuery, QString second,
                                                     QVariantMap secondQuery)
{
    QCoro::Task<QVariantMap> a = ApiClient::I().get(first, firstQuery);
    QCoro::Task<QVariantMap> b = ApiClient::I().get(second, secondQuery);
    QPair<QVariantMap, QVariantMap> out;
    std::exception_ptr failure;
    // A failure here is stored instead of thrown, because leaving now would skip the wait for the
    // second reply.
    try {
        out.first = co_await a;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        out.second = co_await b;
    } catch (...) {
        // When both fail, the first request's exception is kept.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return out;
}
