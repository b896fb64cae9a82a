/*
 * Binds Qt's input widgets to a field of a dataset through DataAwareControl: showField puts the
 * field's value in the widget, and in the editors writeField takes it back. A change by the user
 * is announced with userChanged, and where its answer is tested, false means the change is
 * dropped. Enter or a pick from a list then calls commit, while the boxes that take typing also
 * call updateRecord when they lose the focus. The lookup combo differs in keeping a key apart from
 * the text it shows, with its rows read from a second dataset. Input that cannot be converted
 * leaves writeField as an InputError.
 */
#include "platform/widgets/DBEditors.h"

#include <QAbstractListModel>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>

#include "platform/format/FormatSettings.h"
#include "platform/dataset/InputError.h"
#include "platform/widgets/OneLineText.h"

namespace pv::wdg {

namespace {
// Qt has two codes for this key: Key_Return on the main keyboard and Key_Enter on the keypad.
bool isEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}
} // namespace

// ------------------------------------------------------------------ DBEdit

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), DataAwareControl(this)
{
    setValidator(new OneLineText(this));
    // textEdited comes only from the user's typing. The setText in showField does not raise it, so
    // showing a value is not taken for a change.
    connect(this, &QLineEdit::textEdited, this, [this] { userChanged(); });
    connect(this, &QLineEdit::returnPressed, this, [this] { commit(); });
    refresh();
}

void DBEdit::showField(ds::Field* f)
{
    // The field's width, or the form's own smaller limit ("oneLineLimit").
    if (auto* oneLine = qobject_cast<OneLineText*>(const_cast<QValidator*>(validator()))) {
        // Zero stands for no limit. A field of 40 with an own limit of 25 gives 25, with an own
        // limit of 60 it stays 40; a field that is not a string has only the form's limit, if
        // there is one.
        int limit = f && f->dataType() == ds::FieldType::String ? std::max(0, f->size()) : 0;
        const int own = property("oneLineLimit").toInt();
        if (own > 0 && (limit == 0 || own < limit))
            limit = own;
        oneLine->setLimit(limit);
    }
    setText(f ? f->text() : QString());
}

void DBEdit::writeField(ds::Field* f)
{
    f->setText(text());
}

void DBEdit::applyEditable(bool editable)
{
    QLineEdit::setReadOnly(!editable);
}

int DBEdit::widthInChars(ds::Field* f) const
{
    switch (f->dataType()) {
    // Two characters are added and the result is kept between 8 and 60: a size of 3 gives 8, 20
    // gives 22 and 100 gives 60. A string without a size gives 0.
    case ds::FieldType::String:
        // A long text (a name, an address) may take a wide line.
        return f->size() > 0 ? qBound(8, f->size() + 2, 60) : 0;
    case ds::FieldType::Memo: case ds::FieldType::Blob:
        return 0;
    case ds::FieldType::Date: case ds::FieldType::DateTime:
        return 20;
    default:
        return 20;
    }
}

void DBEdit::focusOutEvent(QFocusEvent* e)
{
    // The record is updated before QLineEdit handles the event, because QLineEdit emits
    // editingFinished there and its listeners should find the field already written.
    updateRecord();
    QLineEdit::focusOutEvent(e);
}

void DBEdit::keyPressEvent(QKeyEvent* e)
{
    // An Escape that was used to drop an edit ends here. Passed on, it would travel up to the
    // parent and could close the dialog as well.
    if (dropPendingOnEscape(e->key()))
        return;
    QLineEdit::keyPressEvent(e);
}

// ------------------------------------------------------------------ DBMemo

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), DataAwareControl(this)
{
    // QPlainTextEdit has no signal for the user's edits alone: textChanged also comes from the
    // setPlainText in showField. The showing() test keeps a value being displayed from counting as
    // typed.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing())
            userChanged();
    });
    refresh();
}

void DBMemo::showField(ds::Field* f)
{
    setPlainText(f ? f->text() : QString());
}

