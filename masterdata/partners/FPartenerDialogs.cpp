/*
 * Builds the partner card's dialogs in code: each constructor binds its editors and grids to
 * datasets owned by one shared partner object, so edits go straight into that object's rows and
 * the dialogs hold no copy. Datasets handed to source() are remembered, and closing posts their
 * pending edits in that order, then hides the form for reuse. Pickers, filters and discards are
 * delegated to the partner object, mostly through RunShowingErrors. The work point list stands
 * apart on another base class: it moves or appends the current row, refreshes the dependent
 * datasets, and then runs the detail dialog over the same rows.
 */
#include "masterdata/partners/FPartenerDialogs.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>

#include "framework/data/DictionaryLookups.h"
#include "framework/forms/AttributeValuePicker.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/RecordPage.h"
#include "masterdata/partners/BOPartener.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

// Wraps a shared lookup, found by name, in a source owned by the dialog. The cast yields null when
// the object found is not a dataset, and the source is then left without one. It does not enter
// m_sources, so closing a dialog does not try to post a lookup that other screens share.
wdg::DataSource* SharedSource(QObject* owner, const char* lookup)
{
    auto* s = new wdg::DataSource(owner);
    s->setDataSet(qobject_cast<ds::DataSet*>(FindSharedLookup(QString::fromLatin1(lookup))));
    return s;
}

// Posts a row that is being edited or inserted. Null, closed and merely browsed datasets pass
// through untouched, so the closing code can call this for each source without checking first.
void PostPending(ds::DataSet* d)
{
    if (d && d->isActive() && (d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert))
        d->post();
}

// The screen point under the current cell of a grid (where pickers open).
QPoint UnderCurrentCell(wdg::DBGrid* grid)
{
    // With no current cell visualRect gives an invalid rectangle, and the point falls back to the
    // top left corner of the grid's viewport.
    const QRect cell = grid->visualRect(grid->currentIndex());
    return grid->viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0));
}

} // namespace

// ------------------------------------------------------------------ base

TFFPartenerDialog::TFFPartenerDialog(TFBOPartener* Partner, QObject* owner) : TFFBaseForm(owner), m_partner(Partner)
{
    // The derived constructors and buttonRow() add to layout() without checking it, so it must
    // exist before they run. Some also cast it to QBoxLayout, so it has to stay a box layout.
    new QVBoxLayout(this);
}

// Use this for datasets the dialog edits: it also registers the source in m_sources, whose order
// is the order of posting on close. A parent dataset should therefore be registered before the
// ones that depend on it. For display alone, create the DataSource directly, as the client history
// does.
wdg::DataSource* TFFPartenerDialog::source(ds::DataSet* DataSet)
{
    auto* s = new wdg::DataSource(this);
    s->setDataSet(DataSet);
    m_sources << s;
    return s;
}

// The name becomes the Qt object name, by which the grid can be found from outside. The grid is
// not placed in a layout here; the caller does that.
wdg::DBGrid* TFFPartenerDialog::grid(QWidget* parent, const char* name, wdg::DataSource* Source)
{
    auto* g = new wdg::DBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSource(Source);
    return g;
}

// Makes the row on the first call and returns the same one afterwards. That first call appends it
// to the dialog's layout, so it has to come after the content has been added, or the buttons would
// end up above it. The row starts with a stretch, which keeps "Inchide" at the right.
QWidget* TFFPartenerDialog::buttonRow()
{
    if (!m_buttons) {
        m_buttons = new QWidget(this);
        auto* row = new QHBoxLayout(m_buttons);
        row->addStretch(1);
        m_close = new QPushButton(QStringLiteral("Inchide"), m_buttons);
        m_close->setObjectName(QStringLiteral("btnInchide"));
        // Qt makes buttons inside a QDialog auto-default, and Enter in a field could then press
        // one; this turns that off.
        m_close->setAutoDefault(false);
        SetControlTag(m_close, 1);
        row->addWidget(m_close);
        layout()->addWidget(m_buttons);
        connect(m_close, &QPushButton::clicked, this, [this] { close(); });
    }
    return m_buttons;
}

