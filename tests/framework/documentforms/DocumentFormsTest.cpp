// The document forms on a document kind of the tests (an incoming document
// with its own screen kind), on both engines: the flag boxes against the
// rights level, a document saved and confirmed through the form with the
// reception actions following its state, "Stergere" guarded by its right,
// the attribute window choosing a value from its list, the external export
// of the selected invoices, and what the outgoing form changes.
#include <gtest/gtest.h>

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "framework/documents/BODocIn.h"
#include "framework/documents/forms/FAttributeDocumentView.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupDinamic.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "tests/support/MenuInput.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// "Actiuni", then its "Atribute document", clicked.
void chooseAttributes(TFFDoc* f)
{
    ASSERT_TRUE(pv::test::ChooseInActions(f, QStringLiteral("Atribute document")));
}

} // namespace

namespace pv::test {

class DocumentFormsTest : public ScreenTest {
protected:
    // The rights key of the test screen's command.
    static constexpr int FormTag = 990001;
    static constexpr int TipTran = 990351;

    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        RegisterKind(QStringLiteral("TFBOFormTestDocIn"), QStringLiteral("TFBODocIn"));
        RegisterKinds(QStringLiteral("TFFDocIn"),
                      {QStringLiteral("TFFFormTestDocIn"), QStringLiteral("TFFFormTestDocKind"),
                       QStringLiteral("TFFFormTestDocHead")});
        addCommand(FormTag);
        addUser(2, QStringLiteral("Operator"));
    }

    void TearDown() override
    {
        m_owner.reset(); // the form goes with its owner
        ScreenTest::TearDown();
    }

    void addCommand(int tag)
    {
        programConnection().execute(QStringLiteral("insert into _Actiune (IdActiune, Nume, DelphiTag) "
                                                   "values (:Id, 'test', :Tag)"),
                                    db::params({{QStringLiteral("Id"), 800000 + (tag % 100000)},
                                                {QStringLiteral("Tag"), tag}}));
    }

    void grant(int tag, Right level, int userId)
    {
        auto& con = programConnection();
        const db::Params p = db::params({{QStringLiteral("Tag"), tag},
                                         {QStringLiteral("User"), userId},
                                         {QStringLiteral("Rang"), int(level)}});
        con.execute(QStringLiteral("delete from _GrupXActiuneXDrept where IdActiune in (select IdActiune from "
                                   "_Actiune where DelphiTag = :Tag) and IdGrup in (select IdGrup from "
                                   "_GrupXUtilizator where IdPersoana = :User)"),
                    p);
        con.execute(QStringLiteral("insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) "
                                   "select distinct G.IdGrup, A.IdActiune, (select min(IdDrept) from _Drept "
                                   "where Rang = :Rang) from _GrupXUtilizator G, _Actiune A "
                                   "where G.IdPersoana = :User and A.DelphiTag = :Tag"),
                    p);
    }

    // The test screen (or another screen of the kind) opened by a command
    // carrying FormTag, as the user who is logged in.
    TFFDocIn* openForm(const QString& screen = QStringLiteral("TFFFormTestDocIn"))
    {
        m_owner = std::make_unique<QAction>();
        m_owner->setProperty("Tag", FormTag);
        auto* f = qobject_cast<TFFDocIn*>(CreateByClassName(screen, m_owner.get(), QStringLiteral("no screen")));
        if (f)
            f->show();
        return f;
    }

