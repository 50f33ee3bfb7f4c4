#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QString>

#include <memory>

// A stored unlock pattern drawn read-only: the 3 × 3 dots, the strokes between the dots in
// drawing order and a ring on the first dot. `pattern` is the dot numbers (row × 3 +
// column) separated by commas; entries that are not whole numbers 0 to 8 are skipped.
class PatternView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pattern READ pattern WRITE setPattern NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(QColor dotColor MEMBER m_dotColor NOTIFY changed)
    Q_PROPERTY(int dotCount READ dotCount NOTIFY changed)
public:
    explicit PatternView(QQuickItem *parent = nullptr);

    QString pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);
    int dotCount() const { return int(m_dots.size()); }

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QString m_pattern;
    QList<int> m_dots;
    QColor m_color{0x12, 0x4E, 0x4A};
    QColor m_dotColor{0x96, 0xA2, 0x9C};
};

// The soft round glow in the top end corner of the detail hero, kept inside the card's
// rounded shape.
class HeroGlow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(qreal cornerRadius MEMBER m_cornerRadius NOTIFY changed)
    Q_PROPERTY(qreal glowSize MEMBER m_glowSize NOTIFY changed)
    Q_PROPERTY(qreal outside MEMBER m_outside NOTIFY changed)
    Q_PROPERTY(bool mirrored MEMBER m_mirrored NOTIFY changed)
public:
    explicit HeroGlow(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QColor m_color{0x96, 0xA2, 0x9C};
    qreal m_cornerRadius = 26;
    qreal m_glowSize = 180;
    qreal m_outside = 40;
    bool m_mirrored = false;
};
