/*
 * Shows a financial document's page and decides when it can be changed, unconfirmed or deleted.
 * The work goes through Document(), typed as the general financial document, so derived screens
 * with another business object can reuse it. FormCreate prepares the page once and opens the
 * master, SetDetailEditable sets the page's state from the current row, and ActionList1Update sets
 * which actions are visible.
 */
#include "cashbank/ops/FDocFinanciarPropriu.h"

#include <QAction>
#include <QToolBar>

#include "cashbank/CashBankRows.h"
#include "cashbank/ops/BODocFinanciarPropriu.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/Resource.h"
#include "platform/db/Connection.h"
#include "framework/data/ClassRegistry.h"
#include "platform/widgets/DBEditors.h"

namespace pv {

using namespace pv::cashbank;

TFFDocFinanciarPropriu::TFFDocFinanciarPropriu(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFDocFinanciarPropriu"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acDeconfirmare = makeAction(list, QStringLiteral("acDeconfirmare"), QStringLiteral("Deconfirmare"));
    m_acStergeDocument = makeAction(list, QStringLiteral("acStergeDocument"), QStringLiteral("Sterge document"));
    ToolBar2()->addSeparator();
    ToolBar2()->addAction(m_acDeconfirmare);
    ToolBar2()->addAction(m_acStergeDocument);
    LoadClassResource(this, &staticMetaObject);
}

// Null on a derived screen whose document is not an own operation, while Document() may still be
// set there; shared code should use Document().
TFBODocFinanciarPropriu* TFFDocFinanciarPropriu::Operation() const { return qobject_cast<TFBODocFinanciarPropriu*>(BO); }
TFBODocFinanciar* TFFDocFinanciarPropriu::Document() const { return qobject_cast<TFBODocFinanciar*>(BO); }

void TFFDocFinanciarPropriu::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // Asked here and not in the constructor, where a virtual call would not reach a derived
    // screen's override.
    if (!ShowsLines()) {
        if (pnlDetailGrid())
            pnlDetailGrid()->hide();
        for (QAction* a : {acAddDetail(), acDeleteDetail(), acModifyDetail()})
            a->setVisible(false);
    }
    if (TFBODocFinanciar* bo = Document()) {
        bo->InitializeDictionary();
        if (!bo->Master()->isActive())
            bo->Master()->open();
    }
    // Interest and fees are numbered by hand only with the application
    // parameter "OPBANCA-NrDoc" 1; else their counter numbers them when
    // confirmed, and the number is not typed.
    const QString kind = KindName(this);
    if (kind == QLatin1String("TFFDocFinanciarPropriuDobanda") || kind == QLatin1String("TFFDocFinanciarPropriuComision")) {
        // Stays false without a connection or when the parameter is not 1, so the number and its
        // label are hidden by default.
        bool typed = false;
        if (db::Connection* con = ProgramConnection())
            typed = con->scalar(QStringLiteral("select Valoare from _AppParam where upper(Cod) = 'OPBANCA-NRDOC'"))
                        .toString()
                        .trimmed()
                    == QLatin1String("1");
        for (const char* name : {"edNumar", "lbedNumar"})
            if (QWidget* w = findChild<QWidget*>(QLatin1String(name)))
                w->setVisible(typed);
    }
}

// A row without an id does not count as a document yet.
bool TFFDocFinanciarPropriu::IsDocumentForm()
{
    TFBODocFinanciar* bo = Document();
    return bo && hasRow(bo->Master()) && !F(bo->Master(), "IdDocumentFinanciar")->isNull();
}

void TFFDocFinanciarPropriu::SetDetailEditable()
{
    TFFMasterDetail::SetDetailEditable();
    TFBODocFinanciar* bo = Document();
    if (!bo || !hasRow(bo->Master()))
        return;
    bo->SyncMasterDetail();
    ds::DataSet* m = bo->Master();
    bool editable = RightsLevel > 0 && F(m, "IsAnulat")->asInteger() != 1 && F(m, "IsConfirmat")->asInteger() != 1;
    // A document of another location is changed only from the head office
    // (a location chosen inside the document is never set on these
    // screens, so that rule alone would freeze every stored document).
    const int here = FBODictionary() ? FBODictionary()->GetCurrentLocation() : 0;
    // A location of 0 on either side switches the rule off. With the user at 3 and the document at
    // 5 the page is read-only unless this is the head office; with the document at 0 it stays as
    // decided above.
    const int docLocation = F(m, "IdSpatiu")->asInteger();
    if (editable && here != 0 && docLocation != 0 && docLocation != here && !DictionaryIsHeadOffice())
        editable = false;
    SetEditable(pnlDetail(), editable);
}

void TFFDocFinanciarPropriu::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBODocFinanciar* bo = Document();
    const bool any = bo && hasRow(bo->Master());
    // Hidden while changes are pending, so a document just ticked as confirmed must be saved
    // before it can be unconfirmed.
    m_acDeconfirmare->setVisible(any && F(bo->Master(), "IsConfirmat")->asInteger() == 1
                                 && F(bo->Master(), "IsAnulat")->asInteger() != 1 && !bo->HasChanges());
    m_acStergeDocument->setVisible(true);
}

void TFFDocFinanciarPropriu::acDeconfirmareExecute()
{
    if (TFBODocFinanciar* bo = Document()) {
        bo->Unconfirm();
        // The page was frozen because of IsConfirmat, so its state is worked out again once
        // Unconfirm returns.
        SetDetailEditable();
    }
}

void TFFDocFinanciarPropriu::acStergeDocumentExecute()
{
    if (TFBODocFinanciar* bo = Document())
        bo->DeleteDocument();
}

} // namespace pv

#include "moc_FDocFinanciarPropriu.cpp"
