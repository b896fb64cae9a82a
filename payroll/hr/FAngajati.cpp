/*
 * Builds the employee file from a table of pages and grids, adds record panels for the personal
 * data, the contract annex and the medical certificate, and links them to the business object. The
 * constructor creates controls with data sources that are still empty; FormCreate later finds
 * those sources by name and gives them their data sets. Changing the page saves pending changes
 * first and then has the business object prepare the data of the new page. County and town lists
 * are private cursors filtered by the current record, so the dictionary's shared lists stay
 * unfiltered.
 */
#include "payroll/hr/FAngajati.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/DictionaryLookups.h"
#include "framework/data/QivError.h"
#include "framework/forms/FBaseForm.h"
#include "framework/data/Resource.h"
#include "payroll/hr/BOAngajati.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/DBGrid.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DataSource.h"
#include "payroll/setup/SetupForms.h"

namespace pv {

namespace {

// A column of a detail grid: a lookup list of the object (`list`, its key
// and shown field) or a check box storing 1 / 0, else a plain cell (dates
// get the grid's calendar by their type).
struct ColDef {
    // Also the name by which FormCreate finds the column again to attach its lookup list.
    const char* field;
    const char* title;
    // Name of a set of the business object. Null means that the column gets no lookup.
    const char* list = nullptr;
    // The defaults suit lists keyed by IdElemDic that show Nume. Lists with other columns name
    // them, as the calendar does with IdCalendar and Denumire.
    const char* key = "IdElemDic";
    const char* shown = "Nume";
    bool check = false;
};

struct GridDef {
    // Goes into the names of the grid and its data source, and FormCreate passes it to the
    // business object's Set, so it must match a set there exactly.
    const char* set;
    QList<ColDef> cols; // none: every visible field
    // Set for lists that are edited elsewhere, such as the annexes, whose fields are on a panel
    // beside the grid.
    bool readOnly = false;
};

struct PageDef {
    // Becomes the widget's object name. The panel builders, the buttons and PageChanging look
    // pages up by this text, so renaming one here means renaming it there too.
    const char* name;
    const char* caption;
    // Stacked from top to bottom on the page in this order.
    QList<GridDef> grids;
};

// Shortens the tables below: the lookup members keep their defaults, and the null list keeps
// FormCreate from attaching a lookup to a check box.
ColDef Check(const char* field, const char* title)
{
    ColDef c{field, title};
    c.check = true;
    return c;
}

// Shared by the four deduction pages, which all show the set RetineriPlanificate. PageChanging
// tells the business object which kind of deduction the opened page stands for.
const QList<ColDef>& deductionCols()
{
    static const QList<ColDef> cols = {{"IdTipRetinere", "Tip", "qTipRetinere"}, {"DataInceput", "Data inceput"},
        {"DataSfarsit", "Data sfarsit"}, {"SumaTotala", "Suma totala"}, {"SumaLunara", "Suma lunara"},
        {"LimitaLunara", "Limita lunara"}, Check("IsLimitaProcent", "Limita %"),
        {"IdBeneficiar", "Beneficiar", "qBeneficiar", "IdFirma", "Nume"}, Check("IsActiv", "Activ"),
        {"Observatii", "Observatii"}};
    return cols;
}

// Shared by the bonus and the other-entitlement pages, which both show BonusuriPlanificate and are
// told apart in PageChanging.
const QList<ColDef>& bonusCols()
{
    static const QList<ColDef> cols = {{"IdTipBonus", "Tip", "qTipBonus"},
        {"IdTipFrecv", "Frecventa", "qFrecventaBonus"}, {"DataInceput", "Data inceput"},
        {"DataSfarsit", "Data sfarsit"}, {"SumaLei", "Suma lei"}, {"SumaValuta", "Suma valuta"},
        Check("IsSumaBruta", "Suma bruta"), Check("IsNatura", "In natura"), Check("IsActiv", "Activ"),
        {"Observatii", "Observatii"}};
    return cols;
}

// Columns for ConcediiMedicale on the general leave page; the medical leave page lists the same
// set with certificate columns instead.
const QList<ColDef>& leaveCols()
{
    static const QList<ColDef> cols = {{"IdTipConcediu", "Tip concediu", "qTipConcediu"}, {"DeLa", "De la"},
        {"PanaLa", "Pana la"}, {"ZileCalendar", "Zile calendaristice"}, {"ZileLucratoare", "Zile lucratoare"},
        {"DataCerere", "Data cerere"}, {"Comentariu", "Comentariu"}};
    return cols;
}

// Page order is the index other screens open the file on. The employee
// record itself ("Date personale"), the annex and the medical certificate
// are edited on record panels built beside these grids.
const QList<PageDef>& pageDefs()
{
    // Built once, on first use. The constructor creates the pages from this table, and FormCreate
    // and PageChanging walk it again, so a new page without special data needs no more than an
    // entry here. Several pages may name the same set; each of their grids still gets a data
    // source of its own.
    static const QList<PageDef> pages = {
        {"tbDatePersonale", "Date personale",
            {{"StareCivila",
                 {{"TipStare", "Stare civila"}, {"Data", "Data"}, Check("IsActiv", "Activ"),
                     {"Observatii", "Observatii"}}},
                {"Acte",
                    {{"IdTipAct", "Tip act", "qTipActPersonal"}, {"Denumire", "Denumire"}, {"StartDate", "De la"},
                        {"EndDate", "Pana la"}, Check("IsActiv", "Activ")}}}},
        {"tbAngajare", "Angajare/Contracte",
            {{"Contract",
                 {{"NrContract", "Nr. contract"}, {"DataContract", "Data contract"}, {"DeLa", "De la"},
                     {"PanaLa", "Pana la"}, {"TipAngajare", "Tip angajare"},
                     {"IdModAngajare", "Mod angajare", "qModAngajare"},
                     {"IdCategoriePost", "Categorie post", "qCategoriePost"},
                     {"IdGrupaMunca", "Grupa munca", "qGrupaMunca"},
                     {"IdTipVenitFisaFiscala", "Tip venit", "qTipVenit"},
                     {"IdCalendar", "Calendar", "qCalendar", "IdCalendar", "Denumire"},
                     {"IdMeserie", "Meserie", "qMeserie"}, {"TipNorma", "Tip norma", "qTipNorma"},
                     {"TipSalarizare", "Tip salarizare", "qTipSalarizare"}, {"NrMarca", "Marca"},
                     {"ZileConcediuAn", "Zile CO/an"}, Check("AreTichet", "Tichete"),
                     Check("IsConstructii", "Constructii"), Check("IsIT", "IT (creare programe)"),
                     Check("IsAgroalimentar", "Agricultura / ind. alimentara"), Check("IsActiv", "Activ")}},
                {"ParamPlati",
                    {{"IdTipAct", "Tip act", "qTipAnexa"}, {"Numar", "Numar"}, {"Data", "Data"}, {"DeLa", "De la"},
                        {"PanaLa", "Pana la"}, {"SalIncadrare", "Salariu"}, {"OreLucruZi", "Ore/zi"},
                        {"FunctieN", "Functie"}, {"FunctieInternaN", "Functie interna"}, {"Name", "Centru cost"}},
                    true}}},
        {"tbIntretinere", "Persoane intretinere",
            {{"PersoaneIntretinere",
                {{"Nume", "Nume"}, {"CNP", "CNP"}, {"DataNasterii", "Data nasterii"}, {"TipRuda", "Grad rudenie"},
                    {"DeLa", "De la"}, {"PanaLa", "Pana la"}, Check("IsCoasigurat", "Coasigurat"),
                    Check("AngajatInComp", "Angajat in firma")}}}},
        {"tbConcediu", "Concedii",
            {{"ConcediiMedicale", leaveCols()},
                {"ConcediiAn",
                    {{"An", "An"}, {"NrOreConcediuCuvenit", "Ore cuvenite"}, {"NrOreConcediuLuat", "Ore luate"},
                        {"NrOreConcediuAngajare", "Ore la angajare"}, Check("IsManual", "Manual")}}}},
        {"tbConcediiMedicale", "Concedii medicale",
            {{"ConcediiMedicale",
                {{"IdTipConcediu", "Tip concediu", "qTipConcediu"}, {"DeLa", "De la"}, {"PanaLa", "Pana la"},
                    {"ZileCalendar", "Zile calendaristice"}, {"ZileLucratoare", "Zile lucratoare"},
                    {"SerieCertificat", "Serie"}, {"NrCertificat", "Numar"}, Check("IsContinuare", "Continuare")}}}},
        {"tbAsigurare", "Asigurari sanatate",
            {{"Asigurare",
                {{"IdTipAsigurare", "Tip asigurare", "qTipAsigurare"}, {"IdFirma", "Asigurator", "qAsigurator"},
                    {"DeLa", "De la"}, {"PanaLa", "Pana la"}, Check("IsActiv", "Activ")}}}},
        {"tbCard", "Carduri bancare",
            {{"Card",
                {{"NrCard", "Nr. card"}, {"NrCont", "Cont"}, {"DataExpirare", "Data expirare"},
                    Check("IsActiv", "Activ")}}}},
        {"tbRedirectionare", "Redirectionare impozit",
            {{"Redirectionare",
                {{"Tip", "Tip (1 entitate, 2 bursa)"}, {"Denumire", "Denumire entitate"}, {"CodFiscal", "Cod fiscal"},
                    {"CNPBeneficiar", "CNP beneficiar bursa"}, {"NrContract", "Nr. contract"},
                    {"DataContract", "Data contract"}, {"Cota", "Cota %"}, {"DeLa", "De la"}, {"PanaLa", "Pana la"}}}}},
        {"tbTichete", "Tichete",
            {{"TicheteMasa",
                {{"IdTipTichet", "Tip tichet", "qTipTichet"}, {"DeLa", "De la"}, {"PanaLa", "Pana la"},
                    {"Cant", "Cantitate"}, {"Valoare", "Valoare"}}}}},
        {"tbRetineri", "Alte retineri", {{"RetineriPlanificate", deductionCols()}}},
        {"tbGarantii", "Garantii", {{"RetineriPlanificate", deductionCols()}}},
        {"tbPopriri", "Popriri", {{"RetineriPlanificate", deductionCols()}}},
        {"tbPenalizari", "Penalizari", {{"RetineriPlanificate", deductionCols()}}},
        {"tbAlte", "Alte", {{"Alte", {}}}},
        {"tbPremieri", "Premieri", {{"BonusuriPlanificate", bonusCols()}}},
        {"tbDrepturi", "Alte drepturi", {{"BonusuriPlanificate", bonusCols()}}},
        {"tbIstoricVenituri", "Istoric Venituri", {{"IstoricVenituri", {}}}},
        {"tbStudiu", "Studii",
            {{"Studii",
                {{"IdTipStudiu", "Tip studii", "qTipStudiu"}, {"Denumire", "Denumire"},
                    {"Institutia", "Institutia"}, {"DeLa", "De la"}, {"PanaLa", "Pana la"}}}}},
        {"tbEvaluare", "Evaluari", {{"Evaluari", {}, true}}},
    };
    return pages;
}

// A key typed in a picker box (the annex's cost centre, function and
// internal function) runs its picker instead of editing the text.
class PickerKeys : public QObject {
public:
    // The parent is the edit box itself, so the filter is deleted together with the box it
    // watches.
    PickerKeys(QObject* parent, std::function<void()> run) : QObject(parent), m_run(std::move(run)) {}

protected:
    // Returning true consumes the key, so the box never receives it; returning false lets it
    // through.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // These keys must still move the focus or cancel; without the exception the user could not
        // leave the box by keyboard without starting the picker.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape)
            return false;
        m_run();
        return true;
    }

private:
    std::function<void()> m_run;
};

} // namespace

