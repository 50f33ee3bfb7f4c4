/*
 * Turns keystrokes into searches: edit stores the text and restarts a single-shot timer, while
 * submit and clear stop that timer first, so an older pending text cannot be applied after them.
 */
#include "core/widgets/search_debounce.h"

SearchDebounce::SearchDebounce(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(380);
    connect(&m_timer, &QTimer::timeout, this, [this] { apply(m_pending); });
}

void SearchDebounce::setDelay(int ms)
{
    m_timer.setInterval(ms);
    emit delayChanged();
}

void SearchDebounce::edit(const QString &text)
{
    m_pending = text;
    m_timer.start();
}

void SearchDebounce::submit(const QString &text)
{
    m_timer.stop();
    apply(text);
}

void SearchDebounce::clear()
{
    m_timer.stop();
    m_pending.clear();
    apply(QString());
}

void SearchDebounce::apply(const QString &text)
{
    const QString t = text.trimmed();
    // Typing a letter and deleting it again within the delay ends here, with no signal.
    if (t == m_applied)
        return;
    m_applied = t;
    emit appliedChanged();
    emit search(t);
}
