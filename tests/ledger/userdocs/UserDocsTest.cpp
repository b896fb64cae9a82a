// User-defined document types and their documents as the administrator
// and the accountant work them: a type made on its screen with a first
// version, frozen by the save (its tables made), a second version
// duplicated from it with one more field; a document of each version
// (each keeping its own fields), confirmed and posted through the ledger;
// codes and types that cannot become columns refused before any table.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "framework/data/QivClientDataSet.h"
#include "shell/MainForm.h"
#include "ledger/database/CustomDocuments.h"
#include "ledger/userdocs/BODocCustom.h"
#include "ledger/userdocs/BOTipDocumentCustom.h"
#include "ledger/userdocs/FCustomMenu.h"
#include "ledger/userdocs/FDocCustom.h"
#include "ledger/userdocs/FTipDocumentCustom.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

double amount(const QVariant& v) { return v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toDouble() : v.toDouble(); }

class UserDocsTest : public ScreenTest {
protected:
    QVariant scalar(const QString& sql, const db::Params& p = db::Params()) { return programConnection().scalar(sql, p); }
    static db::Params key(const char* name, const QVariant& v) { return db::params({{QString::fromLatin1(name), v}}); }

    // Ticks (or clears) a check-box cell as a click does.
    static void tick(wdg::DBGrid* g, int row, const char* field, bool on)
    {
        const int col = g->columns().indexOf(QString::fromLatin1(field));
        ASSERT_GE(col, 0) << field;
        g->model()->setData(g->model()->index(row, col), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }

    // Types into a cell as TypeInCell does, an editor still open in the
    // grid (the one a new row opens) being closed first with Enter.
    static bool cell(wdg::DBGrid* g, int row, const char* field, const QString& text)
    {
        for (QWidget* w : g->viewport()->findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))) {
                QTest::keyClick(w, Qt::Key_Return);
                QCoreApplication::processEvents();
            }
        // The row brought into view, as the user scrolls to it.
        const int col = g->columns().indexOf(QString::fromLatin1(field));
        if (col >= 0)
            g->scrollTo(g->model()->index(row, col));
        return TypeInCell(g, row, field, text);
    }

    // Brings a screen's window forward (as a click on it does).
    static void front(QWidget* f)
    {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
            sub->mdiArea()->setActiveSubWindow(sub);
    }

    struct NewField {
        const char *nume, *cod, *tip;
        const char* lungime;
        bool multiplu;
    };
    void addField(TFFTipDocumentCustom* f, const NewField& n)
    {
        press(f, "acAddDetail");
        wdg::DBGrid* g = f->DBGrid2();
        const int row = g->currentIndex().row();
        // The type first: its list editor is closed by the cells typed after.
        ASSERT_TRUE(cell(g, row, "Tip", QString::fromLatin1(n.tip)));
        ASSERT_TRUE(cell(g, row, "Nume", QString::fromLatin1(n.nume)));
        if (n.lungime)
            ASSERT_TRUE(cell(g, row, "Lungime", QString::fromLatin1(n.lungime)));
        ASSERT_TRUE(cell(g, row, "Cod", QString::fromLatin1(n.cod)));
        if (n.multiplu)
            tick(g, row, "IsMultiplu", true);
    }

    TFFTipDocumentCustom* typesScreen()
    {
        mainForm().show();
        Said said;
        auto* f = openScreen<TFFTipDocumentCustom>(QStringLiteral("acTipDocumentCustom"));
        EXPECT_NE(f, nullptr) << said.text() << " " << modals.join(QLatin1Char(',')).toStdString();
        if (f) {
            f->show();
            // Room for the versions and the fields both.
            mainForm().resize(1600, 1200);
            if (QWidget* frame = f->parentWidget())
                frame->resize(1400, 1100);
        }
        return f;
    }

    // The documents of a type, opened from "Documente custom" by a click
    // on the type's name.
    TFFDocCustom* documentsOf(const QString& name)
    {
        mainForm().show();
        bool listed = false;
        {
            ModalRunner previous = SetModalRunner([&](QDialog* d) {
                auto* menu = qobject_cast<TFFCustomMenu*>(d);
                if (!menu)
                    return int(QDialog::Rejected);
                const auto items = menu->lbTipuri->findItems(name, Qt::MatchExactly);
                listed = !items.isEmpty();
                if (listed) { // the type's name clicked in the shown list
                    menu->show();
                    QListWidget* list = menu->lbTipuri;
                    list->scrollToItem(items.first());
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
                }
                return menu->result();
            });
            Said said;
            mainForm().findChild<QAction*>(QStringLiteral("acDocumenteCustom"))->trigger();
            SetModalRunner(std::move(previous));
            EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        }
        EXPECT_TRUE(listed) << name.toStdString();
        for (auto* f : mainForm().findChildren<TFFDocCustom*>())
            if (f->windowTitle() == name) {
                f->show();
                return f;
            }
        return nullptr;
    }

    // The main window's command of a user-defined type, if it has one.
    QAction* typeCommand(const QVariant& type)
    {
        for (QAction* a : mainForm().findChildren<QAction*>())
            if (a->objectName().isEmpty() && a->property("HelpContext").toInt() == type.toInt())
                return a;
        return nullptr;
    }

    QVariant typeId(const QString& name)
    {
        return scalar(QStringLiteral("select T.IdTipDocumentCustom from _C_TipDocumentCustom T inner join _C_TipDocumentContabil C "
                                     "on C.IdTipDocumentContabil = T.IdTipDocumentContabil where C.Denumire = :n"),
                      key("n", name));
    }

    // The note lines made from a document: (debit, credit, value).
    QList<std::tuple<QString, QString, double>> postedLines(const QVariant& document)
    {
        QList<std::tuple<QString, QString, double>> out;
        const auto rs = programConnection().select(
            QStringLiteral("select D.Symbol, C.Symbol, L.DebitValue from _C_DocumentXAccountingNote X "
                           "inner join _C_AccountingNoteDetail L on L.IdSpatiu = X.IdSpatiu and L.IdAccountingNote = X.IdAccountingNote "
                           "inner join _C_Account D on D.IdAccount = L.IdDebitAccount "
                           "inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
                           "where X.IdDocumentC = :d order by L.DebitValue"),
            key("d", document));
        for (const auto& r : rs.rows)
            out << std::tuple{r[0].toString().trimmed(), r[1].toString().trimmed(), amount(r[2])};
        return out;
    }
};

