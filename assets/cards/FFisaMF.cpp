/*
 * Runs the asset card's form, both as a list with detail and as a modal viewer of a single card.
 * The actions made in the constructor end in the Execute methods, which hand nearly all the work
 * to the business object that BOFisa() casts from BO and do nothing when it is of another type.
 * The form itself decides what is shown and what may be edited: the cost centre fields follow the
 * cost centre types, and the commands that change the card follow RightsMatch().
 */
#include "assets/cards/FFisaMF.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "assets/cards/BOFisaMF.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/DocumentHead.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFFisaMF::TFFFisaMF(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFFisaMF"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAlegeClasa = makeAction(list, QStringLiteral("acAlegeClasa"), QStringLiteral("Alege"));
    m_acAmortizare = makeAction(list, QStringLiteral("acAmortizare"), QStringLiteral("Amortizare"));
    m_acAmortizareReala = makeAction(list, QStringLiteral("acAmortizareReala"), QStringLiteral("Amortizare reala"));
    m_acAlocare = makeAction(list, QStringLiteral("acAlocareCentreCost"), QStringLiteral("Alocare centre cost"));
    m_acDateTehnice = makeAction(list, QStringLiteral("acDateTehnice"), QStringLiteral("Date tehnice"));
    m_acTipareste = makeAction(list, QStringLiteral("acTipareste"), QStringLiteral("Tipareste"));
    m_acSterge = makeAction(list, QStringLiteral("acStergeFisa"), QStringLiteral("Sterge fisa"));
    m_acCentruCost1 = makeAction(list, QStringLiteral("acCentruCost1"), QStringLiteral("..."));
    m_acCentruCost2 = makeAction(list, QStringLiteral("acCentruCost2"), QStringLiteral("..."));
    m_acVezi = makeAction(list, QStringLiteral("acVezi"), QStringLiteral("Vezi"));
    acAddDetail()->setText(QStringLiteral("Adauga MF"));
    ToolBar1()->addAction(m_acTipareste);
    LoadClassResource(this, &staticMetaObject);
}

TFBOFisaMF* TFFFisaMF::BOFisa() const { return qobject_cast<TFBOFisaMF*>(BO); }

void TFFFisaMF::FormCreate()
{
    TFFMasterDetail::FormCreate();
    if (TFBOFisaMF* bo = BOFisa()) {
        // One form class serves both kinds of card: the business object's own type tells them
        // apart, and the flag is set before RefreshData so that the first load already finds it.
        bo->SetIsObiectInventar(qobject_cast<TFBOFisaOB*>(bo) ? 1 : 0);
        m_acAmortizareReala->setVisible(bo->HasRealSchedule());
        // The list shows its cards as soon as it opens.
        bo->RefreshData();
        ShowCostCentreFields();
    }
}

// Wires the grids by looking them up by name or accessor, and passes over a grid or column that is
// not there.
void TFFFisaMF::HeadBuilt()
{
    // The accounts' "..." choose an account of the chart.
    if (auto* grid = findChild<wdg::DBGrid*>(QStringLiteral("grdConturi"))) {
        for (int i = 0; i < grid->columns().count(); ++i) {
            wdg::GridColumn* c = grid->columns().at(i);
            const QString field = c->fieldName();
            // This column gets no account chooser, so its cells are edited as they are.
            if (field == QLatin1String("PragDeduct"))
                continue;
            c->setEllipsisButton(true);
            // The field name is captured by value because the handler runs long after this loop's
            // variables are gone. RunShowingErrors wraps the call, so a refusal raised by the
            // choice is shown from inside the handler.
            c->setOnEllipsis([this, field] {
                RunShowingErrors([this, field] {
                    if (TFBOFisaMF* bo = BOFisa())
                        bo->ChooseAccount(field);
                });
            });
        }
    }
    // The documents grid's "Vezi" opens the current document.
    if (wdg::DBGrid* docs = DBGrid2()) {
        if (wdg::GridColumn* c = docs->columns().find(QStringLiteral("TipDocument"))) {
            c->setEllipsisButton(true);
            c->setEllipsisViewOnly(true);
            c->setEllipsisCaption(QStringLiteral("Vezi"));
            // Goes through the action instead of calling its method, so the cell button and the
            // command share one path, and a disabled action stays without effect here too.
            c->setOnEllipsis([this] { m_acVezi->trigger(); });
        }
        docs->setReadOnly(true);
    }
}