// The base class prepares the record first; then a master-detail object is moved to the detail of
// the chosen row. An object of another type is left alone, because the cast gives null.
void TFFMasterDetailMultiple::BeforeShowRecord()
{
    TFFMasterEx::BeforeShowRecord();
    if (auto* md = qobject_cast<TFBOMasterDetail*>(BO))
        md->GoToDetail();
}

void TFFMasterDetailMultiple::SetNewRecordEditable() { SetDetailEditable(); }

// Mirror of BeforeShowRecord: the base class leaves the record first, then the object goes back to
// the master list.
void TFFMasterDetailMultiple::LeaveRecord()
{
    TFFMasterEx::LeaveRecord();
    if (auto* md = qobject_cast<TFBOMasterDetail*>(BO))
        md->GoToMaster();
}

// Creates controls only. No data set is attached here; that is left to FormCreate, which finds the
// sources by the names given in this constructor.
TFFAngajati::TFFAngajati(QObject* owner) : TFFMasterDetailMultiple(owner)
{
    setObjectName(QStringLiteral("FFAngajati"));
    m_pages = new wdg::PageControl(pnlDetail());
    m_pages->setObjectName(QStringLiteral("cxPageControl1"));
    for (const PageDef& def : pageDefs()) {
        auto* page = new QWidget(m_pages);
        page->setObjectName(QString::fromLatin1(def.name));
        auto* layout = new QVBoxLayout(page);
        for (const GridDef& g : def.grids) {
            auto* grid = new wdg::DBGrid(page);
            // The name joins page and set, for example "tbAngajare_ParamPlati". The page part
            // keeps grids over the same set apart, and GridOf relies on the underscore before the
            // set name.
            grid->setObjectName(QString::fromLatin1(def.name) + QStringLiteral("_") + QString::fromLatin1(g.set));
            // The page is the source's parent, so FormCreate reaches it when it searches below
            // m_pages.
            grid->setDataSource(SourceOf(QString::fromLatin1(g.set), page));
            grid->setReadOnly(g.readOnly);
            // A grid without column definitions skips this loop and adds none of its own.
            for (const ColDef& c : g.cols) {
                wdg::GridColumn* col =
                    grid->columns().add(QString::fromLatin1(c.field), QString::fromLatin1(c.title));
                // Ticked stores 1 and unticked 0, the integer form in which the flags are kept.
                if (c.check)
                    col->setCheckBox(true, 1, 0);
            }
            layout->addWidget(grid);
        }
        m_pages->addTab(page, QString::fromLatin1(def.caption));
    }
    // The three builders look up pages by name and add to their layouts, so they have to run after
    // the loop above. The buttons follow them and therefore come after the panels on a page that
    // has both.
    BuildPersonalPage();
    BuildAnnexPanel();
    BuildCertificatePanel();

    // The buttons that carry behaviour on their pages.
    const auto button = [this](const char* page, const char* name, const char* caption, void (TFBOAngajati::*run)()) {
        // The page must exist and have a layout, which the loop above gives to each page in the
        // table; a name not found there would give a null pointer here.
        QWidget* p = m_pages->findChild<QWidget*>(QString::fromLatin1(page));
        auto* b = new QPushButton(QString::fromLatin1(caption), p);
        b->setObjectName(QString::fromLatin1(name));
        p->layout()->addWidget(b);
        // The business object is asked for at the click and not captured, since it may not be set
        // yet while the form is being built. Errors raised by the action are handled by
        // RunShowingErrors.
        connect(b, &QPushButton::clicked, this, [this, run] { RunShowingErrors([this, run] {
            if (TFBOAngajati* bo = BOAngajati())
                (bo->*run)();
        }); });
    };
    // A dependant is added only by choosing his person ("Adauga"); the
    // navigator deletes.
    if (QWidget* deps = m_pages->findChild<QWidget*>(QStringLiteral("tbIntretinere"))) {
        auto* nav = new wdg::DBNavigator(deps);
        nav->setObjectName(QStringLiteral("navIntretinere"));
        // PersoaneIntretinere appears in a single grid, so the first source registered for it is
        // the one this grid uses.
        nav->setDataSource(m_sources.value(QStringLiteral("PersoaneIntretinere")));
        // Leaves out insertion and the other buttons, so the navigator cannot add a dependant
        // without the picker.
        nav->setVisibleButtons(wdg::DBNavigator::Delete);
        deps->layout()->addWidget(nav);
    }
    button("tbIntretinere", "btnAlege", "Adauga", &TFBOAngajati::PickDependant);
    button("tbIntretinere", "btnModifica", "Modifica", &TFBOAngajati::EditDependant);
    // The detail panel may already have a layout, and a widget can hold only one, so a new one is
    // made just when there is none.
    if (pnlDetail()->layout())
        pnlDetail()->layout()->addWidget(m_pages);
    else
        (new QVBoxLayout(pnlDetail()))->addWidget(m_pages);
    // Connected after the pages are added: the first tab added to a QTabWidget becomes current and
    // signals it, which would otherwise call PageChanging during construction.
    connect(m_pages, &QTabWidget::currentChanged, this, &TFFAngajati::PageChanging);

    // A month the settlement wrote stays as written: its grid turns read
    // only on it.
    if (wdg::DataSource* income = m_sources.value(QStringLiteral("IstoricVenituri")))
        connect(income, &wdg::DataSource::dataChanged, this, [this, income] {
            ds::DataSet* d = income->dataSet();
            bool locked = false;
            // The grid is locked only when CanEdit is present, not null and equal to 0. A closed
            // or empty set, a missing field or a null leaves it editable, and moving to such a row
            // unlocks it again.
            if (d && d->isActive() && !d->isEmpty())
                if (ds::Field* f = d->findField(QStringLiteral("CanEdit")))
                    locked = !f->isNull() && f->asInteger() == 0;
            for (auto* g : m_pages->findChildren<wdg::DBGrid*>(QStringLiteral("tbIstoricVenituri_IstoricVenituri")))
                g->setReadOnly(locked);
        });
    // Runs once all the controls above have been created and named.
    LoadClassResource(this, &staticMetaObject);
}

