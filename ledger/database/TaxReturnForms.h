#pragma once
// The structures of the tax authority's return files (root element,
// namespace, each element's attributes in order, required or not, number
// or text), one per form, and the form in force for a period: a return is
// written in the form of its period, attribute by attribute.
//
// FormXmlWriter writes elements of a form from attribute values by name:
// an attribute the form does not have is left out (a newer form's rate
// that an older one lacks), a required one with no value is written as 0
// (numbers) or empty (texts), the rest in the form's order. Each element
// is one line of text, as the returns' procedures hand their files over;
// a root that gets no child element is written empty ("<root .../>"): the
// forms whose root holds only attributes admit no text in it, not even a
// line end.
//
// A text XML 1.0 cannot carry (pv::fmt::XmlForbiddenChar: control
// characters other than tab and line ends, U+FFFE, U+FFFF, a lone
// surrogate) is refused with a database error that names the record it
// came from and the attribute, never written: the authority would refuse
// the whole file as not well-formed.

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace pv::ledger {

struct FormAttribute {
    const char* name;
    bool required;
    bool number;
};

struct FormElement {
    const char* name;
    const FormAttribute* attributes;
    int count;
};

struct TaxReturnForm {
    const char* root;
    const char* ns;
    const FormElement* elements;
    int count;
    // nullptr when the form has no element of that name.
    const FormElement* element(const char* name) const;
};

// The form of a return whose period starts on `start`; throws
// pv::db::DbError when no form of the return covers that period.
const TaxReturnForm& D394FormFor(const QDate& start);
// The VAT rates a D394 form can state (its list of `cota`).
QList<int> D394FormRates(const TaxReturnForm& form);
// The form a D394 of the period from `start` to `end` holding operations
// at `rates` is written in: the form in force at the period's start when it
// can state every rate; otherwise, for a period that spans a change of
// form (the third quarter of 2025: 19 % in July, 21 % from August), the
// form in force within the period that can. Throws pv::db::DbError naming
// the rate when no form of the period can state it.
const TaxReturnForm& D394FormFor(const QDate& start, const QDate& end, const QList<int>& rates);
const TaxReturnForm& D300FormFor(const QDate& start);
const TaxReturnForm& D390FormFor(const QDate& start);

using FormValues = QMap<QString, QString>;

class FormXmlWriter {
public:
    explicit FormXmlWriter(const TaxReturnForm& form);
    // The XML declaration and the root element with its namespace.
    // `record` names, for an error, where the values come from ("antetul
    // declaratiei 12", "partenerul Alfa SRL").
    void open(const FormValues& values, const QString& record = QString());
    // An element with no children (nothing when the form lacks it).
    void element(const char* name, const FormValues& values, const QString& record = QString());
    // An element whose children follow, up to close(name).
    void begin(const char* name, const FormValues& values, const QString& record = QString());
    void end(const char* name);
    // Closes the root; the lines of the file.
    QStringList finish();

private:
    QString attributes(const FormElement& e, const FormValues& values, const QString& record) const;

    const TaxReturnForm& m_form;
    QStringList m_lines;
    bool m_rootOnly = false;
};

// XML text escaping of an attribute value. A character XML 1.0 cannot carry
// raises a database error naming `record` and `attribute` (when given).
QString XmlAttributeText(const QString& value, const QString& record = QString(), const QString& attribute = QString());

} // namespace pv::ledger
