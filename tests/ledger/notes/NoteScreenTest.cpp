// The accounting note screen and the modal viewer on the demo company, both
// engines: opened from the catalogue, the viewer's load by id with the
// access rule and the editability of a closed period, the viewer's removal.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "framework/data/FBODictionary.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/models/FModelContare.h"
#include "ledger/notes/BONotaContabila.h"
#include "ledger/notes/FModeleAlegereElement.h"
#include "ledger/notes/FNotaContabila.h"
#include "ledger/notes/FNotaDialogs.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/report/ReportEngine.h"
#include "platform/widgets/DBRadioGroup.h"
#include "shell/ExceptionHook.h"
#include "shell/FBCommon.h"
#include "tests/ledger/notes/NoteScreenFixture.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::ledger;

namespace {

// The errors the screens report while it lives, with the messages.
struct ErrorsSaid {
    explicit ErrorsSaid(QStringList& said)
        : previous(SetApplicationExceptionHandler([&said](const ApplicationError& e) { said << e.message; }))
    {
    }
    ~ErrorsSaid() { SetApplicationExceptionHandler(previous); }
    ApplicationExceptionHandler previous;
};

class NoteScreenTest : public pv::test::NoteScreenFixture {
protected:
    // In "Atribut cont nota contabila": a new row (Insert), its attribute
    // picked and its value typed.
    static void addAttribute(TFFNotaAtribut* a, const char* attribute, const char* value)
    {
        wdg::DBGrid* grid = a->Grid();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        const int row = grid->dataSource()->dataSet()->recNo() - 1;
        EXPECT_TRUE(pv::test::PickInCell(grid, row, "AtributLK", QString::fromLatin1(attribute)));
        EXPECT_TRUE(pv::test::TypeInCell(grid, row, "Value", QString::fromLatin1(value)));
    }

    void SetUp() override
    {
        NoteScreenFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) "
                                   "values (60, 'Contabil sef', 1, 200)"));
    }

    int note(int operatorId, int state, const QDate& day = QDate::currentDate())
    {
        NoteHeader h = header(operatorId, state, day);
        NoteLine l;
        l.IdDebitAccount = account("607");
        l.IdCreditAccount = account("5121");
        l.Value = Money::fromInt(42);
        return NoteWriter(programConnection()).Write(h, {l});
    }
};

TEST_P(NoteScreenTest, TheCatalogueCommandOpensTheNotesScreen)
{
    const int id = note(1, 0);
    login();
    auto* f = openScreen<TFFNotaContabila>(QStringLiteral("acNotaContabila"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Nota contabila"));
    TFBONotaContabila* bo = f->Nota();
    ASSERT_NE(bo, nullptr);
    bo->Filter()->SetActive(false);
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdAccountingNote"), id));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("State"))->displayText(), QStringLiteral("Generata"));
    f->ActionList1Update();
    EXPECT_TRUE(f->acNotaSimilara()->isVisible());
    EXPECT_FALSE(f->lblPreview()->isVisibleTo(f));
    EXPECT_EQ(f->SelectedNotes(), (QList<int>{id}));
    // The demo company's own note is there too, with its three lines: goods
    // of 1,000.00 and their VAT at 21 % (it is dated today), 210.00.
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("DocumentNumber"), QStringLiteral("F-1001")));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(1210));
    // At the head office, with the full right, a note of an open period opens
    // editable.
    f->OpenDocument(-1, id);
    EXPECT_FALSE(f->ReadOnlyNote);
}

