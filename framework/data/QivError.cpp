#include "framework/data/QivError.h"

namespace pv {

namespace {
Translator& translator()
{
    static Translator t;
    return t;
}
} // namespace

void setTranslator(Translator t)
{
    translator() = std::move(t);
}

QString Translate(const QString& text)
{
    const Translator& t = translator();
    return t ? t(text) : text;
}

void RaiseError(const QString& message)
{
    throw EQivException(Translate(message));
}

void Abort()
{
    throw EAbort();
}

} // namespace pv
