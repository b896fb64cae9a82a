/*
 * Keeps the payment and collection family as constant tables and answers lookups on them. A caller
 * finds a kind's row by name or by transaction type, passes the row's sens to PaymentSideOf for
 * what the two sides do differently, and can hand that side to AllocatedSumOf for an SQL
 * expression to embed in a statement. No query runs here; the functions return only references,
 * pointers or text. The shared state is a few function-local statics, built at the first call and
 * constant afterwards, so no call has to come before another. The order of the rows matters,
 * because the lookup by type takes the first match.
 */
#include "payments/database/PaymentKinds.h"

namespace pv::payments {

// Picks one of two constant descriptions and returns it by reference. Both are static, so a caller
// may keep the reference instead of copying the struct.
const PaymentSide& PaymentSideOf(char sens)
{
    // The values are positional and follow the field order of PaymentSide. The invoice types are
    // one piece of SQL text for an "in (...)" list, so an added type needs its comma inside the
    // literal. The lists of the two sides overlap: -1022 and -120003 stand in both, so an
    // invoice's type alone does not always tell its side.
    static const PaymentSide payment{'O', "_DocPlataXFactIn", "_DocPlataXFactInMomentOperare", "_vwFacturaFurnRestDePlataTotal",
                                     "819, -354, -1023, -110115, -120001, -300004, -300006, -1022, 10935, -300044, -120003",
                                     "401", "F", 0.05};
    // The two sides have different limits for an open invoice: a rest of 0.03 is above the 0.005
    // used here but not above the 0.05 of a payment. Code that tests for open invoices must
    // therefore take restAbove from the side it works on.
    static const PaymentSide collection{'I', "_DocIncasareXFactOut", "_DocIncasareXFactOutMomentOperare",
                                        "_vwFacturaRestDePlataTotal",
                                        "802, -1005, -120002, -1030, -1022, -300001, -300014, -120003, -300013", "411", "C",
                                        0.005};
    // Only an exact 'I' selects the collection side. Any other character, a lowercase 'i'
    // included, gives the payment side without an error.
    return sens == 'I' ? collection : payment;
}

// Builds a scalar SQL expression from two correlated subqueries, one over the side's allocation
// table and one over the amounts typed on the invoice. The alias is inserted as plain text and
// must name a row source of the enclosing statement that has IdSpatiu and IdDocument. It must not
// be SumA, SumD or SumP: the inner tables would capture it, and the conditions would compare a
// column with itself instead of picking one invoice.
QString AllocatedSumOf(const PaymentSide& side, const QString& alias)
{
    // The payments or collections typed on the invoice itself.
    const char* typed = side.sens == 'I' ? "_FacturaXIncasare" : "_FacturaXPlata";
    // Each sum has its own coalesce because a sum over no rows is NULL, and NULL plus a number is
    // NULL: an invoice with 25 typed and nothing allocated would otherwise give NULL, not 25. The
    // join to _DocumentFinanciar drops the allocations of cancelled documents; typed amounts have
    // no such test. With 100 allocated by a valid document, 40 by a cancelled one and 25 typed,
    // the result is 125. Keeping the sums in separate subqueries stops the rows of one table from
    // multiplying those of the other.
    return QStringLiteral("(coalesce((select sum(SumA.Valoare) from %1 SumA inner join _DocumentFinanciar SumD on SumD.IdSpatiu = "
                          "SumA.IdSpatiu and SumD.IdDocumentFinanciar = SumA.IdDocumentFinanciar where SumA.IdSpatiu = %3.IdSpatiu "
                          "and SumA.IdDocument = %3.IdDocument and SumD.IsAnulat = 0), 0) + coalesce((select sum(SumP.Valoare) "
                          "from %2 SumP where SumP.IdSpatiu = %3.IdSpatiu and SumP.IdDocument = %3.IdDocument), 0))")
        .arg(QLatin1String(side.allocationTable), QLatin1String(typed), alias);
}

// Returns the whole table by reference, one row per kind. The lookups below scan this same list,
// so a new row is found by them without further registration.
const QList<PaymentKind>& PaymentKinds()
{
    // Rows are filled by position, and the three flags after the name are bank, askRest and
    // allowNegative, easily swapped unnoticed. Trailing fields left out take the defaults of
    // PaymentKind, so setting a late one means writing those before it: the cost-centre row spells
    // out false, nullptr, false, nullptr to reach its desk account 5311. An unnamed counter
    // account means the side's partner account: the netting row has 401 as its money account and
    // side 'I', whose partner account is 411, which gives the pair 401 against 411.
    static const QList<PaymentKind> kinds{
        {"TFBODocFinPlataBanca", "TFFDocFinPlataBanca", "Plati prin banca", "acPlataBanca", TipPlataBanca, 'O', "Plata banca",
         true, true, false, "5121"},
        {"TFBODocFinIncasareBanca", "TFFDocFinIncasareBanca", "Incasari prin banca", "acIncasariBanca", TipIncasareBanca, 'I',
         "Incasare banca", true, true, false, "5121"},
        {"TFBODocFinIncasareInchidereBO", "TFFDocFinIncasareInchidereBO", "Incasare BO client", "acIncasareInchidereBO",
         TipIncasareInchidereBO, 'I', "Inchidere BO client", true, false, false, "5121", "TFBODocFinInchidereBO",
         "TFFDocFinInchidereBO"},
        {"TFBODocFinPlataInchidereBO", "TFFDocFinPlataInchidereBO", "Plata BO furnizor", "acPlataInchidereBO",
         TipPlataInchidereBO, 'O', "Inchidere BO furnizor", true, false, false, "5121", "TFBODocFinInchidereBO",
         "TFFDocFinInchidereBO"},
        // Settlements without money moving: a receivable assigned to a third
        // party (its debt booked on 461), a client invoice netted with a
        // supplier invoice (one screen document, two financial rows; the
        // posting of the pair is 401 against 411), and the financial
        // discounts and credit notes, each both a financial document and an
        // invoice (667 given to a client, 767 received from a supplier).
        {"TFBODocFinanciarIncasareCesiune", "TFFDocFinanciarIncasareCesiune", "Cesiune client", "acIncasareCesiune",
         TipCesiuneClient, 'I', "Cesiune client", false, false, true, "461"},
        {"TFBODocFinanciarCompensare", "TFFDocFinanciarCompensare", "Compensare furnizori clienti", "acCompensare",
         TipCompensare, 'I', "Compensare facturi", false, false, false, "401"},
        {"TFBODocFinIncasareCreditNota", "TFFDocFinIncasareCreditNota", "Factura Discount Financiar client",
         "acIncasareCreditNota", TipDiscountClient, 'I', "Factura discount financiar client", false, false, false, "667"},
        {"TFBODocFinIncasareCreditNotaFactura", "TFFDocFinIncasareCreditNotaFactura", "Credit nota factura client",
         "acIncasareCreditNotaFactura", TipCreditNotaClient, 'I', "Credit nota factura client", false, false, false, "667"},
        {"TFBODocFinPlataCreditNota", "TFFDocFinPlataCreditNota", "Factura discount financiar furnizor", "acPlataCreditNota",
         TipDiscountFurnizor, 'O', "Factura discount financiar furnizor", false, false, false, "767"},
        {"TFBODocFinPlataCreditNotaFactura", "TFFDocFinPlataCreditNotaFactura", "Credit nota factura furnizor",
         "acCreditNotaFacturaFurnizor", TipCreditNotaFurnizor, 'O', "Credit nota factura furnizor", false, false, false, "767"},
        // The maintenance screens over the confirmed documents of one side
        // (every kind): state change, cancellation, reversal. They make no
        // document of their own; their row names their side's bank kind.
        {"TFBODocFinanciarPlataModStare", "TFFDocFinanciarPlataModStare", "Modificare stare document plata",
         "acModificarePlata", TipPlataBanca, 'O', "Plata banca", false, false, false, "5121"},
        {"TFBODocFinanciarIncasareModStare", "TFFDocFinanciarIncasareModStare", "Modificare stare document incasare",
         "acModificareIncasare", TipIncasareBanca, 'I', "Incasare banca", false, false, false, "5121"},
        {"TFBODocFinanciarIncasareAnulare", "TFFDocFinanciarIncasareAnulare", "Anulare document financiar incasare",
         "acAnulareDocIncasare", TipIncasareBanca, 'I', "Incasare banca", false, false, false, "5121"},
        {"TFBODocFinanciarPlataAnulare", "TFFDocFinanciarPlataAnulare", "Anulare document financiar plata",
         "acAnulareDocPlata", TipPlataBanca, 'O', "Plata banca", false, false, false, "5121"},
        {"TFBODocFinanciarIncasareStornare", "TFFDocFinanciarIncasareStornare", "Stornare document financiar incasare",
         "acStornareDocIncasare", TipIncasareBanca, 'I', "Incasare banca", false, false, false, "5121"},
        {"TFBODocFinanciarPlataStornare", "TFFDocFinanciarPlataStornare", "Stornare document financiar plata",
         "acStornareDocPlata", TipPlataBanca, 'O', "Plata banca", false, false, false, "5121"},
        // Invoices closed for miscellaneous reasons: the partner against
        // other income or expenses.
        {"TFBODocFinanciarPlataDiverse", "TFFDocFinanciarPlataDiverse", "Plata furnizor diverse motive", "acPlataDiverse",
         TipPlataDiverse, 'O', "Plata factura diverse", false, false, true, "758"},
        {"TFBODocFinanciarIncasareDiverse", "TFFDocFinanciarIncasareDiverse", "Incasare factura client diverse motive",
         "acIncasareDiverse", TipIncasareDiverse, 'I', "Incasare factura diverse", false, false, true, "6588"},
        // Money paid or received for something else than an invoice.
        {"TFBODocFinanciarPlataFF", "TFFDocFinanciarPlataFF", "Plati diverse", "acAltePlatiChitanta", TipAltePlatiCash, 'O',
         "Alte plati cash", false, false, false, "5311", "TFBODocFinanciarAlte", "TFFDocFinanciarAlte", true, "462"},
        {"TFBODocFinanciarPlataBancaFF", "TFFDocFinanciarPlataBancaFF", "Alte plati banca", "acAltePlatiBanca",
         TipAltePlatiBanca, 'O', "Alte plati banca", true, false, true, "5121", "TFBODocFinanciarAlte", "TFFDocFinanciarAlte",
         false, "462"},
        {"TFBODocFinanciarIncasareFF", "TFFDocFinanciarIncasareFF", "Alte incasari cash", "acAlteIncasariChitanta",
         TipAlteIncasariCash, 'I', "Alte incasari cash", false, false, true, "5311", "TFBODocFinanciarAlte",
         "TFFDocFinanciarAlte", true, "461"},
        {"TFBODocFinanciarIncasareBancaFF", "TFFDocFinanciarIncasareBancaFF", "Alte incasari banca", "acAlteIncasariBanca",
         TipAlteIncasariBanca, 'I', "Alte incasari banca", true, false, true, "5121", "TFBODocFinanciarAlte",
         "TFFDocFinanciarAlte", false, "461"},
        // The later allocation of saved payments and collections.
        {"TFBODocFinanciarPlataAlocari", "TFFDocFinanciarPlataAlocare", "Alocari documente financiare plata", "acAlocarePlati",
         0, 'O', "", false, false, false, "", "TFBODocFinanciarAlocari", "TFFDocFinanciarAlocari", false, nullptr, true},
        {"TFBODocFinanciarPlataAlocariEx", "TFFDocFinanciarPlataAlocareEx", "Alocari documente financiare plata",
         "acAlocarePlatiFacturiEx", 0, 'O', "", false, false, false, "", "TFBODocFinanciarAlocari", "TFFDocFinanciarAlocari",
         false, nullptr, true},
        {"TFBODocFinanciarIncasareAlocari", "TFFDocFinanciarIncasareAlocari", "Alocari documente financiare incasari",
         "acAlocariIncasari", 0, 'I', "", false, false, false, "", "TFBODocFinanciarAlocari", "TFFDocFinanciarAlocari", false,
         nullptr, true},
        {"TFBODocFinanciarIncasareAlocariEx", "TFFDocFinanciarIncasareAlocariEx", "Alocari documente financiare incasari",
         "acAlocariIncasariFacturi", 0, 'I', "", false, false, false, "", "TFBODocFinanciarAlocari", "TFFDocFinanciarAlocari",
         false, nullptr, true},
        // The common financial document: its kind is chosen on the document
        // among the kinds of its side; no main-window action opens it.
        {"TFBODocFinanciarCommonPlata", "TFFDocFinanciarCommonPlata", "Document financiar plata", "", TipPlataCommon, 'O',
         "Plata facturi", false, false, false, "5121", "TFBODocFinanciarCommon", "TFFDocFinanciarCommon"},
        {"TFBODocFinanciarCommonIncasare", "TFFDocFinanciarCommonIncasare", "Document financiar incasare", "",
         TipIncasareCommon, 'I', "Incasare facturi", false, false, false, "5121", "TFBODocFinanciarCommon",
         "TFFDocFinanciarCommon"},
        // The money an advance closing moves is the advance's: the supplier
        // advances account and the client advances account.
        {"TFBODocFinanciarPlataAlocariAvans", "TFFDocFinanciarPlataAlocareAvans", "Inchidere avans plata",
         "acInchidereAvansFurnizor", TipInchidereAvansPlata, 'O', "Inchidere avans plata", false, false, false, "409",
         "TFBODocFinanciarAlocariAvans", "TFFDocFinanciarAlocareAvans", false, nullptr, false, "NrInchidereAvansPlata"},
        {"TFBODocFinanciarIncasareAlocariAvans", "TFFDocFinanciarIncasareAlocareAvans", "Inchidere avans incasare",
         "acInchidereAvansClient", TipInchidereAvansIncasare, 'I', "Inchidere avans incasare", false, false, false, "419",
         "TFBODocFinanciarAlocariAvans", "TFFDocFinanciarAlocareAvans", false, nullptr, false, "NrInchidereAvansIncasare"},
        {"TFBODocFinanciarPlataCentruCost", "TFFDocFinanciarPlataCentruCost", "Plati pe centre de cost", "acPlataCentruCost",
         TipPlataCentruCost, 'O', "Plata pe centre de cost", true, false, false, "5121", "TFBODocFinanciarPlataCentruCost",
         "TFFDocFinanciar", false, nullptr, false, nullptr, "5311"},
        // The cash receipt and the payment of invoices by receipt: cash
        // documents (a desk of their own), the money on 5311.
        {"TFBODocFinIncasareChitanta", "TFFDocFinIncasareChitanta", "Chitanta de casa", "acChitantaCasa", TipChitantaCasa, 'I',
         "Chitanta casa", false, true, false, "5311", "TFBODocFinIncasareChitanta", "TFFDocFinChitanta", true},
        {"TFBODocFinanciarPlataChitanta", "TFFDocFinanciarPlataChitanta", "Plata furnizor chitanta", "acPlataChitanta",
         TipPlataChitanta, 'O', "Plata chitanta", false, true, false, "5311", "TFBODocFinanciarPlataChitanta", "TFFDocFinanciar",
         true},
    };
    // The list is const and static, so pointers to its rows stay valid while the program runs. The
    // rows belong to the list and must not be deleted.
    return kinds;
}

// Accepts a business-object kind or a screen name, since both are compared with every row until
// one matches. The match is exact and case-sensitive. The boClass and formClass fields are not
// searched, so the default class TFBODocFinanciarAlocare finds nothing. A screen name cannot be
// derived from its kind by swapping the prefix: TFBODocFinanciarPlataAlocari goes with
// TFFDocFinanciarPlataAlocare.
const PaymentKind* PaymentKindByName(const QString& kindOrForm)
{
    // The loop variable must stay a reference: its address is returned, and the address of a copy
    // would dangle after the return.
    for (const PaymentKind& k : PaymentKinds())
        if (kindOrForm == QLatin1String(k.kind) || kindOrForm == QLatin1String(k.form))
            return &k;
    // An unknown name is an ordinary result, not an error, so the caller has to test the pointer
    // before using it.
    return nullptr;
}

// Returns the first row with the type, so a row that makes documents must stand before the screens
// that borrow its type. For 2032 this gives the bank payment, although the state change,
// cancellation and reversal screens for payments carry 2032 too; moving one of them ahead would
// change the answer.
const PaymentKind* PaymentKindByType(int idTipTran)
{
    // The later-allocation screens have type 0 and are skipped, so asking for 0 gives nullptr
    // rather than one of them. They can still be found by name.
    for (const PaymentKind& k : PaymentKinds())
        if (k.idTipTran == idTipTran && !k.allocationScreen)
            return &k;
    // Having a constant in the header does not give a type a row: TipStornarePlata (-253) and the
    // article types -3092 and -3094 end here, so callers need a null check even for types of this
    // family.
    return nullptr;
}

} // namespace pv::payments
