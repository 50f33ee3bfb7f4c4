/*
 * Holds one string constant for each sheet and dialog that C++ names, and passes a small subset of
 * them on to QML as read-only properties of a singleton. The getters of SheetNames return the
 * constants of the namespace, so a text changed here reaches C++ and QML together. Nothing in it
 * opens a sheet or checks that one exists: a value is plain text and must equal the QML type name
 * letter for letter. Being inline, each constant is one object shared by all the sources that
 * include the header, where const alone would give each source its own copy.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The sheets and dialogs that code opens, one constant each: the QML type name the host shows.
// C++ opens them through the typed opener beside the sheet's owner, not by these names alone.
namespace Sheets {
// core
inline const QString ConfirmDialog = QStringLiteral("ConfirmDialog");
// QML reads this one too, through SheetNames::dayPickerDialog(). Renaming the constant means
// changing that getter; changing the text needs no second edit.
inline const QString DayPickerDialog = QStringLiteral("DayPickerDialog");
// Has a getter for QML below, unlike the other names ending in PickerSheet or PickSheet.
inline const QString SearchPickerSheet = QStringLiteral("SearchPickerSheet");
inline const QString TimePickerDialog = QStringLiteral("TimePickerDialog");
// common
inline const QString SupportSheet = QStringLiteral("SupportSheet");
inline const QString WaChooserDialog = QStringLiteral("WaChooserDialog");
// customers
inline const QString CustomerFormSheet = QStringLiteral("CustomerFormSheet");
// debts
inline const QString PaySheet = QStringLiteral("PaySheet");
// expenses
inline const QString ExpenseFormSheet = QStringLiteral("ExpenseFormSheet");
// guide
inline const QString GuideFaultSheet = QStringLiteral("GuideFaultSheet");
// hr
inline const QString HrAdvanceSheet = QStringLiteral("HrAdvanceSheet");
inline const QString HrDaySheet = QStringLiteral("HrDaySheet");
inline const QString HrPaySheet = QStringLiteral("HrPaySheet");
// invoices
inline const QString InvoiceActionsDialog = QStringLiteral("InvoiceActionsDialog");
// links
inline const QString LinkActionSheet = QStringLiteral("LinkActionSheet");
inline const QString LinkFormSheet = QStringLiteral("LinkFormSheet");
inline const QString LinkPresetsSheet = QStringLiteral("LinkPresetsSheet");
// parts
inline const QString LabelSheet = QStringLiteral("LabelSheet");
inline const QString PartFormSheet = QStringLiteral("PartFormSheet");
inline const QString StockSheet = QStringLiteral("StockSheet");
// products
inline const QString ChooseProductSheet = QStringLiteral("ChooseProductSheet");
// purchases
inline const QString PurchaseSheet = QStringLiteral("PurchaseSheet");
inline const QString SupplierFormSheet = QStringLiteral("SupplierFormSheet");
// repairs
inline const QString ApprovalRequestSheet = QStringLiteral("ApprovalRequestSheet");
inline const QString CloseSheet = QStringLiteral("CloseSheet");
inline const QString CustomerMessageSheet = QStringLiteral("CustomerMessageSheet");
inline const QString DeliverySheet = QStringLiteral("DeliverySheet");
inline const QString PartDestDialog = QStringLiteral("PartDestDialog");
inline const QString PartQtySheet = QStringLiteral("PartQtySheet");
inline const QString PartSearchSheet = QStringLiteral("PartSearchSheet");
// The endings Sheet and Dialog are no rule: this name, RepairFormSearchList and CatalogIconPicker
// have neither, so code cannot sort the names by their suffix.
inline const QString PhotoViewer = QStringLiteral("PhotoViewer");
inline const QString QuickNameDialog = QStringLiteral("QuickNameDialog");
inline const QString RepairDetailMenuSheet = QStringLiteral("RepairDetailMenuSheet");
inline const QString RepairFormSearchList = QStringLiteral("RepairFormSearchList");
inline const QString RepairsFilterSheet = QStringLiteral("RepairsFilterSheet");
// One letter group away from ReportsRangeDialog further down. A mix-up of the two still compiles,
// because both are plain strings.
inline const QString RepairsRangeDialog = QStringLiteral("RepairsRangeDialog");
inline const QString StatusSheet = QStringLiteral("StatusSheet");
inline const QString WarrantyDialog = QStringLiteral("WarrantyDialog");
// reports
inline const QString ReportsExportSheet = QStringLiteral("ReportsExportSheet");
// Reached from C++ alone, since SheetNames has a getter for RepairsRangeDialog but none for this
// one.
inline const QString ReportsRangeDialog = QStringLiteral("ReportsRangeDialog");
// sales
inline const QString CustomerPickSheet = QStringLiteral("CustomerPickSheet");
inline const QString PosCheckoutSheet = QStringLiteral("PosCheckoutSheet");
inline const QString PosFreeItemDialog = QStringLiteral("PosFreeItemDialog");
inline const QString PosPriceDialog = QStringLiteral("PosPriceDialog");
inline const QString SaleDoneSheet = QStringLiteral("SaleDoneSheet");
inline const QString SaleReturnSheet = QStringLiteral("SaleReturnSheet");
inline const QString SaleSheet = QStringLiteral("SaleSheet");
// scan
inline const QString ScanCodeDialog = QStringLiteral("ScanCodeDialog");
// settings
inline const QString BranchSwitcherSheet = QStringLiteral("BranchSwitcherSheet");
inline const QString CatalogIconPicker = QStringLiteral("CatalogIconPicker");
inline const QString CatalogImportSheet = QStringLiteral("CatalogImportSheet");
inline const QString CatalogNameDialog = QStringLiteral("CatalogNameDialog");
inline const QString LanguageSheet = QStringLiteral("LanguageSheet");
inline const QString TemplateFormSheet = QStringLiteral("TemplateFormSheet");
inline const QString ThemeSheet = QStringLiteral("ThemeSheet");
inline const QString UserFormSheet = QStringLiteral("UserFormSheet");
inline const QString WithdrawDialog = QStringLiteral("WithdrawDialog");
// trading
inline const QString TradingSellSheet = QStringLiteral("TradingSellSheet");
// update
inline const QString UpdateOfferDialog = QStringLiteral("UpdateOfferDialog");
} // namespace Sheets

// QML face of the names that QML opens: `SheetHost.openDialog(Sheets.timePickerDialog, ...)`.
class SheetNames : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Sheets)
    QML_SINGLETON
    Q_PROPERTY(QString dayPickerDialog READ dayPickerDialog CONSTANT)
    Q_PROPERTY(QString photoViewer READ photoViewer CONSTANT)
    Q_PROPERTY(QString repairFormSearchList READ repairFormSearchList CONSTANT)
    Q_PROPERTY(QString repairsRangeDialog READ repairsRangeDialog CONSTANT)
    Q_PROPERTY(QString searchPickerSheet READ searchPickerSheet CONSTANT)
    Q_PROPERTY(QString timePickerDialog READ timePickerDialog CONSTANT)
    Q_PROPERTY(QString warrantyDialog READ warrantyDialog CONSTANT)
public:
    using QObject::QObject;

    // Static because a getter needs no state: C++ can call it without an instance, and the
    // property system reads it through the singleton all the same. To offer QML another name, add
    // a getter here and a Q_PROPERTY above, both in lower camel case. A name without a property
    // compiles in C++, but QML sees undefined for it. The properties are CONSTANT and have no
    // change signal, so a binding keeps the value it first read and the getters must go on
    // returning the same text.
    static QString dayPickerDialog() { return Sheets::DayPickerDialog; }
    static QString photoViewer() { return Sheets::PhotoViewer; }
    static QString repairFormSearchList() { return Sheets::RepairFormSearchList; }
    static QString repairsRangeDialog() { return Sheets::RepairsRangeDialog; }
    static QString searchPickerSheet() { return Sheets::SearchPickerSheet; }
    static QString timePickerDialog() { return Sheets::TimePickerDialog; }
    // The class cannot itself be called Sheets, as the namespace already holds that name in the
    // same scope; QML_NAMED_ELEMENT gives it that name for QML.
    static QString warrantyDialog() { return Sheets::WarrantyDialog; }
};
