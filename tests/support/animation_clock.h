#pragma once

#include <QAbstractAnimation>

// Takes over the time of every Qt Quick animation while it lives: animations move only when
// the test steps the clock, so a check "half way through" or "still in its delay" holds on
// any machine.
class AnimationClock : public QAnimationDriver
{
public:
    AnimationClock() { install(); }
    ~AnimationClock() override { uninstall(); }
    AnimationClock(const AnimationClock &) = delete;
    AnimationClock &operator=(const AnimationClock &) = delete;

    // Moves animation time forward and lets the animations take the step.
    void step(int ms)
    {
        m_ms += ms;
        advance();
    }
    qint64 elapsed() const override { return m_ms; }

private:
    qint64 m_ms = 0;
};
