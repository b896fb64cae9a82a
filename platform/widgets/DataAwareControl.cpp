/*
 * Ties a widget to one field of a data source and carries values both ways. Changes the source
 * reports reach onSourceChanged or onFieldChanged, which normally end in refresh: it has the
 * derived class show the field, then reapplies whether the widget is editable. User input enters
 * through userChanged, which marks it pending and asks the source to edit; updateRecord later
 * writes it through the derived writeField. While m_pending is set, notifications must not
 * overwrite the typed text, and while m_showing is set, changes made by refresh itself do not
 * count as user input. Errors and questions go through two handlers shared by all controls.
 */
#include "platform/widgets/DataAwareControl.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>

#include "platform/format/FormatSettings.h"

namespace pv::wdg {

namespace {
// The handler lives in a function-local static, so it is constructed on first use and can be set
// from another file's static initialisation.
DataAwareControl::ErrorHandler& errorHandlerSlot()
{
    static DataAwareControl::ErrorHandler handler;
    return handler;
}

DataAwareControl::ConfirmHandler& confirmHandlerSlot()
{
    static DataAwareControl::ConfirmHandler handler;
    return handler;
}
} // namespace

QString programNumberText(const ds::Field* field, const QString& text)
{
    if (!field)
        return text;
    switch (field->dataType()) {
    case ds::FieldType::SmallInt: case ds::FieldType::Integer: case ds::FieldType::LargeInt:
    case ds::FieldType::Float: case ds::FieldType::Money:
        break;
    default:
        return text;
    }
    // With a space as thousand separator and a point as decimal separator, "1,234,567.50" becomes
    // "1 234 567.50". When the decimal separator is itself a comma the text stays as it is, since
    // a comma in it could be the decimal one.
    const QChar sep = pv::formatSettings().thousandSeparator;
    if (sep == QLatin1Char(',') || !text.contains(QLatin1Char(',')) || pv::formatSettings().decimalSeparator == QLatin1Char(','))
        return text;
    QString t = text;
    t.replace(QLatin1Char(','), sep);
    return t;
}

DataAwareControl::DataAwareControl(QWidget* self) : m_self(self)
{
    // uic and forms find the control through this property as well.
    self->setProperty("pvDataAware", true);
}

DataAwareControl::~DataAwareControl()
{
    // The connected lambdas capture this, while their context object is the widget, so they are
    // cut here rather than left to the widget's own destruction.
    for (const auto& c : m_links)
        QObject::disconnect(c);
    if (m_source)
        m_source->unregisterControl(this);
}

DataAwareControl* DataAwareControl::of(QObject* object)
{
    // A cross-cast: it succeeds when the object's class also derives from DataAwareControl, and
    // gives nullptr for other objects and for a null pointer.
    return dynamic_cast<DataAwareControl*>(object);
}

void DataAwareControl::setDataSource(DataSource* source)
{
    if (m_source == source)
        return;
    for (const auto& c : m_links)
        QObject::disconnect(c);
    m_links.clear();
    if (m_source)
        m_source->unregisterControl(this);
    m_source = source;
    // Text typed for the previous source is dropped unwritten; call updateRecord first to keep it.
    m_pending = false;
    if (source) {
        source->registerControl(this);
        m_links << QObject::connect(source, &DataSource::dataChanged, m_self, [this] { onSourceChanged(); });
        m_links << QObject::connect(source, &DataSource::fieldChanged, m_self,
                                    [this](ds::Field* f) { onFieldChanged(f); });
        // A dying source is not unregistered from; the control just forgets it and shows blank.
        m_links << QObject::connect(source, &QObject::destroyed, m_self, [this] {
            m_links.clear();
            m_source = nullptr;
            onSourceChanged();
        });
    }
    onSourceChanged();
}

void DataAwareControl::setDataField(const QString& name)
{
    if (m_dataField == name)
        return;
    m_dataField = name;
    m_pending = false;
    onSourceChanged();
}

ds::Field* DataAwareControl::field() const
{
    if (!m_source || m_dataField.isEmpty())
        return nullptr;
    ds::DataSet* d = m_source->activeDataSet();
    return d ? d->findField(m_dataField) : nullptr;
}

void DataAwareControl::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    updateEditable();
}

bool DataAwareControl::canEdit() const
{
    if (m_readOnly || !m_source)
        return false;
    ds::Field* f = field();
    if (!f)
        return false;
    // A lookup field is edited through its key fields.
    if (f->kind() == ds::FieldKind::Lookup) {
        if (!editsThroughKey())
            return false;
        ds::DataSet* d = f->dataSet();
        if (!d->canModify())
            return false;
        // One key field that can't be modified closes the whole lookup, because a choice writes
        // its key fields.
        for (ds::Field* k : d->fieldsByNames(f->keyFields()))
            if (!k->canModify())
                return false;
        return true;
    }
    return f->canModify();
}

