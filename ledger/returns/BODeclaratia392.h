#pragma once
// D392 ("Declaratia 392"), the yearly informative return in two variants:
// A for firms registered for VAT, B for the others. One row of values per
// return, edited on the header page; "Refresh date" takes the values of
// the year's invoices (_C_DoDeclaratie392); "Salveaza fisier" writes the
// two-line text the authority's D392 program reads. That program is not
// started here: the user is told where the file is.

#include "ledger/returns/BODeclaratie.h"

namespace pv {

// The values of the row, by column name (a missing or null value is 0).
struct D392Values {
    bool variantA = true;
    QHash<QString, qint64> amounts;
};
// The two lines of the file. Texts are written as they are stored, except
// that "#" and "," (the file's own separators) become " " and ";", so that
// no name can move the fields after it.
QStringList D392Lines(const QHash<QString, QString>& header, const D392Values& values);
// The name the file is written under: the name chosen, with ".txt" added
// unless it already ends with ".txt" (in any case): "D392" gives
// "D392.txt", "raport.TXT" stays as it is.
QString D392FileName(const QString& chosen);

class TFBODeclaratia392 : public TFBODeclaratie {
    Q_OBJECT

public:
    using TFBODeclaratie::TFBODeclaratie;

    QStringList CopiedColumns() const override;
    void NewReturnDefaults() override;
    bool CanInsertDetail() override { return false; }
    bool CanDeleteDetail() override { return false; }
    void AddMaster() override;

    // The return's values row (appended with variant A when it has none).
    void EnsureValuesRow();
    // Variant A clears the acquisitions, B the supplies' VAT.
    void ClearOtherVariant();
    void RefreshValues();
    // The file written, empty when the user cancelled.
    QString ExportText();

    Q_INVOKABLE void BOManager_M_OnCheckMaster() override;
    Q_INVOKABLE void DetailBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailIsTipAChange(pv::ds::Field* Sender);
};

} // namespace pv