    // A new document with its date, number and comment, saved unconfirmed;
    // the form is back on it in the document view.
    // "Adauga" (in the document view "Adauga nou"), the date picked, number
    // and comment typed, "Salveaza".
    void saveNewDocument(TFFDocIn* f, const QString& comment)
    {
        press(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
        saveTyped(f, comment);
    }
    // The new document's head typed and "Salveaza" pressed (the empty
    // date typed as people type it, without separators).
    void saveTyped(TFFDocIn* f, const QString& comment)
    {
        ASSERT_TRUE(Type(f, "edDataDocument", QStringLiteral("05032024")));
        ASSERT_TRUE(Type(f, "edNumarDocument", QStringLiteral("F-17")));
        ASSERT_TRUE(Type(f, "edComentariu", comment));
        press(f, "acSalveaza");
        if (!f->InDetailView)
            f->GoToDetail();
    }

    QVariant stored(const QString& column, const QString& comment)
    {
        return programConnection().scalar(QStringLiteral("select ") + column +
                                              QStringLiteral(" from _Document where Comentariu = :C"),
                                          db::params({{QStringLiteral("C"), comment}}));
    }

    std::unique_ptr<QAction> m_owner;
};

TEST_P(DocumentFormsTest, TheFlagBoxesFollowTheRightsLevelAndExcludeEachOther)
{
    struct Case {
        Right level;
        bool canConfirm;
    };
    const Case cases[] = {{Right::Modify, false}, {Right::Full, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.level));
        grant(FormTag, c.level, 2);
        startProgram(2);
        TFFDocIn* f = openForm();
        ASSERT_NE(f, nullptr);
        press(f, "acNewMaster");
        // A new document: no "Anulat" yet; "Confirmat" only for level 2.
        EXPECT_FALSE(f->chkAnulat()->isVisibleTo(f));
        EXPECT_EQ(f->chkConfirmat()->isEnabled(), c.canConfirm);
        EXPECT_FALSE(f->edComentariu()->isReadOnly());

        const QString comment = QStringLiteral("drepturi %1").arg(++n);
        saveTyped(f, comment);
        ASSERT_EQ(stored(QStringLiteral("count(*)"), comment).toInt(), 1) << "saved by a user who may change it";
        EXPECT_TRUE(f->chkAnulat()->isVisibleTo(f));
        EXPECT_TRUE(f->chkAnulat()->isEnabled());
        EXPECT_EQ(f->chkConfirmat()->isEnabled(), c.canConfirm);

        // Ticking "Anulat" takes "Confirmat" away; unticking gives it back
        // to level 2 only.
        QTest::mouseClick(f->chkAnulat(), Qt::LeftButton);
        EXPECT_TRUE(f->chkAnulat()->isChecked());
        EXPECT_FALSE(f->chkConfirmat()->isEnabled());
        QTest::mouseClick(f->chkAnulat(), Qt::LeftButton);
        EXPECT_EQ(f->chkConfirmat()->isEnabled(), c.canConfirm);
        f->BO->CancelChangesWithoutQuestion();
        m_owner.reset();
    }
}

