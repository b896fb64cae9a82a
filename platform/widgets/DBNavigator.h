#pragma once
// Buttons that move through and edit the data source's dataset: first,
// prior, next, last, insert, delete, edit, post, cancel, refresh. Each is
// enabled only when its action makes sense in the dataset's state.

#include <QFlags>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>

#include "platform/widgets/DataSource.h"

namespace pv::wdg {

class DBNavigator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(pv::wdg::DataSource* dataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(int visibleButtons READ visibleButtonsInt WRITE setVisibleButtonsInt)
    Q_PROPERTY(bool confirmDelete READ confirmDelete WRITE setConfirmDelete)
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    enum Button { First = 0x1, Prior = 0x2, Next = 0x4, Last = 0x8, Insert = 0x10, Delete = 0x20,
                  Edit = 0x40, Post = 0x80, Cancel = 0x100, Refresh = 0x200, All = 0x3FF };
    Q_DECLARE_FLAGS(Buttons, Button)

    explicit DBNavigator(QWidget* parent = nullptr);

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* s);
    Buttons visibleButtons() const { return m_visible; }
    void setVisibleButtons(Buttons b);
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool b) { m_confirmDelete = b; }
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

    QToolButton* button(Button b) const;
    // Runs the button's action as a click does (errors go to the control
    // error handler); false when the button is disabled.
    bool click(Button b);

    // Asked before a delete when confirmDelete is set (default: the
    // controls' question "Delete record?", DataAwareControl::confirm).
    std::function<bool(QWidget* parent)> confirmDeleteHook;

signals:
    void clicked(pv::wdg::DBNavigator::Button b);

private:
    int visibleButtonsInt() const { return int(m_visible); }
    void setVisibleButtonsInt(int b) { setVisibleButtons(Buttons(b)); }
    void updateButtons();
    void run(Button b);

    QPointer<DataSource> m_source;
    QList<QMetaObject::Connection> m_links;
    QHash<int, QToolButton*> m_buttons;
    Buttons m_visible = All;
    bool m_confirmDelete = true;
    int m_tag = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DBNavigator::Buttons)

} // namespace pv::wdg
