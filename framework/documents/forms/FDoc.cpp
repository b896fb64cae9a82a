#include "framework/documents/forms/FDoc.h"

#include <QAction>
#include <algorithm>
#include <type_traits>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/BODoc.h"
#include "framework/documents/BODocIn.h"
#include "framework/data/Resource.h"
#include "framework/forms/DocumentHead.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {


// ------------------------------------------------------------------ TFFDoc

TFFDoc::TFFDoc(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFDoc"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acCalcul = makeAction(list, QStringLiteral("acCalcul"), QString());
    m_acCalcul->setShortcut(Qt::Key_F5);
    m_acCalcul->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_acTiparire = makeAction(list, QStringLiteral("acTiparire"), QStringLiteral("Tiparire"));
    m_acCentruCost = makeAction(list, QStringLiteral("acCentruCost"), QStringLiteral("Centru cost"));
    m_acCentruCost->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    m_acCentruCost->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_acCentruBugetat = makeAction(list, QStringLiteral("acCentruBugetat"), QStringLiteral("Def. prod"));
    m_acDeconfirmare = makeAction(list, QStringLiteral("acDeconfirmare"), QStringLiteral("Deconfirmare"));
    m_acDeconfirmare->setProperty("Tag", 1000);
    m_acDeconfirmare->setVisible(false); // the kinds that may be unconfirmed show it
    m_acStergere = makeAction(list, QStringLiteral("acStergere"), QStringLiteral("Stergere"));
    m_acExportExtern = makeAction(list, QStringLiteral("acExportExtern"), QStringLiteral("acExportExtern"));
    for (QAction* a : {m_acCalcul, m_acCentruCost})
        addAction(a);

    // Main toolbar: after a separator, "Deconfirmare"; a separator; "Stergere".
    ToolBar2()->addSeparator();
    ToolBar2()->addAction(m_acDeconfirmare);
    ToolBar2()->addSeparator()->setObjectName(QStringLiteral("sepStergere"));
    ToolBar2()->addAction(m_acStergere);
    NameToolButton(ToolBar2(), m_acDeconfirmare, "tbDeconfirmare");
    NameToolButton(ToolBar2(), m_acStergere, "tbStergere");

    // Head panel of the document page: its controls are described in the
    // form resources (the base's FDoc.xml, a kind's differences) and built
    // with the business object (FormCreate).
    m_pnlHead = NamedPanel(pnlDetaliuMaster(), QStringLiteral("pnlHead"));
    auto* head = new QVBoxLayout(m_pnlHead);
    head->setContentsMargins(4, 4, 4, 4);
    static_cast<QVBoxLayout*>(pnlDetaliuMaster()->layout())->insertWidget(0, m_pnlHead);

    // Line toolbar: the inherited buttons, then "Tiparire", "Centru cost"
    // and "Def. prod", each after a separator.
    ToolBar3()->addSeparator();
    ToolBar3()->addAction(m_acTiparire);
    ToolBar3()->addSeparator();
    ToolBar3()->addAction(m_acCentruCost);
    m_sepDefProd = ToolBar3()->addSeparator();
    m_sepDefProd->setObjectName(QStringLiteral("sepDefProd"));
    ToolBar3()->addAction(m_acCentruBugetat);
    NameToolButton(ToolBar3(), m_acTiparire, "tbTiparire");
    NameToolButton(ToolBar3(), m_acCentruCost, "tbCentruCost");
    NameToolButton(ToolBar3(), m_acCentruBugetat, "tbDefProd");

    // The lines grid, and beside it the current line's attributes.
    DBGrid2()->setEnterAsTab(true);
    auto* gl = static_cast<QVBoxLayout*>(pnlDetailGrid()->layout());
    gl->removeWidget(DBGrid2());
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(DBGrid2(), 1);
    m_dsAtribute = new wdg::DataSource(this);
    m_dsAtribute->setObjectName(QStringLiteral("dsElemDocumentXAtribut"));
    m_gridAtribute = new wdg::DBGrid(pnlDetailGrid());
    m_gridAtribute->setObjectName(QStringLiteral("DBGridAtribute"));
    m_gridAtribute->setDataSource(m_dsAtribute);
    m_gridAtribute->columns().add(QStringLiteral("Atribut"))->setTitle(QStringLiteral("Atribut"));
    m_gridAtribute->columns().add(QStringLiteral("Valoare"))->setTitle(QStringLiteral("Valoare"));
    m_gridAtribute->columns().add(QStringLiteral("Cant"))->setTitle(QStringLiteral("Cant"));
    m_gridAtribute->setVisible(false);
    row->addWidget(m_gridAtribute);
    gl->addLayout(row);

    // The grid menu of the form base gains the document entries.
    popExcel()->addSeparator();
    m_menuExportExtern = popExcel()->addAction(QStringLiteral("Export extern"));
    m_menuExportExtern->setObjectName(QStringLiteral("ExportExtern1"));
    m_menuCentreCostSimilar = popExcel()->addAction(QStringLiteral("Completeaza centre cost similar"));
    m_menuCentreCostSimilar->setObjectName(QStringLiteral("CompleteazaCentreCostSimilar1"));
    m_menuPerioadaSimilar = popExcel()->addAction(QStringLiteral("Alocare cheltuiala pe perioada similar"));
    m_menuPerioadaSimilar->setObjectName(QStringLiteral("AlocareCheltuialaPePerioadaSimilar1"));
    m_menuPerioadaSimilar->setToolTip(QStringLiteral(
        "Perioada pe care s-a impartit cheltuiala la elementul curent va fi aplicata si la elementele care nu au "
        "completate perioadele"));
    m_menuPerioadaSimilar->setVisible(false);
    auto guarded = [this](void (TFFDoc::*handler)()) {
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        };
    };
    connect(m_menuCentreCostSimilar, &QAction::triggered, this, guarded(&TFFDoc::CompleteazaCentreCostSimilar1Click));
    connect(m_menuPerioadaSimilar, &QAction::triggered, this, guarded(&TFFDoc::AlocareCheltuialaPePerioadaSimilar1Click));
    // "Export extern" runs the screen's export of the rows selected in the
    // list; it is offered on the list of a screen that exports.
    connect(m_menuExportExtern, &QAction::triggered, this, [this] { ExecuteAction(m_acExportExtern); });
    connect(popExcel(), &QMenu::aboutToShow, this, [this] {
        auto* grid = popExcel()->property("pvComponent").value<QObject*>();
        m_menuExportExtern->setVisible(grid && grid == DBGrid1() && !ExternalExportKind().isEmpty());
        updateSimilarFillMenu();
    });
    LoadClassResource(this, &staticMetaObject);
}

