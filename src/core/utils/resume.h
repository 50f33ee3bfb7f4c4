#pragma once

// A Qt header first: moc reads this header (through completion.h) and needs its macros.
#include <QObject>

#include <coroutine>
#include <exception>
#include <functional>

// Where suspended coroutines are resumed from, so that none is left waiting when the
// application object goes (a coroutine frame still suspended at exit is never freed).
namespace Resume {

// Resumes `h` on the next turn of the event loop (at once when there is no application
// object). Resumes still pending when the application object is destroyed run then.
void later(std::coroutine_handle<> h);

// Calls `end` when the application object is destroyed, unless dropped before; for waits
// that only a timer or a signal would end. Returns the registration for drop().
int atExit(std::function<void()> end);
void drop(int registration);

// What a wait cut short by the application's end throws; runDetached passes it over.
struct Ended : std::exception
{
    const char *what() const noexcept override { return "application ended"; }
};

} // namespace Resume