void DBMemo::writeField(ds::Field* f)
{
    f->setText(toPlainText());
}

void DBMemo::applyEditable(bool editable)
{
    QPlainTextEdit::setReadOnly(!editable);
}

void DBMemo::focusOutEvent(QFocusEvent* e)
{
    // Leaving the box is what sends a memo's text to the record; Enter only begins a new line
    // here, so it is not tied to commit.
    updateRecord();
    QPlainTextEdit::focusOutEvent(e);
}

// ------------------------------------------------------------------ DBCheckBox

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent), DataAwareControl(this)
{
    refresh();
}

void DBCheckBox::setValueChecked(const QString& s)
{
    m_checked = s;
    refresh();
}

void DBCheckBox::setValueUnchecked(const QString& s)
{
    m_unchecked = s;
    refresh();
}

void DBCheckBox::showField(ds::Field* f)
{
    bool on = false;
    if (f && !f->isNull()) {
        if (f->dataType() == ds::FieldType::Boolean) {
            on = f->asBoolean();
        } else {
            // The checked value may list several texts between semicolons, compared without regard
            // to case or to spaces around each. With "Y; Yes" a field holding "yes" ticks the box;
            // a text not in the list leaves it clear, as a null field does.
            const QString t = f->asString();
            for (const QString& v : m_checked.split(QLatin1Char(';')))
                if (t.compare(v.trimmed(), Qt::CaseInsensitive) == 0)
                    on = true;
        }
    }
    setChecked(on);
}

void DBCheckBox::writeField(ds::Field* f)
{
    if (f->dataType() == ds::FieldType::Boolean) {
        f->setValue(isChecked());
        return;
    }
    // Only the first text of the list is written: "Y; Yes" stores "Y" whichever of the two the
    // field held before. An empty first text makes the field null.
    const QString v = (isChecked() ? m_checked : m_unchecked).section(QLatin1Char(';'), 0, 0).trimmed();
    if (v.isEmpty())
        f->clear();
    else
        f->setText(v);
}

void DBCheckBox::applyEditable(bool editable)
{
    // A box that is not editable can still be reached with Tab but no longer by a click; the
    // refusal to toggle is in nextCheckState.
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::TabFocus);
}

// Qt calls this for a click or the space bar, not for setChecked, so showField does not pass here.
// The question to userChanged comes before the toggle, so a refused click leaves the mark as it
// was. There is no typing to wait for, so the new state is committed at once.
void DBCheckBox::nextCheckState()
{
    if (!userChanged())
        return;
    QCheckBox::nextCheckState();
    commit();
}

// ------------------------------------------------------------------ DBComboBox

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), DataAwareControl(this)
{
    setInsertPolicy(QComboBox::NoInsert);
    setTyped(true);
    // activated is emitted for the user's choice only, not when showField calls setCurrentIndex.
    connect(this, &QComboBox::activated, this, [this] {
        if (userChanged())
            commit();
    });
    refresh();
}

void DBComboBox::setTyped(bool typed)
{
    // Qt makes a new line edit each time a combo becomes editable and deletes it when it stops
    // being so. The read-only state and both connections must therefore be set again after a
    // switch, and the early return keeps them from being connected twice to the same line edit.
    if (typed == isEditable())
        return;
    setEditable(typed);
    if (!typed)
        return;
    lineEdit()->setReadOnly(m_readOnlyNow);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { userChanged(); });
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { commit(); });
}

QStringList DBComboBox::items() const
{
    QStringList l;
    for (int i = 0; i < count(); ++i)
        l << itemText(i);
    return l;
}

void DBComboBox::setItems(const QStringList& items)
{
    // clear() also empties the line. With a field, refresh brings its text back; without one, the
    // text saved here is restored.
    const QString t = currentText();
    clear();
    addItems(items);
    refresh();
    if (!field())
        setEditText(t);
}

void DBComboBox::setValues(const QStringList& values)
{
    m_values = values;
    // The shown texts are no values: nothing is typed.
    setTyped(values.isEmpty());
    refresh();
}