// Posts in the order of registration. A post that throws ends the loop: the datasets before it are
// already posted and the ones after it stay pending, to be tried again at the next close.
bool TFFPartenerDialog::FormCloseQuery()
{
    return RunShowingErrors([this] {
        for (wdg::DataSource* s : m_sources)
            PostPending(s->dataSet());
    });
}

// The base runs first and its choice of action is then overwritten. Hiding is required because the
// owners keep a pointer to the dialog and show it again; a form freed on close would leave that
// pointer dangling.
void TFFPartenerDialog::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    Action = TCloseAction::caHide;
}

// ------------------------------------------------------------------ supplier

TFFPartenerFurnizor::TFFPartenerFurnizor(TFBOPartener* Partner, QObject* owner) : TFFPartenerDialog(Partner, owner)
{
    setObjectName(QStringLiteral("FFPartenerFurnizor"));
    setWindowTitle(QStringLiteral("Informatii furnizor"));
    wdg::DataSource* ds = source(Partner->Furnizor());
    auto* page = new QWidget(this);
    layout()->addWidget(page);
    QFormLayout* form = RecordForm(page);
    AddNumber(form, ds, "edtProcDisc", "ProcDisc", QStringLiteral("Proc disc implicit"));
    AddNumber(form, ds, "edtTermenPlata", "TermenPlata", QStringLiteral("Termen plata implicit"));
    AddNumber(form, ds, "edtValDisc", "ValDisc", QStringLiteral("Val disc implicit"));
    AddNumber(form, ds, "edtTermenLivrare", "TermenLivrare", QStringLiteral("Termen livrare implicit"));
    AddLookup(form, ds, "cbValuta", "IdValuta", QStringLiteral("Valuta"), SharedSource(this, "Valuta"),
        QStringLiteral("IdValuta"));
    AddLookup(form, ds, "cbTipExtern", "IdTipExtern", QStringLiteral("Tip Furnizor Extern"),
        SharedSource(this, "TipFurnizorExtern"));
    // The button opens the choice made by the partner object, which works on its own datasets; the
    // dialog passes nothing and takes no result back.
    m_template = AddEllipsisEdit(form, ds, "edtMacheta", "Denumire", QStringLiteral("Macheta centru cost"));
    connect(m_template, &QPushButton::clicked, this,
        [this] { RunShowingErrors([this] { m_partner->ChooseCostCentreTemplate(); }); });
    // Kept on the dialog for the terms they hold, not shown.
    for (auto [name, field] : {std::pair{"edtTrPlataAplicatDVI", "TrPlataAplicatDVI"},
             std::pair{"edtValMinComanda", "ValMinComanda"}, std::pair{"edtValMaxComanda", "ValMaxComanda"}}) {
        QWidget* e = AddEdit(form, ds, name, field, QString());
        form->setRowVisible(e, false);
    }
    buttonRow();
    resize(460, 320);
}

// ------------------------------------------------------------------ client