TEST_P(NoteScreenTest, PrintPreviewsTheNoteReportWithItsLinesAndTotalAndItsPdfReadsBack)
{
    const int id = note(1, 0);
    login();
    QDir().mkpath(common().ReportFolder());
    const QString report = QDir(common().ReportFolder()).filePath(QStringLiteral("FBONotaContabila.rpt"));
    QFile::remove(report);
    ASSERT_TRUE(QFile::copy(QStringLiteral(PV_SOURCE_DIR "/app/Rapoarte/FBONotaContabila.rpt"), report));
    QStringList titles;
    report::ReportLayout shown;
    const auto old = TFBCommon::setReportPreviewer([&](const report::ReportLayout& layout, const QString& title) {
        titles << title;
        shown = layout;
    });
    auto* f = openScreen<TFFNotaContabila>(QStringLiteral("acNotaContabila"));
    ASSERT_NE(f, nullptr);
    TFBONotaContabila* bo = f->Nota();
    bo->Filter()->SetActive(false);
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdAccountingNote"), id));
    EXPECT_TRUE(pv::test::ClickAction(f, "acTiparire"));
    TFBCommon::setReportPreviewer(old);
    ASSERT_EQ(titles, QStringList{QStringLiteral("FBONotaContabila")});
    ASSERT_EQ(shown.pages.size(), 1);
    const QStringList texts = shown.pages.first().texts();
    for (const char* expected : {"Nota contabila", "Nota diverse test", "607", "5121", "42.00"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected;

    // The demo note of three lines, to PDF and read back: its accounts and
    // its total.
    const QVariant demo = programConnection().scalar(
        QStringLiteral("select IdAccountingNote from _C_AccountingNote_All where DocumentNumber = 'F-1001'"));
    ASSERT_FALSE(demo.isNull());
    QTemporaryDir out;
    common().ExportReportToPdf(QStringLiteral("FBONotaContabila.rpt"),
                               {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdAccountingNote")},
                               {QStringLiteral("-1"), demo.toString()}, QStringLiteral("nota.pdf"),
                               out.path() + QLatin1Char('/'));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out.filePath(QStringLiteral("nota.pdf")),
                                             QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
    const QString pdf = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected : {"Nota contabila", "F-1001", "Total nota", "1 210.00", "Pagina 1 din 1"})
        EXPECT_TRUE(pdf.contains(QString::fromLatin1(expected))) << expected << "\n" << pdf.toStdString();
}

TEST_P(NoteScreenTest, TheFieldDialogBuildsAnEditorPerHeaderFieldAndAColumnPerLineField)
{
    // A header text, a header date, a header drop-down list and two line
    // fields, one with a list.
    const QList<ModelField> fields = {
        {1, QStringLiteral("NrContract"), QStringLiteral("Nr contract"), QStringLiteral("varchar"), false, true, 0},
        {2, QStringLiteral("DataContract"), QStringLiteral("Data"), QStringLiteral("DateTime"), false, false, 0},
        {3, QStringLiteral("Banca"), QStringLiteral("Banca"), QStringLiteral("int"), false, false, 7},
        {4, QStringLiteral("Valoare"), QStringLiteral("Valoare"), QStringLiteral("numeric"), true, false, 0},
        {5, QStringLiteral("Analitic"), QStringLiteral("Analitic"), QStringLiteral("varchar"), true, false, 8}};
    ModelDocumentValues values;
    values.idDocumentDefVersion = 500;
    values.header.insert(QStringLiteral("nrcontract"), QStringLiteral("C-1"));
    values.header.insert(QStringLiteral("datacontract"), QStringLiteral("2025-04-30T00:00:00"));
    values.header.insert(QStringLiteral("banca"), QStringLiteral("2"));
    values.lines = {{{QStringLiteral("valoare"), QStringLiteral("12.5")}, {QStringLiteral("analitic"), QStringLiteral("02")}}};
    QList<int> asked;
    TFFNotaContabilaFields dlg(fields, values, [&](int lookupId) {
        asked << lookupId;
        return lookupId == 7 ? QList<QPair<QVariant, QVariant>>{{1, QStringLiteral("BCR")}, {2, QStringLiteral("BRD")}}
                             : QList<QPair<QVariant, QVariant>>{{QStringLiteral("01"), QStringLiteral("Client 1")},
                                                                {QStringLiteral("02"), QStringLiteral("Client 2")}};
    });
    dlg.BuildFieldControls();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Campuri nota contabila"));
    auto* nr = qobject_cast<QLineEdit*>(dlg.FieldEditor(QStringLiteral("NrContract")));
    auto* date = qobject_cast<QDateEdit*>(dlg.FieldEditor(QStringLiteral("DataContract")));
    auto* bank = qobject_cast<QComboBox*>(dlg.FieldEditor(QStringLiteral("Banca")));
    ASSERT_TRUE(nr && date && bank);
    EXPECT_EQ(nr->text(), QStringLiteral("C-1"));
    EXPECT_EQ(date->date(), QDate(2025, 4, 30));
    EXPECT_EQ(bank->currentText(), QStringLiteral("BRD"));
    EXPECT_EQ(dlg.FieldEditor(QStringLiteral("Valoare")), nullptr); // a line field is a column
    ASSERT_EQ(dlg.Lines()->columnCount(), 2);
    ASSERT_EQ(dlg.Lines()->rowCount(), 1);
    auto* analytic = qobject_cast<QComboBox*>(dlg.Lines()->cellWidget(0, 1));
    ASSERT_NE(analytic, nullptr);
    EXPECT_EQ(analytic->currentText(), QStringLiteral("Client 2"));
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (QList<int>{7, 8})); // each list read once

    // Edits come back as values: keys of the lists, dates, a new line,
    // typed on the shown dialog.
    dlg.show();
    pv::test::TypeInto(nr, QStringLiteral("C-2"));
    ASSERT_TRUE(pv::test::PickIn(bank, QStringLiteral("BCR"), Qt::MatchExactly));
    dlg.AddLine();
    ASSERT_TRUE(pv::test::TypeInTable(dlg.Lines(), 1, 0, QStringLiteral("7")));
    const ModelDocumentValues out = dlg.Values();
    EXPECT_EQ(out.idDocumentDefVersion, 500);
    EXPECT_EQ(out.header.value(QStringLiteral("nrcontract")).toString(), QStringLiteral("C-2"));
    EXPECT_EQ(out.header.value(QStringLiteral("banca")).toString(), QStringLiteral("1"));
    EXPECT_EQ(out.header.value(QStringLiteral("datacontract")).toDateTime().date(), QDate(2025, 4, 30));
    ASSERT_EQ(out.lines.size(), 2);
    EXPECT_EQ(out.lines[0].value(QStringLiteral("analitic")).toString(), QStringLiteral("02"));
    EXPECT_EQ(out.lines[1].value(QStringLiteral("valoare")).toString(), QStringLiteral("7"));
    EXPECT_FALSE(out.lines[1].contains(QStringLiteral("analitic"))); // left empty
}

TEST_P(NoteScreenTest, TheViewerLoadsOneNoteByIdUnderTheAccessRuleAndLocksClosedPeriods)
{
    const int open = note(1, 0);
    const int above = note(60, 0);
    const QDate lastYear(QDate::currentDate().year() - 1, 3, 15);
    const int closed = note(1, 0, lastYear);
    programConnection().execute(QStringLiteral("update _C_AccountPeriod set State = 0 where StartDate <= :D and "
                                               "EndDate >= :D2"),
                                db::params({{QStringLiteral("D"), QDateTime(lastYear, QTime(0, 0))},
                                            {QStringLiteral("D2"), QDateTime(lastYear, QTime(0, 0))}}));
    login();
    std::unique_ptr<TFFNotaContabilaModal> v(CreateForm<TFFNotaContabilaModal>(FBODictionary()));
    ds::DataSet* m = v->Nota()->Master();

    v->LoadNote(open);
    ASSERT_EQ(m->recordCount(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger(), open);
    EXPECT_EQ(v->Nota()->Detail()->recordCount(), 1);
    EXPECT_FALSE(v->ReadOnlyNote);
    // As the dictionary shows it: no "Doc primar", the document number
    // fixed. Set up for a primary document's note: both offered, the number
    // and date writable as far as the note itself is.
    auto* doc = v->findChild<QAction*>(QStringLiteral("acDocument"));
    ASSERT_NE(doc, nullptr);
    QList<wdg::DBEdit*> numberAndDate;
    for (const char* name : {"edtDocumentNumber", "edtDocumentDate"})
        numberAndDate << v->findChild<wdg::DBEdit*>(QLatin1String(name));
    ASSERT_FALSE(numberAndDate.contains(nullptr));
    EXPECT_FALSE(doc->isVisible());
    for (wdg::DBEdit* e : numberAndDate)
        EXPECT_TRUE(e->readOnly()) << e->objectName().toStdString();
    v->EnablePrimaryDocument();
    EXPECT_TRUE(doc->isVisible());
    for (wdg::DBEdit* e : numberAndDate)
        EXPECT_FALSE(e->readOnly()) << e->objectName().toStdString();

    v->LoadNote(closed);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger(), closed);
    EXPECT_TRUE(v->ReadOnlyNote);
    for (wdg::DBEdit* e : numberAndDate)
        EXPECT_TRUE(e->readOnly()) << e->objectName().toStdString();
    EXPECT_TRUE(v->Nota()->ReadOnlyNote);
    EXPECT_TRUE(v->rgStare()->readOnly());

    // A note of an operator above the user does not load: an empty header.
    v->LoadNote(above);
    EXPECT_TRUE(m->isEmpty());
}

TEST_P(NoteScreenTest, DeletingFromTheViewerRemovesOnlyCancelledNotesAndClosesTheViewer)
{
    const int cancelled = note(1, -1);
    const int generated = note(1, 0);
    login();
    std::unique_ptr<TFFNotaContabilaModal> v(CreateForm<TFFNotaContabilaModal>(FBODictionary()));
    QStringList seen;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        seen << r.text;
        return MessageButton::Yes;
    });
    v->show();
    v->LoadNote(generated);
    ASSERT_TRUE(pv::test::Click(v.get(), "btnSterge"));
    EXPECT_TRUE(seen.contains(QStringLiteral("Se pot sterge DOAR note anulate!")));
    EXPECT_FALSE(v->isVisible());
    v->show();
    v->LoadNote(cancelled);
    ASSERT_TRUE(pv::test::Click(v.get(), "btnSterge"));
    EXPECT_FALSE(v->isVisible());
    const auto count = [&](int id) {
        return programConnection()
            .scalar(QStringLiteral("select count(*) from _C_AccountingNote_All where IdAccountingNote = :Id"),
                    db::params({{QStringLiteral("Id"), id}}))
            .toInt();
    };
    EXPECT_EQ(count(cancelled), 0);
    EXPECT_EQ(count(generated), 1);
}

