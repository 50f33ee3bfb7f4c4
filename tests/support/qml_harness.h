#pragma once

#include <QObject>
#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

// Loads QML of the Morvelta module in an offscreen window, finds items by objectName,
// clicks and types with QTest, and saves screenshots for a person to look at.
class QmlHarness
{
public:
    explicit QmlHarness(QSize size = {1200, 800});
    ~QmlHarness();

    QQuickView &view() { return *m_view; }
    QQmlEngine *engine() { return m_view->engine(); }

    // Loads a file of the module by its path below src/ ("app/qml/MorveltaApp.qml").
    bool loadModuleFile(const QString &relativePath, const QVariantMap &initialProperties = {});
    // Loads inline QML (it may "import Morvelta").
    bool loadInline(const QByteArray &qml, const QVariantMap &initialProperties = {});
    QString errors() const { return m_errors; }

    QQuickItem *root() const;
    QQuickItem *find(const QString &objectName) const;
    // The first visible item with that objectName, breadth first (also items made by
    // Repeaters and Loaders, which find() does not see).
    QQuickItem *findVisible(const QString &objectName) const;
    // The first visible item with that objectName, else the first hidden one.
    QQuickItem *findAny(const QString &objectName) const;
    // Every visible item with that objectName and a width, in tree order.
    QList<QQuickItem *> allVisible(const QString &objectName) const;
    template<typename T>
    T *findAs(const QString &objectName) const
    {
        return qobject_cast<T *>(find(objectName));
    }

    // True while a finite animation, a transition or a navigator's change runs in the window.
    bool animating() const;
    // Waits until nothing animates and the layouts are polished (false on time-out). The
    // limit leaves room for a sanitizer build under load, where a sheet's save, close and the
    // next sheet's opening took over 5 s.
    [[nodiscard]] bool settle(int timeoutMs = 20000);

    // Clicks the centre of the item (false when not found or not visible).
    bool click(const QString &objectName);
    // Clicks the first visible item with that objectName.
    bool clickVisible(const QString &objectName) { return clickItem(findVisible(objectName)); }
    // Clicks the item's centre once the layouts are done; false (with a warning) when the item
    // is deleted, leaves the window or hides meanwhile.
    bool clickItem(QQuickItem *item);
    void typeText(const QString &text);
    // Saves the window as <outputDir>/<name>.png and returns its path.
    QString grab(const QString &name);
    // Resizes the window and waits until the root item has the size and is laid out.
    void resize(QSize size);

private:
    bool finishLoad();
    std::unique_ptr<QQuickView> m_view;
    QString m_errors;
};
