#pragma once
// The article picker of invoice lines ("Articole factura"), shared by the
// supplier invoices and the sales documents: the record picker over the
// caller's product list with two filter boxes, "Denumire" on the given
// name field (the first column's field when none is given) and "Cod" on
// CodProdus; "Adauga (F12)" (or a double click) runs the caller's add
// callback (a duplicate check that may abort, leaving the picker open) and
// closes with OK; "Inchide (esc)" closes with Cancel. Showing it empties
// the boxes; closing hides it, so the caller keeps it for the next line.

#include "framework/forms/FLookupForm.h"

namespace pv {

class TFFFacturaIntrareAlteProdus : public TFFLookupForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFFFacturaIntrareAlteProdus(QObject* owner = nullptr);

    // The picker over `list`, captioned `caption` ("Articole factura" when
    // empty), its name box filtering `nameField` (empty: the first column's
    // field).
    static TFFFacturaIntrareAlteProdus* CreateLookup(QObject* owner, ds::DataSet* list, const QString& caption,
                                                     const QString& nameField = QString());

    QLineEdit* NameBox() const { return edFiltrare1; }
    QLineEdit* CodeBox() const { return edFiltrare2; }

    void FormShow() override;
    void FilterChanged(QLineEdit* Box) override;

protected:
    // Binds the list and the caption; the code box shown only when
    // `codeBox` (a picker over lines without product codes leaves it out).
    void Setup(ds::DataSet* list, const QString& caption, const QString& nameField, bool codeBox);

private:
    QString m_nameField;
};

} // namespace pv
