/*
 * Modal dialog with two read-only grids, the notes above and the current note's lines below. It
 * loads and copies nothing itself: moving in the notes calls the function given by the caller,
 * which refreshes the lines, and after acceptance the caller reads the choice from the notes
 * dataset's cursor.
 */
#include "purchasing/returns/FReturFactAvizAvize.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFReturFactAvizAvize::TFFReturFactAvizAvize(ds::DataSet* notes, ds::DataSet* lines, std::function<void()> followNote)
    : m_follow(std::move(followNote))
{
    setObjectName(QStringLiteral("FReturFactAvizAvize"));
    setWindowTitle(Translate(QStringLiteral("Aviz initial")));
    auto* layout = new QVBoxLayout(this);
    auto grid = [&](ds::DataSet* data, const char* name) {
        auto* g = new wdg::DBGrid(this);
        g->setObjectName(QLatin1String(name));
        // Parented to the dialog, so the data source is deleted with it.
        g->setDataSource(new wdg::DataSource(data, this));
        g->setReadOnly(true);
        return g;
    };
    m_notes = grid(notes, "DBGridAvize");
    m_lines = grid(lines, "DBGridElemente");
    layout->addWidget(m_notes, 3);
    layout->addWidget(new QLabel(Translate(QStringLiteral("Produsele avizului")), this));
    layout->addWidget(m_lines, 2);
    auto* buttons = new QHBoxLayout;
    m_add = new QPushButton(Translate(QStringLiteral("Adauga")), this);
    m_add->setObjectName(QStringLiteral("btnAdauga"));
    m_close = new QPushButton(Translate(QStringLiteral("Inchide")), this);
    m_close->setObjectName(QStringLiteral("btnInchide"));
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // The lines follow the note the cursor stands on.
    connect(notes, &ds::DataSet::scrolled, this, [this] { FollowNote(); });
    // Covers changes of the notes' data that come without a cursor move, so the lower grid does
    // not keep lines of another note.
    connect(notes, &ds::DataSet::dataChanged, this, [this] { FollowNote(); });
    resize(720, 480);
}

void TFFReturFactAvizAvize::FollowNote()
{
    // Calling an empty std::function would throw, so a dialog made without a callback just does
    // not refresh the lines.
    if (m_follow)
        m_follow();
}

} // namespace pv

#include "moc_FReturFactAvizAvize.cpp"