TFFAngajati::~TFFAngajati()
{
    // The sources go while their controls are whole: a source that dies
    // refreshes its controls, which a half-destroyed page cannot take.
    const QList<wdg::DataSource*> sources = m_allSources;
    // The member list is emptied before the deletion, so nothing that runs meanwhile finds
    // pointers to dead sources in it. Deleting a QObject also takes it off its parent, so the
    // pages do not delete the sources a second time.
    m_allSources.clear();
    qDeleteAll(sources);
}

// Makes a new source on each call, even for a set that already has one. The "ds" prefix is a
// contract with FormCreate, which cuts it off to get the name of the set.
wdg::DataSource* TFFAngajati::SourceOf(const QString& set, QObject* parent)
{
    auto* source = new wdg::DataSource(parent);
    m_allSources << source;
    source->setObjectName(QStringLiteral("ds") + set);
    // Keeps the first source made for a set. For ConcediiMedicale that is the one of the general
    // leave page, so m_sources suits sets shown in one place, which is how the constructor uses
    // it.
    if (!m_sources.contains(set))
        m_sources.insert(set, source);
    return source;
}

// Returns one shared source per list, unlike SourceOf. Lookups that name the same list, such as
// the two over qCAS, use the same source, and FormCreate connects it once.
wdg::DataSource* TFFAngajati::ListOf(const QString& list)
{
    // operator[] adds a null entry for a new name, and the reference lets the lines below fill
    // that entry in place.
    wdg::DataSource*& source = m_lists[list];
    if (!source) {
        source = new wdg::DataSource(this);
        source->setObjectName(QStringLiteral("ls") + list);
        m_allSources << source;
    }
    return source;
}

