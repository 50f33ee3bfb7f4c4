#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QSizeF>

#include <memory>

namespace Codecs {
class PdfDoc;
}

// A PDF document held for on-screen previews: its pages and their sizes in points.
class PdfPreviewDoc : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
public:
    explicit PdfPreviewDoc(QObject *parent = nullptr);
    ~PdfPreviewDoc() override;

    QByteArray bytes() const { return m_bytes; }
    void setBytes(const QByteArray &bytes);
    int pageCount() const;
    bool ready() const { return pageCount() > 0; }
    // A page's size in points (empty when out of range).
    Q_INVOKABLE QSizeF pageSize(int page) const;
    // The page drawn on white at `pixels` (width and height).
    QImage render(int page, QSize pixels) const;
    // The revision grows with every new document (painted pages redraw on it).
    int revision() const { return m_revision; }

signals:
    void changed();

private:
    QByteArray m_bytes;
    std::unique_ptr<Codecs::PdfDoc> m_doc;
    int m_revision = 0;
};

// One page of a PdfPreviewDoc, drawn to fit the item's width (its implicit height follows
// the page's proportions).
class PdfPageView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PdfPreviewDoc *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
public:
    explicit PdfPageView(QQuickItem *parent = nullptr);

    PdfPreviewDoc *document() const { return m_doc; }
    void setDocument(PdfPreviewDoc *doc);
    int page() const { return m_page; }
    void setPage(int page);

    void paint(QPainter *painter) override;

signals:
    void documentChanged();
    void pageChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void relayout();

    QPointer<PdfPreviewDoc> m_doc;
    int m_page = 0;
    QImage m_image;
    int m_imageRevision = -1;
};
