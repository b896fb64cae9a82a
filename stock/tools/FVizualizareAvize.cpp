/*
 * Adds the export command to the master-detail form and takes away the commands that would add a
 * note. The export runs the business object's packet writer, and its errors go to the form host.
 * Hiding is done at creation and again at each action update.
 */
#include "stock/tools/FVizualizareAvize.h"

#include <QAction>

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "stock/tools/BOVizualizareAvize.h"

namespace pv {

TFFVizualizareAvize::TFFVizualizareAvize(QObject* owner) : TFFMasterDetail(owner)
{
    m_acExport = new QAction(QStringLiteral("Exporta in fisier"), this);
    m_acExport->setObjectName(QStringLiteral("acExportFisier"));
    connect(m_acExport, &QAction::triggered, this, [this] {
        if (auto* bo = qobject_cast<TFBOVizualizareAvize*>(BO))
            try {
                bo->ExportDeliveryNoteXml();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
    });
    LoadClassResource(this, &staticMetaObject);
}

void TFFVizualizareAvize::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // A viewer: nothing is added here.
    acNewMaster()->setVisible(false);
    acAddMasterFromDetail()->setVisible(false);
}

void TFFVizualizareAvize::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    // Hidden again after the base update, which works on the same actions and could otherwise
    // bring them back.
    acNewMaster()->setVisible(false);
    acAddMasterFromDetail()->setVisible(false);
    // The export writes the current note, so it is offered only while the detail view is open.
    m_acExport->setEnabled(InDetailView);
}

} // namespace pv

#include "moc_FVizualizareAvize.cpp"