TEST_P(UserDocsTest, TheDemoDocumentIsPostedFromItsLines)
{
    const QVariant type = typeId(QStringLiteral("Document intern cheltuieli"));
    ASSERT_FALSE(type.isNull());
    const QVariant doc = scalar(QStringLiteral("select min(IdDocumentC) from _C_DocumentCustom where IdTipDocumentCustom = :t"),
                                key("t", type));
    const int version = scalar(QStringLiteral("select Version from _C_DocumentCustom where IdDocumentC = :d"), key("d", doc)).toInt();
    // The note is the sum of the raw line rows, 628 = 542.
    double lines = 0;
    for (const auto& r : programConnection()
                             .select(QStringLiteral("select L.Valoare from ZZZ_Cust_C_ElemDocument_%1 L inner join _C_ElemDocument E "
                                                    "on E.IdElemDocumentC = L.IdElemDocumentC where E.IdDocumentC = :d")
                                         .arg(version),
                                     key("d", doc))
                             .rows)
        lines += amount(r[0]);
    double posted = 0;
    for (const auto& [d, c, v] : postedLines(doc)) {
        EXPECT_EQ(d, QStringLiteral("628"));
        EXPECT_EQ(c, QStringLiteral("542"));
        posted += v;
    }
    EXPECT_GT(lines, 0);
    EXPECT_NEAR(posted, lines, 0.005);

    TFFDocCustom* f = documentsOf(QStringLiteral("Document intern cheltuieli"));
    ASSERT_NE(f, nullptr);
    TFBODocCustom* bo = f->Doc();
    ASSERT_EQ(bo->Master()->recordCount(), 1);
    Said said;
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    auto* ref = Control<wdg::DBEdit>(f, "edReferinta");
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->text(), QStringLiteral("REF-1"));
    // The place is offered from the active locations only, by name.
    auto* place = Control<wdg::DBComboBox>(f, "edLocatie");
    ASSERT_NE(place, nullptr);
    QStringList offered;
    for (int i = 0; i < place->count(); ++i)
        offered << place->itemText(i);
    offered.removeAll(QString());
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Depozit Arad"), QStringLiteral("Sediu central")}));
    EXPECT_EQ(place->currentText(), QStringLiteral("Sediu central"));
    EXPECT_EQ(bo->Linii()->recordCount(), 2);
    // A confirmed document's lines take no changes.
    EXPECT_FALSE(bo->CanInsertDetail());
    EXPECT_TRUE(f->DBGrid2()->readOnly());

    // A lookup whose condition carries a statement is refused when the
    // document is opened again; nothing of it runs.
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    const int places = scalar(QStringLiteral("select count(*) from _Locatie")).toInt();
    programConnection().execute(QStringLiteral("update _C_FieldLookup set WhereClause = 'IsActiv = 1; delete from _Locatie' "
                                               "where LookupName = 'Locatii active'"));
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    EXPECT_FALSE(said.lines.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Locatie")).toInt(), places);
}

