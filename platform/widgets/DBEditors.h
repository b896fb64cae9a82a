#pragma once
// The data-aware editors: each shows one field of its data source's current
// record and writes it back. All are plain widgets with default
// constructors and properties, so .ui files place them as promoted widgets
// (header "platform/widgets/DBEditors.h") and set dataField there; the
// data source is set in code (setDataSource).

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include "platform/widgets/DataAwareControl.h"
#include "platform/widgets/DateLineEdit.h"

namespace pv::wdg {


// A one-line text editor (the field's edit text; written on Enter or when
// focus leaves). Sets maxLength from the size of a string field.
class DBEdit : public QLineEdit, public DataAwareControl {
    Q_OBJECT
    Q_PROPERTY(pv::wdg::DataSource* dataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DBEdit(QWidget* parent = nullptr);
    void setReadOnly(bool b) override { DataAwareControl::setReadOnly(b); }
    bool readOnly() const { return DataAwareControl::readOnly(); }
protected:
    void showField(ds::Field* field) override;
    void writeField(ds::Field* field) override;
    void applyEditable(bool editable) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    int widthInChars(ds::Field* field) const override;
};

// A multi-line text editor; written when focus leaves.
class DBMemo : public QPlainTextEdit, public DataAwareControl {
    Q_OBJECT
    Q_PROPERTY(pv::wdg::DataSource* dataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DBMemo(QWidget* parent = nullptr);
    void setReadOnly(bool b) override { DataAwareControl::setReadOnly(b); }
    bool readOnly() const { return DataAwareControl::readOnly(); }
protected:
    void showField(ds::Field* field) override;
    void writeField(ds::Field* field) override;
    void applyEditable(bool editable) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// A check box over a field. A Boolean field is checked when true; any other
// field is checked when its text equals one of valueChecked's ";"-separated
// texts (case-insensitive) and unchecked otherwise. A change writes the
// first text of valueChecked or valueUnchecked (true/false for a Boolean).
class DBCheckBox : public QCheckBox, public DataAwareControl {
    Q_OBJECT
    Q_PROPERTY(pv::wdg::DataSource* dataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QString valueChecked READ valueChecked WRITE setValueChecked)
    Q_PROPERTY(QString valueUnchecked READ valueUnchecked WRITE setValueUnchecked)
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    void setReadOnly(bool b) override { DataAwareControl::setReadOnly(b); }
    bool readOnly() const { return DataAwareControl::readOnly(); }
    QString valueChecked() const { return m_checked; }
    void setValueChecked(const QString& s);
    QString valueUnchecked() const { return m_unchecked; }
    void setValueUnchecked(const QString& s);
protected:
    void showField(ds::Field* field) override;
    void writeField(ds::Field* field) override;
    void applyEditable(bool editable) override;
    void nextCheckState() override;
private:
    QString m_checked = QStringLiteral("True");
    QString m_unchecked = QStringLiteral("False");
};

// A combo box whose text is the field's value; items are suggestions
// (style DropDown) or the only choices (when editable is false). With
// values (one per item) the items are only shown: the field holds the value
// of the chosen item, the list is the only choice, and a value that is none
// of them shows no item.
class DBComboBox : public QComboBox, public DataAwareControl {
    Q_OBJECT
    Q_PROPERTY(pv::wdg::DataSource* dataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(QStringList values READ values WRITE setValues)
public:
    explicit DBComboBox(QWidget* parent = nullptr);
    void setReadOnly(bool b) override { DataAwareControl::setReadOnly(b); }
    bool readOnly() const { return DataAwareControl::readOnly(); }
    QStringList items() const;
    void setItems(const QStringList& items);
    QStringList values() const { return m_values; }
    void setValues(const QStringList& values);
protected:
    void showField(ds::Field* field) override;
    void writeField(ds::Field* field) override;
    void applyEditable(bool editable) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showPopup() override;
    int widthInChars(ds::Field*) const override { return 45; }
private:
    // Typed text (a line edit wired to the field) or a choice of the list.
    void setTyped(bool typed);
    bool m_readOnlyNow = false;
    QStringList m_values;
};

// A combo that stores a key and shows a text of a list dataset: the field
// (dataField) holds the value of the list's keyField, the combo shows its
// listField ("A;B": the first is shown, all are in the drop-down). A lookup
// field as dataField brings its own list, key and result. Typing searches
// the list by the beginning of the shown text (case-insensitive) and
// selects the first match; Delete clears the key.
class DBLookupCombo : public QComboBox, public DataAwareControl {
    Q_OBJECT
    Q_PROPERTY(pv::wdg::DataSource* dataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(pv::wdg::DataSource* listSource READ listSource WRITE setListSource)
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField)
    Q_PROPERTY(QString listField READ listField WRITE setListField)
public:
    explicit DBLookupCombo(QWidget* parent = nullptr);
    ~DBLookupCombo() override;
    void setReadOnly(bool b) override { DataAwareControl::setReadOnly(b); }
    bool readOnly() const { return DataAwareControl::readOnly(); }

    DataSource* listSource() const { return m_listSource; }
    void setListSource(DataSource* s);
    QString keyField() const { return m_keyField; }
    void setKeyField(const QString& s);
    QString listField() const { return m_listField; }
    void setListField(const QString& s);

    // The key shown now (null when none) and the list row it is on (-1).
    QVariant keyValue() const { return m_key; }
    int listRow() const;
    // Selects the first list row whose shown text begins with `text`
    // (what typing does); true when one matched.
    bool searchText(const QString& text);
    // Clears the key (what Delete does).
    void clearKey();

signals:
    void keyChanged(const QVariant& key);
    // Before the list drops down (not when read-only): the owner may narrow
    // the list first.
    void dropDown();

protected:
    void showField(ds::Field* field) override;
    void writeField(ds::Field* field) override;
    void applyEditable(bool editable) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showPopup() override;
    bool editsThroughKey() const override { return true; }
    int widthInChars(ds::Field*) const override { return 45; }

private:
    class ListModel;
    ds::DataSet* listDataSet() const;
    ds::Field* listKeyField() const;
    ds::Field* listTextField() const;
    QString targetKeyFieldName() const;
    void rebuildList();
    void onTextEdited(const QString& text);
    void onActivated(int row);
    void setKey(const QVariant& key, bool fromUser);

    QPointer<DataSource> m_listSource;
    QString m_keyField, m_listField;
    ListModel* m_model = nullptr;
    QVariant m_key;
    bool m_readOnlyNow = false;
    bool m_internal = false;
};

// A date editor over a field: a DateLineEdit (the date typed as
// dd/mm/yyyy, ddmmyyyy or d/m/yy, or picked in its calendar). A blank box is
// a null field; Delete on a box the user is not typing in clears it.
// Leaving the box writes what was typed; a text that is no date is reported
// (with the forms it takes) and stays in the box to be corrected, and the
// focus goes on where the user sent it.
class DBDateEdit : public DateLineEdit, public DataAwareControl {
    Q_OBJECT
    Q_PROPERTY(pv::wdg::DataSource* dataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    void setReadOnly(bool b) override { DataAwareControl::setReadOnly(b); }
    bool readOnly() const { return DataAwareControl::readOnly(); }
    // The date shown; invalid when blank.
    QDate value() const;
    // Sets the date as the user would (written at once).
    void setValue(const QDate& d);
protected:
    void showField(ds::Field* field) override;
    void writeField(ds::Field* field) override;
    void applyEditable(bool editable) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    int widthInChars(ds::Field*) const override { return 13; }
};

// A number editor: shows the field's display text (its display format,
// "." decimals, space thousands) and, while focused, its edit text;
// accepts the program's number formats and writes on Enter or focus out.
class DBNumberEdit : public QLineEdit, public DataAwareControl {
    Q_OBJECT
    Q_PROPERTY(pv::wdg::DataSource* dataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DBNumberEdit(QWidget* parent = nullptr);
    void setReadOnly(bool b) override { DataAwareControl::setReadOnly(b); }
    bool readOnly() const { return DataAwareControl::readOnly(); }
protected:
    void showField(ds::Field* field) override;
    void writeField(ds::Field* field) override;
    void applyEditable(bool editable) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    int widthInChars(ds::Field*) const override { return 20; }
};

// A label showing the field's display text.
class DBText : public QLabel, public DataAwareControl {
    Q_OBJECT
    Q_PROPERTY(pv::wdg::DataSource* dataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DBText(QWidget* parent = nullptr);
    void setReadOnly(bool b) override { DataAwareControl::setReadOnly(b); }
    bool readOnly() const { return DataAwareControl::readOnly(); }
protected:
    void showField(ds::Field* field) override;
    void writeField(ds::Field*) override {}
    void applyEditable(bool) override {}
};

} // namespace pv::wdg