TFFPartenerClient::TFFPartenerClient(TFBOPartener* Partner, QObject* owner) : TFFPartenerDialog(Partner, owner)
{
    setObjectName(QStringLiteral("FFPartenerClient"));
    setWindowTitle(QStringLiteral("Informatii client"));
    // Two datasets are edited here: the client type belongs to the partner's master row, the other
    // fields to the client row. Master is registered first, so it is also posted first on close.
    wdg::DataSource* master = source(Partner->Master());
    wdg::DataSource* ds = source(Partner->Client());
    auto* page = new QWidget(this);
    layout()->addWidget(page);
    TwoColumnPanel panel = AddTwoColumnPanel(page, "pnlClient");
    AddLookup(panel.left, master, "cbTipClient", "IdClasificareClient", QStringLiteral("Tip"),
        SharedSource(this, "TipClient"), QStringLiteral("IdClasificareClient"), QStringLiteral("Cod"));
    AddNumber(panel.left, ds, "edtCotaClient", "CotaClient", QStringLiteral("Cota client"));
    AddNumber(panel.left, ds, "edtCALunaraMin", "CALunaraMin", QStringLiteral("CA Lunara Min"));
    AddNumber(panel.left, ds, "edtCALunaraMax", "CALunaraMax", QStringLiteral("CA Lunara Max"));
    AddNumber(panel.left, ds, "edtVanzareLunaraMax", "VanzareLunaraMax", QStringLiteral("Vanzare Lunara Max"));
    AddNumber(panel.left, ds, "edtAdaosMinNet", "AdaosMinNet", QStringLiteral("Adaos Min Net"));
    AddNumber(panel.left, ds, "edtTermenPlataImplicit", "TermenPlataImplicit", QStringLiteral("Termen Plata Implicit"));
    AddNumber(panel.right, ds, "edtTermenPlataBlocare", "TermenPlataBlocare", QStringLiteral("Termen Plata Blocare"));
    AddNumber(panel.right, ds, "edtLimitaCredit", "LimitaCredit", QStringLiteral("Limita Credit"));
    AddNumber(panel.right, ds, "edtValTermenPlataBlocare", "ValTermenPlataBlocare",
        QStringLiteral("Val Termen Plata Blocare"));
    AddCheck(panel.right, ds, "chkRabatSeparat", "IsRabatSeparat", QStringLiteral("Factura rabat separat"));
    AddEdit(panel.right, ds, "edtSufixRpt", "SufixRpt", QStringLiteral("Sufix Rpt"));
    AddNumber(panel.right, ds, "edtNotificare1", "DepasireTPNotificare1", QStringLiteral("Zile depasire notificare 1"));
    AddNumber(panel.right, ds, "edtNotificare2", "DepasireTPNotificare2", QStringLiteral("Zile depasire notificare 2"));
    // Created directly and not through source(), which keeps the history out of the posting done
    // on close.
    auto* historySource = new wdg::DataSource(this);
    historySource->setDataSet(Partner->ClientIstoric());
    m_history = grid(this, "grdIstoric", historySource);
    m_history->setReadOnly(true);
    SetControlTag(m_history, 1);
    // After the date and the operator come the nine numeric terms from "Cota client" to "Val
    // Termen Plata Blocare", under the field names edited above. The separate rebate flag, the
    // report suffix and the two notification fields have no column here.
    auto& c = m_history->columns();
    c.add(QStringLiteral("DataModificare"), QStringLiteral("Data"), 120);
    c.add(QStringLiteral("Operator"), QStringLiteral("Operator"), 140);
    c.add(QStringLiteral("CotaClient"), QStringLiteral("Cota client"), 80);
    c.add(QStringLiteral("CALunaraMin"), QStringLiteral("CA Lunara Min"), 90);
    c.add(QStringLiteral("CALunaraMax"), QStringLiteral("CA Lunara Max"), 90);
    c.add(QStringLiteral("VanzareLunaraMax"), QStringLiteral("Vanzare Lunara Max"), 90);
    c.add(QStringLiteral("AdaosMinNet"), QStringLiteral("Adaos Min Net"), 80);
    c.add(QStringLiteral("TermenPlataImplicit"), QStringLiteral("Termen Plata Implicit"), 80);
    c.add(QStringLiteral("TermenPlataBlocare"), QStringLiteral("Termen Plata Blocare"), 80);
    c.add(QStringLiteral("LimitaCredit"), QStringLiteral("Limita Credit"), 80);
    c.add(QStringLiteral("ValTermenPlataBlocare"), QStringLiteral("Val Termen Plata Blocare"), 80);
    layout()->addWidget(m_history);
    buttonRow();
    resize(760, 560);
}

// ------------------------------------------------------------------ bank accounts

