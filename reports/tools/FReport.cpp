/*
 * Edits the saved report definitions and runs the one on the screen. The working copy lives in
 * m_fields and m_conditions: loadReport and loadConditions fill them from the Rep_ tables, the
 * grids mirror them row by row, and the editing methods change the lists and mark the form
 * modified. Save writes the lists back in one transaction, while Execute builds its statement from
 * them without saving. m_filling is raised while the code itself changes a control, so that the
 * signal handlers do not take the change for the user's. m_modified blocks moving to another
 * report until the changes are saved or given up.
 */
#include "reports/tools/FReport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/TransactionScope.h"
#include "reports/tools/FViews.h"
#include "reports/tools/QueryDesigner.h"
#include "reports/ReportWidgets.h"

namespace pv::reports {

namespace reportform {

// Gives amounts as plain text and date-times as the day alone: 5 March 2024 14:30 shows as
// 05/03/2024. Null is tested first, since a null variant still carries a type and would pass one
// of the tests below.
QString reportCellText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.userType() == qMetaTypeId<pv::Money>())
        return v.value<pv::Money>().toPlainString();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

// Made without an owner: the table that receives the item through setItem deletes it. The flags
// leave out editing, so a cell changes only through the boxes beside the grid.
QTableWidgetItem* reportReadOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// The tree's rows: a link (its id) or a field (its id and its link's).
constexpr int RoleKind = Qt::UserRole;   // 1 link, 0 field
// Filled from a different table according to RoleKind, so RoleKind has to be tested before this id
// is used as a field's.
constexpr int RoleId = Qt::UserRole + 1; // the link's or the field's id
// On a field row this is the link it hangs under. The same field can appear under several links,
// so only the pair of RoleId and RoleLink identifies a choice.
constexpr int RoleLink = Qt::UserRole + 2;
// The IdMasterLink of the row's link. It travels into m_fields with a chosen field, and readTree
// uses it there to narrow the tree.
constexpr int RoleMaster = Qt::UserRole + 3;

constexpr const char* NotWhileModified = "Nu puteti trece la un alt raport daca aveti modificari";

} // namespace reportform

using namespace reportform;