TEST_P(NoteScreenTest, TheSelectedCellDecidesTheSplitAndAttributeActionsAndTheAttributeRowsOfItsAccount)
{
    auto& con = programConnection();
    const auto account = [&](const char* s) {
        return con.scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = :S"),
                          db::params({{QStringLiteral("S"), QString::fromLatin1(s)}}))
            .toInt();
    };
    const int bank = account("5121");
    // 5121 carries two active attributes; a third is inactive, a fourth's
    // assignment is inactive.
    con.execute(QStringLiteral("insert into _C_AccountAttribute (IdAttribute, Name, IsActiv) values "
                               "(801, 'Banca', 1), (802, 'Cont IBAN', 1), (803, 'Vechi', 0), (804, 'Retras', 1)"));
    con.execute(QStringLiteral("insert into _C_AccountXAttribute (IdAccount, IdAttribute, IsActiv) values "
                               "(:A, 801, 1), (:A2, 802, 1), (:A3, 803, 1), (:A4, 804, 0)"),
                db::params({{QStringLiteral("A"), bank}, {QStringLiteral("A2"), bank}, {QStringLiteral("A3"), bank},
                            {QStringLiteral("A4"), bank}}));
    const int id = note(1, 0);
    login();
    auto* f = openScreen<TFFNotaContabila>(QStringLiteral("acNotaContabila"));
    ASSERT_NE(f, nullptr);
    f->OpenDocument(-1, id);
    TFBONotaContabila* bo = f->Nota();
    // 607 has cost centres and no attributes; 5121 the reverse; the value
    // cell neither.
    // The footer totals the values.
    const int valueColumn = f->DBGrid2()->columns().indexOf(QStringLiteral("DebitValue"));
    ASSERT_GE(valueColumn, 0);
    EXPECT_EQ(f->DBGrid2()->footerValue(valueColumn).value<Money>(), Money::fromInt(42));
    wdg::DBGrid* lines = f->DBGrid2();
    const auto clickCell = [&](const char* field) {
        ASSERT_TRUE(pv::test::ClickCell(lines, 0, lines->columns().indexOf(QLatin1String(field)))) << field;
    };
    clickCell("ContD");
    EXPECT_TRUE(f->acCentruCost()->isVisible());
    EXPECT_FALSE(f->acAtribute()->isVisible());
    clickCell("ContC");
    EXPECT_FALSE(f->acCentruCost()->isVisible());
    EXPECT_TRUE(f->acAtribute()->isVisible());
    clickCell("DebitValue");
    EXPECT_FALSE(f->acCentruCost()->isVisible());
    EXPECT_FALSE(f->acAtribute()->isVisible());

    // "Atribute" on the credit cell: the account's two active attributes,
    // and a new row filled from the line.
    QStringList offered;
    QStringList said;
    const ErrorsSaid errors(said);
    bool shown = false;
    ScopedModalHook dialog([&](QDialog& dlg) {
        auto* a = qobject_cast<TFFNotaAtribut*>(&dlg);
        if (!a)
            return 0;
        shown = true;
        ds::DataSet* q = bo->Component<ds::DataSet>(QStringLiteral("qAtribut"));
        for (q->first(); !q->eof(); q->next())
            offered << q->fieldByName(QStringLiteral("Atribut"))->asString();
        addAttribute(a, "Banca", "BCR");
        pv::test::Click(a, "btnOK");
        return a->result();
    });
    clickCell("ContC");
    ASSERT_TRUE(pv::test::Click(f, "btnAtribute"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Banca"), QStringLiteral("Cont IBAN")}));
    ds::DataSet* rows = bo->NotaXAtribut();
    EXPECT_EQ(rows->fieldByName(QStringLiteral("IdAccount"))->asInteger(), bank);
    EXPECT_EQ(rows->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger(), id);
    EXPECT_EQ(rows->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(), -1);
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(con.scalar(QStringLiteral("select Value from _C_AccountingNoteDetailXAttribute where IdAccountingNote = :N "
                                        "and IdAccount = :A"),
                         db::params({{QStringLiteral("N"), id}, {QStringLiteral("A"), bank}}))
                  .toString(),
              QStringLiteral("BCR"));
}

TEST_P(NoteScreenTest, ThePrimaryDocumentOpensInTheWindowOfItsTransactionType)
{
    auto& con = programConnection();
    const int alone = note(1, 0);
    const int posted = note(1, 0);
    // The posted note's document: a stock document of a transaction type
    // whose window is not part of this program.
    con.execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) select 990, 'TipTran' "
                               "where not exists (select 1 from _Dictionar where Nume = 'TipTran')"));
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) select 990001, "
                               "'Aviz test', IdDic, 1, 'AVT' from _Dictionar where Nume = 'TipTran'"));
    con.execute(QStringLiteral("insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (990001, 'TFFAvizTest')"));
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, IdTipTran) values (1, 5005, 990001)"));
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdDoc, IdSpatiu, IdDocument) select 7007, IdDoc, "
                               "1, 5005 from _C_AccountingNote_All where IdAccountingNote = :N"),
                db::params({{QStringLiteral("N"), posted}}));
    login();
    auto* f = openScreen<TFFNotaContabila>(QStringLiteral("acNotaContabila"));
    ASSERT_NE(f, nullptr);
    QStringList said;
    const ErrorsSaid errors(said);
    // "Doc primar" on the lines' bar of each note's page.
    f->OpenDocument(-1, alone);
    EXPECT_TRUE(pv::test::ClickAction(f, "acDocument"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(modals.isEmpty());
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    f->OpenDocument(-1, posted);
    EXPECT_TRUE(pv::test::ClickAction(f, "acDocument"));
    EXPECT_EQ(said, QStringList{QStringLiteral("Nu exista initializata forma!")});
}

TEST_P(NoteScreenTest, AValueDroppedOnALineCellGoesIntoItsField)
{
    const int id = note(1, 0);
    login();
    auto* f = openScreen<TFFNotaContabila>(QStringLiteral("acNotaContabila"));
    ASSERT_NE(f, nullptr);
    f->OpenDocument(-1, id);
    ds::DataSet* d = f->Nota()->Detail();
    wdg::DBGrid* grid = f->DBGrid2();
    const auto cell = [&](const char* field) {
        return grid->model()->index(0, grid->columns().indexOf(QLatin1String(field)));
    };
    wdg::DBEdit edit;
    // Called as the lines' drop handler is: a drag runs Qt's own loop, which
    // test events cannot drive.
    // From an edit: its text.
    EXPECT_TRUE(f->DropOnLines(&edit, cell("Explicatie"), QStringLiteral("Chirie martie")));
    EXPECT_EQ(d->fieldByName(QStringLiteral("Explicatie"))->asString(), QStringLiteral("Chirie martie"));
    // From a grid: the value its drag started with; the line's rules follow.
    DragValue = QVariant::fromValue(Money::fromInt(55));
    EXPECT_TRUE(f->DropOnLines(f->DBGrid1(), cell("DebitValue"), QStringLiteral("ignored")));
    EXPECT_EQ(d->fieldByName(QStringLiteral("DebitValue"))->asMoney(), Money::fromInt(55));
    EXPECT_EQ(d->fieldByName(QStringLiteral("CreditValue"))->asMoney(), Money::fromInt(55));
    // A read-only column takes nothing.
    EXPECT_FALSE(f->DropOnLines(&edit, cell("ContD"), QStringLiteral("401")));
    d->cancel();
}

// Each side of a line has its own partner and currency, edited in the
// line's sides beside the lines; the note's partner fills only the sides
// that have none.
TEST_P(NoteScreenTest, EachSideOfALineKeepsItsOwnPartnerAndCurrency)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsActiv) values (9101, 'Furnizor Alfa', 1), "
                               "(9102, 'Banca Beta', 1)"));
    con.execute(QStringLiteral("insert into _Valuta (IdValuta, Nume, CursVamal) values (9201, 'XDR', 6)"));
    NoteHeader h = header(1);
    NoteLine supplier, bank;
    supplier.IdDebitAccount = account("371");
    supplier.IdCreditAccount = account("401");
    supplier.IdPartenerCredit = 9101;
    supplier.Value = Money::fromInt(100);
    bank.IdDebitAccount = account("607");
    bank.IdCreditAccount = account("5121");
    bank.Value = Money::fromInt(30);
    const int id = NoteWriter(con).Write(h, {supplier, bank});
    login();
    TFFNotaContabila* f = enterNote(id);
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->ReadOnlyNote);
    ds::DataSet* d = f->Nota()->Detail();
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid2(), "IdAccountingNoteDetail",
                                   d->value(0, d->fieldByName(QStringLiteral("IdAccountingNoteDetail")))));

    // "..." shows the sides of the current line.
    EXPECT_FALSE(f->LineSides()->isVisibleTo(f));
    QTest::mouseClick(f->btnLineSides(), Qt::LeftButton);
    EXPECT_TRUE(f->LineSides()->isVisibleTo(f));
    const auto pick = [&](const char* combo, const QString& text) {
        auto* c = f->findChild<wdg::DBLookupCombo*>(QLatin1String(combo));
        ASSERT_NE(c, nullptr) << combo;
        ASSERT_TRUE(pv::test::PickIn(c, text, Qt::MatchExactly)) << combo;
    };
    const auto type = [&](QWidget* parent, const char* edit, const QString& text) {
        auto* e = parent->findChild<wdg::DBEdit*>(QLatin1String(edit));
        ASSERT_NE(e, nullptr) << edit;
        e->clear();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    };
    // The supplier's line: the bank on the debit side, the credit side in
    // another currency with its own amount.
    pick("cbPartenerDebit", QStringLiteral("Banca Beta"));
    pick("cbValutaCredit", QStringLiteral("XDR"));
    type(f->LineSides(), "edtRefCredit", QStringLiteral("16.6667"));
    // The note's partner: only the sides without one take it.
    pick("cbPartener", QStringLiteral("Furnizor Alfa"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));

    EXPECT_EQ(rows(QStringLiteral("select coalesce(IdPartenerDebit, 0), coalesce(IdPartenerCredit, 0), "
                                  "coalesce(IdValutaCredit, 0), cast(round(RefCreditValue * 10000) as integer) "
                                  "from _C_AccountingNoteDetail where IdAccountingNote = %1 "
                                  "order by IdAccountingNoteDetail")
                       .arg(id)),
              (QStringList{QStringLiteral("9102|9101|9201|166667"), QStringLiteral("9101|9101|0|300000")}));
}