// Edits the employee's row in the object's detail set. The fields stand in two columns: identity
// and parents on the left, address, employment and flags on the right.
void TFFAngajati::BuildPersonalPage()
{
    QWidget* page = m_pages->findChild<QWidget*>(QStringLiteral("tbDatePersonale"));
    const TwoColumnPanel panel = AddTwoColumnPanel(page, "pnlDatePersonale", 0);
    QWidget* holder = panel.holder;
    QFormLayout* left = panel.left;
    QFormLayout* right = panel.right;
    // "Detail" is the one name that FormCreate connects to the object's Detail() and not to a
    // named set. The source is kept in a member because FollowPersonalRecord reads the current
    // record through it.
    m_dsDetail = SourceOf(QStringLiteral("Detail"), holder);
    wdg::DataSource* d = m_dsDetail;
    using namespace payroll;
    AddEdit(left, d, "edtNumeFamilie", "NumeFamilie", QStringLiteral("Nume"));
    AddEdit(left, d, "edtPrenume", "Prenume", QStringLiteral("Prenume"));
    AddEdit(left, d, "edtCNP", "CNP", QStringLiteral("CNP"));
    AddEdit(left, d, "edtCod", "Cod", QStringLiteral("Cod"));
    AddDate(left, d, "edtDataNasterii", "DataNasterii", QStringLiteral("Data nasterii"));
    auto* sex = new wdg::DBComboBox(holder);
    sex->setObjectName(QStringLiteral("cbSex"));
    sex->setDataSource(d);
    sex->setDataField(QStringLiteral("Sex"));
    sex->setItems({QStringLiteral("M"), QStringLiteral("F")});
    left->addRow(QStringLiteral("Sex"), sex);
    AddEdit(left, d, "edtLoculNasterii", "LoculNasterii", QStringLiteral("Locul nasterii"));
    AddEdit(left, d, "edtTipActIdentitate", "TipActIdentitate", QStringLiteral("Act identitate"));
    AddEdit(left, d, "edtSerieActIdentitate", "SerieActIdentitate", QStringLiteral("Serie"));
    AddEdit(left, d, "edtNumarActIdentitate", "NumarActIdentitate", QStringLiteral("Numar"));
    AddEdit(left, d, "edtNumeTata", "NumeTata", QStringLiteral("Nume tata"));
    AddEdit(left, d, "edtPrenumeTata", "PrenumeTata", QStringLiteral("Prenume tata"));
    AddEdit(left, d, "edtNumeMama", "NumeMama", QStringLiteral("Nume mama"));
    AddEdit(left, d, "edtPrenumeMama", "PrenumeMama", QStringLiteral("Prenume mama"));
    AddEdit(left, d, "edtNumeAnterior", "NumeAnterior", QStringLiteral("Nume anterior"));

    // Country, county and town depend on each other. The country list is shared with other
    // screens, while the county and town lists are filtered copies, so choosing a country narrows
    // the counties and choosing a county narrows the towns.
    AddLookup(right, d, "cbTara", "IdTara", QStringLiteral("Tara"), ListOf(QStringLiteral("Tara")),
        QStringLiteral("IdTara"));
    AddLookup(right, d, "cbJudet", "IdJudet", QStringLiteral("Judet"), ListOf(QStringLiteral("Judet")),
        QStringLiteral("IdJudet"));
    AddLookup(right, d, "cbOras", "IdOras", QStringLiteral("Localitate"), ListOf(QStringLiteral("Oras")),
        QStringLiteral("IdOras"));
    AddEdit(right, d, "edtAdresa", "Adresa", QStringLiteral("Adresa"));
    AddNumber(right, d, "edtSector", "Sector", QStringLiteral("Sector"));
    AddEdit(right, d, "edtTelefon", "Telefon", QStringLiteral("Telefon"));
    AddEdit(right, d, "edtEmail", "Email", QStringLiteral("Email"));
    AddEdit(right, d, "edtNumeUrgenta", "NumeUrgenta", QStringLiteral("Persoana urgenta"));
    AddEdit(right, d, "edtContactUrgenta", "ContactUrgenta", QStringLiteral("Contact urgenta"));
    // The field is spelled IdFG and the key of the list idFG, as each of the two sets names it.
    AddLookup(right, d, "cbFirma", "IdFG", QStringLiteral("Firma"), ListOf(QStringLiteral("qFG")),
        QStringLiteral("idFG"), QStringLiteral("Denumire"));
    AddDate(right, d, "edtDataPrimaAngajare", "DataPrimaAngajare", QStringLiteral("Data primei angajari"));
    AddDate(right, d, "edtDataIncetare", "DataIncetare", QStringLiteral("Data incetare activitate"));
    AddLookup(right, d, "cbTipAsigConformCM", "IdTipAsigConformCM", QStringLiteral("Tip asigurat CM"),
        ListOf(QStringLiteral("qTipAsigCM")));
    m_pensionar = AddCheck(right, d, "chkPensionar", "IsPensionar", QStringLiteral("Pensionar"));
    // Kept in a member because FollowPersonalRecord shows the box only when IsPensionar is 1.
    m_cazBoala = AddCheck(right, d, "chkPensionarCazBoala", "IsPensionarCazBoala", QStringLiteral("caz de boala"));
    // Why a part-time employee owes no CAS and CASS on the minimum wage: the
    // settlement tops up none for him and the D112 declares the reason.
    AddLookup(right, d, "cbMotivExceptie", "MotivExceptie", QStringLiteral("Motiv exceptare timp partial"),
        ListOf(QStringLiteral("qMotivExc")), QStringLiteral("Cod"), QStringLiteral("Nume"));
    // A severe or pronounced disability frees the salary of income tax
    // (fiscal code art. 60 pt. 1 lit. a)); the D112 declares the reason.
    AddCheck(right, d, "chkHandicapGrav", "IsHandicapGrav", QStringLiteral("Handicap grav sau accentuat"));
    AddCheck(right, d, "chkAsigurat", "IsAsigurat", QStringLiteral("Asigurat Somaj"));
    AddCheck(right, d, "chkFumator", "IsFumator", QStringLiteral("Fumator"));
    AddEdit(right, d, "edtAltele", "Altele", QStringLiteral("Altele"));

    // The county and town lists follow the record (country, county) and the
    // "caz de boala" box the pensioner's.
    connect(d, &wdg::DataSource::dataChanged, this, &TFFAngajati::FollowPersonalRecord);
    connect(d, &wdg::DataSource::recordChanged, this, &TFFAngajati::FollowPersonalRecord);
}

