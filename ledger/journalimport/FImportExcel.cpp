/*
 * Imports accounting notes from a CSV file in three steps: choose the file, process it, import the
 * result. JournalImport does the parsing and the writing and holds the prepared notes; the three
 * in-memory data sets are only a copy of them for the grids. These data sets form a chain, where
 * scrolling a note filters its lines and scrolling a line filters its cost centre splits. m_state
 * decides which step is allowed, so whatever changes it must call ActionList1Update afterwards.
 * Problems found while processing go to the red box and block the import.
 */
#include "ledger/journalimport/FImportExcel.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/data/ClassRegistry.h"
#include "framework/data/CsvImport.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/journalimport/JournalImport.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace importexcel {

// Read-only stops typing by the user, while appendPlainText from code still works. The colour
// argument is what tells the plain log from the list of problems.
QPlainTextEdit* logBox(QWidget* parent, const char* name, const QColor& text)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    QPalette p = m->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::Text, text);
    m->setPalette(p);
    return m;
}

// Describes one column of an in-memory table. A null title marks a field that is kept for linking
// or for ids and is not shown; size matters for the String fields, and the others here pass 0.
struct FieldSpec {
    const char* name;
    ds::FieldType type;
    int size;
    const char* title;
};

// The fields have to be added before createDataSet, which creates the table from them. Titles are
// decoded as UTF-8, names as Latin-1.
void build(ds::DataSet* d, const QList<FieldSpec>& fields)
{
    for (const FieldSpec& f : fields) {
        ds::Field* field = d->addField(QLatin1String(f.name), f.type, f.size);
        if (f.title)
            field->setDisplayLabel(QString::fromUtf8(f.title));
        else
            field->setVisible(false);
    }
    d->createDataSet();
}

} // namespace importexcel