TEST_P(DocumentFormsTest, ADocumentIsSavedAndConfirmedThroughTheFormAndTurnsReadOnly)
{
    grant(FormTag, Right::Full, 1);
    startProgram(1);
    TFFDocIn* f = openForm();
    ASSERT_NE(f, nullptr);
    const QString comment = QStringLiteral("de confirmat");
    saveNewDocument(f, comment);
    ASSERT_EQ(stored(QStringLiteral("IsConfirmat"), comment).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("DataDocument"), comment).toString().left(10), QStringLiteral("2024-03-05"))
        << "the date as typed";
    EXPECT_TRUE(stored(QStringLiteral("Numar"), comment).isNull()) << "no number before the confirmation";
    // The grid menu offers the "similar" fills over the editable lines only.
    auto similarShownOn = [&](wdg::DBGrid* grid) {
        f->popExcel()->setProperty("pvComponent", QVariant::fromValue<QObject*>(grid));
        emit f->popExcel()->aboutToShow();
        EXPECT_EQ(f->CompleteazaCentreCostSimilar1()->isVisible(),
                  f->AlocareCheltuialaPePerioadaSimilar1()->isVisible());
        return f->CompleteazaCentreCostSimilar1()->isVisible();
    };
    EXPECT_TRUE(similarShownOn(f->DBGrid2()));
    EXPECT_FALSE(similarShownOn(f->DBGrid1()));
    f->ActionList1Update();
    // Saved, not confirmed, nothing pending: the reception may be queued,
    // the reception report is not offered yet.
    EXPECT_TRUE(f->acTiparireReceptie()->isEnabled());
    EXPECT_FALSE(f->acTiparireNIR()->isVisible());

    // Confirmed by the box, saved by the form's command.
    QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
    EXPECT_EQ(f->BOMD()->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1);
    EXPECT_FALSE(f->chkAnulat()->isEnabled()) << "a document is not confirmed and cancelled at once";
    f->ActionList1Update();
    EXPECT_FALSE(f->acTiparireReceptie()->isEnabled()) << "pending changes";
    press(f, "acSalveaza");
    EXPECT_FALSE(f->BO->HasChanges());
    EXPECT_EQ(stored(QStringLiteral("IsConfirmat"), comment).toInt(), 1);
    EXPECT_FALSE(stored(QStringLiteral("Numar"), comment).toString().isEmpty()) << "numbered on confirmation";
    EXPECT_FALSE(stored(QStringLiteral("DataConfirmare"), comment).isNull());

    // Back on the confirmed document: read-only, the report offered, the
    // reception request not.
    f->BackToList();
    f->GoToDetail();
    EXPECT_TRUE(f->edComentariu()->isReadOnly());
    EXPECT_FALSE(f->chkAnulat()->isEnabled());
    EXPECT_FALSE(f->chkConfirmat()->isEnabled());
    f->ActionList1Update();
    EXPECT_TRUE(f->acTiparireNIR()->isVisible());
    EXPECT_FALSE(f->acTiparireReceptie()->isEnabled());
    EXPECT_FALSE(similarShownOn(f->DBGrid2())) << "the lines of a confirmed document are read-only";

    // Its attributes are shown, not changed.
    bool attributesEditable = true;
    bool valueButton = true;
    {
        ScopedModalHook hook([&](QDialog& d) {
            if (auto* view = qobject_cast<TFFAttributeDocumentView*>(&d)) {
                attributesEditable = !view->DBGrid1()->readOnly();
                valueButton = view->btnValoare()->isVisible();
                view->close();
            }
            return int(QDialog::Rejected);
        });
        chooseAttributes(f);
    }
    EXPECT_FALSE(attributesEditable);
    EXPECT_FALSE(valueButton);
}

TEST_P(DocumentFormsTest, DeletingNeedsTheRightOnTheUnconfirmTag)
{
    struct Case {
        Right right;
        bool asked;
        bool deleted;
    };
    const Case cases[] = {{Right::None, false, false}, {Right::Modify, true, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.right));
        grant(FormTag, Right::Full, 1);
        grant(1000, c.right, 1);
        startProgram(1);
        TFFDocIn* f = openForm();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->DeleteAllowed, c.deleted);
        EXPECT_EQ(f->UnconfirmAllowed, c.deleted);
        const QString comment = QStringLiteral("de sters %1").arg(++n);
        saveNewDocument(f, comment);
        QStringList asked;
        {
            ScopedMessageHook hook([&](const MessageRequest& m) {
                asked << m.text;
                return m.buttons == MessageButtons::YesNo ? MessageButton::Yes : MessageButton::Ok;
            });
            TFFBaseForm::ExecuteAction(f->acStergere());
        }
        EXPECT_EQ(asked.contains(QStringLiteral("Doriti stergerea definitiva a documentului?")), c.asked);
        EXPECT_EQ(stored(QStringLiteral("count(*)"), comment).toInt(), c.deleted ? 0 : 1);
        m_owner.reset();
    }
}

