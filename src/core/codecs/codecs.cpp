/*
 * Loads the codec module on first use and passes encoding and PDF calls to the function table it
 * returns. Both public functions go through _loaded(), which tries the load once and keeps either
 * the table or the reason it failed, so a failure lasts for the life of the process. The reason is
 * copied to `error` only where the caller gave one.
 */
#include "core/codecs/codecs.h"

#include "core/utils/log.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <mutex>

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#endif

namespace {
// The folder of the library this code is in: the module sits next to it.
QString _ownFolder()
{
#if __has_include(<dlfcn.h>)
    Dl_info info{};
    // dladdr finds the library that contains this function's own address; it returns 0 when there
    // is no match.
    if (dladdr(reinterpret_cast<const void *>(&_ownFolder), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return {};
}

struct Loaded
{
    const Codecs::Api *api = nullptr;
    QString error;
};

const Loaded &_loaded()
{
    static Loaded loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        // Loaded once for the life of the process: the library stays loaded when the QLibrary
        // object goes (documents refer to its code).
        QLibrary lib(QDir(_ownFolder()).filePath(QStringLiteral("morvelta_codecs")));
        using Entry = const Codecs::Api *(*)();
        // resolve() loads the library itself and gives null when the library or the symbol is
        // missing.
        const auto entry = reinterpret_cast<Entry>(lib.resolve(Codecs::ApiSymbol));
        const Codecs::Api *api = entry ? entry() : nullptr;
        if (!api) {
            loaded.error = QStringLiteral("the code and PDF module could not be loaded: ") + lib.errorString();
        } else if (api->version != Codecs::ApiVersion) {
            loaded.error = QStringLiteral("the code and PDF module is of another version (%1, expected %2)")
                               .arg(api->version)
                               .arg(Codecs::ApiVersion);
        } else {
            // Stored only after the version matched, so a table of another version is never called
            // through.
            loaded.api = api;
            return;
        }
        qCWarning(lcPrint).noquote() << loaded.error;
    });
    return loaded;
}
} // namespace

Codecs::Matrix Codecs::encode(Kind kind, const QString &text, int qrEccLevel, QString *error)
{
    Matrix out;
    const Loaded &l = _loaded();
    if (!l.api) {
        if (error)
            *error = l.error;
        return out;
    }
    // Matrix::at() indexes `bits` without a bounds check, so the size must match exactly: a 21 by
    // 21 code needs 441 entries.
    QString why;
    if (!l.api->encode(kind, text, qrEccLevel, &out, &why) || out.isEmpty()
        || out.bits.size() != std::size_t(out.width) * std::size_t(out.height)) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("the text could not be encoded") : why;
        // A fresh matrix, since `out` may be partly filled.
        return {};
    }
    return out;
}

std::unique_ptr<Codecs::PdfDoc> Codecs::openPdf(const QByteArray &bytes, QString *error)
{
    const Loaded &l = _loaded();
    if (!l.api) {
        if (error)
            *error = l.error;
        return nullptr;
    }
    QString why;
    std::unique_ptr<PdfDoc> doc(l.api->openPdf(bytes, &why));
    if (!doc && error)
        *error = why;
    return doc;
}