// Builds the controls, connects them, lays them out and only then reads data, so the handlers are
// already in place during the first fill. Without a program connection the window still opens,
// with its lists empty.
TFFReport::TFFReport(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFReport"));
    setWindowTitle(QStringLiteral("Configurare rapoarte"));
    DesignFormStyle = TFormStyle::fsMDIChild;
    cbRapoarte = new QComboBox(this);
    cbRapoarte->setObjectName(QStringLiteral("cbRapoarte"));
    cbRapoarte->setMinimumWidth(260);
    cbCategorieFiltru = new QComboBox(this);
    cbCategorieFiltru->setObjectName(QStringLiteral("cbCategorieFiltru"));
    chkDoarAleMele = new QCheckBox(QStringLiteral("Doar rapoartele mele"), this);
    chkDoarAleMele->setObjectName(QStringLiteral("chkDoarAleMele"));
    edtNumeRaport = new QLineEdit(this);
    edtNumeRaport->setObjectName(QStringLiteral("edtNumeRaport"));
    cbCategorie = new QComboBox(this);
    cbCategorie->setObjectName(QStringLiteral("cbCategorie"));
    treeCampuri = new QTreeWidget(this);
    treeCampuri->setObjectName(QStringLiteral("treeCampuri"));
    treeCampuri->setHeaderLabel(QStringLiteral("Campuri"));
    grdCampuriRaport = new QTableWidget(0, 2, this);
    grdCampuriRaport->setObjectName(QStringLiteral("grdCampuriRaport"));
    grdCampuriRaport->setHorizontalHeaderLabels({QStringLiteral("Campuri raport"), QStringLiteral("Agregat")});
    grdCampuriRaport->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCampuriRaport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCampuriRaport->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    cbAgregat = new QComboBox(this);
    cbAgregat->setObjectName(QStringLiteral("cbAgregat"));
    // The empty first entry means no aggregate. The box is not editable, so setCurrentText selects
    // only texts found here; loadReport upper-cases the stored aggregates to match them.
    cbAgregat->addItems({QString(), QStringLiteral("SUM"), QStringLiteral("AVG"), QStringLiteral("MIN"),
                         QStringLiteral("MAX")});
    cbFiltre = new QComboBox(this);
    cbFiltre->setObjectName(QStringLiteral("cbFiltre"));
    grdConditii = new QTableWidget(0, 3, this);
    grdConditii->setObjectName(QStringLiteral("grdConditii"));
    grdConditii->setHorizontalHeaderLabels({QStringLiteral("Camp"), QStringLiteral("Operator"), QStringLiteral("Valoare")});
    grdConditii->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdConditii->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdConditii->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    cbOperator = new QComboBox(this);
    cbOperator->setObjectName(QStringLiteral("cbOperator"));
    edtValoare = new QLineEdit(this);
    edtValoare->setObjectName(QStringLiteral("edtValoare"));
    chkFiltruCalculat = new QCheckBox(QStringLiteral("Foloseste filtrul calculat"), this);
    chkFiltruCalculat->setObjectName(QStringLiteral("chkFiltruCalculat"));
    memoFiltru = new QPlainTextEdit(this);
    memoFiltru->setObjectName(QStringLiteral("memoFiltru"));
    memoFiltru->setReadOnly(true);
    memoFiltru->setMaximumHeight(70);
    grdRezultat = new QTableWidget(this);
    grdRezultat->setObjectName(QStringLiteral("grdRezultat"));
    grdRezultat->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* run = pv::reports::NamedButton(this, "btnExecuta", QStringLiteral("Executa"));
    auto* compute = pv::reports::NamedButton(this, "btnCalculeazaFiltru", QStringLiteral("Calculeaza filtru"));
    auto* close = pv::reports::NamedButton(this, "btnInchide", QStringLiteral("Inchide"));
    auto* add = pv::reports::NamedButton(this, "btnRaportNou", QStringLiteral("Raport nou"));
    auto* save = pv::reports::NamedButton(this, "btnSalveaza", QStringLiteral("Salveaza"));
    auto* cancel = pv::reports::NamedButton(this, "btnRenunta", QStringLiteral("Renunta"));
    auto* del = pv::reports::NamedButton(this, "btnStergeRaport", QStringLiteral("Sterge raport"));
    auto* addField = pv::reports::NamedButton(this, "btnAdaugaCamp", QStringLiteral("Adauga camp"));
    auto* removeField = pv::reports::NamedButton(this, "btnScoateCamp", QStringLiteral("Scoate camp"));
    auto* addCondition = pv::reports::NamedButton(this, "btnAdaugaCampFiltru", QStringLiteral("Adauga camp filtru "));
    auto* removeCondition = pv::reports::NamedButton(this, "btnScoateConditie", QStringLiteral("Scoate conditie"));
    auto* parens = pv::reports::NamedButton(this, "btnParanteze", QStringLiteral("adauga ( )"));
    auto* categories = pv::reports::NamedButton(this, "btnCategorii", QStringLiteral("Categorii"));
    connect(categories, &QPushButton::clicked, this, [this] { openCategories(); });
    connect(run, &QPushButton::clicked, this, [this] { Execute(); });
    connect(compute, &QPushButton::clicked, this, [this] { ComputeFilter(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(add, &QPushButton::clicked, this, [this] { newReport(); });
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    // Gives up the changes by reading the report again from the database. For a new report
    // m_reportId is 0, so the form simply comes back empty.
    connect(cancel, &QPushButton::clicked, this, [this] {
        setModified(false);
        loadReport(m_reportId);
    });
    connect(del, &QPushButton::clicked, this, [this] { deleteReport(); });
    // The explicit this-> is needed: the button variables of this constructor bear the same names
    // as the methods and would hide them inside the lambdas.
    connect(addField, &QPushButton::clicked, this, [this] { this->addField(treeCampuri->currentItem()); });
    connect(treeCampuri, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { this->addField(item); });
    connect(removeField, &QPushButton::clicked, this, [this] { this->removeField(grdCampuriRaport->currentRow()); });
    connect(grdCampuriRaport, &QTableWidget::cellDoubleClicked, this, [this](int row) { this->removeField(row); });
    connect(addCondition, &QPushButton::clicked, this, [this] { this->addCondition(treeCampuri->currentItem()); });
    connect(removeCondition, &QPushButton::clicked, this, [this] { this->removeCondition(grdConditii->currentRow()); });
    connect(parens, &QPushButton::clicked, this, [this] { parenthesize(); });
    connect(cbRapoarte, &QComboBox::currentIndexChanged, this, [this] { reportChosen(); });
    // readCategories refills this box under m_filling, and without the test each refill would read
    // the report list again. The current report is passed on so that it stays selected where the
    // new filter still lists it.
    connect(cbCategorieFiltru, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            readReports(m_reportId);
    });
    connect(chkDoarAleMele, &QCheckBox::toggled, this, [this] { readReports(m_reportId); });
    // Each entry carries the filter's text in Qt::UserRole + 1, put there by readFilters. The
    // conditions belong to the filter, so they are read again with every choice.
    connect(cbFiltre, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        memoFiltru->setPlainText(cbFiltre->currentData(Qt::UserRole + 1).toString());
        loadConditions();
    });
    // textEdited and, below, activated come only from the user's own actions. loadReport can
    // therefore fill both controls without marking the report modified.
    connect(edtNumeRaport, &QLineEdit::textEdited, this, [this] { setModified(true); });
    connect(cbCategorie, &QComboBox::activated, this, [this] { setModified(true); });
    // textChanged also comes when the code sets the text, hence the test of m_filling. For a user
    // who cannot write the filter the memo is read-only and its changes are not counted as edits.
    connect(memoFiltru, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling && !memoFiltru->isReadOnly())
            setModified(true);
    });
    // The chosen field's aggregate, the current condition's operator and value.
    connect(grdCampuriRaport, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_filling = true;
        cbAgregat->setCurrentText(row >= 0 && row < m_fields.size() ? m_fields[row].aggregate : QString());
        m_filling = false;
    });
    // The grid's row number is the index into m_fields. Choosing the aggregate the field already
    // has changes nothing and does not mark the report modified.
    connect(cbAgregat, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        const int row = grdCampuriRaport->currentRow();
        if (m_filling || row < 0 || row >= m_fields.size() || m_fields[row].aggregate == text)
            return;
        m_fields[row].aggregate = text;
        grdCampuriRaport->item(row, 1)->setText(text);
        setModified(true);
    });
    // Shows the operator and value of the condition entered, or empties both controls when there
    // is none. An operator id missing from the box gives findData -1, which leaves the box without
    // a selection.
    connect(grdConditii, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_filling = true;
        const bool on = row >= 0 && row < m_conditions.size();
        cbOperator->setCurrentIndex(on ? cbOperator->findData(m_conditions[row].idOperator) : -1);
        edtValoare->setText(on ? m_conditions[row].value : QString());
        m_filling = false;
    });
    // Writes the choice into the current condition and its grid cell. The row test also covers the
    // filling of the box in this constructor, when no condition is current yet.
    connect(cbOperator, &QComboBox::currentIndexChanged, this, [this] {
        const int row = grdConditii->currentRow();
        if (m_filling || row < 0 || row >= m_conditions.size())
            return;
        m_conditions[row].idOperator = cbOperator->currentData().toInt();
        grdConditii->item(row, 1)->setText(cbOperator->currentText());
        setModified(true);
    });
    // Follows the typing letter by letter, so the list and the grid hold the value even if the
    // user goes straight to "Executa". No test of m_filling is needed, as setText does not raise
    // textEdited.
    connect(edtValoare, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int row = grdConditii->currentRow();
        if (row < 0 || row >= m_conditions.size())
            return;
        m_conditions[row].value = text;
        grdConditii->item(row, 2)->setText(text);
        setModified(true);
    });

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(new QLabel(QStringLiteral("Raport"), this));
    listRow->addWidget(cbRapoarte, 1);
    listRow->addWidget(new QLabel(QStringLiteral("Categorie rapoarte"), this));
    listRow->addWidget(cbCategorieFiltru);
    listRow->addWidget(chkDoarAleMele);
    listRow->addWidget(add);
    listRow->addWidget(del);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Nume"), this));
    head->addWidget(edtNumeRaport, 1);
    head->addWidget(new QLabel(QStringLiteral("Categorie"), this));
    head->addWidget(cbCategorie);
    head->addWidget(categories);
    head->addWidget(save);
    head->addWidget(cancel);
    auto* chosen = new QVBoxLayout;
    chosen->addWidget(grdCampuriRaport, 1);
    auto* chosenButtons = new QHBoxLayout;
    chosenButtons->addWidget(addField);
    chosenButtons->addWidget(removeField);
    chosenButtons->addWidget(new QLabel(QStringLiteral("Agregat"), this));
    chosenButtons->addWidget(cbAgregat);
    chosen->addLayout(chosenButtons);
    auto* filters = new QVBoxLayout;
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Filtre salvate"), this));
    filterRow->addWidget(cbFiltre, 1);
    filters->addLayout(filterRow);
    filters->addWidget(grdConditii, 1);
    auto* conditionRow = new QHBoxLayout;
    conditionRow->addWidget(addCondition);
    conditionRow->addWidget(removeCondition);
    conditionRow->addWidget(cbOperator);
    conditionRow->addWidget(edtValoare, 1);
    filters->addLayout(conditionRow);
    auto* design = new QHBoxLayout;
    design->addWidget(treeCampuri, 1);
    design->addLayout(chosen, 1);
    design->addLayout(filters, 1);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(chkFiltruCalculat);
    runRow->addWidget(compute);
    runRow->addWidget(parens);
    runRow->addWidget(run);
    runRow->addStretch();
    runRow->addWidget(close);
    auto* v = new QVBoxLayout(this);
    v->addLayout(listRow);
    v->addLayout(head);
    v->addLayout(design, 2);
    v->addWidget(memoFiltru);
    v->addLayout(runRow);
    v->addWidget(grdRezultat, 2);
    resize(1100, 750);
    if (pv::ProgramConnection()) {
        // The filter's text is SQL of its own: only the designer writes it.
        memoFiltru->setReadOnly(!designerRight());
        parens->setEnabled(designerRight());
        categories->setVisible(designerRight());
        // The operators are read before any report, because showConditions takes their names from
        // this box by id.
        const auto ops = RequireProgramConnection().select(
            QStringLiteral("select IdOperator, Name from Rep_Operator order by IdOperator"));
        for (const auto& r : ops.rows)
            cbOperator->addItem(r.value(1).toString(), r.value(0));
        // Categories come before reports: readReports takes its filter from one of the two boxes,
        // and loadReport looks the report's category up in the other.
        readCategories();
        readReports();
    }
}