// Edits the current row of ParamPlati, the set listed by the read-only annex grid on the same
// page. The panel has its own source over that set, so moving in the grid changes the record shown
// here.
void TFFAngajati::BuildAnnexPanel()
{
    QWidget* page = m_pages->findChild<QWidget*>(QStringLiteral("tbAngajare"));
    const TwoColumnPanel panel = AddTwoColumnPanel(page, "pnlAnexa");
    QWidget* holder = panel.holder;
    QFormLayout* l = panel.left;
    QFormLayout* r = panel.right;
    // The annex grid is a read-only list; the annex is edited here.
    wdg::DataSource* a = SourceOf(QStringLiteral("ParamPlati"), holder);
    using namespace payroll;
    AddLookup(l, a, "cbAnexaTipAct", "IdTipAct", QStringLiteral("Tip act"), ListOf(QStringLiteral("qTipAnexa")));
    AddEdit(l, a, "edtAnexaNumar", "Numar", QStringLiteral("Numar"));
    AddDate(l, a, "edtAnexaData", "Data", QStringLiteral("Data"));
    AddDate(l, a, "edtAnexaDeLa", "DeLa", QStringLiteral("De la"));
    AddDate(l, a, "edtAnexaPanaLa", "PanaLa", QStringLiteral("Pana la"));
    AddNumber(l, a, "edtSalIncadrare", "SalIncadrare", QStringLiteral("Salariu incadrare"));
    AddCheck(l, a, "chkSalariuNet", "IsSalariuNet", QStringLiteral("Salariu net"));
    AddNumber(l, a, "edtSalValuta", "SalValuta", QStringLiteral("Salariu valuta"));
    AddLookup(l, a, "cbAnexaValuta", "IdValuta", QStringLiteral("Valuta"), ListOf(QStringLiteral("Valuta")),
        QStringLiteral("IdValuta"));
    AddNumber(l, a, "edtCursFix", "CursFixValuta", QStringLiteral("Curs fix"));
    AddNumber(l, a, "edtAvans", "Avans", QStringLiteral("Avans"));
    AddCheck(l, a, "chkAvansProcentual", "IsAvansProcentual", QStringLiteral("Avans procentual"));
    AddLookup(r, a, "cbAnexaTipNorma", "TipNorma", QStringLiteral("Tip norma"), ListOf(QStringLiteral("qTipNorma")));
    AddLookup(r, a, "cbAnexaTipSalarizare", "TipSalarizare", QStringLiteral("Tip salarizare"),
        ListOf(QStringLiteral("qTipSalarizare")));
    AddNumber(r, a, "edtOreLucruZi", "OreLucruZi", QStringLiteral("Ore lucru/zi"));
    AddNumber(r, a, "edtOreSaptamanale", "OreSaptamanale", QStringLiteral("Ore saptamanale"));
    AddNumber(r, a, "edtOreBazaProgramRedus", "OreBazaProgramRedus", QStringLiteral("Ore baza program redus"));
    AddLookup(r, a, "cbAnexaCalendar", "IdCalendar", QStringLiteral("Calendar"), ListOf(QStringLiteral("qCalendar")),
        QStringLiteral("IdCalendar"), QStringLiteral("Denumire"));
    // Makes a box whose text comes from a picker. The three boxes differ only in their field and
    // in the method of the business object that a key press runs.
    const auto picker = [this, r, a](const char* name, const char* field, const QString& caption,
                            void (TFBOAngajati::*run)()) {
        wdg::DBEdit* e = AddEdit(r, a, name, field, caption, true);
        // The filter belongs to the edit box. It looks up the business object at each key press,
        // in the same way as the page buttons do.
        e->installEventFilter(new PickerKeys(e, [this, run] {
            RunShowingErrors([this, run] {
                if (TFBOAngajati* bo = BOAngajati())
                    (bo->*run)();
            });
        }));
    };
    picker("edtCentruCost", "Name", QStringLiteral("Centru cost"), &TFBOAngajati::PickCostCentre);
    picker("edtFunctie", "FunctieN", QStringLiteral("Functie"), &TFBOAngajati::PickFunction);
    picker("edtFunctieInterna", "FunctieInternaN", QStringLiteral("Functie interna"),
        &TFBOAngajati::PickInternalFunction);
    AddCheck(r, a, "chkFunctieBaza", "IsFunctieBaza", QStringLiteral("Functie de baza"));
    AddCheck(r, a, "chkAnexaTichet", "AreTichet", QStringLiteral("Tichete"));
    AddCheck(r, a, "chkProgramRedusBoala", "IsProgramRedusBoala", QStringLiteral("Program redus boala"));
    AddCheck(r, a, "chkProgramRedusMaternitate", "IsProgramRedusMaternitate",
        QStringLiteral("Program redus maternitate"));
    AddEdit(r, a, "edtAnexaComentariu", "Comentariu", QStringLiteral("Comentariu"));
}

