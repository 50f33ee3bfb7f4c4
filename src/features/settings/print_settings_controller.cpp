/*
 * Edits the print settings held in m_settings and posts them back whole. onReply fills that map
 * and the two catalogues; the editing methods copy one block, change the copy and hand it to
 * putBlock, which stores and announces it and, for a real change, marks the state dirty through
 * touch. The title and footer wait in m_title and m_footer until foldTexts writes them into the
 * current profile, and syncText reads them back. Hence the folding must come before m_tab changes
 * and before saveBody is called.
 */
#include "features/settings/print_settings_controller.h"

#include "core/i18n/app_translations.h"
#include "core/utils/bounded.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/post_action.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
const QString kEndpoint = QStringLiteral("settings_print");
const QString kScan = QStringLiteral("scan");
// Names two different maps: in the reply the catalogue of printable fields, in a profile the
// on/off state of each field.
const QString kFields = QStringLiteral("fields");
const QString kCopies = QStringLiteral("copies");
const QString kTitle = QStringLiteral("title_text");
const QString kFooter = QStringLiteral("footer_text");
} // namespace

PrintSettingsController::PrintSettingsController(QObject *parent) : OneReplyController(kEndpoint, parent)
{
    setFollowsBus(false);
}

// The last number of an entry is a count of steps, not a step size, and must not be zero because
// step() divides by it. So margin_mm moves by (10 - 0) / 20 = 0.5 and font_scale by (160 - 60) /
// 20 = 5.
const QList<PrintSettingsController::Slider> &PrintSettingsController::sliders()
{
    static const QList<Slider> all{
        {QStringLiteral("margin_mm"), QStringLiteral("pset.margin"), QStringLiteral("mm"), 0, 10, 20},
        {QStringLiteral("font_scale"), QStringLiteral("pset.font"), QStringLiteral("%"), 60, 160, 20},
        {QStringLiteral("qr_size_mm"), QStringLiteral("pset.qr"), QStringLiteral("mm"), 10, 60, 25},
        {QStringLiteral("barcode_height_mm"), QStringLiteral("pset.barcode"), QStringLiteral("mm"), 5, 30, 25},
        {QStringLiteral("offset_x_mm"), QStringLiteral("pset.offset_x"), QStringLiteral("mm"), -10, 10, 20},
        {QStringLiteral("offset_y_mm"), QStringLiteral("pset.offset_y"), QStringLiteral("mm"), -10, 10, 20}};
    return all;
}

const QStringList &PrintSettingsController::tabs()
{
    static const QStringList all{QStringLiteral("regular"), QStringLiteral("thermal"), QStringLiteral("label"), kScan};
    return all;
}

// --- reading -----------------------------------------------------------------------------------

QVariantMap PrintSettingsController::block(const QVariantMap &settings, const QString &key)
{
    return JsonRead::mapv(settings, key);
}

bool PrintSettingsController::onProfile() const { return m_tab != kScan; }

QVariantMap PrintSettingsController::profile() const { return onProfile() ? block(m_settings, m_tab) : QVariantMap(); }

QString PrintSettingsController::numberText(double value)
{
    if (!std::isfinite(value))
        value = 0;
    const double whole = std::round(value);
    // The tolerance lets a value such as 79.9999999999 print as "80". A whole number that
    // Bounded::fits does not accept takes the decimal form below.
    if (std::abs(value - whole) < 1e-9 && Bounded::fits(whole))
        return QString::number(*Bounded::fits(whole));
    return QString::number(value, 'f', 1);
}

PrintPaper PrintPaper::fromJson(const QString &key, const QVariantMap &m)
{
    return {key, JsonRead::str(m, QStringLiteral("group")), JsonRead::dbl(m, QStringLiteral("w")),
            JsonRead::dbl(m, QStringLiteral("h"))};
}

QList<PrintPaper> PrintPaper::listOf(const QVariant &papers)
{
    const QVariantMap all = JsonRead::asMap(papers);
    QList<PrintPaper> out;
    for (auto it = all.begin(); it != all.end(); ++it)
        out.append(fromJson(it.key(), JsonRead::asMap(it.value())));
    return out;
}

QString PrintPaper::label() const
{
    if (key == QLatin1String("custom"))
        return AppTranslations::I().tr(QStringLiteral("pset.custom"));
    if (height > 0)
        return PrintSettingsController::numberText(width) + QStringLiteral("×") + PrintSettingsController::numberText(height);
    return PrintSettingsController::numberText(width) + QStringLiteral(" mm");
}

PrintFieldOption PrintFieldOption::fromJson(const QString &key, const QVariantMap &m)
{
    return {key, JsonRead::str(m, QStringLiteral("group")), JsonRead::str(m, QStringLiteral("label"), key)};
}

QList<PrintFieldOption> PrintFieldOption::listOf(const QVariant &fields)
{
    const QVariantMap all = JsonRead::asMap(fields);
    QList<PrintFieldOption> out;
    for (auto it = all.begin(); it != all.end(); ++it)
        out.append(fromJson(it.key(), JsonRead::asMap(it.value())));
    return out;
}