TFFReport::~TFFReport()
{
    // The categories' list goes first, while this form can still hear it.
    if (m_categories) {
        // Cuts the connection to this form first, so that a finished signal raised during the
        // deletion does not run readCategories on a form already being destroyed.
        m_categories->disconnect(this);
        delete m_categories;
    }
}

bool TFFReport::designerRight() const
{
    return HasDesignerRight();
}

// Going back to unmodified also forgets that the filter text was computed. Save lets a user
// without the designer's right write the text only while m_filterComputed is set, so after a load
// or a save it takes a new ComputeFilter.
void TFFReport::setModified(bool m)
{
    m_modified = m;
    if (!m)
        m_filterComputed = false;
}

// The list is created at the first call and kept for later ones. It is shown without blocking this
// form, and the finished signal brings the changed categories back here. When the created object
// is not a TFFBaseForm, nothing is opened and the next call tries again.
void TFFReport::openCategories()
{
    if (!m_categories) {
        // The list is edited with the designer's right: its owner carries
        // that right's key, as a menu action carries its own.
        auto* right = new QAction(this);
        right->setProperty("Tag", DesignerRightTag);
        auto* f = qobject_cast<pv::TFFBaseForm*>(
            pv::CreateByClassName(QStringLiteral("TFFCategorieRaport"), right, QStringLiteral("Nu exista forma categoriilor!")));
        if (!f)
            return;
        // What was changed there is offered here once it closes.
        connect(f, &QDialog::finished, this, [this] { readCategories(); });
        m_categories = f;
    }
    m_categories->show();
    m_categories->raise();
}