void DBComboBox::showField(ds::Field* f)
{
    if (!m_values.isEmpty()) {
        // Value i belongs to item i. With the values "A", "B" and the items "Alpha", "Beta", a
        // field holding "B" selects index 1 and shows "Beta". An unknown value gives -1, nothing
        // selected.
        setCurrentIndex(f && !f->isNull() ? int(m_values.indexOf(f->text())) : -1);
        return;
    }
    const QString t = f ? f->text() : QString();
    const int i = findText(t);
    if (i >= 0)
        setCurrentIndex(i);
    else
        setCurrentIndex(-1);
    // A field's text that is not among the items is still shown, as typed text, instead of being
    // lost from view.
    setEditText(t);
}

void DBComboBox::writeField(ds::Field* f)
{
    if (m_values.isEmpty()) {
        f->setText(currentText());
        return;
    }
    // The reverse of showField: the index leads back to the stored value. No selection, or an item
    // beyond the end of the values, clears the field.
    const int i = currentIndex();
    if (i >= 0 && i < m_values.size())
        f->setText(m_values[i]);
    else
        f->clear();
}

void DBComboBox::applyEditable(bool editable)
{
    // Kept as a flag because QComboBox has no read-only state: showPopup asks it before opening
    // the list, and setTyped applies it to a line edit made later.
    m_readOnlyNow = !editable;
    if (lineEdit())
        lineEdit()->setReadOnly(!editable);
}

void DBComboBox::focusOutEvent(QFocusEvent* e)
{
    updateRecord();
    QComboBox::focusOutEvent(e);
}

void DBComboBox::showPopup()
{
    if (!m_readOnlyNow)
        QComboBox::showPopup();
}

// ------------------------------------------------------------------ DBLookupCombo

// The list dataset's rows as the combo's items (read without moving it).
class DBLookupCombo::ListModel : public QAbstractListModel {
public:
    explicit ListModel(DBLookupCombo* combo) : QAbstractListModel(combo), m_combo(combo) {}

    // Follows another dataset: the connections to the old one are cut first, so its changes no
    // longer reload this list. The same dataset again is only reread, without connecting twice.
    void setDataSet(ds::DataSet* d)
    {
        if (m_ds == d) {
            reload();
            return;
        }
        for (const auto& c : m_links)
            disconnect(c);
        m_links.clear();
        m_ds = d;
        if (d) {
            auto r = [this] { reload(); };
            m_links << connect(d, &ds::DataSet::dataChanged, this, r);
            m_links << connect(d, &ds::DataSet::rowInserted, this, r);
            m_links << connect(d, &ds::DataSet::rowRemoved, this, r);
            m_links << connect(d, &ds::DataSet::rowUpdated, this, r);
            m_links << connect(d, &ds::DataSet::stateChanged, this, r);
            // The QPointer is already null when destroyed is emitted, so this reload finds no
            // dataset and empties the list.
            m_links << connect(d, &QObject::destroyed, this, [this] { m_links.clear(); reload(); });
        }
        reload();
    }

    void reload()
    {
        beginResetModel();
        // The count is taken between the begin and end of the reset and then kept, so rowCount
        // answers the same number until the next reload. Item i is row i of the dataset, which
        // lets a row from findRow serve directly as the combo's index.
        m_rows = m_ds && m_ds->isActive() ? m_ds->recordCount() : 0;
        endResetModel();
        if (!m_combo->pending()) // what the user is typing stays
            m_combo->refresh();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_ds || !index.isValid() || index.row() >= m_rows)
            return QVariant();
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            ds::Field* f = m_combo->listTextField();
            if (!f)
                return QVariant();
            QString t = m_ds->displayText(index.row(), f);
            // The other list fields follow in the drop-down.
            if (role == Qt::DisplayRole) {
                // An editable combo fills its line from the edit role, so that role holds the
                // first list field alone. With "Name;City" the line reads "Ana" while the
                // drop-down shows "Ana  Cluj". The loop starts at 1 because the first name is
                // already in the text.
                const QStringList names = m_combo->m_listField.split(QLatin1Char(';'), Qt::SkipEmptyParts);
                for (int i = 1; i < names.size(); ++i)
                    if (ds::Field* g = m_ds->findField(names[i].trimmed()))
                        t += QStringLiteral("  ") + m_ds->displayText(index.row(), g);
            }
            return role == Qt::EditRole ? QVariant(m_ds->displayText(index.row(), f)) : QVariant(t);
        }
        return QVariant();
    }

    ds::DataSet* dataSet() const { return m_ds; }

