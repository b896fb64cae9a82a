/*
 * Relays the signals of one dataset to whatever shows it, and carries edits the other way, from
 * the controls into the current record. setDataSet() rebuilds the relay. state(), edit() and
 * post() reach the dataset through activeDataSet(), so a disabled source, a closed dataset and no
 * dataset at all look the same to them. Controls are held as plain pointers, so each must
 * unregister before it dies.
 */
#include "platform/widgets/DataSource.h"

#include "platform/widgets/DataAwareControl.h"

namespace pv::wdg {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(ds::DataSet* dataSet, QObject* parent) : QObject(parent)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    // Controls outlive their source in some forms: let them forget it.
    const auto controls = m_controls;
    // Walks a copy, since a control may unregister itself here and change m_controls.
    for (DataAwareControl* c : controls)
        c->setDataSource(nullptr);
}

void DataSource::setDataSet(ds::DataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    // The old dataset may live on; without this its signals would still reach the controls.
    for (const auto& c : m_links)
        disconnect(c);
    m_links.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        m_links << connect(dataSet, &ds::DataSet::dataChanged, this, &DataSource::dataChanged);
        m_links << connect(dataSet, &ds::DataSet::scrolled, this, [this] {
            emit scrolled();
            emit dataChanged();
        });
        m_links << connect(dataSet, &ds::DataSet::recordChanged, this, [this](ds::Field* f) {
            emit fieldChanged(f);
            emit recordChanged();
        });
        m_links << connect(dataSet, &ds::DataSet::stateChanged, this, [this] {
            emit stateChanged();
            emit dataChanged();
        });
        // Qt has already cleared the QPointer when destroyed arrives, so listeners find no dataset
        // and state() is Inactive.
        m_links << connect(dataSet, &QObject::destroyed, this, [this] {
            m_links.clear();
            emit dataSetChanged();
            emit stateChanged();
            emit dataChanged();
        });
    }
    emit dataSetChanged();
    emit stateChanged();
    emit dataChanged();
}

void DataSource::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit stateChanged();
    emit dataChanged();
}

ds::DataSet* DataSource::activeDataSet() const
{
    return m_enabled && m_dataSet && m_dataSet->isActive() ? m_dataSet.data() : nullptr;
}

ds::DataSetState DataSource::state() const
{
    ds::DataSet* d = activeDataSet();
    return d ? d->state() : ds::DataSetState::Inactive;
}

bool DataSource::edit()
{
    ds::DataSet* d = activeDataSet();
    if (!d)
        return false;
    const auto s = d->state();
    if (s == ds::DataSetState::Edit || s == ds::DataSetState::Insert)
        return true;
    if (!m_autoEdit || !d->canModify())
        return false;
    // An empty dataset has no record to edit, so a new one is added.
    if (d->isEmpty())
        d->append();
    else
        d->edit();
    return d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert;
}

void DataSource::updateRecord()
{
    emit updatingRecord();
    const auto controls = m_controls;
    for (DataAwareControl* c : controls)
        c->updateRecord();
}

void DataSource::post()
{
    ds::DataSet* d = activeDataSet();
    if (!d)
        return;
    updateRecord();
    // Read only after the controls have written, so an edit begun by that writing is posted too.
    if (d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert)
        d->post();
}

void DataSource::registerControl(DataAwareControl* c)
{
    if (!m_controls.contains(c))
        m_controls << c;
}

void DataSource::unregisterControl(DataAwareControl* c)
{
    m_controls.removeAll(c);
}

} // namespace pv::wdg

#include "moc_DataSource.cpp"