// Edits the medical certificate of the current row in ConcediiMedicale. The main fields are on the
// page itself and the rest on two tabs below; all of them use the same source, so they always show
// the same leave.
void TFFAngajati::BuildCertificatePanel()
{
    QWidget* page = m_pages->findChild<QWidget*>(QStringLiteral("tbConcediiMedicale"));
    const TwoColumnPanel panel = AddTwoColumnPanel(page, "pnlCertificat");
    QWidget* holder = panel.holder;
    QFormLayout* l = panel.left;
    QFormLayout* r = panel.right;
    wdg::DataSource* c = SourceOf(QStringLiteral("ConcediiMedicale"), holder);
    using namespace payroll;
    AddLookup(l, c, "cbCodIndemnizatie", "IdCodIndemnizatie", QStringLiteral("Cod indemnizatie"),
        ListOf(QStringLiteral("qCodIndemnizatie")));
    AddEdit(l, c, "edtSerieCertificat", "SerieCertificat", QStringLiteral("Serie certificat"));
    AddEdit(l, c, "edtNrCertificat", "NrCertificat", QStringLiteral("Numar certificat"));
    AddDate(l, c, "edtDataAcordarii", "DataAcordarii", QStringLiteral("Data acordarii"));
    AddDate(l, c, "edtDataPrimirii", "DataPrimirii", QStringLiteral("Data primirii"));
    AddNumber(l, c, "edtValabilLuna", "ValabilLuna", QStringLiteral("Valabil luna"));
    AddNumber(l, c, "edtValabilAnul", "ValabilAnul", QStringLiteral("Valabil anul"));
    AddCheck(l, c, "chkContinuare", "IsContinuare", QStringLiteral("Continuare"));
    AddEdit(l, c, "edtSerieInitial", "SeriaCertificatInitial", QStringLiteral("Serie certificat initial"));
    AddEdit(l, c, "edtNrInitial", "NrCertificatInitial", QStringLiteral("Numar certificat initial"));
    AddNumber(l, c, "edtZileSpitalizare", "ZileSpitalizare", QStringLiteral("Zile spitalizare"));
    AddLookup(l, c, "cbBoala", "IdBoala", QStringLiteral("Boala"), ListOf(QStringLiteral("qBoala")),
        QStringLiteral("IdBoala"), QStringLiteral("Denumire"));
    // The linked disease's list follows the diagnosis (RefreshLinkedDiseases).
    AddLookup(l, c, "cbBoalaLegatura", "IdCodBoalaLegatura", QStringLiteral("Boala de legatura"),
        ListOf(QStringLiteral("qBoalaLegatura")));
    AddEdit(l, c, "edtCodDiagnostic", "CodDiagnostic", QStringLiteral("Cod diagnostic"));
    AddLookup(l, c, "cbTipBoala", "IdTipBoala", QStringLiteral("Tip boala"), ListOf(QStringLiteral("qTipBoala")));
    AddEdit(l, c, "edtCNPCopil", "CNPCopil", QStringLiteral("CNP copil"));
    AddLookup(l, c, "cbUrgenta", "IdCodUrgenta", QStringLiteral("Cod urgenta"), ListOf(QStringLiteral("qUrgenta")),
        QStringLiteral("IdElemDic"), QStringLiteral("NumeC"));
    AddLookup(l, c, "cbBoalaGrupaA", "IdCodBoalaGrupaA", QStringLiteral("Boala grupa A"),
        ListOf(QStringLiteral("qBoalaGrupaA")), QStringLiteral("IdElemDic"), QStringLiteral("NumeC"));
    AddLookup(r, c, "cbLocPrescriere", "IdLocPrescriere", QStringLiteral("Loc prescriere"),
        ListOf(QStringLiteral("qLocPrescriere")));
    // The type of prescription is chosen from the same list as the indemnity code on the left, but
    // is stored in its own field.
    AddLookup(r, c, "cbTipPrescriptie", "IdTipPrescriptie", QStringLiteral("Tip prescriptie"),
        ListOf(QStringLiteral("qCodIndemnizatie")));
    AddCheck(r, c, "chkExternare", "IsExternare", QStringLiteral("La externare"));
    AddEdit(r, c, "edtSectia", "Sectia", QStringLiteral("Sectia"));
    AddEdit(r, c, "edtNrInregRC_FO", "NrInregRC_FO", QStringLiteral("Nr. inreg. RC/FO"));
    AddLookup(r, c, "cbCAS", "IdCAS", QStringLiteral("Casa de asigurari"), ListOf(QStringLiteral("qCAS")));
    AddLookup(r, c, "cbCASConventie", "IdCASConventie", QStringLiteral("Casa de asigurari conventie"),
        ListOf(QStringLiteral("qCAS")));
    AddEdit(r, c, "edtNrConventie", "NrConventie", QStringLiteral("Nr. conventie"));
    AddEdit(r, c, "edtNrAvizMedicExpert", "NrAvizMedicExpert", QStringLiteral("Nr. aviz medic expert"));
    AddDate(r, c, "edtDataAvizMedicExpert", "DataAvizMedicExpert", QStringLiteral("Data aviz medic expert"));
    AddEdit(r, c, "edtUnitateEmitenta", "NumeUnitateEmitenta", QStringLiteral("Unitate emitenta"));
    AddEdit(r, c, "edtMedicEmitent", "NumeMedicEmitent", QStringLiteral("Medic emitent"));
    AddNumber(r, c, "edtBazaCalcul", "PlatitorBazaCalcul", QStringLiteral("Baza calcul"), true);
    AddNumber(r, c, "edtZileBazaCalcul", "PlatitorZileBazaCalcul", QStringLiteral("Zile baza calcul"), true);
    AddNumber(r, c, "edtMedieZilnica", "PlatitorMedieZilnicaBazaCalcul", QStringLiteral("Medie zilnica"), true);
    AddNumber(r, c, "edtIndemnizatieAngajator", "IndemnizatieAngajator", QStringLiteral("Indemnizatie angajator"),
        true);
    AddNumber(r, c, "edtIndemnizatieFNUASS", "IndemnizatieFNUASS", QStringLiteral("Indemnizatie FNUASS"), true);

    // The rest of the certificate as the declaration carries it: the
    // issuer and the opinions, the insured person, the payer.
    auto* more = new QTabWidget(page);
    more->setObjectName(QStringLiteral("pgCertificatDetalii"));
    page->layout()->addWidget(more);
    // Each tab gets a layout before the two-column panel is added to it, as the pages do in the
    // constructor.
    const auto tab = [more](const char* name, const QString& caption) {
        auto* w = new QWidget(more);
        new QVBoxLayout(w);
        more->addTab(w, caption);
        return AddTwoColumnPanel(w, name);
    };
    const TwoColumnPanel issuer = tab("pnlCertificatEmitent", QStringLiteral("Emitent si avize"));
    // l and r now point at the columns of this tab; rows added from here on no longer go to the
    // main panel.
    l = issuer.left;
    r = issuer.right;
    AddEdit(l, c, "edtCUIEmitent", "CUIEmitent", QStringLiteral("CUI emitent"));
    AddEdit(l, c, "edtParafaMedicEmitent", "ParafaMedicEmitent", QStringLiteral("Parafa medic emitent"));
    AddEdit(l, c, "edtMedicSefSectie", "NumeMedicSefSectie", QStringLiteral("Medic sef sectie"));
    AddEdit(l, c, "edtParafaMedicSef", "ParafaMedicSefEmitent", QStringLiteral("Parafa medic sef"));
    AddEdit(l, c, "edtParafaAvizMedicExpert", "ParafaAvizMedicExpert", QStringLiteral("Parafa medic expert"));
    AddEdit(l, c, "edtNumeMedicExpert", "NumeMedicExpert", QStringLiteral("Nume medic expert"));
    AddDate(r, c, "edtDataAvizCasaTerPensii", "DataAvizCasaTerPensii", QStringLiteral("Data aviz casa pensii"));
    AddDate(r, c, "edtDataAvizDirSanPublica", "DataAvizDirSanPublica",
        QStringLiteral("Data aviz directia de sanatate publica"));
    AddEdit(r, c, "edtMedicRiscMaternal", "NumeMedicRiscMaternal", QStringLiteral("Medic risc maternal"));
    AddEdit(r, c, "edtParafaRiscMaternal", "ParafaAvizConRiscMaternal", QStringLiteral("Parafa risc maternal"));

    const TwoColumnPanel insured = tab("pnlCertificatAsigurat", QStringLiteral("Asigurat si platitor"));
    l = insured.left;
    r = insured.right;
    // These fields belong to the certificate's own row: the source is still c, not the one of the
    // personal page, although some field names are the same.
    AddEdit(l, c, "edtCMNume", "Nume", QStringLiteral("Nume asigurat"));
    AddEdit(l, c, "edtCMPrenume", "Prenume", QStringLiteral("Prenume asigurat"));
    AddEdit(l, c, "edtCMCNP", "CNP", QStringLiteral("CNP asigurat"));
    AddEdit(l, c, "edtCMAdresa", "AddrAdresa", QStringLiteral("Adresa"));
    AddEdit(l, c, "edtCMLocalitate", "AddrLocalitate", QStringLiteral("Localitate"));
    AddEdit(l, c, "edtPlatitorNume", "PlatitorNume", QStringLiteral("Platitor"));
    AddEdit(l, c, "edtPlatitorCUI", "PlatitorCUI", QStringLiteral("CUI platitor"));
    AddEdit(l, c, "edtPlatitorSediu", "PlatitorSediu", QStringLiteral("Sediu platitor"));
    AddNumber(l, c, "edtPlatitorNrAngajati", "PlatitorNrAngajati", QStringLiteral("Nr. angajati"));
    AddLookup(l, c, "cbPlatitorTipAsigurat", "PlatitorIdTipAsigurat", QStringLiteral("Tip asigurat"),
        ListOf(QStringLiteral("qTipAsiguratPlatitor")));
    AddNumber(l, c, "edtPlatitorProcent", "PlatitorProcentPlata", QStringLiteral("Procent plata"));
    AddNumber(r, c, "edtCuantumIndemnizatie", "PlatitorCuantumIndemnizatie", QStringLiteral("Cuantum indemnizatie"),
        true);
    AddNumber(r, c, "edtZileCalendarAngajator", "ZileCalendarAngajator", QStringLiteral("Zile calendar angajator"),
        true);
    AddNumber(r, c, "edtZileLucratoareAngajator", "ZileLucratoareAngajator",
        QStringLiteral("Zile lucratoare angajator"), true);
    AddNumber(r, c, "edtZileCalendarFNUASS", "ZileCalendarFNUASS", QStringLiteral("Zile calendar FNUASS"), true);
    AddNumber(r, c, "edtZileLucratoareFNUASS", "ZileLucratoareFNUASS", QStringLiteral("Zile lucratoare FNUASS"),
        true);
    AddNumber(r, c, "edtIndemnizatieCAS", "IndemnizatieCAS", QStringLiteral("Indemnizatie CAS"), true);
    AddNumber(r, c, "edtZileCalendarAccidente", "ZileCalendarAccidente", QStringLiteral("Zile calendar accidente"),
        true);
    AddNumber(r, c, "edtZileLucratoareAccidente", "ZileLucratoareAccidente",
        QStringLiteral("Zile lucratoare accidente"), true);
}

