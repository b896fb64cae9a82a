#pragma once
// The link between a dataset and the controls that show it. Controls never
// connect to a dataset directly: they follow its data source, so that a form
// can switch a whole screen to another dataset (or blank it by disabling the
// source) in one place.

#include <QObject>
#include <QPointer>
#include <QList>

#include "platform/dataset/DataSet.h"

namespace pv::wdg {

class DataAwareControl;

class DataSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(bool autoEdit READ autoEdit WRITE setAutoEdit)

public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(ds::DataSet* dataSet, QObject* parent = nullptr);
    ~DataSource() override;

    ds::DataSet* dataSet() const { return m_dataSet; }
    void setDataSet(ds::DataSet* dataSet);

    // A disabled source shows its controls blank and read-only.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Whether typing into a control puts a browsing dataset in edit state.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool b) { m_autoEdit = b; }

    // The dataset, when the source is enabled and the dataset open.
    ds::DataSet* activeDataSet() const;
    ds::DataSetState state() const;

    // Puts the dataset in edit state when it browses and autoEdit allows it;
    // true when it is (now) editing.
    bool edit();
    // Writes every control's pending text into its field (before a post).
    void updateRecord();
    // Posts after updateRecord(); nothing when the dataset does not edit.
    void post();

    // Controls linked to this source (registered by the controls themselves).
    const QList<DataAwareControl*>& controls() const { return m_controls; }
    void registerControl(DataAwareControl* c);
    void unregisterControl(DataAwareControl* c);

signals:
    // Something shown may have changed: the rows, the current record, a
    // value of it, the dataset or the enabled flag.
    void dataChanged();
    // The dataset's state changed (open, close, edit, insert, browse).
    void stateChanged();
    // A value of the current record changed (fieldChanged names the field,
    // nullptr for several).
    void recordChanged();
    void fieldChanged(pv::ds::Field* field);
    // The current record moved.
    void scrolled();
    // updateRecord() runs: controls that hold text of their own (a grid's
    // open cell editor) write it now.
    void updatingRecord();
    // Another dataset was set.
    void dataSetChanged();

private:
    QPointer<ds::DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_links;
    QList<DataAwareControl*> m_controls;
    bool m_enabled = true;
    bool m_autoEdit = true;
};

} // namespace pv::wdg