// Refills both category boxes from one query, under m_filling so that the filter's handler does
// not read the reports in between. The choices are remembered by id, since the positions shift
// when categories are added, removed or renamed.
void TFFReport::readCategories()
{
    // The choices stay on the categories they were on.
    const QVariant chosenFilter = cbCategorieFiltru->currentData();
    const QVariant chosen = cbCategorie->currentData();
    m_filling = true;
    cbCategorieFiltru->clear();
    cbCategorie->clear();
    // The value -1 is what the query in readReports takes for no restriction, and it must stay the
    // same in both places.
    cbCategorieFiltru->addItem(QStringLiteral(" == Toate categoriile =="), -1);
    cbCategorie->addItem(QString(), QVariant());
    const auto rs = RequireProgramConnection().select(
        QStringLiteral("select IdCategory, Name from Rep_Category order by Name, IdCategory"));
    for (const auto& r : rs.rows) {
        cbCategorieFiltru->addItem(r.value(1).toString(), r.value(0));
        cbCategorie->addItem(r.value(1).toString(), r.value(0));
    }
    // A category that is gone gives findData -1, which max turns into 0: the filter falls back to
    // showing all categories, and the report's own box below falls back to its empty entry.
    if (chosenFilter.isValid())
        cbCategorieFiltru->setCurrentIndex(std::max(0, cbCategorieFiltru->findData(chosenFilter)));
    if (chosen.isValid())
        cbCategorie->setCurrentIndex(std::max(0, cbCategorie->findData(chosen)));
    m_filling = false;
}

// Reads the report list under the two filters, selects the report with the given id and loads it,
// unless changes are pending. When that id is not positive or not listed, the first report is
// selected; an empty list gives index -1 and loads the empty report 0.
void TFFReport::readReports(int select)
{
    TFBODictionary* dict = FBODictionary();
    const int category = cbCategorieFiltru->currentData().isValid() ? cbCategorieFiltru->currentData().toInt() : -1;
    m_filling = true;
    cbRapoarte->clear();
    // Each filter is switched off inside the query by its own value: mine = 0 accepts the reports
    // of any user, and c = -1 any category. The left join keeps the reports without a category,
    // which are then listed without the name in parentheses.
    const auto rs = RequireProgramConnection().select(
        QStringLiteral("select R.IdReport, R.Name, C.Name from Rep_Report R "
                       "left join Rep_Category C on C.IdCategory = R.IdCategory "
                       "where (:mine = 0 or R.IdOperator = :u) and (:c = -1 or R.IdCategory = :c) "
                       "order by R.Name, R.IdReport"),
        pv::db::params({{QStringLiteral("mine"), chkDoarAleMele->isChecked() ? 1 : 0},
                        {QStringLiteral("u"), dict ? dict->UserId : 0},
                        {QStringLiteral("c"), category}}));
    int index = rs.rowCount() > 0 ? 0 : -1;
    for (const auto& r : rs.rows) {
        cbRapoarte->addItem(r.value(2).isNull() ? r.value(1).toString()
                                                : r.value(1).toString() + QStringLiteral(" (") + r.value(2).toString()
                                                      + QLatin1Char(')'),
                            r.value(0));
        if (select > 0 && r.value(0).toInt() == select)
            index = cbRapoarte->count() - 1;
    }
    // Done while m_filling is still raised, so reportChosen does not react. The load is made
    // explicitly below, and only for an unmodified form.
    cbRapoarte->setCurrentIndex(index);
    m_filling = false;
    // A report being edited stays loaded while the list's filter changes.
    if (!m_modified) {
        m_shownIndex = index;
        loadReport(index >= 0 ? cbRapoarte->currentData().toInt() : 0);
    } else {
        m_shownIndex = select > 0 ? index : -1;
    }
}

// Runs for the user's choice only. With changes pending, the box is put back on m_shownIndex, so
// the list does not name a report other than the one being edited.
void TFFReport::reportChosen()
{
    if (m_filling)
        return;
    if (m_modified) {
        ShowMessage(QString::fromLatin1(NotWhileModified), MessageKind::Warning);
        // Resetting the index raises the same signal again; without the flag the warning would be
        // shown a second time.
        m_filling = true;
        cbRapoarte->setCurrentIndex(m_shownIndex);
        m_filling = false;
        return;
    }
    m_shownIndex = cbRapoarte->currentIndex();
    loadReport(cbRapoarte->currentIndex() >= 0 ? cbRapoarte->currentData().toInt() : 0);
}

// Replaces everything on the screen with the stored report; 0 stands for a new one and gives an
// empty form. The fields must be read before readTree, which narrows the tree by the first of
// them, and m_reportId must be set before readFilters, which queries by it.
void TFFReport::loadReport(int id)
{
    m_reportId = id;
    m_fields.clear();
    m_conditions.clear();
    edtNumeRaport->clear();
    cbCategorie->setCurrentIndex(0);
    auto& con = RequireProgramConnection();
    if (id > 0) {
        const auto head = con.select(QStringLiteral("select Name, IdCategory from Rep_Report where IdReport = :r"),
                                     pv::db::params({{QStringLiteral("r"), id}}));
        if (!head.isEmpty()) {
            edtNumeRaport->setText(head.rows[0].value(0).toString());
            // A null category, or one no longer in the box, selects the empty entry at index 0.
            const int c = cbCategorie->findData(head.rows[0].value(1));
            cbCategorie->setCurrentIndex(head.rows[0].value(1).isNull() || c < 0 ? 0 : c);
        }
        // The chosen fields in the numeric order of their keys, as they run.
        const auto rs = con.select(
            QStringLiteral("select R.IdRepField, R.IdField, R.IdViewLink, L.IdMasterLink, R.Caption, R.Aggregate "
                           "from Rep_ReportField R inner join Rep_ViewLink L on L.IdViewLink = R.IdViewLink "
                           "where R.IdReport = :r order by R.IdField, R.IdViewLink"),
            pv::db::params({{QStringLiteral("r"), id}}));
        // The aggregate is trimmed and upper-cased to match the entries of cbAgregat: " sum " is
        // held as "SUM". A null becomes an empty text, meaning no aggregate.
        for (const auto& r : rs.rows)
            m_fields.append({r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt(), r.value(3).toInt(),
                             r.value(4).toString(), r.value(5).toString().trimmed().toUpper()});
    }
    showFields();
    readTree();
    readFilters();
    // Comes last, so that a change marked while the controls were being refilled does not count as
    // the user's.
    setModified(false);
}