void TFFDoc::HeadBuilt()
{
    TFFMasterDetail::HeadBuilt();
    // The controls the form drives itself: a kind may hide them
    // (marks="hidden"), not take them away.
    auto take = [this](auto*& member, const char* name) {
        using Control = std::remove_reference_t<decltype(*member)>;
        member = m_pnlHead->findChild<Control*>(QLatin1String(name));
        if (!member) {
            const QStringList files = DescribedHeadOf(this).files;
            throw ResourceError(files.isEmpty() ? metaObject()->className() : files.last(), 0, QLatin1String(name),
                                QStringLiteral("the document form needs this head control; hide it instead"));
        }
    };
    take(m_edDataDocument, "edDataDocument");
    take(m_edNumarDocument, "edNumarDocument");
    take(m_edComentariu, "edComentariu");
    take(m_lcbCauzaPV, "lcbCauzaPV");
    take(m_chkAnulat, "chkAnulat");
    take(m_chkConfirmat, "chkConfirmat");
    connect(m_chkAnulat, &QCheckBox::clicked, this, [this] { chkAnulatClick(m_chkAnulat); });
    connect(m_chkConfirmat, &QCheckBox::clicked, this, [this] { chkConfirmatClick(m_chkConfirmat); });
    // Every document has its attributes ("Atribute document"), offered
    // under "Actiuni" with what a kind adds there.
    acActiuniDocument()->setVisible(true);
    if (QAction* sep = findChild<QAction*>(QStringLiteral("sepActiuni")))
        sep->setVisible(true);
}

TFBODoc* TFFDoc::BODoc() const { return qobject_cast<TFBODoc*>(BO); }

