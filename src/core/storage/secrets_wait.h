#pragma once

#include <QCoro/QCoroTask>

// How long AppStorage waits for the credential store (a locked keyring may wait for an unlock
// prompt that nobody answers).
namespace SecretsWait {
// Waits for the store's start-up answer at most limitMs(); false when it has not come by then
// (and for the rest of such a run). The run then goes on without the store: its tokens live
// in memory, those set before the store answers report not kept and reach the store when it
// answers at last; what it answers then is not used in this run, except that a token it held
// through a sign-out is deleted.
QCoro::Task<bool> inTime();
// The longest wait for one answer of the store (the start-up read, each write); tests
// shorten it.
int limitMs();
void setLimitMs(int ms);
} // namespace SecretsWait
