/*
 * Runs the screen of a financial document on top of TFFDoc. The constructor creates the actions
 * and their buttons, HeadBuilt adapts the head's controls once they exist, and ShowDetailView and
 * ActionList1Update set what is shown or enabled from the state of the business object. The
 * execute handlers pass the work on to TFBODocFinanciarAlocare through BOFinanciar and skip it
 * when that gives null. FormCloseQuery asks about an unconfirmed document only while a
 * NewDocumentContext is in force.
 */
#include "payments/documents/FDocFinanciar.h"

#include <QLabel>

#include <QAction>
#include <QToolBar>

#include "framework/data/AllocationPreset.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "payments/documents/BODocFinanciarAlocare.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataAwareControl.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFDocFinanciar::TFFDocFinanciar(QObject* owner) : TFFDoc(owner)
{
    setObjectName(QStringLiteral("FFDocFinanciar"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acDetalii = makeAction(list, QStringLiteral("acDetalii"), QStringLiteral("Detalii"));
    ToolBar3()->addSeparator();
    ToolBar3()->addAction(m_acDetalii);
    NameToolButton(ToolBar3(), m_acDetalii, "tbDetalii");
    m_acDepunereBanca = makeAction(list, QStringLiteral("acDepunereBanca"), QStringLiteral("Depunere in banca"));
    m_acIncasaraBO = makeAction(list, QStringLiteral("acIncasaraBO"), QStringLiteral("Incasare/Plata suma"));
    m_acAlteAlocari = makeAction(list, QStringLiteral("acAlteAlocari"), QStringLiteral("Alocari ext"));
    // Gets no toolbar button here, unlike the other four actions.
    m_acExplicatii = makeAction(list, QStringLiteral("acExplicatii"), QStringLiteral("..."));
    ToolBar2()->addSeparator();
    for (QAction* a : {m_acDepunereBanca, m_acIncasaraBO, m_acAlteAlocari})
        ToolBar2()->addAction(a);
    NameToolButton(ToolBar2(), m_acDepunereBanca, "tbDepunereBanca");
    NameToolButton(ToolBar2(), m_acIncasaraBO, "tbIncasaraBO");
    NameToolButton(ToolBar2(), m_acAlteAlocari, "tbAlteAlocari");
    // Financial documents have no product lines; "Centru cost" splits the
    // document's value over cost centres.
    acCentruBugetat()->setVisible(false);
    // Loaded after the actions and named buttons exist. A subclass that passes through this
    // constructor still hands over this class's meta object, not its own.
    LoadClassResource(this, &staticMetaObject);
}

// Null when BO is unset or of another class, so callers test the result before using it.
TFBODocFinanciarAlocare* TFFDocFinanciar::BOFinanciar() const { return qobject_cast<TFBODocFinanciarAlocare*>(BO); }

// Searched by name under the head panel on each call, so it is null for a head without this box.
wdg::DBCheckBox* TFFDocFinanciar::chkAlocat() const { return pnlHead()->findChild<wdg::DBCheckBox*>(QStringLiteral("chkAlocat")); }

void TFFDocFinanciar::HeadBuilt()
{
    TFFDoc::HeadBuilt();
    // Where payments are shared out through their accounting notes
    // ("AlocarePlataNota" 1), a kind that reads what those allocations leave
    // of it (ValDisp) shows that as its available value, in the list and on
    // the document.
    TFBODocFinanciarAlocare* bo = BOFinanciar();
    // Three conditions must hold together: the master has a ValDisp field, the business object
    // follows note allocations, and the trimmed setting is exactly "1". findField is used because
    // a kind's master may lack the field.
    if (bo && bo->Master()->findField(QStringLiteral("ValDisp")) && bo->RestFollowsNoteAllocations()
        && DictionaryGetInitDef(QStringLiteral("AlocarePlataNota"), QStringLiteral("0")).trimmed() == QLatin1String("1")) {
        if (wdg::DataAwareControl* edit =
                wdg::DataAwareControl::of(pnlHead()->findChild<QWidget*>(QStringLiteral("edValDisponibila")))) {
            // The editor is bound to the other field and locked, so that ValDisp is only displayed
            // here.
            edit->setDataField(QStringLiteral("ValDisp"));
            edit->setReadOnly(true);
        }
        // The column is recognised by its title, so one captioned differently keeps the field it
        // had.
        if (DBGrid1())
            for (int i = 0; i < DBGrid1()->columns().count(); ++i)
                if (wdg::GridColumn* c = DBGrid1()->columns().at(i); c->title() == QLatin1String("Val Disponibila"))
                    c->setFieldName(QStringLiteral("ValDisp"));
    }
    if (wdg::DBCheckBox* box = chkAlocat()) {
        // Each state is written as the translated word and a digit, for example "DA;1" and "nu;0"
        // when the translation leaves the words unchanged.
        const QString yes = Translate(QStringLiteral("DA")), no = Translate(QStringLiteral("nu"));
        box->setValueChecked(yes + QStringLiteral(";1"));
        box->setValueUnchecked(no + QStringLiteral(";0"));
    }
}

void TFFDocFinanciar::ShowDocumentAttributes()
{
    TFFDoc::ShowDocumentAttributes();
    if (TFBODocFinanciarAlocare* bo = BOFinanciar())
        bo->ShowAttributes();
}

bool TFFDocFinanciar::IsDocumentForm()
{
    TFBOMasterDetail* bo = BOMD();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return false;
    // Reached only with an open master that has a row; a row whose IdDocumentFinanciar is null
    // does not count as a document.
    return !bo->Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->isNull();
}

void TFFDocFinanciar::ShowDetailView()
{
    TFFDoc::ShowDetailView();
    TFBOMasterDetail* bo = BOMD();
    wdg::DBCheckBox* box = chkAlocat();
    // Outside an open head the box is left as the base class set it.
    if (!bo || !box || !HeadOpen())
        return;
    // The lines are declared final with the confirmation, in the same save:
    // a confirmed document stores no further change of its head.
    box->setEnabled(bo->IsEditable() && RightsMatch());
}

void TFFDocFinanciar::ActionList1Update()
{
    TFFDoc::ActionList1Update();
    TFBODocFinanciarAlocare* bo = BOFinanciar();
    // True only in the detail view, so the two promissory note actions disappear from the list
    // view whatever the current row allows.
    const bool inDocument = bo && InDetailView;
    // The split over cost centres is the allocating documents'.
    acCentruCost()->setVisible(bo != nullptr);
    m_acDepunereBanca->setVisible(inDocument && bo->CanDepositPromissoryNote());
    m_acIncasaraBO->setVisible(inDocument && bo->CanCollectPromissoryNote());
    // A row with status Inserted has not been saved yet, so this action stays disabled until the
    // save. Unlike the two above it is greyed out, not hidden.
    m_acAlteAlocari->setEnabled(bo && bo->Master()->isActive() && !bo->Master()->isEmpty()
                                && bo->Master()->updateStatus() != ds::UpdateStatus::Inserted);
    // Refreshed with the actions, so the labels follow a currency changed while the document is
    // open.
    ShowCurrencyCaptions();
}

void TFFDocFinanciar::ShowCurrencyCaptions()
{
    // A screen that shows the rest in the account's currency names both
    // currencies on its figures: the account's (the document's own) and
    // the invoices'.
    TFBODocFinanciarAlocare* bo = BOFinanciar();
    // The presence of this editor marks a screen with two currencies; on other screens the
    // captions stay untouched.
    QWidget* accountRest = findChild<QWidget*>(QStringLiteral("edValDisponibilaCont"));
    if (!bo || !accountRest || !InDetailView || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    auto* currencies = bo->findChild<ds::DataSet*>(QStringLiteral("Valute"));
    const auto nameOf = [currencies](const QVariant& id) {
        if (!currencies || !currencies->isActive() || id.isNull())
            return QString();
        // The search walks a cloned cursor, so the row on which the Valute data set stands does
        // not move. A null id, a closed list or an id not found gives an empty name.
        ds::DataSet copy;
        copy.cloneCursor(*currencies, true);
        for (copy.first(); !copy.eof(); copy.next())
            if (copy.fieldByName(QStringLiteral("IdValuta"))->value().toInt() == id.toInt())
                return copy.fieldByName(QStringLiteral("Nume"))->asString().trimmed();
        return QString();
    };
    const QString account = nameOf(bo->Master()->fieldByName(QStringLiteral("IdValuta"))->value());
    const QString invoices = nameOf(bo->Master()->fieldByName(QStringLiteral("IdValutaAlocare"))->value());
    // With EUR as the account's currency and RON as the invoices', edCurs is labelled "Curs EUR"
    // and edValDisponibila "Val disponibila [RON]". An empty name leaves the brackets empty.
    const struct { const char* editor; QString caption; } captions[] = {
        {"edValDocument", QStringLiteral("Valoarea platita din cont[%1]").arg(account)},
        {"edCurs", QStringLiteral("Curs %1").arg(account)},
        {"edValDisponibilaCont", QStringLiteral("Valoare disponibila [%1]").arg(account)},
        {"edValDisponibila", QStringLiteral("Val disponibila [%1]").arg(invoices)},
        {"edValoareValutaFacturi", QStringLiteral("Val pentru alocare [%1]").arg(invoices)},
    };
    const QList<QLabel*> labels = findChildren<QLabel*>();
    for (const auto& c : captions) {
        QWidget* editor = findChild<QWidget*>(QString::fromLatin1(c.editor));
        // The label is found through its buddy, the editor it belongs to. Its text is set only
        // when it differs, because this runs with every action update and would otherwise redo the
        // labels' layout for nothing.
        for (QLabel* label : labels)
            if (editor && label->buddy() == editor && label->text() != c.caption)
                label->setText(c.caption);
    }
}

void TFFDocFinanciar::acDepunereBancaExecute()
{
    if (TFBODocFinanciarAlocare* bo = BOFinanciar())
        bo->DepositPromissoryNote();
}

void TFFDocFinanciar::acIncasaraBOExecute()
{
    if (TFBODocFinanciarAlocare* bo = BOFinanciar())
        bo->CollectPromissoryNote();
}

void TFFDocFinanciar::acAlteAlocariExecute()
{
    if (TFBODocFinanciarAlocare* bo = BOFinanciar())
        bo->ShowOtherAllocations();
}

void TFFDocFinanciar::acCentruCostExecute()
{
    if (TFBODocFinanciarAlocare* bo = BOFinanciar())
        bo->ShowCostCentres();
}

void TFFDocFinanciar::acExplicatiiExecute()
{
    // The action runs before the reread, so that the explanations edited in it can be picked up.
    RunMainActionForPartner(QStringLiteral("acExplicatiiFin"), 0);
    if (TFBODocFinanciarAlocare* bo = BOFinanciar())
        bo->RereadExplanations();
}

void TFFDocFinanciar::acDetaliiExecute()
{
    if (TFBODocFinanciarAlocare* bo = BOFinanciar())
        bo->ShowDetails();
}

bool TFFDocFinanciar::FormCloseQuery()
{
    // The base class asks first; if it refuses, the form stays open without a second question.
    if (!TFFDoc::FormCloseQuery())
        return false;
    const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current();
    TFBOMasterDetail* bo = BOMD();
    // No question is asked when the form was opened without a context, when onlinePaymentMode is
    // not 0, or when there is no current document.
    if (!ctx || ctx->values.onlinePaymentMode != 0 || !bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return true;
    const ds::DataSet* m = bo->Master();
    // Either flag is enough to close without asking.
    if (documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return true;
    // Only Yes closes the form; any other answer keeps it open.
    return TranslatedMessageDlg(QStringLiteral("Doriti sa lasati documentul neconfirmat?"), MessageKind::Confirmation,
                                MessageButtons::YesNo)
           == MessageButton::Yes;
}

} // namespace pv

#include "moc_FDocFinanciar.cpp"