// Every condition of the notes list's filter runs on both engines and picks
// the notes it names.
TEST_P(NoteScreenTest, TheNoteListFilterOffersEveryConditionAndEachSelectsItsNotes)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsActiv) values (9101, 'Furnizor Alfa', 1)"));
    NoteHeader h = header(1);
    NoteLine l;
    l.IdDebitAccount = account("371");
    l.IdCreditAccount = account("401");
    l.IdPartenerCredit = 9101;
    l.CodTVA = QStringLiteral("T19");
    l.Value = Money::fromInt(77);
    l.ValoareDeductibila = QVariant::fromValue(Money::fromInt(50));
    const int special = NoteWriter(con).Write(h, {l});
    const int plain = note(1, 0);
    // The analytics of a line's two accounts, as the chart holds them.
    const auto analytics = [&](int debit, int credit) {
        return scalar(QStringLiteral("select sum(HasAnalitics) from _C_Account where IdAccount in (%1, %2)")
                          .arg(debit)
                          .arg(credit))
            .toInt();
    };
    login();
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Ok;
    });
    auto* f = openScreen<TFFNotaContabila>(QStringLiteral("acNotaContabila"));
    ASSERT_NE(f, nullptr);
    TFBONotaContabila* bo = f->Nota();
    TFilterClientDataset* filter = bo->Filter();
    // The filter's dialog would ask; the conditions chosen below apply.
    filter->OnExecute = [] { return true; };
    struct Case {
        const char* field;
        const char* op;
        QVariant value;
        bool special, plain;
    };
    const QList<Case> cases = {
        {"Tip document contabil", " = ", 901, true, true},
        {"Cont Debit", " like ", QStringLiteral("371"), true, false},
        {"Cont Credit", " = ", QStringLiteral("5121"), false, true},
        {"Numar analitice", " = ", analytics(account("371"), account("401")), true,
         analytics(account("607"), account("5121")) == analytics(account("371"), account("401"))},
        {"Deductibil <> 100%", " = ", 1, true, false},
        {"Deductibil <> 100%", " = ", 0, false, true},
        {"CodTVA", " = ", QStringLiteral("t19"), true, false},
        {"Partener cont", " like ", QStringLiteral("furnizor"), true, false},
        {"Partener cont debit", " like ", QStringLiteral("furnizor"), false, false},
        {"Partener cont credit", " = ", QStringLiteral("Furnizor Alfa"), true, false},
        {"Valoare element", " = ", 42, false, true},
        {"Note de listat", " = ", 1, true, true},
        {"Sistem contabil", " = ", scalar(QStringLiteral("select Name from _C_AccountSystem where IdAccountSystem = 0")),
         true, true},
    };
    for (const Case& c : cases) {
        filter->ClearConditions();
        ASSERT_TRUE(filter->AddConditionEntry(QLatin1String(c.field), QLatin1String(c.op), c.value.toString(), c.value))
            << c.field;
        filter->SetActive(true);
        ds::DataSet* m = bo->Master();
        m->close();
        ASSERT_NO_THROW(m->open()) << c.field;
        EXPECT_EQ(m->locate(QStringLiteral("IdAccountingNote"), special), c.special) << c.field;
        EXPECT_EQ(m->locate(QStringLiteral("IdAccountingNote"), plain), c.plain) << c.field;
    }
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
}

