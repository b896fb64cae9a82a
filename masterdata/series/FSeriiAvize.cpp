/*
 * Builds a panel for a range of numbers and drives four operations on it through one common path.
 * A button triggers its action, the action calls run with a question and a small function, and run
 * checks the range, asks the user and only then calls the function, which passes the values to the
 * business object. The print points come from a shared lookup and are filled in when the screen
 * shows, or by run if an action comes earlier. The business object is looked up at each use, not
 * kept.
 */
#include "masterdata/series/FSeriiAvize.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include "framework/data/DictionaryLookups.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "masterdata/series/BOSeriiAviz.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {

QLineEdit* Edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TFFSeriiAvize::TFFSeriiAvize(QObject* owner) : TFFMaster(owner)
{
    auto* panel = new QWidget(ClientArea());
    panel->setObjectName(QStringLiteral("pnlSerii"));
    auto* form = new QFormLayout(panel);
    m_first = Edit(panel, "edtDeLa");
    m_last = Edit(panel, "edtPanaLa");
    m_prefix = Edit(panel, "edtPrefix");
    m_sufix = Edit(panel, "edtSufix");
    m_printPoint = new QComboBox(panel);
    m_printPoint->setObjectName(QStringLiteral("cbPunctPrintare"));
    form->addRow(QStringLiteral("Numar de la"), m_first);
    form->addRow(QStringLiteral("pana la"), m_last);
    form->addRow(QStringLiteral("prefix"), m_prefix);
    form->addRow(QStringLiteral("sufix"), m_sufix);
    form->addRow(QStringLiteral("Punct printare"), m_printPoint);

    // Makes an action owned by the form and a button on the panel that only triggers it, so the
    // work hangs on the action alone and is the same whoever triggers it. Rows are added as the
    // helper is called, so the order of the four calls is the order of the buttons.
    auto action = [&](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        auto* b = new QPushButton(caption, panel);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        form->addRow(b);
        return a;
    };
    acGenereaza = action("acGenereaza", QStringLiteral("Genereaza serii"));
    acSterge = action("acSterge", QStringLiteral("Sterge serii"));
    acAnuleazaSerii = action("acAnuleazaSerii", QStringLiteral("Anuleaza serii"));
    acAlocaPunct = action("acAlocaPunct", QStringLiteral("Aloca punct printare"));
    ClientArea()->layout()->addWidget(panel);

    // The question keeps two places open for run: %1 for the word of the kind and %d for the count
    // of numbers.
    connect(acGenereaza, &QAction::triggered, this, [this] {
        run(QStringLiteral("Doriti sa generati %d serii de %1?"),
            [this](int a, int b, const QVariant& pp, const QString& x, const QString& p) {
                BOSerii()->GenerateSeries(a, b, pp, x, p);
            });
    });
    // Deleting and cancelling leave the print point unnamed because their operations take none:
    // the box has no effect on which numbers are meant.
    connect(acSterge, &QAction::triggered, this, [this] {
        run(QStringLiteral("Doriti sa stergeti %d serii de %1?"),
            [this](int a, int b, const QVariant&, const QString& x, const QString& p) {
                BOSerii()->DeleteSeries(a, b, x, p);
            });
    });
    connect(acAnuleazaSerii, &QAction::triggered, this, [this] {
        run(QStringLiteral("Doriti sa anulati %d serii de %1?"),
            [this](int a, int b, const QVariant&, const QString& x, const QString& p) {
                BOSerii()->CancelSeries(a, b, x, p);
            });
    });
    connect(acAlocaPunct, &QAction::triggered, this, [this] {
        run(QStringLiteral("Doriti sa modificati punctul de printare pentru %d serii de %1?"),
            [this](int a, int b, const QVariant& pp, const QString& x, const QString& p) {
                BOSerii()->SetPrintPoint(a, b, pp, x, p);
            });
    });
    LoadClassResource(this, &staticMetaObject);
}

// Null when BO is unset or of another class; run tests for this before it calls an operation, so
// the functions given to it need no test of their own.
TFBOSeriiAviz* TFFSeriiAvize::BOSerii() const { return qobject_cast<TFBOSeriiAviz*>(BO); }

void TFFSeriiAvize::FormShow()
{
    TFFMaster::FormShow();
    fillPrintPoints();
}

// Rebuilds the box from nothing, so a print point chosen earlier is lost and the empty entry is
// current again.
void TFFSeriiAvize::fillPrintPoints()
{
    m_printPoint->clear();
    m_printPoint->addItem(QString(), QVariant()); // none: a null print point
    auto* points = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("PunctPrintare")));
    if (!points)
        return;
    // A lookup that is already open is used as it stands, without reading it again.
    if (!points->isActive())
        points->open();
    for (int row = 0; row < points->recordCount(); ++row)
        m_printPoint->addItem(points->value(row, points->fieldByName(QStringLiteral("Nume"))).toString(),
            points->value(row, points->fieldByName(QStringLiteral("IdPunctPrintare"))));
}

// The true answer means that the operation returned without an error, not that any number was
// changed.
bool TFFSeriiAvize::run(const QString& question,
    const std::function<void(int, int, const QVariant&, const QString&, const QString&)>& operation)
{
    if (!BOSerii())
        return false;
    // The box always holds at least the empty entry once filled, so a count of 0 means that it was
    // never filled.
    if (m_printPoint->count() == 0)
        fillPrintPoints();
    bool done = false;
    // An error from CheckRange or from the operation leaves this function before done is set, and
    // so does a "no", whose return ends only the inner function.
    RunShowingErrors([&] {
        const auto [first, last] = CheckRange(m_first->text(), m_last->text());
        // Both ends belong to the range, hence the 1: from 101 to 150 the question speaks of 50
        // numbers. The word goes in first through arg, which leaves %d for TranslatedFormat.
        const QString text = TranslatedFormat(question.arg(BOSerii()->SeriesWord()), {last - first + 1});
        if (TranslatedMessageDlg(text, MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
            return;
        // Suffix comes before prefix here, in the functions above and in the business object. Both
        // are plain strings, so a swap would compile and address other numbers.
        operation(first, last, m_printPoint->currentData(), m_sufix->text(), m_prefix->text());
        done = true;
    });
    return done;
}

} // namespace pv

#include "moc_FSeriiAvize.cpp"