TFFImportExcel::TFFImportExcel(QObject* owner) : TFFBaseForm(owner), m_import(new ledger::JournalImport)
{
    using importexcel::build;
    using ds::FieldType;
    setObjectName(QStringLiteral("FFImportExcel"));
    // A window of the main window's own, like the other ledger screens.
    setDesignMdiChild(true);
    setWindowTitle(QStringLiteral("Import note excel"));
    resize(1000, 680);

    m_note = new ds::DataSet(this);
    m_note->setObjectName(QStringLiteral("Note"));
    // IdNota is hidden but needed: followNote builds the filter of the lines from it.
    build(m_note, {{"IdNota", FieldType::Integer, 0, nullptr},
                   {"Data", FieldType::Date, 0, "Data"},
                   {"DataDocument", FieldType::Date, 0, "Data document"},
                   {"NumarDocument", FieldType::String, 200, "Numar document"},
                   {"CodFiscal", FieldType::String, 200, "Cod fiscal"},
                   {"Partener", FieldType::String, 200, "Partener"},
                   {"Observatii", FieldType::String, 300, "Observatii"},
                   {"Locatie", FieldType::String, 200, "Locatie"},
                   {"Erori", FieldType::String, 300, "Erori"},
                   {"IdPartener", FieldType::Integer, 0, nullptr},
                   {"IdLocatie", FieldType::Integer, 0, nullptr}});
    m_lines = new ds::DataSet(this);
    m_lines->setObjectName(QStringLiteral("ElemNote"));
    // A line carries both its note's id, by which it is filtered, and its own IdElemNota, by which
    // its splits are found.
    build(m_lines, {{"IdNota", FieldType::Integer, 0, nullptr},
                    {"IdElemNota", FieldType::Integer, 0, nullptr},
                    {"Debit", FieldType::String, 200, "Debit"},
                    {"Credit", FieldType::String, 200, "Credit"},
                    {"Valoare", FieldType::Money, 0, "Valoare"},
                    {"Explicatie", FieldType::String, 200, "Explicatie"},
                    {"CodTVA", FieldType::String, 100, "Cod TVA"},
                    {"SumaValuta", FieldType::Money, 0, "Suma valuta"},
                    {"Valuta", FieldType::String, 100, "Valuta"},
                    {"Curs", FieldType::Money, 0, "Curs"},
                    {"Erori", FieldType::String, 300, "Erori"},
                    {"IdDebitAccount", FieldType::Integer, 0, nullptr},
                    {"IdCreditAccount", FieldType::Integer, 0, nullptr},
                    {"IdValuta", FieldType::Integer, 0, nullptr}});
    m_splits = new ds::DataSet(this);
    m_splits->setObjectName(QStringLiteral("ElemXCentru"));
    build(m_splits, {{"IdNota", FieldType::Integer, 0, nullptr},
                     {"IdElemNota", FieldType::Integer, 0, nullptr},
                     {"CentruCost1", FieldType::String, 200, "Centru cost 1"},
                     {"CentruCost2", FieldType::String, 200, "Centru cost 2"},
                     {"CentruCost3", FieldType::String, 200, "Centru cost 3"},
                     {"CentruCost4", FieldType::String, 200, "Centru cost 4"},
                     {"Valoare", FieldType::Money, 0, "Valoare"},
                     {"Cont", FieldType::String, 200, "Cont"},
                     {"Erori", FieldType::String, 300, "Erori"},
                     {"IdAccount", FieldType::Integer, 0, nullptr},
                     {"IdCentruCost1", FieldType::Integer, 0, nullptr},
                     {"IdCentruCost2", FieldType::Integer, 0, nullptr},
                     {"IdCentruCost3", FieldType::Integer, 0, nullptr},
                     {"IdCentruCost4", FieldType::Integer, 0, nullptr}});
    // One scroll runs down the chain: the note refilters the lines, and the lines in turn refilter
    // the splits. Both handlers do nothing while fillTables is loading.
    m_note->afterScroll = [this](ds::DataSet&) { followNote(); };
    m_lines->afterScroll = [this](ds::DataSet&) { followLine(); };
    // Starting filters, in place until the first followNote and followLine put the current ids in
    // them.
    m_lines->setFilter(QStringLiteral("IdNota = -3"));
    m_lines->setFiltered(true);
    m_splits->setFilter(QStringLiteral("IdNota = -3"));
    m_splits->setFiltered(true);

    // The object name must begin with the two letters "ac", because the button names below are
    // derived from it.
    auto action = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    acAlegeFisier = action("acAlegeFisier", QStringLiteral("Alege fisier import >>>"));
    acPrelucrare = action("acPrelucrare", QStringLiteral(">>> Prelucreaza fisier >>>"));
    acImportaNote = action("acImportaNote", QStringLiteral(">>> Importa note contabile"));
    connect(acAlegeFisier, &QAction::triggered, this, [this] { acAlegeFisierExecute(); });
    connect(acPrelucrare, &QAction::triggered, this, [this] { acPrelucrareExecute(); });
    connect(acImportaNote, &QAction::triggered, this, [this] { acImportaNoteExecute(); });

    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Data notelor"), this));
    edData = new QLineEdit(this);
    edData->setObjectName(QStringLiteral("edData"));
    edData->setPlaceholderText(QStringLiteral("zz/ll/aaaa"));
    head->addWidget(edData);
    head->addWidget(new QLabel(QStringLiteral("Tip document"), this));
    cbTipDocument = new QComboBox(this);
    cbTipDocument->setObjectName(QStringLiteral("cbTipDocument"));
    cbTipDocument->setMinimumWidth(220);
    head->addWidget(cbTipDocument);
    head->addStretch(1);
    layout->addLayout(head);
    // The notes' date is checked as it is typed: a month that is not open is said at once.
    connect(edData, &QLineEdit::editingFinished, this, [this] {
        // One or two digits are accepted for day and month, so both 5/3/2024 and 05/03/2024 are
        // read as 5 March. Text that is no date, or a missing connection, ends the check without a
        // message.
        const QDate d = QDate::fromString(edData->text().trimmed(), QStringLiteral("d/M/yyyy"));
        db::Connection* con = ProgramConnection();
        if (!d.isValid() || !con)
            return;
        try {
            ledger::CheckNoteMonthOpen(*con, d, 0);
        } catch (const db::DbError& e) {
            ShowMessage(e.message(), MessageKind::Error);
        }
    });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Fisier CSV:"), this));
    lbFile = new QLabel(QStringLiteral("...."), this);
    lbFile->setObjectName(QStringLiteral("lbFile"));
    top->addWidget(lbFile, 1);
    for (QAction* a : {acAlegeFisier, acPrelucrare, acImportaNote}) {
        auto* b = new QToolButton(this);
        // Drops the leading "ac" and puts "bt" in its place: acAlegeFisier gives btAlegeFisier.
        b->setObjectName(QStringLiteral("bt") + a->objectName().mid(2));
        b->setDefaultAction(a);
        top->addWidget(b);
    }
    layout->addLayout(top);

    // The grids are read-only because an edit in them would not reach the notes held by m_import,
    // which are what gets imported.
    auto grid = [this](const char* name, ds::DataSet* d) {
        auto* g = new wdg::DBGrid(this);
        g->setObjectName(QLatin1String(name));
        g->setReadOnly(true);
        auto* source = new wdg::DataSource(this);
        source->setDataSet(d);
        g->setDataSource(source);
        return g;
    };
    DBGridNote = grid("DBGridNote", m_note);
    DBGridElem = grid("DBGridElem", m_lines);
    DBGridCentru = grid("DBGridCentru", m_splits);
    Memo1 = importexcel::logBox(this, "Memo1", Qt::black);
    Memo2 = importexcel::logBox(this, "Memo2", Qt::red);
    auto* grids = new QSplitter(Qt::Vertical, this);
    grids->addWidget(DBGridNote);
    grids->addWidget(DBGridElem);
    grids->addWidget(DBGridCentru);
    auto* logs = new QSplitter(Qt::Horizontal, this);
    logs->addWidget(Memo1);
    logs->addWidget(Memo2);
    // Nested splitters: the user can shift space between the three grids, between the two logs,
    // and between grids and logs as a whole.
    auto* all = new QSplitter(Qt::Vertical, this);
    all->addWidget(grids);
    all->addWidget(logs);
    layout->addWidget(all, 1);
}

