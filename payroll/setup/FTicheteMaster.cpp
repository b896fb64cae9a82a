/*
 * Edits the voucher document of one salary month. The constructor builds the page and its buttons,
 * whose clicks call the business object and hand exceptions to the form host; FormCreate supplies
 * the month list. A key or mouse press on the month box filters that list, and switching views
 * lifts the filter. ActionList1Update works out from the current row and the user's rights which
 * controls may be edited.
 */
#include "payroll/setup/FTicheteMaster.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "payroll/setup/BOTicheteMaster.h"
#include "payroll/setup/SetupForms.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataAwareControl.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFTicheteMaster::TFFTicheteMaster(QObject* owner) : TFFMasterDetail(owner)
{
    QFormLayout* form = payroll::RecordForm(pnlDetaliuMaster());
    QWidget* page = form->parentWidget();
    m_dsLuni = new wdg::DataSource(this);
    auto* luna = new wdg::DBLookupCombo(page);
    luna->setObjectName(QStringLiteral("cbLuna"));
    luna->setDataSource(dsMaster());
    luna->setDataField(QStringLiteral("IdLunaSalariu"));
    luna->setListSource(m_dsLuni);
    luna->setKeyField(QStringLiteral("IdLunaSalariu"));
    luna->setListField(QStringLiteral("LunaC"));
    form->addRow(QStringLiteral("Luna"), luna);
    m_luna = luna;
    luna->installEventFilter(this);
    payroll::AddEdit(form, dsMaster(), "edtValoareNominala", "ValoareNominala", QStringLiteral("Valoare nominala"));
    payroll::AddEdit(form, dsMaster(), "edtComentariu", "StareTicheteComment", QStringLiteral("Comentariu"));
    payroll::AddCheck(form, dsMaster(), "chkFinalizat", "StareTichete", QStringLiteral("Finalizat"));

    auto* group = new QGroupBox(QStringLiteral("Preia angajati cu contracte valide "), page);
    auto* row = new QHBoxLayout(group);
    // The step is a member pointer, applied to the business object the form has at click time. It
    // is captured by value because this helper has returned by then.
    auto button = [this, group, row](const char* name, const QString& text, void (TFBOTicheteMaster::*step)()) {
        auto* b = new QPushButton(text, group);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, step] {
            if (auto* bo = qobject_cast<TFBOTicheteMaster*>(BO)) {
                try {
                    (bo->*step)();
                } catch (...) {
                    FormHostHandleError(std::current_exception());
                }
            }
        });
    };
    button("btnToti", QStringLiteral("Toti angajatii"), &TFBOTicheteMaster::RegenerateAll);
    button("btnLipsa", QStringLiteral("Angajatii lipsa"), &TFBOTicheteMaster::AddMissingEmployees);
    form->addRow(group);
    auto* del = new QPushButton(QStringLiteral("Sterge Document"), page);
    del->setObjectName(QStringLiteral("btnStergeDocument"));
    connect(del, &QPushButton::clicked, this, [this] {
        if (auto* bo = qobject_cast<TFBOTicheteMaster*>(BO)) {
            try {
                bo->DeleteDocument();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        }
    });
    form->addRow(del);
    LoadClassResource(this, &staticMetaObject);
}

// The list is filtered before the combo itself handles the event, which goes on to the base filter
// and is not consumed here. Any key counts, not just those that open the list.
bool TFFTicheteMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_luna && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        FilterOpenMonths();
    return TFFMasterDetail::eventFilter(watched, event);
}

void TFFTicheteMaster::FilterOpenMonths()
{
    if (ds::DataSet* luni = m_dsLuni->dataSet()) {
        // The states may have changed since the list was read.
        if (!luni->filtered()) {
            // This runs only while the filter is off, so further presses do not query again; once
            // ClearMonthFilter has run, the next press rereads the list.
            luni->close();
            luni->open();
        }
        luni->setFilter(QStringLiteral("Staretichete = 0"));
        luni->setFiltered(true);
    }
}

// While the filter is on, a finalised month is missing from the list the combo is bound to, so the
// filter must go before documents of such months are shown.
void TFFTicheteMaster::ClearMonthFilter()
{
    if (ds::DataSet* luni = m_dsLuni->dataSet())
        luni->setFiltered(false);
}

void TFFTicheteMaster::ShowDetailView()
{
    TFFMasterDetail::ShowDetailView();
    ClearMonthFilter();
}

void TFFTicheteMaster::ShowListView()
{
    TFFMasterDetail::ShowListView();
    ClearMonthFilter();
}

void TFFTicheteMaster::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // Until this point the source has no dataset, and setting or clearing the filter does nothing.
    if (BO)
        m_dsLuni->setDataSet(BO->findChild<ds::DataSet*>(QStringLiteral("qLuni")));
}

void TFFTicheteMaster::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    ds::DataSet* m = BO ? BO->findChild<ds::DataSet*>(QStringLiteral("Master")) : nullptr;
    if (!m)
        return;
    const bool row = m->isActive() && !m->isEmpty();
    // A new document counts as fresh only until its month is set; from then on the flags below
    // decide.
    const bool fresh = row && m->state() == ds::DataSetState::Insert && m->fieldByName(QStringLiteral("IdLunaSalariu"))->isNull();
    // Without a row the flag is false and the field is not read.
    const auto flag = [&](const char* name) {
        return row && m->fieldByName(QString::fromLatin1(name))->asInteger() != 0;
    };
    const bool closed = flag("Stare");
    const bool may = RightsLevel > 0;
    // For example, with rights level 1, Stare 0 and StareTichete 1 this is false, yet "Finalizat"
    // stays writable below, so the tick can be taken back.
    const bool editable = may && (fresh || (row && !closed && !flag("StareTichete")));
    // A control that is not found or not data-aware is skipped.
    for (const char* name : {"cbLuna", "edtValoareNominala", "edtComentariu"})
        if (auto* w = wdg::DataAwareControl::of(findChild<QWidget*>(QLatin1String(name))))
            w->setReadOnly(!editable);
    if (auto* box = wdg::DataAwareControl::of(findChild<QWidget*>(QStringLiteral("chkFinalizat"))))
        box->setReadOnly(!may || closed || !row);
    for (const char* name : {"btnToti", "btnLipsa", "btnStergeDocument"})
        if (auto* b = findChild<QPushButton*>(QLatin1String(name)))
            b->setEnabled(editable);
    if (DBGrid2())
        DBGrid2()->setReadOnly(!editable);
}

} // namespace pv

#include "moc_FTicheteMaster.cpp"
