#pragma once

#include <QList>
#include <QVariantMap>

#include <exception>
#include <vector>

#include <QCoro/QCoroTask>

// Several service calls at once. Tasks start when they are made, so the calls already run
// side by side; this waits for every one of them and gives, in the order given, each one's
// answer or failure. Nothing is thrown: a failure is kept for the caller to rethrow.
//
//   std::vector<QCoro::Task<QVariantMap>> calls;
//   calls.push_back(api.get("parts_list"));
//   calls.push_back(api.get("trading_list"));
//   const QList<Settled> got = co_await allSettled(std::move(calls));
//   if (!self) co_return;
struct Settled
{
    QVariantMap value;
    std::exception_ptr failure;
    bool ok() const { return !failure; }
};

QCoro::Task<QList<Settled>> allSettled(std::vector<QCoro::Task<QVariantMap>> calls);

// The failure of the first call (in the order given) that failed, or null when all answered.
std::exception_ptr firstFailure(const QList<Settled> &settled);
