#include "payments/common/FDocFinanciarCommon.h"

#include <QWidget>

#include "framework/data/Resource.h"
#include "payments/common/BODocFinanciarCommon.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"

namespace pv {

TFFDocFinanciarCommon::TFFDocFinanciarCommon(QObject* owner) : TFFDocFinanciar(owner)
{
    setObjectName(QStringLiteral("FFDocFinanciarCommon"));
    LoadClassResource(this, &staticMetaObject);
}

TFBODocFinanciarCommon* TFFDocFinanciarCommon::BOCommon() const { return qobject_cast<TFBODocFinanciarCommon*>(BO); }

void TFFDocFinanciarCommon::HookBusinessObject()
{
    TFBODocFinanciarCommon* bo = BOCommon();
    if (!bo || bo->OnModalityChanged)
        return;
    bo->OnModalityChanged = [this](const QString& code) { ShowModalityPage(code); };
    bo->OnDocumentTypeChanged = [this](const QString& code) { ShowDocumentTypePage(code); };
}

void TFFDocFinanciarCommon::ShowBand(const char* name, bool shown)
{
    if (QWidget* w = findChild<QWidget*>(QLatin1String(name)))
        w->setVisible(shown);
}

void TFFDocFinanciarCommon::ShowModalityPage(const QString& code)
{
    struct Pages {
        const char* code;
        bool bo, bank, cash, settlement, other;
    };
    static const Pages table[] = {{"B", false, true, false, false, false},
                                  {"C", false, false, true, false, false},
                                  {"D", false, false, false, true, false},
                                  {"BO", true, true, false, false, false},
                                  {"A", false, false, false, false, true}};
    for (const Pages& p : table) {
        if (code.compare(QLatin1String(p.code), Qt::CaseInsensitive) != 0)
            continue;
        ShowBand("bndBOCEC", p.bo);
        ShowBand("bndBanca", p.bank);
        ShowBand("bndCasa", p.cash);
        ShowBand("bndDecont", p.settlement);
        ShowBand("bndAlte", p.other);
        return;
    }
}

void TFFDocFinanciarCommon::ShowDocumentTypePage(const QString& code)
{
    // The invoice kinds allocate invoices: their value is typed.
    if (code != QLatin1String("PF") && code != QLatin1String("IF"))
        return;
    if (QWidget* value = pnlHead()->findChild<QWidget*>(QStringLiteral("edValDocument")))
        value->setEnabled(true);
}

void TFFDocFinanciarCommon::HeadBuilt()
{
    TFFDocFinanciar::HeadBuilt();
    HookBusinessObject();
    // Nothing chosen yet: no part of a way of payment.
    for (const char* name : {"bndBOCEC", "bndBanca", "bndCasa", "bndDecont", "bndAlte"})
        ShowBand(name, false);
}

void TFFDocFinanciarCommon::ShowDetailView()
{
    HookBusinessObject();
    TFFDocFinanciar::ShowDetailView();
    if (TFBODocFinanciarCommon* bo = BOCommon())
        bo->ApplyDocumentType();
}

void TFFDocFinanciarCommon::OpenDocument(int IdSpatiu, int IdDocument)
{
    TFFDocFinanciar::OpenDocument(IdSpatiu, IdDocument);
    // The framework shows a document opened from elsewhere read-only; this
    // one is entered as from its list (locked), so the user may change it
    // where the document and the rights the screen took from its opener
    // allow.
    if (!NewDocumentRequest && BOMD() && BOMD()->Master()->isActive() && !BOMD()->Master()->isEmpty()) {
        LockDocument();
        ShowDetailView();
        ApplyRights();
    }
    resize(1000, 500);
}

} // namespace pv