void TFFFisaMF::ShowCostCentreFields()
{
    TFBOFisaMF* bo = BOFisa();
    if (!bo)
        return;
    // The card's first and second cost centres show only for a type of
    // that order that the cards show, under the type's name.
    ds::DataSet* types = bo->qTipCentruCost();
    for (int order = 1; order <= 2; ++order) {
        const QString field = order == 1 ? QStringLiteral("CentruCost") : QStringLiteral("CentruCost2");
        const QString edit = order == 1 ? QStringLiteral("edCentruCost") : QStringLiteral("edCentruCost2");
        // Hidden is the starting point: with the types not open, or no type of this order, the
        // column, editor, label and button all disappear together.
        bool shown = false;
        QString title;
        // Locate moves the current row of the business object's own types data set, and the two
        // reads below depend on that row.
        if (types->isActive() && types->locate(QStringLiteral("Ordine"), order)) {
            shown = types->fieldByName(QStringLiteral("VizibilMF"))->asInteger() == 1;
            title = types->fieldByName(QStringLiteral("Name"))->asString();
        }
        (order == 1 ? m_acCentruCost1 : m_acCentruCost2)->setVisible(shown);
        if (wdg::GridColumn* c = DBGrid1()->columns().find(field)) {
            c->setVisible(shown);
            if (shown)
                c->setTitle(title);
        }
        // For order 1 the names are edCentruCost, lbedCentruCost and edCentruCostButton; a widget
        // that the layout lacks is skipped.
        for (const QString& name : QStringList{edit, QStringLiteral("lb") + edit, edit + QStringLiteral("Button")})
            if (auto* w = findChild<QWidget*>(name)) {
                w->setVisible(shown);
                if (shown && name.startsWith(QLatin1String("lb")))
                    if (auto* label = qobject_cast<QLabel*>(w))
                        label->setText(title);
            }
    }
}

// Called after the inherited methods that set editability, so that its settings are the ones that
// stay. The documents grid is locked again each time, whatever the card's rights, because its rows
// are only for viewing.
void TFFFisaMF::followEditable()
{
    // The cost centres' "..." only while the card may be changed.
    const bool editable = RightsMatch();
    m_acCentruCost1->setEnabled(editable);
    m_acCentruCost2->setEnabled(editable);
    m_acAlegeClasa->setEnabled(editable);
    if (DBGrid2())
        DBGrid2()->setReadOnly(true);
}

void TFFFisaMF::SetDetailEditable()
{
    TFFMasterDetail::SetDetailEditable();
    followEditable();
}

void TFFFisaMF::SetNewMasterEditable()
{
    TFFMasterDetail::SetNewMasterEditable();
    followEditable();
}

void TFFFisaMF::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_I && (Shift & Qt::ControlModifier) && (Shift & Qt::ShiftModifier) && BOFisa()
        && BOFisa()->HasRealSchedule()) {
        Key = 0;
        RunShowingErrors([this] { BOFisa()->ShowHistory(); });
        return;
    }
    TFFMasterDetail::FormKeyDown(Key, Shift);
}

void TFFFisaMF::acAlegeClasaExecute()
{
    if (TFBOFisaMF* bo = BOFisa())
        bo->ChooseClass();
}

void TFFFisaMF::acAmortizareExecute()
{
    if (TFBOFisaMF* bo = BOFisa())
        bo->ShowSchedule();
}

void TFFFisaMF::acAmortizareRealaExecute()
{
    if (TFBOFisaMF* bo = BOFisa())
        bo->ShowRealSchedule();
}

void TFFFisaMF::acAlocareCentreCostExecute()
{
    if (TFBOFisaMF* bo = BOFisa())
        bo->ShowCostCentreSplit(true);
}

