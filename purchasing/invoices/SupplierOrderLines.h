#pragma once
// Lines of a supplier invoice taken from the supplier's confirmed orders:
// the order lines of the invoice's supplier that are still to be billed
// (each line's quantity less what invoices that are not cancelled already
// bill of that very line), picked in the list "Comenzi furnizor" (a filter
// on the product; "Adauga" adds the current row and the list stays open).
// A line is added once per product, with the remaining quantity and the
// order's price, linked to the order line; the database refuses to bill an
// order line beyond its quantity, whoever saves first.

class QAction;

namespace pv {

namespace ds {
class DataSet;
}
class TFBOFacturaIntrareAlte;
class TFFFacturaIntrareAlte;
class TFFListaComenziFurnizor;

namespace purchasing {

// The open order lines of the invoice's supplier (opened for it).
ds::DataSet* SupplierOrderLineList(TFBOFacturaIntrareAlte* invoice);
// The list dialog "Comenzi furnizor" (created once, kept by the
// invoice's object).
TFFListaComenziFurnizor* SupplierOrderLineDialog(TFBOFacturaIntrareAlte* invoice);
// "Lista comenzi": nothing for a confirmed invoice or one without a
// supplier; otherwise the dialog over the supplier's open order lines.
void ShowSupplierOrderLines(TFBOFacturaIntrareAlte* invoice);
// Adds the list's current order line to the invoice; false when there is
// none or its product is already on the invoice.
bool AddLineFromSupplierOrder(TFBOFacturaIntrareAlte* invoice);
// The screen's action "Lista comenzi" (named acListaComenzi), enabled for
// an open invoice.
QAction* AddSupplierOrderLinesAction(TFFFacturaIntrareAlte* form);

} // namespace purchasing
} // namespace pv