// Lists the filters of the current report, with the id as the entry's data and the text beside it.
// The first entry added becomes current by itself, so the first filter is shown unless select
// names another. Without filters the memo is emptied and loadConditions leaves the grid empty.
void TFFReport::readFilters(int select)
{
    m_filling = true;
    cbFiltre->clear();
    const auto rs = RequireProgramConnection().select(
        QStringLiteral("select IdFilter, Name, Value from Rep_Filter where IdReport = :r order by IdFilter"),
        pv::db::params({{QStringLiteral("r"), m_reportId}}));
    for (const auto& r : rs.rows) {
        cbFiltre->addItem(r.value(1).toString(), r.value(0));
        cbFiltre->setItemData(cbFiltre->count() - 1, r.value(2), Qt::UserRole + 1);
        if (select > 0 && r.value(0).toInt() == select)
            cbFiltre->setCurrentIndex(cbFiltre->count() - 1);
    }
    memoFiltru->setPlainText(cbFiltre->currentData(Qt::UserRole + 1).toString());
    m_filling = false;
    loadConditions();
}

// Replaces m_conditions with those stored for the current filter, so conditions not yet saved are
// dropped. The join supplies the caption shown in the grid, which the condition's own row does not
// hold.
void TFFReport::loadConditions()
{
    m_conditions.clear();
    if (cbFiltre->currentIndex() >= 0) {
        const auto rs = RequireProgramConnection().select(
            QStringLiteral("select C.IdFilterField, C.IdField, C.IdViewLink, F.Caption, C.IdOperator, C.FieldValue "
                           "from Rep_FilterField C inner join Rep_ViewField F on F.IdField = C.IdField "
                           "where C.IdFilter = :f order by C.IdFilterField"),
            pv::db::params({{QStringLiteral("f"), cbFiltre->currentData()}}));
        for (const auto& r : rs.rows)
            m_conditions.append({r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt(), r.value(3).toString(),
                                 r.value(4).toInt(), r.value(5).toString()});
    }
    showConditions();
}

// Rebuilds the grid from m_fields in the same order. Row r always has to show m_fields[r], because
// the handlers and removeField use the row number as the index; call this after any change in the
// number or order of the fields.
void TFFReport::showFields()
{
    grdCampuriRaport->setRowCount(0);
    for (const auto& f : m_fields) {
        const int r = grdCampuriRaport->rowCount();
        grdCampuriRaport->insertRow(r);
        grdCampuriRaport->setItem(r, 0, reportReadOnlyItem(f.caption));
        grdCampuriRaport->setItem(r, 1, reportReadOnlyItem(f.aggregate));
    }
    // The last row becomes current, so a field just added can be given its aggregate at once.
    if (!m_fields.isEmpty())
        grdCampuriRaport->setCurrentCell(grdCampuriRaport->rowCount() - 1, 0);
}

// The same rule as for the fields: row r shows m_conditions[r]. The operator's name comes from
// cbOperator; an id not found there gives index -1 and an empty text. The last condition becomes
// current, which brings its operator and value into the boxes for editing.
void TFFReport::showConditions()
{
    grdConditii->setRowCount(0);
    for (const auto& c : m_conditions) {
        const int r = grdConditii->rowCount();
        grdConditii->insertRow(r);
        grdConditii->setItem(r, 0, reportReadOnlyItem(c.caption));
        grdConditii->setItem(r, 1, reportReadOnlyItem(cbOperator->itemText(cbOperator->findData(c.idOperator))));
        grdConditii->setItem(r, 2, reportReadOnlyItem(c.value));
    }
    if (!m_conditions.isEmpty())
        grdConditii->setCurrentCell(grdConditii->rowCount() - 1, 0);
}

// Shows links as branches and their visible fields as leaves. The first chosen field decides the
// hierarchy: if its master link is 7, only links with IdMasterLink 7 are read. With no field
// chosen the master is 0 and every hierarchy is offered, so taking off the last field opens the
// tree again.
void TFFReport::readTree()
{
    // Once a field is chosen only its hierarchy is offered.
    const int master = m_fields.isEmpty() ? 0 : m_fields.first().idMasterLink;
    // The tree is kept while the master stays the same, which saves the queries and leaves the
    // user's place in it undisturbed. Setting m_treeMaster to a value no master has, as Save does
    // with -1, forces a new read.
    if (master == m_treeMaster && treeCampuri->topLevelItemCount() > 0)
        return;
    m_treeMaster = master;
    // Deletes the tree's items. A caller holding a pointer to one, as addField does, must be done
    // with it before calling this method.
    treeCampuri->clear();
    auto& con = RequireProgramConnection();
    const auto links = con.select(
        QStringLiteral("select L.IdViewLink, coalesce(L.IdViewLinkParent, 0), V.Name, L.IdMasterLink, L.IdView, "
                       "L.ParentHistory from Rep_ViewLink L inner join Rep_View V on V.IdView = L.IdView "
                       "where (:m = 0 or L.IdMasterLink = :m) order by L.IdViewLink"),
        pv::db::params({{QStringLiteral("m"), master}}));
    const auto fields = con.select(QStringLiteral("select IdField, IdView, Caption from Rep_ViewField "
                                                  "where IsVisible = 1 order by Caption, IdField"));
    QHash<int, QTreeWidgetItem*> items;
    // The 5 is the position of ParentHistory in the select above, and must follow any change to
    // its columns. Parents have to come first, because each child looks its parent up among the
    // items already made.
    const auto rows = DesignerLinksParentsFirst(links, 5);
    for (const auto& r : rows) {
        const int id = r.value(0).toInt();
        // A link without a parent was given 0 by the coalesce, which is not found in items and
        // yields null: such a link goes to the top level.
        QTreeWidgetItem* parent = items.value(r.value(1).toInt());
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treeCampuri);
        item->setText(0, r.value(2).toString());
        item->setData(0, RoleKind, 1);
        item->setData(0, RoleId, id);
        item->setData(0, RoleLink, id);
        item->setData(0, RoleMaster, r.value(3));
        items.insert(id, item);
        // The fields belong to a view, not to a link, so a view reached through two links lists
        // them under both. RoleLink is then the only difference between the two copies.
        for (const auto& f : fields.rows)
            if (f.value(1) == r.value(4) || f.value(1).toInt() == r.value(4).toInt()) {
                auto* field = new QTreeWidgetItem(item);
                field->setText(0, f.value(2).toString());
                field->setData(0, RoleKind, 0);
                field->setData(0, RoleId, f.value(0));
                field->setData(0, RoleLink, id);
                field->setData(0, RoleMaster, r.value(3));
            }
    }
    treeCampuri->expandAll();
}

