#pragma once

#include "support/qml_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QQuickItem>
#include <QString>
#include <QTest>

#include <algorithm>
#include <functional>
#include <numeric>

// Key to frame on a page in an offscreen window: an input reaches the page, then one frame
// is made at once (polish, sync and render of the whole window) and the two are timed
// together, as a person waits for the screen to answer a key.
namespace KeyFrames {

struct Times
{
    QList<double> ms;
    double mean() const { return ms.isEmpty() ? 0 : std::accumulate(ms.cbegin(), ms.cend(), 0.0) / ms.size(); }
    double worst() const { return ms.isEmpty() ? 0 : *std::max_element(ms.cbegin(), ms.cend()); }
};

// The text input inside a field (the item itself when it is one).
inline QQuickItem *textInputIn(QQuickItem *item)
{
    QList<QQuickItem *> todo{item};
    while (!todo.isEmpty()) {
        QQuickItem *at = todo.takeFirst();
        if (at && at->inherits("QQuickTextInput"))
            return at;
        if (at)
            todo.append(at->childItems());
    }
    return nullptr;
}

// Events due now handled, items let go deleted (as the event loop does between frames).
inline void idle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Events due now handled, then two untimed frames: the timed ones start from a still page.
inline void settleFrames(QmlHarness &h)
{
    idle();
    h.view().grabWindow();
    h.view().grabWindow();
}

// The time of `input` and the frame after it.
inline double frameAfter(QmlHarness &h, const std::function<void()> &input)
{
    QElapsedTimer t;
    t.start();
    input();
    h.view().grabWindow();
    return t.nsecsElapsed() / 1e6;
}

// Types `text` into `field` one key at a time, then erases it with Backspace: one frame
// after each key.
inline Times typeAndErase(QmlHarness &h, QQuickItem *field, const QString &text)
{
    Times out;
    QQuickItem *input = textInputIn(field);
    if (!input)
        return out;
    input->forceActiveFocus();
    settleFrames(h);
    for (const QChar c : text) {
        out.ms.append(frameAfter(h, [&] { QTest::keyClick(&h.view(), c.toLatin1()); }));
        idle(); // between keys, outside the figure
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        out.ms.append(frameAfter(h, [&] { QTest::keyClick(&h.view(), Qt::Key_Backspace); }));
        idle();
    }
    return out;
}

} // namespace KeyFrames
