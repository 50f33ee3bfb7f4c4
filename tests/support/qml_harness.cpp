/*
 * Drives one QQuickView for a test: a load puts a root item into the window and returns once the
 * window is exposed, and the lookups, clicks, key events and grabs then work on that window.
 * Lookups follow either QObject parents or the visual item tree, and the two can give different
 * answers. Layouts and animations advance only while events are processed, so the waiting methods
 * run the event loop, and item pointers held across them may die.
 */
#include "support/qml_harness.h"

#include "support/test_env.h"

#include "core/widgets/action_gate.h"

#include <QImage>
#include <QPointer>
#include <QtQuickTest/quicktest.h>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest/QTest>

#include <functional>

QmlHarness::QmlHarness(QSize size) : m_view(std::make_unique<QQuickView>())
{
    m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The root item follows the window's size; resize() relies on this when it waits for the root
    // to reach the new size.
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(size);
    // Screens under test drop a second press as the program does.
    ActionGate::I().install();
}

QmlHarness::~QmlHarness() = default;

bool QmlHarness::finishLoad()
{
    m_errors.clear();
    if (m_view->status() == QQuickView::Error) {
        for (const auto &e : m_view->errors())
            m_errors += e.toString() + u'\n';
        return false;
    }
    m_view->show();
    return QTest::qWaitForWindowExposed(m_view.get());
}

// Initial properties have to be set before setSource(), which creates the root object; set later
// they would miss that creation.
bool QmlHarness::loadModuleFile(const QString &relativePath, const QVariantMap &initialProperties)
{
    if (!initialProperties.isEmpty())
        m_view->setInitialProperties(initialProperties);
    m_view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Morvelta/") + relativePath));
    return finishLoad();
}

// Builds the component by hand, because the QML comes from memory and not from a URL the view
// could load. Compile errors and a root that is not a QQuickItem both end in false with m_errors
// filled.
bool QmlHarness::loadInline(const QByteArray &qml, const QVariantMap &initialProperties)
{
    QQmlComponent component(m_view->engine());
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Inline.qml")));
    if (component.isError()) {
        m_errors = component.errorString();
        return false;
    }
    QObject *obj = component.createWithInitialProperties(initialProperties);
    auto *item = qobject_cast<QQuickItem *>(obj);
    if (!item) {
        m_errors = component.errorString();
        // An object that is not an item has no other owner yet; when creation failed, obj is null
        // and the delete does nothing.
        delete obj;
        return false;
    }
    // The component is a local that ends with this call, so the view is given null for it and only
    // the finished item.
    m_view->setContent(QUrl(QStringLiteral("qrc:/test/Inline.qml")), nullptr, item);
    m_view->show();
    return QTest::qWaitForWindowExposed(m_view.get());
}

QQuickItem *QmlHarness::root() const { return m_view->rootObject(); }

QQuickItem *QmlHarness::find(const QString &objectName) const
{
    if (!root())
        return nullptr;
    // findChild() searches descendants only, so the root's own name is compared separately.
    if (root()->objectName() == objectName)
        return root();
    return root()->findChild<QQuickItem *>(objectName);
}

QQuickItem *QmlHarness::findVisible(const QString &objectName) const
{
    QList<QQuickItem *> todo{root()};
    while (!todo.isEmpty()) {
        QQuickItem *at = todo.takeFirst();
        // isVisible() is the effective state: it is false for an item below a hidden parent, even
        // if its own visible property was never turned off. The null test covers a window with no
        // root.
        if (at && at->objectName() == objectName && at->isVisible())
            return at;
        if (at)
            todo.append(at->childItems());
    }
    return nullptr;
}

QQuickItem *QmlHarness::findAny(const QString &objectName) const
{
    QQuickItem *hidden = nullptr;
    QList<QQuickItem *> todo{root()};
    while (!todo.isEmpty()) {
        QQuickItem *at = todo.takeFirst();
        if (!at)
            continue;
        if (at->objectName() == objectName) {
            if (at->isVisible())
                return at;
            // Keeps the first hidden match and goes on searching, since a visible one may still
            // come later in the queue.
            hidden = hidden ? hidden : at;
        }
        todo.append(at->childItems());
    }
    return hidden;
}

