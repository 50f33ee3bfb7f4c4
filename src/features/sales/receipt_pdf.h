#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "features/sales/receipt_settings.h"
#include "features/sales/sale_record.h"

#include <QCoro/QCoroTask>

// The customer's receipt of a sale, or of one return against it, as a PDF document on the
// shop's receipt paper ("paper" of the receipt settings: "roll_58", "roll_80" or "a4"): a roll
// exactly as long as its content, or a 120 mm column on A4 (centred when it fits, else from
// the top margin and on to further pages). The receipt runs right to left in an Arabic
// interface; each text runs by its own letters, values, the phone and the code left to right.
class ReceiptPdf
{
public:
    ReceiptPdf() = delete;

    struct Paper
    {
        QString key;            // "roll_58", "roll_80" or "a4"
        double pageWidthMm = 0;
        double pageHeightMm = 0; // 0: a roll as long as its content
        double contentWidthMm = 0;
        double topMm = 0;
        double bottomMm = 0;
        double sideMm = 0;
        double base = 0; // text size in points
        bool roll() const { return pageHeightMm <= 0; }
    };
    // Any other or missing paper is the 80 mm roll.
    static Paper paper(const ReceiptSettings &settings);

    // The shop the receipt heads with ("name", "phone", "address" of the store record).
    struct Store
    {
        QString name;
        QString phone;
        QString address;
        static Store fromJson(const QVariantMap &m);
    };

    // One piece of the receipt, top to bottom.
    struct Block
    {
        enum Kind { Text, Row, Rule, Box, Code, Gap };
        Kind kind = Text;
        QString text;  // Text, Box, the Row's label, the Code's content
        QString value; // the Row's value
        double size = 0; // points (Gap: its height)
        bool bold = false;
        bool centred = false;
        bool leftToRight = false; // forced, whatever its letters
        bool operator==(const Block &o) const = default;
    };
    // What the receipt holds; `store` empty takes the signed-in store.
    static QList<Block> blocks(const Sale &sale, const ReceiptSettings &settings, const std::optional<SaleReturn> &ret,
                               const Store &store);

    // The document's bytes. Failures of the fonts or of the writer are thrown.
    static QCoro::Task<QByteArray> build(Sale sale, ReceiptSettings settings, std::optional<SaleReturn> ret = {},
                                         std::optional<Store> store = {});
    // "morvelta_" + the sale's "ref" ("receipt" without the key), or the return's ("return").
    static QString jobName(const Sale &sale, const std::optional<SaleReturn> &ret);
    // Builds and hands the document to the print dialog at its own page size; throws what
    // fails (the caller shows it).
    static QCoro::Task<void> printSale(Sale sale, ReceiptSettings settings, std::optional<SaleReturn> ret = {},
                                       std::optional<Store> store = {});
    // Builds and shares the document as jobName + ".pdf"; throws what fails.
    static QCoro::Task<void> shareSale(Sale sale, ReceiptSettings settings, std::optional<SaleReturn> ret = {},
                                       std::optional<Store> store = {});
};