// Two sessions and one note: the note is locked while one of them has its
// page open, and a save from a reading older than the other's save is
// refused; nothing is overwritten silently.
TEST_P(NoteScreenTest, TwoSessionsNeverOverwriteEachOthersNote)
{
    // A note that may be validated: its accounts have no analytics.
    const int id = [&] {
        NoteHeader h = header(1);
        NoteLine l;
        l.IdDebitAccount = account("607");
        l.IdCreditAccount = scalar(QStringLiteral("select min(IdAccount) from _C_Account where Symbol like '512%' "
                                                  "and coalesce(HasAnalitics, 0) = 0"))
                                .toInt();
        l.Value = Money::fromInt(42);
        return NoteWriter(programConnection()).Write(h, {l});
    }();
    login();
    QStringList said;
    // "Valideaza selectate" stops at an error and says it.
    ScopedMessageHook hook([&](const MessageRequest& r) {
        said << r.text;
        return r.text == QStringLiteral("Doriti sarirea peste erori?") ? MessageButton::No : MessageButton::Yes;
    });
    const ErrorsSaid errors(said);
    auto other = database().connect();
    const auto otherLock = [&](int isLock) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), -1);
        p.set(QStringLiteral("@IdDocument"), id);
        p.set(QStringLiteral("@IsLock"), isLock);
        p.set(QStringLiteral("@IdTipDocument"), TFBONotaContabila::NoteLockKind);
        p.set(QStringLiteral("@Utilizator"), QStringLiteral("Ana"));
        return other->callProcedure(QStringLiteral("_LockDocument"), p).rowCount();
    };
    const auto comment = [&] {
        return scalar(QStringLiteral("select Comment from _C_AccountingNote_All where IdAccountingNote = %1").arg(id))
            .toString();
    };

    // This session has the note's page open: the other one cannot take it.
    TFFNotaContabila* f = enterNote(id);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Nota()->InDetail);
    EXPECT_EQ(otherLock(1), 1);
    auto* edit = f->findChild<wdg::DBEdit*>(QStringLiteral("edtComment"));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Chirie"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(comment(), QStringLiteral("Chirie"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail")); // back to the list: the note is free
    ASSERT_FALSE(f->Nota()->InDetail);

    // The other session opens the note and saves its own change, as its
    // program does: the version it read, counted up.
    EXPECT_EQ(otherLock(1), 0);
    ASSERT_EQ(other->execute(QStringLiteral("update _C_AccountingNote_All set Comment = 'Chirie decembrie', "
                                            "Versiune = Versiune + 1 where IdAccountingNote = %1 and Versiune = 1")
                                 .arg(id)),
              1);
    // While it holds the page, this session cannot enter it nor validate
    // the note from the list.
    said.clear();
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    EXPECT_FALSE(f->Nota()->InDetail);
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("Ana"))) << said.join(QLatin1Char('\n')).toStdString();
    said.clear();
    f->DBGrid1()->clearSelection();
    EXPECT_TRUE(pv::test::ClickAction(f, "acValidareSelectate"));
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("Ana"))) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select State from _C_AccountingNote_All where IdAccountingNote = %1").arg(id)).toInt(),
              0);

    // The viewer (a document's "show note") shows such a note read-only and
    // says who has it.
    said.clear();
    {
        std::unique_ptr<TFFNotaContabilaModal> v(CreateForm<TFFNotaContabilaModal>(FBODictionary()));
        v->LoadNote(id);
        EXPECT_TRUE(v->ReadOnlyNote);
        EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("Ana")))
            << said.join(QLatin1Char('\n')).toStdString();
    }

    // The other session is done; this one still shows what it read before
    // the other's save: entering or validating is refused until it reads
    // again, and the other's change stays.
    otherLock(0);
    said.clear();
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    EXPECT_FALSE(f->Nota()->InDetail);
    EXPECT_TRUE(said.contains(QStringLiteral("Nota contabila a fost modificata! Recititi datele!"))) << said.join(QLatin1Char('\n')).toStdString();
    said.clear();
    EXPECT_TRUE(pv::test::ClickAction(f, "acValidareSelectate"));
    EXPECT_TRUE(said.contains(QStringLiteral("Nota contabila a fost modificata! Recititi datele!"))) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(comment(), QStringLiteral("Chirie decembrie"));
    EXPECT_EQ(scalar(QStringLiteral("select State from _C_AccountingNote_All where IdAccountingNote = %1").arg(id)).toInt(),
              0);

    // Read again, the note opens and validates.
    EXPECT_TRUE(pv::test::ClickAction(f, "acReciteste"));
    ASSERT_TRUE(f->Nota()->Master()->locate(QStringLiteral("IdAccountingNote"), id));
    said.clear();
    EXPECT_TRUE(pv::test::ClickAction(f, "acValidareSelectate"));
    EXPECT_EQ(scalar(QStringLiteral("select State from _C_AccountingNote_All where IdAccountingNote = %1").arg(id)).toInt(),
              1);
    EXPECT_EQ(comment(), QStringLiteral("Chirie decembrie"));
}