void DataAwareControl::updateEditable()
{
    applyEditable(canEdit());
}

void DataAwareControl::refresh()
{
    m_showing = true;
    ds::Field* f = nullptr;
    try {
        f = field();
        showField(f);
    } catch (const std::exception&) {
        f = nullptr;
        showField(nullptr);
    }
    m_showing = false;
    updateEditable();
    fitWidth(f);
}

void DataAwareControl::fitWidth(ds::Field* f)
{
    const int chars = f ? widthInChars(f) : 0;
    if (chars <= 0)
        return;
    // A maximum width that is neither Qt's default nor the one last set here came from elsewhere
    // and is kept. With 10 characters of 7 pixels the limit becomes 10 * 7 + 40 = 110, or the
    // minimum width if that is larger.
    const int current = m_self->maximumWidth();
    if (current != QWIDGETSIZE_MAX && current != m_fittedWidth)
        return; // the screen's own width
    // Room for the frame, the margins and a drop-down's arrow.
    const int width = qMax(m_self->fontMetrics().averageCharWidth() * chars + 40, m_self->minimumWidth());
    m_fittedWidth = width;
    if (current != width)
        m_self->setMaximumWidth(width);
}

void DataAwareControl::onSourceChanged()
{
    // A control the user is typing into keeps its text while the record
    // stays the same (the dataset goes to edit state on the first key).
    if (m_pending) {
        updateEditable();
        ds::DataSet* d = m_source ? m_source->activeDataSet() : nullptr;
        if (d && (d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert))
            return;
        // The dataset has left edit and insert state, so the typed text no longer belongs to an
        // open edit and gives way to the field's value.
        m_pending = false;
    }
    refresh();
}

void DataAwareControl::onFieldChanged(ds::Field* f)
{
    if (m_pending)
        return;
    // A null field means no particular one changed. Fields that are not plain data are reread on
    // any change, as their value may depend on other fields.
    if (f == nullptr || f == field() || field() == nullptr || field()->kind() != ds::FieldKind::Data)
        refresh();
    else
        updateEditable(); // a rule of the record may open or close this field as another changes
}

bool DataAwareControl::userChanged()
{
    if (m_showing)
        return false;
    if (!canEdit()) {
        refresh();
        return false;
    }
    // Pending before the dataset goes to edit, so that the state change it
    // announces does not overwrite what the user typed.
    m_pending = true;
    bool editing = false;
    try {
        editing = m_source->edit();
    } catch (const std::exception& e) {
        reportError(m_self, QString::fromUtf8(e.what()));
    }
    if (!editing) {
        m_pending = false;
        refresh();
        return false;
    }
    return true;
}

bool DataAwareControl::commit()
{
    return updateRecord();
}

bool DataAwareControl::updateRecord()
{
    if (!m_pending)
        return true;
    ds::Field* f = field();
    if (!f) {
        m_pending = false;
        return true;
    }
    try {
        // Edit is requested again because the dataset may have left edit state since the first
        // key; a refusal discards the typed text.
        if (!m_source->edit()) {
            m_pending = false;
            refresh();
            return false;
        }
        // m_pending stays set during the write, so a field change announced by it does not redraw
        // the control halfway.
        writeField(f);
        m_pending = false;
        refresh();
        return true;
    } catch (const std::exception& e) {
        // The text stays so the user can correct it.
        reportError(m_self, QString::fromUtf8(e.what()));
        return false;
    }
}

void DataAwareControl::setErrorHandler(ErrorHandler handler)
{
    errorHandlerSlot() = std::move(handler);
}

void DataAwareControl::reportError(QWidget* control, const QString& message)
{
    if (const auto& h = errorHandlerSlot()) {
        h(control, message);
        return;
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QMessageBox::warning(control ? control->window() : nullptr, QString(), message);
        return;
    }
    qWarning("%s", qPrintable(message));
}

void DataAwareControl::setConfirmHandler(ConfirmHandler handler)
{
    confirmHandlerSlot() = std::move(handler);
}

bool DataAwareControl::confirm(QWidget* control, const QString& question)
{
    if (const auto& h = confirmHandlerSlot())
        return h(control, question);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        && QGuiApplication::platformName() != QLatin1String("offscreen"))
        return QMessageBox::question(control ? control->window() : nullptr, QString(), question,
                                     QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    // With nobody to ask, the answer is no, so the data stays unchanged.
    return false;
}

} // namespace pv::wdg
