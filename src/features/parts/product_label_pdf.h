#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include "domain/catalog/label_settings.h"
#include "domain/catalog/part.h"

// Barcode labels of stock items as a PDF document: one label per page of the label's size, or
// the A4 sheet of 3 × 8 cells of 70 × 37 mm. A label holds the shop's name and the price when
// asked, the item's name, its Code 128 bars and the code text (with " · " and the SKU when
// asked), every line on one line and centred. The shop's and the item's names run right to
// left when they hold Arabic letters; the code and the price always left to right.
class ProductLabelPdf
{
public:
    ProductLabelPdf() = delete;

    struct Paper
    {
        QString key;
        double widthMm = 0; // one label (an A4 cell)
        double heightMm = 0;
        bool a4 = false;
    };
    // In the order of the paper chips.
    static const QList<Paper> &papers();
    // A paper key of the table, else "label_50x30".
    static Paper paper(const QString &key);

    // The options the label sheet starts with from the saved settings: a paper of the table.
    static LabelSettings options(LabelSettings settings);

    // One label's layout in millimetres.
    struct Label
    {
        double size = 0;   // the base text size s
        int lines = 0;     // n: the name, plus the store and the price lines when shown
        double barHeight = 0;
        double barWidth = 0;
        QString store;
        QString name;
        QString code;
        QString price;
    };
    static Label label(const Part &part, const LabelSettings &options, double widthMm, double heightMm);

    struct Item
    {
        Part part;
        qint64 count = 0;
    };
    // The document's bytes; failures of the fonts, of the barcode or of the writer are thrown.
    static QCoro::Task<QByteArray> build(QList<Item> items, LabelSettings options);
};
