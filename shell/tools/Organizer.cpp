/*
 * Supplies the rules and windows for clients, projects and tasks. The TFBO classes give new
 * records their ids, check required fields and reload their pick lists; the TFF windows show the
 * records in grids and editors. Project tasks and the task list draw ids from the same org_Task
 * counter. In the task window a picked project flows from the ProiecteActive list through
 * AssignChosenProject into the current task, and TaskCellBackground turns priority, due date and
 * state into cell colours.
 */
#include "shell/tools/Organizer.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

namespace {

// Sets the pick list on the columns bound to the field, ignoring case. A grid without such a
// column is left unchanged, so the columns must exist before the call.
void setOrganizerPickList(wdg::DBGrid* grid, const QString& field, const QStringList& values)
{
    for (int i = 0; i < grid->columns().count(); ++i)
        if (grid->columns().at(i)->fieldName().compare(field, Qt::CaseInsensitive) == 0)
            grid->columns().at(i)->setPickList(values);
}

QVariant organizerFieldValue(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name))->value(); }

} // namespace

QStringList OrganizerStates() { return {QStringLiteral("Activ"), QStringLiteral("Inactiv")}; }
QStringList TaskStates()
{
    return {QStringLiteral("Neinceput"), QStringLiteral("In progres"), QStringLiteral("Terminat")};
}

// ------------------------------------------------------------------ clients

void TFBOClient::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("ID"))->setValue(GetNextId(QStringLiteral("org_Client")));
}

