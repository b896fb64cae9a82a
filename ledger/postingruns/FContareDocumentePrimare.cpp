/*
 * Builds the page of one posting run and sends its buttons and toolbar actions to the bound
 * TFBOContare. Most handlers go through RunStep, which calls one method of that object and then
 * refreshes the actions. The state text returned by RunState drives both the enabled actions and
 * whether the detail panel can be edited, so every step that may change it has to be followed by
 * ActionList1Update. The two concrete screens add only their own class resource and the note
 * column.
 */
#include "ledger/postingruns/FContareDocumentePrimare.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "ledger/LedgerForms.h"
#include "ledger/postingruns/BOContareDocumentePrimare.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

QAction* runAction(QObject* owner, QToolBar* bar, const char* name, const QString& caption)
{
    auto* a = new QAction(caption, owner);
    a->setObjectName(QLatin1String(name));
    bar->addAction(a);
    return a;
}

} // namespace

TFFContare::TFFContare(QObject* owner) : TFFMasterDetail(owner)
{
    QFormLayout* form = ledger::RecordForm(pnlDetaliuMaster());
    ledger::AddEdit(form, dsMaster(), "edIdContare", "IdContare", QStringLiteral("ID"), true);
    ledger::AddEdit(form, dsMaster(), "edDataContare", "DataContare", QStringLiteral("Data contare"), true);
    ledger::AddEdit(form, dsMaster(), "edStare", "Result", QStringLiteral("Stare"), true);
    auto* buttons = new QHBoxLayout;
    btnNecontate = new QPushButton(QStringLiteral("Documente necontate"), pnlDetaliuMaster());
    btnNecontate->setObjectName(QStringLiteral("btnNecontate"));
    btnDeconteaza = new QPushButton(QStringLiteral("Deconteaza"), pnlDetaliuMaster());
    btnDeconteaza->setObjectName(QStringLiteral("btnDeconteaza"));
    buttons->addWidget(btnNecontate);
    buttons->addWidget(btnDeconteaza);
    buttons->addStretch();
    form->addRow(buttons);

    acAddDetail()->setText(QStringLiteral("Conteaza"));
    acDeleteDetail()->setText(QStringLiteral("Sterge document"));
    acModifyDetail()->setText(QStringLiteral("Log contare"));
    acAdaugaDocumente = runAction(this, ToolBar2(), "acAdaugaDocumente", QStringLiteral("Adauga Documente"));
    acDecontare = runAction(this, ToolBar2(), "acDecontare", QStringLiteral("Deconteaza"));
    acNoteContabile = runAction(this, ToolBar2(), "acNoteContabile", QStringLiteral("Note contabile"));
    acArataDocument = runAction(this, ToolBar2(), "acArataDocument", QStringLiteral("Arata documente"));

    // The handlers look up the object through RunBO when they fire, not here, so they can be
    // connected before an object is bound.
    connect(acAdaugaDocumente, &QAction::triggered, this,
            [this] { RunStep(&TFBOContare::AddDocuments); });
    connect(acDecontare, &QAction::triggered, this, [this] {
        if (auto* bo = RunBO())
            bo->Deconteaza();
        ActionList1Update();
    });
    // The button triggers the action instead of the object: a disabled QAction ignores trigger(),
    // so both share one condition and one handler.
    connect(btnDeconteaza, &QPushButton::clicked, acDecontare, &QAction::trigger);
    connect(acNoteContabile, &QAction::triggered, this,
            [this] { RunStep(&TFBOContare::ShowRunNotes); });
    connect(acArataDocument, &QAction::triggered, this,
            [this] { RunStep(&TFBOContare::ShowPostedDocuments); });
    connect(btnNecontate, &QPushButton::clicked, this,
            [this] { RunStep(&TFBOContare::ShowUnpostedDocuments); });
    // The run's state can change through an edit, a changed record or a move to another run, so
    // each of the three signals refreshes the actions.
    for (auto signal : {&wdg::DataSource::dataChanged, &wdg::DataSource::recordChanged, &wdg::DataSource::scrolled})
        connect(dsMaster(), signal, this, &TFFContare::ActionList1Update);
}

TFBOContare* TFFContare::RunBO() const
{
    return qobject_cast<TFBOContare*>(BO);
}

void TFFContare::FormCreate()
{
    TFFMasterDetail::FormCreate();
    if (auto* bo = RunBO(); bo && !bo->Master()->isActive())
        bo->Master()->open();
    ActionList1Update();
}

void TFFContare::AddNoteColumn()
{
    wdg::GridColumn* note = DBGrid2()->columns().add(QString(), QStringLiteral("Vizualizare|Nota"), 70);
    note->setReadOnly(true);
    note->setEllipsisViewOnly(true);
    note->setEllipsisCaption(QStringLiteral("Vezi"));
    note->setOnEllipsis([this] { RunShowingErrors([this] { RunStep(&TFBOContare::ShowLineNote); }); });
}

// Does no step when the bound object is not a TFBOContare. An exception from the step leaves
// before the refresh below.
void TFFContare::RunStep(void (TFBOContare::*step)())
{
    if (auto* bo = RunBO())
        (bo->*step)();
    ActionList1Update();
}

void TFFContare::ActionList1Update()
{
    // The base goes first because the enabled state of acAddDetail is copied further down.
    TFFMasterDetail::ActionList1Update();
    auto* bo = RunBO();
    // The action pointers stay null until the constructor has created them; an update arriving
    // before that stops here.
    if (!bo || !acAdaugaDocumente)
        return;
    const QString state = bo->RunState();
    acAdaugaDocumente->setEnabled(acAddDetail()->isEnabled());
    acDecontare->setEnabled(state == QLatin1String("Contat"));
    btnDeconteaza->setEnabled(acDecontare->isEnabled());
}

void TFFContare::SetDetailEditable()
{
    // A posted run locks the detail panel whatever the user's rights are; a run in another state
    // still needs both the rights and the object's consent.
    auto* bo = RunBO();
    const bool posted = bo && bo->RunState() == QLatin1String("Contat");
    SetEditable(pnlDetail(), !posted && RightsMatch() && BOControl()->_MD_DetailEditable());
}

void TFFContare::AddDetail() { RunStep(&TFBOContare::Conteaza); }

void TFFContare::ModifyDetail() { RunStep(&TFBOContare::ShowRunLog); }

TFFContareDocumentePrimare::TFFContareDocumentePrimare(QObject* owner) : TFFContare(owner)
{
    // Each constructor passes the static meta object of its own class, which is what tells the two
    // resources apart. The note column is added after the load so that it follows the columns
    // already there.
    LoadClassResource(this, &staticMetaObject);
    AddNoteColumn();
}

TFFContareAutomata::TFFContareAutomata(QObject* owner) : TFFContare(owner)
{
    LoadClassResource(this, &staticMetaObject);
    AddNoteColumn();
}

} // namespace pv

#include "moc_FContareDocumentePrimare.cpp"