// Walks depth first, parents before children. A hidden item ends its branch, as nothing below it
// can be visible; an item without width is left out, but its children are still visited.
QList<QQuickItem *> QmlHarness::allVisible(const QString &objectName) const
{
    QList<QQuickItem *> out;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
        if (!at || !at->isVisible())
            return;
        if (at->objectName() == objectName && at->width() > 0)
            out.append(at);
        for (QQuickItem *child : at->childItems())
            walk(child);
    };
    walk(root());
    return out;
}

namespace {
// An animation that ends by itself, a transition or a navigator in the middle of a change.
bool runs(const QObject *o)
{
    // An endless animation has a negative loop count, so it does not count as running here;
    // otherwise a screen with a permanent spinner would never settle. The class is matched by
    // name.
    if (o->inherits("QQuickAbstractAnimation"))
        return o->property("running").toBool() && o->property("loops").toInt() > 0;
    if (o->inherits("QQuickTransition"))
        return o->property("running").toBool();
    if (o->inherits("QQuickStackView"))
        return o->property("busy").toBool();
    return false;
}

// Searches the objects an item owns, such as animations and transitions. Child items are skipped
// because animating() reaches them through childItems().
bool anyRuns(const QObject *o)
{
    if (runs(o))
        return true;
    for (const QObject *child : o->children())
        if (!qobject_cast<const QQuickItem *>(child) && anyRuns(child))
            return true;
    return false;
}
} // namespace

bool QmlHarness::animating() const
{
    // Starts from the window's content item, not from the root, so items placed beside the root in
    // the window are checked too.
    QList<QQuickItem *> todo{m_view->contentItem()};
    while (!todo.isEmpty()) {
        QQuickItem *at = todo.takeFirst();
        if (anyRuns(at))
            return true;
        todo.append(at->childItems());
    }
    return false;
}

bool QmlHarness::settle(int timeoutMs)
{
    // Both conditions must hold in the same check: a layout pass can start an animation, and an
    // animation can call for another layout pass.
    return QTest::qWaitFor([this] { return !animating() && !QQuickTest::qIsPolishScheduled(m_view.get()); },
                           timeoutMs);
}

bool QmlHarness::clickItem(QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    // Held weakly: the wait below runs events, and a list or Repeater that makes its rows
    // again meanwhile deletes the item (or takes it out of the window first).
    const QPointer<QQuickItem> target(item);
    // Copied before the wait, because the warning below needs the name even when the item no
    // longer exists.
    const QString name = item->objectName();
    // Positions are right once the layouts are done.
    (void)QQuickTest::qWaitForPolish(m_view.get());
    if (!target || target->window() != m_view.get() || !target->isVisible()) {
        const char *what = !target ? "was deleted" : target->window() != m_view.get() ? "left the window" : "was hidden";
        qWarning().noquote() << "QmlHarness::clickItem: item" << name << what
                             << "while the layouts were done: not clicked (find it again once its view is stable)";
        return false;
    }
    // The click goes to a point in the window, not to the item: a 100 by 40 item at scene position
    // (20, 10) is clicked at (70, 30), and whatever lies on top there receives it. True therefore
    // means that the click was sent, not that the item handled it.
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

bool QmlHarness::click(const QString &objectName) { return clickItem(find(objectName)); }

void QmlHarness::typeText(const QString &text)
{
    // Sends each character as key text, so non-Latin characters arrive as typed.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, m_view.get(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString QmlHarness::grab(const QString &name)
{
    const QString path = TestEnv::outputDir() + u'/' + name + QStringLiteral(".png");
    m_view->grabWindow().save(path);
    return path;
}

void QmlHarness::resize(QSize size)
{
    // The root takes its new size while events run, so the size is awaited first and the layouts
    // that depend on it after that. Without a root the first wait runs to its time-out.
    m_view->resize(size);
    (void)QTest::qWaitFor([this, size] { return root() && root()->size() == QSizeF(size); });
    (void)QQuickTest::qWaitForPolish(m_view.get());
}
