#include "core/api/json_decode.h"

#include "core/utils/amounts.h"
#include "core/utils/json_read.h"

#include <QHash>
#include <QtEndian>
#include <QString>
#include <QVariantList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <numeric>
#include <map>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

// Deeper text is left to QJsonDocument (its own limit is 1024), keeping this recursion shallow.
constexpr int kMaxDepth = 256;

constexpr quint64 kOnes = 0x0101010101010101ull;
constexpr quint64 kHighs = 0x8080808080808080ull;

// The bytes of eight that are '"', '\\' or control bytes, as their top bits. Exact for "any";
// above a true hit a byte may be marked falsely, so the lowest mark is the first hit.
inline quint64 stops(quint64 w)
{
    const quint64 quote = w ^ (kOnes * '"');
    const quint64 slash = w ^ (kOnes * '\\');
    return (((quote - kOnes) & ~quote) | ((slash - kOnes) & ~slash) | ((w - kOnes * 0x20) & ~w)) & kHighs;
}

// The first '"', '\\' or control byte from p on (or end), eight bytes at a step; `high` is set
// when a byte of 0x80 or above was passed (text that needs UTF-8 checking and decoding).
inline const char *plainRun(const char *p, const char *end, bool &high)
{
    quint64 seen = 0;
    while (end - p >= 8) {
        const quint64 w = qFromLittleEndian<quint64>(p); // the first byte lowest
        if (const quint64 hit = stops(w)) {
            const int at = std::countr_zero(hit) / 8;
            if (at)
                seen |= w << (64 - 8 * at);
            if (seen & kHighs)
                high = true;
            return p + at;
        }
        seen |= w;
        p += 8;
    }
    unsigned char tail = 0;
    while (p != end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20)
            break;
        tail |= c;
        ++p;
    }
    if ((seen & kHighs) || (tail & 0x80))
        high = true;
    return p;
}

// Short keys: compared here rather than through a memcmp call.
inline bool sameBytes(const char *a, const char *b, qsizetype n)
{
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        quint64 x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y)
            return false;
    }
    for (; n > 0; --n)
        if (*a++ != *b++)
            return false;
    return true;
}

