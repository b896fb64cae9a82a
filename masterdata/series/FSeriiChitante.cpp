/*
 * Adds a panel of range boxes, an agent box and a choice of operation to the card of a receipt
 * book. "Executa" only triggers the action that belongs to the chosen entry; the actions hold the
 * work. Generating, deleting and cancelling go through range, which checks, asks, runs and then
 * returns to the list, while giving the book an agent needs no range and stays on the card. The
 * business object picks the book itself, from its current record, so the panel passes only what
 * was typed or chosen.
 */
#include "masterdata/series/FSeriiChitante.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include "framework/data/DictionaryLookups.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "masterdata/series/BOSeriiAviz.h"
#include "masterdata/series/BOSeriiChitante.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

TFFSeriiChitante::TFFSeriiChitante(QObject* owner) : TFFNomenclatorDetaliu(owner)
{
    auto* panel = new QWidget(pnlDetaliuMaster());
    panel->setObjectName(QStringLiteral("pnlSerii"));
    auto* form = new QFormLayout(panel);
    // Makes a named box and its row together; the rows appear in the order of the calls.
    auto edit = [&](const char* name, const QString& label) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(label, e);
        return e;
    };
    m_first = edit("edtDeLa", QStringLiteral("Numar de la"));
    m_last = edit("edtPanaLa", QStringLiteral("pana la"));
    m_prefix = edit("edtPrefix", QStringLiteral("prefix"));
    m_sufix = edit("edtSufix", QStringLiteral("sufix"));
    m_agent = new QComboBox(panel);
    m_agent->setObjectName(QStringLiteral("cbAgent"));
    form->addRow(QStringLiteral("Agent"), m_agent);
    m_choice = new QComboBox(panel);
    m_choice->setObjectName(QStringLiteral("cbOperatie"));
    // The position of each entry matters: acExecuta finds its action by the same index, so a
    // change here needs the same change in its list.
    m_choice->addItems({QStringLiteral("Genereaza serii"), QStringLiteral("Aloca agent"),
        QStringLiteral("Sterge serii"), QStringLiteral("Anuleaza serii")});
    form->addRow(m_choice);
    // With `button` false the action gets no button of its own on the panel and is reached from
    // here through "Executa".
    auto action = [&](const char* name, const QString& caption, bool button) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (button) {
            auto* b = new QPushButton(caption, panel);
            connect(b, &QPushButton::clicked, a, &QAction::trigger);
            form->addRow(b);
        }
        return a;
    };
    acPreiaDate = action("acPreiaDate", QStringLiteral(">>>> Preia date curente   >>>>"), true);
    acExecuta = action("acExecuta", QStringLiteral("Executa"), true);
    acGenereaza = action("acGenereaza", QStringLiteral("Genereaza serii"), false);
    acAlocaAgent = action("acAlocaAgent", QStringLiteral("Aloca agent"), false);
    acStergeSerii = action("acStergeSerii", QStringLiteral("Sterge serii"), false);
    acAnuleazaSerii = action("acAnuleazaSerii", QStringLiteral("Anuleaza serii"), false);
    if (pnlDetaliuMaster()->layout())
        pnlDetaliuMaster()->layout()->addWidget(panel);

    // Copies the book's values into the boxes, where they can still be changed before an
    // operation; the number range is left alone. With no current book the boxes keep what they
    // hold.
    connect(acPreiaDate, &QAction::triggered, this, [this] {
        ds::DataSet* m = BOSerii() ? BOSerii()->Master() : nullptr;
        if (!m || !m->isActive() || m->isEmpty())
            return;
        m_prefix->setText(m->fieldByName(QStringLiteral("Prefix"))->asString());
        m_sufix->setText(m->fieldByName(QStringLiteral("Sufix"))->asString());
        if (m_agent->count() == 0)
            fillAgents();
        // findData answers -1 for an agent missing from the list, for instance one no longer
        // offered; max turns that into 0, the empty entry, instead of leaving the box with no
        // current entry.
        m_agent->setCurrentIndex(std::max(0, m_agent->findData(m->fieldByName(QStringLiteral("IdAgent"))->value())));
    });
    connect(acExecuta, &QAction::triggered, this, [this] {
        const QList<QAction*> chosen = {acGenereaza, acAlocaAgent, acStergeSerii, acAnuleazaSerii};
        // Index 0 generates, 1 gives the agent, 2 deletes and 3 cancels. With no current entry the
        // index is -1, outside the list, and value falls back to acGenereaza; the question of
        // range still stands before any number is made.
        chosen.value(m_choice->currentIndex(), acGenereaza)->trigger();
    });
    // The boxes are read inside the function, after the user has agreed. The agent may be the
    // empty entry, which passes a null @IdAgent; only acAlocaAgent insists on a choice.
    connect(acGenereaza, &QAction::triggered, this, [this] {
        range(
            QStringLiteral("Doriti sa generati %d serii de chitante?"),
            [this](int a, int b) {
                BOSerii()->GenerateSeries(a, b, m_agent->currentData(), m_sufix->text(), m_prefix->text());
            },
            true);
    });
    connect(acStergeSerii, &QAction::triggered, this, [this] {
        range(
            QStringLiteral("Doriti sa stergeti %d serii de chitante?"),
            [this](int a, int b) { BOSerii()->DeleteSeries(a, b, m_sufix->text(), m_prefix->text()); }, true);
    });
    connect(acAnuleazaSerii, &QAction::triggered, this, [this] {
        range(
            QStringLiteral("Doriti sa anulati %d serii de chitante?"),
            [this](int a, int b) { BOSerii()->CancelSeries(a, b, m_sufix->text(), m_prefix->text()); }, true);
    });
    connect(acAlocaAgent, &QAction::triggered, this, [this] {
        RunShowingErrors([&] {
            // The empty entry carries a null value, so this refuses to take the agent away from a
            // book by leaving the box blank.
            if (m_agent->currentData().isNull())
                RaiseError(QStringLiteral("Alegeti un agent!"));
            if (TranslatedMessageDlg(QStringLiteral("Doriti sa modificati agentul chitantierul curent?"),
                    MessageKind::Confirmation, MessageButtons::YesNo)
                != MessageButton::Yes)
                return;
            BOSerii()->SetAgent(m_agent->currentData());
        });
    });
    LoadClassResource(this, &staticMetaObject);
}

