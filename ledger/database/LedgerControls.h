#pragma once
// The ledger's controls over the other documents: the tracking of primary
// documents, the provisions for overdue client invoices, the general
// validations and the pharmacy collection documents.
//
// Procedures:
//   _DeleteDocumentGeneral @IdSpatiu, @IdDocument, @Tip
//       deletes a primary document of the kind named by its posting letter
//       through that kind's own delete procedure (D, DF, MF); any other
//       letter is refused by name, never deleted as another kind.
//   _V_Validari
//       one run of the document checks: a _V_Master row with a _V_Detail
//       row per check that found documents (Status 0 error, 1 warning) and
//       the documents it found; a document a user marked resolved under the
//       same check in the previous run stays resolved.
//   _C_Conteaza_VanzariFarmacii @IdDocFarm
//       writes the accounting note of every line of the pharmacy document
//       that has none: the gross sales of each rate to the cash desk,
//       split into the sales and the VAT they contain (rounded to the cent),
//       and the card collections from the cash desk to the amounts in
//       transit; a line that gives no amount gets no note.
//   _C_DeConteaza_VanzFarmLinie @IdDocFarm, @IdElemDocFarm
//       removes the note of one line.

#include "platform/db/Money.h"

namespace pv::db {
class Connection;
}

namespace pv::ledger {

// The VAT contained in a gross amount at a rate (gross x rate / (100 +
// rate)), to four decimals, a half to the even neighbour.
Money VatInGross(Money gross, int rate);

// The scripts of these controls (230-239 among the ledger's): theirs, not
// the tax returns'.
bool IsLedgerControlScript(int version);

// The demo company's controls: an overdue client invoice with its confirmed
// and posted provision, a pharmacy collection document with its notes, and
// one run of the validations.
void LoadLedgerControlsDemo(pv::db::Connection& con);

// The side of these controls: their procedures and demo rows, after the
// sides whose documents they read (their tables are among the tax
// returns' scripts).
void RegisterLedgerControlsDatabase();

} // namespace pv::ledger
