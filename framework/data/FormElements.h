#pragma once
// Elements of a form resource that a higher layer reads itself. The loader
// (Resource.h) knows the components of business objects and forms; a form
// part that is built from data of its own format (the document head of the
// document forms, read as page-description nodes by framework/forms)
// registers a reader for its element name here. The reader gets the form,
// the stream standing on the element, and the file for its errors; it reads
// the element to its end.

#include <QString>
#include <functional>

class QObject;
class QXmlStreamReader;

namespace pv {

using FormElementReader = std::function<void(QObject* form, QXmlStreamReader& xml, const QString& file)>;

// Registers (or replaces) the reader of a form resource's element.
void RegisterFormElement(const QString& element, const FormElementReader& reader);
// The reader of an element name (compared without case); empty when none.
FormElementReader FindFormElement(const QString& element);

} // namespace pv
