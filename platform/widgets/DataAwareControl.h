#pragma once
// The common part of every data-aware control: its data source, its field,
// its read-only flag and a tag. A form makes all its controls editable or
// not with one rule over DataAwareControl::of(child) (controls with a tag
// are skipped by the form's rule).
//
// Controls read their field whenever the source reports a change and write
// it when the user is done with the control (focus leaves, Enter, a choice
// in a list) or when the source is asked to updateRecord().

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/widgets/DataSource.h"

class QWidget;

namespace pv::wdg {

// The text a numeric field shows, with the program's thousand separator:
// display formats write "," for grouping, as pictures do.
QString programNumberText(const ds::Field* field, const QString& text);

class DataAwareControl {
public:
    explicit DataAwareControl(QWidget* self);
    virtual ~DataAwareControl();
    DataAwareControl(const DataAwareControl&) = delete;
    DataAwareControl& operator=(const DataAwareControl&) = delete;

    // The control of a widget, nullptr when it is not data-aware.
    static DataAwareControl* of(QObject* object);

    QWidget* widget() const { return m_self; }

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);
    QString dataField() const { return m_dataField; }
    void setDataField(const QString& name);
    // The bound field, nullptr when the source, its dataset or the field is
    // missing or the source is disabled.
    ds::Field* field() const;

    bool readOnly() const { return m_readOnly; }
    virtual void setReadOnly(bool readOnly);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Whether the user may change the value now (control, field and
    // dataset writable).
    bool canEdit() const;

    // Reads the field into the control again.
    void refresh();
    // Writes what the user typed and has not written yet; true when nothing
    // failed. A failed write reports through errorHandler() and keeps the
    // control's text so the user can correct it.
    bool updateRecord();

    // Where a failed write is reported (default: a warning box on a screen,
    // the log offscreen). Forms route it into the program's message hook.
    using ErrorHandler = std::function<void(QWidget* control, const QString& message)>;
    static void setErrorHandler(ErrorHandler handler);
    static void reportError(QWidget* control, const QString& message);
    // Asks a yes/no question before a control changes data on its own (the
    // grid's delete); default: a question box on a screen, "no" offscreen.
    // Forms route it into the program's message hook.
    using ConfirmHandler = std::function<bool(QWidget* control, const QString& question)>;
    static void setConfirmHandler(ConfirmHandler handler);
    static bool confirm(QWidget* control, const QString& question);

protected:
    // Shows the field's value (field may be nullptr: show blank).
    virtual void showField(ds::Field* field) = 0;
    // Writes the pending edit into the field; throws on a bad value.
    virtual void writeField(ds::Field* field) = 0;
    // Makes the widget itself editable or not.
    virtual void applyEditable(bool editable) = 0;
    // Whether the control edits a lookup field by writing its key fields
    // (only the lookup combo does; other controls show lookups read-only).
    virtual bool editsThroughKey() const { return false; }
    // How many characters wide the control needs to be at most for its
    // field (0: no limit, it takes the room its layout gives). A record
    // laid out in one column then does not stretch a date or a code over
    // the whole window; a width a screen set itself stays.
    virtual int widthInChars(ds::Field* field) const
    {
        Q_UNUSED(field);
        return 0;
    }

    // For derived controls: the user changed the value (marks it pending,
    // puts the dataset in edit when autoEdit allows); false when the value
    // may not change (the control then shows the field again).
    bool userChanged();
    // Writes the pending value at once (checkboxes, lists, calendar).
    bool commit();
    bool pending() const { return m_pending; }
    // Escape drops what the user typed and shows the field again; true when
    // the key was used so.
    bool dropPendingOnEscape(int key)
    {
        if (key != Qt::Key_Escape || !m_pending)
            return false;
        m_pending = false;
        refresh();
        return true;
    }
    bool showing() const { return m_showing; }

private:
    void onSourceChanged();
    void fitWidth(ds::Field* f);
    void onFieldChanged(ds::Field* f);
    void updateEditable();

    QWidget* m_self;
    QPointer<DataSource> m_source;
    QList<QMetaObject::Connection> m_links;
    QString m_dataField;
    bool m_readOnly = false;
    int m_tag = 0;
    bool m_pending = false;
    bool m_showing = false;
    int m_fittedWidth = -1;
};

} // namespace pv::wdg
