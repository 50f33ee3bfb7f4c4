/*
 * Drives the shell from a test through object names and QML properties. load() builds the window,
 * open() goes on to a route, and the helpers then reach items through `h`, which is null until
 * load() and again after close(). Navigation state and scoped controllers live outside the window,
 * so close() resets them separately.
 */
#include "support/shell_screen.h"

#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/widgets/sheet_host.h"
#include "features/shell/shell_controller.h"
#include "support/shown_items.h"

#include <QQuickItem>
#include <QTest>

const QByteArray ShellScreen::kShell = R"(
import QtQuick
import Morvelta
Item {
    LayoutMirroring.enabled: AppTranslations.rtl
    LayoutMirroring.childrenInherit: true
    Rectangle { anchors.fill: parent; color: AppColors.canvas }
    SectionScope {
        anchors.fill: parent
        ShellNavigator { anchors.fill: parent; animate: false }
    }
    SheetLayer {}
    ToastOverlay {}
}
)";

void ShellScreen::load(QSize size, const QString &language)
{
    AppTranslations::I().setLanguage(language);
    h = std::make_unique<QmlHarness>(size);
    QVERIFY2(h->loadInline(kShell), qPrintable(h->errors()));
    QTRY_VERIFY(AppNav::shellMounted());
}

void ShellScreen::open(QSize size, const QString &language, const QString &route)
{
    load(size, language);
    // A failed check inside load() returns only from load(), so the failure is asked for here
    // before navigating.
    if (QTest::currentTestFailed())
        return;
    ShellController::put()->go(route);
    QTRY_COMPARE(NavState::I().shellCurrent(), route);
}

void ShellScreen::close()
{
    // The window goes first, so its items are gone before the state behind them is cleared.
    h.reset();
    Scoped::clear();
    NavState::I().resetForTests();
    SheetHost::I().setPresenter(nullptr);
}

QQuickItem *ShellScreen::item(const QString &name) const
{
    return ShownItems::shownIn(h->view().contentItem(), name);
}

void ShellScreen::type(const QString &field, const QString &text)
{
    QQuickItem *f = item(field);
    QVERIFY2(f, qPrintable(field));
    type(f, text);
}

void ShellScreen::type(QQuickItem *field, const QString &text)
{
    QVERIFY(field);
    // Keys go to the inner item the field exposes as `editor`; a field without one fails the test.
    auto *editor = field->property("editor").value<QQuickItem *>();
    QVERIFY(editor);
    editor->forceActiveFocus();
    h->typeText(text);
}

QString ShellScreen::fieldText(const QString &field) const
{
    // A field that is not shown reads as empty text, the same as a blank one.
    QQuickItem *f = item(field);
    return f ? f->property("text").toString() : QString();
}

QString ShellScreen::fieldError(const QString &field) const
{
    QQuickItem *f = item(field);
    return f ? f->property("errorText").toString() : QString();
}
