#pragma once
// A field of a dataset: a typed view of one column of the current record,
// with the display properties that grids and editors read.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/dataset/DataSetTypes.h"
#include "platform/db/Money.h"

namespace pv::ds {

class DataSet;

class Field : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fieldName READ fieldName)
    Q_PROPERTY(QString displayLabel READ displayLabel WRITE setDisplayLabel)
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(QString editFormat READ editFormat WRITE setEditFormat)
    Q_PROPERTY(QString displayValues READ displayValues WRITE setDisplayValues)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(bool required READ required WRITE setRequired)
    Q_PROPERTY(bool visible READ visible WRITE setVisible)
    Q_PROPERTY(int size READ size WRITE setSize)
    Q_PROPERTY(int displayWidth READ displayWidth WRITE setDisplayWidth)
    Q_PROPERTY(int tag READ tag WRITE setTag)

public:
    Field(DataSet* dataSet, const QString& name, FieldType type, int size, FieldKind kind);
    ~Field() override;

    DataSet* dataSet() const { return m_dataSet; }
    QString fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    FieldKind kind() const { return m_kind; }
    bool isCalculated() const { return m_kind != FieldKind::Data; }
    // Position among the dataset's fields (0-based).
    int index() const;
    // True when the field was declared before open (a persistent field);
    // false when the dataset made it from the data's columns.
    bool isPersistent() const { return m_persistent; }

    // --- properties
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString& s) { m_displayLabel = s; }
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& s) { m_displayFormat = s; }
    QString editFormat() const { return m_editFormat; }
    void setEditFormat(const QString& s) { m_editFormat = s; }
    // Boolean fields: "true text;false text" for display (default "True;False").
    QString displayValues() const { return m_displayValues; }
    void setDisplayValues(const QString& s) { m_displayValues = s; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool b) { m_readOnly = b; }
    bool required() const { return m_required; }
    void setRequired(bool b) { m_required = b; }
    bool visible() const { return m_visible; }
    void setVisible(bool b);
    int size() const { return m_size; }
    void setSize(int s) { m_size = s; }
    int displayWidth() const;
    void setDisplayWidth(int w) { m_displayWidth = w; }
    FieldAlignment alignment() const;
    void setAlignment(FieldAlignment a) { m_alignment = a; m_alignmentSet = true; }
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

    // The read-only mark the data itself carries for this column (a column
    // the provider delivered as not writable). Editing needs both this mark
    // and readOnly() to be clear; the owner of a dataset may lift the mark.
    bool dataReadOnly() const { return m_dataReadOnly; }
    void setDataReadOnly(bool b) { m_dataReadOnly = b; }
    // Whether a value may be written now (dataset editable, field writable).
    bool canModify() const;

    // --- lookup definition (kind Lookup)
    DataSet* lookupDataSet() const { return m_lookupDataSet; }
    QString keyFields() const { return m_keyFields; }
    QString lookupKeyFields() const { return m_lookupKeyFields; }
    QString lookupResultField() const { return m_lookupResultField; }
    void setLookup(DataSet* lookupDataSet, const QString& keyFields, const QString& lookupKeyFields,
                   const QString& lookupResultField);

    // --- value of the active record
    QVariant value() const;
    void setValue(const QVariant& v);
    bool isNull() const;
    void clear() { setValue(QVariant()); }

    QString asString() const;
    void setAsString(const QString& s);
    int asInteger() const;
    void setAsInteger(int v) { setValue(v); }
    qint64 asLargeInt() const;
    void setAsLargeInt(qint64 v) { setValue(v); }
    double asFloat() const;
    void setAsFloat(double v) { setValue(v); }
    pv::Money asMoney() const;
    void setAsMoney(pv::Money v) { setValue(QVariant::fromValue(v)); }
    bool asBoolean() const;
    void setAsBoolean(bool v) { setValue(v); }
    QDate asDate() const;
    void setAsDate(const QDate& d) { setValue(d); }
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime& d) { setValue(d); }
    QByteArray asBytes() const;
    void setAsBytes(const QByteArray& b) { setValue(b); }

    // The value before the changes of the change log (the current value for
    // a row that has none), and the value as it stands now.
    QVariant oldValue() const;
    QVariant newValue() const { return value(); }

    // The text shown in a grid (DisplayFormat, OnGetText) and the text given
    // to an editor (EditFormat, OnGetText with displayText false).
    QString displayText() const;
    QString text() const;
    // Parses an edited text into the value (OnSetText when assigned).
    void setText(const QString& text);

    // Formats a value of this field's type the way displayText() would,
    // without events.
    QString formatValue(const QVariant& v, bool forDisplay) const;
    // Converts a value to this field's type (throws DataSetError when it is
    // not one).
    QVariant convert(const QVariant& v) const;
    // Whether a value is already what convert() would make of it (null,
    // or of the field's own kind), so that it can be stored as it is.
    bool hasOwnKind(const QVariant& v) const;

    // --- events (run synchronously; a handler may throw to abort)
    std::function<void(Field&)> onChange;
    std::function<void(Field&)> onValidate;
    std::function<void(Field&, QString& text, bool displayText)> onGetText;
    std::function<void(Field&, const QString& text)> onSetText;

private:
    friend class DataSet;
    DataSet* m_dataSet;
    QString m_name;
    FieldType m_type;
    FieldKind m_kind;
    int m_size;
    int m_column = -1; // data: column of the store; calc/lookup: column of the calc store
    int m_lastColumn = -1; // data: the column at the last open (tried first at the next)
    bool m_persistent = false;
    bool m_convertOnRead = false; // a clone's declared type differs from the shared column
    QString m_displayLabel, m_displayFormat, m_editFormat;
    QString m_displayValues = QStringLiteral("True;False");
    bool m_readOnly = false, m_required = false, m_visible = true, m_dataReadOnly = false;
    int m_displayWidth = 0, m_tag = 0;
    FieldAlignment m_alignment = FieldAlignment::Left;
    bool m_alignmentSet = false;
    QPointer<DataSet> m_lookupDataSet;
    QString m_keyFields, m_lookupKeyFields, m_lookupResultField;
};

} // namespace pv::ds