TFFPartenerContBanca::TFFPartenerContBanca(TFBOPartener* Partner, QObject* owner) : TFFPartenerDialog(Partner, owner)
{
    setObjectName(QStringLiteral("FFPartenerContBanca"));
    setWindowTitle(QStringLiteral("Conturi banci"));
    // The accounts are registered before the card mappings below, so on close a newly added
    // account is posted before the mappings that belong to it.
    m_accounts = grid(this, "grdConturi", source(Partner->Conturi()));
    auto& a = m_accounts->columns();
    a.add(QStringLiteral("NrCont"), QStringLiteral("Cont|Numar"), 220);
    a.add(QStringLiteral("Banca"), QStringLiteral("Cont|Banca"), 180);
    a.add(QStringLiteral("Valuta"), QStringLiteral("Cont|Valuta"), 60);
    // The title is picked by the third character of the field name: "IsImplicit" has 'I' there and
    // becomes "Implicit", "IsTVA" has 'T' and becomes "TVA". A further flag in this list would
    // need its own test, or it would also be titled "TVA".
    for (const char* flag : {"IsImplicit", "IsTVA"}) {
        wdg::GridColumn* col =
            a.add(QString::fromLatin1(flag), flag[2] == 'I' ? QStringLiteral("Implicit") : QStringLiteral("TVA"), 60);
        col->setCheckBox(true, 1, 0);
    }
    // The account symbols are chosen with the account picker, from the
    // ellipsis of their cells.
    wdg::GridColumn* symbol = a.add(QStringLiteral("SymbolCont"), QStringLiteral("Cont contabil"), 100);
    symbol->setReadOnly(true);
    // The 0 stands for no typed key, as the picker is opened with the mouse here; the event filter
    // below passes the code of a digit instead.
    symbol->setOnEllipsis([this] { RunShowingErrors([this] { m_partner->ChooseBankAccountSymbol(0); }); });
    layout()->addWidget(m_accounts);
    m_cards = grid(this, "grdCard", source(Partner->ContBancaXCont()));
    wdg::GridColumn* card =
        m_cards->columns().add(QStringLiteral("SymbolCont"), QStringLiteral("Cont contabil mapare card"), 160);
    card->setReadOnly(true);
    card->setOnEllipsis([this] { RunShowingErrors([this] { m_partner->ChooseCardAccountSymbol(0); }); });
    // Lets eventFilter see the key presses before the grid does, so that a digit can open the
    // picker although the column is read-only.
    m_cards->installEventFilter(this);
    layout()->addWidget(m_cards);

    QWidget* buttons = buttonRow();
    auto* row = static_cast<QHBoxLayout*>(buttons->layout());
    m_delete = new QPushButton(QStringLiteral("Sterge"), buttons);
    m_delete->setObjectName(QStringLiteral("btnSterge"));
    m_add = new QPushButton(QStringLiteral("Adauga"), buttons);
    m_add->setObjectName(QStringLiteral("btnAdauga"));
    // Both go in at position 0, so the later one ends up first: from "stretch, Inchide" the row
    // becomes "Sterge, stretch, Inchide" and then "Adauga, Sterge, stretch, Inchide".
    for (QPushButton* b : {m_delete, m_add}) {
        b->setAutoDefault(false);
        SetControlTag(b, 1);
        row->insertWidget(0, b);
    }
    // Does nothing when the accounts are closed or there is no row to delete.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        RunShowingErrors([this] {
            ds::DataSet* d = m_partner->Conturi();
            if (d->isActive() && !d->isEmpty())
                d->deleteRecord();
        });
    });
    // Leaves the new account in insert state; if it is still pending when the dialog closes,
    // FormCloseQuery posts it.
    connect(m_add, &QPushButton::clicked, this, [this] {
        RunShowingErrors([this] {
            ds::DataSet* d = m_partner->Conturi();
            if (d->isActive())
                d->append();
        });
    });
    resize(820, 520);
}

// The enabled state of "Adauga" also serves as the edit flag of the event filter: once it is
// disabled here, digits typed in the card mappings no longer open the picker.
void TFFPartenerContBanca::SetDialogEditable(bool Editable)
{
    m_add->setEnabled(Editable);
    m_delete->setEnabled(Editable);
    SetEditable(this, Editable);
}

