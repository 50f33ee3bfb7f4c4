#include "support/qml_harness.h"

#include "support/test_env.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest/QTest>

QmlHarness::QmlHarness(QSize size) : m_view(std::make_unique<QQuickView>())
{
    m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(size);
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

bool QmlHarness::loadModuleFile(const QString &relativePath, const QVariantMap &initialProperties)
{
    if (!initialProperties.isEmpty())
        m_view->setInitialProperties(initialProperties);
    m_view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Morvelta/") + relativePath));
    return finishLoad();
}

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
        delete obj;
        return false;
    }
    m_view->setContent(QUrl(QStringLiteral("qrc:/test/Inline.qml")), nullptr, item);
    m_view->show();
    return QTest::qWaitForWindowExposed(m_view.get());
}

QQuickItem *QmlHarness::root() const { return m_view->rootObject(); }

QQuickItem *QmlHarness::find(const QString &objectName) const
{
    if (!root())
        return nullptr;
    if (root()->objectName() == objectName)
        return root();
    return root()->findChild<QQuickItem *>(objectName);
}

QQuickItem *QmlHarness::findVisible(const QString &objectName) const
{
    QList<QQuickItem *> todo{root()};
    while (!todo.isEmpty()) {
        QQuickItem *at = todo.takeFirst();
        if (at && at->objectName() == objectName && at->isVisible())
            return at;
        if (at)
            todo.append(at->childItems());
    }
    return nullptr;
}

bool QmlHarness::clickItem(QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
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
    m_view->resize(size);
    QTest::qWait(20);
}