// The type's own command opens its documents as the user meets them: the
// window shown and left to its timers (its dates get their calendars while
// no document is chosen yet), then a document entered from the list shows
// its number.
TEST_P(UserDocsTest, TheTypesCommandOpensItsWindowWithoutAnError)
{
    Said said;
    TFFDocCustom* f = documentsOf(QStringLiteral("Document intern cheltuieli"));
    ASSERT_NE(f, nullptr);
    QTest::qWait(250);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Document intern cheltuieli"));
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    QTest::qWait(250);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    auto* numar = Control<wdg::DBEdit>(f, "edNumar");
    ASSERT_NE(numar, nullptr);
    EXPECT_EQ(numar->text(), QStringLiteral("1"));
}

TEST_P(UserDocsTest, ATypeWithTwoVersionsKeepsEachDocumentOnItsOwn)
{
    Said said;
    TFFTipDocumentCustom* t = typesScreen();
    ASSERT_NE(t, nullptr);
    TFBOTipDocumentCustom* tb = t->Tip();
    press(t, "acNewMaster");
    const QString name = QStringLiteral("Proces verbal de consum materiale pentru sectia de productie nr. 2");
    ASSERT_TRUE(Type(t, "edDenumire", name));
    press(t, "acAdaugaVersiune");
    ASSERT_TRUE(said.lines.contains(QStringLiteral("Doriti sa creati o noua versiune?"))) << said.text();
    for (const NewField& n : {NewField{"Referinta", "Referinta", "varchar", "40", false},
                              NewField{"Cont debit", "ContDebit", "varchar", "20", true},
                              NewField{"Cont credit", "ContCredit", "varchar", "20", true},
                              NewField{"Valoare", "Valoare", "money", nullptr, true}})
        addField(t, n);
    // No posting procedure yet: the save is refused.
    said.lines.clear();
    press(t, "acSalveaza");
    ASSERT_TRUE(said.lines.contains(QStringLiteral("Introduceti o procedura de contare!"))) << said.text();
    ASSERT_TRUE(cell(t->grdVersiuni, 0, "ProceduraContare", QStringLiteral("_C_Contare_DG_Standard")));
    said.lines.clear();
    press(t, "acSalveaza");
    ASSERT_FALSE(tb->HasChanges()) << said.text();
    const QVariant type = typeId(name);
    ASSERT_FALSE(type.isNull());
    // The dictionary element keeps the first 45 characters of the name.
    EXPECT_EQ(scalar(QStringLiteral("select E.Nume from _ElemDictionar E inner join _C_TipDocumentCustom T on T.IdTipDocument = "
                                    "E.IdElemDic where T.IdTipDocumentCustom = :t and E.IdDic = -25"),
                     key("t", type)).toString(),
              name.left(45));
    const int v1 = scalar(QStringLiteral("select Version from _C_TipDocumentCustomVersion where IdTipDocumentCustom = :t"),
                          key("t", type)).toInt();
    EXPECT_TRUE(scalar(QStringLiteral("select count(*) from ZZZ_Cust_C_ElemDocument_%1").arg(v1)).isValid());
    // Saved, the version is frozen: no field is added.
    EXPECT_FALSE(tb->CanInsertDetail());

    // A document of version 1, not confirmed.
    TFFDocCustom* d = documentsOf(name.left(45));
    ASSERT_NE(d, nullptr);
    TFBODocCustom* db = d->Doc();
    ASSERT_TRUE(d->acNewMaster()->isVisible()) << db->RightsLevel() << " " << d->RightsLevel << " " << d->parent()->objectName().toStdString() << d->parent()->metaObject()->className();
    press(d, "acNewMaster");
    ASSERT_TRUE(Type(d, "edNumar", QStringLiteral("PV-1")));
    ASSERT_TRUE(PickDate(d, "edData", scalar(QStringLiteral("select getdate()")).toDate()));
    ASSERT_TRUE(Type(d, "edReferinta", QStringLiteral("Sectia 2")));
    said.lines.clear();
    press(d, "acSalveaza");
    ASSERT_TRUE(said.lines.contains(QStringLiteral("Introduceti cel putin un detaliu!"))) << said.text();
    press(d, "acAddDetail");
    ASSERT_TRUE(cell(d->DBGrid2(), 0, "ContDebit", QStringLiteral("602")));
    ASSERT_TRUE(cell(d->DBGrid2(), 0, "ContCredit", QStringLiteral("302")));
    ASSERT_TRUE(cell(d->DBGrid2(), 0, "Valoare", QStringLiteral("310.5")));
    // A day of a month closed for operations is refused as it is typed.
    {
        const QDate today = scalar(QStringLiteral("select getdate()")).toDate();
        const QDate closed = today.addMonths(-1);
        programConnection().execute(QStringLiteral("update _C_AccountPeriod set IsOperationalClosed = 1 where StartDate <= :d "
                                                   "and EndDate >= :d"),
                                    key("d", closed.startOfDay()));
        said.lines.clear();
        auto* box = Control<wdg::DBDateEdit>(d, "edData");
        ASSERT_NE(box, nullptr);
        box->setFocus();
        TypeOver(box, pv::formatDate(closed));
        EXPECT_TRUE(said.lines.contains(QStringLiteral("Perioada financiara a datei introduse este inchisa operational!")))
            << said.text();
        QTest::keyClick(box, Qt::Key_Escape); // the refused date dropped
        ASSERT_TRUE(PickDate(d, "edData", today));
    }
    said.lines.clear();
    press(d, "acSalveaza");
    ASSERT_FALSE(db->HasChanges()) << said.text();
    const QVariant first = scalar(QStringLiteral("select IdDocumentC from _C_Document where Numar = 'PV-1'"));
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(postedLines(first).isEmpty()); // not confirmed: not posted
    EXPECT_TRUE(pv::test::ClickAction(d, "acMasterDetail"));

    // Version 2: a copy of version 1 with an explanation on the lines, the
    // type opened again from its list (its window brought forward).
    front(t);
    EXPECT_TRUE(pv::test::ClickAction(t, "acMasterDetail"));
    ASSERT_TRUE(tb->Master()->locate(QStringLiteral("IdTipDocumentCustom"), type));
    EXPECT_TRUE(pv::test::ClickAction(t, "acMasterDetail"));
    EXPECT_EQ(tb->EditableVersion(), 0);
    said.lines.clear();
    press(t, "acDuplicaVersiune");
    ASSERT_EQ(tb->Detail()->recordCount(), 2);
    const int v2 = tb->EditableVersion();
    ASSERT_NE(v2, v1);
    EXPECT_EQ(tb->Campuri()->recordCount(), 4);
    addField(t, NewField{"Explicatie", "Explicatie", "varchar", "60", true});
    // A new version names its own posting procedure.
    ASSERT_TRUE(cell(t->grdVersiuni, 1, "ProceduraContare", QStringLiteral("_C_Contare_DG_Standard")));
    press(t, "acSalveaza");
    ASSERT_FALSE(tb->HasChanges()) << said.text();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_TipDocumentCustomVersion where IdTipDocumentCustom = :t and IsCurrent = 1 "
                                    "and Version = :v"),
                     db::params({{QStringLiteral("t"), type}, {QStringLiteral("v"), v2}})).toInt(), 1);
    // The copies: same captions, codes, types, lengths and kinds, new ids.
    const auto copies = programConnection().select(
        QStringLiteral("select A.IdField, B.IdField from _C_DocumentCustomField A inner join _C_DocumentCustomField B "
                       "on B.Cod = A.Cod and B.Nume = A.Nume and B.Tip = A.Tip and coalesce(B.Lungime, 0) = coalesce(A.Lungime, 0) "
                       "and B.IsMultiplu = A.IsMultiplu and B.IsMandatory = A.IsMandatory and B.IdTipDocumentCustom = A.IdTipDocumentCustom "
                       "where A.Version = :a and B.Version = :b"),
        db::params({{QStringLiteral("a"), v1}, {QStringLiteral("b"), v2}}));
    ASSERT_EQ(copies.rowCount(), 4);
    for (const auto& r : copies.rows)
        EXPECT_NE(r[0], r[1]);

    // The version-1 document still shows version 1's fields.
    front(d);
    db->Master()->close();
    db->Master()->open();
    ASSERT_TRUE(db->Master()->locate(QStringLiteral("IdDocumentC"), first));
    EXPECT_TRUE(pv::test::ClickAction(d, "acMasterDetail"));
    EXPECT_EQ(db->Version(), v1);
    EXPECT_EQ(db->Linii()->findField(QStringLiteral("Explicatie")), nullptr);
    EXPECT_EQ(d->DBGrid2()->columns().indexOf(QStringLiteral("Explicatie")), -1);
    EXPECT_TRUE(pv::test::ClickAction(d, "acMasterDetail"));

    // A new document takes version 2, is confirmed and posted.
    press(d, "acNewMaster");
    EXPECT_EQ(db->Version(), v2);
    ASSERT_TRUE(Type(d, "edNumar", QStringLiteral("PV-2")));
    ASSERT_TRUE(PickDate(d, "edData", scalar(QStringLiteral("select getdate()")).toDate()));
    ASSERT_TRUE(Type(d, "edReferinta", QStringLiteral("Sectia 2")));
    press(d, "acAddDetail");
    ASSERT_TRUE(cell(d->DBGrid2(), 0, "ContDebit", QStringLiteral("602")));
    ASSERT_TRUE(cell(d->DBGrid2(), 0, "ContCredit", QStringLiteral("302")));
    ASSERT_TRUE(cell(d->DBGrid2(), 0, "Valoare", QStringLiteral("120")));
    ASSERT_TRUE(cell(d->DBGrid2(), 0, "Explicatie", QStringLiteral("Vopsea")));
    press(d, "acAddDetail");
    ASSERT_TRUE(cell(d->DBGrid2(), 1, "ContDebit", QStringLiteral("603")));
    ASSERT_TRUE(cell(d->DBGrid2(), 1, "ContCredit", QStringLiteral("303")));
    ASSERT_TRUE(cell(d->DBGrid2(), 1, "Valoare", QStringLiteral("45.25")));
    ASSERT_TRUE(cell(d->DBGrid2(), 1, "Explicatie", QStringLiteral("Manusi")));
    ASSERT_TRUE(Click(d, "chkConfirmat"));
    said.lines.clear();
    press(d, "acSalveaza");
    ASSERT_FALSE(db->HasChanges()) << said.text();
    const QVariant second = scalar(QStringLiteral("select IdDocumentC from _C_Document where Numar = 'PV-2'"));
    EXPECT_EQ(scalar(QStringLiteral("select Version from _C_DocumentCustom where IdDocumentC = :d"), key("d", second)).toInt(), v2);
    const auto posted = postedLines(second);
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0], (std::tuple{QStringLiteral("603"), QStringLiteral("303"), 45.25}));
    EXPECT_EQ(posted[1], (std::tuple{QStringLiteral("602"), QStringLiteral("302"), 120.0}));

    // Unconfirmed and saved again: its notes are gone; deleted: its rows.
    ASSERT_TRUE(Click(d, "chkConfirmat"));
    press(d, "acSalveaza");
    ASSERT_FALSE(db->HasChanges()) << said.text();
    EXPECT_TRUE(postedLines(second).isEmpty());
    EXPECT_TRUE(pv::test::ClickAction(d, "acMasterDetail"));
    ASSERT_TRUE(db->Master()->locate(QStringLiteral("IdDocumentC"), second));
    press(d, "acStergeDocument");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Document where IdDocumentC = :d"), key("d", second)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_ElemDocument where IdDocumentC = :d"), key("d", second)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ZZZ_Cust_C_Document_%1 where IdDocumentC = :d").arg(v2), key("d", second)).toInt(), 0);
    EXPECT_EQ(db->Master()->recordCount(), 1);
}

