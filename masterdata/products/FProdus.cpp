/*
 * Builds the product card in code and binds it to the product business object. The constructor
 * creates the data sources, editors, tabs and signal connections while the sources still have no
 * dataset; FormCreate later attaches the datasets and decides which optional panels show.
 * ActionList1Update keeps the packaging tab and the Medex button in step with the current state.
 * Button clicks, cell activations and grid keys end in calls on the object Produs() returns, and
 * each of these paths tests it for null first.
 */
#include "masterdata/products/FProdus.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/forms/FBaseForm.h"
#include "framework/forms/FLookupDinamic.h"
#include "framework/forms/FTreeDinamic.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "framework/data/Resource.h"
#include "ledger/LedgerForms.h"
#include "masterdata/products/BOProdus.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

// The source starts without a dataset; FormCreate attaches one. Handing it an owner ties its
// lifetime to the form, so nothing here deletes it.
wdg::DataSource* Source(QObject* owner, const char* name)
{
    auto* s = new wdg::DataSource(owner);
    s->setObjectName(QString::fromLatin1(name));
    return s;
}

wdg::DBGrid* Grid(QWidget* parent, const char* name, wdg::DataSource* source)
{
    auto* g = new wdg::DBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSource(source);
    return g;
}

// Qt numbers Key_0 to Key_9 consecutively, 48 to 57, so a range test is enough. Keypad digits
// carry the same codes and differ only in their modifier, so they pass too.
bool IsDigitKey(int key) { return (key >= Qt::Key_0 && key <= Qt::Key_9); }

} // namespace

