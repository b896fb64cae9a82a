/*
 * Runs the settlement screen over one business object, which holds the rows and does the saving,
 * while the form adds the actions, two picker dialogs and the choice of an accounting note.
 * FormCreate connects the two candidate sets to the data sources that the pickers are bound to.
 * Adding a line takes the same path for advances and for settled documents: ask CanInsertDetail,
 * read the candidates again, run the picker, then call ShowDetailView so that the page's editable
 * state is worked out afresh. Settlement() gives null when BO is of another class, so the handlers
 * test it before use.
 */
#include "cashbank/ops/FDocFinanciarAvansDecontare.h"

#include <QAction>
#include <QToolBar>

#include "cashbank/CashBankRows.h"
#include "cashbank/cash/FCasa.h"
#include "framework/data/AllocationPreset.h"
#include "payments/documents/NewDocumentContext.h"
#include "cashbank/ops/BODocFinanciarAvansDecontare.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"

namespace pv {

using namespace pv::cashbank;

TFFDocFinanciarAvansDecontare::TFFDocFinanciarAvansDecontare(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFDocFinanciarAvansDecontare"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAdaugaAvans = makeAction(list, QStringLiteral("acAdaugaAvans"), QStringLiteral("Adauga avans"));
    m_acRecalculeaza = makeAction(list, QStringLiteral("acRecalculeaza"), QStringLiteral("Recalculeaza"));
    m_acDefinalizeaza = makeAction(list, QStringLiteral("acDefinalizeaza"), QStringLiteral("Definalizeaza"));
    m_acTipareste = makeAction(list, QStringLiteral("acTipareste"), QStringLiteral("Tipareste"));
    m_acCreazaAvans = makeAction(list, QStringLiteral("acCreazaAvans"), QStringLiteral("Creaza document nou"));
    m_acCreazaDecont = makeAction(list, QStringLiteral("acCreazaDecont"), QStringLiteral("Creaza document nou"));
    // Both sources stay empty until FormCreate gives them their data sets, because BO is not used
    // in the constructor.
    m_dsAvans = new wdg::DataSource(this);
    m_dsDecont = new wdg::DataSource(this);
    LoadClassResource(this, &staticMetaObject);
}

TFBODocFinanciarAvansDecontare* TFFDocFinanciarAvansDecontare::Settlement() const
{
    return qobject_cast<TFBODocFinanciarAvansDecontare*>(BO);
}

void TFFDocFinanciarAvansDecontare::FormCreate()
{
    TFFMasterDetail::FormCreate();
    acModifyDetail()->setVisible(false);
    // The signal comes only when a box changes state: ticking one hides the other, clearing it
    // shows the other again, and with both clear both stay visible. Nothing is connected unless
    // the form has both boxes.
    if (auto* anulat = findChild<wdg::DBCheckBox*>(QStringLiteral("chkAnulat")))
        if (auto* finalizat = findChild<wdg::DBCheckBox*>(QStringLiteral("chkFinalizat"))) {
            // One of the two only.
            connect(anulat, &QCheckBox::toggled, finalizat, [finalizat](bool on) { finalizat->setVisible(!on); });
            connect(finalizat, &QCheckBox::toggled, anulat, [anulat](bool on) { anulat->setVisible(!on); });
        }
    if (TFBODocFinanciarAvansDecontare* bo = Settlement()) {
        m_dsAvans->setDataSet(bo->qAvans());
        m_dsDecont->setDataSet(bo->qDecont());
        bo->BOManager__OnInitializeDictionary();
        if (!bo->Master()->isActive())
            bo->Master()->open();
    }
}

bool TFFDocFinanciarAvansDecontare::IsDocumentForm()
{
    TFBODocFinanciarAvansDecontare* bo = Settlement();
    return bo && hasRow(bo->Master());
}

// Built at first use, then kept for the form's life. The callbacks hold the bo of that moment, so
// BO must not be replaced afterwards. Returns null only if there was no settlement to build it
// from, which is why callers check Settlement() before dereferencing the result.
TFFIntroducereDecont* TFFDocFinanciarAvansDecontare::AdvanceChooser()
{
    TFBODocFinanciarAvansDecontare* bo = Settlement();
    if (!m_advances && bo) {
        m_advances = new TFFIntroducereDecont(this);
        m_advances->setWindowTitle(QStringLiteral("Introducere avans"));
        m_advances->OnAdd = [bo] { bo->AddPickedAdvance(); };
        m_advances->OnRefresh = [bo](QObject*) { bo->RefreshAdvances(); };
        m_advances->Bind(m_dsAvans, dsDetail());
    }
    return m_advances;
}

// Same pattern as AdvanceChooser, with the other candidate set and callbacks; both pickers are
// bound to the same detail source, since advances and expenses are lines of one settlement.
TFFIntroducereDecont* TFFDocFinanciarAvansDecontare::ExpenseChooser()
{
    TFBODocFinanciarAvansDecontare* bo = Settlement();
    if (!m_expenses && bo) {
        m_expenses = new TFFIntroducereDecont(this);
        m_expenses->setWindowTitle(QStringLiteral("Introducere decont"));
        m_expenses->OnAdd = [bo] { bo->AddPickedExpense(); };
        m_expenses->OnRefresh = [bo](QObject*) { bo->RefreshExpenses(); };
        m_expenses->Bind(m_dsDecont, dsDetail());
    }
    return m_expenses;
}

void TFFDocFinanciarAvansDecontare::acAdaugaAvansExecute()
{
    TFBODocFinanciarAvansDecontare* bo = Settlement();
    if (!bo || !bo->CanInsertDetail())
        return;
    bo->RefreshAdvances();
    RunModal(*AdvanceChooser());
    ShowDetailView();
}

// The frame's general add command means a settled document here; advances have their own action.
void TFFDocFinanciarAvansDecontare::AddDetail()
{
    TFBODocFinanciarAvansDecontare* bo = Settlement();
    if (!bo || !bo->CanInsertDetail())
        return;
    bo->RefreshExpenses();
    RunModal(*ExpenseChooser());
    ShowDetailView();
}

void TFFDocFinanciarAvansDecontare::acRecalculeazaExecute()
{
    if (TFBODocFinanciarAvansDecontare* bo = Settlement()) {
        // The order matters: pending edits are saved before the calculation, and the second Save
        // is there for what CalculValori changes.
        bo->Save();
        bo->SyncMasterDetail();
        bo->CalculValori();
        bo->Save();
    }
}

void TFFDocFinanciarAvansDecontare::acDefinalizeazaExecute()
{
    if (TFBODocFinanciarAvansDecontare* bo = Settlement()) {
        bo->Definalize();
        // Definalising changes what IsEditable depends on, so the page has to be evaluated again.
        ShowDetailView();
    }
}

void TFFDocFinanciarAvansDecontare::acTiparesteExecute()
{
    if (TFBODocFinanciarAvansDecontare* bo = Settlement())
        bo->PrintSettlement();
}

void TFFDocFinanciarAvansDecontare::ShowAccountingNote()
{
    TFBODocFinanciarAvansDecontare* bo = Settlement();
    if (!bo || !hasRow(bo->Master()))
        return;
    if (DictionaryGetInitDef(QStringLiteral("Fara contabilitate"), QStringLiteral("0")).trimmed() == QLatin1String("1"))
        return;
    const db::ResultSet notes = bo->SettlementNotes();
    // A null note id in the first row counts as having no note at all.
    if (notes.isEmpty() || notes.rows[0][1].isNull()) {
        ShowMessage(QStringLiteral("Documentul nu are nota contabila"));
        return;
    }
    // With a single note the index stays 0 and no question is asked.
    int row = 0;
    if (notes.rowCount() > 1) {
        ds::DataSet data;
        data.addFieldDef(QStringLiteral("TranContabil"), db::FieldType::String, 100);
        data.addFieldDef(QStringLiteral("Valoare"), db::FieldType::Money, 0);
        data.addFieldDef(QStringLiteral("IdAccountingNote"), db::FieldType::Integer, 0);
        data.createDataSet();
        // Values follow the field definitions above, not the query's column order: r[2] is the
        // type, r[3] the value, r[1] the note id. Records are added in the order of notes.rows,
        // which the index below relies on.
        for (const auto& r : notes.rows)
            data.appendRecord({r[2], r[3], r[1]});
        data.fieldByName(QStringLiteral("TranContabil"))->setDisplayLabel(QStringLiteral("Tip doc contabil"));
        data.first();
        if (PickFromDataSet(&data, this, QStringLiteral("Alegeti nota contabila generata!")) != QDialog::Accepted)
            Abort();
        // recNo counts from 1 and rows from 0, so picking the third record gives 3 - 1 = 2; qMax
        // keeps the index at 0 if there is no current record.
        row = qMax(0, data.recNo() - 1);
    }
    if (FBODictionary())
        FBODictionary()->ShowAccountingNote(notes.rows[row][1].toInt(), notes.rows[row][0].toInt());
}

void TFFDocFinanciarAvansDecontare::ShowDetailView()
{
    TFFMasterDetail::ShowDetailView();
    TFBODocFinanciarAvansDecontare* bo = Settlement();
    if (!bo || !hasRow(bo->Master()))
        return;
    const bool editable = bo->IsEditable() && RightsLevel > 0;
    SetEditable(pnlDetail(), editable);
    // Finalising needs level 2, while editing needs only a level above 0: at level 1 an open
    // settlement can be edited but this box stays disabled. It is set after the panel so that the
    // stricter rule has the last word.
    if (auto* finalizat = findChild<wdg::DBCheckBox*>(QStringLiteral("chkFinalizat")))
        finalizat->setEnabled(editable && RightsLevel == 2);
}

void TFFDocFinanciarAvansDecontare::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBODocFinanciarAvansDecontare* bo = Settlement();
    const bool any = bo && hasRow(bo->Master());
    const bool finalised = any && F(bo->Master(), "IsFinalizat")->asInteger() == 1;
    m_acRecalculeaza->setVisible(any && !finalised);
    // finalised implies that bo is set, so the call is reached only with a settlement. Right after
    // the box is ticked, with the change still unsaved, both this action and "Recalculeaza" are
    // hidden.
    m_acDefinalizeaza->setVisible(finalised && !bo->HasChanges());
    m_acAdaugaAvans->setEnabled(any && bo->CanInsertDetail());
    m_acCreazaAvans->setEnabled(any && bo->CanInsertDetail());
    m_acCreazaDecont->setEnabled(any && bo->CanInsertDetail());
}

} // namespace pv

#include "moc_FDocFinanciarAvansDecontare.cpp"