TEST_P(UserDocsTest, CodesAndTypesThatCannotBeColumnsAreRefused)
{
    struct Case {
        const char *cod, *tip;
        int lungime;
        bool ok;
    };
    for (const Case& c : {Case{"Valoare", "money", 0, true}, Case{"Nr_2", "varchar", 30, true}, Case{"Data1", "datetime", 0, true},
                          Case{"x; drop table _C_Document", "int", 0, false}, Case{"1abc", "int", 0, false},
                          Case{"Numar", "varchar", 10, false}, Case{"select", "int", 0, false}, Case{"Nume", "image", 0, false},
                          Case{"Nume", "varchar(10)); drop table x; --", 0, false}, Case{"Nume", "varchar", 0, false},
                          Case{"Nume", "varchar", 9000, false}})
        if (c.ok)
            EXPECT_NO_THROW(ledger::CustomFieldColumn(QString::fromLatin1(c.cod), QString::fromLatin1(c.tip), c.lungime)) << c.cod;
        else
            EXPECT_THROW(ledger::CustomFieldColumn(QString::fromLatin1(c.cod), QString::fromLatin1(c.tip), c.lungime), db::DbError)
                << c.cod << " " << c.tip;

    // On the screen: the bad code is said as the field is posted; a bad row
    // written behind the screen's back makes no table at all.
    Said said;
    TFFTipDocumentCustom* t = typesScreen();
    ASSERT_NE(t, nullptr);
    press(t, "acNewMaster");
    ASSERT_TRUE(Type(t, "edDenumire", QStringLiteral("Tip gresit")));
    press(t, "acAdaugaVersiune");
    said.lines.clear();
    press(t, "acAddDetail");
    wdg::DBGrid* g = t->DBGrid2();
    ASSERT_TRUE(cell(g, 0, "Nume", QStringLiteral("Rau")));
    ASSERT_TRUE(cell(g, 0, "Tip", QStringLiteral("int")));
    ASSERT_TRUE(cell(g, 0, "Cod", QStringLiteral("a b")));
    press(t, "acSalveaza");
    ASSERT_FALSE(said.lines.isEmpty());
    EXPECT_TRUE(said.lines.last().contains(QStringLiteral("a b"))) << said.text();

    programConnection().execute(QStringLiteral("insert into _C_TipDocumentCustom (IdTipDocumentCustom, IdTipDocument, IsActiv) "
                                               "values (990001, 990001, 1)"));
    programConnection().execute(QStringLiteral("insert into _C_TipDocumentCustomVersion (IdTipDocumentCustom, Version, IsCurrent) "
                                               "values (990001, 990001, 1)"));
    programConnection().execute(QStringLiteral("insert into _C_DocumentCustomField (IdField, IdTipDocumentCustom, Version, Nume, Cod, "
                                               "Tip, IsMultiplu) values (990001, 990001, 990001, 'Bun', 'Bun', 'int', 0), "
                                               "(990002, 990001, 990001, 'Rau', 'x int); drop table _C_Document; --', 'int', 1)"));
    db::Params p;
    p.set(QStringLiteral("@IdTipDocumentCustom"), 990001);
    EXPECT_THROW(programConnection().callProcedure(QStringLiteral("_C_CreateCustomDocTables"), p), db::DbError);
    EXPECT_TRUE(scalar(QStringLiteral("select count(*) from _C_Document")).isValid());
    // The posting runs only a posting procedure of these documents.
    db::Params post;
    post.set(QStringLiteral("@IdDocumentC"), 1);
    post.set(QStringLiteral("@Procedura"), QStringLiteral("_C_DeleteAccountingNote"));
    EXPECT_THROW(programConnection().callProcedure(QStringLiteral("_C_Contare_DocumentC"), post), db::DbError);
}