// Adds the field of a tree row to the report. A missing row or a link row is ignored, so a double
// click on a branch adds nothing. The item is read completely before readTree, which may delete
// it.
void TFFReport::addField(QTreeWidgetItem* item)
{
    if (!item || item->data(0, RoleKind).toInt() != 0)
        return;
    const int field = item->data(0, RoleId).toInt();
    const int link = item->data(0, RoleLink).toInt();
    // A field is chosen once from a link.
    for (const auto& f : m_fields)
        if (f.idField == field && f.idViewLink == link)
            return;
    // The leading 0 marks a field with no row in the database yet; Save gives it an id and inserts
    // it.
    m_fields.append({0, field, link, item->data(0, RoleMaster).toInt(), item->text(0), QString()});
    showFields();
    setModified(true);
    readTree();
}

// Takes the field off the list only; its stored row goes at the next Save, which deletes the rows
// whose ids are no longer held. A call with no row selected arrives as -1 and is ignored.
void TFFReport::removeField(int row)
{
    if (row < 0 || row >= m_fields.size())
        return;
    m_fields.removeAt(row);
    showFields();
    setModified(true);
    readTree();
}

// Unlike addField it accepts the same field more than once, which allows a range such as from one
// value up to another. The condition starts with the first operator and an empty value, and its id
// of 0 makes Save insert it. The tree is not narrowed by conditions.
void TFFReport::addCondition(QTreeWidgetItem* item)
{
    if (!item || item->data(0, RoleKind).toInt() != 0)
        return;
    m_conditions.append({0, item->data(0, RoleId).toInt(), item->data(0, RoleLink).toInt(), item->text(0),
                         cbOperator->count() > 0 ? cbOperator->itemData(0).toInt() : 0, QString()});
    showConditions();
    setModified(true);
}

void TFFReport::removeCondition(int row)
{
    if (row < 0 || row >= m_conditions.size())
        return;
    m_conditions.removeAt(row);
    showConditions();
    setModified(true);
}

// Wraps the selected part of the filter text: a = 1 or b = 2 becomes (a = 1 or b = 2), which
// matters when an "and" follows. Nothing happens without a selection or for a user whose memo is
// read-only.
void TFFReport::parenthesize()
{
    if (memoFiltru->isReadOnly())
        return;
    QTextCursor c = memoFiltru->textCursor();
    if (!c.hasSelection())
        return;
    // Inserting replaces the selection. selectedText holds line breaks as paragraph separators,
    // which insertText turns back into separate lines.
    c.insertText(QLatin1Char('(') + c.selectedText() + QLatin1Char(')'));
    setModified(true);
}

// Prepares an empty report without writing anything; m_reportId stays 0 until Save inserts the
// row. The selection is cleared under m_filling, since reportChosen would otherwise load on its
// own.
void TFFReport::newReport()
{
    if (m_modified) {
        ShowMessage(QString::fromLatin1(NotWhileModified), MessageKind::Warning);
        return;
    }
    m_filling = true;
    cbRapoarte->setCurrentIndex(-1);
    m_filling = false;
    m_shownIndex = -1;
    loadReport(0);
    edtNumeRaport->setFocus();
}

