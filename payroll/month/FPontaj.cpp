/*
 * Runs the timesheet screen: its buttons hand their work to the TFBOPontaj object through
 * RunShowingErrors. FormCreate leaves the choice of month to the event loop and closes the form
 * when none is made. From then on ActionList1Update reads the chosen month's two state columns and
 * switches the fetch buttons and the day grid by them. Both grids get their cell colours from
 * CellColours through a style hook.
 */
#include "payroll/month/FPontaj.h"
#include "framework/forms/PrintAction.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

#include "framework/data/Resource.h"
#include "framework/forms/FBaseForm.h"
#include "payroll/month/BOPontaj.h"
#include "payroll/month/FStageMonth.h"
#include "platform/db/Connection.h"
#include "framework/data/DataModuleServices.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFPontaj::TFFPontaj(QObject* owner) : TFFMasterDetail(owner)
{
    QWidget* panel = PagePanel(pnlDetaliuMaster());
    auto* row = new QHBoxLayout(panel);
    auto add = [this, row, panel](const QString& caption, std::function<void()> handler) {
        auto* b = new QPushButton(caption, panel);
        row->addWidget(b);
        // The handler is copied into the click's lambda because the caller's temporary is gone by
        // then; the form as context ends the connection when it is destroyed.
        QObject::connect(b, &QPushButton::clicked, this, [handler] { RunShowingErrors(handler); });
        return b;
    };
    add(QStringLiteral("Alege luna"), [this] { ChooseMonth(); });
    m_fetchAll = add(QStringLiteral("Toti angajatii"), [this] { Pontaj()->FetchAll(); });
    m_fetchMissing = add(QStringLiteral("Angajatii lipsa"), [this] { Pontaj()->FetchMissing(); });
    add(QStringLiteral("Calculeaza salariat"), [this] { Pontaj()->FetchCurrent(); });
    LoadClassResource(this, &staticMetaObject);
    // The month's collective attendance sheet.
    AddPrintAction(this, ToolBar2(), QStringLiteral("TFBOPontaj.rpt"), {QStringLiteral("IdLunaSalariu")});

    const auto paint = [](wdg::DBGrid* grid, bool dayGrid) {
        if (!grid)
            return;
        // dayGrid is captured by value since the hook runs after this lambda has returned. The
        // master grid passes a null Ziua, so CellColours never tints its rows.
        grid->setCellStyleHook([dayGrid](const wdg::GridCell& cell, wdg::CellStyle& style) {
            wdg::GridColumn* column = cell.gridColumn();
            if (!column)
                return;
            const QString field = column->fieldName();
            CellColours(field, cell.value(field), dayGrid ? cell.value(QStringLiteral("Ziua")) : QVariant(), dayGrid,
                style.foreground, style.background, &style.bottomLine);
        });
    };
    paint(DBGrid1(), false);
    paint(DBGrid2(), true);
    // A click on an hour column's title of the day grid opens the
    // employee's leaves.
    if (DBGrid2())
        connect(DBGrid2(), &wdg::DBGrid::titleClicked, this, [this](int column, Qt::KeyboardModifiers) {
            wdg::GridColumn* c = DBGrid2()->columns().at(column);
            if (!c || !c->fieldName().startsWith(QLatin1String("Ore")))
                return;
            const QString field = c->fieldName();
            RunShowingErrors([this, field] { Pontaj()->EditLeavesFromColumn(field); });
        });
}

// Colours that no rule touches keep the value the caller gave. In the day grid, an hour field
// holding 8 on Ziua 6 gets blue text, a red bottom line and a light blue background; holding 0 on
// Ziua 3 it gets grey text and nothing else. A null Value reads as 0 and is grey too.
void TFFPontaj::CellColours(const QString& FieldName, const QVariant& Value, const QVariant& Ziua, bool DayGrid,
    QColor& Foreground, QColor& Background, QColor* BottomLine)
{
    if (FieldName.startsWith(QLatin1String("Ore"), Qt::CaseInsensitive)) {
        Foreground = Value.toDouble() > 0 ? QColor(Qt::blue) : QColor(0xC8, 0xC8, 0xC8);
        // The day grid underlines the hours a day holds.
        if (DayGrid && BottomLine && Value.toDouble() > 0)
            *BottomLine = QColor(Qt::red);
    }
    if (!DayGrid || Ziua.isNull())
        return;
    if (Ziua.toInt() == 6)
        Background = QColor(0xC8, 0xC8, 0xFF); // light blue
    else if (Ziua.toInt() == 7)
        Background = QColor(0xFF, 0xC8, 0xC8); // light pink
}

TFBOPontaj* TFFPontaj::Pontaj() const { return qobject_cast<TFBOPontaj*>(BO); }

bool TFFPontaj::ChooseMonth()
{
    // A missing or different business object also gives false, which FormCreate treats like a
    // cancelled choice.
    return Pontaj() && Pontaj()->NewMonth();
}

void TFFPontaj::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // The month is chosen once the window shows; no choice closes it.
    QTimer::singleShot(0, this, [this] {
        // Stays false when ChooseMonth raises, so a failed choice closes the form just as a
        // cancelled one does.
        bool chosen = false;
        RunShowingErrors([&] { chosen = ChooseMonth(); });
        if (!chosen)
            close();
    });
}

void TFFPontaj::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBOPontaj* p = Pontaj();
    if (!p || p->ChosenMonth() == 0 || !ProgramConnection())
        return;
    // The state is read from the table at each update, so a change committed from another screen
    // shows here without choosing the month again.
    const auto state = ProgramConnection()->select(
        QStringLiteral("select Stare, StarePontaj from _HR_LunaSalariu where IdLunaSalariu = :m"),
        db::params({{QStringLiteral("m"), p->ChosenMonth()}}));
    // isEmpty comes first because rows[0] does not exist for a month that was not found, which
    // then counts as not editable. Stare 0, StarePontaj 0 and RightsLevel 1 give true; a 1 in
    // either state, or RightsLevel 0, gives false.
    const bool editable = !state.isEmpty() && state.rows[0][0].toInt() == 0 && state.rows[0][1].toInt() == 0 &&
                          RightsLevel > 0;
    m_fetchAll->setEnabled(editable);
    m_fetchMissing->setEnabled(editable);
    if (DBGrid2())
        DBGrid2()->setReadOnly(!editable);
}

} // namespace pv

#include "moc_FPontaj.cpp"
