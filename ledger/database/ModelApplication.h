#pragma once
// Applying posting models to an accounting note.
//
// A model without document fields gives one note line per element; a token
// "VA{column.view}" in an element's formula or explanation takes the value
// of that column of that view for the note's primary document. A model with
// document fields is evaluated over the filled-in document (one row per
// document line, with the header's values on every row): each element gives
// one note line per group of rows that agree on the fields its account,
// VAT, journal, currency and rate expressions name.
//
// The expressions are those of PostingExpression; nothing a user types
// becomes part of a statement. The note's business object calls these and
// turns the results into its lines.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace pv::db {
class Connection;
}

namespace pv::ledger {

// The value of "VA{column.view}" for a primary document of kind `tipDoc`
// ("D", "DF", ...): the view must be one of the kind's posting views
// (_vw_C_Contare_<tipDoc>_...) and the column one of its columns, else
// "Atributul column.view nu exista!". Read with bound keys.
QVariant DocumentAttributeValue(pv::db::Connection& con, const QString& tipDoc, const QString& column,
                                const QString& view, int idSpatiu, int idDocument);

// A formula of a model element evaluated for the note's primary document
// (its "VA{...}" tokens resolved as above). A note without document
// (idDocument 0) cannot resolve a token: the result is null.
QVariant EvalDocumentFormula(pv::db::Connection& con, const QString& formula, const QString& tipDoc, int idSpatiu,
                             int idDocument);

// A text with "VA{...}" tokens replaced by their values; a text without a
// token is returned as it is.
QString ExpandDocumentText(pv::db::Connection& con, const QString& text, const QString& tipDoc, int idSpatiu,
                           int idDocument);

// The filled-in document of a model with fields.
struct ModelDocumentValues {
    int idDocumentDefVersion = 0;
    QHash<QString, QVariant> header;         // by field Cod (lower case)
    QList<QHash<QString, QVariant>> lines;   // by field Cod (lower case)
};

// One line a model gives.
struct ModelLine {
    QString debit, credit;
    QVariant suma, codTVA, jurnal, valuta, curs;
    int idElemModelContare = 0;
    // Models without fields: the element's explanation (its "VA{...}"
    // tokens resolved), partners of the two sides (0 when the element has
    // none, not the note's), journals, and the value formula kept when it
    // could not be evaluated (a note without primary document).
    QString explicatie, cod, formula;
    QVariant idPartenerDebit, idPartenerCredit, idJurnalDebit, idJurnalCredit;
};

// The lines of a model without document fields for a note: one per element
// whose location is empty or the working location, in element order. The
// element's formulas are evaluated for the note's primary document (kind
// `tipDoc`, key idSpatiu / idDocument; idDocument 0 when it has none): a
// formula of the debit or credit account, VAT option or journal takes the
// place of the element's own; the currency (of both sides) is the formula's,
// else the model's; the rate only the formula's. A currency, journal or
// rate that is not a number is refused.
QList<ModelLine> LinesOfModelWithoutFields(pv::db::Connection& con, int idModelContare, int idLocatie,
                                           const QString& tipDoc, int idSpatiu, int idDocument);

// The lines of a model with document fields for the filled-in document,
// the note's working location and partner. Throws DbError with a plain
// message ("Nu s-a gasit versiunea modelului!", an unknown field, a value
// expression naming a field its group does not hold, ...).
QList<ModelLine> RecalculateFromModel(pv::db::Connection& con, int idModelContare, const ModelDocumentValues& doc,
                                      int idLocatie, const QVariant& idPartener);

// The lines a model gives for a user-defined document of the definition
// `idDocumentCont`: as above, but each element's value is the definition's
// formula for it (_C_DocumentDefXElemModel; an element without one gives
// nothing) and its accounts are the element's symbols. The document's
// fields are those of its version (doc.idDocumentDefVersion); a document
// with header fields only is evaluated as one row.
QList<ModelLine> RecalculateFromDefinition(pv::db::Connection& con, int idModelContare, int idDocumentCont,
                                           const ModelDocumentValues& doc, int idLocatie, const QVariant& idPartener);

// The model's active version; 0 when it has none.
int ActiveModelVersion(pv::db::Connection& con, int idModelContare);

// One field of a model version (_C_DocumentDefField), in field order.
struct ModelField {
    int idField = 0;
    QString cod, nume, tip; // tip as stored ("varchar", "numeric", "DateTime", ...)
    bool multiplu = false;  // a line field (one value per document line)
    bool mandatory = false;
    int lookupId = 0;       // 0: no drop-down list
};
QList<ModelField> ModelVersionFields(pv::db::Connection& con, int idDocumentDefVersion);

// Reads and writes a note's model document (_C_Document, _C_ElemDocument
// and the field values), by the document's IdDocumentC. Write replaces the
// lines and values; values of "DateTime" fields are stored as ISO dates.
ModelDocumentValues ReadModelDocument(pv::db::Connection& con, int idDocumentC);
void WriteModelDocument(pv::db::Connection& con, int idDocumentC, const ModelDocumentValues& doc);
// Replaces only the lines of a document (its header values stay).
void WriteDocumentLines(pv::db::Connection& con, int idDocumentC, int idDocumentDefVersion,
                        const QList<QHash<QString, QVariant>>& lines);

// The "VA{column.view}" tokens offered to the formulas of a model of the
// accounting document type: the columns (not named "Id...") of the posting
// views of the kind code of the type's primary document types (the first
// pair found). Empty when the type has no primary document types.
QStringList DocumentAttributeChoices(pv::db::Connection& con, int idTipDocumentContabil);

// The drop-down list of a lookup field (_C_FieldLookup): pairs of the key
// column's and the display column's values, distinct, in the order column's
// order. The table (or view) and the columns must exist in the catalogue and
// are used in its spelling; the condition is an expression over the table's
// columns (PostingExpression), applied to the rows read, never a statement
// text. Throws DbError naming what does not exist.
QList<QPair<QVariant, QVariant>> LookupFieldRows(pv::db::Connection& con, int lookupId);

void registerModelProcedures();

} // namespace pv::ledger