// From the note's page: an attribute value is one its attribute allows;
// "Salveaza model" opens "Modele contare" on a new model made of the note's
// lines.
TEST_P(NoteScreenTest, ModelsAndAttributeValuesAreReachedFromTheNotesPage)
{
    auto& con = programConnection();
    const int bank = account("5121");
    con.execute(QStringLiteral("insert into _C_AccountAttribute (IdAttribute, Name, IsActiv) values (801, 'Banca', 1)"));
    con.execute(QStringLiteral("insert into _C_AccountXAttribute (IdAccount, IdAttribute, IsActiv) values (:A, 801, 1)"),
                db::params({{QStringLiteral("A"), bank}}));
    con.execute(QStringLiteral("insert into _C_AccountAttributeValue (IdAttribute, Value) values (801, 'BCR'), "
                               "(801, 'BRD')"));
    const int id = note(1, 0);
    login();
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Yes;
    });
    const ErrorsSaid errors(said);
    TFFNotaContabila* f = enterNote(id);
    ASSERT_NE(f, nullptr);

    // The attributes of the bank account's line: only the allowed values.
    ASSERT_TRUE(pv::test::ClickCell(f->DBGrid2(), 0, f->DBGrid2()->columns().indexOf(QStringLiteral("ContC"))));
    bool shown = false;
    ScopedModalHook attributes([&](QDialog& dlg) {
        auto* a = qobject_cast<TFFNotaAtribut*>(&dlg);
        if (!a)
            return 0;
        shown = true;
        addAttribute(a, "Banca", "ING");
        wdg::GridColumn* value = a->Grid()->columns().find(QStringLiteral("Value"));
        EXPECT_NE(value, nullptr);
        if (value)
            EXPECT_EQ(value->pickList(), (QStringList{QStringLiteral("BCR"), QStringLiteral("BRD")}));
        // "OK" refuses a value its attribute does not allow.
        said.clear();
        pv::test::Click(a, "btnOK");
        EXPECT_FALSE(said.isEmpty());
        EXPECT_NE(a->result(), int(QDialog::Accepted));
        said.clear();
        EXPECT_TRUE(pv::test::TypeInCell(a->Grid(), 0, "Value", QStringLiteral("BRD")));
        pv::test::Click(a, "btnOK");
        return a->result();
    });
    ASSERT_TRUE(pv::test::Click(f, "btnAtribute"));
    EXPECT_TRUE(shown);
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select Value from _C_AccountingNoteDetailXAttribute where IdAccountingNote = %1")
                         .arg(id))
                  .toString(),
              QStringLiteral("BRD"));

    // "Salveaza model": the models screen, on a new model of the note's line.
    said.clear();
    ASSERT_TRUE(pv::test::Click(f, "btnSalveazaModel"));
    TFFModelContare* models = mainForm().findChild<TFFModelContare*>();
    ASSERT_NE(models, nullptr);
    ds::DataSet* m = models->BOMD()->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("Denumire"))->asString(), QStringLiteral("Automat"));
    ds::DataSet* elements = models->BOMD()->Detail();
    ASSERT_EQ(elements->recordCount(), 1);
    EXPECT_EQ(elements->fieldByName(QStringLiteral("DebitAccountSymbol"))->asString(), QStringLiteral("607"));
    EXPECT_EQ(elements->fieldByName(QStringLiteral("CreditAccountSymbol"))->asString(), QStringLiteral("5121"));
    // Without its document type the model screen keeps it to be completed.
    EXPECT_FALSE(said.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_ModelContare where Denumire = 'Automat'")).toInt(), 0);
}