TEST_P(DocumentFormsTest, TheAttributeWindowChoosesAValueFromTheParametersList)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("create table T_Culoare (IdCuloare integer not null primary key, Nume varchar(20))"));
    con.execute(QStringLiteral("insert into T_Culoare (IdCuloare, Nume) values (1, 'Rosu'), (2, 'Verde'), "
                               "(3, 'Albastru')"));
    con.execute(QStringLiteral("insert into _AttributeParam (IdAttributeParam, Name, IsDateTime, LookupTable, "
                               "LookupField, KeyField, OrderField, IsTree, IsCheck, Width) "
                               "values (990, 'Culoare', 0, 'T_Culoare', 'Nume', 'IdCuloare', 'IdCuloare', 0, 0, 120)"));
    con.execute(QStringLiteral("insert into _Attribute (IdAttribute, Nume, Cod, Tip, IdAttributeParam) "
                               "values (990, 'Culoare ambalaj', 'CUL', 'L', 990)"));
    // A value computed by the parameter's procedure.
    db::ProcedureDef computed;
    computed.name = QStringLiteral("_TestAtributCalculat");
    computed.body = [](db::ProcCall& call) {
        call.resultFromQuery(QStringLiteral("select 'CALC-' || cast(7 as varchar(5)) as Cod"), db::Params());
    };
    db::ProcedureRegistry::instance().add(computed);
    con.execute(QStringLiteral("insert into _AttributeParam (IdAttributeParam, Name, IsDateTime, LookupTable, IsTree, "
                               "IsCheck) values (991, 'Calculat', 0, '_TestAtributCalculat', 0, 0)"));
    con.execute(QStringLiteral("insert into _Attribute (IdAttribute, Nume, Cod, Tip, IdAttributeParam) "
                               "values (991, 'Cod calculat', 'CAL', 'P', 991)"));
    for (int attribute : {990, 991})
        con.execute(QStringLiteral("insert into _AttributeXTipDocument (IdAttribute, IdElemDic) values (:A, :Tip)"),
                    db::params({{QStringLiteral("A"), attribute}, {QStringLiteral("Tip"), TipTran}}));
    grant(FormTag, Right::Full, 1);
    startProgram(1);
    TFFDocIn* f = openForm();
    ASSERT_NE(f, nullptr);
    const QString comment = QStringLiteral("cu atribute");
    saveNewDocument(f, comment);
    auto* doc = qobject_cast<TFBODoc*>(f->BO);
    ds::DataSet* rows = doc->AtributeDocument();

    // The window answers through its objects: "..." on the computed value
    // (no picker), then on the listed one: Verde picked the first time, the
    // picker left with Escape the second time.
    int pickers = 0;
    QStringList valuesSeen;
    QPoint pickerAt;
    QRect cell;
    ScopedModalHook hook([&](QDialog& d) {
        if (auto* view = qobject_cast<TFFAttributeDocumentView*>(&d)) {
            EXPECT_FALSE(view->DBGrid1()->readOnly());
            EXPECT_EQ(view->dsAtributeDocument()->dataSet(), rows);
            EXPECT_EQ(rows->recordCount(), 2);
            wdg::DBGrid* grid = view->DBGrid1();
            grid->setCurrentIndex(grid->model()->index(0, 1)); // "Cod calculat"
            view->btnValoare()->click();
            valuesSeen << rows->fieldByName(QStringLiteral("Valoare"))->asString();
            grid->setCurrentIndex(grid->model()->index(1, 1)); // "Culoare ambalaj"
            view->btnValoare()->click();
            valuesSeen << rows->fieldByName(QStringLiteral("Valoare"))->asString();
            cell = view->ValoareCellRect();
            view->btnValoare()->click();
            valuesSeen << rows->fieldByName(QStringLiteral("Valoare"))->asString();
            view->close();
            return int(QDialog::Rejected);
        }
        auto* picker = qobject_cast<TFFLookupDinamic*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        pickerAt = picker->pos();
        if (++pickers == 1) {
            QTest::keyClicks(picker->cxTextEdit1, QStringLiteral("ve"));
            QTest::keyClick(picker->cxTextEdit1, Qt::Key_Return);
        } else {
            QTest::keyClick(picker->cxTextEdit1, Qt::Key_Escape);
        }
        return picker->result();
    });
    chooseAttributes(f);

    EXPECT_EQ(pickers, 2);
    // The computed value; the key of the chosen row, kept when the picker is
    // left.
    EXPECT_EQ(valuesSeen, (QStringList{QStringLiteral("CALC-7"), QStringLiteral("2"), QStringLiteral("2")}));
    // The picker opens under the value's cell.
    EXPECT_EQ(pickerAt.y(), cell.bottom() + 1);
    EXPECT_EQ(pickerAt.x(), cell.left());
    EXPECT_TRUE(doc->HasChanges());
    press(f, "acSalveaza");
    EXPECT_EQ(con.scalar(QStringLiteral("select Valoare from _DocumentXAttribute where IdAttribute = 990")).toString(),
              QStringLiteral("2"));
    EXPECT_EQ(con.scalar(QStringLiteral("select Valoare from _DocumentXAttribute where IdAttribute = 991")).toString(),
              QStringLiteral("CALC-7"));
    // The stored key shows as the parameter's text; a computed value as
    // itself; typed text is kept as it is and an empty text clears it.
    // Read in the window again: the stored key shows as the parameter's
    // text, a computed value as itself; a text typed in the value's cell is
    // kept as it is and an empty one clears it.
    QStringList shown;
    QStringList typed;
    ScopedModalHook again([&](QDialog& d) {
        auto* view = qobject_cast<TFFAttributeDocumentView*>(&d);
        if (!view)
            return int(QDialog::Rejected);
        wdg::DBGrid* grid = view->DBGrid1();
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            shown << grid->model()->index(row, 1).data().toString();
        const int computed = shown.indexOf(QStringLiteral("CALC-7"));
        EXPECT_GE(computed, 0);
        // What the row holds (Enter moves the grid on to the next row).
        const auto held = [&] {
            ds::DataSet row;
            row.cloneCursor(*rows, true, false);
            EXPECT_TRUE(row.locate(QStringLiteral("IdAttribute"), 991));
            ds::Field* value = row.fieldByName(QStringLiteral("Valoare"));
            return value->isNull() ? QStringLiteral("<null>") : value->asString();
        };
        if (computed >= 0 && TypeInCell(grid, computed, "Valoare", QStringLiteral("CALC-8"))) {
            typed << held();
            if (TypeInCell(grid, computed, "Valoare", QString()))
                typed << held();
        }
        view->close();
        return int(QDialog::Rejected);
    });
    chooseAttributes(f);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("CALC-7"), QStringLiteral("Verde")}));
    EXPECT_EQ(typed, (QStringList{QStringLiteral("CALC-8"), QStringLiteral("<null>")}));
}

