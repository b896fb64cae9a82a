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
    f->dsLookup->setDataSet(list);
    f->setWindowTitle(caption.isEmpty() ? QStringLiteral("Articole factura") : caption);
    f->m_nameField = nameField;
    f->Filters = {MakeLookupFilter(QStringLiteral("Denumire"), nameField),
                  MakeLookupFilter(QStringLiteral("Cod"), QStringLiteral("CodProdus"))};
    const QList<QLineEdit*> boxes = f->Boxes();
    const QList<QLabel*> labels = f->BoxLabels();
    for (int i = 0; i < 2; ++i) {
        labels[i]->setVisible(true);
        boxes[i]->setVisible(true);
        labels[i]->setText(f->Filters[i].Caption);
        f->Filters[i].Edit = boxes[i];
    }
    f->lbFiltrareTitle->setVisible(true);
    f->CloseOnAdd = true;
    f->LoadLayoutsQuietly();
    return f;
}

void TFFFacturaIntrareAlteProdus::FilterChanged(QLineEdit* Box)
{
    // The name box without a field of its own filters the first column.
    PrepareGrid();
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
