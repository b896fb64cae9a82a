#include "payments/other/FDocFinanciarAlocari.h"

#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/forms/FMasterDetail.h"
#include "payments/other/BODocFinanciarAlocari.h"

namespace pv {

TFFDocFinanciarAlocari::TFFDocFinanciarAlocari(QObject* owner) : TFFDocFinanciar(owner)
{
    setObjectName(QStringLiteral("FFDocFinanciarAlocari"));
    LoadClassResource(this, &staticMetaObject);
}

TFBODocFinanciarAlocari* TFFDocFinanciarAlocari::BOAlocari() const { return qobject_cast<TFBODocFinanciarAlocari*>(BO); }

bool TFFDocFinanciarAlocari::CanAddMaster() { return false; }

void TFFDocFinanciarAlocari::OpenDocument(int IdSpatiu, int IdDocument)
{
    TFBODocFinanciarAlocari* bo = BOAlocari();
    if (NewDocumentRequest && bo) {
        // The caller's partner (given as the location): its list.
        bo->ShowPartner(IdSpatiu != -10000 && IdSpatiu != 0 ? IdSpatiu : bo->AllocationPartner());
        return;
    }
    ShowDocument(IdSpatiu, IdDocument);
}

void TFFDocFinanciarAlocari::ShowDocument(int IdSpatiu, int IdDocumentFinanciar)
{
    TFBODocFinanciarAlocari* bo = BOAlocari();
    if (!bo)
        return;
    // A document of a kind this screen does not keep is refused; no key at
    // all (a kind opened before any of its documents exists) leaves the
    // partner's list, as every document window opens empty.
    if (!bo->ShowDocument(IdSpatiu, IdDocumentFinanciar) && IdDocumentFinanciar > 0)
        RaiseError(QStringLiteral("Documentul nu poate fi deschis in acest ecran!"));
    resize(1100, 770);
    GoToDetail();
}

} // namespace pv

#include "moc_FDocFinanciarAlocari.cpp"
