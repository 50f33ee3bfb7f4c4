#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QString>

#include <memory>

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