// Turns a digit pressed in the card mappings into a call of the account picker. Key 7, for
// instance, gives 48 + 7 = 55, the character code of '7'. Returning true consumes the key, so the
// grid does not handle it as well; other keys, and digits while editing is off, go on to the base
// class.
bool TFFPartenerContBanca::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cards && event->type() == QEvent::KeyPress && m_add->isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            // The picker takes the key codes of the digits (48-57).
            RunShowingErrors([this, key] { m_partner->ChooseCardAccountSymbol(48 + (key - Qt::Key_0)); });
            return true;
        }
    }
    return TFFPartenerDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ work points

TFFPartenerPunctLucruDetaliu::TFFPartenerPunctLucruDetaliu(TFBOPartener* Partner, QObject* owner)
    : TFFPartenerDialog(Partner, owner)
{
    setObjectName(QStringLiteral("FFPartenerPunctLucruDetaliu"));
    setWindowTitle(QStringLiteral("Punct lucru"));
    // The work point is registered ahead of its agents, routes and attributes, so closing posts
    // the work point row before the rows that hang on it.
    wdg::DataSource* ds = source(Partner->PunctLucru());
    auto* page = new QWidget(this);
    layout()->addWidget(page);
    TwoColumnPanel panel = AddTwoColumnPanel(page, "pnlPunctLucru");
    AddEdit(panel.left, ds, "edtNume", "Nume", QStringLiteral("Nume"));
    AddLookup(panel.left, ds, "cbTara", "IdTara", QStringLiteral("Tara"), SharedSource(this, "Tara"),
        QStringLiteral("IdTara"));
    // The counties of the work point's country and the towns of its county,
    // narrowed as they drop down.
    wdg::DBLookupCombo* counties = AddLookup(panel.left, ds, "cbJudet", "IdJudet", QStringLiteral("Judet"),
        source(Partner->Component<ds::DataSet>(QStringLiteral("qJudetPunctLucru"))), QStringLiteral("IdJudet"));
    wdg::DBLookupCombo* towns = AddLookup(panel.left, ds, "cbOras", "IdOras", QStringLiteral("Oras"),
        source(Partner->Component<ds::DataSet>(QStringLiteral("qOrasPunctLucru"))), QStringLiteral("IdOras"));
    connect(counties, &wdg::DBLookupCombo::dropDown, this,
        [this] { RunShowingErrors([this] { m_partner->FilterWorkPointCounties(); }); });
    connect(towns, &wdg::DBLookupCombo::dropDown, this,
        [this] { RunShowingErrors([this] { m_partner->FilterWorkPointTowns(); }); });
    AddEdit(panel.left, ds, "edtAdresa", "Adresa", QStringLiteral("Adresa"));
    AddEdit(panel.left, ds, "edtSector", "Sector", QStringLiteral("Sector"));
    AddEdit(panel.right, ds, "edtTelefon", "Telefon", QStringLiteral("Telefon"));
    AddEdit(panel.right, ds, "edtFax", "Fax", QStringLiteral("Fax"));
    AddEdit(panel.right, ds, "edtEmail", "Email", QStringLiteral("Email"));
    AddEdit(panel.right, ds, "edtWebPage", "WebPage", QStringLiteral("Pagina Web"));
    AddEdit(panel.right, ds, "edtPersoana", "Persoana", QStringLiteral("Persoana"));
    AddCheck(panel.right, ds, "chkActiv", "IsActiv", QStringLiteral("Activ"));

    auto* grids = new QHBoxLayout;
    wdg::DBGrid* agents = grid(this, "grdAgenti", source(Partner->AgentVanzariXPunctLucru()));
    agents->columns().add(QStringLiteral("Agent vanzari"), QStringLiteral("Agent vanzari"), 180);
    wdg::DBGrid* routes = grid(this, "grdRute", source(Partner->RutaLivrare()));
    routes->columns().add(QStringLiteral("Ruta livrare"), QStringLiteral("Ruta livrare"), 180);
    m_attributes = grid(this, "grdAtribute", source(Partner->PunctLucruContare()));
    // The attribute's name is fixed; the value is what the user fills in, with the picker behind
    // the ellipsis.
    m_attributes->columns().add(QStringLiteral("Nume"), QStringLiteral("Tip"), 160)->setReadOnly(true);
    m_attributes->columns()
        .add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 160)
        ->setOnEllipsis([this] { RunShowingErrors([this] { ChooseAttributeValue(); }); });
    for (wdg::DBGrid* g : {agents, routes, m_attributes})
        grids->addWidget(g);
    // The stretch of 1 gives the spare height to the grids. This has to come before buttonRow(),
    // which appends the buttons below whatever the layout already holds.
    static_cast<QBoxLayout*>(layout())->addLayout(grids, 1);

    QWidget* buttons = buttonRow();
    // A change of caption alone: the button still calls close(), so "OK" means posting the pending
    // edits, and a refused post keeps the dialog open.
    m_close->setText(QStringLiteral("OK"));
    m_abort = new QPushButton(QStringLiteral("Abort"), buttons);
    m_abort->setObjectName(QStringLiteral("btnAbort"));
    m_abort->setAutoDefault(false);
    SetControlTag(m_abort, 1);
    static_cast<QHBoxLayout*>(buttons->layout())->addWidget(m_abort);
    // Uses hide() and not close(), since close() would run FormCloseQuery and post the pending
    // edits. If the discard throws, hide() is not reached and the dialog stays open with the error
    // shown.
    connect(m_abort, &QPushButton::clicked, this, [this] {
        RunShowingErrors([this] {
            m_partner->DiscardWorkPoint();
            hide();
        });
    });
    resize(820, 560);
}

