/*
 * Resolves the demo service's texts for one request. A caller gets a language code from language()
 * and hands it to say(), app() or status(). say() looks the English sentence up in a fixed table
 * whose columns follow kColumns, while app() and status() look a key up in the app's own
 * translation tables. Both paths fall back to English when a translation is lacking and end in
 * AppTranslations::fill(), which puts the parameters in. The only state kept here is read-only, so
 * calls do not depend on each other's order.
 */
#include "support/demo_words.h"

#include "core/i18n/app_translations.h"
#include "support/test_service.h"

#include <QHash>
#include <QStringList>

namespace {
// English text -> {ar, tr, fr, de}.
const QHash<QString, QStringList> &table()
{
    // Built on the first call and kept for the life of the process. Each row needs exactly four
    // texts in the order of kColumns, because say() picks one by position with at(), and a shorter
    // row would be read past its end. A key has to match the caller's English text to the letter,
    // case and final full stop included, or the lookup misses and English is shown. Placeholders
    // such as @track must be spelled the same in each translation. If a key is entered twice, the
    // later row wins.
    static const QHash<QString, QStringList> t{
        // Faults as described at intake.
        {"Cracked screen", {"الشاشة مكسورة", "Ekran kırık", "Écran fissuré", "Display gesprungen"}},
        {"Battery drains fast",
         {"البطارية تفرغ بسرعة", "Pil çabuk bitiyor", "La batterie se vide vite", "Akku entlädt sich schnell"}},
        {"Does not charge", {"لا يشحن", "Şarj olmuyor", "Ne charge pas", "Lädt nicht"}},
        {"Water damage", {"تلف بسبب الماء", "Sıvı teması", "Dégât des eaux", "Wasserschaden"}},
        {"No sound from speaker",
         {"لا يخرج صوت من السماعة", "Hoparlörden ses gelmiyor", "Pas de son du haut-parleur",
          "Kein Ton aus dem Lautsprecher"}},
        {"Camera not focusing",
         {"الكاميرا لا تركّز", "Kamera odaklamıyor", "L'appareil photo ne fait pas la mise au point",
          "Kamera stellt nicht scharf"}},
        {"Stuck on logo", {"عالق على الشعار", "Logoda takılı kalıyor", "Bloqué sur le logo", "Hängt beim Logo"}},
        {"Broken back glass", {"الزجاج الخلفي مكسور", "Arka cam kırık", "Vitre arrière cassée", "Rückglas gebrochen"}},
        {"Touch not responding",
         {"اللمس لا يستجيب", "Dokunmatik çalışmıyor", "Le tactile ne répond pas", "Touchscreen reagiert nicht"}},
        {"Wi-Fi keeps dropping",
         {"الواي فاي ينقطع باستمرار", "Wi-Fi sürekli kopuyor", "Le Wi-Fi se coupe sans cesse",
          "WLAN bricht ständig ab"}},
        // Fault types, accessories, notes.
        {"Screen", {"شاشة", "Ekran", "Écran", "Display"}},
        {"Battery", {"بطارية", "Pil", "Batterie", "Akku"}},
        {"Charging", {"شحن", "Şarj", "Charge", "Laden"}},
        {"Board", {"اللوحة الأم", "Anakart", "Carte mère", "Platine"}},
        {"Software", {"برمجيات", "Yazılım", "Logiciel", "Software"}},
        {"Case", {"غطاء", "Kılıf", "Coque", "Hülle"}},
        {"SIM tray", {"درج الشريحة", "SIM yuvası", "Tiroir SIM", "SIM-Schublade"}},
        {"Customer asks for a call before ordering parts.",
         {"الزبون يطلب اتصالاً قبل طلب القطع.", "Müşteri parça siparişinden önce aranmak istiyor.",
          "Le client veut être appelé avant la commande des pièces.",
          "Kunde bittet vor der Teilebestellung um einen Anruf."}},
        // Prepared messages.
        {"Repair @track: @status",
         {"الإصلاح @track: @status", "Onarım @track: @status", "Réparation @track : @status", "Reparatur @track: @status"}},
        {"Your device @track is waiting for you.",
         {"جهازك @track بانتظارك.", "@track numaralı cihazınız sizi bekliyor.", "Votre appareil @track vous attend.",
          "Ihr Gerät @track wartet auf Sie."}},
        {"Vehicles", {"المركبات", "Araçlar", "Véhicules", "Fahrzeuge"}},
        {"Pick-up reminder", {"تذكير بالاستلام", "Teslim alma hatırlatması", "Rappel de retrait", "Abholerinnerung"}},
        {"Please approve your repair: @url",
         {"يرجى الموافقة على الإصلاح: @url", "Lütfen onarımı onaylayın: @url", "Merci de valider votre réparation : @url",
          "Bitte geben Sie Ihre Reparatur frei: @url"}},
        {"Repair price: @price",
         {"سعر الإصلاح: @price", "Onarım ücreti: @price", "Prix de la réparation : @price", "Reparaturpreis: @price"}},
        {"Part removed from the repair",
         {"أُزيلت القطعة من الإصلاح", "Parça onarımdan çıkarıldı", "Pièce retirée de la réparation",
          "Teil aus der Reparatur entfernt"}},
        // The printed ticket.
        {"Scan to track your repair",
         {"امسح لمتابعة الإصلاح", "Onarımınızı takip etmek için tarayın", "Scannez pour suivre votre réparation",
          "Scannen, um Ihre Reparatur zu verfolgen"}},
        {"Thank you for your trust",
         {"شكراً لثقتكم", "Güveniniz için teşekkürler", "Merci de votre confiance", "Danke für Ihr Vertrauen"}},
        {"Demo Repair Shop",
         {"مركز الهاتف التجريبي", "Demo Tamir Atölyesi", "Atelier de réparation démo", "Demo-Reparaturwerkstatt"}},
        {"12 Industry Street",
         {"بغداد، شارع الصناعة", "Sanayi Caddesi 12", "12 rue de l'Industrie", "Industriestraße 12"}},
        // Notifications.
        {"Repair ready", {"الإصلاح جاهز", "Onarım hazır", "Réparation prête", "Reparatur fertig"}},
        {"@device for @name is ready for pickup",
         {"@device الخاص بـ @name جاهز للاستلام", "@name için @device teslime hazır",
          "@device de @name est prêt à être retiré", "@device von @name ist abholbereit"}},
        {"Low stock", {"مخزون منخفض", "Düşük stok", "Stock bas", "Niedriger Bestand"}},
        {"@part: @n left", {"@part: بقي @n", "@part: @n adet kaldı", "@part : plus que @n", "@part: noch @n"}},
        {"Welcome to Morvelta",
         {"مرحباً بك في Morvelta", "Morvelta'ya hoş geldiniz", "Bienvenue sur Morvelta", "Willkommen bei Morvelta"}},
        {"Your store site is published",
         {"تم نشر موقع متجرك", "Mağaza siteniz yayında", "Le site de votre boutique est publié",
          "Ihre Shop-Seite ist veröffentlicht"}},
        {"New repair booked",
         {"حجز إصلاح جديد", "Yeni onarım randevusu", "Nouvelle réparation réservée", "Neue Reparatur gebucht"}},
        {"Booking @track from the store site",
         {"حجز @track من موقع المتجر", "Mağaza sitesinden @track randevusu",
          "Réservation @track depuis le site de la boutique", "Buchung @track über die Shop-Seite"}},
    };
    return t;
}

// An index here is the index into a row of table(): "fr" is 2, which for "Low stock" picks "Stock
// bas". "en" is left out on purpose of the lookup: indexOf() then gives -1 and the English key
// itself serves as the text. A new language needs its code here and a text at the same position in
// each row.
const QStringList kColumns{"ar", "tr", "fr", "de"};
} // namespace

