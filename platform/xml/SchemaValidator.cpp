/*
 * Validates XML text against an XSD with libxml2 and turns the library's error reports into
 * SchemaError records. The constructor parses the schema once and keeps the result in Impl, and
 * validate() parses the document it is given and checks it against that schema. Both register
 * structuredHandler with a local list as its context, so errors arrive through callbacks while
 * libxml2 runs. A schema that fails to load throws nothing: the reason is stored and validate()
 * returns it as its one error.
 */
#include "platform/xml/SchemaValidator.h"

#include <QFile>
#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// outside pv::xml.
static void initSchemaResources() { Q_INIT_RESOURCE(platform_schemas); }

namespace pv::xml {

namespace {

QString resourcePath(const QString &schema)
{
    // The test is case-sensitive: "d112-2025" becomes ":/schemas/d112-2025.xsd", while "x/y.xsd"
    // is opened as given.
    if (schema.endsWith(QLatin1String(".xsd")))
        return schema;
    return QStringLiteral(":/schemas/%1.xsd").arg(schema);
}

void collect(void *context, const _xmlError *error)
{
    auto *out = static_cast<QList<SchemaError> *>(context);
    if (!error)
        return;
    SchemaError e;
    e.line = error->line;
    e.message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    // libxml2 declares the node as void*, so it needs the cast before its name and type can be
    // read.
    if (error->node) {
        const auto *node = static_cast<const xmlNode *>(error->node);
        if (node->name)
            e.element = QString::fromUtf8(reinterpret_cast<const char *>(node->name));
        // Falls back on the line kept in the tree when the error itself carries none.
        if (node->type == XML_ELEMENT_NODE && e.line == 0)
            e.line = static_cast<int>(xmlGetLineNo(node));
    }
    // "Element 'a', attribute 'b': ..." gives b; only the first match in a message counts.
    static const QRegularExpression attr(QStringLiteral("attribute '([^']+)'"));
    const auto m = attr.match(e.message);
    if (m.hasMatch())
        e.attribute = m.captured(1);
    out->append(e);
}

// libxml2 changed the handler's signature (const xmlError * from 2.12).
#if LIBXML_VERSION >= 21200
void structuredHandler(void *context, const xmlError *error) { collect(context, error); }
#else
void structuredHandler(void *context, xmlErrorPtr error) { collect(context, error); }
#endif

}  // namespace

// After construction either schema is set or loadError says why it is null.
struct SchemaValidator::Impl {
    xmlSchemaPtr schema = nullptr;
    QString loadError;
};

SchemaValidator::SchemaValidator(const QString &name) : d(new Impl)
{
    initSchemaResources();
    QFile f(resourcePath(name));
    if (!f.open(QIODevice::ReadOnly)) {
        d->loadError = QStringLiteral("Schema %1 nu poate fi citita").arg(name);
        return;
    }
    const QByteArray text = f.readAll();
    QList<SchemaError> errors;
    // The parser context reads straight from text's buffer, so text must live until xmlSchemaParse
    // returns.
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewMemParserCtxt(text.constData(), text.size());
    xmlSchemaSetParserStructuredErrors(parser, structuredHandler, &errors);
    d->schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!d->schema) {
        d->loadError = QStringLiteral("Schema %1 nu este valida: %2")
                           .arg(name, errors.isEmpty() ? QString() : errors.first().message);
    }
}

SchemaValidator::~SchemaValidator()
{
    if (d->schema)
        xmlSchemaFree(d->schema);
    delete d;
}

bool SchemaValidator::isLoaded() const { return d->schema != nullptr; }
QString SchemaValidator::loadError() const { return d->loadError; }

QList<SchemaError> SchemaValidator::validate(const QByteArray &xml) const
{
    QList<SchemaError> errors;
    if (!d->schema) {
        errors.append({0, {}, {}, d->loadError});
        return errors;
    }
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    xmlSetStructuredErrorFunc(&errors, structuredHandler);
    // No network, no entity expansion: the files are our own or a user's.
    xmlDocPtr doc = xmlCtxtReadMemory(parser, xml.constData(), xml.size(), "declaratie.xml", nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // The handler was set outside this parser and points at a local list; left in place, a later
    // libxml2 error would write to a destroyed object.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (!doc) {
        // Used when the handler collected nothing. The error belongs to the parser context, so it
        // is copied before that is freed.
        const xmlError *last = xmlCtxtGetLastError(parser);
        if (errors.isEmpty() && last)
            collect(&errors, last);
        if (errors.isEmpty())
            errors.append({0, {}, {}, QStringLiteral("Fisierul nu este XML bine format")});
        xmlFreeParserCtxt(parser);
        return errors;
    }
    // An empty list means valid, so reports from a parse that still gave a document must not
    // remain.
    errors.clear();
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(d->schema);
    xmlSchemaSetValidStructuredErrors(valid, structuredHandler, &errors);
    const int rc = xmlSchemaValidateDoc(valid, doc);
    // A nonzero result also covers internal failures that reach no callback; they must not pass as
    // valid.
    if (rc != 0 && errors.isEmpty())
        errors.append({0, {}, {}, QStringLiteral("Fisierul nu respecta schema")});
    xmlSchemaFreeValidCtxt(valid);
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(parser);
    return errors;
}

bool SchemaValidator::hasSchema(const QString &name)
{
    initSchemaResources();
    return QFile::exists(resourcePath(name));
}

}  // namespace pv::xml