void TFFPartenerPunctLucruDetaliu::ChooseAttributeValue()
{
    ds::DataSet* rows = m_partner->PunctLucruContare();
    if (!rows->isActive() || rows->isEmpty())
        return;
    // The pv:: is needed: inside this method the plain name means the member itself, which hides
    // the free function.
    pv::ChooseAttributeValue(
        this, rows, rows->fieldByName(QStringLiteral("Alte"))->asString(), UnderCurrentCell(m_attributes), true);
}

// The grids here are read-only views over the same datasets that the detail dialog edits, so the
// list has no edits of its own to post and shows the detail's changes directly.
TFFPartenerPunctLucru::TFFPartenerPunctLucru(TFBOPartener* Partner, QObject* owner)
    : TFFEditElement(owner), m_partner(Partner)
{
    setObjectName(QStringLiteral("FFPartenerPunctLucru"));
    setWindowTitle(QStringLiteral("Puncte de lucru"));
    DataSource1()->setDataSet(Partner->PunctLucru());
    DBGrid1()->setReadOnly(true);
    auto& c = DBGrid1()->columns();
    // Each row is field, title, width. The first one spells out std::tuple so that the type of the
    // list can be deduced; the braces after it take that type.
    for (auto [field, title, width] : {std::tuple{"Nume", "Nume", 180}, {"Tara", "Tara", 80}, {"Judet", "Judet", 90},
             {"Oras", "Oras", 90}, {"KeyAccount", "Key account", 50}, {"CodVechi", "Cod vechi", 60},
             {"CodGSU", "Cod GSU", 80}, {"Adresa", "Adresa", 180}, {"Sector", "Sector", 40}, {"Telefon", "Telefon", 90},
             {"Fax", "Fax", 80}, {"Email", "Email", 120}, {"WebPage", "Pagina Web", 100}, {"Persoana", "Persoana", 100},
             {"IsActiv", "Activ", 40}, {"CuGratuitate", "Cu gratuitate", 50}, {"CreditMaxim", "Credit maxim", 80},
             {"Blocabil", "Blocabil", 50}, {"IsBlocat", "Blocat", 50}, {"Punctaj", "Punctaj", 50},
             {"TipPunctLucru", "Tip", 90}, {"ZonaComerciala", "Zona comerciala", 100},
             {"Depozit arondat", "Depozit arondat", 120}})
        c.add(QString::fromLatin1(field), QString::fromLatin1(title), width);
    // The attributes are those held by the partner object for the current work point; ShowDetail
    // refreshes them before the detail opens.
    auto* attributeSource = new wdg::DataSource(this);
    attributeSource->setDataSet(Partner->PunctLucruContare());
    auto* attributes = new wdg::DBGrid(this);
    attributes->setObjectName(QStringLiteral("grdAtribute"));
    attributes->setDataSource(attributeSource);
    attributes->setReadOnly(true);
    attributes->columns().add(QStringLiteral("Nume"), QStringLiteral("Atribut"), 160);
    attributes->columns().add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 160);
    static_cast<QBoxLayout*>(layout())->insertWidget(1, attributes);
    BitBtn1()->hide(); // work points are not deleted here
    m_detail = new QPushButton(QStringLiteral("Detaliu"), BitBtn2()->parentWidget());
    m_detail->setObjectName(QStringLiteral("btnDetaliu"));
    m_detail->setAutoDefault(false);
    SetControlTag(m_detail, 1);
    // Position 0 puts "Detaliu" at the left end of the base form's own button row; the cast relies
    // on that row being a QHBoxLayout.
    static_cast<QHBoxLayout*>(BitBtn2()->parentWidget()->layout())->insertWidget(0, m_detail);
    connect(m_detail, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { ShowDetail(false); }); });
    connect(DBGrid1(), &wdg::DBGrid::cellActivated, this, [this] { RunShowingErrors([this] { ShowDetail(false); }); });
    resize(900, 520);
}