QVariantList PrintSettingsController::paperGroupsOf(const QList<PrintPaper> &papers)
{
    QVariantList out;
    for (const char *group : {"roll", "label", "sheet", "custom"}) {
        const QString g = QString::fromLatin1(group);
        PrintChoiceGroup chips{g, QStringLiteral("pset.group_") + g, {}};
        for (const PrintPaper &paper : papers) {
            if (paper.group == g)
                chips.choices.append(QVariant::fromValue(PrintChoice{paper.key, paper.label()}));
        }
        if (!chips.choices.isEmpty())
            out.append(QVariant::fromValue(chips));
    }
    return out;
}

QVariantList PrintSettingsController::fieldGroupsOf(const QList<PrintFieldOption> &fields)
{
    // QHash keeps no order, so this list remembers each group when it is first met. Fields in
    // groups a, b, a give two groups: a with two chips, then b with one.
    QStringList order;
    QHash<QString, QVariantList> byGroup;
    for (const PrintFieldOption &field : fields) {
        if (!byGroup.contains(field.group))
            order.append(field.group);
        byGroup[field.group].append(QVariant::fromValue(PrintChoice{field.key, field.label}));
    }
    QVariantList out;
    for (const QString &group : std::as_const(order))
        out.append(QVariant::fromValue(PrintChoiceGroup{group, QStringLiteral("pset.fg_") + group, byGroup.value(group)}));
    return out;
}

double PrintSettingsController::oneDecimal(double value)
{
    // Going through text drops the binary remainder of a dragged value: 0.30000000000000004 is
    // written as "0.3" and read back as 0.3.
    return QString::number(value, 'f', 1).toDouble();
}

double PrintSettingsController::sliderValue(const QVariantMap &profile, const Slider &slider)
{
    const double v = JsonRead::dbl(profile, slider.key);
    // The finite test has to precede std::clamp, which hands NaN back unchanged. The range applies
    // to the fallback too: a profile without font_scale reads 0 and shows 60. The stored number
    // itself is not altered here.
    return std::clamp(std::isfinite(v) ? v : 0.0, slider.from, slider.to);
}

PrintProfileView PrintSettingsController::profileView(const QVariantMap &profile)
{
    PrintProfileView v;
    v.paper = JsonRead::str(profile, QStringLiteral("paper"));
    v.custom = v.paper == QLatin1String("custom");
    v.width = JsonRead::dbl(profile, QStringLiteral("width_mm"));
    v.height = JsonRead::dbl(profile, QStringLiteral("height_mm"));
    const QString orientation = JsonRead::str(profile, QStringLiteral("orientation"));
    v.orientation = orientation.isEmpty() ? QStringLiteral("portrait") : orientation;
    const qint64 copies = JsonRead::intv(profile, kCopies);
    v.copies = std::clamp<qint64>(copies, 1, 10);
    // The flags test the stored number, not the clamped one, just as lessCopies and moreCopies do,
    // so on a profile tab a button is enabled exactly when its method would write.
    v.canLess = copies > 1;
    v.canMore = copies < 10;
    for (const Slider &s : sliders()) {
        PrintSliderRow row;
        row.key = s.key;
        row.label = s.label;
        row.unit = s.unit;
        row.from = s.from;
        row.to = s.to;
        row.step = s.step();
        row.value = sliderValue(profile, s);
        row.text = numberText(row.value) + u' ' + s.unit;
        v.sliders.append(QVariant::fromValue(row));
    }
    const QVariantMap stored = JsonRead::mapv(profile, kFields);
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // The type is checked because toBool() alone would also accept a 1 or the text "true";
        // such entries show as off.
        const QVariant f = it.value();
        v.fields.insert(it.key(), f.typeId() == QMetaType::Bool && f.toBool());
    }
    return v;
}

PrintScanView PrintSettingsController::scanViewOf(const QVariantMap &scan)
{
    PrintScanView v;
    const QString action = JsonRead::str(scan, QStringLiteral("action"));
    v.action = action.isEmpty() ? QStringLiteral("edit") : action;
    v.phone = JsonRead::boolv(scan, QStringLiteral("phone"));
    v.usb = JsonRead::boolv(scan, QStringLiteral("usb"));
    return v;
}

// Replaces the whole previous state, unsaved edits included. syncText comes last because it reads
// the new m_settings; it assigns the texts directly, not through the setters, so loading leaves
// the dirty flag off.
void PrintSettingsController::onReply(const QVariantMap &reply)
{
    m_settings = JsonRead::mapv(reply, QStringLiteral("settings"));
    m_papers = PrintPaper::listOf(reply.value(QStringLiteral("papers")));
    m_fieldOptions = PrintFieldOption::listOf(reply.value(kFields));
    m_dirty = false;
    emit settingsChanged();
    emit stateChanged();
    syncText();
}

// --- editing -----------------------------------------------------------------------------------

void PrintSettingsController::touch()
{
    if (m_dirty)
        return;
    m_dirty = true;
    emit stateChanged();
}

