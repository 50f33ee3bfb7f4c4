/*
 * Writes a record map as compact JSON text and reads it back, refusing values whose type it does
 * not handle. pack() runs _map(), which writes keys with _text() and values with _value(); _map()
 * and _value() call each other for nested maps and pass a depth along. A false from any of them
 * goes straight up, and pack() then gives a null array, the sign by which the constructor and
 * map() know that the map itself is kept.
 */
#include "core/data/packed_record.h"

#include "core/api/json_decode.h"

#include <QVariantList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Below the decoder's own depth limit.
constexpr int kMaxDepth = 200;

// Writes one JSON string. The first pass rejects broken surrogate pairs before a byte goes out and
// notes whether anything needs an escape.
bool _text(QByteArray &out, const QString &s)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(s.constData());
    const qsizetype n = s.size();
    bool plain = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x20 || c == u'"' || c == u'\\') {
            plain = false;
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= n || !QChar::isLowSurrogate(p[i + 1]))
                return false; // a lone half would not come back
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    out += '"';
    if (plain) {
        out += s.toUtf8();
    } else {
        const QByteArray utf8 = s.toUtf8();
        // Working on UTF-8 bytes is enough: the bytes of a multi-byte character are 0x80 or above,
        // so none of them looks like a quote, a backslash or a control code.
        for (const char ch : utf8) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += ch;
            } else if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                // A line feed, 0x0a, ends in the digits 000a: c >> 4 gives 0 and c & 15 gives 10,
                // the digit a.
                const char esc[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                out.append(esc, 6);
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return true;
}

bool _value(QByteArray &out, const QVariant &v, int depth);

bool _map(QByteArray &out, const QVariantMap &m, int depth)
{
    // The outermost map is depth 0, so containers down to depth 200 are written and one at 201
    // fails the whole record.
    if (depth > kMaxDepth)
        return false;
    out += '{';
    bool first = true;
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        if (!first)
            out += ',';
        first = false;
        if (!_text(out, it.key()))
            return false;
        out += ':';
        if (!_value(out, it.value(), depth + 1))
            return false;
    }
    out += '}';
    return true;
}

bool _value(QByteArray &out, const QVariant &v, int depth)
{
    // The type must match exactly: an int would come back as a qlonglong, so it falls to the
    // default and fails the record.
    switch (v.typeId()) {
    case QMetaType::QString:
        return _text(out, v.toString());
    case QMetaType::LongLong: {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v.toLongLong());
        out.append(buf, r.ptr - buf);
        return true;
    }
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return false;
        char buf[40];
        const auto r = std::to_chars(buf, buf + sizeof buf, d); // shortest text that reads back exactly
        if (r.ec != std::errc())
            return false;
        double back = 0; // the decoder must read it back as it is
        const auto b = std::from_chars(buf, r.ptr, back);
        if (b.ec != std::errc() || back != d)
            return false;
        // 3.0 is written as 3 and gets its .0 below; 0.5 and 1e+22 already read as doubles.
        out.append(buf, r.ptr - buf);
        // A whole double written without a point would come back as a qlonglong.
        if (std::find_if(buf, r.ptr, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == r.ptr)
            out += ".0";
        return true;
    }
    case QMetaType::Bool:
        out += v.toBool() ? "true" : "false";
        return true;
    case QMetaType::Nullptr:
        out += "null";
        return true;
    case QMetaType::QVariantMap:
        return _map(out, *static_cast<const QVariantMap *>(v.constData()), depth);
    case QMetaType::QVariantList: {
        if (depth > kMaxDepth)
            return false;
        const QVariantList &l = *static_cast<const QVariantList *>(v.constData());
        out += '[';
        for (qsizetype i = 0; i < l.size(); ++i) {
            if (i)
                out += ',';
            if (!_value(out, l.at(i), depth + 1))
                return false;
        }
        out += ']';
        return true;
    }
    default:
        return false;
    }
}

} // namespace

QByteArray PackedRecord::pack(const QVariantMap &record)
{
    QByteArray out;
    out.reserve(512);
    // A failure can leave half-written text in out, which is dropped here.
    if (!_map(out, record, 0))
        return {};
    out.squeeze();
    return out;
}

PackedRecord::PackedRecord(const QVariantMap &record) : m_json(pack(record))
{
    // An empty record packs to {} and is not null, so m_map is filled only for a refused record.
    if (m_json.isNull())
        m_map = record;
}

QVariantMap PackedRecord::map() const
{
    if (m_json.isNull())
        return m_map;
    return JsonDecode::object(m_json).value_or(QVariantMap());
}
