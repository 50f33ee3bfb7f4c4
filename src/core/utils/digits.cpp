#include "core/utils/digits.h"

QString toLatinDigits(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        char16_t r = 0;
        if (c >= 0x0660 && c <= 0x0669)
            r = u'0' + (c - 0x0660);
        else if (c >= 0x06F0 && c <= 0x06F9)
            r = u'0' + (c - 0x06F0);
        else if (c == 0x066B)
            r = u'.';
        else if (c == 0x066C)
            r = u',';
        if (r) {
            if (out.isNull())
                out = text;
            out[i] = QChar(r);
        }
    }
    return out.isNull() ? text : out;
}