TFFImportExcel::~TFFImportExcel() = default;

void TFFImportExcel::FormCreate()
{
    TFFBaseForm::FormCreate();
    // Setting the text from code does not emit editingFinished, so the default date is filled in
    // without running the open month check.
    edData->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    cbTipDocument->clear();
    // The blank first entry carries a null id. It makes the user choose a type deliberately, since
    // acImportaNoteExecute refuses a null one. Without a connection it remains the only entry.
    cbTipDocument->addItem(QString(), QVariant());
    if (db::Connection* con = ProgramConnection()) {
        const auto rs = con->select(QStringLiteral("select IdTipDocumentContabil, Denumire from _C_TipDocumentContabil "
                                                   "where IsActiv = 1 order by Denumire"));
        for (const auto& r : rs.rows)
            cbTipDocument->addItem(r[1].toString(), r[0]);
    }
    Memo1->setPlainText(QStringLiteral("Log"));
    m_state = 0;
    ActionList1Update();
}

// The states are 0 for no file, 1 for a file chosen, 2 for processed without problems, 3 for
// processed with problems and 4 for imported. Processing is open in 1, 2 and 3, so a file
// corrected on disk can be read again without choosing it anew. Importing needs state 2 and at
// least one note, so a file that yields neither problems nor notes cannot be imported.
void TFFImportExcel::ActionList1Update()
{
    acAlegeFisier->setEnabled(true);
    acPrelucrare->setEnabled(m_state != 0 && m_state != 4);
    acImportaNote->setEnabled(m_state == 2 && !m_import->Notes().isEmpty());
}