TEST_P(DocumentFormsTest, TheOutgoingFormShowsTheValueAndHidesModifica)
{
    startProgram(1);
    m_owner = std::make_unique<QAction>();
    m_owner->setProperty("Tag", FormTag);
    auto* f = CreateForm<TFFDocOut>(m_owner.get());
    ASSERT_NE(f, nullptr);
    f->ApplyRights();
    EXPECT_FALSE(f->acModifyDetail()->isVisible());
    EXPECT_EQ(f->edValCost()->dataField(), QStringLiteral("ValCost"));
    EXPECT_TRUE(f->edValCost()->isReadOnly());
    // Both left alone by the editability rule: the value never becomes
    // editable, the date keeps its state.
    f->SetEditable(f->pnlDetail(), true);
    EXPECT_TRUE(f->edValCost()->isReadOnly());
    const bool dateReadOnly = f->edDataDocument()->isReadOnly();
    f->SetEditable(f->pnlDetail(), !dateReadOnly);
    EXPECT_EQ(f->edDataDocument()->isReadOnly(), dateReadOnly);
}

TEST_P(DocumentFormsTest, ExternalExportAsksForTheSelectedRowsAndShowsWhyADocumentFailed)
{
    QTemporaryDir folder;
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('ExportExtern_Folder', :F)"),
                db::params({{QStringLiteral("F"), folder.path()}}));
    grant(FormTag, Right::Full, 1);
    startProgram(1);
    // The kind's screen that exports (ExportKind "FI" in its resource).
    TFFDocIn* f = openForm(QStringLiteral("TFFFormTestDocKind"));
    ASSERT_NE(f, nullptr);
    saveNewDocument(f, QStringLiteral("neconfirmata"));
    saveNewDocument(f, QStringLiteral("confirmata"));
    QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
    press(f, "acSalveaza");
    if (f->InDetailView)
        f->BackToList();
    ds::DataSet* m = f->BOMD()->Master();
    auto rowOf = [&](const QString& comment) {
        EXPECT_TRUE(m->locate(QStringLiteral("Comentariu"), comment));
        return m->recNo() - 1;
    };
    auto select = [&](const QString& comment) {
        wdg::DBGrid* list = f->DBGrid1();
        list->selectionModel()->clearSelection();
        list->selectionModel()->select(list->model()->index(rowOf(comment), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    QStringList messages;
    MessageButton answer = MessageButton::No;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return r.buttons == MessageButtons::YesNo ? answer : MessageButton::Ok;
    });
    auto exported = [&] { return con.scalar(QStringLiteral("select count(*) from _ExportExternLOG")).toInt(); };

    // Nothing selected: not even the question.
    f->DBGrid1()->selectionModel()->clearSelection();
    TFFBaseForm::ExecuteAction(f->acExportExtern());
    EXPECT_TRUE(messages.isEmpty());
    // No to the question: nothing exported.
    select(QStringLiteral("confirmata"));
    TFFBaseForm::ExecuteAction(f->acExportExtern());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Doriti exportul facturilor selectate?")});
    EXPECT_EQ(exported(), 0);
    // Yes: the confirmed invoice goes out.
    answer = MessageButton::Yes;
    TFFBaseForm::ExecuteAction(f->acExportExtern());
    EXPECT_EQ(exported(), 1);
    // An unconfirmed one fails, and the message says why under the fixed text.
    messages.clear();
    select(QStringLiteral("neconfirmata"));
    TFFBaseForm::ExecuteAction(f->acExportExtern());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Exportul a esuat! Contactati departamentul de suport!")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Numai documentele confirmate se exporta!"))) << messages[1].toStdString();
    EXPECT_EQ(exported(), 1);
}

