// Typing into a field given a long text: the time of one key, and of the key with the frame
// after it (mean and worst), with 10, 1,000 and 10,000 characters given to the field, for a
// bare one-line field, a several-line one and the name field of the device purchase form (its
// page re-reads the form on every key). A field holds at most its limit of characters (Qt
// lays the whole text out again on every key). Keys alternate a letter and Backspace, so the
// length stays put.
// Usage: bench_long_text [--small]   (--small: 6 keys per length)
#include "core/widgets/motion.h"
#include "features/trading/trading_form.h"
#include "support/key_frames.h"
#include "support/screen_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>

#include <algorithm>
#include <cstdio>

namespace {
// The editor of a field: its one-line TextInput or its several-line TextEdit.
QQuickItem *editorIn(QQuickItem *field)
{
    QList<QQuickItem *> todo{field};
    while (!todo.isEmpty()) {
        QQuickItem *at = todo.takeFirst();
        if (at->inherits("QQuickTextInput") || at->inherits("QQuickTextEdit"))
            return at;
        todo.append(at->childItems());
    }
    return nullptr;
}

// The field filled to `length` characters from outside (as a form sets it), the cursor at
// the end; then `keys` keys, each timed with its frame.
struct Typing
{
    int held = -1;          // the characters the field holds (its limit may cut the text)
    KeyFrames::Times key;   // the key handled: filters, bindings, the field's own layout
    KeyFrames::Times frame; // the key and the frame after it
};

Typing typeAt(QmlHarness &h, QQuickItem *field, const std::function<void(const QString &)> &fill,
                        int length, int keys)
{
    QString text;
    text.reserve(length);
    static const QString words = QStringLiteral("Samsung Galaxy S21 Ultra 256GB graphite ");
    while (text.size() < length)
        text.append(words);
    text.truncate(length);
    fill(text);
    QQuickItem *input = editorIn(field);
    const int limit = field->property("maxLength").toInt();
    const int held = limit > 0 ? std::min(length, limit) : length;
    if (!input || input->property("text").toString().size() != held)
        return {};
    input->forceActiveFocus();
    input->setProperty("cursorPosition", held);
    KeyFrames::settleFrames(h);
    Typing out;
    out.held = held;
    for (int i = 0; i < keys; ++i) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(&h.view(), i % 2 == 0 ? Qt::Key_A : Qt::Key_Backspace);
        const double key = t.nsecsElapsed() / 1e6;
        h.view().grabWindow();
        out.key.ms.append(key);
        out.frame.ms.append(t.nsecsElapsed() / 1e6);
        KeyFrames::idle();
    }
    return out;
}

void report(const char *what, int length, const Typing &t)
{
    if (t.frame.ms.isEmpty())
        std::printf("%-26s %6d chars given: the field did not take the text\n", what, length);
    else
        std::printf("%-26s %6d chars given, %5d held: key %6.2f ms (worst %6.2f), key to frame %6.2f ms "
                    "(worst %6.2f), %lld keys\n",
                    what, length, t.held, t.key.mean(), t.key.worst(), t.frame.mean(), t.frame.worst(),
                    static_cast<long long>(t.frame.ms.size()));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv); // the test key clicks expect one
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    const int keys = small ? 6 : 40;
    ScreenFixture fx;
    if (!fx.start())
        return 1;
    fx.reset();
    Motion::I().setEnabled(false);
    ScreenFixture::signIn("admin", {{"finance", true}});
    const QList<int> lengths{10, 1000, 10000};
    const QList<int> paragraphs{10, 1000, 2000, 10000};

    // A bare field whose text a holder keeps, as every form does.
    {
        auto h = ScreenFixture::open(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                color: AppColors.canvas
                property string value
                property string note
                AppTextField {
                    objectName: "bare"
                    x: 20; y: 20; width: 560
                    label: "Name"
                    text: parent.value
                    onEdited: t => parent.value = t
                }
                AppTextField {
                    objectName: "notes"
                    x: 20; y: 110; width: 560
                    label: "Notes"
                    maxLines: 4
                    text: parent.note
                    onEdited: t => parent.note = t
                }
            })",
                                     {600, 300});
        if (!h)
            return 1;
        QQuickItem *field = h->findVisible(QStringLiteral("bare"));
        for (int length : lengths)
            report("text field", length,
                   typeAt(*h, field, [&](const QString &t) { h->root()->setProperty("value", t); }, length, keys));
        QQuickItem *notes = h->findVisible(QStringLiteral("notes"));
        for (int length : paragraphs)
            report("several-line field", length,
                   typeAt(*h, notes, [&](const QString &t) { h->root()->setProperty("note", t); }, length, keys));
    }

    // The purchase form's device name.
    {
        auto h = ScreenFixture::open(ScreenFixture::host("TradingFormPage", {}, ScreenFixture::Sheets), {1200, 820});
        if (!h || !h->settle())
            return 1;
        QQuickItem *page = h->findVisible(QStringLiteral("tradingFormPage"));
        auto *form = page ? page->findChild<TradingFormController *>() : nullptr;
        QQuickItem *field = h->findVisible(QStringLiteral("tradingName"));
        if (!form || !field)
            return 1;
        for (int length : lengths)
            report("purchase form, device name", length,
                   typeAt(*h, field, [&](const QString &t) { form->setName(t); }, length, keys));
    }
    return 0;
}