// Order matters here: each data source is created before the control bound to it, and the rows of
// the form appear in the order they are added.
TFFProdus::TFFProdus(QObject* owner) : TFFMasterDetail(owner)
{
    dsContare = Source(this, "dsContare");
    dsContareModel = Source(this, "dsContareModel");
    dsAtribut = Source(this, "dsAtribut");
    dsAmbalaj = Source(this, "dsAmbalaj");
    dsGestiune = Source(this, "dsGestiune");
    dsTipProdus = Source(this, "dsTipProdus");
    dsTVA = Source(this, "dsTVA");
    dsUV = Source(this, "dsUV");

    QFormLayout* form = ledger::RecordForm(pnlDetaliuMaster());
    ledger::AddEdit(form, dsMaster(), "edNume", "Nume", QStringLiteral("Nume"));
    ledger::AddEdit(form, dsMaster(), "edCodProdus", "CodProdus", QStringLiteral("Cod produs"));
    // The choice is stored in IdTipProdus of the product, while dsTipProdus supplies the list,
    // matched on IdElemDic and shown by Nume.
    ledger::AddLookup(form, dsMaster(), "cbTipProdus", "IdTipProdus", QStringLiteral("Tip Produs"), dsTipProdus,
                      "IdElemDic", "Nume");
    // Unlike the two dictionary lists around it, this one is matched on its own IdTVA and shows
    // Valoare.
    ledger::AddLookup(form, dsMaster(), "cbTVA", "IdTVA", QStringLiteral("Proc TVA implicit"), dsTVA, "IdTVA",
                      "Valoare");
    // The category under the domestic reverse charge the D394 declares the
    // product's sales and purchases in (the form's code), empty for others.
    ledger::AddEdit(form, dsMaster(), "edCodTaxareInversa", "CodTaxareInversa", QStringLiteral("Cod taxare inversa (D394)"));
    ledger::AddLookup(form, dsMaster(), "cbImpachetare", "IdUV", QStringLiteral("Impachetare "), dsUV, "IdElemDic",
                      "Nume");
    // The state is picked from its three texts and stored as the field
    // stores them (1, 0, -1): a typed word would silently become "Inactiv".
    auto* stare = new wdg::DBComboBox(pnlDetaliuMaster());
    stare->setObjectName(QStringLiteral("cbStare"));
    stare->setDataSource(dsMaster());
    stare->setDataField(QStringLiteral("IsActiv"));
    const QStringList states{TFBOProdus::StatusText(1), TFBOProdus::StatusText(0), TFBOProdus::StatusText(-1)};
    // Shown texts and values are the same list, so the box hands the field a text and leaves
    // turning it into 1, 0 or -1 to the field.
    stare->setItems(states);
    stare->setValues(states);
    form->addRow(QStringLiteral("Stare"), stare);
    ledger::AddCheck(form, dsMaster(), "chkSistat", "IsSistatAchiz", QStringLiteral("Sistat la achizitie"));
    // Each flag is a field of its own, so nothing here stops a product from being, say, both
    // packaging and raw material. IsServici also decides whether the packaging tab shows, in
    // ActionList1Update.
    for (const auto& [name, field, text] :
         {std::tuple{"chkMaterialConsumabil", "IsMaterialConsumabil", "Material consumabil"},
          std::tuple{"chkAmbalaj", "IsAmbalaj", "Ambalaj"}, std::tuple{"chkMateriePrima", "IsMateriePrima", "Materie prima"},
          std::tuple{"chkProdusFinit", "IsProdusFinit", "Produs finit"},
          std::tuple{"chkMijlocFix", "IsMijlocFix", "Mijloc fix/Obiect inventar"},
          std::tuple{"chkNecorporala", "IsNecorporala", "Necorporala"}, std::tuple{"chkServiciu", "IsServici", "Serviciu"}})
        ledger::AddCheck(form, dsMaster(), name, field, QString::fromLatin1(text));

    // The shelf sources come in pairs: dsZona, dsRaft and dsRaftR carry the product's own links,
    // and the matching List sources carry the choices.
    dsZona = Source(this, "dsZona");
    dsRaft = Source(this, "dsRaft");
    dsRaftR = Source(this, "dsRaftR");
    dsZonaList = Source(this, "dsZonaList");
    dsRaftList = Source(this, "dsRaftList");
    dsRaftRList = Source(this, "dsRaftRList");
    pnlRafturi = new QWidget(pnlDetaliuMaster());
    pnlRafturi->setObjectName(QStringLiteral("pnlRafturi"));
    auto* shelves = new QFormLayout(pnlRafturi);
    // The casts give the list one element type, QWidget*, so the loop can tag the three editors
    // alike. No other control here gets tag 1, and these are the ones that stay editable on a
    // read-only card.
    for (QWidget* c : {static_cast<QWidget*>(ledger::AddLookup(shelves, dsZona, "cbZonaRaft", "IdZonaRaft",
                                                               QStringLiteral("Zona de rafturi"), dsZonaList,
                                                               "IdZonaRaft", "Nume")),
                       static_cast<QWidget*>(ledger::AddLookup(shelves, dsRaft, "cbRaft", "IdRaft", QStringLiteral("Raft"),
                                                               dsRaftList, "IdRaft", "Raft")),
                       static_cast<QWidget*>(ledger::AddLookup(shelves, dsRaftR, "cbRaftRezerva", "IdRaft",
                                                               QStringLiteral("Raft rezerva"), dsRaftRList, "IdRaft",
                                                               "Raft"))})
        SetControlTag(c, 1);
    form->addRow(pnlRafturi);

    // The price has a panel to itself so that FormCreate can hide label and editor together with
    // one call; the cost centres below follow the same pattern.
    pnlPretVanzare = new QWidget(pnlDetaliuMaster());
    pnlPretVanzare->setObjectName(QStringLiteral("pnlPretVanzare"));
    ledger::AddEdit(new QFormLayout(pnlPretVanzare), dsMaster(), "edPretVanzare", "PretVanzare",
                    QStringLiteral("Pret vanzare"));
    form->addRow(pnlPretVanzare);
    pnlCentruCost = new QWidget(pnlDetaliuMaster());
    pnlCentruCost->setObjectName(QStringLiteral("pnlCentruCost"));
    auto* cc = new QFormLayout(pnlCentruCost);
    QPushButton* cc2 = ledger::AddEllipsisEdit(cc, dsMaster(), "edCentruCost2", "CentruCost2", QStringLiteral("Centru cost"));
    QPushButton* cc3 = ledger::AddEllipsisEdit(cc, dsMaster(), "edCentruCost3", "CentruCost3", QStringLiteral("Centru cost"));
    // The object is asked for at click time, not captured here, so the handler works with whatever
    // the form holds then and does nothing when there is none.
    connect(cc2, &QPushButton::clicked, this, [this] {
        if (TFBOProdus* bo = Produs())
            bo->ChooseCostCentre2();
    });
    connect(cc3, &QPushButton::clicked, this, [this] {
        if (TFBOProdus* bo = Produs())
            bo->ChooseCostCentre3();
    });
    form->addRow(pnlCentruCost);

    btnCreazaSimilar = new QPushButton(QStringLiteral("Creaza similar"), pnlDetaliuMaster());
    btnCreazaSimilar->setObjectName(QStringLiteral("btnCreazaSimilar"));
    form->addRow(btnCreazaSimilar);
    connect(btnCreazaSimilar, &QPushButton::clicked, this, [this] {
        if (TFBOProdus* bo = Produs())
            bo->CreateSimilar();
    });

    // "Muta produs": the merge of duplicate products.
    auto* merge = new QPushButton(QStringLiteral("Muta produs"), pnlDetaliuMaster());
    merge->setObjectName(QStringLiteral("btnMutaProdus"));
    form->addRow(merge);
    connect(merge, &QPushButton::clicked, this, [this] {
        if (TFBOProdus* bo = Produs())
            bo->ShowMergeDialog();
    });

    // "Medex": the commercial code from the current Medex list (head office).
    auto* medex = new QPushButton(QStringLiteral("Medex"), pnlDetaliuMaster());
    medex->setObjectName(QStringLiteral("btnMedex"));
    form->addRow(medex);
    connect(medex, &QPushButton::clicked, this, [this] {
        if (TFBOProdus* bo = Produs())
            bo->ChooseMedex();
    });
    // Kept in a member because ActionList1Update enables and disables it; the merge button needs
    // no such handle.
    m_btnMedex = medex;

    m_tabs = new QTabWidget(pnlDetailGrid());
    m_tabs->setObjectName(QStringLiteral("tabSetari"));
    grdContare = Grid(m_tabs, "grdContare", dsContare);
    // Both columns are read-only because accounts are not typed in: they are chosen through cell
    // activation or a digit key, and removed with Delete in eventFilter.
    grdContare->columns().add(QStringLiteral("Nume"), QStringLiteral("Tip"), 140)->setReadOnly(true);
    grdContare->columns().add(QStringLiteral("Cont"), QStringLiteral("Cont"), 300)->setReadOnly(true);
    m_tabs->addTab(grdContare, QStringLiteral("Conturi contare"));
    auto* models = new QWidget(m_tabs);
    auto* modelsBox = new QVBoxLayout(models);
    grdContareModel = Grid(models, "grdContareModel", dsContareModel);
    grdContareModel->columns().add(QStringLiteral("Nume"), QStringLiteral("Tip document"), 180)->setReadOnly(true);
    // The position of these columns is part of the logic: the activation handler and eventFilter
    // take column 1 as debit and a later one as credit. A column inserted before them would send
    // the chosen account to the wrong field.
    grdContareModel->columns().add(QStringLiteral("ContDebit"), QStringLiteral("Cont|Debit"), 100)->setReadOnly(true);
    grdContareModel->columns().add(QStringLiteral("ContCredit"), QStringLiteral("Cont|Credit"), 100)->setReadOnly(true);
    modelsBox->addWidget(grdContareModel);
    modelsBox->addWidget(new QLabel(QStringLiteral("Daca exista model contare atunci se va conta asa pentru tipul de "
                                                   "document indiferent de conturile de contare"),
                                    models));
    m_tabs->addTab(models, QStringLiteral("Model contare"));
    grdAtribute = Grid(m_tabs, "grdAtribute", dsAtribut);
    grdAtribute->columns().add(QStringLiteral("Nume"), QStringLiteral("Atribut"), 180)->setReadOnly(true);
    // Left writable, so a value can be typed as well as picked. Its index, 1, is what the
    // activation handler tests before opening the picker.
    grdAtribute->columns().add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 200);
    m_tabs->addTab(grdAtribute, QStringLiteral("Atribute"));
    grdAmbalaj = Grid(m_tabs, "grdAmbalaj", dsAmbalaj);
    grdAmbalaj->columns().add(QStringLiteral("Nume"), QStringLiteral("Tip"), 180)->setReadOnly(true);
    grdAmbalaj->columns().add(QStringLiteral("Greutate"), QStringLiteral("Greutate"), 80);
    m_tabs->addTab(grdAmbalaj, QStringLiteral("Greutati ambalaje"));
    grdGestiune = Grid(m_tabs, "grdGestiune", dsGestiune);
    grdGestiune->columns().add(QStringLiteral("Gestiune"), QStringLiteral("Gestiune"), 180);
    // This must stay at index 1, the column for which both the activation handler and eventFilter
    // open the account picker.
    grdGestiune->columns().add(QStringLiteral("SymbolCont"), QStringLiteral("Symbol cont contabil"), 120);
    // A location row is given up with Ctrl+Del (after the grid's question),
    // the repeated one refused at its post included.
    grdGestiune->setCtrlDelDeletes(true);
    m_tabs->addTab(grdGestiune, QStringLiteral("Gestiune"));
    if (auto* box = qobject_cast<QBoxLayout*>(pnlDetailGrid()->layout()))
        box->addWidget(m_tabs);
    // Only the grids that have a branch in eventFilter are watched; attributes and packaging
    // weights keep the grid's plain key handling.
    for (wdg::DBGrid* g : {grdContare, grdContareModel, grdGestiune})
        g->installEventFilter(this);
    // The 0 says that no digit was typed, the same value eventFilter computes for a key that is
    // not a digit.
    connect(grdContare, &wdg::DBGrid::cellActivated, this, [this] {
        if (TFBOProdus* bo = Produs())
            bo->ChoosePostingAccount(0);
    });
    // Column 0 holds the document type and opens nothing; column 1 picks the debit account and
    // column 2 the credit account.
    connect(grdContareModel, &wdg::DBGrid::cellActivated, this, [this](int, int column) {
        if (TFBOProdus* bo = Produs(); bo && column > 0)
            bo->ChoosePostingModelAccount(column == 1 ? QStringLiteral("ContDebit") : QStringLiteral("ContCredit"), 0);
    });
    connect(grdAtribute, &wdg::DBGrid::cellActivated, this, [this](int, int column) {
        if (column == 1)
            ChooseAttributeValue();
    });
    connect(grdGestiune, &wdg::DBGrid::cellActivated, this, [this](int, int column) {
        if (TFBOProdus* bo = Produs(); bo && column == 1)
            bo->ChooseStockLocationAccount(0);
    });
    // Placed last, when the children created above exist and carry their names.
    LoadClassResource(this, &staticMetaObject);
}

