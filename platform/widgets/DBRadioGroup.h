#pragma once
// A row (or column) of radio buttons over one field: each item is a caption and the
// value it stores; the button whose value equals the field's text is
// checked (none when no value matches), a click writes its value at once.
// It is a frame, not a group box, so that a form's rights switching treats
// it as one control.

#include <QFrame>
#include <QList>
#include <QPair>
#include <QStringList>

#include "platform/widgets/DataAwareControl.h"

class QRadioButton;

namespace pv::wdg {

class DBRadioGroup : public QFrame, public DataAwareControl {
    Q_OBJECT
    Q_PROPERTY(pv::wdg::DataSource* dataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);
    void setReadOnly(bool b) override { DataAwareControl::setReadOnly(b); }
    bool readOnly() const { return DataAwareControl::readOnly(); }

    // The items as (caption, stored value), laid out in one row or column.
    void setItems(const QList<QPair<QString, QString>>& items, Qt::Orientation orientation = Qt::Horizontal);
    int count() const { return int(m_buttons.size()); }
    QRadioButton* button(int i) const { return m_buttons.value(i); }
    // The index of the checked item, -1 when none.
    int itemIndex() const;
    // Checks item i as a click of the user would (written at once); false
    // when the field may not change now.
    bool clickItem(int i);

protected:
    void showField(ds::Field* field) override;
    void writeField(ds::Field* field) override;
    void applyEditable(bool editable) override;

private:
    QList<QRadioButton*> m_buttons;
    QStringList m_values;
    int m_chosen = -1;
};

} // namespace pv::wdg
