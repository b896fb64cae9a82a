/*
 * Builds the record page of a payment or deduction in code and keeps its controls in step with the
 * current row. The constructor creates and binds the editors, and FormCreate gives the lookup and
 * month sources their datasets once the business object exists. From then on FollowRow decides
 * what is editable and visible, combining the user's rights with what the business object says
 * about the row. It runs on the master source's signals, after the base sets editability and at
 * each action update, so it must bear being called repeatedly.
 */
#include "payroll/hr/FRetineri.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/DictionaryLookups.h"
#include "framework/data/Resource.h"
#include "framework/forms/FBaseForm.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupDinamic.h"
#include "payroll/hr/BORetineri.h"
#include "payroll/hr/HrCommon.h"
#include "payroll/setup/SetupForms.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/DataAwareControl.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFRetineri::TFFRetineri(QObject* owner) : TFFMasterEx(owner)
{
    setObjectName(QStringLiteral("FFRetineri"));
    using namespace payroll;
    QWidget* top = pnlDetaliuMaster();
    QFormLayout* form = RecordForm(top);
    wdg::DataSource* m = dsMaster();

    // The employee is chosen from the list, never typed.
    auto* who = new QWidget(top);
    auto* whoRow = new QHBoxLayout(who);
    whoRow->setContentsMargins(0, 0, 0, 0);
    auto* name = new wdg::DBEdit(who);
    name->setObjectName(QStringLiteral("edtAngajat"));
    name->setDataSource(m);
    name->setDataField(QStringLiteral("Persoana"));
    name->setReadOnly(true);
    SetControlTag(name, 1);
    m_alege = new QPushButton(QStringLiteral("Alege"), who);
    m_alege->setObjectName(QStringLiteral("btnAlege"));
    whoRow->addWidget(name);
    whoRow->addWidget(m_alege);
    form->addRow(QStringLiteral("Angajat"), who);

    // Bound to the type box now, but empty until FormCreate sets the qTip dataset on it.
    m_dsTip = new wdg::DataSource(this);
    AddLookup(form, m, "cbTip", "IdTipRetinere", QStringLiteral("Tip"), m_dsTip);
    AddDate(form, m, "edtDataInceput", "DataInceput", QStringLiteral("Data inceput"));
    AddCheck(form, m, "chkProgramata", "IsProgramata", QStringLiteral("Programata"));
    auto* end = new QWidget(top);
    auto* endRow = new QHBoxLayout(end);
    endRow->setContentsMargins(0, 0, 0, 0);
    m_end = new wdg::DBDateEdit(end);
    m_end->setObjectName(QStringLiteral("edtDataSfarsit"));
    m_end->setDataSource(m);
    m_end->setDataField(QStringLiteral("DataSfarsit"));
    // The end box's editability is the row's own rule (FollowRow).
    SetControlTag(m_end, 1);
    m_x = new QPushButton(QStringLiteral("X"), end);
    m_x->setObjectName(QStringLiteral("btnX"));
    m_x->setToolTip(QStringLiteral("Incheie retinerea programata"));
    endRow->addWidget(m_end);
    endRow->addWidget(m_x);
    form->addRow(QStringLiteral("Data sfarsit"), end);
    // The row's caption is kept because FollowRow hides it together with the end box.
    m_endLabel = form->labelForField(end);

    AddNumber(form, m, "edtValoare", "Valoare", QStringLiteral("Valoare"));
    auto* valuta = new wdg::DataSource(this);
    // FormCreate finds this source again by its object name, as no member holds it; the two names
    // must stay the same.
    valuta->setObjectName(QStringLiteral("lsValuta"));
    AddLookup(form, m, "cbValuta", "IdValuta", QStringLiteral("Valuta"), valuta, QStringLiteral("IdValuta"));
    const auto radio = [&](const char* object, const char* field, const QString& caption,
                           const QList<QPair<QString, QString>>& items) {
        auto* g = new wdg::DBRadioGroup(top);
        g->setObjectName(QLatin1String(object));
        g->setDataSource(m);
        g->setDataField(QLatin1String(field));
        g->setItems(items);
        form->addRow(caption, g);
    };
    // Each pair is a caption and the field value that goes with it, so Avans stands for 1 and
    // Lichidare for 2.
    radio("rgAvansLichidare", "laAvansOrLichidare", QStringLiteral("Se retine la"),
        {{QStringLiteral("Avans"), QStringLiteral("1")}, {QStringLiteral("Lichidare"), QStringLiteral("2")}});
    radio("rgValoareProcent", "retValOrProc", QStringLiteral("Retinere"),
        {{QStringLiteral("Valoare"), QStringLiteral("1")}, {QStringLiteral("Procent"), QStringLiteral("2")}});
    radio("rgBrutNet", "dinBrutOrNet", QStringLiteral("Din"),
        {{QStringLiteral("Brut"), QStringLiteral("1")}, {QStringLiteral("Net"), QStringLiteral("2")}});
    AddEdit(form, m, "edtObservatii", "Observatii", QStringLiteral("Observatii"));

    // The salary months that applied the row.
    auto* applied = new QLabel(QStringLiteral("Luni efectuate"), pnlDetail());
    m_dsLuni = new wdg::DataSource(this);
    m_luni = new wdg::DBGrid(pnlDetail());
    m_luni->setObjectName(QStringLiteral("DBGridLuni"));
    m_luni->setDataSource(m_dsLuni);
    m_luni->setReadOnly(true);
    SetControlTag(m_luni, 1);
    m_luni->columns().add(QStringLiteral("An"), QStringLiteral("An"), 60);
    m_luni->columns().add(QStringLiteral("Luna"), QStringLiteral("Luna"), 60);
    m_luni->columns().add(QStringLiteral("StareAvans"), QStringLiteral("Avans"), 70)->setCheckBox(true, 1, 0);
    m_luni->columns().add(QStringLiteral("StareLichidare"), QStringLiteral("Lichidare"), 70)->setCheckBox(true, 2, 0);
    if (auto* box = qobject_cast<QVBoxLayout*>(pnlDetail()->layout())) {
        box->addWidget(applied);
        box->addWidget(m_luni);
    }

    connect(m_alege, &QPushButton::clicked, this, [this] {
        RunShowingErrors([this] {
            // The order of the tests matters: the dialog uses the business object without checking
            // it, so it may only be shown when there is one. Cancelling leaves the row untouched.
            if (BORetineri() && ChooseEmployeeDialog())
                BORetineri()->ChooseEmployee();
        });
    });
    connect(m_x, &QPushButton::clicked, this, [this] {
        RunShowingErrors([this] {
            if (BORetineri())
                BORetineri()->EndScheduled();
            // Ending the row can change what may be edited, so the page is brought up to date at
            // once.
            FollowRow();
        });
    });
    connect(m, &wdg::DataSource::dataChanged, this, &TFFRetineri::FollowRow);
    connect(m, &wdg::DataSource::recordChanged, this, &TFFRetineri::FollowRow);
    LoadClassResource(this, &staticMetaObject);
}

