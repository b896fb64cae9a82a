/*
 * Takes a CSV file through three steps: choosing it, processing it into datasets shown in three
 * grids, and importing the result through the owner form's business object. m_state records how
 * far the user has come and decides which actions are enabled. Processing asks the owner for its
 * import fields, lets the user map them to the file's columns in a modal window, then has m_data
 * build the documents and collect the refused lines. The import leaves out documents with errors,
 * after asking, and writes the others in one transaction when there is a program connection.
 */
#include "framework/forms/FImportDocumentCSV.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/data/BO.h"
#include "framework/data/CsvImport.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilSystem.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/BusyWindow.h"
#include "framework/forms/FMapareImport.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/TransactionScope.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {
// A grid column is never made wider than this by a run.
constexpr int MaxColumnWidth = 200;

// Makes a read-only log box with a pale yellow background. The two boxes differ only in name and
// text colour: black for progress, red for errors.
QPlainTextEdit* memo(QWidget* parent, const char* name, const QColor& text)
{
    auto* m = new QPlainTextEdit(QStringLiteral("Log"), parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    QPalette p = m->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::Text, text);
    m->setPalette(p);
    return m;
}
} // namespace

TFFImportDocumentCSV::TFFImportDocumentCSV(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFImportDocumentCSV"));
    setWindowTitle(QStringLiteral("Import din fisier CSV"));
    resize(1000, 640);
    m_data = new TCsvImportData(this);

    auto action = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    acAlegeFisier = action("acAlegeFisier", QStringLiteral("Alege fisier import >>>"));
    acPrelucrare = action("acPrelucrare", QStringLiteral(">>> Prelucreaza fisier >>>"));
    acImportaNote = action("acImportaNote", QStringLiteral(">>> Importa documente >>>"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Fisier CSV:"), this));
    lbFile = new QLabel(QStringLiteral("...."), this);
    lbFile->setObjectName(QStringLiteral("lbFile"));
    top->addWidget(lbFile, 1);
    for (QAction* a : {acAlegeFisier, acPrelucrare, acImportaNote}) {
        auto* b = new QToolButton(this);
        b->setDefaultAction(a);
        top->addWidget(b);
    }
    BitBtn1 = new QPushButton(QStringLiteral("Vezi mapare"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    top->addWidget(BitBtn1);
    layout->addLayout(top);

    // Each grid gets its own data source, owned by the form, and is read-only: the documents can
    // be looked at here but not changed.
    auto grid = [this](const char* name, ds::DataSet* d) {
        auto* g = new wdg::DBGrid(this);
        g->setObjectName(QLatin1String(name));
        g->setReadOnly(true);
        auto* source = new wdg::DataSource(this);
        source->setDataSet(d);
        g->setDataSource(source);
        return g;
    };
    DBGridEh1 = grid("DBGridEh1", m_data->Note());
    DBGrid1 = grid("DBGrid1", m_data->ElemNote());
    DBGridEh2 = grid("DBGridEh2", m_data->ElemXCentru());
    // A sub-line without its cost centre shows it.
    DBGridEh2->setCellStyleHook([](const wdg::GridCell& cell, wdg::CellStyle& style) {
        // A cell may come without a column, so that is tested before the name is read.
        const wdg::GridColumn* c = cell.gridColumn();
        if (c && c->fieldName().compare(QLatin1String("IdCentruCost"), Qt::CaseInsensitive) == 0
            && cell.value(c->fieldName()).isNull())
            style.background = Qt::red;
    });

    Memo1 = memo(this, "Memo1", Qt::black);
    Memo2 = memo(this, "Memo2", Qt::red);
    auto* grids = new QSplitter(Qt::Vertical, this);
    grids->setObjectName(QStringLiteral("Splitter2"));
    grids->addWidget(DBGridEh1);
    grids->addWidget(DBGrid1);
    grids->addWidget(DBGridEh2);
    auto* logs = new QSplitter(Qt::Horizontal, this);
    logs->setObjectName(QStringLiteral("Splitter3"));
    logs->addWidget(Memo1);
    logs->addWidget(Memo2);
    auto* all = new QSplitter(Qt::Vertical, this);
    all->setObjectName(QStringLiteral("Splitter1"));
    all->addWidget(grids);
    all->addWidget(logs);
    layout->addWidget(all, 1);
}

TFFImportDocumentCSV::~TFFImportDocumentCSV() = default;

void TFFImportDocumentCSV::FormCreate()
{
    TFFBaseForm::FormCreate();
    m_processing = false;
    m_state = 0;
    ActionList1Update();
}

TFFBusinessForm* TFFImportDocumentCSV::businessForm() const
{
    // Gives nullptr when the owner is of another type. Processing then finds no import fields, and
    // importing does nothing.
    return qobject_cast<TFFBusinessForm*>(Owner());
}

// m_state is 0 with no file, 1 with a file chosen, 2 once it is processed and 3 once it is
// imported. A file can be chosen at any time, processed in 1 and again in 2, and imported only in
// 2.
void TFFImportDocumentCSV::ActionList1Update()
{
    acAlegeFisier->setEnabled(true);
    acPrelucrare->setEnabled(m_state == 1 || m_state == 2);
    acImportaNote->setEnabled(m_state == 2);
}

void TFFImportDocumentCSV::acAlegeFisierExecute()
{
    const QString file = AskOpenFileName(QString());
    // Cancelling the file dialog keeps the earlier file and its state.
    if (file.isEmpty())
        return;
    lbFile->setText(file);
    // Goes back to 1 even from 2, so documents read from the earlier file cannot be imported under
    // the new file's name.
    m_state = 1;
    ActionList1Update();
}

int TFFImportDocumentCSV::MappedFileColumn(const QString& Name) const
{
    // Until the first processing has made the mapping window, no field has a column, which is
    // reported as -1.
    return m_mapping ? m_mapping->MappedFileColumn(Name) : -1;
}

void TFFImportDocumentCSV::acPrelucrareExecute()
{
    // Tests the same states as the action's enabling, since the method can also be called
    // directly.
    if (m_state != 1 && m_state != 2)
        return;
    // An unreadable file stops here, before anything is changed.
    const QString text = ReadCsvText(lbFile->text());
    // The mapping window is made on the first run and kept, so later runs and BitBtn1Click use the
    // same one.
    if (!m_mapping) {
        m_mapping = CreateForm<TFFMapareImport>(this);
        m_mapping->OnLoadMapping = [this] { loadMapping(); };
        m_mapping->OnSaveMapping = [this] { saveMapping(); };
    }
    m_processing = true;
    // Lowers the flag on each way out, including the early return below and an exception while
    // reading or processing.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_processing};
    Memo1->setPlainText(QStringLiteral("Log\nIncepem citirea fisierului..."));
    Memo2->clear();

    const QList<TCsvRecord> records = ReadCsvRecords(text);
    // The first record holds the column names, so it goes to the mapping window and is left out of
    // the data below. A file of 11 records gives 10 to process.
    m_mapping->SetFileColumns(records.isEmpty() ? QStringList() : records.first().Values);
    const TImportFields fields = businessForm() ? businessForm()->GetImportFields() : TImportFields();
    if (fields.isEmpty()) {
        Memo1->appendPlainText(QStringLiteral("Documentul nu are campuri de import."));
        return;
    }
    m_mapping->SetFields(fields);
    m_data->Prepare(fields);
    // Process asks for each field's column through MappedFileColumn, so the user has to finish the
    // mapping before it runs. The file columns and the fields must be set before the window is
    // shown.
    RunModal(*m_mapping);

    m_data->Process(records.mid(1), [this](const QString& name) { return MappedFileColumn(name); });
    for (const QString& line : m_data->Log())
        Memo1->appendPlainText(line);
    for (const TCsvImportError& e : m_data->Errors())
        Memo2->appendPlainText(e.Text());
    Memo1->appendPlainText(QStringLiteral("Documente: %1, cu erori: %2; linii refuzate: %3.")
                               .arg(m_data->DocumentCount())
                               .arg(m_data->BadDocuments().size())
                               .arg(m_data->Errors().size()));
    fitColumns();
    // Reached only when processing ended without an exception; until then the earlier state
    // stands.
    m_state = 2;
    ActionList1Update();
}

// Only narrows: a column of 350 pixels becomes 200, one of 120 keeps its width.
void TFFImportDocumentCSV::fitColumns()
{
    for (wdg::DBGrid* g : {DBGridEh1, DBGrid1, DBGridEh2})
        for (int c = 0; c < g->columns().count(); ++c)
            if (g->columnWidth(c) > MaxColumnWidth)
                g->columns().at(c)->setWidth(MaxColumnWidth);
}

void TFFImportDocumentCSV::acImportaNoteExecute()
{
    if (m_state != 2)
        return;
    TFFBusinessForm* form = businessForm();
    if (!form || !form->BO)
        return;
    if (!m_data->Errors().isEmpty() || !m_data->BadDocuments().isEmpty()) {
        // With 10 documents of which 3 have errors, the user is offered the other 7. If none is
        // left, the test below skips the question and nothing is imported.
        const int good = m_data->DocumentCount() - int(m_data->BadDocuments().size());
        const QString question =
            QStringLiteral("Fisierul are %1 linii refuzate (vezi lista erorilor); %2 documente le contin.\n"
                           "Importati doar cele %3 documente fara erori?")
                .arg(m_data->Errors().size())
                .arg(m_data->BadDocuments().size())
                .arg(good);
        if (good <= 0 || ShowMessage(question, MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes) {
            // The state stays 2, so the user can still import later or process the file again.
            Memo1->appendPlainText(QStringLiteral("Nu s-a importat nimic."));
            return;
        }
        // Must come before the counts below, so that they and the import cover only the documents
        // that are kept.
        m_data->DropBadDocuments();
    }
    if (m_data->DocumentCount() == 0) {
        Memo1->appendPlainText(QStringLiteral("Nu este niciun document de importat."));
        return;
    }
    // Taken before the import, so the busy window and the closing message give the same number.
    const int count = m_data->DocumentCount();
    // A window says what runs; the import's procedure moves it a step per
    // document where it writes them one by one.
    BusyWindow busy(QStringLiteral("Import din fisier CSV"), QStringLiteral("Se importa documentele"));
    busy.step(0, count);
    // Every document or none: a failure takes back what went before it.
    if (db::Connection* con = ProgramConnection()) {
        // If ImportRecords throws, commit() is not reached and leaving the scope rolls the work
        // back. The lines after the import are skipped too, so the state stays 2.
        db::TransactionScope tran(*con);
        form->BO->ImportRecords(m_data->Note(), m_data->ElemNote(), m_data->ElemXCentru());
        tran.commit();
    } else {
        form->BO->ImportRecords(m_data->Note(), m_data->ElemNote(), m_data->ElemXCentru());
    }
    Memo1->appendPlainText(QStringLiteral("Importate %1 documente.").arg(count));
    // Disables both processing and importing until a file is chosen again, so a second click
    // cannot import the same documents twice.
    m_state = 3;
    ActionList1Update();
}

void TFFImportDocumentCSV::BitBtn1Click()
{
    // Does nothing before the first processing, when there is no mapping window yet. A mapping
    // changed here counts from the next processing; the documents already in the grids stay as
    // they are.
    if (m_mapping)
        RunModal(*m_mapping);
}

// Called by the mapping window itself, so m_mapping is set by then. StringGrid2 is the grid that
// is loaded here and saved by saveMapping; a cancelled file dialog leaves it as it was.
void TFFImportDocumentCSV::loadMapping()
{
    const QString file = AskOpenFileName(QString());
    if (!file.isEmpty())
        LoadGridFromFile(*m_mapping->StringGrid2, file);
}

void TFFImportDocumentCSV::saveMapping()
{
    const QString file = AskSaveFileName(QStringLiteral("Salveaza mapare"));
    if (!file.isEmpty())
        SaveGridToFile(*m_mapping->StringGrid2, file);
}

} // namespace pv

#include "moc_FImportDocumentCSV.cpp"
