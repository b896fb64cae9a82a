/*
 * Shows one salary parameter with its value grid and offers a firm box and button for correcting
 * it. The constructor builds the controls; FormCreate opens the parameter list and fills the firm
 * box. UpdateValueGrid sets the grid's read-only state and colour: it runs on the master source's
 * dataChanged, when the page becomes editable and at the end of FormCreate.
 */
#include "payroll/setup/FParametriiSalarii.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>

#include "framework/data/DataModuleServices.h"
#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "platform/db/Connection.h"
#include "payroll/setup/BOParametriiSalarii.h"
#include "payroll/setup/SetupForms.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFParametriiSalarii::TFFParametriiSalarii(QObject* owner) : TFFMasterDetail(owner)
{
    QFormLayout* form = payroll::RecordForm(pnlDetaliuMaster());
    payroll::AddEdit(form, dsMaster(), "edtDenumire", "Denumire", QStringLiteral("Denumire"), true);
    payroll::AddEdit(form, dsMaster(), "edtCod", "Cod", QStringLiteral("Cod"), true);
    payroll::AddEdit(form, dsMaster(), "edtAplicat", "FirmaG", QStringLiteral("Aplicat"), true);
    // A firm corrects a system parameter for itself: its own copy of the
    // values, which it then changes here.
    auto* row = new QHBoxLayout;
    m_firm = new QComboBox(pnlDetaliuMaster());
    m_firm->setObjectName(QStringLiteral("cbFirmaCorectie"));
    row->addWidget(m_firm);
    auto* correct = new QPushButton(QStringLiteral("Corecteaza pentru firma"), pnlDetaliuMaster());
    correct->setObjectName(QStringLiteral("btnCorecteazaFirma"));
    row->addWidget(correct);
    form->addRow(QStringLiteral("Firma"), row);
    connect(correct, &QPushButton::clicked, this, [this] {
        if (auto* bo = qobject_cast<TFBOParametriiSalarii*>(BO))
            try {
                // With no firm in the box currentData() is invalid and 0 is passed. Exceptions are
                // caught here because they must not travel through Qt's signal delivery.
                bo->CorrectForFirm(m_firm->currentData().toInt());
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
    });
    LoadClassResource(this, &staticMetaObject);
    connect(dsMaster(), &wdg::DataSource::dataChanged, this, &TFFParametriiSalarii::UpdateValueGrid);
}

void TFFParametriiSalarii::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // The parameters are few and defined by the database: the list opens
    // whole, without a filter.
    if (BO) {
        if (auto* m = BO->findChild<ds::DataSet*>(QStringLiteral("Master")); m && !m->isActive())
            m->open();
    }
    if (db::Connection* con = ProgramConnection()) {
        m_firm->clear();
        // The id goes in as item data, which the correction button reads back; the name is only
        // shown.
        for (const auto& r : con->select(QStringLiteral("select idFG, Denumire from _HR_Firme order by Denumire")).rows)
            m_firm->addItem(r[1].toString(), r[0]);
    }
    UpdateValueGrid();
}

void TFFParametriiSalarii::SetDetailEditable()
{
    // The base call must come first: it makes the whole page editable, which would undo a
    // read-only grid set before it.
    TFFMasterDetail::SetDetailEditable();
    UpdateValueGrid();
}

void TFFParametriiSalarii::UpdateValueGrid()
{
    auto* bo = qobject_cast<TFBOParametriiSalarii*>(BO);
    wdg::DBGrid* grid = DBGrid2();
    if (!grid)
        return;
    // Without a matching business object this is false and the grid is left writable.
    const bool system = bo && bo->IsSystemParameter();
    grid->setReadOnly(system);
    QPalette pal = grid->palette();
    // Only Base is replaced, and its colour comes from two roles left untouched, so repeated calls
    // keep giving the right one.
    pal.setColor(QPalette::Base, pal.color(system ? QPalette::ToolTipBase : QPalette::Window));
    grid->setPalette(pal);
}

} // namespace pv

#include "moc_FParametriiSalarii.cpp"