private:
    DBLookupCombo* m_combo;
    QPointer<ds::DataSet> m_ds;
    QList<QMetaObject::Connection> m_links;
    int m_rows = 0;
};

DBLookupCombo::DBLookupCombo(QWidget* parent) : QComboBox(parent), DataAwareControl(this)
{
    m_model = new ListModel(this);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's own completer would compete with searchText, which completes the typed text itself.
    setCompleter(nullptr);
    setModel(m_model);
    connect(lineEdit(), &QLineEdit::textEdited, this, &DBLookupCombo::onTextEdited);
    connect(this, &QComboBox::activated, this, &DBLookupCombo::onActivated);
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { commit(); });
    refresh();
}

DBLookupCombo::~DBLookupCombo() = default;

void DBLookupCombo::setListSource(DataSource* s)
{
    if (m_listSource)
        disconnect(m_listSource, nullptr, this, nullptr);
    m_listSource = s;
    if (s)
        connect(s, &DataSource::dataSetChanged, this, &DBLookupCombo::rebuildList);
    rebuildList();
}

void DBLookupCombo::setKeyField(const QString& s)
{
    m_keyField = s;
    refresh();
}

void DBLookupCombo::setListField(const QString& s)
{
    m_listField = s;
    rebuildList();
}

ds::DataSet* DBLookupCombo::listDataSet() const
{
    // A list source set on the combo comes before the dataset of a lookup field. The key and text
    // fields follow the same order: the combo's own names first, then the lookup field's.
    if (m_listSource)
        return m_listSource->dataSet();
    ds::Field* f = field();
    return f && f->kind() == ds::FieldKind::Lookup ? f->lookupDataSet() : nullptr;
}

ds::Field* DBLookupCombo::listKeyField() const
{
    // A closed list dataset has no key or text field to offer, so callers get nullptr and treat it
    // as a list without rows.
    ds::DataSet* d = listDataSet();
    if (!d || !d->isActive())
        return nullptr;
    QString name = m_keyField;
    if (name.isEmpty())
        if (ds::Field* f = field(); f && f->kind() == ds::FieldKind::Lookup)
            name = f->lookupKeyFields();
    return name.isEmpty() ? nullptr : d->findField(name);
}

ds::Field* DBLookupCombo::listTextField() const
{
    ds::DataSet* d = listDataSet();
    if (!d || !d->isActive())
        return nullptr;
    QString name = m_listField.section(QLatin1Char(';'), 0, 0).trimmed();
    if (name.isEmpty())
        if (ds::Field* f = field(); f && f->kind() == ds::FieldKind::Lookup)
            name = f->lookupResultField();
    return name.isEmpty() ? nullptr : d->findField(name);
}

// The key goes to the field behind a lookup, not to the lookup itself: a combo on "CustomerName",
// looked up through "CustomerId", reads and writes "CustomerId". With an ordinary field the two
// are the same.
QString DBLookupCombo::targetKeyFieldName() const
{
    ds::Field* f = field();
    if (f && f->kind() == ds::FieldKind::Lookup)
        return f->keyFields();
    return dataField();
}

void DBLookupCombo::rebuildList()
{
    m_model->setDataSet(listDataSet());
}