void TFBOClient::BOManager_M_OnCheckMaster()
{
    // The text is trimmed first, so a name made only of blanks counts as missing.
    if (Master()->fieldByName(QStringLiteral("NAME"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti clientul!"));
    if (Master()->fieldByName(QStringLiteral("STATUS"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti starea!"));
}

// ------------------------------------------------------------------ projects

void TFBOProjects::InitializeDictionary()
{
    TFBOMasterDetail::InitializeDictionary();
    // Closing before opening makes the list load again, so a client added meanwhile can be picked.
    // Without a child of that name the step is skipped.
    if (auto* clients = findChild<TQivClientDataSet*>(QStringLiteral("Clienti"))) {
        clients->close();
        clients->open();
    }
}

void TFBOProjects::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("ID"))->setValue(GetNextId(QStringLiteral("org_Project")));
}

void TFBOProjects::BOManager_MD_OnAddDetail() { Detail()->append(); }

void TFBOProjects::BOManager_MD_OnPutDetailId()
{
    // The same counter as in TFBOTask, so tasks created in either window do not get clashing ids.
    Detail()->fieldByName(QStringLiteral("ID"))->setValue(GetNextId(QStringLiteral("org_Task")));
    // Ties the new task to the project the master stands on; the project's ID must be filled by
    // then.
    Detail()->fieldByName(QStringLiteral("PROJECTID"))->setValue(organizerFieldValue(Master(), "ID"));
}

// A task takes its PROJECTID from the current project, so without one there is nothing to attach
// it to.
bool TFBOProjects::BOManager_MD_OnCanInsertDetail() { return Master()->isActive() && !Master()->isEmpty(); }

bool TFBOProjects::BOManager_MD_OnCanModifyDetail()
{
    return BOManager_MD_OnCanInsertDetail() && Detail()->isActive() && !Detail()->isEmpty();
}

// ------------------------------------------------------------------ tasks

TQivClientDataSet* TFBOTask::ProiecteActive() const
{
    // Looked up by object name on each call; the result is null when there is no such child, and
    // callers must test for it.
    return findChild<TQivClientDataSet*>(QStringLiteral("ProiecteActive"));
}

void TFBOTask::InitializeDictionary()
{
    TFBOMaster::InitializeDictionary();
    if (TQivClientDataSet* list = ProiecteActive()) {
        list->close();
        list->open();
    }
}

void TFBOTask::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("ID"))->setValue(GetNextId(QStringLiteral("org_Task")));
}

// Does nothing unless the pick list has a row to read and there is a task to receive it. The
// change is left unposted in the task's record.
void TFBOTask::AssignChosenProject()
{
    TQivClientDataSet* list = ProiecteActive();
    if (!list || !list->isActive() || list->isEmpty() || !Master()->isActive())
        return;
    if (Master()->isEmpty())
        return;
    // Only a browsing record needs edit(); one already being inserted or edited takes the values
    // as it stands.
    if (Master()->state() == ds::DataSetState::Browse)
        Master()->edit();
    Master()->fieldByName(QStringLiteral("PROJECTID"))->setValue(organizerFieldValue(list, "IdProiect"));
    // The project and client names are copied along with the key, so the labels bound to these
    // fields show the new choice at once.
    Master()->fieldByName(QStringLiteral("Proiect"))->setValue(organizerFieldValue(list, "Proiect"));
    Master()->fieldByName(QStringLiteral("Client"))->setValue(organizerFieldValue(list, "Client"));
}

// Chooses the colour by the first rule that applies: finished state, then priority, then due date.
// It takes today and the palette as arguments, so the result depends only on what is passed in.
QColor TaskCellBackground(const TaskCellInput& cell, const QDate& today, const QPalette& palette)
{
    // A finished task shows no urgency.
    if (cell.status == QLatin1String("Terminat"))
        return cell.selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    if (cell.column == QLatin1String("Prioritate") && !cell.priority.isNull()) {
        // Priority 0 gives pure blue (0, 0, 255) and 9 gives a pale (225, 225, 255). The remainder
        // matters only from 11 up, where 275 wraps to 19.
        const int p = (cell.priority.toInt() * 25) % 256;
        return QColor(p, p, 255);
    }
    if (cell.column == QLatin1String("Data sfarsit") && !cell.dueDate.isNull()) {
        const qint64 days = today.daysTo(cell.dueDate.toDate());
        // The nearer the date, the stronger the red: due today or overdue gives (255, 0, 0), four
        // days ahead (255, 100, 100), and from eleven days on the bound of 255 gives white.
        const int d = int(qBound(qint64(0), days * 25, qint64(255)));
        return QColor(255, d, d);
    }
    return QColor();
}

// ------------------------------------------------------------------ forms

TFFClient::TFFClient(QObject* owner) : TFFMaster(owner)
{
    LoadClassResource(this, &staticMetaObject);
}

void TFFClient::FormCreate()
{
    TFFMaster::FormCreate();
    setOrganizerPickList(DBGrid1(), QStringLiteral("STATUS"), OrganizerStates());
}

TFFProjects::TFFProjects(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFProjects"));
    setWindowTitle(QStringLiteral("Projects"));
    DesignFormStyle = TFormStyle::fsMDIChild;
    // The business class is named by text, so the compiler will not notice if TFBOProjects is
    // renamed.
    BOControl()->SetBOClass(QStringLiteral("TFBOProjects"));
    BOControl()->SetIsHeadOffice(true);
    // Returns the new column so that a pick list can be chained to it.
    auto column = [](wdg::DBGrid* grid, const char* field, const char* title, int width) {
        auto* c = grid->columns().add(QString::fromLatin1(field));
        c->setTitle(QString::fromLatin1(title));
        c->setWidth(width);
        return c;
    };
    column(DBGrid1(), "NAME", "Denumire", 250);
    column(DBGrid1(), "Client", "Client", 200);
    column(DBGrid1(), "STATUS", "Stare", 80)->setPickList(OrganizerStates());
    column(DBGrid1(), "DESCRIPTION", "Descriere", 300);
    // The second grid holds the project's tasks, hence TaskStates here and OrganizerStates above.
    column(DBGrid2(), "NAME", "Denumire", 250);
    column(DBGrid2(), "STARTDATE", "Data inceput", 90);
    column(DBGrid2(), "DUEDATE", "Data sfarsit", 90);
    column(DBGrid2(), "STATUS", "Stare", 90)->setPickList(TaskStates());
    column(DBGrid2(), "PRIORITY", "Prioritate", 60);
}

void TFFProjects::FormCreate() { TFFMasterDetail::FormCreate(); }

TFFTask::TFFTask(QObject* owner) : TFFMaster(owner)
{
    LoadClassResource(this, &staticMetaObject);
    // The current task's fields under the list.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlTask"));
    auto* form = new QFormLayout(panel);
    // Binds an editor to a field of the current task and returns it with its own type, so that
    // setItems can still be called on the combo boxes.
    auto bind = [this](auto* editor, const char* name, const char* field) {
        editor->setObjectName(QString::fromLatin1(name));
        editor->setDataSource(dsMaster());
        editor->setDataField(QString::fromLatin1(field));
        return editor;
    };
    form->addRow(QStringLiteral("Denumire"), bind(new wdg::DBEdit(panel), "edtDenumire", "NAME"));
    form->addRow(QStringLiteral("Descriere"), bind(new wdg::DBMemo(panel), "mmDescriere", "DESCRIPTION"));
    form->addRow(QStringLiteral("Data inceput"), bind(new wdg::DBDateEdit(panel), "dtStart", "STARTDATE"));
    form->addRow(QStringLiteral("Data de sfarsit"), bind(new wdg::DBDateEdit(panel), "dtDue", "DUEDATE"));
    auto* state = bind(new wdg::DBComboBox(panel), "cbStare", "STATUS");
    state->setItems(TaskStates());
    form->addRow(QStringLiteral("Stare"), state);
    auto* priority = bind(new wdg::DBComboBox(panel), "cbPrioritate", "PRIORITY");
    QStringList levels;
    // Levels 0 to 9 keep the tint in TaskCellBackground at 225 or below, so it does not wrap.
    for (int i = 0; i <= 9; ++i)
        levels << QString::number(i);
    priority->setItems(levels);
    form->addRow(QStringLiteral("Prioritate"), priority);
    form->addRow(QStringLiteral("Proiect"), bind(new wdg::DBText(panel), "lblProiect", "Proiect"));
    auto* client = new QHBoxLayout;
    client->addWidget(bind(new wdg::DBText(panel), "lblClient", "Client"), 1);
    auto* add = new QPushButton(QStringLiteral("Adauga client"), panel);
    add->setObjectName(QStringLiteral("btnAdaugaClient"));
    connect(add, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { AddClientClick(); }); });
    client->addWidget(add);
    form->addRow(QStringLiteral("Client"), client);
    if (auto* l = qobject_cast<QBoxLayout*>(layout()))
        l->addWidget(panel);
}

