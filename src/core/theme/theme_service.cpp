#include "core/theme/theme_service.h"
#include "core/utils/log.h"

#include "core/theme/font_family.h"
#include "core/platform/channels.h"
#include "core/storage/app_storage.h"
#include "core/utils/detached.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QResource>
#include <QSet>
#include <QTimer>

#include <future>

#ifdef MV_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {
// Every bundled face: the interface's, the icons' and the documents'. They are registered
// together, before the window exists (see registerFonts).
const QStringList kFaces{QStringLiteral("IBMPlexSans-Bold.ttf"),           QStringLiteral("IBMPlexSans-SemiBold.ttf"),
                         QStringLiteral("IBMPlexSansArabic-Regular.ttf"),  QStringLiteral("IBMPlexSansArabic-SemiBold.ttf"),
                         QStringLiteral("IBMPlexSansArabic-Bold.ttf"),     QStringLiteral("Phosphor.ttf"),
                         QStringLiteral("Phosphor-Bold.ttf"),              QStringLiteral("MorPdf-Regular.ttf"),
                         QStringLiteral("MorPdf-Bold.ttf")};

// A face's bytes. The fonts are stored uncompressed, so they are read where they lie in the
// library, not copied: registering a face and drawing with it then copy nothing.
QByteArray _fontData(const QString &file)
{
    const QResource resource(QStringLiteral(":/fonts/") + file);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()));
    QFile f(resource.fileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The font configuration read ahead (prepareFonts), then the system's faces listed ahead.
std::future<void> &_preparing()
{
    static std::future<void> f;
    return f;
}
std::future<void> &_listing()
{
    static std::future<void> f;
    return f;
}
bool s_prepared = false;

// File -> the families it gave; a file that did not load is absent.
QHash<QString, QStringList> &_loaded()
{
    static QHash<QString, QStringList> loaded;
    return loaded;
}

// Registers the files under ":/fonts" not registered yet; the families they give.
QStringList _register(const QStringList &files)
{
    if (_preparing().valid())
        _preparing().get();
    QHash<QString, QStringList> &loaded = _loaded();
    QStringList families;
    for (const QString &file : files) {
        if (!loaded.contains(file)) {
            const QByteArray data = _fontData(file);
            const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
            if (id < 0) {
                qCWarning(lcTheme).noquote() << "could not load font" << file;
                continue;
            }
            loaded.insert(file, QFontDatabase::applicationFontFamilies(id));
        }
        for (const QString &fam : loaded.value(file))
            if (!families.contains(fam))
                families.append(fam);
    }
    return families;
}

bool _darkOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toMap().value(QStringLiteral("dark")).toBool();
}

QCoro::Task<bool> _querySystemDark()
{
    const QString channel = QString::fromLatin1(Channels::Appearance);
    const QString method = QStringLiteral("current");
    try {
        const QVariant answer = co_await ChannelRegistry::I().invoke(channel, method);
        co_return _darkOf(answer);
    } catch (const PlatformException &e) {
        // No appearance service: light.
        qCDebug(lcTheme).noquote() << "system appearance unavailable:" << e.code();
    }
    co_return false;
}
} // namespace

ThemeService::ThemeService(QObject *parent) : QObject(parent) {}

ThemeService &ThemeService::I()
{
    static auto *instance = new ThemeService();
    return *instance;
}

ThemeService *ThemeService::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

bool ThemeService::resolve(const QString &mode, bool systemDark)
{
    if (mode == QLatin1String("dark"))
        return true;
    if (mode == QLatin1String("auto"))
        return systemDark;
    return false;
}

QString ThemeService::mode() const { return AppStorage::themeMode(); }

QCoro::Task<void> ThemeService::init()
{
    registerFonts();
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QFont f = app->font();
        f.setFamily(FontFamily::text());
        app->setFont(f);
    }

    QObject::disconnect(m_listening);
    m_listening = connect(ChannelRegistry::I().events(QString::fromLatin1(Channels::AppearanceEvents)),
                          &EventChannel::event, this, &ThemeService::onAppearanceEvent);

    QPointer<ThemeService> self(this);
    const bool systemDark = co_await _querySystemDark();
    if (!self)
        co_return;
    m_systemDark = systemDark;
    // The first decision is not a change: no counter, no restart.
    s_isDark = resolve(mode(), m_systemDark);
    emit modeChanged();
}

QCoro::Task<void> ThemeService::setMode(QString mode)
{
    QPointer<ThemeService> self(this);
    co_await AppStorage::setThemeMode(mode);
    if (!self)
        co_return;
    emit modeChanged();
    apply();
}

void ThemeService::chooseMode(const QString &mode) { runDetached(setMode(mode), QStringLiteral("theme")); }

void ThemeService::onAppearanceEvent(const QVariant &value)
{
    m_systemDark = _darkOf(value);
    if (mode() == QLatin1String("auto"))
        apply();
}

void ThemeService::apply()
{
    const bool dark = resolve(mode(), m_systemDark);
    if (dark == s_isDark)
        return;
    s_isDark = dark;
    ++m_revision;
    emit revisionChanged();
    // Restart once the rebuilt root has had its frame.
    QTimer::singleShot(0, this, [this] {
        emit restartRequested();
        if (onRestart)
            onRestart();
    });
}

void ThemeService::prepareFonts()
{
#ifdef MV_HAVE_FONTCONFIG
    if (!_preparing().valid())
        _preparing() = std::async(std::launch::async, [] { FcInit(); });
    s_prepared = true;
#endif
}

QStringList ThemeService::registerFonts()
{
    const QStringList families = _register(kFaces);
    // The first text lists the system's faces; started now, that runs while the window and
    // the interface are made (the font database is thread-safe, and listing adds no face).
    if (s_prepared && !_listing().valid()) {
        _listing() = std::async(std::launch::async, [] { QFontDatabase::families(); });
        // Done before the application object goes, even when it quits before the first frame.
        if (auto *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { _listing().wait(); });
    }
    return families;
}

QStringList ThemeService::registerFonts(QQuickWindow *window)
{
    // Qt Quick marks the window for a font update on every change of the database, done at
    // its next frame: all faces dropped and every text laid out again.
    const bool held = window && QObject::disconnect(qGuiApp, &QGuiApplication::fontDatabaseChanged, window, nullptr);
    const QStringList families = registerFonts();
    if (held)
        QObject::connect(qGuiApp, SIGNAL(fontDatabaseChanged()), window, SLOT(handleFontDatabaseChanged()));
    return families;
}

QStringList ThemeService::fontFamilies(const QString &file)
{
    return _loaded().value(QFileInfo(file).fileName());
}

void ThemeService::resetForTests()
{
    QObject::disconnect(m_listening);
    s_isDark = false;
    m_systemDark = false;
    onRestart = nullptr;
}
