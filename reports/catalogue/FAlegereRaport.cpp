/*
 * Shows the report catalogue by category, lets the user run, hide, edit or delete reports, and
 * repeats runs from the history. SetCategory starts the work: it fixes the user, shows the buttons
 * the rights allow, then reads categories and history. Choosing a category re-reads the reports,
 * and the commands act on the table's current row, whose name cell carries the report id. The full
 * rows stay in m_reportRows, where a run looks up the procedure and its options. m_filling keeps
 * the table's own filling from being taken for a user's click.
 */
#include "reports/catalogue/FAlegereRaport.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryRights.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "framework/forms/DataSetViewers.h"
#include "reports/catalogue/FConfigurareRaport.h"
#include "reports/catalogue/FRapoarteProc.h"
#include "reports/catalogue/ReportCatalogue.h"
#include "reports/tools/FReport.h"
#include "reports/tools/FViewLink.h"
#include "reports/tools/FViews.h"
#include "reports/ReportWidgets.h"

namespace pv {

namespace {

// The rights tag of "acRaportCatalog": who may change the catalogue.
constexpr int CatalogueRightTag = -4360;

} // namespace

// Builds the widgets and connects them; no data is read here. The object names matter, since
// SetCategory finds the buttons to show or hide by them.
TFFAlegereRaport::TFFAlegereRaport(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFAlegereRaport"));
    setWindowTitle(QStringLiteral("Rapoarte"));
    DesignFormStyle = TFormStyle::fsMDIChild;

    m_categories = new QListWidget(this);
    m_categories->setObjectName(QStringLiteral("grdCategorii"));
    // Column 0 holds the name, 1 the user's visible mark, 2 the active mark. The name cell also
    // carries the report id under UserRole and the description under UserRole + 1.
    m_reports = new QTableWidget(0, 3, this);
    m_reports->setObjectName(QStringLiteral("grdRapoarte"));
    m_reports->setHorizontalHeaderLabels({QStringLiteral("Rapoarte"), QStringLiteral("Vizibil"), QStringLiteral("Activ")});
    m_reports->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_reports->setSelectionMode(QAbstractItemView::SingleSelection);
    m_reports->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_showAll = new QCheckBox(QStringLiteral("Vezi toate rapoartele"), this);
    m_showAll->setObjectName(QStringLiteral("cbVeziToate"));
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("Memo1"));
    m_description->setReadOnly(true);
    m_description->setMaximumHeight(80);
    m_history = new QTableWidget(this);
    m_history->setObjectName(QStringLiteral("grdIstoric"));
    m_history->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* run = pv::reports::NamedButton(this, "btnExecuta", QStringLiteral("Executa raport"));
    auto* add = pv::reports::NamedButton(this, "btnAdauga", QStringLiteral("Adauga"));
    auto* del = pv::reports::NamedButton(this, "btnSterge", QStringLiteral("Sterge"));
    auto* close = pv::reports::NamedButton(this, "btnInchide", QStringLiteral("Inchide"));
    auto* reread = pv::reports::NamedButton(this, "btnIstoricReciteste", QStringLiteral("Reciteste"));
    auto* rerun = pv::reports::NamedButton(this, "btnIstoricExecuta", QStringLiteral("Executa"));
    auto* edit = pv::reports::NamedButton(this, "btnEditeaza", QStringLiteral("Editeaza"));
    // The query designer's reports are every user's to run.
    auto* designed = pv::reports::NamedButton(this, "btnRapoarteConfigurabile", QStringLiteral("Rapoarte configurabile"));
    connect(designed, &QPushButton::clicked, this, [this] {
        // Each click makes a new window, unlike the two designer windows below, which are kept and
        // raised again.
        auto* f = new reports::TFFReport(this);
        f->Construct();
        f->show();
        m_lastDesigned = f;
    });
    // The designer's declarations (objects and their join hierarchies) are
    // the designer's to change: their buttons show with its right.
    auto* views = pv::reports::NamedButton(this, "btnEditareView", QStringLiteral("Editare view"));
    auto* links = pv::reports::NamedButton(this, "btnEditareLegaturi", QStringLiteral("Editare legaturi"));
    connect(views, &QPushButton::clicked, this, [this] {
        // The window is made when none is remembered; otherwise the same one is brought to the
        // front.
        if (!m_lastViews) {
            auto* f = new reports::TFFViews(this);
            f->Construct();
            m_lastViews = f;
        }
        m_lastViews->show();
        m_lastViews->raise();
    });
    connect(links, &QPushButton::clicked, this, [this] {
        if (!m_lastViewLinks) {
            auto* f = new reports::TFFViewLink(this);
            f->Construct();
            m_lastViewLinks = f;
        }
        m_lastViewLinks->show();
        m_lastViewLinks->raise();
    });
    connect(add, &QPushButton::clicked, this, [this] { EditReport(true); });
    connect(edit, &QPushButton::clicked, this, [this] { EditReport(false); });
    connect(run, &QPushButton::clicked, this, [this] { RunCurrentReport(); });
    connect(m_reports, &QTableWidget::cellDoubleClicked, this, [this] { RunCurrentReport(); });
    connect(del, &QPushButton::clicked, this, [this] { DeleteCurrentReport(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(reread, &QPushButton::clicked, this, [this] { ReadHistory(); });
    connect(rerun, &QPushButton::clicked, this, [this] { RunHistoryRow(m_history->currentRow()); });
    // This also fires when readCategories selects the first category, which is how the first list
    // of reports gets read.
    connect(m_categories, &QListWidget::currentRowChanged, this, [this] { ReadReports(); });
    connect(m_showAll, &QCheckBox::toggled, this, [this] { ReadReports(); });
    connect(m_reports, &QTableWidget::currentCellChanged, this, [this](int row) {
        // While the table is emptied or has no choice the row is -1, and the description is
        // cleared.
        m_description->setPlainText(row >= 0 && row < m_reports->rowCount()
                                        ? m_reports->item(row, 0)->data(Qt::UserRole + 1).toString()
                                        : QString());
    });
    connect(m_reports, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Only a user's click on the visible mark goes on. Filling the table changes items as
        // well, and without the m_filling test each new row would write its mark back and start
        // another read.
        if (m_filling || item->column() != 1)
            return;
        // The id is taken from column 0, because the mark's own item does not carry it.
        const int id = m_reports->item(item->row(), 0)->data(Qt::UserRole).toInt();
        setVisibleMark(id, item->checkState() == Qt::Checked);
        // With "Vezi toate rapoartele" off, the report just unticked leaves the list at this read.
        ReadReports();
    });

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Categorii rapoarte"), this));
    left->addWidget(m_categories);
    auto* middle = new QVBoxLayout;
    middle->addWidget(m_reports, 1);
    middle->addWidget(m_showAll);
    middle->addWidget(m_description);
    auto* buttons = new QHBoxLayout;
    for (auto* b : {run, add, edit, del})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(views);
    buttons->addWidget(links);
    buttons->addWidget(designed);
    buttons->addWidget(close);
    middle->addLayout(buttons);
    auto* historyButtons = new QHBoxLayout;
    historyButtons->addWidget(reread);
    historyButtons->addWidget(rerun);
    historyButtons->addStretch();
    auto* historyBox = new QVBoxLayout;
    historyBox->addWidget(new QLabel(QStringLiteral("Istoric"), this));
    historyBox->addWidget(m_history, 1);
    historyBox->addLayout(historyButtons);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(middle, 2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 2);
    v->addLayout(historyBox, 1);
    resize(1000, 700);
}

// Gives the answer used for the buttons, the inactive reports and the checks before editing or
// deleting. With no dictionary nobody may edit.
bool TFFAlegereRaport::CanEditCatalogue() const
{
    TFBODictionary* dict = FBODictionary();
    if (!dict)
        return false;
    // A right of the catalogue's command, never a user id: the administrators'
    // group has it like any other command.
    return dict->rights().GetUserActionRight(CatalogueRightTag) >= 1;
}

void TFFAlegereRaport::FormShow()
{
    TFFBaseForm::FormShow();
    // If the box was ticked, clearing it fires toggled and the reports are read again.
    m_showAll->setChecked(false);
}

// Call this before anything is read: it sets m_userId, which the visible marks, the permissions
// and the history all depend on.
void TFFAlegereRaport::SetCategory(const QString& caption)
{
    QString text = caption;
    // The mnemonic mark is dropped because the text is compared with category names: "&Stocuri"
    // must become "Stocuri".
    text.remove(QLatin1Char('&'));
    // This caption differs from the name its category is looked up by, so it is translated here.
    if (text == QLatin1String("Ob inventar/materiale"))
        text = QStringLiteral("Stocuri");
    // "Rapoarte" names the whole catalogue and not a category, so no name is kept for it.
    m_category = (text == QLatin1String("Rapoarte")) ? QString() : text;
    TFBODictionary* dict = FBODictionary();
    m_userId = dict ? dict->UserId : 0;
    const bool editor = CanEditCatalogue();
    for (const char* name : {"btnSterge", "btnAdauga", "btnEditeaza"})
        findChild<QPushButton*>(QString::fromLatin1(name))->setVisible(editor);
    // The active mark concerns editors only, as other users are given active reports alone.
    m_reports->setColumnHidden(2, !editor);
    const bool designer = reports::HasDesignerRight();
    for (const char* name : {"btnEditareView", "btnEditareLegaturi"})
        findChild<QPushButton*>(QString::fromLatin1(name))->setVisible(designer);
    readCategories();
    ReadHistory();
}

void TFFAlegereRaport::readCategories()
{
    const auto rows = RequireProgramConnection().select(
        QStringLiteral("select REPORTCATEGORYID, NAME from QIV_REP_REPORTCATEGORY "
                       "where (:c = '' or NAME = :c) order by NAME"),
        pv::db::params({{QStringLiteral("c"), m_category}}));
    m_categories->clear();
    for (const auto& r : rows.rows) {
        auto* item = new QListWidgetItem(r.value(1).toString(), m_categories);
        item->setData(Qt::UserRole, r.value(0));
    }
    // The list was just cleared, so choosing row 0 is a change and its signal reads the reports.
    // With no category there is no signal, and ReadReports is called directly to empty the table.
    if (m_categories->count() > 0)
        m_categories->setCurrentRow(0);
    else
        ReadReports();
}

// Reads the reports of the current category, drops those the user may not run, and fills the table
// with the visible ones, or with all of them when the box is ticked. The previous choice is kept
// if it is still listed.
void TFFAlegereRaport::ReadReports()
{
    QListWidgetItem* cat = m_categories->currentItem();
    const bool admin = CanEditCatalogue();
    // A row in the NOTVISIBLE table means hidden, and its absence visible, so a new report shows
    // for everyone without any mark. The user test belongs in the join condition: moved to the
    // where clause it would lose the reports that have no mark. Inactive reports come only with
    // :admin = 1, and -1 stands for no chosen category.
    m_reportRows = RequireProgramConnection().select(
        QStringLiteral("select R.REPORTID, R.NAME, R.PROCEDURENAME, R.Description, R.CheckActive, R.IsActiv, "
                       "R.IsNotSort, case when H.REPORTID is null then 1 else 0 end as Visible, R.ISCRYSTAL, R.CRYSTALFILE "
                       "from QIV_REP_REPORT R left join QIV_REP_REPORT_USER_NOTVISIBLE H on H.REPORTID = R.REPORTID "
                       "and H.IDPERSOANA = :u where R.REPORTCATEGORYID = :c and (R.IsActiv = 1 or :admin = 1) "
                       "order by R.NAME"),
        pv::db::params({{QStringLiteral("u"), m_userId},
                        {QStringLiteral("c"), cat ? cat->data(Qt::UserRole).toInt() : -1},
                        {QStringLiteral("admin"), admin ? 1 : 0}}));
    // Only the reports the user's rights permit are listed at all.
    const QSet<int> permitted = PermittedReports();
    m_reportRows.rows.erase(std::remove_if(m_reportRows.rows.begin(), m_reportRows.rows.end(),
                                           [&](const auto& r) { return !permitted.contains(r.value(0).toInt()); }),
                            m_reportRows.rows.end());
    // Must be read before the table is emptied, since that loses the current row.
    const int keep = CurrentReportId();
    m_filling = true;
    m_reports->setRowCount(0);
    for (const auto& r : m_reportRows.rows) {
        const bool visible = r.value(7).toInt() == 1;
        // Hidden reports are skipped in the table but stay in m_reportRows, so the two can differ
        // in row numbers. With the second of three reports hidden, the third is row 1 in the table
        // and index 2 in m_reportRows. Match them by id, never by position.
        if (!visible && !m_showAll->isChecked())
            continue;
        const int row = m_reports->rowCount();
        m_reports->insertRow(row);
        auto* name = new QTableWidgetItem(r.value(1).toString());
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        name->setData(Qt::UserRole, r.value(0));
        name->setData(Qt::UserRole + 1, r.value(3));
        auto* vis = new QTableWidgetItem;
        // The mark can be ticked but not typed into. The active mark below lacks the checkable
        // flag, so it only displays.
        vis->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        vis->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
        auto* act = new QTableWidgetItem;
        act->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        act->setCheckState(r.value(5).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
        m_reports->setItem(row, 0, name);
        m_reports->setItem(row, 1, vis);
        m_reports->setItem(row, 2, act);
        // The cells are set before the row is chosen, because the change handler reads the
        // description from column 0.
        if (r.value(0).toInt() == keep)
            m_reports->setCurrentCell(row, 0);
    }
    // The earlier choice is no longer listed, or there was none, so the first report is taken.
    if (m_reports->currentRow() < 0 && m_reports->rowCount() > 0)
        m_reports->setCurrentCell(0, 0);
    m_filling = false;
}

// Removes any former mark, then stores one only for a hidden report. Deleting first means that
// hiding a report twice still leaves a single row.
void TFFAlegereRaport::setVisibleMark(int reportId, bool visible)
{
    auto& con = RequireProgramConnection();
    const auto p = pv::db::params({{QStringLiteral("r"), reportId}, {QStringLiteral("u"), m_userId}});
    con.execute(QStringLiteral("delete from QIV_REP_REPORT_USER_NOTVISIBLE where REPORTID = :r and IDPERSOANA = :u"), p);
    if (!visible)
        con.execute(QStringLiteral("insert into QIV_REP_REPORT_USER_NOTVISIBLE (REPORTID, IDPERSOANA) values (:r, :u)"), p);
}

int TFFAlegereRaport::CurrentReportId() const
{
    const int row = m_reports->currentRow();
    // 0 stands for no current report; callers test for it.
    return row >= 0 && m_reports->item(row, 0) ? m_reports->item(row, 0)->data(Qt::UserRole).toInt() : 0;
}

QSet<int> TFFAlegereRaport::PermittedReports() const
{
    TFBODictionary* dict = FBODictionary();
    // The rights depend on the user and on the host location, which is 0 when there is no
    // dictionary.
    return reports::PermittedReports(RequireProgramConnection(), m_userId, dict ? dict->GetHostLocation() : 0);
}

// Opens the run window for the current report and returns it, or null when nothing is chosen, the
// right is missing or the parameters cannot be loaded. RunHistoryRow uses the returned window to
// put the old filters in.
TFFRapoarteProc* TFFAlegereRaport::RunCurrentReport()
{
    const int id = CurrentReportId();
    // The rights are read again: they may have changed since the list was.
    if (id > 0 && !PermittedReports().contains(id)) {
        ShowMessage(QStringLiteral("Nu aveti dreptul sa rulati raportul \"")
                        + m_reports->item(m_reports->currentRow(), 0)->text() + QStringLiteral("\"!"),
                    MessageKind::Error);
        return nullptr;
    }
    // The table holds only what is shown, so the procedure name and options are looked up by id in
    // the rows last read.
    for (const auto& r : m_reportRows.rows) {
        if (r.value(0).toInt() != id)
            continue;
        auto* f = new TFFRapoarteProc(this);
        f->Construct();
        // The window must know its report before LoadProcedureParams is called. The last two
        // arguments are the CheckActive and IsNotSort marks.
        f->SetReport(id, r.value(2).toString(), r.value(1).toString(), r.value(3).toString(), r.value(4).toInt() == 1,
                     r.value(6).toInt() == 1);
        // Only reports marked ISCRYSTAL are given their CRYSTALFILE.
        if (r.value(8).toInt() == 1)
            f->SetReportFile(r.value(9).toString());
        try {
            f->LoadProcedureParams();
        } catch (const std::exception& e) {
            // The window has not been shown yet, so it is deleted here rather than left hidden
            // under this form.
            delete f;
            ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
            return nullptr;
        }
        f->show();
        m_lastForm = f;
        return f;
    }
    return nullptr;
}

void TFFAlegereRaport::ReadHistory()
{
    // The rows are kept after display, since RunHistoryRow reads columns that the table does not
    // show.
    m_historyRows = reports::ReadHistory(RequireProgramConnection(), m_userId, CanEditCatalogue());
    m_history->clear();
    // clear() removed the header texts too, so the labels are set again at each read.
    m_history->setColumnCount(5);
    m_history->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Raport"), QStringLiteral("Filtre"),
                                          QStringLiteral("Persoana"), QStringLiteral("Rezultat")});
    m_history->setRowCount(m_historyRows.rowCount());
    for (int r = 0; r < m_historyRows.rowCount(); ++r) {
        const auto& row = m_historyRows.rows[r];
        m_history->setItem(r, 0, new QTableWidgetItem(row.value(0).toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
        // Columns 1 to 3 match the query's columns, but the result in table column 4 comes from
        // query column 5.
        for (int c = 1; c < 4; ++c)
            m_history->setItem(r, c, new QTableWidgetItem(row.value(c).toString()));
        m_history->setItem(r, 4, new QTableWidgetItem(row.value(5).toString()));
    }
}

// Repeats a run from the history. It works through the screen: it selects the report's category
// and row, starts the report as the run button would, then applies the stored filters.
TFFRapoarteProc* TFFAlegereRaport::RunHistoryRow(int row)
{
    // The table gives -1 when no row is chosen.
    if (row < 0 || row >= m_historyRows.rowCount())
        return nullptr;
    const auto& h = m_historyRows.rows[row];
    // Column 7 holds the report's id in the catalogue, and null means that it is no longer there.
    if (h.value(7).isNull()) {
        ShowMessage(QStringLiteral("Raportul \"") + h.value(1).toString()
                        + QStringLiteral("\" nu mai exista in catalog (a fost sters sau redenumit)!"),
                    MessageKind::Warning);
        return nullptr;
    }
    // Locate the report's category and the report itself.
    for (int i = 0; i < m_categories->count(); ++i)
        if (m_categories->item(i)->data(Qt::UserRole).toInt() == h.value(8).toInt())
            m_categories->setCurrentRow(i);
    // The report may be one the user has hidden, and hidden reports have no row until the box is
    // ticked. The tick itself reads the list again.
    if (!m_showAll->isChecked())
        m_showAll->setChecked(true);
    for (int r = 0; r < m_reports->rowCount(); ++r)
        if (m_reports->item(r, 0)->data(Qt::UserRole).toInt() == h.value(7).toInt())
            m_reports->setCurrentCell(r, 0);
    // The selection can miss: the report may be inactive or no longer permitted, or its category
    // may not be listed on this screen. Without this test some other report would be run with
    // these filters.
    if (CurrentReportId() != h.value(7).toInt()) {
        ShowMessage(QStringLiteral("Raportul \"") + h.value(1).toString() + QStringLiteral("\" nu este disponibil!"),
                    MessageKind::Warning);
        return nullptr;
    }
    TFFRapoarteProc* f = RunCurrentReport();
    // A refused or failed run has already shown its message, so there is only a null to pass on.
    if (f)
        f->ApplyHistoryFilters(h.value(2).toString(), h.value(6).toInt());
    return f;
}

// Opens the editor for a new report or for the current one. The right is checked here too, not
// just through the hidden buttons.
void TFFAlegereRaport::EditReport(bool add)
{
    if (!CanEditCatalogue())
        return;
    // The editor takes id 0 as a new report.
    const int id = add ? 0 : CurrentReportId();
    if (!add && id <= 0)
        return;
    QListWidgetItem* cat = m_categories->currentItem();
    TFFConfigurareRaport editor(id, cat ? cat->data(Qt::UserRole).toInt() : 0, this);
    if (RunModal(editor) == QDialog::Accepted) {
        ReadReports();
        // Selects the report just saved. If it is not in the current list, no row matches and the
        // choice made by ReadReports stands.
        for (int r = 0; r < m_reports->rowCount(); ++r)
            if (m_reports->item(r, 0)->data(Qt::UserRole).toInt() == editor.ReportId())
                m_reports->setCurrentCell(r, 0);
    }
}

void TFFAlegereRaport::DeleteCurrentReport()
{
    const int id = CurrentReportId();
    // Nothing happens without a chosen report or without the editing right.
    if (id <= 0 || !CanEditCatalogue())
        return;
    const QString name = m_reports->item(m_reports->currentRow(), 0)->text();
    // Any answer but Yes, such as closing the question, keeps the report.
    if (ShowMessage(QStringLiteral("Stergeti raportul \"") + name + QStringLiteral("\"?"), MessageKind::Confirmation,
                    MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    auto& con = RequireProgramConnection();
    const auto p = pv::db::params({{QStringLiteral("r"), id}});
    // The four deletes are committed together, so that a report does not lose its parameters and
    // stay in the catalogue.
    pv::db::TransactionScope tran(con);
    // The rows that carry the report's id go first and the report itself last.
    con.execute(QStringLiteral("delete from QIV_REP_PARAM where REPORTID = :r"), p);
    con.execute(QStringLiteral("delete from QIV_REP_REPORT_ACTION where ReportId = :r"), p);
    con.execute(QStringLiteral("delete from QIV_REP_REPORT_USER_NOTVISIBLE where REPORTID = :r"), p);
    con.execute(QStringLiteral("delete from QIV_REP_REPORT where REPORTID = :r"), p);
    tran.commit();
    // The deleted report's id is no longer found, so the first remaining report becomes current.
    ReadReports();
}

} // namespace pv

#include "moc_FAlegereRaport.cpp"
