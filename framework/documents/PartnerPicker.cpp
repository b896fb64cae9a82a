/*
 * Opens a lookup over partners and writes the chosen row's key into the document's head;
 * separately, it turns a character typed into a box into a call that can open such a lookup. The
 * two parts meet only in the caller, whose Open callback can pass the character on to
 * ChoosePartner as Typed.
 */
#include "framework/documents/PartnerPicker.h"

#include <QKeyEvent>
#include <QWidget>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/ModalRun.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"

namespace pv::documents {

bool ChoosePartner(TFBOMasterDetail& Bo, ds::DataSet* Partners, TFFLookupForm*& Picker, const QString& Caption,
                   const QString& Typed, const QString& KeyField)
{
    if (!Partners)
        return false;
    if (!Partners->isActive())
        Partners->open();
    if (!Picker)
        Picker = TFFLookupForm::Create1(&Bo, true, QStringLiteral("Nume"), Caption, Partners);
    // A typed character starts the filter; "..." shows the whole list.
    Picker->edFiltrare1->setText(Typed);
    Picker->KeepFilterText = true;
    if (!Typed.isEmpty())
        Picker->FilterChanged(Picker->edFiltrare1);
    const bool chosen = RunModal(*Picker) == QDialog::Accepted && !Partners->isEmpty();
    // The key is read while the filter is still on, since switching it off may leave the list on
    // another row.
    const QVariant id = chosen ? Partners->fieldByName(KeyField)->value() : QVariant();
    Partners->setFiltered(false);
    if (!chosen)
        return false;
    ds::DataSet* m = Bo.Master();
    // Reached only after a choice, so a cancelled picker does not put the head into edit.
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("IdPartener"))->setValue(id);
    return true;
}

namespace {

// Swallows the printable keys of one box and hands them to its picker.
class TypedKeyOpener : public QObject {
public:
    // Box becomes the parent, so the opener is destroyed with it and needs no other owner.
    TypedKeyOpener(QWidget* Box, std::function<bool()> Enabled, std::function<void(const QString&)> Open)
        : QObject(Box), m_enabled(std::move(Enabled)), m_open(std::move(Open))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // "a" and Shift with "a" open the picker; Space, Tab, Backspace and Ctrl+C go on to the
        // box.
        if (text.size() != 1 || !text.at(0).isPrint() || text.at(0).isSpace()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return QObject::eventFilter(watched, event);
        // The key is swallowed here too, so a box that may not change gets no text. An empty
        // Enabled counts as yes.
        if (m_enabled && !m_enabled())
            return true;
        m_open(text);
        return true;
    }

private:
    std::function<bool()> m_enabled;
    std::function<void(const QString&)> m_open;
};

} // namespace

void OpenOnTypedKey(QWidget* Box, std::function<bool()> Enabled, std::function<void(const QString&)> Open)
{
    if (!Box)
        return;
    auto* opener = new TypedKeyOpener(Box, std::move(Enabled), std::move(Open));
    Box->installEventFilter(opener);
    // In a composite box the inner editor has the focus and gets the keys. Only children that
    // exist at this call are covered.
    for (QWidget* inner : Box->findChildren<QWidget*>())
        inner->installEventFilter(opener);
}

} // namespace pv::documents