// "Adauga" of a line opens "Modele contare" on the elements of the note's
// type: searched by the beginning of their explanation, with their
// partners, kept to the note's own model when it has one; the element
// double-clicked fills the line, Esc leaves it as it was.
TEST_P(NoteScreenTest, ANewLinesModelElementIsPickedInItsOwnWindow)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsActiv) values (9111, 'Furnizor Beta', 1), "
                               "(9112, 'Transport Gama', 1)"));
    con.execute(QStringLiteral("insert into _C_ModelContare (IdModelContare, Denumire, IsActiv, IdTipDocumentContabil, "
                               "HasFields) values (9301, 'Achizitii test', 1, 901, 0), (9302, 'Alt tip', 1, 1, 0), "
                               "(9303, 'Cheltuieli test', 1, 901, 0)"));
    con.execute(QStringLiteral("insert into _C_ElemModelContare (IdElemModelContare, IdModelContare, "
                               "DebitAccountSymbol, CreditAccountSymbol, Explicatie, IdPartenerDebit, IdPartenerCredit) "
                               "values (93011, 9301, '371', '401', 'Marfa test', null, 9111), "
                               "(93012, 9301, '4426', '401', 'TVA marfa', null, 9111), "
                               "(93031, 9303, '624', '401', 'Marfa transportata', 9112, null), "
                               "(93021, 9302, '607', '5121', 'Marfa altui tip', null, null)"));
    const int id = note(1, 0);
    const int modelled = note(1, 0);
    con.execute(QStringLiteral("update _C_AccountingNote_Ex set IdModelContare = 9303 where IdAccountingNote = %1")
                    .arg(modelled));
    login();
    pv::test::Said said(MessageButton::No);

    // What the window shows: its rows' explanations and a row's partners.
    const auto shown = [](TFFModeleAlegereElement* p) {
        QStringList out;
        ds::DataSet* rows = p->dsElemente->dataSet();
        for (int r = 0; r < rows->recordCount(); ++r)
            out << rows->value(r, rows->fieldByName(QStringLiteral("Explicatie"))).toString();
        return out;
    };
    const auto cell = [](TFFModeleAlegereElement* p, int row, const char* field) {
        const int column = p->grdElemente->columns().indexOf(QString::fromLatin1(field));
        return p->grdElemente->model()->index(row, column).data().toString();
    };
    std::function<int(TFFModeleAlegereElement*)> answer;
    int opened = 0;
    ScopedModalHook picker([&](QDialog& d) {
        auto* p = qobject_cast<TFFModeleAlegereElement*>(&d);
        if (!p)
            return int(QDialog::Rejected);
        ++opened;
        return answer(p);
    });

    TFFNotaContabila* f = enterNote(id);
    ASSERT_NE(f, nullptr);
    ds::DataSet* lines = f->Nota()->Detail();
    answer = [&](TFFModeleAlegereElement* p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Modele contare"));
        QStringList titles;
        for (int i = 0; i < p->grdElemente->columns().count(); ++i)
            titles << p->grdElemente->columns().at(i)->title();
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Model"), QStringLiteral("Debit"), QStringLiteral("Credit"),
                                       QStringLiteral("Explicatie"), QStringLiteral("Partener|Debit"),
                                       QStringLiteral("Partener|Credit")}));
        // Every model of the note's type, by model.
        EXPECT_EQ(shown(p), (QStringList{QStringLiteral("Marfa test"), QStringLiteral("TVA marfa"),
                                         QStringLiteral("Marfa transportata")}));
        EXPECT_EQ(cell(p, 2, "PartenerDebit"), QStringLiteral("Transport Gama"));
        const QList<std::pair<QString, QStringList>> searches = {
            {QStringLiteral("marfa"), {QStringLiteral("Marfa test"), QStringLiteral("Marfa transportata")}},
            {QStringLiteral("%port"), {QStringLiteral("Marfa transportata")}},
            {QStringLiteral("o'"), {}}, // a quote is searched as a quote
            {QStringLiteral("%"), {QStringLiteral("Marfa test"), QStringLiteral("TVA marfa"),
                                   QStringLiteral("Marfa transportata")}},
            {QStringLiteral("Marfa te"), {QStringLiteral("Marfa test")}},
        };
        for (const auto& [text, expected] : searches) {
            pv::test::TypeInto(p->edCauta, text);
            EXPECT_EQ(shown(p), expected) << text.toStdString();
        }
        EXPECT_EQ(cell(p, 0, "PartenerCredit"), QStringLiteral("Furnizor Beta"));
        EXPECT_TRUE(pv::test::DoubleClickRow(p->grdElemente, "Explicatie", QStringLiteral("Marfa test")));
        return p->result();
    };
    f->ActionList1Update();
    ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    ASSERT_EQ(opened, 1);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_TRUE(lines->fieldByName(QStringLiteral("ContD"))->asString().startsWith(QStringLiteral("371 - ")));
    EXPECT_TRUE(lines->fieldByName(QStringLiteral("ContC"))->asString().startsWith(QStringLiteral("401 - ")));
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Explicatie"))->asString(), QStringLiteral("Marfa test"));
    lines->cancel();

    // Esc: the new line stays empty.
    answer = [&](TFFModeleAlegereElement* p) {
        EXPECT_TRUE(p->edCauta->text().isEmpty()) << "the last search is not kept";
        QTest::keyClick(p->edCauta, Qt::Key_Escape);
        return p->result();
    };
    f->ActionList1Update();
    ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    ASSERT_EQ(opened, 2);
    EXPECT_TRUE(lines->fieldByName(QStringLiteral("ContD"))->asString().isEmpty());
    EXPECT_TRUE(lines->fieldByName(QStringLiteral("Explicatie"))->asString().isEmpty());
    lines->cancel();

    // A note made from a model is offered that model's elements only.
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail")); // back to the list
    TFFNotaContabila* g = enterNote(modelled);
    ASSERT_NE(g, nullptr);
    answer = [&](TFFModeleAlegereElement* p) {
        EXPECT_EQ(shown(p), QStringList{QStringLiteral("Marfa transportata")});
        pv::test::TypeInto(p->edCauta, QStringLiteral("marfa"));
        EXPECT_EQ(shown(p), QStringList{QStringLiteral("Marfa transportata")});
        QTest::keyClick(p->edCauta, Qt::Key_Return);
        return p->result();
    };
    g->ActionList1Update();
    ASSERT_TRUE(pv::test::ClickAction(g, "acAddDetail"));
    ASSERT_EQ(opened, 3);
    lines = g->Nota()->Detail();
    EXPECT_TRUE(lines->fieldByName(QStringLiteral("ContD"))->asString().startsWith(QStringLiteral("624 - ")));
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Explicatie"))->asString(), QStringLiteral("Marfa transportata"));
    lines->cancel();
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
}

