/*
 * Builds the partner card in code and ties it to the partner business object. The constructor
 * creates the editors, grids, actions and data sources, but the sources for the details and
 * look-up lists have no data set until FormCreate hands them over. Showing a record narrows the
 * county and town lists, refreshes the details and then decides what may be edited. The four
 * partner dialogs are created on first use over the same business object, so they work on the
 * card's own data. AddPartner and EditPartner serve other screens: they run the card modally and
 * return the partner's id.
 */
#include "masterdata/partners/FPartener.h"

#include <QAction>
#include <QColor>
#include <QToolBar>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/forms/AttributeValuePicker.h"
#include "masterdata/partners/BOPartener.h"
#include "masterdata/partners/FPartenerDialogs.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

// Returns a fresh panel placed inside the page. A Qt widget accepts a single layout and the page
// may already have one, so the caller puts its grid layout on this panel instead.
QWidget* OwnPanel(QWidget* page)
{
    auto* panel = new QWidget(page);
    // Constructing the layout with the page as parent also installs it, so page->layout() is not
    // null on the next line.
    if (!page->layout())
        new QVBoxLayout(page);
    page->layout()->addWidget(panel);
    return panel;
}

} // namespace

TFFPartener::TFFPartener(QObject* owner) : TFFMasterEx(owner)
{
    setObjectName(QStringLiteral("FFPartener"));
    QWidget* page = OwnPanel(pnlDetaliuMaster());
    auto* grid = new QGridLayout(page);
    int row = 0;
    // Places a label at the given column and its editor one to the right, on the current row. With
    // col 2, "Cod" has its label in column 2 and its editor in column 3, beside the pair that
    // starts at 0. The caller advances row itself.
    const auto edit = [&](const char* name, const char* field, const char* label, int col = 0) {
        auto* e = new wdg::DBEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(dsMaster());
        e->setDataField(QString::fromLatin1(field));
        grid->addWidget(new QLabel(QString::fromLatin1(label), page), row, col);
        grid->addWidget(e, row, col + 1);
        return e;
    };
    // The combo shows the list's Nume but stores its key in the master field. The list source may
    // still be without a data set here, since FormCreate assigns it.
    const auto lookup = [&](const char* name, const char* field, const char* key, wdg::DataSource* list,
                            const char* label, int col) {
        auto* c = new wdg::DBLookupCombo(page);
        c->setObjectName(QString::fromLatin1(name));
        c->setDataSource(dsMaster());
        c->setDataField(QString::fromLatin1(field));
        c->setKeyField(QString::fromLatin1(key));
        c->setListField(QStringLiteral("Nume"));
        c->setListSource(list);
        grid->addWidget(new QLabel(QString::fromLatin1(label), page), row, col);
        grid->addWidget(c, row, col + 1);
        return c;
    };
    // A check box carries its own caption and takes a single cell, so four fit where two label and
    // editor pairs would. The on and off texts are the values for the ticked and unticked field.
    const auto check = [&](const char* name, const char* field, const char* caption, const char* on,
                           const char* off, int col) {
        auto* c = new wdg::DBCheckBox(page);
        c->setObjectName(QString::fromLatin1(name));
        c->setText(QString::fromLatin1(caption));
        c->setDataSource(dsMaster());
        c->setDataField(QString::fromLatin1(field));
        c->setValueChecked(QString::fromLatin1(on));
        c->setValueUnchecked(QString::fromLatin1(off));
        grid->addWidget(c, row, col);
        return c;
    };
    // Kept as members because FormCreate attaches their data sets later.
    m_dsTara = new wdg::DataSource(this);
    m_dsJudet = new wdg::DataSource(this);
    m_dsOras = new wdg::DataSource(this);

    edit("edtNume", "Nume", "Nume");
    edit("edtCod", "Cod", "Cod", 2);
    ++row;
    edit("edtCodFiscal", "CodFiscal", "Cod fiscal");
    m_btnCodFiscal = new QPushButton(QStringLiteral("..."), page);
    m_btnCodFiscal->setObjectName(QStringLiteral("btnCodFiscal"));
    m_btnCodFiscal->setToolTip(QStringLiteral("Preluare informatii de la Ministerul de Finante"));
    // The fiscal code's label and editor fill columns 0 and 1, so the button takes column 2 and
    // the next pair starts at 3 instead of the usual 2.
    grid->addWidget(m_btnCodFiscal, row, 2);
    // Qt does not support exceptions leaving a slot, so the work runs inside RunShowingErrors, as
    // do the card's other click handlers connected here.
    connect(m_btnCodFiscal, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { CodFiscalClick(); }); });
    edit("edtNrRegComert", "NrRegComert", "Nr. Reg. Comert", 3);
    ++row;
    edit("edtCifraAfacere", "CifraAfacere", "Cifra afacere");
    edit("edtCapitalSocial", "CapitalSocial", "Capital social", 2);
    ++row;
    edit("edtAdresa", "Adresa", "Adresa");
    edit("edtSector", "Sector", "Sector", 2);
    ++row;
    edit("edtTelefon", "Telefon", "Telefon");
    edit("edtFax", "Fax", "Fax", 2);
    ++row;
    edit("edtEmail", "Email", "Email");
    edit("edtWebPage", "WebPage", "Pagina Web", 2);
    ++row;
    edit("edtPersoana", "Persoana", "Persoana contact");
    edit("edtHolding", "NumeHolding", "Holding", 2);
    ++row;
    lookup("cbTara", "IdTara", "IdTara", m_dsTara, "Tara", 0);
    lookup("cbJudet", "IdJudet", "IdJudet", m_dsJudet, "Judet", 2);
    ++row;
    lookup("cbOras", "IdOras", "IdOras", m_dsOras, "Oras", 0);
    edit("edtProcPenalizare", "ProcPenalizare", "Proc. penalizare", 2);
    ++row;
    check("chkClient", "IsClient", "Client", "1", "0", 0);
    check("chkFurnizor", "IsFurnizor", "Furnizor", "1", "0", 1);
    check("chkExtern", "IsExtern", "Extern", "1", "0", 2);
    check("chkProducator", "IsProducator", "Producator", "1", "0", 3);
    ++row;
    check("chkServicii", "IsFurnizorServici", "Servicii", "1", "0", 0);
    check("chkCasaAsigurare", "IsCasaAsigurare", "Casa asigurare", "1", "0", 1);
    auto* stare = new wdg::DBComboBox(page);
    stare->setObjectName(QStringLiteral("cbStare"));
    stare->setDataSource(dsMaster());
    // The state itself: the list's "Activ" column only mirrors it.
    stare->setDataField(QStringLiteral("IsActiv"));
    stare->setItems({QStringLiteral("Activ"), QStringLiteral("Inactiv"), QStringLiteral("Invizibil")});
    grid->addWidget(new QLabel(QStringLiteral("Stare"), page), row, 2);
    grid->addWidget(stare, row, 3);
    ++row;
    // The partner type, from the active types (the lookup field brings its
    // list).
    auto* tip = new wdg::DBLookupCombo(page);
    tip->setObjectName(QStringLiteral("cbTipPartener"));
    tip->setDataSource(dsMaster());
    tip->setDataField(QStringLiteral("TipPartener"));
    grid->addWidget(new QLabel(QStringLiteral("Tip partener"), page), row, 0);
    grid->addWidget(tip, row, 1);
    ++row;

    // The partner's dialogs.
    QObject* actions = findChild<QObject*>(QStringLiteral("ActionList1"));
    // These four actions are not connected here, unlike the merge actions further down. Their work
    // is in the methods named after them, such as acBanciExecute for acBanci.
    m_acPunctLucru = makeAction(actions, QStringLiteral("acPunctLucru"), QStringLiteral("Puncte de lucru"));
    m_acFurnizor = makeAction(actions, QStringLiteral("acFurnizor"), QStringLiteral("Furnizor"));
    m_acClient = makeAction(actions, QStringLiteral("acClient"), QStringLiteral("Client"));
    m_acBanci = makeAction(actions, QStringLiteral("acBanci"), QStringLiteral("Conturi banci"));
    auto* buttons = new QHBoxLayout;
    for (QAction* a : {m_acPunctLucru, m_acFurnizor, m_acClient, m_acBanci}) {
        auto* b = new QToolButton(page);
        // Swaps the action's "ac" prefix for "btn": acBanci gives btnBanci. An action added to
        // this loop needs the same two-letter prefix.
        b->setObjectName(QStringLiteral("btn") + a->objectName().mid(2));
        // The button follows its default action, so UpdatePartnerRoles only has to enable or
        // disable the action.
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, row, 0, 1, 4);
    ++row;

    // The VAT periods, attribute values, contracts, authorisations,
    // split-VAT periods, work points and bank accounts of the partner.
    m_dsTVA = new wdg::DataSource(this);
    m_dsSplit = new wdg::DataSource(this);
    m_dsPuncte = new wdg::DataSource(this);
    m_dsConturi = new wdg::DataSource(this);
    m_dsAtribute = new wdg::DataSource(this);
    m_dsContract = new wdg::DataSource(this);
    m_dsAutorizatii = new wdg::DataSource(this);
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("tabPartener"));
    // Adds one tab holding a grid over the given source and returns the grid, so that the caller
    // can define its columns or make it read-only.
    const auto tab = [&](const char* name, wdg::DataSource* source, const QString& caption) {
        auto* g = new wdg::DBGrid(tabs);
        g->setObjectName(QString::fromLatin1(name));
        g->setDataSource(source);
        tabs->addTab(g, caption);
        return g;
    };
    wdg::DBGrid* vat = tab("DBGridTVA", m_dsTVA, QStringLiteral("Setari TVA"));
    vat->columns().add(QStringLiteral("DeLa"), QStringLiteral("De la"), 90);
    vat->columns().add(QStringLiteral("PanaLa"), QStringLiteral("Pana la"), 90);
    vat->columns().add(QStringLiteral("IsNeplatitorTVA"), QStringLiteral("Neplatitor TVA"), 70)->setCheckBox(true, 1, 0);
    vat->columns().add(QStringLiteral("Valoare"), QStringLiteral("La plata"), 60)->setCheckBox(true, 1, 0);
    // This grid is kept as a member because ChooseAttributeValue needs its current cell to place
    // the list of values.
    m_grdAtribute = tab("DBGridAtribute", m_dsAtribute, QStringLiteral("Atribute"));
    m_grdAtribute->columns().add(QStringLiteral("Nume"), QStringLiteral("Tip"), 180)->setReadOnly(true);
    // A value is typed, or picked from the attribute's list through the
    // ellipsis of its cell.
    m_grdAtribute->columns()
        .add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 200)
        ->setOnEllipsis([this] { RunShowingErrors([this] { ChooseAttributeValue(); }); });
    wdg::DBGrid* split = tab("DBGridSplitTVA", m_dsSplit, QStringLiteral("Split TVA"));
    split->columns().add(QStringLiteral("StartDate"), QStringLiteral("De la"), 90);
    split->columns().add(QStringLiteral("EndDate"), QStringLiteral("Pana la"), 90);
    wdg::DBGrid* contracts = tab("DBGridContract", m_dsContract, QStringLiteral("Contracte"));
    // Spelling out std::pair on one entry gives the whole list its type, which lets the other
    // entries be plain braces.
    for (auto [field, title] : {std::pair{"Numar", "Numar"}, {"Data", "Data"}, {"DataInceput", "Data inceput"},
                                {"DataSfarsit", "Data sfarsit"}, {"IsActiv", "Activ"}})
        contracts->columns().add(QString::fromLatin1(field), QString::fromLatin1(title), 90);
    wdg::DBGrid* permits = tab("DBGridAutorizatii", m_dsAutorizatii, QStringLiteral("Autorizatii"));
    for (auto [field, title] : {std::pair{"Tip atuorizatie", "Tip autorizatie"}, {"Numar", "Numar"},
                                {"DataEmitere", "Data emitere"}, {"DataExpirare", "Data expirare"}})
        permits->columns().add(QString::fromLatin1(field), QString::fromLatin1(title), 110);
    // The work points and the bank accounts are only shown on these two tabs; they are edited in
    // the dialogs opened by acPunctLucru and acBanci.
    tab("DBGridPuncteLucru", m_dsPuncte, QStringLiteral("Puncte de lucru"))->setReadOnly(true);
    tab("DBGridConturi", m_dsConturi, QStringLiteral("Conturi banci"))->setReadOnly(true);
    auto* grids = new QVBoxLayout;
    grids->addWidget(tabs);
    grid->addLayout(grids, row, 0, 1, 4);

    // The merge of two partners: choices on the list's pop-up, marked on
    // the list (a red line under the source's name, a green one under the
    // destination's) until it is read
    // again; "Muta partener" on the tool bar.
    m_acSursa = makeAction(actions, QStringLiteral("acAlegePartenerSursa"), QStringLiteral("Alege partener sursa pentru mutare"));
    m_acDestinatie = makeAction(actions, QStringLiteral("acAlegepartenerDestinatie"),
                                QStringLiteral("Alege partener destinatie pentru mutare"));
    m_acMuta = makeAction(actions, QStringLiteral("acMutaPartener"), QStringLiteral("Muta partener"));
    // Makes the handler for either merge choice: the step passed in receives the IdFirma of the
    // list's current row. An absent or empty list makes the click do nothing.
    const auto choose = [this](void (TFBOPartener::*step)(int)) {
        return [this, step] {
            RunShowingErrors([this, step] {
                TFBOPartener* bo = BOPartener();
                ds::DataSet* m = bo ? bo->Master() : nullptr;
                if (!m || m->isEmpty())
                    return;
                (bo->*step)(m->fieldByName(QStringLiteral("IdFirma"))->asInteger());
                // The choice changes no data in the list, so the grid is asked to repaint; the
                // marks are drawn by the cell style hook below.
                DBGrid1()->viewport()->update();
            });
        };
    };
    connect(m_acSursa, &QAction::triggered, this, choose(&TFBOPartener::ChooseMergeSource));
    connect(m_acDestinatie, &QAction::triggered, this, choose(&TFBOPartener::ChooseMergeDestination));
    connect(m_acMuta, &QAction::triggered, this, [this] {
        RunShowingErrors([this] {
            if (TFBOPartener* bo = BOPartener())
                bo->ShowMergeDialog();
        });
    });
    // With this policy Qt builds the pop-up menu from the grid's own actions, which is why the two
    // choices are added to the grid itself.
    DBGrid1()->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid1()->addActions({m_acSursa, m_acDestinatie});
    if (ToolBar2())
        ToolBar2()->addAction(m_acMuta);
    // Reads the choice from the business object each time a cell is styled, so the form keeps no
    // copy that could go stale. With source 12 and destination 40, the name in row 40 gets the
    // green line and other columns stay untouched. The source is tested first, so an id chosen for
    // both shows red.
    DBGrid1()->setCellStyleHook([this](const wdg::GridCell& cell, wdg::CellStyle& style) {
        TFBOPartener* bo = BOPartener();
        wdg::GridColumn* column = cell.gridColumn();
        if (!bo || !bo->MergeChoiceMade() || !column
            || column->fieldName().compare(QLatin1String("Nume"), Qt::CaseInsensitive) != 0)
            return;
        // The id comes from the row being painted, not from the master's current record, which is
        // the same for the whole grid.
        const int id = cell.value(QStringLiteral("IdFirma")).toInt();
        // Both merge ids are 0 until chosen, and a missing id also reads as 0. Without the test
        // for 0, such a row would be marked while only one side has been picked.
        if (id != 0 && id == bo->MergeSourceId())
            style.bottomLine = QColor(Qt::red);
        else if (id != 0 && id == bo->MergeDestinationId())
            style.bottomLine = QColor(Qt::green);
        else
            return;
        // A line across the name rather than a background: the row's own
        // colours (alternate rows, the selection) stay readable.
        style.bottomLineWidth = 2;
        style.bottomLineRaise = 3;
    });
    LoadClassResource(this, &staticMetaObject);
}