bool TFFDoc::HeadOpen() const
{
    TFBOMasterDetail* bo = BOMD();
    if (!bo || !bo->Master()->isActive())
        return false;
    return bo->Master()->state() == ds::DataSetState::Insert || !bo->Master()->isEmpty();
}

bool TFFDoc::HeadIsNew() const
{
    TFBOMasterDetail* bo = BOMD();
    if (!bo || !bo->Master()->isActive())
        return false;
    ds::DataSet* m = bo->Master();
    return m->state() == ds::DataSetState::Insert || (!m->isEmpty() && m->updateStatus() == ds::UpdateStatus::Inserted);
}

bool TFFDoc::InvokeOnOtherDocument(const char* operation)
{
    if (!BO || BODoc())
        return false;
    const QByteArray signature = QByteArray(operation) + "()";
    if (BO->metaObject()->indexOfMethod(signature.constData()) < 0)
        return false;
    return QMetaObject::invokeMethod(BO, operation, Qt::DirectConnection);
}

void TFFDoc::InitUnconfirmRights()
{
    UnconfirmAllowed = false;
    DeleteAllowed = false;
    QAction* action = FindAction(QStringLiteral("acDeconfirmare"));
    if (!action)
        return;
    // The shared unconfirm right and, on top of it, the full right on the
    // document's own kind (the one that confirms it): the shared right alone
    // let a user who may not even see invoices unconfirm and delete them.
    if (DictionaryUserActionRight(action->property("Tag").toInt()) > 0 && RightsLevel >= 2) {
        UnconfirmAllowed = true;
        DeleteAllowed = true;
    }
}

void TFFDoc::FormCreate()
{
    // After the base's creation: the unconfirm right needs the form's own
    // rights level, which the base takes from the owner.
    TFFMasterDetail::FormCreate();
    InitUnconfirmRights();
    m_sepDefProd->setVisible(m_acCentruBugetat->isVisible());
    bindFlagBoxes();
    // The forms that export invoices export the rows selected in the list.
    if (!ExternalExportKind().isEmpty())
        DBGrid1()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (TFBODoc* doc = BODoc())
        m_dsAtribute->setDataSet(doc->ElemDocumentXAtribut());
}

void TFFDoc::bindFlagBoxes()
{
    TFBOMasterDetail* bo = BOMD();
    if (!bo)
        return;
    for (wdg::DBCheckBox* box : {m_chkAnulat, m_chkConfirmat}) {
        ds::Field* f = bo->Master()->findField(box->dataField());
        const bool texts = f && f->onSetText;
        box->setValueChecked(texts ? Translate(QStringLiteral("DA")) + QStringLiteral(";1") : QStringLiteral("1"));
        box->setValueUnchecked(texts ? Translate(QStringLiteral("nu")) + QStringLiteral(";0") : QStringLiteral("0"));
    }
}

// --- overrides

bool TFFDoc::IsDocumentObject() const
{
    if (BODoc())
        return true;
    // Another document object (the closing document of payments) offers
    // the document operations by name.
    return BO && BO->metaObject()->indexOfMethod("Unconfirm()") >= 0
        && BO->metaObject()->indexOfMethod("DeleteDocument()") >= 0;
}

bool TFFDoc::IsDocumentForm()
{
    TFBOMasterDetail* bo = BOMD();
    if (!IsDocumentObject() || !bo || !bo->Master()->isActive())
        return false;
    ds::Field* id = bo->Master()->findField(QStringLiteral("IdDocument"));
    return id && !id->isNull();
}

void TFFDoc::ShowDocumentMap()
{
    TFFMasterDetail::ShowDocumentMap();
    if (IsDocumentObject())
        BO->ShowDocumentMap();
}

void TFFDoc::SetDetailEditable()
{
    // The document decides: see ShowDetailView.
}

void TFFDoc::ShowDetailView()
{
    TFFMasterDetail::ShowDetailView();
    TFBOMasterDetail* bo = BOMD();
    if (!bo)
        return;
    // Neither confirmed nor cancelled, and a user allowed to change it.
    const bool editable = bo->IsEditable() && RightsMatch();
    // A kind that hides the box keeps it hidden.
    m_chkAnulat->setVisible(HeadOpen() && !HeadIsNew() && !m_chkAnulat->property("pvHidden").toBool());
    m_chkAnulat->setEnabled(editable);
    m_chkConfirmat->setEnabled(editable && bo->RightsLevel() == 2);
    SetEditable(pnlDetail(), editable);
}