// UTF-8 bytes to text in one pass, as QString::fromUtf8 gives it (a byte-order mark at the
// start is dropped unless `keepMark`), refusing what QUtf8 counts invalid: stray continuation
// bytes, overlong forms, surrogates, code points past U+10FFFF and cut sequences.
bool utf8Text(QByteArrayView raw, QString &out, bool keepMark = false)
{
    QString s(raw.size(), Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(s.data());
    char16_t *o = begin;
    const auto *p = reinterpret_cast<const unsigned char *>(raw.data());
    const auto *const end = p + raw.size();
    if (!keepMark && raw.startsWith("\xEF\xBB\xBF"))
        p += 3;
    while (p != end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            *o++ = b;
            ++p;
        } else if (b < 0xC2) {
            return false;
        } else if (b < 0xE0) {
            if (end - p < 2 || (p[1] & 0xC0) != 0x80)
                return false;
            *o++ = char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (b < 0xF0) {
            if (end - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80)
                return false;
            const char32_t c = char32_t((b & 0x0F) << 12) | char32_t((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
                return false;
            *o++ = char16_t(c);
            p += 3;
        } else if (b < 0xF5) {
            if (end - p < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80)
                return false;
            const char32_t c = char32_t((b & 0x07) << 18) | char32_t((p[1] & 0x3F) << 12)
                             | char32_t((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            if (c < 0x10000 || c > 0x10FFFF)
                return false;
            *o++ = QChar::highSurrogate(c);
            *o++ = QChar::lowSurrogate(c);
            p += 4;
        } else {
            return false;
        }
    }
    s.truncate(o - begin);
    out = std::move(s);
    return true;
}

class Decoder
{
public:
    explicit Decoder(QByteArrayView text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    std::optional<QVariantMap> run()
    {
        blanks();
        if (!take('{'))
            return std::nullopt;
        QVariantMap out;
        if (!objectBody(out, 1))
            return std::nullopt;
        blanks();
        if (m_p != m_end)
            return std::nullopt;
        return out;
    }

private:
    const char *m_p;
    const char *m_end;
    // Rows of a list repeat the same keys, and many short values (statuses, currencies,
    // models, dates): one QString per distinct text, shared. The bytes are checked as UTF-8
    // when first converted; bytes outside texts are ASCII or a syntax error.
    QHash<QByteArrayView, QString> m_keys;
    QHash<QByteArrayView, QString> m_values;
    static constexpr qsizetype kShortValue = 24;
    static constexpr qsizetype kMaxValues = 4096;

    struct Field
    {
        QString key; // left empty while it is the shape's key at the same place
        QByteArrayView raw; // the key's bytes as written; null when it had escapes
        QVariant value;
        // A plain key written with a byte-order mark first: `key` is without it.
        bool marked() const { return raw.startsWith("\xEF\xBB\xBF"); }
    };
    using Fields = QVarLengthArray<Field, 24>;

    // The keys of the last object read at a depth. Rows of a list repeat them in the same
    // order: the next object's keys are compared with these bytes, and its map is copied
    // from `blank` (these keys with empty values), so no key is compared or balanced.
    struct Shape
    {
        QVarLengthArray<QByteArrayView, 24> raw; // plain keys, in document order
        QVarLengthArray<QString, 24> keys;
        QVarLengthArray<int, 24> order; // document indexes in key order
        std::map<QString, QVariant> blank; // made when the shape comes back
        bool reusable = false; // all keys plain and distinct
        bool codes = false; // two or more distinct keys, each a currency code
    };
    std::array<Shape, 8> m_shapes;

    void blanks()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }
    bool take(char c)
    {
        if (m_p != m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    bool word(const char *w, qsizetype n)
    {
        if (m_end - m_p < n || std::memcmp(m_p, w, size_t(n)) != 0)
            return false;
        m_p += n;
        return true;
    }

    // The quoted key at m_p when its bytes are `raw`.
    bool sameKey(QByteArrayView raw)
    {
        const qsizetype n = raw.size();
        if (m_end - m_p < n + 2 || m_p[0] != '"' || m_p[n + 1] != '"'
            || !sameBytes(m_p + 1, raw.data(), n))
            return false;
        m_p += n + 2;
        return true;
    }

    // After "{". The fields are read in document order, then handed to the map in key order
    // (each insert at the end: no search, no detach check); a repeated key keeps its last value.
    // With `amounts`, an amount map goes there in document order instead (`result` untouched).
    bool objectBody(QVariantMap &result, int depth, std::optional<Amounts> *amounts = nullptr)
    {
        blanks();
        if (take('}'))
            return true;
        Shape *shape = depth < int(m_shapes.size()) ? &m_shapes[depth] : nullptr;
        const qsizetype known = shape && shape->reusable ? shape->raw.size() : 0;
        bool same = known > 0;
        Fields fields;
        for (;;) {
            blanks();
            const qsizetype i = fields.size();
            Field &f = fields.emplace_back();
            if (!same || i >= known || !sameKey(shape->raw.at(i))) {
                if (same) {
                    spell(fields, *shape, i);
                    same = false;
                }
                if (!keyText(f.key, f.raw))
                    return false;
            }
            blanks();
            if (!take(':'))
                return false;
            if (!value(f.value, depth))
                return false;
            blanks();
            if (take(','))
                continue;
            if (!take('}'))
                return false;
            break;
        }
        if (same && fields.size() == known) {
            if (amounts && shape->codes && allNumbers(fields)) {
                amounts->emplace();
                for (qsizetype i = 0; i < known; ++i)
                    (*amounts)->append(shape->keys.at(i), std::move(fields[i].value));
                return true;
            }
            if (shape->blank.empty()) {
                for (const int i : shape->order)
                    shape->blank.emplace_hint(shape->blank.end(), shape->keys.at(i), QVariant());
            }
            std::map<QString, QVariant> out(shape->blank);
            auto node = out.begin();
            for (const int i : shape->order)
                (node++)->second = std::move(fields[i].value);
            result = QVariantMap(std::move(out));
            return true;
        }
        if (same)
            spell(fields, *shape, fields.size());
        if (std::any_of(fields.cbegin(), fields.cend(), [](const Field &f) { return f.marked(); })) {
            if (shape)
                shape->reusable = false;
            result = marked(fields);
            return true;
        }

        QVarLengthArray<int, 24> order(fields.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&fields](int a, int b) { return fields[a].key < fields[b].key; });
        if (shape)
            keep(*shape, fields, order);
        const bool codes = currencyKeys(fields, order);
        if (shape)
            shape->codes = codes;
        if (amounts && codes && allNumbers(fields)) {
            amounts->emplace();
            for (Field &f : fields)
                (*amounts)->append(f.key, std::move(f.value));
            return true;
        }
        std::map<QString, QVariant> out;
        for (const int i : order) {
            Field &f = fields[i];
            if (!out.empty() && std::prev(out.end())->first == f.key)
                std::prev(out.end())->second = std::move(f.value);
            else
                out.emplace_hint(out.end(), std::move(f.key), std::move(f.value));
        }
        result = QVariantMap(std::move(out));
        return true;
    }

    // QJsonDocument orders and merges the keys as written, the byte-order mark of a plain key
    // included (the last of equal keys stays), and drops that mark only when it hands the
    // keys out: a later key in that order takes the place of an earlier one it now equals.
    static QVariantMap marked(Fields &fields)
    {
        const auto written = [](const Field &f) { return f.marked() ? QChar(0xFEFF) + f.key : f.key; };
        QVarLengthArray<int, 24> order(fields.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return written(fields[a]) < written(fields[b]); });
        std::map<QString, QVariant> out;
        for (qsizetype j = 0; j < order.size(); ++j) {
            Field &f = fields[order[j]];
            if (j + 1 < order.size() && written(fields[order[j + 1]]) == written(f))
                continue;
            out.insert_or_assign(f.key, std::move(f.value));
        }
        return QVariantMap(std::move(out));
    }

    static bool allNumbers(const Fields &fields)
    {
        return std::all_of(fields.cbegin(), fields.cend(),
                           [](const Field &f) { return JsonRead::isNumber(f.value); });
    }

    // Two or more distinct keys, each a currency code (three capitals): with a number for
    // each, an amount map.
    static bool currencyKeys(const Fields &fields, const QVarLengthArray<int, 24> &order)
    {
        if (fields.size() < 2)
            return false;
        for (qsizetype j = 0; j < fields.size(); ++j) {
            const QString &key = fields[j].key;
            if (key.size() != 3)
                return false;
            for (const QChar c : key)
                if (c < u'A' || c > u'Z')
                    return false;
            if (j > 0 && fields[order[j - 1]].key == fields[order[j]].key)
                return false;
        }
        return true;
    }

    // The keys of the first `n` fields, which matched the shape.
    static void spell(Fields &fields, const Shape &shape, qsizetype n)
    {
        for (qsizetype j = 0; j < n; ++j) {
            fields[j].key = shape.keys.at(j);
            fields[j].raw = shape.raw.at(j);
        }
    }

    // This object's keys become the shape of its depth.
    static void keep(Shape &shape, const Fields &fields, const QVarLengthArray<int, 24> &order)
    {
        shape.raw.clear();
        shape.keys.clear();
        shape.blank.clear();
        shape.reusable = true;
        for (const Field &f : fields) {
            shape.reusable = shape.reusable && !f.raw.isNull();
            shape.raw.append(f.raw);
            shape.keys.append(f.key);
        }
        for (qsizetype j = 1; shape.reusable && j < order.size(); ++j)
            shape.reusable = fields[order[j - 1]].key != fields[order[j]].key;
        shape.order = order;
    }

    // After "[".
    bool arrayBody(QVariantList &out, int depth)
    {
        blanks();
        if (take(']'))
            return true;
        for (;;) {
            QVariant v;
            if (!value(v, depth))
                return false;
            out.append(std::move(v));
            blanks();
            if (take(','))
                continue;
            return take(']');
        }
    }

    bool value(QVariant &out, int depth)
    {
        blanks();
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{': {
            if (depth >= kMaxDepth)
                return false;
            ++m_p;
            QVariantMap m;
            std::optional<Amounts> amounts;
            if (!objectBody(m, depth + 1, &amounts))
                return false;
            if (amounts)
                out = QVariant::fromValue(std::move(*amounts));
            else
                out = std::move(m);
            return true;
        }
        case '[': {
            if (depth >= kMaxDepth)
                return false;
            ++m_p;
            QVariantList l;
            if (!arrayBody(l, depth + 1))
                return false;
            out = std::move(l);
            return true;
        }
        case '"': {
            QString s;
            if (!string(s))
                return false;
            out = std::move(s);
            return true;
        }
        case 't':
            if (!word("true", 4))
                return false;
            out = true;
            return true;
        case 'f':
            if (!word("false", 5))
                return false;
            out = false;
            return true;
        case 'n':
            if (!word("null", 4))
                return false;
            out = QVariant::fromValue(nullptr);
            return true;
        default:
            return number(out);
        }
    }

    bool number(QVariant &out)
    {
        const char *start = m_p;
        const char *p = m_p;
        bool whole = true;
        if (p != m_end && *p == '-')
            ++p;
        if (p == m_end)
            return false;
        if (*p == '0') {
            ++p;
        } else if (*p >= '1' && *p <= '9') {
            while (p != m_end && *p >= '0' && *p <= '9')
                ++p;
        } else {
            return false;
        }
        if (p != m_end && *p == '.') {
            whole = false;
            ++p;
            const char *digits = p;
            while (p != m_end && *p >= '0' && *p <= '9')
                ++p;
            if (p == digits)
                return false;
        }
        if (p != m_end && (*p == 'e' || *p == 'E')) {
            whole = false;
            ++p;
            if (p != m_end && (*p == '+' || *p == '-'))
                ++p;
            const char *digits = p;
            while (p != m_end && *p >= '0' && *p <= '9')
                ++p;
            if (p == digits)
                return false;
        }
        m_p = p;
        if (whole) {
            qlonglong n = 0;
            const auto r = std::from_chars(start, p, n);
            if (r.ec == std::errc() && r.ptr == p) {
                out = n;
                return true;
            }
        }
        double d = 0;
        const auto r = std::from_chars(start, p, d);
        if (r.ptr != p || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range))
            return false;
        if (r.ec == std::errc::result_out_of_range)
            d = start[0] == '-' ? -HUGE_VAL : HUGE_VAL;
        if (!std::isfinite(d))
            return false; // QJsonDocument refuses numbers beyond the double range too
        // As QJsonDocument: a whole number that fits 64 bits is an integer however written
        // ("10.0", "1e2", "-0.0").
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && std::trunc(d) == d) {
            out = qlonglong(d);
            return true;
        }
        out = d;
        return true;
    }

    // A key: plain keys (no escapes) are looked up by their bytes and shared; `raw` gets
    // those bytes (null for a key with escapes).
    bool keyText(QString &out, QByteArrayView &raw)
    {
        if (m_p == m_end || *m_p != '"')
            return false;
        const char *start = m_p + 1;
        bool high = false;
        const char *q = plainRun(start, m_end, high);
        if (q != m_end && *q == '"') {
            raw = QByteArrayView(start, q - start);
            auto it = m_keys.constFind(raw);
            if (it == m_keys.constEnd()) {
                if (!text(raw, high, out))
                    return false;
                m_keys.insert(raw, out);
            } else {
                out = *it;
            }
            m_p = q + 1;
            return true;
        }
        raw = QByteArrayView();
        return string(out);
    }

    // Bytes without quote, backslash or control bytes; `high` when any is 0x80 or above. A
    // byte-order mark opening a whole plain text is dropped (QJsonDocument's reading), one
    // opening a part between escapes kept.
    static bool text(QByteArrayView raw, bool high, QString &out, bool keepMark = false)
    {
        if (!high) {
            out = raw.isEmpty() ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
            return true;
        }
        return utf8Text(raw, out, keepMark);
    }

    // A value text without escapes; short ones are shared.
    bool plainValue(QByteArrayView raw, bool high, QString &out)
    {
        if (raw.size() > kShortValue)
            return text(raw, high, out);
        auto it = m_values.constFind(raw);
        if (it != m_values.constEnd()) {
            out = *it;
            return true;
        }
        if (!text(raw, high, out))
            return false;
        if (m_values.size() < kMaxValues)
            m_values.insert(raw, out);
        return true;
    }

    bool hex4(char16_t &unit)
    {
        if (m_end - m_p < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = m_p[i];
            unit = char16_t(unit << 4);
            if (h >= '0' && h <= '9')
                unit |= char16_t(h - '0');
            else if (h >= 'a' && h <= 'f')
                unit |= char16_t(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                unit |= char16_t(h - 'A' + 10);
            else
                return false;
        }
        m_p += 4;
        return true;
    }

    // At the opening quote.
    bool string(QString &out)
    {
        const char *start = ++m_p;
        bool high = false;
        const char *q = plainRun(start, m_end, high);
        if (q != m_end && *q == '"') {
            m_p = q + 1;
            return plainValue(QByteArrayView(start, q - start), high, out);
        }
        return escaped(out);
    }

    // A text with escapes, from its first byte.
    bool escaped(QString &out)
    {
        QString built;
        for (;;) {
            const char *run = m_p;
            bool high = false;
            m_p = plainRun(m_p, m_end, high);
            if (m_p != run) {
                QString part;
                if (!text(QByteArrayView(run, m_p - run), high, part, true))
                    return false;
                built += part;
            }
            if (m_p == m_end || *m_p != '\\') {
                if (m_p == m_end || *m_p != '"')
                    return false; // the end, or a control byte
                ++m_p;
                out = std::move(built);
                return true;
            }
            ++m_p;
            if (m_p == m_end)
                return false;
            switch (*m_p++) {
            case '"': built += u'"'; break;
            case '\\': built += u'\\'; break;
            case '/': built += u'/'; break;
            case 'b': built += u'\b'; break;
            case 'f': built += u'\f'; break;
            case 'n': built += u'\n'; break;
            case 'r': built += u'\r'; break;
            case 't': built += u'\t'; break;
            case 'u': {
                char16_t unit = 0;
                if (!hex4(unit) || QChar::isLowSurrogate(unit))
                    return false;
                built += QChar(unit);
                if (QChar::isHighSurrogate(unit)) {
                    // Only a whole pair; anything odd is left to QJsonDocument.
                    char16_t low = 0;
                    if (!word("\\u", 2) || !hex4(low) || !QChar::isLowSurrogate(low))
                        return false;
                    built += QChar(low);
                }
                break;
            }
            default:
                return false;
            }
        }
    }
};

} // namespace

std::optional<QVariantMap> JsonDecode::object(QByteArrayView text)
{
    return Decoder(text).run();
}