// Rewires the base form's add button. The base runs first so that handlers it may connect are
// removed too, and the new connection follows the disconnect, which would otherwise drop it along
// with the rest.
void TFFPartenerPunctLucru::FormCreate()
{
    TFFEditElement::FormCreate();
    // "Adauga" opens the detail of the new work point.
    disconnect(BitBtn2(), &QPushButton::clicked, nullptr, nullptr);
    connect(BitBtn2(), &QPushButton::clicked, this, [this] { RunShowingErrors([this] { ShowDetail(true); }); });
}

// Makes the detail on first use, with this list as its owner. The rights level and the head office
// flag are copied before Construct(), so that they are already in place while the form is being
// built; later calls return the same form without copying them again.
TFFPartenerPunctLucruDetaliu* TFFPartenerPunctLucru::Detail()
{
    if (!m_detailForm) {
        m_detailForm = new TFFPartenerPunctLucruDetaliu(m_partner, this);
        m_detailForm->RightsLevel = RightsLevel;
        m_detailForm->HeadOffice = HeadOffice;
        m_detailForm->Construct();
    }
    return m_detailForm;
}

// Opens the detail on the current work point, or on a freshly appended one when IsNew is set.
// Nothing happens while the dataset is closed, or when there is no row to show. An appended row
// stays pending until the detail posts it on close or "Abort" discards it.
void TFFPartenerPunctLucru::ShowDetail(bool IsNew)
{
    ds::DataSet* pl = m_partner->PunctLucru();
    if (!pl->isActive())
        return;
    if (IsNew)
        pl->append();
    else if (pl->isEmpty())
        return;
    // These follow the append on purpose: they work from the current work point, and refreshing
    // earlier would leave the previous row's agents, routes and attributes beside the new one.
    m_partner->RefreshWorkPointAgents();
    m_partner->RefreshDeliveryRoutes();
    m_partner->RefreshWorkPointAttributes();
    TFFPartenerPunctLucruDetaliu* detail = Detail();
    // The form is reused, so this and the editable state are set at each opening. "Abort" discards
    // the whole work point, which is why it is hidden for an existing one.
    detail->btnAbort()->setVisible(IsNew);
    detail->SetEditable(detail, Editable());
    RunModal(*detail);
}

} // namespace pv

#include "moc_FPartenerDialogs.cpp"
