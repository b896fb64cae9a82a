/*
 * Puts together the screen on which document types are edited, with a grid of versions above the
 * grid of fields. The constructor makes the version and delete commands, HeadPlaceholder builds
 * the version grid and its buttons from those commands, and FormCreate connects the grids to the
 * business object's datasets and fills the pick lists. Commands go through Tip(), which casts the
 * form's BO when they run. The commands must exist before HeadPlaceholder is asked for
 * "pnlVersiuni", and that panel must exist before FormCreate uses its grid and data source.
 */
#include "ledger/userdocs/FTipDocumentCustom.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/DictionaryLookups.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "ledger/userdocs/BOTipDocumentCustom.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFTipDocumentCustom::TFFTipDocumentCustom(QObject* owner) : TFFMasterDetail(owner)
{
    // HeadPlaceholder finds this action by its object name and uses the result without a null
    // check, so a rename has to be made in both places.
    auto* add = new QAction(QStringLiteral("Adauga versiune"), this);
    add->setObjectName(QStringLiteral("acAdaugaVersiune"));
    SetActionHandler(add, [this] {
        if (TFBOTipDocumentCustom* bo = Tip())
            bo->AddVersion();
        // The new version's fields take changes.
        SetDetailEditable();
    });
    auto* dup = new QAction(QStringLiteral("Duplica versiune"), this);
    dup->setObjectName(QStringLiteral("acDuplicaVersiune"));
    SetActionHandler(dup, [this] {
        if (TFBOTipDocumentCustom* bo = Tip())
            bo->DuplicateVersion();
        SetDetailEditable();
    });
    // Deleting a type is a list command.
    m_acStergeTip = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acStergeTip"),
                               QStringLiteral("Sterge tip"));
    SetActionHandler(m_acStergeTip, [this] {
        if (TFBOTipDocumentCustom* bo = Tip())
            bo->DeleteType();
    });
    ToolBar2()->addSeparator();
    ToolBar2()->addAction(m_acStergeTip);
    LoadClassResource(this, &staticMetaObject);
}

void TFFTipDocumentCustom::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBOTipDocumentCustom* bo = Tip();
    m_acStergeTip->setVisible(RightsLevel >= 1);
    // Deletion acts on the current row of the type list, so it is off while a type is open, when
    // the list is closed or when it has no rows.
    m_acStergeTip->setEnabled(bo && !InDetailView && !bo->InDetail && bo->Master()->isActive() && !bo->Master()->isEmpty());
}

TFBOTipDocumentCustom* TFFTipDocumentCustom::Tip() const { return qobject_cast<TFBOTipDocumentCustom*>(BO); }

QWidget* TFFTipDocumentCustom::HeadPlaceholder(const QString& name, QWidget* parent)
{
    // Any other placeholder belongs to the base form.
    if (name != QLatin1String("pnlVersiuni"))
        return TFFMasterDetail::HeadPlaceholder(name, parent);
    auto* box = new QWidget(parent);
    auto* l = new QVBoxLayout(box);
    auto* tools = new QHBoxLayout;
    for (const char* action : {"acAdaugaVersiune", "acDuplicaVersiune"}) {
        QAction* a = FindAction(QLatin1String(action));
        auto* b = new QPushButton(a->text(), box);
        // Drops the leading "ac": "acAdaugaVersiune" gives the button name "btnAdaugaVersiune".
        b->setObjectName(QStringLiteral("btn") + a->objectName().mid(2));
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        tools->addWidget(b);
    }
    tools->addStretch();
    l->addLayout(tools);
    grdVersiuni = new wdg::DBGrid(box);
    grdVersiuni->setObjectName(QStringLiteral("grdVersiuni"));
    // Owned by the form, not by the panel; it has no dataset until FormCreate sets one.
    m_dsVersiuni = new wdg::DataSource(this);
    grdVersiuni->setDataSource(m_dsVersiuni);
    grdVersiuni->setMaximumHeight(140);
    l->addWidget(grdVersiuni);
    return box;
}

void TFFTipDocumentCustom::FormCreate()
{
    TFFMasterDetail::FormCreate();
    TFBOTipDocumentCustom* bo = Tip();
    if (!bo)
        return;
    // The lines grid shows the fields of the current version row.
    dsDetail()->setDataSet(bo->Campuri());
    m_dsVersiuni->setDataSet(bo->Detail());
    grdVersiuni->columns().add(QStringLiteral("Version"), QStringLiteral("Versiune"), 70)->setReadOnly(true);
    grdVersiuni->columns().add(QStringLiteral("DataVersion"), QStringLiteral("Data versiune"), 120)->setReadOnly(true);
    wdg::GridColumn* current = grdVersiuni->columns().add(QStringLiteral("IsCurrent"), QStringLiteral("Versiune curenta"), 100);
    current->setCheckBox(true, 1, 0);
    current->setReadOnly(true);
    // The names are copied once, when the form is created, so a procedure added later is not
    // offered until the form is created again.
    QStringList procedures;
    ds::DataSet* p = bo->ProceduriContare();
    if (!p->isActive())
        p->open();
    for (p->first(); !p->eof(); p->next())
        procedures << p->fieldByName(QStringLiteral("Name"))->asString();
    grdVersiuni->columns().add(QStringLiteral("ProceduraContare"), QStringLiteral("Procedura de contare"), 250)->setPickList(procedures);
    QStringList types;
    // qobject_cast passes null through, so without this lookup the pick list for "Tip" is simply
    // empty.
    if (auto* t = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("SysTypes")))) {
        if (!t->isActive())
            t->open();
        for (t->first(); !t->eof(); t->next())
            types << t->fieldByName(QStringLiteral("Name"))->asString();
    }
    // A negative index means the lines grid has no "Tip" column, and nothing is set.
    const int tip = DBGrid2()->columns().indexOf(QStringLiteral("Tip"));
    if (tip >= 0)
        DBGrid2()->columns()[tip]->setPickList(types);
    // Opened last, when the grids already have their datasets and pick lists; a list that is
    // already open is not read again.
    if (!bo->Master()->isActive())
        bo->Master()->open();
}

} // namespace pv

#include "moc_FTipDocumentCustom.cpp"
