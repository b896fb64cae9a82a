/*
 * Keeps one process-wide table of reader functions, keyed by lower-cased element name and guarded
 * by a mutex.
 */
#include "framework/data/FormElements.h"

#include <QHash>
#include <mutex>

namespace pv {

namespace {
std::mutex formElementsMutex;
QHash<QString, FormElementReader>& formElementReaders()
{
    static QHash<QString, FormElementReader> readers;
    return readers;
}
} // namespace

void RegisterFormElement(const QString& element, const FormElementReader& reader)
{
    std::lock_guard<std::mutex> lock(formElementsMutex);
    formElementReaders().insert(element.toLower(), reader);
}

FormElementReader FindFormElement(const QString& element)
{
    std::lock_guard<std::mutex> lock(formElementsMutex);
    // Returns a copy, so the reader runs after the lock is released and may itself register
    // elements.
    return formElementReaders().value(element.toLower());
}

} // namespace pv
