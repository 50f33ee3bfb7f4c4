#include "core/api/json_decode.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>
#include <map>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

// Deeper text is left to QJsonDocument (its own limit is 1024), keeping this recursion shallow.
constexpr int kMaxDepth = 256;

class Decoder
{
public:
    explicit Decoder(QByteArrayView text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    std::optional<QVariantMap> run()
    {
        blanks();
        if (!take('{'))
            return std::nullopt;
        // Checked once here, so each text below converts without checking again.
        if (!QByteArrayView(m_p, m_end - m_p).isValidUtf8())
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
    // models, dates): one QString per distinct text, shared.
    QHash<QByteArrayView, QString> m_keys;
    QHash<QByteArrayView, QString> m_values;
    static constexpr qsizetype kShortValue = 24;
    static constexpr qsizetype kMaxValues = 4096;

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

    // After "{". The fields are read in document order, then handed to the map in key order
    // (each insert at the end: no search, no detach check). Rows of a list have the same keys
    // in the same order, so the key order found for the last object at a depth is reused.
    bool objectBody(QVariantMap &result, int depth)
    {
        blanks();
        if (take('}'))
            return true;
        QVarLengthArray<std::pair<QString, QVariant>, 24> fields;
        for (;;) {
            blanks();
            QString key;
            if (!keyText(key))
                return false;
            blanks();
            if (!take(':'))
                return false;
            QVariant v;
            if (!value(v, depth))
                return false;
            fields.emplace_back(std::move(key), std::move(v));
            blanks();
            if (take(','))
                continue;
            if (!take('}'))
                return false;
            break;
        }
        const QVarLengthArray<int, 24> &order = keyOrder(fields, depth);
        std::map<QString, QVariant> out;
        for (const int i : order) {
            auto &[key, v] = fields[i];
            if (!out.empty() && std::prev(out.end())->first == key)
                std::prev(out.end())->second = std::move(v); // a repeated key keeps its last value
            else
                out.emplace_hint(out.end(), std::move(key), std::move(v));
        }
        result = QVariantMap(std::move(out));
        return true;
    }

    struct Order
    {
        QList<QString> keys; // shared texts: compared by address first
        QVarLengthArray<int, 24> order;
    };
    std::array<Order, 8> m_orders;
    QVarLengthArray<int, 24> m_order;

    // Indexes of `fields` by key (equal keys in document order).
    const QVarLengthArray<int, 24> &keyOrder(const QVarLengthArray<std::pair<QString, QVariant>, 24> &fields,
                                             int depth)
    {
        Order *cached = depth < int(m_orders.size()) ? &m_orders[depth] : nullptr;
        if (cached && cached->keys.size() == fields.size()) {
            bool same = true;
            for (qsizetype i = 0; same && i < fields.size(); ++i) {
                const QString &a = cached->keys.at(i);
                const QString &b = fields[i].first;
                same = a.constData() == b.constData() ? a.size() == b.size() : a == b;
            }
            if (same)
                return cached->order;
        }
        QVarLengthArray<int, 24> &order = cached ? cached->order : m_order;
        order.resize(fields.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&fields](int a, int b) { return fields[a].first < fields[b].first; });
        if (cached) {
            cached->keys.clear();
            for (const auto &f : fields)
                cached->keys.append(f.first);
        }
        return order;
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
            if (!objectBody(m, depth + 1))
                return false;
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
        out = d;
        return true;
    }

    // A key: plain keys (no escapes) are looked up by their bytes and shared.
    bool keyText(QString &out)
    {
        if (m_p == m_end || *m_p != '"')
            return false;
        const char *start = m_p + 1;
        const char *q = start;
        while (q != m_end && *q != '"' && *q != '\\' && static_cast<unsigned char>(*q) >= 0x20)
            ++q;
        if (q != m_end && *q == '"') {
            const QByteArrayView raw(start, q - start);
            auto it = m_keys.constFind(raw);
            if (it == m_keys.constEnd()) {
                if (!utf8(raw, out))
                    return false;
                it = m_keys.insert(raw, out);
            }
            out = *it;
            m_p = q + 1;
            return true;
        }
        return string(out);
    }

    // The whole text is valid UTF-8 (checked in run()).
    static bool utf8(QByteArrayView raw, QString &out)
    {
        out = QString::fromUtf8(raw);
        return true;
    }

    // A value text without escapes; short ones are shared.
    bool plainValue(QByteArrayView raw, QString &out)
    {
        if (raw.size() > kShortValue)
            return utf8(raw, out);
        auto it = m_values.constFind(raw);
        if (it != m_values.constEnd()) {
            out = *it;
            return true;
        }
        utf8(raw, out);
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

    bool string(QString &out)
    {
        ++m_p; // the opening quote
        const char *run = m_p;
        QString built;
        bool escaped = false;
        while (m_p != m_end) {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                if (!escaped)
                    return plainValue(QByteArrayView(run, m_p++ - run), out);
                QString tail;
                if (!utf8(QByteArrayView(run, m_p - run), tail))
                    return false;
                built += tail;
                ++m_p;
                out = std::move(built);
                return true;
            }
            if (c < 0x20)
                return false;
            if (c != '\\') {
                ++m_p;
                continue;
            }
            QString part;
            if (!utf8(QByteArrayView(run, m_p - run), part))
                return false;
            built += part;
            escaped = true;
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
            run = m_p;
        }
        return false;
    }
};

} // namespace

std::optional<QVariantMap> JsonDecode::object(QByteArrayView text)
{
    return Decoder(text).run();
}