int DBLookupCombo::listRow() const
{
    ds::DataSet* d = listDataSet();
    ds::Field* k = listKeyField();
    if (!d || !k || m_key.isNull())
        return -1;
    // A key the dataset cannot search for counts as a key not found, so showing a record does not
    // fail because of it.
    try {
        return d->findRow({k}, {m_key});
    } catch (const std::exception&) {
        return -1;
    }
}

void DBLookupCombo::setKey(const QVariant& key, bool fromUser)
{
    // The key is kept even when the list has no row for it. The text is then blank, but writeField
    // would still write this key, not null.
    m_key = key;
    // The flag is put back to its earlier value, not simply cleared: showField may have set it
    // before a reload that leads here again, and it must stay set until that outer call ends.
    const bool was = m_internal;
    m_internal = true;
    const int row = listRow();
    setCurrentIndex(row);
    if (row < 0)
        setEditText(QString());
    m_internal = was;
    if (fromUser)
        emit keyChanged(key);
}

void DBLookupCombo::showField(ds::Field* f)
{
    // Changing the model's dataset reloads it, and that can refresh this combo while this call is
    // still running. The model already holds the new dataset by then, so the inner call does not
    // enter this branch again.
    if (m_model->dataSet() != listDataSet()) {
        // the list came with a lookup field: follow it
        const bool was = m_internal;
        m_internal = true;
        m_model->setDataSet(listDataSet());
        m_internal = was;
    }
    QVariant key;
    if (f) {
        const QString name = targetKeyFieldName();
        if (ds::Field* k = f->dataSet()->findField(name))
            key = k->value();
    }
    setKey(key, false);
}

void DBLookupCombo::writeField(ds::Field* f)
{
    ds::Field* k = f->dataSet()->fieldByName(targetKeyFieldName());
    // Only the key is written; the text in the line plays no part.
    k->setValue(m_key);
}

void DBLookupCombo::applyEditable(bool editable)
{
    m_readOnlyNow = !editable;
    lineEdit()->setReadOnly(!editable);
}

