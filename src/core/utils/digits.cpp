#include "core/utils/digits.h"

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
} // namespace

QString toLatinDigits(const QString &text)
{
    // Most texts have nothing to change: one quick pass, and the text itself comes back.
    const char16_t *begin = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = begin + text.size();
    const char16_t *p = begin;
    while (p != end && !(*p >= 0x0660 && *p <= 0x06F9 && _latin(*p)))
        ++p;
    if (p == end)
        return text;
    QString out(text.constData(), text.size());
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = p - begin; i < out.size(); ++i)
        if (const char16_t r = _latin(o[i]))
            o[i] = r;
    return out;
}