void TFFImportExcel::acAlegeFisierExecute()
{
    // Cancelling gives an empty name and leaves the earlier file and state as they were.
    const QString file = AskOpenFileName(QString());
    if (file.isEmpty())
        return;
    lbFile->setText(file);
    // Back to state 1 from any state, even after an import. Notes prepared from the previous file
    // stay in the grids but can no longer be imported, because that needs state 2.
    m_state = 1;
    ActionList1Update();
}

void TFFImportExcel::acPrelucrareExecute()
{
    // Repeats the condition under which the action is enabled, so a direct call obeys it too.
    if (m_state == 0 || m_state == 4)
        return;
    // An unreadable file stops here, before anything is changed.
    const QString text = ReadCsvText(lbFile->text());
    Memo1->setPlainText(QStringLiteral("Log"));
    Memo2->clear();
    m_import->Process(RequireProgramConnection(), text);
    for (const QString& line : m_import->Log())
        Memo1->appendPlainText(line);
    for (const QString& p : m_import->Problems())
        Memo2->appendPlainText(p);
    if (m_import->HasProblems())
        Memo1->appendPlainText(QStringLiteral("Fisierul are erori (vezi lista lor): nu poate fi importat."));
    // Decided before fillTables and ActionList1Update; the latter reads the new state to enable or
    // disable the import.
    m_state = m_import->HasProblems() ? 3 : 2;
    fillTables();
    ActionList1Update();
}

// Copies the prepared notes into the three tables, replacing what they held. m_filling silences
// the scroll handlers meanwhile, since every append would otherwise refilter tables that are only
// half loaded.
void TFFImportExcel::fillTables()
{
    m_filling = true;
    for (ds::DataSet* d : {m_note, m_lines, m_splits}) {
        d->disableControls();
        // The filter of the previously selected note or line must not stand over the rows about to
        // be added; followNote sets new ones at the end.
        d->setFiltered(false);
        d->emptyDataSet();
    }
    auto set = [](ds::DataSet* d, const char* name, const QVariant& v) { d->fieldByName(QLatin1String(name))->setValue(v); };
    for (const ledger::JournalImportNote& n : m_import->Notes()) {
        m_note->append();
        set(m_note, "IdNota", n.IdNota);
        set(m_note, "Data", n.Data);
        set(m_note, "DataDocument", n.DataDocument);
        set(m_note, "NumarDocument", n.NumarDocument);
        set(m_note, "CodFiscal", n.CodFiscal);
        set(m_note, "Partener", n.Partener);
        set(m_note, "Observatii", n.Observatii);
        set(m_note, "Locatie", n.Locatie);
        set(m_note, "Erori", n.Erori);
        set(m_note, "IdPartener", n.IdPartener);
        set(m_note, "IdLocatie", n.IdLocatie);
        // Each record is posted before the records below it are added, so notes, lines and splits
        // go in from parent to child.
        m_note->post();
        for (const ledger::JournalImportLine& l : n.Lines) {
            m_lines->append();
            set(m_lines, "IdNota", n.IdNota);
            set(m_lines, "IdElemNota", l.IdElemNota);
            set(m_lines, "Debit", l.Debit);
            set(m_lines, "Credit", l.Credit);
            set(m_lines, "Valoare", QVariant::fromValue(l.Valoare));
            set(m_lines, "Explicatie", l.Explicatie);
            set(m_lines, "CodTVA", l.CodTVA);
            set(m_lines, "SumaValuta", QVariant::fromValue(l.SumaValuta));
            set(m_lines, "Valuta", l.Valuta);
            set(m_lines, "Curs", QVariant::fromValue(l.Curs));
            set(m_lines, "Erori", l.Erori);
            set(m_lines, "IdDebitAccount", l.IdDebitAccount);
            set(m_lines, "IdCreditAccount", l.IdCreditAccount);
            set(m_lines, "IdValuta", l.IdValuta);
            m_lines->post();
            for (const ledger::JournalImportSplit& s : l.Splits) {
                m_splits->append();
                set(m_splits, "IdElemNota", l.IdElemNota);
                // The arrays count from 0 and the field names from 1: k = 0 fills CentruCost1 and
                // IdCentruCost1, k = 3 fills CentruCost4 and IdCentruCost4.
                for (int k = 0; k < 4; ++k) {
                    set(m_splits, QStringLiteral("CentruCost%1").arg(k + 1).toLatin1().constData(), s.CentruCost[k]);
                    set(m_splits, QStringLiteral("IdCentruCost%1").arg(k + 1).toLatin1().constData(), s.IdCentruCost[k]);
                }
                set(m_splits, "Valoare", QVariant::fromValue(s.Valoare));
                set(m_splits, "Cont", s.Cont);
                set(m_splits, "IdAccount", s.IdAccount);
                set(m_splits, "Erori", s.Erori);
                m_splits->post();
            }
        }
    }
    // Must be cleared before followNote is called, which would otherwise return at once and leave
    // the lines and splits unfiltered.
    m_filling = false;
    for (ds::DataSet* d : {m_note, m_lines, m_splits})
        d->enableControls();
    m_note->first();
    // Called directly, so the filters are set even if moving to the first note raises no scroll,
    // as may happen with an empty table.
    followNote();
}