// Writes the report, its fields, its current filter and that filter's conditions in one
// transaction, then reads everything back. Returns true only after the commit; a blank name or an
// exception is shown to the user and gives false, with the form still marked modified.
bool TFFReport::Save()
{
    const QString name = edtNumeRaport->text().trimmed();
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("Introduceti numele raportului!"), MessageKind::Warning);
        return false;
    }
    auto& con = RequireProgramConnection();
    TFBODictionary* dict = FBODictionary();
    int id = m_reportId;
    // A value of 0 means the report has no filter yet. One is created further down only when there
    // are conditions to put in it.
    int filter = cbFiltre->currentIndex() >= 0 ? cbFiltre->currentData().toInt() : 0;
    try {
        pv::db::TransactionScope tran(con);
        const QVariant category = cbCategorie->currentData();
        if (id <= 0) {
            id = pv::GetNextId(QStringLiteral("Rep_Report"));
            // The user is written only at the insert. The update leaves IdOperator alone, so a
            // report still counts as its creator's under "Doar rapoartele mele" after someone else
            // saves it. A missing category is bound as a null of integer type.
            con.execute(QStringLiteral("insert into Rep_Report (IdReport, Name, IdOperator, IdCategory) "
                                       "values (:r, :n, :u, :c)"),
                        pv::db::params({{QStringLiteral("r"), id},
                                        {QStringLiteral("n"), name},
                                        {QStringLiteral("u"), dict ? dict->UserId : 0},
                                        {QStringLiteral("c"), category.isValid() ? category : QVariant(QMetaType(QMetaType::Int))}}));
        } else {
            con.execute(QStringLiteral("update Rep_Report set Name = :n, IdCategory = :c where IdReport = :r"),
                        pv::db::params({{QStringLiteral("r"), id},
                                        {QStringLiteral("n"), name},
                                        {QStringLiteral("c"), category.isValid() ? category : QVariant(QMetaType(QMetaType::Int))}}));
        }
        // The fields: those taken off go, the others are written as chosen.
        QList<int> kept;
        // Fields with a positive id came from the database. With rows 4, 5 and 6 stored and 4 and
        // 6 still on the list, only 5 is deleted below; for a new report nothing is stored and
        // nothing goes.
        for (const auto& f : m_fields)
            if (f.idRepField > 0)
                kept << f.idRepField;
        const auto old = con.select(QStringLiteral("select IdRepField from Rep_ReportField where IdReport = :r"),
                                    pv::db::params({{QStringLiteral("r"), id}}));
        for (const auto& r : old.rows)
            if (!kept.contains(r.value(0).toInt()))
                con.execute(QStringLiteral("delete from Rep_ReportField where IdRepField = :f"),
                            pv::db::params({{QStringLiteral("f"), r.value(0)}}));
        // Taken by reference, so that the new id lands in m_fields itself.
        for (auto& f : m_fields) {
            if (f.idRepField <= 0) {
                f.idRepField = pv::GetNextId(QStringLiteral("Rep_ReportField"));
                con.execute(QStringLiteral("insert into Rep_ReportField (IdRepField, IdReport, IdField, IdViewLink, "
                                           "Caption, Aggregate) values (:i, :r, :f, :l, :c, :a)"),
                            pv::db::params({{QStringLiteral("i"), f.idRepField},
                                            {QStringLiteral("r"), id},
                                            {QStringLiteral("f"), f.idField},
                                            {QStringLiteral("l"), f.idViewLink},
                                            {QStringLiteral("c"), f.caption},
                                            {QStringLiteral("a"), f.aggregate}}));
            } else {
                // Only these two columns are written, because the field and link of a row on the
                // list do not change: another choice is another row.
                con.execute(QStringLiteral("update Rep_ReportField set Caption = :c, Aggregate = :a where IdRepField = :i"),
                            pv::db::params({{QStringLiteral("i"), f.idRepField},
                                            {QStringLiteral("c"), f.caption},
                                            {QStringLiteral("a"), f.aggregate}}));
            }
        }
        // The current filter: the first condition of a report without one
        // makes it.
        if (filter <= 0 && !m_conditions.isEmpty()) {
            filter = pv::GetNextId(QStringLiteral("Rep_Filter"));
            con.execute(QStringLiteral("insert into Rep_Filter (IdFilter, IdReport, Name, Value) values (:f, :r, :n, null)"),
                        pv::db::params({{QStringLiteral("f"), filter},
                                        {QStringLiteral("r"), id},
                                        {QStringLiteral("n"), QStringLiteral("Filtru")}}));
        }
        if (filter > 0) {
            // The conditions are saved as the fields were: the stored rows no longer on the list
            // are deleted first, then the rest are updated or inserted.
            QList<int> keptConditions;
            for (const auto& c : m_conditions)
                if (c.idFilterField > 0)
                    keptConditions << c.idFilterField;
            const auto oldConditions = con.select(
                QStringLiteral("select IdFilterField from Rep_FilterField where IdFilter = :f"),
                pv::db::params({{QStringLiteral("f"), filter}}));
            for (const auto& r : oldConditions.rows)
                if (!keptConditions.contains(r.value(0).toInt()))
                    con.execute(QStringLiteral("delete from Rep_FilterField where IdFilterField = :c"),
                                pv::db::params({{QStringLiteral("c"), r.value(0)}}));
            for (int i = 0; i < m_conditions.size(); ++i) {
                auto& c = m_conditions[i];
                // Decided before the id is given: afterwards the id would be positive and the new
                // condition would go to the update, which finds no row.
                const bool fresh = c.idFilterField <= 0;
                if (fresh)
                    c.idFilterField = pv::GetNextId(QStringLiteral("Rep_FilterField"));
                // One set of parameters serves both statements, so both must go on using the same
                // seven names. OrderNr counts from 1 in list order: the third condition gets 3.
                const pv::db::Params p = pv::db::params({{QStringLiteral("i"), c.idFilterField},
                                                         {QStringLiteral("f"), c.idField},
                                                         {QStringLiteral("l"), c.idViewLink},
                                                         {QStringLiteral("t"), filter},
                                                         {QStringLiteral("o"), c.idOperator},
                                                         {QStringLiteral("n"), i + 1},
                                                         {QStringLiteral("v"), c.value}});
                con.execute(fresh ? QStringLiteral("insert into Rep_FilterField (IdFilterField, IdField, IdViewLink, "
                                                   "IdFilter, IdOperator, OrderNr, FieldValue) "
                                                   "values (:i, :f, :l, :t, :o, :n, :v)")
                                  : QStringLiteral("update Rep_FilterField set IdField = :f, IdViewLink = :l, "
                                                   "IdFilter = :t, IdOperator = :o, OrderNr = :n, FieldValue = :v "
                                                   "where IdFilterField = :i"),
                                  p);
            }
            // The filter's text is the designer's alone, or the one computed
            // from the conditions.
            if (designerRight() || m_filterComputed)
                con.execute(QStringLiteral("update Rep_Filter set Value = :v where IdFilter = :f"),
                            pv::db::params({{QStringLiteral("f"), filter},
                                            {QStringLiteral("v"), memoFiltru->toPlainText().trimmed().isEmpty()
                                                                      ? QVariant(QMetaType(QMetaType::QString))
                                                                      : QVariant(memoFiltru->toPlainText())}}));
        }
        tran.commit();
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        return false;
    }
    // Has to come before readReports, which loads the report again only when the form is
    // unmodified.
    setModified(false);
    // Matches neither 0 nor a link's id, so readTree reads the tree anew.
    m_treeMaster = -1;
    readReports(id);
    // Loading a report shows its first filter. This goes back to the one just saved, which may be
    // a later one.
    if (filter > 0)
        readFilters(filter);
    return true;
}

