/*
 * Narrows a caller's product list by name, and optionally by code, on top of the general lookup
 * form. CreateLookup builds the picker and runs Setup once; from then on FormShow and
 * FilterChanged adjust the inherited filter state first and only then hand over to the base class,
 * which works on what they prepared.
 */
#include "framework/documents/forms/FFacturaIntrareAlteProdus.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFFacturaIntrareAlteProdus::TFFFacturaIntrareAlteProdus(QObject* owner) : TFFLookupForm(owner) {}

TFFFacturaIntrareAlteProdus* TFFFacturaIntrareAlteProdus::CreateLookup(QObject* owner, ds::DataSet* list,
                                                                       const QString& caption, const QString& nameField)
{
    auto* f = CreateForm<TFFFacturaIntrareAlteProdus>(owner);
    f->Setup(list, caption, nameField, true);
    return f;
}

void TFFFacturaIntrareAlteProdus::Setup(ds::DataSet* list, const QString& caption, const QString& nameField, bool codeBox)
{
    dsLookup->setDataSet(list);
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Articole factura") : caption);
    m_nameField = nameField;
    // Filters, boxes and labels are paired by position: 0 is the name, 1 the code. An empty
    // nameField is stored as it is and resolved later in FilterChanged.
    Filters = {MakeLookupFilter(QStringLiteral("Denumire"), nameField)};
    if (codeBox)
        Filters << MakeLookupFilter(QStringLiteral("Cod"), QStringLiteral("CodProdus"));
    const QList<QLineEdit*> boxes = Boxes();
    const QList<QLabel*> labels = BoxLabels();
    for (int i = 0; i < Filters.size(); ++i) {
        labels[i]->setVisible(true);
        boxes[i]->setVisible(true);
        labels[i]->setText(Filters[i].Caption);
        Filters[i].Edit = boxes[i];
    }
    lbFiltrareTitle->setVisible(true);
    CloseOnAdd = true;
    LoadLayoutsQuietly();
}

void TFFFacturaIntrareAlteProdus::FilterChanged(QLineEdit* Box)
{
    // The name box without a field of its own filters the first column.
    PrepareGrid();
    // The field is looked up again on each change, so it follows SearchColumnIndex. An index
    // outside the columns, or a column without a field, leaves the name filter's field empty.
    if (m_nameField.isEmpty() && !Filters.isEmpty()) {
        FilterFieldName.clear();
        Filters[0].FieldName.clear();
        if (SearchColumnIndex >= 0 && SearchColumnIndex < cxGrid1->columns().count())
            if (ds::Field* first = cxGrid1->columns().at(SearchColumnIndex)->field())
                Filters[0].FieldName = first->fieldName();
    }
    TFFLookupForm::FilterChanged(Box);
}

void TFFFacturaIntrareAlteProdus::FormShow()
{
    // A new pick starts on the whole list.
    if (ds::DataSet* data = dsLookup->dataSet())
        data->setFiltered(false);
    TFFLookupForm::FormShow();
}

} // namespace pv

#include "moc_FFacturaIntrareAlteProdus.cpp"
