#pragma once
// The length of a text as the database engines count it: characters (code
// points), not the UTF-16 units a QString holds. An emoji is one character
// of a varchar(n) on both engines, and two units of a QString.

#include <QStringView>

namespace pv::fmt {

inline qsizetype CharacterCount(QStringView text)
{
    qsizetype n = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            --n;
            ++i;
        }
    return n;
}

} // namespace pv::fmt
