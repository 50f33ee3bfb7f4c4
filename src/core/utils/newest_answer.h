#pragma once

#include <QtGlobal>

// "Newest answer wins" for searches and other requests that a user repeats while earlier
// ones are still out: each run takes a ticket before it awaits, and only the run holding the
// newest ticket may write what it got.
//
//   const auto run = m_newest.next();
//   auto rows = co_await search(q);
//   if (!self || !m_newest.isCurrent(run)) co_return;   // a newer search started
class NewestAnswer
{
public:
    using Ticket = qint64;

    // A new run; every earlier ticket stops being current.
    Ticket next() { return ++m_last; }
    bool isCurrent(Ticket ticket) const { return ticket == m_last; }
    // No run is current any more (a cleared search box).
    void drop() { ++m_last; }

private:
    Ticket m_last = 0;
};