TFBORetineri* TFFRetineri::BORetineri() const { return qobject_cast<TFBORetineri*>(BO); }

void TFFRetineri::FormCreate()
{
    TFFMasterEx::FormCreate();
    if (TFBORetineri* bo = BORetineri()) {
        // The whole list shows when the screen opens.
        if (!bo->Master()->isActive())
            bo->Master()->open();
        m_dsTip->setDataSet(hr::DS(bo, "qTip"));
        m_dsLuni->setDataSet(bo->LuniEfectuate());
        if (auto* valuta = findChild<wdg::DataSource*>(QStringLiteral("lsValuta"))) {
            // The currency list comes from the shared lookups and not from this form's business
            // object, so it may be open already. If none is found, the box is left without a list.
            auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Valuta")));
            if (list && !list->isActive())
                list->open();
            valuta->setDataSet(list);
        }
    }
    // Sets the first state of the page, also when there is no business object or no row.
    FollowRow();
}

bool TFFRetineri::ChooseEmployeeDialog()
{
    TFFLookupDinamic dlg;
    dlg.setWindowTitle(QStringLiteral("Angajati"));
    ds::DataSet* employees = hr::DS(BORetineri(), "qAngajati");
    if (!employees->isActive())
        employees->open();
    // The dialog's own source: its grid and its search box read that one.
    dlg.DataSource1->setDataSet(employees);
    dlg.SetListField(QStringLiteral("Nume"), QStringLiteral("Angajat"));
    // Only the acceptance is returned; the caller then lets the business object take over the
    // employee.
    return RunModal(dlg) == QDialog::Accepted;
}

void TFFRetineri::SetDetailEditable()
{
    TFFMasterEx::SetDetailEditable();
    // Comes after the base, so that the rule of the row has the last word over the general one.
    FollowRow();
}

void TFFRetineri::FollowRow()
{
    TFBORetineri* bo = BORetineri();
    ds::DataSet* m = bo ? bo->Master() : nullptr;
    // True only when there is a business object with an open, non-empty master, so code guarded by
    // it may use both pointers.
    const bool row = m && m->isActive() && !m->isEmpty();
    // The applied months are those of the row shown.
    const QVariant id = row ? m->fieldByName(QStringLiteral("IdRetinere"))->value() : QVariant();
    // The months are queried again only for another row or when their dataset is closed; otherwise
    // each action update would run the query. Without a row the id is null.
    if (bo && (id != m_shownId || !bo->LuniEfectuate()->isActive())) {
        m_shownId = id;
        bo->RefreshAppliedMonths();
    }
    const bool scheduled = row && m->fieldByName(QStringLiteral("IsProgramata"))->asInteger() == 1;
    // Having no row counts as editable. This also protects the call: when the right side runs, row
    // is true and bo cannot be null.
    const bool editable = !row || bo->IsRowEditable();
    const bool may = RightsMatch();
    // An applied row is read only whole, but for the end of a scheduled one.
    SetEditable(pnlDetaliuMaster(), may && editable);
    m_end->setVisible(scheduled);
    if (m_endLabel)
        m_endLabel->setVisible(scheduled);
    // An unscheduled row keeps the box read only. A scheduled one opens it, given the rights, if
    // the row is editable or, failing that, if the end date alone still is.
    m_end->setReadOnly(!(may && scheduled && (editable || bo->IsEndDateEditable())));
    m_end->setEnabled(scheduled);
    // A scheduled row that is still editable takes its end in the box, so the button shows only
    // once the row is locked.
    m_x->setVisible(row && !editable && scheduled);
    m_alege->setEnabled(may && editable);
}

void TFFRetineri::ActionList1Update()
{
    TFFMasterEx::ActionList1Update();
    // The page also depends on RightsMatch, not only on the record, so it is checked here besides
    // on the data signals.
    FollowRow();
}

} // namespace pv

#include "moc_FRetineri.cpp"
