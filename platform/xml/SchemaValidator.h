#pragma once
// Validation of the files written for the tax authority against the
// authority's own XML schemas, shipped inside the program (":/schemas/").
#include <QByteArray>
#include <QList>
#include <QString>

namespace pv::xml {

struct SchemaError {
    int line = 0;        // line of the offending element in the validated text
    QString element;     // local name of the element, when libxml2 names one
    QString attribute;   // attribute named in the message, when there is one
    QString message;     // libxml2's text, one line
};

class SchemaValidator {
public:
    // name: a schema shipped with the program ("d112-2025", "d394-2025", ...)
    // or a path to an .xsd file.
    explicit SchemaValidator(const QString &schema);
    ~SchemaValidator();
    SchemaValidator(const SchemaValidator &) = delete;
    SchemaValidator &operator=(const SchemaValidator &) = delete;

    // False when the schema itself cannot be read; loadError() says why.
    bool isLoaded() const;
    QString loadError() const;

    // Every error of the document (an empty list: valid). A text that is not
    // well-formed XML gives its parse errors.
    QList<SchemaError> validate(const QByteArray &xml) const;

    // Whether the program ships a schema of this name.
    static bool hasSchema(const QString &name);

private:
    struct Impl;
    Impl *d;
};

}  // namespace pv::xml