void TFFImportExcel::followNote()
{
    if (m_filling)
        return;
    // With note 7 current the filter becomes "IdNota = 7". Without any note there is no id to
    // read, and the constructor's -3 is used again.
    const bool any = m_note->isActive() && m_note->recordCount() > 0;
    m_lines->setFilter(QStringLiteral("IdNota = ")
                       + (any ? m_note->fieldByName(QStringLiteral("IdNota"))->asString() : QStringLiteral("-3")));
    m_lines->setFiltered(true);
    m_lines->first();
    // The splits are refreshed explicitly, so they do not keep showing those of the previous note
    // when the new one has no lines to scroll to.
    followLine();
}

// Splits are selected by IdElemNota alone, so line ids have to be unique across all notes of an
// import and not just within one note.
void TFFImportExcel::followLine()
{
    if (m_filling)
        return;
    const bool any = m_lines->isActive() && m_lines->recordCount() > 0;
    m_splits->setFilter(QStringLiteral("IdElemNota = ")
                        + (any ? m_lines->fieldByName(QStringLiteral("IdElemNota"))->asString() : QStringLiteral("-3")));
    m_splits->setFiltered(true);
    m_splits->first();
}

// Writes the notes held by m_import, not the rows of the grids, under the chosen document type. A
// database error returns early with state 2 unchanged, which keeps the action enabled.
void TFFImportExcel::acImportaNoteExecute()
{
    if (m_state != 2)
        return;
    const QVariant type = cbTipDocument->currentData();
    if (type.isNull()) {
        ShowMessage(QStringLiteral("Alegeti tipul documentului notelor contabile!"), MessageKind::Warning);
        return;
    }
    try {
        m_import->Import(RequireProgramConnection(), type.toInt());
    } catch (const db::DbError& e) {
        // Nothing was kept: the prepared notes stay, so the import can be repeated.
        ShowMessage(e.message(), MessageKind::Error);
        return;
    }
    ShowMessage(QStringLiteral("Notele s-au contat cu succes!"), MessageKind::Information);
    for (ds::DataSet* d : {m_note, m_lines, m_splits})
        d->emptyDataSet();
    Memo1->clear();
    Memo2->clear();
    // State 4 closes both processing and importing until a file is chosen again, so a second click
    // cannot post the same notes twice.
    m_state = 4;
    ActionList1Update();
}

void RegisterJournalImportClasses() { RegisterClass<TFFImportExcel>(); }

} // namespace pv

#include "moc_FImportExcel.cpp"