// Gives null both when no business object is set and when it is of another class, so callers need
// a single test.
TFBOProdus* TFFProdus::Produs() const { return qobject_cast<TFBOProdus*>(BO); }

// The base runs first, and only then is the business object looked at. Without a product object
// the method stops there, leaving the sources unattached and the panels as the constructor made
// them.
void TFFProdus::FormCreate()
{
    TFFMasterDetail::FormCreate();
    TFBOProdus* bo = Produs();
    if (!bo)
        return;
    dsContare->setDataSet(bo->ProdusContare());
    dsContareModel->setDataSet(bo->ProdusContareModel());
    dsAtribut->setDataSet(bo->ProdusAtribut());
    dsAmbalaj->setDataSet(bo->ProdusAmbalaj());
    dsGestiune->setDataSet(bo->ProdusGestiune());
    // These three lists are shared lookups found by name, not datasets asked of the product
    // object. The cast turns a result that is not a DataSet into null.
    dsTipProdus->setDataSet(qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("TipProdus"))));
    dsTVA->setDataSet(qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("TVA"))));
    dsUV->setDataSet(qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("UV"))));
    // Each source is paired with the name of a component of the business object, so renaming a
    // component there means changing it here as well.
    for (const auto& [source, name] : {std::pair{dsZona, "ProdXZonaRaft"}, std::pair{dsRaft, "ProdXRaft"},
                                       std::pair{dsRaftR, "ProdXRaftR"}, std::pair{dsZonaList, "ZonaRaft"},
                                       std::pair{dsRaftList, "Raft"}, std::pair{dsRaftRList, "RaftR"}})
        source->setDataSet(bo->Component<ds::DataSet>(QString::fromLatin1(name)));
    TFBODictionary* dict = FBODictionary();
    // All the conditions must hold, so a missing dictionary hides the shelves too.
    pnlRafturi->setVisible(dict && !dict->IsHeadOffice() && dict->IsPickingListEnabled());
    // The options of the installation: the sale price shows with
    // PRODUS_PRETVANZARE = 1, the cost centres with a CENTRU_PRODUS type.
    db::Connection& con = RequireProgramConnection();
    const QVariant price = con.scalar(QStringLiteral("select fnAppParamGet('PRODUS_PRETVANZARE', 'VAL')"));
    const QVariant centre = con.scalar(QStringLiteral("select fnAppParamGet('CENTRU_PRODUS', 'VAL')"));
    // Only the text 1 counts, after trimming: " 1 " shows the price, while "01", an empty value or
    // null hides it.
    const bool salePrice = price.toString().trimmed() == QLatin1String("1");
    // Any non-blank text counts here, because the option holds a type and not a 1 or 0 switch;
    // null, empty or only spaces hide the panel.
    const bool costCentres = !centre.isNull() && !centre.toString().trimmed().isEmpty();
    pnlPretVanzare->setVisible(salePrice);
    // A master that is already open is left alone, so its current position is not lost by opening
    // it again.
    if (!bo->Master()->isActive())
        bo->Master()->open();
    pnlCentruCost->setVisible(costCentres);
}

