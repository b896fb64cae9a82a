#include "platform/widgets/SearchBox.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>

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

class OpeningKeyCatcher : public QObject {
public:
    OpeningKeyCatcher(QWidget* dialog, QLineEdit* box) : QObject(dialog), m_dialog(dialog), m_box(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog) {
            // Shown, not yet blocking the other windows: the keys that came
            // while it opened are delivered now, into the box.
            // The dialog shows first (its box takes the key that opened it).
            if (event->type() == QEvent::Show && !m_flushing) {
                m_flushing = true;
                static_cast<QObject*>(m_dialog)->event(event);
                qApp->installEventFilter(this);
                QCoreApplication::processEvents();
                qApp->removeEventFilter(this);
                m_flushing = false;
                return true;
            }
            return false;
        }
        if (!m_flushing || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
            return false;
        if (!m_box || !m_dialog || inDialog(watched))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // The key is asked for first (may a shortcut take it?), then
        // pressed: it is typed once.
        if (event->type() == QEvent::KeyPress && m_asked == key->key()) {
            m_asked = 0;
            return true;
        }
        m_asked = event->type() == QEvent::ShortcutOverride ? key->key() : 0;
        m_box->end(false);
        m_box->insert(text);
        event->accept();
        return true;
    }

private:
    bool inDialog(QObject* o) const
    {
        if (auto* w = qobject_cast<QWidget*>(o))
            return w == m_dialog || m_dialog->isAncestorOf(w);
        if (auto* w = qobject_cast<QWindow*>(o))
            return w == m_dialog->windowHandle();
        return true; // no window's key
    }

    QPointer<QWidget> m_dialog;
    QPointer<QLineEdit> m_box;
    bool m_flushing = false;
    int m_asked = 0;
};
} // namespace

void keepTypedText(QLineEdit* box)
{
    if (!box || box->property("pvKeepsTypedText").toBool())
        return;
    box->setProperty("pvKeepsTypedText", true);
    box->installEventFilter(new TypedTextKeeper(box));
}

void takeKeysWhileOpening(QWidget* dialog, QLineEdit* box)
{
    if (!dialog || !box)
        return;
    dialog->installEventFilter(new OpeningKeyCatcher(dialog, box));
}

} // namespace pv::wdg