// A note typed by hand: "Adauga", its type, its accounting date and the
// number of the document that justifies it typed in the head; "Salveaza"
// writes it with that date as the document's date.
TEST_P(NoteScreenTest, ANoteTypedByHandIsSavedWithItsDocumentNumberAndDate)
{
    login();
    QStringList said;
    const ErrorsSaid errors(said);
    ScopedMessageHook hook([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::No;
    });
    auto* f = openScreen<TFFNotaContabila>(QStringLiteral("acNotaContabila"));
    ASSERT_NE(f, nullptr);
    f->show();
    ASSERT_TRUE(test::ClickAction(f, "acNewMaster"));
    QTest::qWait(150); // the head's dates get their calendars
    ASSERT_TRUE(test::Pick(f, "cbTip", QStringLiteral("Nota diverse test")));
    // The accounting date typed as dd/mm/yyyy.
    const QDate today = QDate::currentDate();
    auto* day = f->findChild<wdg::DBDateEdit*>(QStringLiteral("edtDataDate"));
    ASSERT_NE(day, nullptr);
    ASSERT_FALSE(day->readOnly());
    day->setFocus();
    QTest::keyClicks(day, today.toString(QStringLiteral("dd/MM/yyyy")));
    QTest::keyClick(day, Qt::Key_Return);
    ds::DataSet* head = f->Nota()->Master();
    ASSERT_EQ(head->fieldByName(QStringLiteral("Data"))->asDate(), today);
    // The document's date follows the accounting date while it has none.
    EXPECT_EQ(head->fieldByName(QStringLiteral("DocumentDate"))->asDate(), today);
    // The justifying document's number is the user's to type.
    ASSERT_TRUE(test::Type(f, "edtDocumentNumber", QStringLiteral("NC-17")));
    ASSERT_TRUE(test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select DocumentNumber, IdTipDocumentContabil from _C_AccountingNote_All "
                                  "where DocumentNumber = 'NC-17'")),
              QStringList{QStringLiteral("NC-17|901")});
    const auto dates = programConnection().select(QStringLiteral(
        "select Data, DocumentDate from _C_AccountingNote_All where DocumentNumber = 'NC-17'"));
    ASSERT_EQ(dates.rowCount(), 1);
    EXPECT_EQ(dates.rows[0][0].toDateTime().date(), today);
    EXPECT_EQ(dates.rows[0][1].toDateTime().date(), today);
}

PV_INSTANTIATE_DB_TEST(NoteScreenTest);

} // namespace
