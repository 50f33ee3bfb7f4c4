#pragma once

#include "core/data/one_reply_controller.h"

#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// The selling switch and the receipt settings as "sales_settings" gives and takes them.
class SalesReceiptSettings
{
    Q_GADGET
    QML_VALUE_TYPE(salesReceiptSettings)
    Q_PROPERTY(bool enabled MEMBER enabled FINAL)
    Q_PROPERTY(QString paper MEMBER paper FINAL)
    Q_PROPERTY(QString footer MEMBER footer FINAL)
    Q_PROPERTY(bool autoPrint MEMBER autoPrint FINAL)
public:
    // `paper` "roll_80" when missing; automatic printing off only for the JSON false.
    static SalesReceiptSettings fromJson(const QVariantMap &reply);
    // {enabled, receipt: {paper, footer (trimmed), auto_print}}.
    QVariantMap toJson() const;

    bool enabled = true;
    QString paper = QStringLiteral("roll_80");
    QString footer;
    bool autoPrint = true;
};
Q_DECLARE_METATYPE(SalesReceiptSettings)

// The shop's selling switch and receipt settings ("sales_settings"): selling on or off, and
// the receipt's paper, footer text and automatic printing (the point of sale's receipt
// settings, sent under `receipt`). A save refreshes the signed-in profile, whose "sales"
// permission shows or hides the Sales section.
class SalesSettingsController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY formChanged)
    Q_PROPERTY(QString paper READ paper WRITE setPaper NOTIFY formChanged)
    Q_PROPERTY(bool autoPrint READ autoPrint WRITE setAutoPrint NOTIFY formChanged)
    Q_PROPERTY(QString footer READ footer WRITE setFooter NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    explicit SalesSettingsController(QObject *parent = nullptr);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    QString paper() const { return m_paper; }
    void setPaper(const QString &paper);
    bool autoPrint() const { return m_autoPrint; }
    void setAutoPrint(bool on);
    QString footer() const { return m_footer; }
    void setFooter(const QString &text);
    bool saving() const { return m_saving; }

    // The form a reply gives: {enabled, paper, footer, autoPrint}.
    static SalesReceiptSettings formOf(const QVariantMap &reply) { return SalesReceiptSettings::fromJson(reply); }
    // {enabled, receipt: {paper, footer (trimmed), auto_print}}.
    static QVariantMap saveBody(bool enabled, const QString &paper, const QString &footer, bool autoPrint)
    {
        return SalesReceiptSettings{enabled, paper, footer, autoPrint}.toJson();
    }

    // POST, profile refresh, toast; a failure keeps the form.
    QCoro::Task<void> saveTask();
    Q_INVOKABLE void save();

signals:
    void formChanged();
    void savingChanged();
    // The form was filled from a reply: the footer field takes the text.
    void loaded();

protected:
    void onReply(const QVariantMap &reply) override;

private:
    bool m_enabled = true;
    QString m_paper = QStringLiteral("roll_80");
    bool m_autoPrint = true;
    QString m_footer;
    bool m_saving = false;
};