void TFFTask::FormCreate()
{
    TFFMaster::FormCreate();
    setOrganizerPickList(DBGrid1(), QStringLiteral("STATUS"), TaskStates());
    DBGrid1()->setCellStyleHook([](const wdg::GridCell& cell, wdg::CellStyle& style) {
        const wdg::GridColumn* column = cell.gridColumn();
        if (!column)
            return;
        TaskCellInput in;
        // The colour rules compare the column's title, not its field. Retitling "Prioritate" or
        // "Data sfarsit" in the grid switches that colour off unless TaskCellBackground changes
        // too.
        in.column = column->title();
        in.priority = cell.value(QStringLiteral("PRIORITY"));
        in.dueDate = cell.value(QStringLiteral("DUEDATE"));
        in.status = cell.value(QStringLiteral("STATUS")).toString();
        // Selected here means that the cell lies in the grid's current row.
        in.selected = cell.grid->currentIndex().row() == cell.row;
        const QColor c = TaskCellBackground(in, QDate::currentDate(), cell.grid->palette());
        // An invalid colour leaves the background the grid had already set.
        if (c.isValid())
            style.background = c;
    });
}

// Lets the user pick an active project and gives it to the current task. AssignChosenProject reads
// the row the list stands on, so nothing may move or reload the list between the two calls. Any
// result but Accepted leaves the task unchanged.
void TFFTask::AddClientClick()
{
    auto* bo = qobject_cast<TFBOTask*>(BO);
    if (!bo || !bo->ProiecteActive())
        return;
    if (!bo->ProiecteActive()->isActive())
        bo->ProiecteActive()->open();
    if (PickFromDataSet(bo->ProiecteActive(), this, QStringLiteral("Proiecte active")) == QDialog::Accepted)
        bo->AssignChosenProject();
}

} // namespace pv

#include "moc_Organizer.cpp"