void TFFFisaMF::acDateTehniceExecute()
{
    TFBOFisaMF* bo = BOFisa();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    // The dialog lives on the stack, so it and its memo are gone when the method returns. The text
    // itself belongs to the master data set, to which the memo is bound.
    QDialog memo(this);
    memo.setObjectName(QStringLiteral("FFDateTehnice"));
    memo.setWindowTitle(bo->TranslateText(QStringLiteral("Date tehnice")));
    auto* layout = new QVBoxLayout(&memo);
    auto* text = new wdg::DBMemo(&memo);
    text->setObjectName(QStringLiteral("memDateTehnice"));
    text->setDataSource(dsMaster());
    text->setDataField(QStringLiteral("DateTehnice"));
    text->setReadOnly(!RightsMatch());
    layout->addWidget(text);
    RunModal(memo);
}

void TFFFisaMF::acTiparesteExecute()
{
    if (TFBOFisaMF* bo = BOFisa())
        bo->PrintCard();
}

void TFFFisaMF::acStergeFisaExecute()
{
    TFBOFisaMF* bo = BOFisa();
    if (!bo)
        return;
    // The order matters: if the deletion raises an error, the next two steps are skipped and the
    // card stays on screen. Once it succeeds, the form leaves the detail view before the list is
    // read again.
    bo->DeleteCard();
    BackToList();
    bo->RefreshData();
}

void TFFFisaMF::acCentruCost1Execute()
{
    if (TFBOFisaMF* bo = BOFisa())
        bo->ChooseCardCostCentre(1);
}

void TFFFisaMF::acCentruCost2Execute()
{
    if (TFBOFisaMF* bo = BOFisa())
        bo->ChooseCardCostCentre(2);
}

TFFFisaMFModal::TFFFisaMFModal(QObject* owner) : TFFFisaMF(owner)
{
    setObjectName(QStringLiteral("FFFisaMFModal"));
    setWindowTitle(QStringLiteral("Fisa mijlocului fix"));
    // The base form has been constructed by now, so these settings replace whatever it chose for
    // style and window state.
    DesignFormStyle = TFormStyle::fsNormal;
    setWindowState(Qt::WindowNoState);
}

TFormStyle TFFFisaMFModal::GetFormStyle() { return TFormStyle::fsNormal; }

void TFFFisaMFModal::FormClose(TCloseAction& Action)
{
    // The inherited close runs first and may set Action; the assignment after it wins, so closing
    // hides the form and does not destroy it.
    TFFFisaMF::FormClose(Action);
    Action = TCloseAction::caHide;
}

void TFFFisaMFModal::done(int r) { TFFFisaMF::done(TakeCloseResult(*this, r)); }

// Opens one card straight in the detail view and returns when the modal run ends. The card is
// loaded before the view is shown, and the restrictions are applied after it, so that showing the
// detail does not undo them.
void TFFFisaMFModal::ShowCard(int IdFisaMF, bool OpenSchedule)
{
    TFBOFisaMF* bo = BOFisa();
    if (!bo)
        return;
    bo->OpenCard(IdFisaMF);
    ShowDetailView();
    bo->InDetail = true;
    // Looked at, not changed here: the header is read-only and the commands
    // that change the card are hidden.
    SetEditable(pnlDetaliuMaster(), false);
    acAddDetail()->setVisible(false);
    acAlegeClasa()->setVisible(false);
    ToolBar2()->hide();
    // The timer has to be started before RunModal, which holds this method until the form closes;
    // it fires a second later from the modal event loop. A form closed within that second is no
    // longer visible and opens no schedule, and one already destroyed cancels the call, being the
    // timer's context.
    if (OpenSchedule)
        QTimer::singleShot(1000, this, [this] {
            if (isVisible())
                RunShowingErrors([this] { acAmortizare()->trigger(); });
        });
    RunModal(*this);
}

void TFFFisaMF::acVeziExecute()
{
    if (TFBOFisaMF* bo = BOFisa())
        bo->OpenSourceDocument();
}

} // namespace pv

#include "moc_FFisaMF.cpp"
