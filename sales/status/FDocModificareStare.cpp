/*
 * Shows a status-change document on its page and lets its two check boxes be used only while the
 * business object says the document is editable.
 */
#include "sales/status/FDocModificareStare.h"

#include <QCheckBox>

#include "framework/data/Resource.h"
#include "platform/dataset/DataSet.h"
#include "sales/status/BODocModificareStare.h"

namespace pv {

TFFDocModificareStare::TFFDocModificareStare(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFDocModificareStare"));
    LoadClassResource(this, &staticMetaObject);
}

// A stored confirmed or cancelled document is final.
void TFFDocModificareStare::ShowDetailView()
{
    TFFMasterDetail::ShowDetailView();
    auto* bo = qobject_cast<TFBODocModificareStare*>(BO);
    if (!bo)
        return;
    // Asked each time the page is shown, so the boxes open again when the user moves from a final
    // document to an editable one.
    const bool editable = bo->IsEditable();
    for (const char* name : {"chkAnulat", "chkConfirmat"})
        if (auto* box = findChild<QCheckBox*>(QLatin1String(name)))
            box->setEnabled(editable);
}

} // namespace pv

#include "moc_FDocModificareStare.cpp"
