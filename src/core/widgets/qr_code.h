#pragma once

#include <QColor>
#include <QImage>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QString>

#include "core/codecs/codecs.h"

// The QR code of a text: square finder eyes and round data dots in `color` on a clear
// ground. Draws nothing when the text is empty or cannot be encoded.
class QrCode : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(int modules READ modules NOTIFY changed)
public:
    explicit QrCode(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Modules per side (0 when nothing is drawn).
    int modules() const;

    void paint(QPainter *painter) override;
    // The code drawn into a square image of `size` pixels (tests, sharing).
    static QImage render(const QString &text, int size, const QColor &color, const QColor &ground = Qt::white);

signals:
    void changed();

private:
    static void draw(QPainter *painter, const Codecs::Matrix &matrix, double side, const QColor &color);

    QString m_text;
    QColor m_color{0x0B, 0x33, 0x2F};
    Codecs::Matrix m_matrix;
};