// Asks first, then deletes the stored report with its filters, conditions and fields. A new report
// has no stored row, so there is nothing to delete. Changes pending on the form are dropped with
// the report, but only after the deletion was committed.
void TFFReport::deleteReport()
{
    if (m_reportId <= 0)
        return;
    if (ShowMessage(QStringLiteral("Stergeti raportul \"%1\"?").arg(edtNumeRaport->text()), MessageKind::Confirmation,
                    MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    auto& con = RequireProgramConnection();
    try {
        pv::db::TransactionScope tran(con);
        const pv::db::Params p = pv::db::params({{QStringLiteral("r"), m_reportId}});
        // The order matters: the first statement finds the conditions through Rep_Filter, so it
        // must run while the filters still exist. The report's own row goes last, after the rows
        // that refer to it.
        for (const char* sql : {"delete from Rep_FilterField where IdFilter in (select IdFilter from Rep_Filter where IdReport = :r)",
                                "delete from Rep_Filter where IdReport = :r",
                                "delete from Rep_ReportField where IdReport = :r",
                                "delete from Rep_Report where IdReport = :r"})
            con.execute(QString::fromLatin1(sql), p);
        tran.commit();
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        return;
    }
    setModified(false);
    readReports();
}

// Turns the conditions into filter text and puts it in the memo, replacing what was there. Without
// conditions the memo is left alone. The text is built before m_filling is raised, so an exception
// there changes neither the memo nor the flags.
void TFFReport::ComputeFilter()
{
    if (m_conditions.isEmpty())
        return;
    try {
        auto& con = RequireProgramConnection();
        const QString text = DesignerFilterText(con, currentConditions(con));
        // The text is made from the conditions' own values (quoted), so it
        // may be kept by any user; it is written with the report.
        m_filling = true;
        memoFiltru->setPlainText(text);
        m_filling = false;
        // Lets Save write this text even for a user without the designer's right. The call below
        // keeps the flag, since setModified clears it only when given false.
        m_filterComputed = true;
        setModified(true);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
    }
}

// Looks up each chosen field with its link and aggregate. The caption is then replaced by the one
// held in the report, which is stored per report and may differ from the field's own.
QList<DesignerField> TFFReport::currentFields(pv::db::Connection& con) const
{
    // As the screen lists them: the order read, then the fields added since.
    QList<DesignerField> out;
    for (const auto& f : m_fields) {
        DesignerField d = DesignerFieldOf(con, f.idField, f.idViewLink, f.aggregate);
        d.caption = f.caption;
        out << d;
    }
    return out;
}

// Keeps the order of the grid. The value is passed on as the text typed; the operator's id is
// exchanged for its operand from the database.
QList<DesignerCondition> TFFReport::currentConditions(pv::db::Connection& con) const
{
    QList<DesignerCondition> out;
    for (const auto& c : m_conditions) {
        DesignerCondition d;
        d.field = DesignerFieldOf(con, c.idField, c.idViewLink);
        d.operand = DesignerOperand(con, c.idOperator);
        d.value = c.value;
        out << d;
    }
    return out;
}

// Builds and runs the statement from the lists on the screen, then shows the result. Returns false
// without a message when no field is chosen, and with one when building or running throws. The
// grid is touched only after success, so the earlier result stays visible after an error.
bool TFFReport::Execute()
{
    // What runs is the definition as the screen shows it, saved or not.
    auto& con = RequireProgramConnection();
    pv::db::ResultSet rs;
    try {
        const auto fields = currentFields(con);
        if (fields.isEmpty())
            return false;
        // The conditions, the check box and the memo's text are all handed over, and the builder
        // chooses between the conditions and the written filter.
        const DesignerStatement st = BuildDesignerSql(con, fields, currentConditions(con),
                                                      chkFiltruCalculat->isChecked(), memoFiltru->toPlainText());
        // Kept before the run, so the text of a statement that fails is still at hand.
        m_lastSql = st.sql;
        rs = RunDesignerStatement(con, st, designerRight());
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        return false;
    }
    // Clears the old cells and titles; the size is set anew from the result, so a smaller result
    // leaves no old rows or columns behind.
    grdRezultat->clear();
    grdRezultat->setColumnCount(rs.columnCount());
    grdRezultat->setRowCount(rs.rowCount());
    QStringList titles;
    for (const auto& c : rs.columns)
        titles << c.name;
    grdRezultat->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < rs.columnCount(); ++c)
            grdRezultat->setItem(r, c, new QTableWidgetItem(reportCellText(rs.rows[r][c])));
    grdRezultat->resizeColumnsToContents();
    return true;
}

} // namespace pv::reports

#include "moc_FReport.cpp"