// Null when BO is unset or is not a partner object. The display code tests for that, while the
// dialog and save paths use the result directly and need the object to be there.
TFBOPartener* TFFPartener::BOPartener() const { return qobject_cast<TFBOPartener*>(BO); }

// Settles the rights first, then opens the list if needed and connects the data sources. An owner
// that is a QAction means the card was opened from the catalogue, and then the rights are left as
// they stand.
void TFFPartener::FormCreate()
{
    TFFMasterEx::FormCreate();
    // Opened by another screen (a document, a check list, the payments),
    // the card still grants no more than the user's right on the partners'
    // own catalogue action.
    if (!qobject_cast<QAction*>(Owner())) {
        // The lower of the two rights wins: a card given 3 by its opener, for a user whose own
        // right is 1, works with 1, and a card given 1 is not raised to 3.
        RightsLevel = qMin(RightsLevel, DictionaryUserActionRight(PartnerRightsKey));
        // With no owner there is no opener whose level could limit the card, so the user's
        // catalogue right replaces the minimum just taken.
        if (!Owner())
            RightsLevel = DictionaryUserActionRight(PartnerRightsKey);
        // The business object gets the adjusted level too, so that it and the form work with the
        // same right.
        if (BO)
            BO->SetRightsLevel(RightsLevel);
    }
    if (TFBOPartener* bo = BOPartener()) {
        // Opened from the catalogue the list opens with the card (the
        // filter narrows it on request); another screen opens one partner
        // by its id, and the whole list is never read for it.
        if (!bo->Master()->isActive() && qobject_cast<QAction*>(Owner()))
            bo->Master()->open();
        // Both signals are needed: ticking Client or Furnizor changes the current record without
        // moving, and scrolling moves to a partner whose roles may differ.
        connect(bo->Master(), &ds::DataSet::recordChanged, this, [this] { UpdatePartnerRoles(); });
        connect(bo->Master(), &ds::DataSet::scrolled, this, [this] { UpdatePartnerRoles(); });
        // The country list is the shared one and is not narrowed here. Counties and towns come
        // from the business object's own lists, because the card filters them for the current
        // partner.
        m_dsTara->setDataSet(qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Tara"))));
        m_dsJudet->setDataSet(bo->qJudetCard());
        m_dsOras->setDataSet(bo->qOrasCard());
        m_dsTVA->setDataSet(bo->TipDecontTVA());
        m_dsSplit->setDataSet(bo->SplitTVA());
        m_dsPuncte->setDataSet(bo->PunctLucru());
        m_dsConturi->setDataSet(bo->Conturi());
        m_dsAtribute->setDataSet(bo->FirmaContare());
        m_dsContract->setDataSet(bo->Contract());
        m_dsAutorizatii->setDataSet(bo->Autorizatii());
    }
    // Also runs when there is no partner object or no row, so that the dialog buttons start out
    // disabled in that case.
    UpdatePartnerRoles();
}

// Calls the TFFBusinessForm version by name, then takes one of two ways: a request for a new
// document starts a new partner and stops there, otherwise the partner read by its id is shown.
// The look-up lists are narrowed before the page appears, and the details and editing state
// follow.
void TFFPartener::OpenDocument(int IdSpatiu, int IdFirma)
{
    TFFBusinessForm::OpenDocument(IdSpatiu, IdFirma);
    if (NewDocumentRequest) {
        ExecuteAction(acNewMaster());
        return;
    }
    // One partner shown for another screen: editable as the rights say.
    BeforeShowRecord();
    ShowRecordPage();
    SetDetailEditable();
}

// Narrows the counties to the partner's country and the towns to its county before the record is
// shown, so the combos offer lists that belong to this partner and not to the one shown before.
void TFFPartener::BeforeShowRecord()
{
    TFFMasterEx::BeforeShowRecord();
    if (TFBOPartener* bo = BOPartener()) {
        bo->FilterCounties();
        bo->FilterTowns();
    }
}

// Besides setting what may be edited, this brings the tabs' details to the current partner.
// Calling it again is harmless to pending edits, since each refresh keeps rows that already belong
// to that partner. Supplier and client terms are left out: their dialogs refresh them on opening.
void TFFPartener::SetDetailEditable()
{
    if (TFBOPartener* bo = BOPartener()) {
        bo->RefreshVatDetails();
        bo->RefreshWorkPoints();
        bo->RefreshBankAccounts();
        bo->RefreshContracts();
        bo->RefreshAuthorisations();
    }
    // For the multiple payment screen the panel is opened for editing directly and the base class
    // is not asked.
    if (OpenedForMultiplePayment())
        SetEditable(pnlDetail(), true);
    else
        TFFMasterEx::SetDetailEditable();
    UpdatePartnerRoles();
}

// The owner is recognised by class name, so the card needs no include of that screen. A right of 0
// turns the exception off even there.
bool TFFPartener::OpenedForMultiplePayment() const
{
    return Owner() && RightsLevel > 0 && InheritsClassNamed(Owner(), QStringLiteral("TFFPlataMultipla"));
}

// The single answer used by the supplier, client and bank account dialogs and by the attribute
// picker, so that they agree with the card on the payment exception.
bool TFFPartener::CardEditable() const
{
    return OpenedForMultiplePayment() || RightsMatch();
}

// The exception is applied again after the base class has run, so the panel ends up editable
// whatever the base did to it.
void TFFPartener::FormShow()
{
    TFFMasterEx::FormShow();
    if (OpenedForMultiplePayment())
        SetEditable(pnlDetail(), true);
}

// The roles are applied after the base class, so they have the last word on the four dialog
// actions.
void TFFPartener::ActionList1Update()
{
    TFFMasterEx::ActionList1Update();
    UpdatePartnerRoles();
}

// Derives buttons and check boxes from the two role flags. A partner with IsFurnizor 0 and
// IsClient 1 gets the client button and chkServicii, while the supplier button is disabled and
// chkExtern hidden. Without a current row everything here is off.
void TFFPartener::UpdatePartnerRoles()
{
    TFBOPartener* bo = BOPartener();
    ds::DataSet* m = bo ? bo->Master() : nullptr;
    // Guards the field reads below: they are skipped by short-circuit when the master is absent,
    // closed or empty.
    const bool has = m && m->isActive() && !m->isEmpty();
    const bool supplier = has && m->fieldByName(QStringLiteral("IsFurnizor"))->asInteger() == 1;
    const bool client = has && m->fieldByName(QStringLiteral("IsClient"))->asInteger() == 1;
    m_acFurnizor->setEnabled(supplier);
    m_acClient->setEnabled(client);
    m_acPunctLucru->setEnabled(has);
    m_acBanci->setEnabled(has);
    // Found by the object names given in the constructor; renaming a check box there without
    // changing it here would silently stop its showing and hiding.
    if (auto* w = findChild<QWidget*>(QStringLiteral("chkExtern")))
        w->setVisible(supplier);
    if (auto* w = findChild<QWidget*>(QStringLiteral("chkServicii")))
        w->setVisible(supplier || client);
}

// The slot is a reference to the member pointer, so the first call creates and stores the dialog
// and later calls return the same one. Rights and the head-office flag are copied only on that
// first call, so they must be settled by then, as FormCreate does for the rights.
template <class D>
D* TFFPartener::dialog(D*& slot)
{
    if (!slot) {
        slot = new D(BOPartener(), this);
        // The card's rights and head-office flag decide what its dialogs
        // may change.
        slot->RightsLevel = RightsLevel;
        // The business control's flag is preferred; the form's own is used when there is no
        // control. Both values are set before Construct, so it already finds them.
        slot->HeadOffice = BOControl() ? BOControl()->IsHeadOffice() : HeadOffice;
        slot->Construct();
    }
    return slot;
}

TFFPartenerPunctLucru* TFFPartener::PunctLucruDialog() { return dialog(m_dlgPunctLucru); }
TFFPartenerFurnizor* TFFPartener::FurnizorDialog() { return dialog(m_dlgFurnizor); }
TFFPartenerClient* TFFPartener::ClientDialog() { return dialog(m_dlgClient); }
TFFPartenerContBanca* TFFPartener::ContBancaDialog() { return dialog(m_dlgContBanca); }

void TFFPartener::acPunctLucruExecute()
{
    // Refreshed before the dialog runs, because the dialog is reused and must open on the current
    // partner's work points.
    BOPartener()->RefreshWorkPoints();
    TFFPartenerPunctLucru* d = PunctLucruDialog();
    RunModal(*d);
}

void TFFPartener::acFurnizorExecute()
{
    // The supplier terms are not among the details refreshed with the card, so they are read here,
    // on demand.
    BOPartener()->RefreshSupplier();
    TFFPartenerFurnizor* d = FurnizorDialog();
    // Set at each opening and not just at creation, since the same dialog serves every partner
    // shown on this card.
    d->SetEditable(d, CardEditable());
    RunModal(*d);
}

void TFFPartener::acClientExecute()
{
    // As for the supplier, the client terms are read only when their dialog is asked for.
    BOPartener()->RefreshClient();
    TFFPartenerClient* d = ClientDialog();
    d->SetEditable(d, CardEditable());
    RunModal(*d);
}

void TFFPartener::acBanciExecute()
{
    BOPartener()->RefreshBankAccounts();
    TFFPartenerContBanca* d = ContBancaDialog();
    d->SetDialogEditable(CardEditable());
    RunModal(*d);
}

// Offers the list of values for the current attribute row. It does nothing when the rows are
// closed or empty, or when the card may not be edited, because the ellipsis can be clicked
// regardless of those.
void TFFPartener::ChooseAttributeValue()
{
    ds::DataSet* rows = BOPartener()->FirmaContare();
    if (!rows->isActive() || rows->isEmpty() || !CardEditable())
        return;
    const QRect cell = m_grdAtribute->visualRect(m_grdAtribute->currentIndex());
    // The pv:: qualifier is required: inside this method the plain name means the member itself,
    // which hides the free function. The list opens at the cell's lower left corner, or at the
    // grid's top left corner when no cell is current.
    pv::ChooseAttributeValue(this, rows, rows->fieldByName(QStringLiteral("Alte"))->asString(),
                             m_grdAtribute->viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint()));
}

