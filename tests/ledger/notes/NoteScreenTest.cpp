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

#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/notes/BONotaContabila.h"
#include "ledger/notes/FNotaContabila.h"
#include "ledger/notes/FNotaDialogs.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/report/ReportEngine.h"
#include "platform/widgets/DBRadioGroup.h"
#include "shell/FBCommon.h"
#include "tests/support/ScreenTest.h"

using namespace pv;
using namespace pv::ledger;

namespace {

class NoteScreenTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                                   "values (901, 'NC', 'Nota diverse test', 1)"));
        con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) "
                                   "values (60, 'Contabil sef', 1, 200)"));
    }

    void login()
    {
        startProgram(1);
        db::Params p;
        p.set(QStringLiteral("@IdConnection"), 0);
        p.set(QStringLiteral("@IP"), QString());
        p.set(QStringLiteral("@HostName"), QStringLiteral("test"));
        p.set(QStringLiteral("@IdUser"), 1);
        p.set(QStringLiteral("@Versiune"), QString());
        p.set(QStringLiteral("@NewIdConnection"), QVariant());
        programConnection().callProcedure(QStringLiteral("_RegisterConnection"), p);
        FBODictionary()->NivAccesConta = 100;
    }

    int note(int operatorId, int state, const QDate& day = QDate::currentDate())
    {
        auto& con = programConnection();
        const auto id = [&](const char* s) {
            return con.scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = :S"),
                              db::params({{QStringLiteral("S"), QString::fromLatin1(s)}}))
                .toInt();
        };
        NoteHeader h;
        h.IdSpatiu = -1;
        h.Data = day;
        h.IdTipDocumentContabil = 901;
        h.IdPersoana = operatorId;
        h.State = state;
        NoteLine l;
        l.IdDebitAccount = id("607");
        l.IdCreditAccount = id("5121");
        l.Value = Money::fromInt(42);
        return NoteWriter(con).Write(h, {l});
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
    // The demo company's own note is there too, with its three lines.
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("DocumentNumber"), QStringLiteral("F-1001")));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(1190));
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
    f->acTiparire()->trigger();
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
    for (const char* expected : {"Nota contabila", "F-1001", "Total nota", "1 190.00", "Pagina 1 din 1"})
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

    // Edits come back as values: keys of the lists, dates, a new line.
    nr->setText(QStringLiteral("C-2"));
    bank->setCurrentIndex(bank->findText(QStringLiteral("BCR")));
    dlg.AddLine();
    dlg.Lines()->item(1, 0)->setText(QStringLiteral("7"));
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
    v->acDeleteExecute();
    EXPECT_TRUE(seen.contains(QStringLiteral("Se pot sterge DOAR note anulate!")));
    EXPECT_FALSE(v->isVisible());
    v->show();
    v->LoadNote(cancelled);
    v->acDeleteExecute();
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
    f->ShowColumnActions(QStringLiteral("ContD"));
    EXPECT_TRUE(f->acCentruCost()->isVisible());
    EXPECT_FALSE(f->acAtribute()->isVisible());
    f->ShowColumnActions(QStringLiteral("ContC"));
    EXPECT_FALSE(f->acCentruCost()->isVisible());
    EXPECT_TRUE(f->acAtribute()->isVisible());
    f->ShowColumnActions(QStringLiteral("DebitValue"));
    EXPECT_FALSE(f->acCentruCost()->isVisible());
    EXPECT_FALSE(f->acAtribute()->isVisible());

    // "Atribute" on the credit cell: the account's two active attributes,
    // and a new row filled from the line.
    QStringList offered;
    bo->OnShowAttributes = [&] {
        ds::DataSet* q = bo->Component<ds::DataSet>(QStringLiteral("qAtribut"));
        for (q->first(); !q->eof(); q->next())
            offered << q->fieldByName(QStringLiteral("Atribut"))->asString();
        ds::DataSet* rows = bo->NotaXAtribut();
        rows->append();
        rows->fieldByName(QStringLiteral("IdAttribute"))->setValue(801);
        rows->fieldByName(QStringLiteral("Value"))->setValue(QStringLiteral("BCR"));
        rows->post();
    };
    bo->ShowLineAttributes(QStringLiteral("ContC"));
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Banca"), QStringLiteral("Cont IBAN")}));
    ds::DataSet* rows = bo->NotaXAtribut();
    EXPECT_EQ(rows->fieldByName(QStringLiteral("IdAccount"))->asInteger(), bank);
    EXPECT_EQ(rows->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger(), id);
    EXPECT_EQ(rows->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(), -1);
    bo->Save();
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
    TFBONotaContabila* bo = f->Nota();
    bo->OpenDocument(-1, alone);
    EXPECT_NO_THROW(bo->ShowPrimaryDocument());
    EXPECT_TRUE(modals.isEmpty());
    bo->OpenDocument(-1, posted);
    try {
        bo->ShowPrimaryDocument();
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nu exista initializata forma!"));
    }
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

PV_INSTANTIATE_DB_TEST(NoteScreenTest);

} // namespace