// Null while no business object is set or when it is of another type, which is why the handlers
// test it before use.
TFBOAngajati* TFFAngajati::BOAngajati() const { return qobject_cast<TFBOAngajati*>(BO); }

wdg::DBGrid* TFFAngajati::GridOf(const QString& setName) const
{
    QWidget* page = m_pages->currentWidget();
    // Searches the current page alone. On the contracts page "ParamPlati" finds
    // "tbAngajare_ParamPlati"; because of the underscore, "Plati" would not match it. Letter case
    // is ignored, and a set with no grid on the page gives null.
    for (auto* grid : page->findChildren<wdg::DBGrid*>())
        if (grid->objectName().endsWith(QLatin1Char('_') + setName, Qt::CaseInsensitive))
            return grid;
    return nullptr;
}

// A country id of 40 gives "IdTara = 40"; a null one gives "IdTara = -3".
QString TFFAngajati::ListFilter(const char* field, const QVariant& value)
{
    // Without a country (county) the list shows nothing.
    return QString::fromLatin1(field) + QStringLiteral(" = ") +
           (value.isNull() ? QStringLiteral("-3") : QString::number(value.toLongLong()));
}

// Fits the dependent controls to the current personal record. It runs on each data or record
// change of that source and can also be called directly after the lists were replaced.
void TFFAngajati::FollowPersonalRecord()
{
    ds::DataSet* d = m_dsDetail->dataSet();
    const bool has = d && d->isActive() && !d->isEmpty();
    // Gives null alike for no record, an unknown field and an empty value, so the callers below
    // have one case to handle.
    const auto value = [&](const char* name) {
        ds::Field* f = has ? d->findField(QString::fromLatin1(name)) : nullptr;
        return f && !f->isNull() ? f->value() : QVariant();
    };
    // Leaves a list alone when it already has this filter switched on. Changes to unrelated fields
    // also end up here and would otherwise filter the towns again each time.
    const auto follow = [](ds::DataSet* list, const QString& filter) {
        if (!list || !list->isActive() || (list->filtered() && list->filter() == filter))
            return;
        list->setFilter(filter);
        list->setFiltered(true);
    };
    follow(m_judete, ListFilter("IdTara", value("IdTara")));
    follow(m_orase, ListFilter("IdJudet", value("IdJudet")));
    const QVariant pensionar = value("IsPensionar");
    // Hidden for a null flag too. Only the visibility changes; the stored value of the box is not
    // touched.
    m_cazBoala->setVisible(!pensionar.isNull() && pensionar.toInt() == 1);
}

// Gives the screen its own cursors over the shared county and town lists. With Reread the shared
// list is closed and opened again first, so rows added to the dictionary since then appear.
void TFFAngajati::CopyTerritoryLists(bool Reread)
{
    const auto copy = [this, Reread](const char* name, ds::DataSet*& own) {
        auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(QString::fromLatin1(name)));
        if (!list)
            return;
        if (Reread)
            list->close();
        if (!list->isActive())
            list->open();
        // Created once and reused on later calls, so the data sources that FormCreate pointed at
        // it stay valid after a reread.
        if (!own)
            own = new ds::DataSet(this);
        // Its own filter stays; FollowPersonalRecord sets it again.
        own->cloneCursor(*list, true, true);
        // Switching the filter off makes the early return in FollowPersonalRecord fail, so its
        // next call applies the filter even if the text is unchanged. Until that call the copy
        // shows every county or town.
        own->setFiltered(false);
    };
    copy("Judet", m_judete);
    copy("Oras", m_orase);
}

// Rereads what the inherited refresh is followed by here: the emergency codes and the territory
// lists. The filters were switched off by the copying, so they are set again at the end.
void TFFAngajati::acRecDicExecute()
{
    TFFMasterDetailMultiple::acRecDicExecute();
    if (TFBOAngajati* bo = BOAngajati()) {
        ds::DataSet* urgent = bo->Set("qUrgenta");
        urgent->close();
        urgent->open();
    }
    CopyTerritoryLists(true);
    FollowPersonalRecord();
}