void TFFDoc::ShowDocumentAttributes()
{
    TFFMasterDetail::ShowDocumentAttributes();
    if (TFBODoc* doc = BODoc())
        doc->ShowAttributes();
}

// --- handlers

void TFFDoc::acCalculExecute()
{
    if (TFBOMasterDetail* bo = BOMD())
        bo->CalculValori();
}

void TFFDoc::acTiparireExecute()
{
    if (BO)
        BO->Print();
}

void TFFDoc::acCentruCostExecute()
{
    if (TFBODoc* doc = BODoc())
        doc->ShowCostCentres();
}

void TFFDoc::acCentruBugetatExecute()
{
    if (TFBODoc* doc = BODoc())
        doc->ShowLineProduct();
}

void TFFDoc::acDeconfirmareExecute()
{
    if (!UnconfirmAllowed)
        return;
    if (TFBODoc* doc = BODoc())
        doc->Unconfirm();
    else
        InvokeOnOtherDocument("Unconfirm");
    // The document shown is open for editing again: its head and lines
    // take typing and its confirmation box a click without reopening it.
    if (InDetailView)
        ShowDetailView();
}

void TFFDoc::acStergereExecute()
{
    if (!DeleteAllowed)
        return;
    if (TFBODoc* doc = BODoc())
        doc->DeleteDocument();
    else
        InvokeOnOtherDocument("DeleteDocument");
}

void TFFDoc::acAddDetailExecute()
{
    TFFMasterDetail::acAddDetailExecute();
    try {
        wdg::DBGrid* grid = DBGrid2();
        grid->setFocus();
        int column = 0;
        for (int i = 0; i < grid->columns().count(); ++i) {
            wdg::GridColumn* c = grid->columns().at(i);
            ds::Field* f = c->field();
            if (c->visible() && !c->readOnly() && !(f && f->readOnly())) {
                column = i;
                break;
            }
        }
        if (ds::DataSet* d = grid->dataSet()) {
            if (d->state() == ds::DataSetState::Browse)
                d->last();
            if (grid->model())
                grid->setCurrentIndex(grid->model()->index(std::max(0, d->currentRow()), column));
        }
    } catch (...) {
        // Focusing the lines is a convenience; its errors are ignored.
    }
}

void TFFDoc::chkAnulatClick(QCheckBox* Sender)
{
    m_chkConfirmat->setEnabled(!Sender->isChecked() && RightsLevel == 2);
}

void TFFDoc::chkConfirmatClick(QCheckBox* Sender)
{
    if (!BO || !HeadOpen() || HeadIsNew())
        return;
    m_chkAnulat->setEnabled(!Sender->isChecked());
}

QString TFFDoc::ExternalExportKind() { return m_exportKind; }

bool TFFDoc::MayUnconfirm() const { return m_mayUnconfirm; }

void TFFDoc::SetMayUnconfirm(bool value)
{
    m_mayUnconfirm = value;
    m_acDeconfirmare->setVisible(value);
}

int TFFDoc::UnconfirmRight() const { return m_acDeconfirmare->property("Tag").toInt(); }

void TFFDoc::SetUnconfirmRight(int tag) { m_acDeconfirmare->setProperty("Tag", tag); }