// Finds the first row matching the typed beginning, takes its key and completes the line. False
// means that the edit was refused, the list or its fields are not available, the text is empty or
// no row matches.
bool DBLookupCombo::searchText(const QString& text)
{
    if (!userChanged())
        return false;
    ds::DataSet* d = listDataSet();
    ds::Field* t = listTextField();
    ds::Field* k = listKeyField();
    if (!d || !t || !k || text.isEmpty())
        return false;
    int row = -1;
    try {
        row = d->findRow({t}, {text}, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
    } catch (const std::exception&) {
        row = -1;
    }
    if (row < 0)
        return false;
    m_key = d->value(row, k);
    m_internal = true;
    setCurrentIndex(row);
    // The rest of the found text is selected, so typing goes on narrowing.
    const QString full = d->displayText(row, t);
    // The text must be set before the selection, since setText removes one. Typing "An" with "Ana"
    // found shows "Ana" with one character selected from position 2, and the next letter replaces
    // it. This relies on the match beginning with the typed text.
    lineEdit()->setText(full);
    lineEdit()->setSelection(int(text.size()), int(full.size() - text.size()));
    m_internal = false;
    emit keyChanged(m_key);
    return true;
}

void DBLookupCombo::onTextEdited(const QString& text)
{
    if (m_internal)
        return;
    // searchText is also false when the edit was refused. The pending() test is there so that an
    // empty line erases the key only while an edit is open.
    if (!searchText(text) && pending() && text.isEmpty())
        m_key = QVariant(); // the user erased the text: no key
}

void DBLookupCombo::onActivated(int row)
{
    if (m_internal)
        return;
    ds::DataSet* d = listDataSet();
    ds::Field* k = listKeyField();
    // userChanged is asked last, so a pick that cannot be resolved to a key does not open an edit.
    if (!d || !k || row < 0 || !userChanged())
        return;
    m_key = d->value(row, k);
    emit keyChanged(m_key);
    commit();
}

void DBLookupCombo::clearKey()
{
    if (!userChanged())
        return;
    // The null key is what writeField puts in the target field. Both the index and the line are
    // emptied under the flag, and the commit follows only after keyChanged has been emitted.
    m_key = QVariant();
    m_internal = true;
    setCurrentIndex(-1);
    setEditText(QString());
    m_internal = false;
    emit keyChanged(m_key);
    commit();
}

void DBLookupCombo::keyPressEvent(QKeyEvent* e)
{
    // Plain Delete removes the whole key, not one character, even in the middle of the text. With
    // a modifier it goes on to the line edit as usual.
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        clearKey();
        return;
    }
    if (dropPendingOnEscape(e->key()))
        return;
    // The combo receives the keys before its line edit does. Stopping Enter here keeps
    // returnPressed from committing a second time and a dialog's default button from being
    // pressed.
    if (isEnter(e)) {
        commit();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void DBLookupCombo::focusOutEvent(QFocusEvent* e)
{
    updateRecord();
    QComboBox::focusOutEvent(e);
}

void DBLookupCombo::showPopup()
{
    if (m_readOnlyNow)
        return;
    // Listeners of dropDown may open or change the list dataset, so the signal has to come before
    // the list is read again.
    emit dropDown();
    rebuildList();
    QComboBox::showPopup();
}

// ------------------------------------------------------------------ DBDateEdit

DBDateEdit::DBDateEdit(QWidget* parent) : DateLineEdit(parent), DataAwareControl(this)
{
    // Wide enough for dd/mm/yyyy beside the calendar's button.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000"))
                    + 2 * style()->pixelMetric(QStyle::PM_SmallIconSize) + 8);
    connect(this, &QLineEdit::textEdited, this, [this] { userChanged(); });
    connect(this, &DateLineEdit::dateChosen, this, [this] {
        if (userChanged())
            commit();
    });
    refresh();
}

QDate DBDateEdit::value() const
{
    return date();
}

void DBDateEdit::setValue(const QDate& d)
{
    // A date set from code takes the same way as one typed: it can be refused, and otherwise it is
    // committed at once.
    if (!userChanged())
        return;
    setDate(d);
    commit();
}

void DBDateEdit::showField(ds::Field* f)
{
    setDate(f && !f->isNull() ? f->asDate() : QDate());
}

void DBDateEdit::writeField(ds::Field* f)
{
    // An empty box is a valid answer and makes the field null; only text that is not a date is an
    // error.
    if (text().trimmed().isEmpty()) {
        f->clear();
        return;
    }
    const QDate d = date();
    if (!d.isValid())
        throw ds::InputError(rejection());
    if (f->dataType() == ds::FieldType::DateTime) {
        // The box edits only the date, so the time already stored is kept: 3 May 14:30 changed to
        // 5 May becomes 5 May 14:30. A field without a valid time stamp gets midnight.
        const QDateTime old = f->asDateTime();
        f->setValue(QDateTime(d, old.isValid() ? old.time() : QTime(0, 0)));
    } else {
        f->setValue(d);
    }
}

void DBDateEdit::applyEditable(bool editable)
{
    QLineEdit::setReadOnly(!editable);
}

void DBDateEdit::keyPressEvent(QKeyEvent* e)
{
    // Delete on a date shown (not on one being typed) empties it.
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier
        && (!pending() || selectedText() == text())) {
        // An invalid QDate stands for no date, so the commit inside setValue reaches the branch of
        // writeField that clears the field.
        setValue(QDate());
        return;
    }
    if (isEnter(e)) {
        commit();
        return;
    }
    if (dropPendingOnEscape(e->key()))
        return;
    DateLineEdit::keyPressEvent(e);
}