// Both states are worked out afresh on each call, so moving to another product needs no separate
// reset.
void TFFProdus::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBOProdus* bo = Produs();
    if (!bo || !m_tabs)
        return;
    // Services carry no packaging weights.
    ds::DataSet* m = bo->Master();
    // The open and non-empty tests come first so that the field is read only when there is a
    // record. A closed or empty master counts as not a service, which keeps the tab visible.
    const bool service = m->isActive() && !m->isEmpty()
        && m->fieldByName(QStringLiteral("IsServici"))->asInteger() == 1;
    // The tab is found by its page and not by a fixed index, so reordering tabs does not break
    // this. Hiding keeps the page and its grid in place, ready to be shown again.
    m_tabs->setTabVisible(m_tabs->indexOf(grdAmbalaj), !service);
    m_btnMedex->setEnabled(DictionaryIsHeadOffice());
}

// The product is opened before the view switches, so the card page comes up on the requested
// record.
void TFFProdus::OpenDocument(int IdSpatiu, int IdDocument)
{
    resize(930, 730);
    if (TFBOProdus* bo = Produs())
        bo->OpenDocument(IdSpatiu, IdDocument);
    ShowDetailView();
}

// Lets the user pick a value for the current attribute and writes it through the business object.
// An attribute without a list returns at once and opens no dialog; a cancelled dialog leaves the
// value as it was.
void TFFProdus::ChooseAttributeValue()
{
    TFBOProdus* bo = Produs();
    ds::DataSet* list = bo ? bo->CurrentAttributeList() : nullptr;
    if (!list)
        return;
    ds::DataSet* a = bo->ProdusAtribut();
    const QString current = a->fieldByName(QStringLiteral("Valoare"))->asString();
    // Puts the list on the present value before the dialog opens. A blank value skips the search,
    // as there is nothing to find.
    if (!current.trimmed().isEmpty())
        list->locate(QStringLiteral("Key"), current);
    // Under the value cell: a tree for a tree parameter, a list otherwise.
    const QRect cell = grdAtribute->visualRect(grdAtribute->currentIndex());
    // visualRect answers in viewport coordinates, so the mapping goes through the viewport.
    // Mapping from the grid itself would place the dialog too high by the height of the header.
    const QPoint under = grdAtribute->viewport()->mapToGlobal(cell.bottomLeft());
    // The dialogs have the grid as parent, yet this pointer deletes them on leaving the method;
    // otherwise one dialog per pick would pile up until the grid is destroyed. A deleted child
    // leaves its parent's list, so it is not deleted twice.
    std::unique_ptr<QDialog> picker;
    if (bo->CurrentAttributeIsTree()) {
        auto* tree = new TFFTreeDinamic(grdAtribute);
        tree->DataSource1->setDataSet(list);
        tree->SetTreeFields(QStringLiteral("Parent"), QStringLiteral("Node"), QStringLiteral("Text"), QStringLiteral("0"));
        picker.reset(tree);
    } else {
        auto* flat = new TFFLookupDinamic(grdAtribute);
        flat->DataSource1->setDataSet(list);
        flat->SetListField(QStringLiteral("Text"), a->fieldByName(QStringLiteral("Nume"))->asString());
        picker.reset(flat);
    }
    picker->move(under);
    // The test for an empty list protects the read of Key, as a dialog can be accepted with no row
    // to take. The stored value is Key, not the Text the user sees.
    if (RunModal(*picker) == QDialog::Accepted && !list->isEmpty())
        bo->SetAttributeValue(list->fieldByName(QStringLiteral("Key"))->asString());
}

