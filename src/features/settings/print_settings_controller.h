#pragma once

#include "core/data/one_reply_controller.h"
#include "features/settings/print_profile_view.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// A paper of the answer's catalogue ("papers": key -> {group, w, h}); an entry that is not a
// map reads as one without group or size.
class PrintPaper
{
public:
    static PrintPaper fromJson(const QString &key, const QVariantMap &m);
    // Every entry of a "papers" object, in key order.
    static QList<PrintPaper> listOf(const QVariant &papers);
    // The chip label: "Custom" for "custom"; "w×h" with a height; else "w mm".
    QString label() const;

    QString key;
    QString group;
    double width = 0;
    double height = 0;
};

// A printable field of the answer's catalogue ("fields": key -> {group, label}).
class PrintFieldOption
{
public:
    static PrintFieldOption fromJson(const QString &key, const QVariantMap &m);
    // Every entry of a "fields" object, in key order.
    static QList<PrintFieldOption> listOf(const QVariant &fields);

    QString key;
    QString group;
    QString label; // the key when the entry has none
};

// The store's print settings ("settings_print"): the three print profiles ("regular",
// "thermal", "label", each a PrintProfileSettings map) and the scan block ("scan"). The page
// edits a copy of the loaded `settings` object: every edit replaces the edited block by a
// changed copy, so whatever was not edited goes back exactly as it came (further keys too).
// A profile, the scan block or a paper entry that is missing or not a map reads as an empty
// map. The title and footer texts live in their fields and reach the profile at a tab
// switch or at the save.
class PrintSettingsController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    // "regular", "thermal", "label" or "scan".
    Q_PROPERTY(QString tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(QVariantMap settings READ settings NOTIFY settingsChanged)
    // What the current profile's editor shows (see profileView).
    Q_PROPERTY(PrintProfileView view READ view NOTIFY settingsChanged)
    Q_PROPERTY(PrintScanView scanView READ scanView NOTIFY settingsChanged)
    // PrintChoiceGroups: the papers and the printable fields.
    Q_PROPERTY(QVariantList paperGroups READ paperGroups NOTIFY replyChanged)
    Q_PROPERTY(QVariantList fieldGroups READ fieldGroups NOTIFY replyChanged)
    Q_PROPERTY(QString titleText READ titleText WRITE setTitleText NOTIFY textsChanged)
    Q_PROPERTY(QString footerText READ footerText WRITE setFooterText NOTIFY textsChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
public:
    explicit PrintSettingsController(QObject *parent = nullptr);

    struct Slider
    {
        QString key;
        QString label; // translation key
        QString unit;
        double from;
        double to;
        int steps;
        double step() const { return (to - from) / steps; }
    };
    // The layout sliders in their order.
    static const QList<Slider> &sliders();
    // The tabs: the three profiles, then "scan".
    static const QStringList &tabs();

    QString tab() const { return m_tab; }
    QVariantMap settings() const { return m_settings; }
    PrintProfileView view() const { return profileView(profile()); }
    PrintScanView scanView() const { return scanViewOf(block(m_settings, QStringLiteral("scan"))); }
    QVariantList paperGroups() const { return paperGroupsOf(m_papers); }
    QVariantList fieldGroups() const { return fieldGroupsOf(m_fieldOptions); }
    QString titleText() const { return m_title; }
    QString footerText() const { return m_footer; }
    void setTitleText(const QString &text);
    void setFooterText(const QString &text);
    bool dirty() const { return m_dirty; }
    bool saving() const { return m_saving; }

    // A block of the settings as a map; missing or not a map gives an empty map.
    static QVariantMap block(const QVariantMap &settings, const QString &key);
    // The current profile (empty on the scan tab).
    QVariantMap profile() const;

    // A number whole when whole, else with one decimal: "80", "101.6".
    static QString numberText(double value);
    // The papers of the four groups "roll", "label", "sheet", "custom" in that order, each
    // group only when it holds a paper, papers in catalogue order; other groups are left out.
    static QVariantList paperGroupsOf(const QList<PrintPaper> &papers);
    // The printable fields grouped by `group`, groups in the order they first occur.
    static QVariantList fieldGroupsOf(const QList<PrintFieldOption> &fields);
    // A slider's value written with one decimal and read back.
    static double oneDecimal(double value);
    // The value a slider shows: the stored number (0 when missing) held into its range.
    static double sliderValue(const QVariantMap &profile, const Slider &slider);
    static PrintProfileView profileView(const QVariantMap &profile);
    static PrintScanView scanViewOf(const QVariantMap &scan);

    // Leaves the current tab (its texts go into its profile, not a change), then fills the
    // fields from the new tab's profile.
    Q_INVOKABLE void switchTab(const QString &tab);
    // One key of the current profile.
    Q_INVOKABLE void set(const QString &key, const QVariant &value);
    // One entry of the current profile's `fields`.
    Q_INVOKABLE void setField(const QString &key, bool on);
    // Sets `paper`; any paper but "custom" also sets the size from the catalogue.
    Q_INVOKABLE void choosePaper(const QString &key);
    Q_INVOKABLE void moveSlider(const QString &key, double value);
    // A typed millimetre value, read with parseMoney.
    Q_INVOKABLE void typeNumber(const QString &key, const QString &text);
    // copies - 1 while above 1; copies + 1 while below 10.
    Q_INVOKABLE void lessCopies();
    Q_INVOKABLE void moreCopies();
    // One key of the scan block.
    Q_INVOKABLE void setScan(const QString &key, const QVariant &value);

    // The body of the save: {"settings": the settings object}.
    QVariantMap saveBody() const { return {{QStringLiteral("settings"), m_settings}}; }
    QCoro::Task<void> saveTask();
    Q_INVOKABLE void save();

signals:
    void tabChanged();
    void settingsChanged();
    void textsChanged();
    // The texts were filled from a profile: the fields take them.
    void textsSynced();

protected:
    void onReply(const QVariantMap &reply) override;

private:
    bool onProfile() const;
    void putBlock(const QString &key, const QVariantMap &value, bool change);
    // The texts into the current profile, when it is one.
    void foldTexts(bool change);
    void syncText();
    void touch();

    QString m_tab = QStringLiteral("regular");
    QVariantMap m_settings;
    QList<PrintPaper> m_papers;
    QList<PrintFieldOption> m_fieldOptions;
    QString m_title;
    QString m_footer;
    bool m_dirty = false;
    bool m_saving = false;
};