// Connects the controls built in the constructor to the business object, then starts on the first
// page with the list in view. Without a business object of the expected type the linking is
// skipped, but the start page is still set.
void TFFAngajati::FormCreate()
{
    TFFMasterDetailMultiple::FormCreate();
    if (TFBOAngajati* bo = BOAngajati()) {
        for (auto* source : m_pages->findChildren<wdg::DataSource*>()) {
            // Turns "dsParamPlati" into "ParamPlati". Sources without the "ds" prefix are passed
            // over by the next test.
            const QString set = source->objectName().mid(2);
            if (!source->objectName().startsWith(QLatin1String("ds")))
                continue;
            // Runs for every source found below the pages, so grids and panels over the same set
            // all receive the same data set and move together.
            source->setDataSet(set == QLatin1String("Detail") ? bo->Detail() : bo->Set(set.toLatin1().constData()));
        }
        // The grids' lookup columns read the object's lists.
        for (const PageDef& def : pageDefs())
            for (const GridDef& g : def.grids) {
                auto* grid = m_pages->findChild<wdg::DBGrid*>(
                    QString::fromLatin1(def.name) + QStringLiteral("_") + QString::fromLatin1(g.set));
                // Walks the same table as the constructor, so the names match. Lookups can be
                // attached only now, because their lists belong to the business object.
                for (const ColDef& c : g.cols)
                    if (c.list)
                        if (wdg::GridColumn* col = grid->columns().find(QString::fromLatin1(c.field)))
                            col->setLookup(
                                bo->Set(c.list), QString::fromLatin1(c.key), QString::fromLatin1(c.shown));
            }
        // The county and town lists are the screen's own cursors over the
        // dictionary's lists, so filtering them here filters no other
        // screen's list.
        const auto shared = [](const char* name) {
            // Looks the list up in the shared dictionary and opens it if it is still closed. The
            // result is null when the dictionary has no such list.
            auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(QString::fromLatin1(name)));
            if (list && !list->isActive())
                list->open();
            return list;
        };
        ds::DataSet* tari = shared("Tara");
        // Must come before the loop below, which hands m_judete and m_orase to the lookup sources.
        CopyTerritoryLists(false);
        // The map holds each list that a panel asked for through ListOf. Four names come from the
        // shared dictionary or its copies; any other name is taken as a set of the business
        // object.
        for (auto it = m_lists.begin(); it != m_lists.end(); ++it) {
            const QString& name = it.key();
            if (name == QLatin1String("Tara"))
                it.value()->setDataSet(tari);
            else if (name == QLatin1String("Judet"))
                it.value()->setDataSet(m_judete);
            else if (name == QLatin1String("Oras"))
                it.value()->setDataSet(m_orase);
            else if (name == QLatin1String("Valuta"))
                it.value()->setDataSet(shared("Valuta"));
            else
                it.value()->setDataSet(bo->Set(name.toLatin1().constData()));
        }
        // The copies were made unfiltered, so they are fitted to the current record before the
        // screen shows.
        FollowPersonalRecord();
    }
    // Tells PageChanging to ignore this change of page, which is not the user's and should neither
    // save nor load anything.
    m_switching = true;
    m_pages->setCurrentIndex(0);
    m_switching = false;
    // Kept equal to the visible page, since PageChanging returned before recording it.
    m_page = 0;
    ShowListPage();
}

// A record entered from the list starts on the personal data. If another page was current, the
// change goes through PageChanging as usual.
void TFFAngajati::ShowRecordPage()
{
    TFFMasterDetailMultiple::ShowRecordPage();
    m_pages->setCurrentIndex(0);
}

// Opens one employee directly on a given page, without passing through the list. The object loads
// and locks the employee first, then the form switches to the record view and the page.
void TFFAngajati::OpenDocument(int PageIndex, int IdAngajat)
{
    resize(1100, 770);
    TFBOAngajati* bo = BOAngajati();
    bo->OpenDocument(PageIndex, IdAngajat);
    // Opened from a salary stage, the employee is locked as on entering his
    // record from the list.
    bo->LockDocument();
    InRecordView = true;
    // Calls the inherited version on purpose: this class's own ShowRecordPage would also switch to
    // page 0.
    TFFMasterDetailMultiple::ShowRecordPage();
    if (ToolBar2())
        ToolBar2()->setVisible(false);
    // False for the personal page and true for the others. It is set before the page switch
    // because PageChanging may already save.
    bo->PartialSave = PageIndex > 0;
    // An index outside the table is brought to the nearest page, so -1 opens the first page and
    // one that is too large opens the last.
    m_pages->setCurrentIndex(qBound(0, PageIndex, m_pages->count() - 1));
    // QTabWidget signals only a real change of page. The direct call loads the data even when the
    // requested page was already the current one.
    PageChanging(m_pages->currentIndex());
}

// Saves what was changed on the page being left, then prepares the data of the page being entered.
// Pages that share a set are told apart here by name, because the business object has to know
// which kind of rows to show.
void TFFAngajati::PageChanging(int index)
{
    TFBOAngajati* bo = BOAngajati();
    // Ignores changes made by the form itself and those that come before there is an open master
    // to load from.
    if (m_switching || !bo || !bo->Master()->isActive())
        return;
    if (bo->HasChanges()) {
        try {
            bo->Save();
        } catch (...) {
            // The page stays where the unsaved change is.
            m_switching = true;
            m_pages->setCurrentIndex(m_page);
            m_switching = false;
            throw;
        }
    }
    // Recorded only after the save succeeded, so m_page still names the page to return to if it
    // failed.
    m_page = index;
    const QString name = m_pages->widget(index)->objectName();
    // Both leave pages show ConcediiMedicale; the argument is true for the medical leave page and
    // false for the general one.
    if (name == QLatin1String("tbConcediu"))
        bo->ShowLeavesPage(false);
    else if (name == QLatin1String("tbConcediiMedicale"))
        bo->ShowLeavesPage(true);
    else if (name == QLatin1String("tbRetineri"))
        bo->ShowDeductions(QStringLiteral("Retineri"));
    else if (name == QLatin1String("tbGarantii"))
        bo->ShowDeductions(QStringLiteral("Garantii"));
    else if (name == QLatin1String("tbPopriri"))
        bo->ShowDeductions(QStringLiteral("Popriri"));
    else if (name == QLatin1String("tbPenalizari"))
        bo->ShowDeductions(QStringLiteral("Penalizari"));
    else if (name == QLatin1String("tbPremieri"))
        bo->ShowBonuses(QStringLiteral("Premii"));
    else if (name == QLatin1String("tbDrepturi"))
        bo->ShowBonuses(QStringLiteral("AlteDrepturi"));
    else {
        // The other pages need no choice of kind: each set shown in their grids is synchronised in
        // turn. The contracts page, for example, does this for Contract and then for ParamPlati.
        for (const PageDef& def : pageDefs())
            if (name == QLatin1String(def.name))
                for (const GridDef& g : def.grids)
                    bo->SyncSet(g.set);
    }
}

} // namespace pv

#include "moc_FAngajati.cpp"