// Returning true consumes the key; returning false lets the grid handle it as usual. Events other
// than key presses go on to the base filter.
bool TFFProdus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return TFFMasterDetail::eventFilter(watched, event);
    TFBOProdus* bo = Produs();
    auto* key = static_cast<QKeyEvent*>(event);
    if (!bo)
        return false;
    // The pickers take the digit typed in the grid (keypad digits too)
    // and start their symbol search with it; the key is consumed.
    const int digit = IsDigitKey(key->key()) ? key->key() : 0;
    if (watched == grdContare) {
        if (key->key() == Qt::Key_Delete) {
            bo->ClearPostingAccount();
            return true;
        }
        if (digit) {
            bo->ChoosePostingAccount(digit);
            return true;
        }
    } else if (watched == grdContareModel) {
        // Delete works from any column of this grid, whereas a digit needs one of the account
        // columns.
        if (key->key() == Qt::Key_Delete) {
            bo->ClearPostingModel();
            return true;
        }
        // With no current cell the column is -1, so the test for a column above 0 rejects that
        // case along with the document type column.
        const int column = grdContareModel->currentIndex().column();
        if (digit && column > 0) {
            bo->ChoosePostingModelAccount(column == 1 ? QStringLiteral("ContDebit") : QStringLiteral("ContCredit"),
                                          digit);
            return true;
        }
    } else if (watched == grdGestiune && digit && grdGestiune->currentIndex().column() == 1) {
        // A digit typed in the Gestiune column does not get here; it falls through to the final
        // return and reaches the grid as ordinary typing.
        bo->ChooseStockLocationAccount(digit);
        return true;
    }
    return false;
}

} // namespace pv

#include "moc_FProdus.cpp"