// Dates are typed day/month/year through the mask, on the header and on
// the lines; a type is deleted from its list only while no document of it
// exists, and then its tables go with it.
TEST_P(UserDocsTest, DatesAreTypedThroughTheMaskAndATypeWithDocumentsStays)
{
    Said said;
    TFFTipDocumentCustom* t = typesScreen();
    ASSERT_NE(t, nullptr);
    TFBOTipDocumentCustom* tb = t->Tip();
    press(t, "acNewMaster");
    const QString name = QStringLiteral("Aviz livrare");
    ASSERT_TRUE(Type(t, "edDenumire", name));
    press(t, "acAdaugaVersiune");
    for (const NewField& n : {NewField{"Data contract", "DataContract", "datetime", nullptr, false},
                              NewField{"Data livrare", "DataLivrare", "datetime", nullptr, true},
                              NewField{"Cantitate", "Cantitate", "int", nullptr, true}})
        addField(t, n);
    ASSERT_TRUE(cell(t->grdVersiuni, 0, "ProceduraContare", QStringLiteral("_C_Contare_DG_Standard")));
    said.lines.clear();
    press(t, "acSalveaza");
    ASSERT_FALSE(tb->HasChanges()) << said.text();
    const QVariant type = typeId(name);
    const int version = scalar(QStringLiteral("select Version from _C_TipDocumentCustomVersion where IdTipDocumentCustom = :t"),
                               key("t", type)).toInt();
    // The new type has its command at once.
    ASSERT_NE(typeCommand(type), nullptr);
    EXPECT_EQ(typeCommand(type)->text(), name);

    TFFDocCustom* d = documentsOf(name);
    ASSERT_NE(d, nullptr);
    TFBODocCustom* db = d->Doc();
    press(d, "acNewMaster");
    ASSERT_TRUE(Type(d, "edNumar", QStringLiteral("AV-1")));
    const QDate today = scalar(QStringLiteral("select getdate()")).toDate();
    ASSERT_TRUE(PickDate(d, "edData", today));
    ASSERT_TRUE(PickDate(d, "edDataContract", QDate(2026, 3, 2)));
    EXPECT_EQ(db->Document()->fieldByName(QStringLiteral("DataContract"))->property("EditMask").toString(),
              QStringLiteral("!99/99/0000;1;_"));
    // The line's date cell takes digits in the mask's places: what the user
    // types between them needs no separators. A blank date cell is left
    // with Enter (the new line's first cell).
    press(d, "acAddDetail");
    ASSERT_TRUE(cell(d->DBGrid2(), 0, "DataLivrare", QStringLiteral("05112026")));
    ASSERT_TRUE(cell(d->DBGrid2(), 0, "Cantitate", QStringLiteral("3")));
    press(d, "acAddDetail");
    ASSERT_EQ(db->Linii()->recordCount(), 2) << said.text();
    ASSERT_TRUE(cell(d->DBGrid2(), 1, "DataLivrare", QStringLiteral("17/12/2026")));
    ASSERT_TRUE(cell(d->DBGrid2(), 1, "Cantitate", QStringLiteral("4")));
    {
        // The open cell editor carries the mask.
        const int col = d->DBGrid2()->columns().indexOf(QStringLiteral("DataLivrare"));
        d->DBGrid2()->edit(d->DBGrid2()->model()->index(1, col));
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : d->DBGrid2()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->inputMask(), QStringLiteral("99/99/9999;_"));
        EXPECT_EQ(editor->text(), QStringLiteral("17/12/2026"));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    said.lines.clear();
    press(d, "acSalveaza");
    ASSERT_FALSE(db->HasChanges()) << said.text();
    const QVariant doc = scalar(QStringLiteral("select IdDocumentC from _C_Document where Numar = 'AV-1'"));
    ASSERT_FALSE(doc.isNull());
    EXPECT_EQ(scalar(QStringLiteral("select DataContract from ZZZ_Cust_C_Document_%1 where IdDocumentC = :d").arg(version), key("d", doc))
                  .toDate(),
              QDate(2026, 3, 2));
    const auto lines = programConnection().select(
        QStringLiteral("select L.Cantitate, L.DataLivrare from ZZZ_Cust_C_ElemDocument_%1 L inner join _C_ElemDocument E "
                       "on E.IdElemDocumentC = L.IdElemDocumentC where E.IdDocumentC = :d order by L.Cantitate").arg(version),
        key("d", doc));
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.rows[0][1].toDate(), QDate(2026, 11, 5));
    EXPECT_EQ(lines.rows[1][1].toDate(), QDate(2026, 12, 17));
    EXPECT_TRUE(pv::test::ClickAction(d, "acMasterDetail"));

    // The type has a document: it stays, and the user is told why.
    front(t);
    EXPECT_TRUE(pv::test::ClickAction(t, "acMasterDetail")); // to the list of types
    ASSERT_TRUE(tb->Master()->locate(QStringLiteral("IdTipDocumentCustom"), type));
    said.lines.clear();
    press(t, "acStergeTip");
    ASSERT_EQ(said.lines.size(), 1) << said.text();
    EXPECT_EQ(said.lines[0], QStringLiteral("Tipul de document nu se poate sterge: exista documente de acest tip!"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_TipDocumentCustom where IdTipDocumentCustom = :t"), key("t", type)).toInt(), 1);

    // The document deleted, the type goes with all it owns.
    front(d);
    ASSERT_TRUE(db->Master()->locate(QStringLiteral("IdDocumentC"), doc));
    press(d, "acStergeDocument");
    front(t);
    ASSERT_TRUE(tb->Master()->locate(QStringLiteral("IdTipDocumentCustom"), type));
    const QVariant element = scalar(QStringLiteral("select IdTipDocument from _C_TipDocumentCustom where IdTipDocumentCustom = :t"),
                                    key("t", type));
    const QVariant accounting = scalar(
        QStringLiteral("select IdTipDocumentContabil from _C_TipDocumentCustom where IdTipDocumentCustom = :t"), key("t", type));
    said.lines.clear();
    press(t, "acStergeTip");
    ASSERT_EQ(said.lines.size(), 1) << said.text();
    EXPECT_EQ(said.lines[0], QStringLiteral("Doriti sa stergeti tipul de document Aviz livrare?"));
    for (const auto& [sql, v] : {std::pair{"select count(*) from _C_TipDocumentCustom where IdTipDocumentCustom = :k", type},
                                 std::pair{"select count(*) from _C_TipDocumentCustomVersion where IdTipDocumentCustom = :k", type},
                                 std::pair{"select count(*) from _C_DocumentCustomField where IdTipDocumentCustom = :k", type},
                                 std::pair{"select count(*) from _ElemDictionar where IdElemDic = :k", element},
                                 std::pair{"select count(*) from _C_TipDocumentContabil where IdTipDocumentContabil = :k", accounting}})
        EXPECT_EQ(scalar(QString::fromLatin1(sql), key("k", v)).toInt(), 0) << sql;
    EXPECT_FALSE(programConnection().tableExists(QStringLiteral("ZZZ_Cust_C_Document_%1").arg(version)));
    EXPECT_FALSE(programConnection().tableExists(QStringLiteral("ZZZ_Cust_C_ElemDocument_%1").arg(version)));
    EXPECT_FALSE(tb->Master()->locate(QStringLiteral("IdTipDocumentCustom"), type));
    EXPECT_EQ(typeCommand(type), nullptr) << "the deleted type's command goes with it";
}

} // namespace

PV_INSTANTIATE_DB_TEST(UserDocsTest);