void DBDateEdit::focusOutEvent(QFocusEvent* e)
{
    // Opening the calendar is no leaving. A text that is no date is said
    // once the focus has moved on (no message inside the focus change,
    // whose window would hand the focus back here); then the focus comes
    // back to the box, its text selected to be corrected, so the wrong
    // text is never left behind in a box the user has left. Saving the
    // record asks again.
    if (e->reason() != Qt::PopupFocusReason) {
        if (pending() && !isAcceptable()) {
            // The timer is dropped if the box is destroyed before it fires. The guarded pointer
            // also covers the time during reportError, after which it is tested again before the
            // focus is moved.
            QPointer<DBDateEdit> self(this);
            const QString why = rejection();
            QTimer::singleShot(0, this, [self, why] {
                if (!self)
                    return;
                try {
                    // Thrown and caught on the spot so that reportError runs while an exception is
                    // being handled, where std::current_exception can find it.
                    throw ds::InputError(why);
                } catch (const ds::InputError&) {
                    reportError(self, why);
                }
                if (self && self->isVisible() && self->isEnabled()) {
                    self->activateWindow();
                    self->setFocus(Qt::OtherFocusReason);
                    self->selectAll();
                }
            });
        } else {
            updateRecord();
        }
    }
    DateLineEdit::focusOutEvent(e);
}

// ------------------------------------------------------------------ DBNumberEdit

DBNumberEdit::DBNumberEdit(QWidget* parent) : QLineEdit(parent), DataAwareControl(this)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits, a sign, the decimal mark and thousand separators; the field
    // decides what parses.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[0-9 .,\\x{00A0}]*")), this));
    connect(this, &QLineEdit::textEdited, this, [this] { userChanged(); });
    refresh();
}

void DBNumberEdit::showField(ds::Field* f)
{
    // With the focus the box shows the field's plain text, ready for editing; without it, the
    // formatted display text. The two focus events call refresh to change from one to the other.
    if (!f)
        setText(QString());
    else
        setText(hasFocus() ? f->text() : programNumberText(f, f->displayText()));
}

void DBNumberEdit::writeField(ds::Field* f)
{
    const pv::FormatSettings& fs = pv::formatSettings();
    QString t = text().trimmed();
    // Grouping marks go before the decimal mark becomes a point; the other way round, a point used
    // for grouping would take the decimal point with it. With "." for thousands and "," for
    // decimals, "1.234,50" becomes "1234,50" and then "1234.50".
    t.remove(fs.thousandSeparator);
    t.remove(QChar(0x00A0));
    if (fs.decimalSeparator != QLatin1Char('.'))
        t.replace(fs.decimalSeparator, QLatin1Char('.'));
    else if (t.contains(QLatin1Char('.')))
        t.remove(QLatin1Char(',')); // "1,234.50": grouping commas
    if (t.isEmpty()) {
        f->clear();
        return;
    }
    // It is enough that one of the two parsers takes the text. The message quotes what the user
    // typed, while the field receives the text with its separators already changed.
    if (!pv::parseNumber(t) && !pv::Money::parse(t))
        throw ds::InputError(QStringLiteral("\"%1\" nu este un numar. Tastati un numar, de exemplu 119.00.").arg(text()));
    f->setText(t);
}

void DBNumberEdit::applyEditable(bool editable)
{
    QLineEdit::setReadOnly(!editable);
}

void DBNumberEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // An edit still open, for instance after a failed write, is not overwritten with the field's
    // value.
    if (!pending())
        refresh();
}

void DBNumberEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // When the update fails the typed text stays in the box, so the user can correct it; a refresh
    // would replace it.
    if (!updateRecord())
        return;
    refresh();
}

void DBNumberEdit::keyPressEvent(QKeyEvent* e)
{
    if (isEnter(e)) {
        commit();
        return;
    }
    if (dropPendingOnEscape(e->key()))
        return;
    QLineEdit::keyPressEvent(e);
}

// ------------------------------------------------------------------ DBText

DBText::DBText(QWidget* parent) : QLabel(parent), DataAwareControl(this)
{
    refresh();
}

void DBText::showField(ds::Field* f)
{
    // Numbers pass through the same programNumberText as in a number box without the focus, so
    // both show a value alike.
    setText(f ? programNumberText(f, f->displayText()) : QString());
}

} // namespace pv::wdg

#include "moc_DBEditors.cpp"
