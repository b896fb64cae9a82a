/*
 * Adapts the payment screen to the numbering mode of the cash receipt. HeadBuilt reads the setting
 * once, passes it to the business object as two flags and shows the matching band; the later steps
 * ask those flags again. The agent picker is reached by two routes, the "..." action and a letter
 * typed in the agent box, and both end in ChooseAgent.
 */
#include "payments/receipts/FDocFinChitanta.h"

#include <QAction>
#include <QKeyEvent>

#include "framework/data/DataModuleServices.h"
#include "framework/data/Resource.h"
#include "framework/forms/PageBuilder.h"
#include "payments/receipts/BODocFinIncasareChitanta.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DataAwareControl.h"

namespace pv {

TFFDocFinChitanta::TFFDocFinChitanta(QObject* owner) : TFFDocFinanciar(owner)
{
    setObjectName(QStringLiteral("FFDocFinChitanta"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAgent = makeAction(list, QStringLiteral("acAgent"), QStringLiteral("..."));
    LoadClassResource(this, &staticMetaObject);
}

TFBODocFinIncasareChitanta* TFFDocFinChitanta::Receipt() const { return qobject_cast<TFBODocFinIncasareChitanta*>(BO); }

// A layout without the named band is accepted and simply skipped.
void TFFDocFinChitanta::ShowBand(const char* name, bool shown)
{
    if (QWidget* w = findChild<QWidget*>(QLatin1String(name)))
        w->setVisible(shown);
}

void TFFDocFinChitanta::HeadBuilt()
{
    TFFDocFinanciar::HeadBuilt();
    TFBODocFinIncasareChitanta* bo = Receipt();
    if (!bo)
        return;
    // Spaces around the setting do not matter: " 2 " selects the agent's numbers. A value other
    // than "1" or "2" leaves both flags off and shows the typed series.
    m_mode = DictionaryGetInitDef(QStringLiteral("Serii chitante"), QStringLiteral("0")).trimmed();
    bo->DocumentSeriesMode = m_mode == QLatin1String("1");
    bo->SetAgentSeries(m_mode == QLatin1String("2"));
    ShowBand("bndSerie", !bo->DocumentSeriesMode && !bo->IsAgentSeries());
    ShowBand("bndSerieDocument", bo->DocumentSeriesMode);
    ShowBand("bndSerieAgent", bo->IsAgentSeries());
    ShowBand("bndRegistru", false);
    // The filter is installed on this one box, which is how its key presses reach eventFilter.
    if (QWidget* agent = findChild<QWidget*>(QStringLiteral("edAgent")))
        agent->installEventFilter(this);
    // The agent's pre-printed number is the receipt's number: not typed
    // (kept read-only whatever the form's state).
    if (bo->IsAgentSeries())
        if (auto* number = wdg::DataAwareControl::of(findChild<QWidget*>(QStringLiteral("edNumarDocument")))) {
            number->setReadOnly(true);
            number->setTag(KeepOwnStateTag);
        }
}

void TFFDocFinChitanta::ActionList1Update()
{
    TFFDocFinanciar::ActionList1Update();
    TFBODocFinIncasareChitanta* bo = Receipt();
    // Needs the agent mode, the document page and an editable receipt together.
    m_acAgent->setEnabled(bo && bo->IsAgentSeries() && InDetailView && bo->IsEditable());
}

void TFFDocFinChitanta::acAgentExecute()
{
    if (TFBODocFinIncasareChitanta* bo = Receipt())
        bo->ChooseAgent();
}

bool TFFDocFinChitanta::eventFilter(QObject* watched, QEvent* event)
{
    // A letter typed in "Agent" opens the picker filtered by it; the letter
    // is not typed into the box.
    if (event->type() == QEvent::KeyPress && watched->objectName() == QLatin1String("edAgent")) {
        // Arrow keys carry no text, and Backspace or Tab give control characters, so they fail the
        // test below and go on to the inherited filter.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty() && text.at(0).isPrint()) {
            if (TFBODocFinIncasareChitanta* bo = Receipt())
                bo->ChooseAgent(text);
            // The key is consumed even when there is no receipt to choose an agent for.
            return true;
        }
    }
    return TFFDocFinanciar::eventFilter(watched, event);
}

} // namespace pv

#include "moc_FDocFinChitanta.cpp"
