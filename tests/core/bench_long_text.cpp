// Typing into a field that already holds a long text: the time of one key and the frame
// after it (mean and worst), with 10, 1,000 and 10,000 characters in the field, for a bare
// text field and for the name field of the device purchase form (its page re-reads the form
// on every key). Keys alternate a letter and Backspace, so the length stays put.
// Usage: bench_long_text [--small]   (--small: 6 keys per length)
#include "core/widgets/motion.h"
#include "features/trading/trading_form.h"
#include "support/key_frames.h"
#include "support/screen_fixture.h"

#include <QApplication>
#include <QQuickItem>

#include <cstdio>

namespace {
// The field filled to `length` characters from outside (as a form sets it), the cursor at
// the end; then `keys` keys, each timed with its frame.
KeyFrames::Times typeAt(QmlHarness &h, QQuickItem *field, const std::function<void(const QString &)> &fill,
                        int length, int keys)
{
    QString text;
    text.reserve(length);
    static const QString words = QStringLiteral("Samsung Galaxy S21 Ultra 256GB graphite ");
    while (text.size() < length)
        text.append(words);
    text.truncate(length);
    fill(text);
    QQuickItem *input = KeyFrames::textInputIn(field);
    if (!input || input->property("text").toString().size() != length)
        return {};
    input->forceActiveFocus();
    input->setProperty("cursorPosition", length);
    KeyFrames::settleFrames(h);
    KeyFrames::Times out;
    for (int i = 0; i < keys; ++i) {
        out.ms.append(KeyFrames::frameAfter(h, [&] {
            if (i % 2 == 0)
                QTest::keyClick(&h.view(), Qt::Key_A);
            else
                QTest::keyClick(&h.view(), Qt::Key_Backspace);
        }));
        KeyFrames::idle();
    }
    return out;
}

void report(const char *what, int length, const KeyFrames::Times &t)
{
    if (t.ms.isEmpty())
        std::printf("%-34s %6d chars: the field did not take the text\n", what, length);
    else
        std::printf("%-34s %6d chars: key to frame mean %7.2f ms, worst %7.2f ms over %lld keys\n", what, length,
                    t.mean(), t.worst(), static_cast<long long>(t.ms.size()));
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

    // A bare field whose text a holder keeps, as every form does.
    {
        auto h = ScreenFixture::open(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                color: AppColors.canvas
                property string value
                AppTextField {
                    objectName: "bare"
                    x: 20; y: 20; width: 560
                    label: "Name"
                    text: parent.value
                    onEdited: t => parent.value = t
                }
            })",
                                     {600, 200});
        if (!h)
            return 1;
        QQuickItem *field = h->findVisible(QStringLiteral("bare"));
        for (int length : lengths)
            report("text field", length,
                   typeAt(*h, field, [&](const QString &t) { h->root()->setProperty("value", t); }, length, keys));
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