void TFFDoc::acExportExternExecute()
{
    const QString kind = ExternalExportKind();
    TFBODoc* doc = BODoc();
    if (kind.isEmpty() || !doc)
        return;
    wdg::DBGrid* list = DBGrid1();
    ds::DataSet* master = doc->Master();
    QList<int> rows;
    if (list->selectionModel())
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            rows << index.row();
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end());
    if (TranslatedMessageDlg(QStringLiteral("Doriti exportul facturilor selectate?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    const int idExport = GetNextId(QStringLiteral("SesiuneExport"));
    // Rows are positions in the list; the bookmarks of the selected rows are
    // taken before the export moves the list.
    QList<ds::Bookmark> marks;
    for (int r : rows) {
        master->setRecNo(r + 1);
        marks << master->bookmark();
    }
    // An error stops the export at that document; the object's message says
    // which way it failed, and the log is shown only when all went out.
    for (const ds::Bookmark& mark : marks) {
        master->gotoBookmark(mark);
        doc->ExportExternal(idExport, kind);
    }
    doc->ShowExportLog(idExport);
}

void TFFDoc::CompleteazaCentreCostSimilar1Click()
{
    if (TFBODoc* doc = BODoc())
        doc->CopyCostCentresToOtherLines();
}

void TFFDoc::AlocareCheltuialaPePerioadaSimilar1Click()
{
    if (TFBODoc* doc = BODoc())
        doc->CopyExpensePeriodsToOtherLines();
}

void TFFDoc::EnableSimilarFillMenu()
{
    m_similarFillFollowsGrid = true;
}

void TFFDoc::updateSimilarFillMenu()
{
    if (!m_similarFillFollowsGrid)
        return;
    auto* grid = qobject_cast<wdg::DBGrid*>(popExcel()->property("pvComponent").value<QObject*>());
    const bool onLines = grid && grid == DBGrid2() && !grid->readOnly();
    m_menuCentreCostSimilar->setVisible(onLines);
    m_menuPerioadaSimilar->setVisible(onLines);
}

// ------------------------------------------------------------------ TFFDocIn

TFFDocIn::TFFDocIn(QObject* owner) : TFFDoc(owner)
{
    setObjectName(QStringLiteral("FFDocIn"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acTiparireReceptie = makeAction(list, QStringLiteral("acTiparireReceptie"), QStringLiteral("Receptie"));
    m_acTiparireNIR = makeAction(list, QStringLiteral("acTiparireNIR"), QStringLiteral("Tiparire NIR"));
    ToolBar3()->addSeparator();
    ToolBar3()->addAction(m_acTiparireReceptie);
    m_sepNIR = ToolBar3()->addSeparator();
    m_sepNIR->setObjectName(QStringLiteral("sepNIR"));
    m_sepNIR->setVisible(false);
    ToolBar3()->addAction(m_acTiparireNIR);
    m_acTiparireNIR->setVisible(false);
    NameToolButton(ToolBar3(), m_acTiparireReceptie, "tbTiparireReceptie");
    NameToolButton(ToolBar3(), m_acTiparireNIR, "tbTiparireNIR");
    EnableSimilarFillMenu();
}

void TFFDocIn::ActionList1Update()
{
    TFFDoc::ActionList1Update();
    auto* in = qobject_cast<TFBODocIn*>(BO);
    if (in) {
        m_acTiparireReceptie->setVisible(true);
        m_acTiparireReceptie->setEnabled(in->CanRequestReceiptPrint());
    } else {
        m_acTiparireReceptie->setVisible(false);
    }
    m_acTiparireNIR->setVisible(in && in->CanPrintNIR());
}

void TFFDocIn::acTiparireReceptieExecute()
{
    if (auto* in = qobject_cast<TFBODocIn*>(BO))
        in->RequestReceiptPrint();
}

void TFFDocIn::acTiparireNIRExecute()
{
    if (auto* in = qobject_cast<TFBODocIn*>(BO))
        in->PrintNIR();
}

// ------------------------------------------------------------------ TFFDocOut

TFFDocOut::TFFDocOut(QObject* owner) : TFFDoc(owner)
{
    setObjectName(QStringLiteral("FFDocOut"));
    // The value at cost in the head: FDocOut.xml.
    LoadClassResource(this, &staticMetaObject);
    acModifyDetail()->setVisible(false);
    EnableSimilarFillMenu();
}

wdg::DBEdit* TFFDocOut::edValCost() const
{
    return pnlHead()->findChild<wdg::DBEdit*>(QStringLiteral("edValCost"));
}

void TFFDocOut::ApplyRights()
{
    TFFDoc::ApplyRights();
    // Lines come from the stock picker: there is no line to modify in place.
    acModifyDetail()->setVisible(false);
}

} // namespace pv

#include "moc_FDoc.cpp"