// With change false the block is stored and announced without setting the dirty flag. foldTexts is
// called that way at a tab switch and at the save, since the setters already called touch when the
// text was typed.
void PrintSettingsController::putBlock(const QString &key, const QVariantMap &value, bool change)
{
    m_settings.insert(key, value);
    emit settingsChanged();
    if (change)
        touch();
}

void PrintSettingsController::setTitleText(const QString &text)
{
    // After syncText a field may write the same text back; this comparison keeps that from
    // counting as an edit.
    if (text == m_title)
        return;
    m_title = text;
    emit textsChanged();
    touch();
}

void PrintSettingsController::setFooterText(const QString &text)
{
    if (text == m_footer)
        return;
    m_footer = text;
    emit textsChanged();
    touch();
}

void PrintSettingsController::foldTexts(bool change)
{
    if (!onProfile() || !hasReply())
        return;
    QVariantMap p = profile();
    // A text equal to what the profile reads (absent reads as empty) leaves the profile as it came.
    if (JsonRead::str(p, kTitle) == m_title && JsonRead::str(p, kFooter) == m_footer)
        return;
    p.insert(kTitle, m_title);
    p.insert(kFooter, m_footer);
    putBlock(m_tab, p, change);
}

void PrintSettingsController::syncText()
{
    if (!onProfile() || !hasReply())
        return;
    const QVariantMap p = profile();
    m_title = JsonRead::str(p, kTitle);
    m_footer = JsonRead::str(p, kFooter);
    emit textsChanged();
    emit textsSynced();
}

void PrintSettingsController::switchTab(const QString &tab)
{
    if (!tabs().contains(tab) || tab == m_tab)
        return;
    // foldTexts and syncText both act on m_tab, so the old profile must receive its texts before
    // the tab changes and the new one is read after. settingsChanged is needed even if the map
    // stayed the same, because view depends on the tab and is announced by that signal.
    foldTexts(false);
    m_tab = tab;
    emit tabChanged();
    emit settingsChanged();
    syncText();
}

void PrintSettingsController::set(const QString &key, const QVariant &value)
{
    if (!onProfile())
        return;
    QVariantMap p = profile();
    p.insert(key, value);
    putBlock(m_tab, p, true);
}

void PrintSettingsController::setField(const QString &key, bool on)
{
    if (!onProfile())
        return;
    QVariantMap p = profile();
    QVariantMap fields = JsonRead::mapv(p, kFields);
    fields.insert(key, on);
    p.insert(kFields, fields);
    putBlock(m_tab, p, true);
}

void PrintSettingsController::choosePaper(const QString &key)
{
    if (!onProfile())
        return;
    QVariantMap p = profile();
    p.insert(QStringLiteral("paper"), key);
    // For "custom" the size already stored is kept. Otherwise it comes from the catalogue, and a
    // key not found there leaves paper at its defaults, so 0 is stored for both sides.
    if (key != QLatin1String("custom")) {
        PrintPaper paper;
        for (const PrintPaper &known : std::as_const(m_papers)) {
            if (known.key == key)
                paper = known;
        }
        p.insert(QStringLiteral("width_mm"), paper.width);
        p.insert(QStringLiteral("height_mm"), paper.height);
    }
    putBlock(m_tab, p, true);
}

void PrintSettingsController::moveSlider(const QString &key, double value) { set(key, oneDecimal(value)); }

void PrintSettingsController::typeNumber(const QString &key, const QString &text) { set(key, parseMoney(text)); }

void PrintSettingsController::lessCopies()
{
    const qint64 copies = JsonRead::intv(profile(), kCopies);
    if (copies > 1)
        set(kCopies, copies - 1);
}

void PrintSettingsController::moreCopies()
{
    const qint64 copies = JsonRead::intv(profile(), kCopies);
    if (copies < 10)
        set(kCopies, copies + 1);
}

// Names its block directly instead of going through m_tab, so unlike set it works on whichever tab
// is open.
void PrintSettingsController::setScan(const QString &key, const QVariant &value)
{
    QVariantMap scan = block(m_settings, kScan);
    scan.insert(key, value);
    putBlock(kScan, scan, true);
}

// --- saving ------------------------------------------------------------------------------------

QCoro::Task<void> PrintSettingsController::saveTask()
{
    // The controller can be destroyed while the request runs, so after co_await its members are
    // touched only if this guarded pointer is still set.
    QPointer<PrintSettingsController> self(this);
    if (m_saving || !hasReply())
        co_return;
    const auto setSaving = [this](bool on) {
        m_saving = on;
        emit stateChanged();
    };
    // The flag goes up before the first suspension, so a second save meanwhile returns at the test
    // above. The texts must be folded before saveBody copies the map, or a title typed on the open
    // tab would be missing from the request.
    setSaving(true);
    foldTexts(false);
    const QVariantMap body = saveBody();
    const bool saved = co_await PostAction::post(this, setSaving, kEndpoint, body, QStringLiteral("common.saved"));
    if (saved && self) {
        self->m_dirty = false;
        emit self->stateChanged();
    }
}

void PrintSettingsController::save() { runDetached(saveTask(), kEndpoint); }