void TFFPartener::acNewMasterExecute()
{
    TFFMasterEx::acNewMasterExecute();
    // The new partner has no VAT periods yet, so the rows of the partner shown before must not
    // stay on the tab.
    BOPartener()->RefreshVatDetails();
}

void TFFPartener::acNewFromDetailExecute()
{
    TFFMasterEx::acNewFromDetailExecute();
    // The copy is a new partner as well, so its VAT details are refreshed in the same way.
    BOPartener()->RefreshVatDetails();
}

// Closes the card after a save when AddPartner asked for it. If the save throws, accept is not
// reached and the card stays open with what was typed.
void TFFPartener::acSalveazaExecute()
{
    TFFMasterEx::acSalveazaExecute();
    if (CloseAfterSave)
        accept();
}

// The button stays disabled while the look-up runs, so a second click cannot start another one on
// the same partner.
void TFFPartener::CodFiscalClick()
{
    m_btnCodFiscal->setEnabled(false);
    // Enables the button again from a destructor, so that it also happens when the look-up leaves
    // by an exception.
    struct Enable {
        QPushButton* b;
        ~Enable() { b->setEnabled(true); }
    } enable{m_btnCodFiscal};
    BOPartener()->FillFromTaxAuthority();
}

// Drops a maximised or minimised state first, so that the card runs as a normal window.
int TFFPartener::modalResult()
{
    setWindowState(Qt::WindowNoState);
    return RunModal(*this);
}