void TFFSeriiChitante::FormCreate()
{
    TFFNomenclatorDetaliu::FormCreate();
    fillAgents();
}

// Filling again puts the box back on the empty entry, so an agent chosen before the screen was
// shown again has to be chosen anew.
void TFFSeriiChitante::FormShow()
{
    TFFNomenclatorDetaliu::FormShow();
    fillAgents();
}

TFBOSeriiChitante* TFFSeriiChitante::BOSerii() const { return qobject_cast<TFBOSeriiChitante*>(BO); }

// The empty entry goes in first, so it has index 0, which acPreiaDate relies on, and it is there
// even when the lookup is not found.
void TFFSeriiChitante::fillAgents()
{
    m_agent->clear();
    m_agent->addItem(QString(), QVariant());
    auto* agents = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("AgentChitante")));
    if (!agents)
        return;
    // Closing first forces a new read, so that agents added or changed since the last showing
    // appear.
    agents->close();
    agents->open();
    for (int row = 0; row < agents->recordCount(); ++row)
        m_agent->addItem(agents->value(row, agents->fieldByName(QStringLiteral("Nume"))).toString(),
            agents->value(row, agents->fieldByName(QStringLiteral("IdPersoana"))));
}

// Without a business object of the right class nothing happens, not even the question.
void TFFSeriiChitante::range(const QString& question, const std::function<void(int, int)>& operation, bool toList)
{
    if (!BOSerii())
        return;
    bool done = false;
    RunShowingErrors([&] {
        const auto [first, last] = CheckRange(m_first->text(), m_last->text());
        // The count includes both ends: 1 to 50 asks about 50 numbers.
        if (TranslatedMessageDlg(
                TranslatedFormat(question, {last - first + 1}), MessageKind::Confirmation, MessageButtons::YesNo)
            != MessageButton::Yes)
            return;
        operation(first, last);
        // Reached only when the operation returned without an error. A generation that the user
        // stopped returns normally too, so it also leads back to the list.
        done = true;
    });
    // Runs apart from the operation, so an error on the way back is handled by itself and comes
    // after the numbers were dealt with. After a refusal or an error the card stays open with the
    // boxes as typed.
    if (done && toList)
        RunShowingErrors([&] { BackToList(); });
}

} // namespace pv

#include "moc_FSeriiChitante.cpp"
