/*
 * Builds the editing page of an employer firm and offers the deletion of that firm. The
 * constructor creates the controls and ties them to dsMaster, but the list behind the Firma combo
 * stays without data until FormCreate. There it is connected to the qFirma data set of BO, and the
 * month grid is made read-only. DeleteFirm hands the removal to the business object and then
 * returns to the list.
 */
#include "payroll/month/FFirmaGazda.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>

#include "framework/data/Resource.h"
#include "framework/forms/FBaseForm.h"
#include "payroll/month/BOFirmaGazda.h"
#include "payroll/month/FStageMonth.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFFirmaGazda::TFFFirmaGazda(QObject* owner) : TFFMasterDetail(owner)
{
    QWidget* page = PagePanel(pnlDetaliuMaster());
    auto* form = new QFormLayout(page);
    auto* name = new wdg::DBEdit(page);
    name->setObjectName(QStringLiteral("edtDenumire"));
    name->setDataSource(dsMaster());
    name->setDataField(QStringLiteral("Denumire"));
    name->setMaxLength(10);
    form->addRow(QStringLiteral("Denumire"), name);

    auto* settings = new QGroupBox(QStringLiteral("Setari"), page);
    auto* s = new QFormLayout(settings);
    auto flagCombo = [&](const char* object, const char* field) {
        auto* c = new wdg::DBComboBox(settings);
        c->setObjectName(QString::fromLatin1(object));
        c->setDataSource(dsMaster());
        c->setDataField(QString::fromLatin1(field));
        c->setItems({QStringLiteral("DA"), QStringLiteral("nu"), QStringLiteral("Nesetat")});
        return c;
    };
    // The stored flags are 1 / 0 / -1; the list columns show them as
    // "DA" / "nu" / "Nesetat".
    s->addRow(QStringLiteral("Se acorda avans"), flagCombo("cbAreAvans", "AreAvans"));
    s->addRow(QStringLiteral("Se acorda tichete masa"), flagCombo("cbAreTichete", "AreTicheteMasa"));
    auto day = [&](const char* object, const char* field) {
        auto* e = new wdg::DBNumberEdit(settings);
        e->setObjectName(QString::fromLatin1(object));
        e->setDataSource(dsMaster());
        e->setDataField(QString::fromLatin1(field));
        return e;
    };
    s->addRow(QStringLiteral("Zi lichidare"), day("edtZiLichidare", "ZiLichidare"));
    s->addRow(QStringLiteral("Zi avans"), day("edtZiAvans", "ZiAvans"));
    form->addRow(settings);

    auto* firma = new wdg::DBLookupCombo(page);
    firma->setObjectName(QStringLiteral("cbFirma"));
    firma->setDataSource(dsMaster());
    firma->setDataField(QStringLiteral("IdFirma"));
    firma->setKeyField(QStringLiteral("IdFirma"));
    firma->setListField(QStringLiteral("Nume"));
    m_dsFirma = new wdg::DataSource(this);
    firma->setListSource(m_dsFirma);
    form->addRow(QStringLiteral("Firma"), firma);

    auto* del = new QPushButton(QStringLiteral("Sterge"), page);
    del->setObjectName(QStringLiteral("btnSterge"));
    // RunShowingErrors wraps the call because an exception must not leave a slot and enter Qt's
    // event loop.
    QObject::connect(del, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { DeleteFirm(); }); });
    form->addRow(QString(), del);
    LoadClassResource(this, &staticMetaObject);
}

void TFFFirmaGazda::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // Months are added and changed on the month list, not here.
    if (DBGrid2())
        DBGrid2()->setReadOnly(true);
    if (BO) {
        // The data set is looked up by object name; when it is absent the source gets null and
        // nothing is opened. One that is already active is left as it is.
        auto* firms = BO->findChild<ds::DataSet*>(QStringLiteral("qFirma"));
        m_dsFirma->setDataSet(firms);
        if (firms && !firms->isActive())
            firms->open();
    }
}

void TFFFirmaGazda::DeleteFirm()
{
    // The cast gives null both when BO is not set and when it is of another class; the button then
    // does nothing.
    auto* bo = qobject_cast<TFBOFirmaGazda*>(BO);
    if (!bo)
        return;
    // An error raised here skips BackToList, so the form stays on the firm.
    bo->DeleteFirm();
    BackToList();
}

} // namespace pv

#include "moc_FFirmaGazda.cpp"