// Adds a partner for another screen and returns a list of one value: the IdFirma on the master's
// current row once the card has closed, whichever way it was closed.
QVariantList TFFPartener::AddPartner()
{
    // Opened by another screen the card holds no list: the new partner is
    // added to an empty one.
    if (!BOPartener()->Master()->isActive())
        BOPartener()->OpenDocument(0, 0);
    acNewMasterExecute();
    resize(1214, 648);
    // Makes a successful save end the modal run, see acSalveazaExecute.
    CloseAfterSave = true;
    // For a caller that needs a supplier, both flags are set on the row just added, so this has to
    // come after acNewMasterExecute.
    if (SupplierMode) {
        ds::DataSet* m = BOPartener()->Master();
        m->fieldByName(QStringLiteral("IsFurnizor"))->setValue(1);
        m->fieldByName(QStringLiteral("IsFurnizorServici"))->setValue(1);
        ShowRecordPage();
    }
    modalResult();
    return {BOPartener()->Master()->fieldByName(QStringLiteral("IdFirma"))->value()};
}

// Shows one existing partner for another screen and returns its id in a list. Only the first id
// passed in is used.
QVariantList TFFPartener::EditPartner(const QVariantList& Ids)
{
    // Tested before Ids.first(), which requires a list that is not empty.
    if (Ids.isEmpty())
        RaiseError(QStringLiteral("Partenerul nu a fost gasit!"));
    OpenDocument(0, Ids.first().toInt());
    // An id that matches no partner leaves the master empty; the error is raised before the card
    // is run modally.
    if (BOPartener()->Master()->isEmpty())
        RaiseError(QStringLiteral("Partenerul nu a fost gasit!"));
    resize(1270, 613);
    modalResult();
    return {BOPartener()->Master()->fieldByName(QStringLiteral("IdFirma"))->value()};
}

} // namespace pv

#include "moc_FPartener.cpp"