// Two screens of one document kind that differ only in their resources:
// the switches a form resource sets, and the head fields it describes,
// which follow the form's editability like the base's own.
TEST_P(DocumentFormsTest, AScreensResourceSetsItsSwitchesAndDescribesItsHead)
{
    constexpr int OwnRight = 990002;
    addCommand(OwnRight);
    grant(FormTag, Right::Full, 1);
    grant(1000, Right::None, 1);
    grant(OwnRight, Right::Modify, 1);
    startProgram(1);

    struct Case {
        const char* screen;
        bool mayUnconfirm;
        int right;
        const char* exportKind;
        bool describedHead;
    };
    const Case cases[] = {
        {"TFFFormTestDocIn", false, 1000, "", false},
        {"TFFFormTestDocKind", true, OwnRight, "FI", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        TFFDocIn* f = openForm(QString::fromLatin1(c.screen));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->acDeconfirmare()->isVisible(), c.mayUnconfirm);
        EXPECT_EQ(f->acDeconfirmare()->property("Tag").toInt(), c.right);
        // The user has no right on the base's tag 1000, and Modify on the
        // screen's own.
        EXPECT_EQ(f->UnconfirmAllowed, c.right == OwnRight);
        EXPECT_EQ(f->ExternalExportKind(), QLatin1String(c.exportKind));
        EXPECT_EQ(f->DBGrid1()->selectionMode() == QAbstractItemView::ExtendedSelection, *c.exportKind != 0);
        EXPECT_EQ(f->findChild<wdg::DBEdit*>(QStringLiteral("dbDescriere")) != nullptr, c.describedHead);
        m_owner.reset();
    }

    TFFDocIn* f = openForm(QStringLiteral("TFFFormTestDocKind"));
    ASSERT_NE(f, nullptr);
    auto* description = f->findChild<wdg::DBEdit*>(QStringLiteral("dbDescriere"));
    auto* number = f->findChild<wdg::DBEdit*>(QStringLiteral("dbNumar"));
    ASSERT_TRUE(description && number);
    // Below the base's head controls, with the captions of the resource.
    EXPECT_TRUE(f->pnlHead()->isAncestorOf(description));
    auto* label = f->findChild<QLabel*>(QStringLiteral("lbdbDescriere"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Descriere document"));
    EXPECT_TRUE(number->isReadOnly()) << "marked read-only";

    // Typed on a new document, stored with it.
    press(f, "acNewMaster");
    EXPECT_FALSE(description->isReadOnly());
    ASSERT_TRUE(PickDate(f, "edDataDocument", QDate(2024, 3, 5)));
    ASSERT_TRUE(Type(f, "edComentariu", QStringLiteral("cu antet")));
    ASSERT_TRUE(Type(f, "dbDescriere", QStringLiteral("Marfa sosita pe 5 martie")));
    press(f, "acSalveaza");
    EXPECT_EQ(stored(QStringLiteral("Descriere"), QStringLiteral("cu antet")).toString(),
              QStringLiteral("Marfa sosita pe 5 martie"));
    if (!f->InDetailView)
        f->GoToDetail();
    // Confirmed, the described fields are read-only like the base's.
    QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
    press(f, "acSalveaza");
    EXPECT_EQ(stored(QStringLiteral("IsConfirmat"), QStringLiteral("cu antet")).toInt(), 1);
    EXPECT_TRUE(f->edComentariu()->isReadOnly());
    EXPECT_TRUE(description->isReadOnly());
    EXPECT_TRUE(number->isReadOnly());
    EXPECT_EQ(number->text(), stored(QStringLiteral("Numar"), QStringLiteral("cu antet")).toString());
}

// A screen whose resource lists only how its head differs from the base's:
// a field added among the base's controls (typed and saved with the
// document), base controls hidden (the "Anulat" box stays so when the
// document view shows a saved document), a new caption and width, and the
// flag boxes in another order. The base's screen keeps the base's head.
TEST_P(DocumentFormsTest, AKindsHeadListsOnlyItsDifferencesFromTheBase)
{
    grant(FormTag, Right::Full, 1);
    startProgram(1);
    // The controls of the first head row, in the order they are shown.
    auto firstRow = [](TFFDocIn* f) {
        QStringList names;
        auto* band = f->pnlHead()->findChild<QWidget*>(QStringLiteral("bndDocument"));
        if (!band || !band->layout())
            return names;
        for (int i = 0; i < band->layout()->count(); ++i)
            if (QWidget* part = band->layout()->itemAt(i)->widget())
                for (const char* n : {"edDataDocument", "edNumarDocument", "edDescriere", "sbCalcul", "chkAnulat",
                                      "chkConfirmat"})
                    if (QWidget* c = f->findChild<QWidget*>(QLatin1String(n)); c && (c == part || part->isAncestorOf(c)))
                        names << QLatin1String(n);
        return names;
    };
    auto caption = [](TFFDocIn* f, const char* control) {
        auto* l = f->findChild<QLabel*>(QStringLiteral("lb") + QLatin1String(control));
        return l ? l->text() : QStringLiteral("<no label>");
    };

    TFFDocIn* base = openForm();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(firstRow(base), QStringList({"edDataDocument", "edNumarDocument", "sbCalcul", "chkAnulat", "chkConfirmat"}));
    EXPECT_EQ(caption(base, "edComentariu"), QStringLiteral("Comentariu"));
    EXPECT_TRUE(base->lcbCauzaPV()->isVisibleTo(base->pnlHead()));
    EXPECT_EQ(base->findChild<QWidget*>(QStringLiteral("edDescriere")), nullptr);
    m_owner.reset();

    TFFDocIn* f = openForm(QStringLiteral("TFFFormTestDocHead"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(firstRow(f), QStringList({"edDataDocument", "edNumarDocument", "edDescriere", "sbCalcul", "chkConfirmat", "chkAnulat"}));
    EXPECT_EQ(caption(f, "edDescriere"), QStringLiteral("Descriere"));
    EXPECT_EQ(caption(f, "edComentariu"), QStringLiteral("Observatii"));
    EXPECT_EQ(f->edComentariu()->maximumWidth(), 180);
    EXPECT_FALSE(f->lcbCauzaPV()->isVisibleTo(f->pnlHead()));
    EXPECT_FALSE(f->findChild<QLabel*>(QStringLiteral("lblcbCauzaPV"))->isVisibleTo(f->pnlHead()));

    press(f, "acNewMaster");
    ASSERT_TRUE(PickDate(f, "edDataDocument", QDate(2024, 3, 5)));
    ASSERT_TRUE(Type(f, "edComentariu", QStringLiteral("antet diferit")));
    ASSERT_TRUE(Type(f, "edDescriere", QStringLiteral("Livrare partiala")));
    press(f, "acSalveaza");
    EXPECT_EQ(stored(QStringLiteral("Descriere"), QStringLiteral("antet diferit")).toString(),
              QStringLiteral("Livrare partiala"));
    if (!f->InDetailView)
        f->GoToDetail();
    EXPECT_FALSE(f->chkAnulat()->isVisibleTo(f)) << "hidden by the kind, also on a saved document";
    EXPECT_TRUE(f->chkConfirmat()->isVisibleTo(f));
}

// A head description at fault stops the screen, naming the resource and the
// node: a field the document lacks, a difference naming no control, a
// control the form drives taken away.
TEST_P(DocumentFormsTest, AFaultyHeadDescriptionIsRefusedNamingResourceAndNode)
{
    grant(FormTag, Right::Full, 1);
    startProgram(1);
    struct Case {
        const char* head;
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {R"(<Add into="bndComentariu"><Edit field="NuExista"/></Add>)", "NuExista", "has no field"},
        {R"(<Change name="edObservatii" caption="x"/>)", "edObservatii", "no node of that name"},
        {R"(<Remove name="chkConfirmat"/>)", "chkConfirmat", "hide it instead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        const QByteArray text = QByteArray(R"(<Form class="TFFDocIn" name="FFHeadFault">)"
                                           R"(<TBOControl name="BOControl" BOClass="TFBOFormTestDocIn"/>)"
                                           "<DocumentHead>") + c.head + "</DocumentHead></Form>";
        m_owner = std::make_unique<QAction>();
        m_owner->setProperty("Tag", FormTag);
        try {
            CreateFormPrepared<TFFDocIn>(m_owner.get(), [&](TFFDocIn& f) {
                LoadResourceText(&f, text, QStringLiteral("HeadFaultForm.xml"));
            });
            ADD_FAILURE() << "the screen opened";
        } catch (const ResourceError& e) {
            EXPECT_EQ(e.file(), QStringLiteral("HeadFaultForm.xml"));
            EXPECT_EQ(e.name(), QLatin1String(c.name));
            EXPECT_TRUE(e.reason().contains(QLatin1String(c.reason))) << e.reason().toStdString();
        }
        m_owner.reset();
    }
}

PV_INSTANTIATE_DB_TEST(DocumentFormsTest);

} // namespace pv::test
