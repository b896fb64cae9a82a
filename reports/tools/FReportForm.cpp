/*
 * Builds an ad hoc report dialog over one table or view: the user picks fields, groupings,
 * orderings and conditions from lists, and the result is run as a single SQL statement and shown
 * in a data set viewer. SetSource comes first, because it loads the columns that the later choices
 * refer to by index. The add and remove methods change m_query and the matching list widget
 * together, so a row number in a list is also the index of its entry in m_query. Execute reads
 * only m_query, never the lists' texts, which are there for display.
 */
#include "reports/tools/FReportForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "reports/tools/FFRapoarteFixe.h"
#include "reports/ReportWidgets.h"

namespace pv::reports {

namespace {

// Extended selection lets the add methods take several rows in one click. The parent owns the
// list.
QListWidget* adHocList(QWidget* parent, const char* name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return l;
}

// The selected rows of a list in list order.
QList<int> selectedRows(const QListWidget* list)
{
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows << i;
    return rows;
}

// Reduces a column's type name to the form in which a value for it is typed and converted. A
// DateTime column becomes Date, which is what brings up the date picker; a type not listed in the
// switch is treated as text.
AdHocKind kindOfType(const QString& typeName)
{
    const auto t = ViewColumnFilterType(typeName);
    if (!t)
        return AdHocKind::Text; // a type without a value form of its own takes text
    switch (*t) {
    case pv::db::FieldType::Integer:
        return AdHocKind::Integer;
    case pv::db::FieldType::Float:
        return AdHocKind::Float;
    case pv::db::FieldType::DateTime:
        return AdHocKind::Date;
    default:
        return AdHocKind::Text;
    }
}

} // namespace

TFFReportForm::TFFReportForm(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFReportForm"));
    setWindowTitle(QStringLiteral("Raport "));
    bCamp = adHocList(this, "bCamp");
    bReportFields = adHocList(this, "bReportFields");
    bGrupari = adHocList(this, "bGrupari");
    bOrdere = adHocList(this, "bOrdere");
    bFiltre = adHocList(this, "bFiltre");
    // The first item is blank with empty data, so leaving it chosen adds fields without an
    // aggregate.
    cbAgregare = new QComboBox(this);
    cbAgregare->setObjectName(QStringLiteral("cbAgregare"));
    // Shown in Romanian; the item's data is the aggregate's SQL name.
    cbAgregare->addItem(QString(), QString());
    cbAgregare->addItem(QStringLiteral("Suma"), QStringLiteral("SUM"));
    cbAgregare->addItem(QStringLiteral("Medie"), QStringLiteral("AVG"));
    cbAgregare->addItem(QStringLiteral("Maxim"), QStringLiteral("MAX"));
    cbAgregare->addItem(QStringLiteral("Minim"), QStringLiteral("MIN"));
    cbConditie = new QComboBox(this);
    cbConditie->setObjectName(QStringLiteral("cbConditie"));
    // The item order is significant: the index is stored as the condition's operator, compared
    // with AdHocLike and used to look up AdHocOperatorWords. For example, "mai mic" is operator 3.
    // A new or moved item must be matched there.
    cbConditie->addItems({QStringLiteral("egal"), QStringLiteral("mai mare"), QStringLiteral("mai mare sau egal"),
                          QStringLiteral("mai mic"), QStringLiteral("mai mic sau egal"), QStringLiteral("incepe cu"),
                          QStringLiteral("diferit")});
    cbTipCamp = new QComboBox(this);
    cbTipCamp->setObjectName(QStringLiteral("cbTipCamp"));
    // Index 0 takes conditions from the source's columns, index 1 from the chosen report fields;
    // the code tests these indexes, not the words.
    cbTipCamp->addItems({QStringLiteral("Camp"), QStringLiteral("Din rap")});
    chkDesc = new QCheckBox(QStringLiteral("Desc"), this);
    chkDesc->setObjectName(QStringLiteral("chkDesc"));
    edValoare = new QLineEdit(this);
    edValoare->setObjectName(QStringLiteral("edValoare"));
    dtpData = new QDateEdit(QDate::currentDate(), this);
    dtpData->setObjectName(QStringLiteral("dtpData"));
    dtpData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpData->setCalendarPopup(true);
    dtpData->setVisible(false);

    auto* addField = pv::reports::NamedButton(this, "btnAdaugaRaport", QStringLiteral("adauga raport >>> "));
    auto* addGroup = pv::reports::NamedButton(this, "btnAdaugaGrupare", QStringLiteral("adauga grupare>>> "));
    auto* addRest = pv::reports::NamedButton(this, "btnAdaugaGrupareRamase", QStringLiteral("adauga grupare ramase >>> "));
    auto* addOrder = pv::reports::NamedButton(this, "btnAdaugaOrdonare", QStringLiteral("adauga ordonare>>> "));
    auto* addFilter = pv::reports::NamedButton(this, "btnAdaugaFiltru", QStringLiteral("adauga >>> "));
    auto* delField = pv::reports::NamedButton(this, "btnStergeRaport", QStringLiteral("<<< sterge"));
    auto* delGroup = pv::reports::NamedButton(this, "btnStergeGrupare", QStringLiteral("<<< sterge"));
    auto* delOrder = pv::reports::NamedButton(this, "btnStergeOrdonare", QStringLiteral("<<< sterge"));
    auto* delFilter = pv::reports::NamedButton(this, "btnStergeFiltru", QStringLiteral("<<< sterge"));
    auto* run = pv::reports::NamedButton(this, "btnExecuta", QStringLiteral("Executa"));
    auto* close = pv::reports::NamedButton(this, "btnInchide", QStringLiteral("Inchide"));

    connect(addField, &QPushButton::clicked, this, [this] { AddReportFields(); });
    connect(addGroup, &QPushButton::clicked, this, [this] { AddGroupings(); });
    connect(addRest, &QPushButton::clicked, this, [this] { AddRemainingGroupings(); });
    connect(addOrder, &QPushButton::clicked, this, [this] { AddOrderings(); });
    connect(addFilter, &QPushButton::clicked, this, [this] { AddConditions(); });
    connect(delField, &QPushButton::clicked, this, [this] { removeFirstSelected(bReportFields); });
    connect(delGroup, &QPushButton::clicked, this, [this] { removeFirstSelected(bGrupari); });
    connect(delOrder, &QPushButton::clicked, this, [this] { removeFirstSelected(bOrdere); });
    connect(delFilter, &QPushButton::clicked, this, [this] { removeFirstSelected(bFiltre); });
    connect(run, &QPushButton::clicked, this, [this] { Execute(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Only the list that the field type box points to may switch the value form, so moving through
    // the other one leaves the date picker as it is.
    connect(bCamp, &QListWidget::currentRowChanged, this, [this] {
        if (cbTipCamp->currentIndex() == 0)
            chooseValueForm();
    });
    connect(bReportFields, &QListWidget::currentRowChanged, this, [this] {
        if (cbTipCamp->currentIndex() == 1)
            chooseValueForm();
    });
    connect(cbTipCamp, &QComboBox::currentIndexChanged, this, [this] { chooseValueForm(); });
    // A picked date is copied into the text box, since AddConditions reads its value only from
    // there. 5 March 2024 arrives as 05/03/2024.
    connect(dtpData, &QDateEdit::dateChanged, this,
            [this](const QDate& d) { edValoare->setText(d.toString(QStringLiteral("dd/MM/yyyy"))); });

    auto* grid = new QGridLayout;
    // Lays out one grid column: caption in row 0, list in row 1, its controls stacked in row 2.
    auto column = [&](int col, const QString& caption, QListWidget* list, QList<QWidget*> below) {
        grid->addWidget(new QLabel(caption, this), 0, col);
        grid->addWidget(list, 1, col);
        auto* box = new QVBoxLayout;
        for (QWidget* w : below)
            box->addWidget(w);
        grid->addLayout(box, 2, col);
    };
    column(0, QStringLiteral("Campuri"), bCamp, {cbAgregare, addField, addGroup, addRest});
    column(1, QStringLiteral("Campuri raport"), bReportFields, {delField, chkDesc, addOrder});
    column(2, QStringLiteral("Grupari"), bGrupari, {delGroup});
    column(3, QStringLiteral("Ordonari"), bOrdere, {delOrder});
    auto* filterRow = new QHBoxLayout;
    for (QWidget* w : QList<QWidget*>{new QLabel(QStringLiteral("Tip camp"), this), cbTipCamp,
                                      new QLabel(QStringLiteral("Conditie filtrare"), this), cbConditie, edValoare,
                                      dtpData, addFilter, delFilter})
        filterRow->addWidget(w);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(close);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid, 2);
    v->addLayout(filterRow);
    v->addWidget(bFiltre, 1);
    v->addLayout(buttons);
    resize(900, 600);
}

// Starts a new query on the given source. A column is appended to m_query in the same step as its
// list item, which makes the row in bCamp the column's index everywhere else.
void TFFReportForm::SetSource(const QString& tableOrView)
{
    m_query = AdHocQuery();
    m_query.source = tableOrView;
    bCamp->clear();
    for (const auto& [name, type] : ReportViewColumns(RequireProgramConnection(), tableOrView)) {
        m_query.columns.append({name, kindOfType(type)});
        bCamp->addItem(name);
    }
    dtpData->setDate(QDate::currentDate());
    // Cleared after the date is reset, because a change of date writes its text into this box and
    // would leave a value the user never typed.
    edValoare->clear();
}

// For a report field the kind is found in two steps, field row to column index to column, and the
// aggregate is not considered. The value() lookups give a default entry instead of failing when a
// row is past the end; with no current row the answer is Text.
AdHocKind TFFReportForm::kindOfCurrent() const
{
    if (cbTipCamp->currentIndex() == 0) {
        const int r = bCamp->currentRow();
        return r >= 0 ? m_query.columns.value(r).kind : AdHocKind::Text;
    }
    const int r = bReportFields->currentRow();
    return r >= 0 ? m_query.columns.value(m_query.fields.value(r).column).kind : AdHocKind::Text;
}

void TFFReportForm::chooseValueForm()
{
    const bool fromColumns = cbTipCamp->currentIndex() == 0;
    // Without a current row there is no kind to go by, so the picker keeps its present state.
    if ((fromColumns ? bCamp : bReportFields)->currentRow() < 0)
        return;
    dtpData->setVisible(kindOfCurrent() == AdHocKind::Date);
}

// Gives the one chosen aggregate to the whole selection: rows 0 and 2 with "Suma" become entries
// {0, SUM} and {2, SUM}. Repeats are accepted, so a column can appear both as SUM and as MAX.
void TFFReportForm::AddReportFields()
{
    const QString aggregate = cbAgregare->currentData().toString();
    for (int c : selectedRows(bCamp)) {
        const AdHocEntry e{c, aggregate};
        m_query.fields.append(e);
        bReportFields->addItem(m_query.entryText(e));
    }
}

// Works down the selection in list order and stops at the first column already grouped; those
// added before it stay.
void TFFReportForm::AddGroupings()
{
    for (int c : selectedRows(bCamp)) {
        if (m_query.groups.contains(c))
            return;
        m_query.groups.append(c);
        bGrupari->addItem(m_query.columns[c].name);
    }
}

// Groups by the report fields that have no aggregate, as SQL requires when others are aggregated.
// With fields 0, 3 (SUM) and 1 and column 0 already grouped, only 1 is added. The check sees
// groups added in this same loop, so a column listed twice is grouped once.
void TFFReportForm::AddRemainingGroupings()
{
    for (const auto& f : m_query.fields)
        if (f.aggregate.isEmpty() && !m_query.groups.contains(f.column)) {
            m_query.groups.append(f.column);
            bGrupari->addItem(m_query.columns[f.column].name);
        }
}

void TFFReportForm::AddOrderings()
{
    for (int r : selectedRows(bReportFields)) {
        const AdHocEntry& e = m_query.fields[r];
        // The comparison is by column alone: once SUM of column 4 is an ordering, MAX of column 4
        // is not accepted as another and the adding ends there.
        for (const auto& o : m_query.orders)
            if (o.column == e.column)
                return;
        // Column and aggregate are copied instead of the field's row, so an ordering stays valid
        // when its report field is later removed.
        m_query.orders.append({e.column, e.aggregate, chkDesc->isChecked()});
        bOrdere->addItem(m_query.entryText(e) + (chkDesc->isChecked() ? QStringLiteral(" desc ") : QString()));
    }
}

// Applies the same operator and value to the selected rows in turn. A refusal ends the loop, but
// conditions added for earlier rows remain.
void TFFReportForm::AddConditions()
{
    const int op = cbConditie->currentIndex();
    const bool like = op == AdHocLike;
    const QString text = edValoare->text();
    const bool fromColumns = cbTipCamp->currentIndex() == 0;
    for (int r : selectedRows(fromColumns ? bCamp : bReportFields)) {
        if (text.trimmed().isEmpty())
            return;
        AdHocCondition c;
        c.op = op;
        if (fromColumns) {
            c.column = r;
        } else {
            const AdHocEntry& e = m_query.fields[r];
            // A condition on a report field is taken only if the field has an aggregate; plain
            // columns are filtered through the "Camp" choice.
            if (e.aggregate.isEmpty())
                return;
            c.column = e.column;
            c.aggregate = e.aggregate;
        }
        AdHocKind kind = m_query.columns[c.column].kind;
        if (like && kind != AdHocKind::Text) {
            ShowMessage(QStringLiteral("Nu se poate folosi acest operand!"), MessageKind::Error);
            return;
        }
        // An average of whole numbers is a fraction.
        if (c.aggregate == QLatin1String("AVG") && kind == AdHocKind::Integer)
            kind = AdHocKind::Float;
        // The text is converted before anything is appended, so a value that is refused leaves
        // neither a condition nor a list row behind.
        try {
            c.value = AdHocValue(kind, text, like);
        } catch (const std::exception& e) {
            ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
            return;
        }
        // The shown text names the aggregate too: AVG on a column Pret reads "AVG( Pret )",
        // followed by the operator's word and the text as typed.
        const QString target = fromColumns ? m_query.columns[c.column].name
                                           : c.aggregate + QStringLiteral("( ") + m_query.columns[c.column].name
                                                 + QStringLiteral(" )");
        m_query.conditions.append(c);
        bFiltre->addItem(target + AdHocOperatorWords().value(op) + text);
    }
}

// Removes one row per click, the topmost selected: with rows 1 and 3 selected, 1 goes and the
// former 3 becomes 2. The entry and the item must go together, or the later rows would point at
// the wrong entries.
void TFFReportForm::removeFirstSelected(QListWidget* list)
{
    const QList<int> rows = selectedRows(list);
    if (rows.isEmpty())
        return;
    const int r = rows.first();
    if (list == bReportFields)
        m_query.fields.removeAt(r);
    else if (list == bGrupari)
        m_query.groups.removeAt(r);
    else if (list == bOrdere)
        m_query.orders.removeAt(r);
    else
        m_query.conditions.removeAt(r);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete list->takeItem(r);
}

// Checks the query, builds the statement, binds its parameters by name and type, and opens it. A
// failed check or open shows its message and returns before the viewer.
void TFFReportForm::Execute()
{
    const QString problem = m_query.check();
    if (!problem.isEmpty()) {
        ShowMessage(problem, MessageKind::Error);
        return;
    }
    const AdHocStatement st = BuildAdHocStatement(m_query);
    // Kept before the rows are opened, so the statement remains available even when the database
    // refuses it.
    m_lastSql = st.sql;
    TQivClientDataSet rows(this);
    rows.Set_Connection(&RequireProgramConnection());
    rows.Set_SQL({st.sql});
    for (const auto& p : st.params)
        rows.params().set(p.name, p.value).type = p.type;
    try {
        rows.open();
    } catch (const std::exception& e) {
        // The database's refusal; the dialog stays for another choice.
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        return;
    }
    ShowDataSetCX(&rows, nullptr, QStringLiteral("Stocul curent"), Qt::WindowMaximized);
}

} // namespace pv::reports

#include "moc_FReportForm.cpp"