namespace DemoWords {

QString language(const RecordedRequest &r)
{
    // An empty result counts as no usable language and becomes "en" below, so callers get a code
    // they can pass on without a check.
    const QString lang = AppTranslations::canonical(QString::fromLatin1(r.header("x-lang")));
    return lang.isEmpty() ? QStringLiteral("en") : lang;
}

// For "de" and "@part: @n left" the column is 3, the row gives "@part: noch @n", and with Akku and
// 2 as parameters the result reads "Akku: noch 2".
QString say(const QString &lang, const QString &english, const QList<std::pair<QString, QString>> &params)
{
    const qsizetype column = kColumns.indexOf(lang);
    const auto it = table().constFind(english);
    // English is used in two cases: the language has no column, or the text has no row. Both are
    // tested before the row is touched, since the iterator must not be dereferenced at cend() and
    // at() takes no negative index.
    const QString text = column >= 0 && it != table().cend() ? it->at(column) : english;
    // Parameters go in after the translation is chosen, as the filled sentence would no longer
    // match a key. Word order differs too: the Turkish pickup notice has @name before @device, the
    // English one after it.
    return AppTranslations::fill(text, params);
}

QString app(const QString &lang, const QString &key, const QList<std::pair<QString, QString>> &params)
{
    // value() gives an empty string for a missing key, so a missing and an empty translation are
    // treated alike and both lead to the English table. If English lacks the key as well, the key
    // itself is returned, which makes the gap visible in the output.
    QString text = AppTranslations::I().table(lang).value(key);
    if (text.isEmpty())
        text = AppTranslations::I().table(QStringLiteral("en")).value(key, key);
    return AppTranslations::fill(text, params);
}

QString status(const QString &lang, const QString &key)
{
    // "progress" is looked up as "status.progress". A status without a label in either table
    // therefore comes back with the prefix, not as the bare key.
    return app(lang, QStringLiteral("status.") + key);
}

} // namespace DemoWords
