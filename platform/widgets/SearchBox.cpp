#include "platform/widgets/SearchBox.h"

#include <QEvent>
#include <QLineEdit>

namespace pv::wdg {

namespace {
class TypedTextKeeper : public QObject {
public:
    explicit TypedTextKeeper(QLineEdit* box) : QObject(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box || event->type() != QEvent::FocusIn || m_inside)
            return false;
        // The box takes the focus as it would, then loses the selection
        // focusing made.
        m_inside = true;
        static_cast<QObject*>(box)->event(event);
        m_inside = false;
        box->deselect();
        box->end(false);
        return true;
    }

private:
    bool m_inside = false;
};
} // namespace

void keepTypedText(QLineEdit* box)
{
    if (!box || box->property("pvKeepsTypedText").toBool())
        return;
    box->setProperty("pvKeepsTypedText", true);
    box->installEventFilter(new TypedTextKeeper(box));
}

} // namespace pv::wdg
