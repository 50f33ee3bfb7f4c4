#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

class KvStore;

// Typed accessors of the local key-value store "morvelta". Reads are synchronous from
// memory; writes update memory at once and return an awaitable completion.
class AppStorage
{
public:
    static inline const QStringList kLanguages{"ar", "tr", "en", "fr", "de"};
    static constexpr qint64 kDraftMaxAgeMs = 259'200'000; // 72 hours

    // Opens the container and reads the tokens from the credential store; completes when
    // both are done (tests, tools).
    static QCoro::Task<void> init();
    // Start-up: opens the container at once, sweeps what earlier runs left in the private
    // temporary folder (PrivateTemp), and asks the credential store without waiting
    // for it (a locked store may wait for its unlock prompt). Until it answers, token()
    // and ownerToken() are empty; whoever decides on them awaits secretsReady().
    static void start();
    // Completes once the credential store has answered (at once when it has).
    static QCoro::Task<void> secretsReady();
    static bool secretsKnown();
    static bool isOpen();

    // The per-user data folder; tests and development runs may point it elsewhere
    // (also through the environment variable MORVELTA_DATA_DIR).
    static QString dataDir();
    static void setDataDir(const QString &dir);
    // The second container, "morvelta_cache": the offline copy of answers (ApiCache), emptied
    // with the session.
    static KvStore &cacheBox();
    // The operating system's language code; tests may override it ("" restores it).
    static void setSystemLanguage(const QString &code);
    static QString systemLanguage();

    static QString token();
    // True when the token is kept for the next start; false when the credential store
    // refused it (kept for this run only).
    static QCoro::Task<bool> setToken(QString token);
    static QString ownerToken();
    static QCoro::Task<void> setOwnerToken(std::optional<QString> token);
    // True when the tokens live in the system's credential store.
    static bool secureTokens();

    static std::optional<QVariantMap> profile();
    static QCoro::Task<void> setProfile(QVariantMap profile);

    static QString locale();
    static QCoro::Task<void> setLocale(QString code);

    static QString themeMode();
    static QCoro::Task<void> setThemeMode(QString mode);

    static bool motion();
    static QCoro::Task<void> setMotion(bool on);

    static QString updateSkipped();
    static QCoro::Task<void> setUpdateSkipped(std::optional<QString> version);

    static QString waMode(); // "" = ask every time
    static QCoro::Task<void> setWaMode(QString mode);

    static bool waAfterStatus();
    static QCoro::Task<void> setWaAfterStatus(bool on);

    static QString buyMode();
    static QCoro::Task<void> setBuyMode(QString mode);

    static QString printProfile();
    static QCoro::Task<void> setPrintProfile(QString profile);

    static bool guideOff();
    static QCoro::Task<void> setGuideOff(bool off);

    static QString lastEmail();
    static QCoro::Task<void> setLastEmail(QString email);

    static QList<int> annHidden();
    static QCoro::Task<void> hideAnn(int id);

    static bool pushEnabled();
    static QCoro::Task<void> setPushEnabled(bool on);

    static QString installationId(); // "" when not made yet
    static QCoro::Task<void> setInstallationId(QString id);

    static std::optional<QVariantMap> draft(const QString &name);
    static QCoro::Task<void> setDraft(QString name, QVariantMap fields);
    static QCoro::Task<void> removeDraft(QString name);

    // Sign-out clean-up: token, profile, owner token, the offline answer cache and the files
    // of the private temporary folder (PrivateTemp). It first marks the store as signed out,
    // so a token the credential store still holds (a locked store that refused the removal)
    // is never used again: it is deleted once the store answers at a later start. A new
    // sign-in that is kept clears the mark.
    static QCoro::Task<void> clearSession();
    static bool signedOutMark();

    // Raw access for readers that have no typed accessor.
    static QVariant raw(const QString &key);
    static QCoro::Task<void> setRaw(QString key, QVariant value);
    static QCoro::Task<void> removeRaw(QString key);

    static KvStore &store();
    // Forgets everything loaded (tests reopen afterwards).
    static void resetForTests();

private:
    // Waits for the start-up read, then putSecret().
    static QCoro::Task<bool> writeSecret(QString key, std::optional<QString> value);
    // Writes to the credential store (or the file without one); false when refused.
    static QCoro::Task<bool> putSecret(QString key, std::optional<QString> value);
    static QCoro::Task<void> readSecrets();
};
