/*
 * Builds a row of tool buttons that drive the dataset behind a data source. A user's click and a
 * programmatic click() both end in run(), which performs the action on the active dataset and then
 * recomputes which buttons are enabled. The same recomputation follows the source's data, state
 * and record signals, so the buttons also track changes made elsewhere.
 */
#include "platform/widgets/DBNavigator.h"

#include <QHBoxLayout>
#include <QStyle>

#include "platform/widgets/DataAwareControl.h"

namespace pv::wdg {

namespace {
struct ButtonDef {
    DBNavigator::Button button;
    const char* name;
    QStyle::StandardPixmap icon;
    const char* text;
};
// The order here is the order on screen. updateButtons() uses each looked-up button without a null
// check, so every action it names needs a row in this table.
const ButtonDef kButtons[] = {
    {DBNavigator::First, "btnFirst", QStyle::SP_MediaSkipBackward, "|<"},
    {DBNavigator::Prior, "btnPrior", QStyle::SP_MediaSeekBackward, "<"},
    {DBNavigator::Next, "btnNext", QStyle::SP_MediaSeekForward, ">"},
    {DBNavigator::Last, "btnLast", QStyle::SP_MediaSkipForward, ">|"},
    {DBNavigator::Insert, "btnInsert", QStyle::SP_FileDialogNewFolder, "+"},
    {DBNavigator::Delete, "btnDelete", QStyle::SP_TrashIcon, "-"},
    {DBNavigator::Edit, "btnEdit", QStyle::SP_FileDialogDetailedView, "^"},
    {DBNavigator::Post, "btnPost", QStyle::SP_DialogApplyButton, "v"},
    {DBNavigator::Cancel, "btnCancel", QStyle::SP_DialogCancelButton, "x"},
    {DBNavigator::Refresh, "btnRefresh", QStyle::SP_BrowserReload, "@"},
};
} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    for (const ButtonDef& d : kButtons) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(d.name));
        b->setIcon(style()->standardIcon(d.icon));
        b->setToolTip(QLatin1String(d.text));
        b->setAutoRaise(true);
        const Button which = d.button;
        connect(b, &QToolButton::clicked, this, [this, which] { run(which); });
        lay->addWidget(b);
        m_buttons.insert(int(which), b);
    }
    // Must come after the loop, since it looks up the buttons the loop registers. With no source
    // yet, it disables them all.
    updateButtons();
}

void DBNavigator::setDataSource(DataSource* s)
{
    // Drops the links to the previous source first, so that its signals no longer refresh this
    // navigator. A null source is accepted and leaves every button disabled.
    for (const auto& c : m_links)
        disconnect(c);
    m_links.clear();
    m_source = s;
    if (s) {
        m_links << connect(s, &DataSource::dataChanged, this, &DBNavigator::updateButtons);
        m_links << connect(s, &DataSource::stateChanged, this, &DBNavigator::updateButtons);
        m_links << connect(s, &DataSource::recordChanged, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

// Changes visibility only: a hidden button keeps its enabled state, so click() can still run its
// action.
void DBNavigator::setVisibleButtons(Buttons b)
{
    m_visible = b;
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
        it.value()->setVisible(m_visible.testFlag(Button(it.key())));
}

QToolButton* DBNavigator::button(Button b) const
{
    return m_buttons.value(int(b));
}

void DBNavigator::updateButtons()
{
    ds::DataSet* d = m_source ? m_source->activeDataSet() : nullptr;
    const bool active = d != nullptr;
    const auto state = d ? d->state() : ds::DataSetState::Inactive;
    const bool editing = state == ds::DataSetState::Edit || state == ds::DataSetState::Insert;
    const bool canModify = active && d->canModify();
    const bool empty = !active || d->isEmpty();
    // Record numbers count from 1 here: with 5 records, record 1 disables First and Prior, and
    // record 5 disables Next and Last.
    const bool atFirst = !active || d->recNo() <= 1;
    const bool atLast = !active || d->recNo() >= d->recordCount();
    button(First)->setEnabled(active && !atFirst);
    button(Prior)->setEnabled(active && !atFirst);
    button(Next)->setEnabled(active && !atLast);
    button(Last)->setEnabled(active && !atLast);
    // Insert stays available on an empty dataset, while Delete and Edit need a record to work on.
    button(Insert)->setEnabled(canModify);
    button(Delete)->setEnabled(canModify && !empty);
    button(Edit)->setEnabled(canModify && !editing && !empty);
    button(Post)->setEnabled(canModify && editing);
    button(Cancel)->setEnabled(canModify && editing);
    button(Refresh)->setEnabled(active && d->provider() != nullptr);
}

// True means the button was enabled and its action was started, not that it succeeded: run()
// reports errors itself and the user may decline a delete.
bool DBNavigator::click(Button b)
{
    QToolButton* btn = button(b);
    if (!btn || !btn->isEnabled())
        return false;
    run(b);
    return true;
}

void DBNavigator::run(Button b)
{
    ds::DataSet* d = m_source ? m_source->activeDataSet() : nullptr;
    if (!d)
        return;
    try {
        // What a control still holds (a grid's open cell) belongs to the
        // record being left: written before the dataset moves on, as a click
        // elsewhere would (the buttons take no focus).
        if (b != Cancel && b != Delete && b != Refresh)
            m_source->updateRecord();
        switch (b) {
        case First: d->first(); break;
        case Prior: d->prior(); break;
        case Next: d->next(); break;
        case Last: d->last(); break;
        case Insert: d->insert(); break;
        case Edit: d->edit(); break;
        case Post: m_source->post(); break;
        case Cancel: d->cancel(); break;
        case Refresh: d->refresh(); break;
        case Delete: {
            if (m_confirmDelete) {
                bool yes = false;
                // A hook, when set, replaces the built-in question entirely.
                if (confirmDeleteHook)
                    yes = confirmDeleteHook(this);
                else
                    yes = DataAwareControl::confirm(this, QStringLiteral("Delete record?"));
                // Declining leaves the whole method, so clicked is not emitted.
                if (!yes)
                    return;
            }
            d->deleteRecord();
            break;
        }
        default: break;
        }
    } catch (const std::exception& e) {
        DataAwareControl::reportError(this, QString::fromUtf8(e.what()));
    }
    // Also reached after a reported exception, so the buttons match whatever state the dataset was
    // left in.
    updateButtons();
    emit clicked(b);
}

} // namespace pv::wdg

#include "moc_DBNavigator.cpp"
