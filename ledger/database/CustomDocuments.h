#pragma once
// User-defined document types with numbered versions (_C_TipDocumentCustom,
// _C_TipDocumentCustomVersion, _C_DocumentCustomField) and their documents
// (_C_Document, _C_DocumentCustom and the tables made per version).
//
// Procedures:
//   _C_CreateCustomDocTables @IdTipDocumentCustom
//       makes (or completes with missing columns) the tables of every
//       version of the type: ZZZ_Cust_C_Document_<version> (IdDocumentC and
//       one column per header field) and ZZZ_Cust_C_ElemDocument_<version>
//       (IdElemDocumentC and one column per line field). Every field is
//       checked first (CheckCustomField): nothing is made for a type with
//       one bad field.
//   _C_StergeTipDocumentCustom @IdTipDocumentCustom
//       deletes the type (versions, fields, its dictionary element and its
//       accounting document type) and drops its per-version tables; refused
//       while any document of the type exists.
//   _C_Contare_DocumentC @IdDocumentC, @Procedura
//       removes the document's earlier notes and, for a confirmed document
//       that is not cancelled, runs the posting procedure named (only a
//       registered "_C_Contare_DG_..." procedure is run) with @IdDocumentC.
//   _C_Contare_DG_Standard @IdDocumentC
//       one note of the document's lines: a line field ContDebit, ContCredit
//       and Valoare each (Explicatie when the version has it), dated and
//       numbered as the document, of the type's accounting document type.
//   _C_ProceduriContareDG
//       rows Name: the posting procedures a version may name.
//   _C_StergeNoteDocumentC @IdDocumentC
//       removes the document's notes (a document deleted keeps none).

#include <QString>

namespace pv::db {
class Connection;
}

namespace pv::ledger {

// The column definition of a field: its code checked as an identifier
// (a letter, then letters, digits or '_', at most 63, neither a column the
// shared document tables already have nor an SQL word) and its type one of
// the accepted server types, with its length for texts. Throws DbError
// naming the field otherwise.
QString CustomFieldColumn(const QString& cod, const QString& tip, int lungime);

void RegisterCustomDocumentProcedures();

// The demo company's type "Document intern cheltuieli" (header fields
// Referinta and Locatie, the latter picked from the active locations; line fields ContDebit, ContCredit, Valoare and Explicatie,
// posted by _C_Contare_DG_Standard) with one confirmed, posted document.
void LoadCustomDocumentsDemo(pv::db::Connection& con);

} // namespace pv::ledger
