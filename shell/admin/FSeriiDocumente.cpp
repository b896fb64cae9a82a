/*
 * Lays out the fields of one document series above the grid inherited from the master-detail form.
 * The editors share the master's data source, so they follow the current series and write into its
 * row. The constructor makes the location list's source empty, and FormCreate gives it a data set
 * once the business object can be reached.
 */
#include "shell/admin/FSeriiDocumente.h"

#include <QFormLayout>

#include "framework/data/Resource.h"
#include "framework/data/BO.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {
// Works for any editor with a parent constructor and the two binding setters. The editor belongs
// to parent; adding it to the form layout is left to the caller.
template <class T>
T* seriesEditor(QWidget* parent, wdg::DataSource* source, const char* name, const char* field)
{
    auto* e = new T(parent);
    e->setObjectName(QLatin1String(name));
    e->setDataSource(source);
    e->setDataField(QLatin1String(field));
    return e;
}
} // namespace

TFFSeriiDocumente::TFFSeriiDocumente(QObject* owner) : TFFMasterDetail(owner)
{
    // The series' own edits above the grid of its document types.
    QWidget* page = pnlDetaliuMaster();
    auto* form = new QFormLayout(page);
    wdg::DataSource* ds = dsMaster();
    form->addRow(QStringLiteral("Seria"), seriesEditor<wdg::DBEdit>(page, ds, "edtSeria", "Seria"));
    form->addRow(
        QStringLiteral("Data Inceput"), seriesEditor<wdg::DBDateEdit>(page, ds, "edtDataInceput", "DataInceput"));
    form->addRow(
        QStringLiteral("Data Sfarsit"), seriesEditor<wdg::DBDateEdit>(page, ds, "edtDataSfarsit", "DataSfarsit"));
    form->addRow(
        QStringLiteral("Numar Minim"), seriesEditor<wdg::DBNumberEdit>(page, ds, "edtNumarMinim", "NumarMinim"));
    form->addRow(
        QStringLiteral("Numar Maxim"), seriesEditor<wdg::DBNumberEdit>(page, ds, "edtNumarMaxim", "NumarMaxim"));
    form->addRow(QStringLiteral("Format numar"), seriesEditor<wdg::DBEdit>(page, ds, "edtFormatNr", "FormatNr"));
    auto* pretiparit = seriesEditor<wdg::DBCheckBox>(page, ds, "chkPretiparit", "IsPretiparit");
    pretiparit->setText(QStringLiteral("Pretiparit"));
    // The field holds these texts, not a boolean: a ticked box stands for "1", a cleared one for
    // "0".
    pretiparit->setValueChecked(QStringLiteral("1"));
    pretiparit->setValueUnchecked(QStringLiteral("0"));
    form->addRow(QString(), pretiparit);
    auto* activ = seriesEditor<wdg::DBCheckBox>(page, ds, "chkActiv", "IsActiv");
    activ->setText(QStringLiteral("Activ"));
    activ->setValueChecked(QStringLiteral("1"));
    activ->setValueUnchecked(QStringLiteral("0"));
    form->addRow(QString(), activ);
    auto* locatie = seriesEditor<wdg::DBLookupCombo>(page, ds, "cbLocatie", "IdLocatie");
    // IdLocatie of the series receives the IdSpatiu of the chosen location: choosing the one with
    // IdSpatiu 7 shows its Nume and stores 7.
    locatie->setKeyField(QStringLiteral("IdSpatiu"));
    locatie->setListField(QStringLiteral("Nume"));
    m_dsLocatie = new wdg::DataSource(this);
    m_dsLocatie->setObjectName(QStringLiteral("dsLocatie"));
    locatie->setListSource(m_dsLocatie);
    form->addRow(QStringLiteral("Locatie (se alege implicit)"), locatie);
    LoadClassResource(this, &staticMetaObject);
}

void TFFSeriiDocumente::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // The list is found by object name, so qLocatie must keep its name in the business object.
    if (BO)
        m_dsLocatie->setDataSet(BO->findChild<ds::DataSet*>(QStringLiteral("qLocatie")));
}

} // namespace pv

#include "moc_FSeriiDocumente.cpp"
