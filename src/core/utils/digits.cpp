#include "core/utils/digits.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
char16_t _latin(char16_t c)
{
    if (c >= 0x0660 && c <= 0x0669)
        return u'0' + (c - 0x0660);
    if (c >= 0x06F0 && c <= 0x06F9)
        return u'0' + (c - 0x06F0);
    if (c == 0x066B)
        return u'.';
    if (c == 0x066C)
        return u',';
    return 0;
}

bool _changes(char16_t c)
{
    return c >= 0x0660 && c <= 0x06F9 && _latin(c);
}

// The first unit to change (or end). Every unit to change lies in U+0600..06FF, so a step of
// units none of which has the high byte 0x06 is passed whole.
const char16_t *_first(const char16_t *p, const char16_t *end)
{
#ifdef __SSE2__
    const __m128i highs = _mm_set1_epi16(short(0xFF00));
    const __m128i arabic = _mm_set1_epi16(0x0600);
    while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, highs), arabic))) {
            for (int i = 0; i < 8; ++i)
                if (_changes(p[i]))
                    return p + i;
        }
        p += 8;
    }
#endif
    constexpr quint64 lanes = 0x0001000100010001ull;
    while (end - p >= 4) {
        quint64 w;
        std::memcpy(&w, p, sizeof w);
        const quint64 t = (w & 0xFF00FF00FF00FF00ull) ^ (lanes * 0x0600);
        if ((t - lanes) & ~t & (lanes * 0x8000)) {
            for (int i = 0; i < 4; ++i)
                if (_changes(p[i]))
                    return p + i;
        }
        p += 4;
    }
    while (p != end && !_changes(*p))
        ++p;
    return p;
}
} // namespace

bool needsLatinDigits(QStringView text)
{
    const char16_t *begin = text.utf16();
    return _first(begin, begin + text.size()) != begin + text.size();
}

QString toLatinDigits(const QString &text)
{
    // Most texts have nothing to change: one quick pass, and the text itself comes back.
    const char16_t *begin = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = begin + text.size();
    const char16_t *p = _first(begin, end);
    if (p == end)
        return text;
    QString out(text.constData(), text.size());
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = p - begin; i < out.size(); ++i)
        if (const char16_t r = _latin(o[i]))
            o[i] = r;
    return out;
}
