// The closing documents of unallocated rests worked through their screens:
// a closing document made on the form, the partner's financial documents
// ticked in "Alegere documente financiare", confirmed with the
// "Confirmat" box, unconfirmed with "Deconfirmare"; what the database then
// holds (the closed documents' rests, the link rows, the credit queue) is
// checked against the test's own figures.
#include <QAction>
#include <QPointer>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "framework/data/FilterOrderDialog.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ModalRun.h"
#include "framework/data/Resource.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/PaymentsClasses.h"
#include "framework/forms/FLookupForm.h"
#include "payments/closing/BODocFinInchidereBO.h"
#include "payments/closing/BODocInchidereDocFinanciar.h"
#include "payments/closing/FDocFinInchidereBO.h"
#include "payments/closing/FAdaugareDocFinInchidere.h"
#include "payments/documents/FIntroducere.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "shell/FFEroare.h"
#include "shell/MainForm.h"
#include "tests/payments/support/PaymentFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

constexpr int Client = 9501, ClientPoint = 9501, Supplier = 9502, SupplierPoint1 = 9502, SupplierPoint2 = 9503;

// The partner's financial documents: id, number, type, side, value, rest,
// confirmed, cancelled.
struct Financial {
    int id;
    const char* number;
    int type;
    char sens;
    int partner;
    double value, rest;
    int confirmed, cancelled;
};
const Financial Documents[] = {
    {9511, "IB-1", -250, 'I', Client, 100, 40, 1, 0},
    {9512, "IB-2", -250, 'I', Client, 50, 25, 1, 0},
    {9513, "IB-3", -250, 'I', Client, 70, 70, 1, 1},  // cancelled: not offered
    {9514, "IB-4", -250, 'I', Client, 60, 60, 0, 0},  // not confirmed: not offered
    {9521, "PB-1", 2032, 'O', Supplier, 90, 30, 1, 0},
    {9522, "PX-1", -250, 'O', Supplier, 80, 80, 1, 0}, // not a kind a payment closing closes
};

class ClosingTest : public PaymentFixture {
protected:
    void writeRows() override
    {
        writePartners(Client, QStringLiteral("Client Inchidere SRL"), Supplier, QStringLiteral("Furnizor Inchidere SRL"));
        writeWorkPoint(ClientPoint, Client, QStringLiteral("Sediu client"));
        writeWorkPoint(SupplierPoint1, Supplier, QStringLiteral("Depozit furnizor"));
        writeWorkPoint(SupplierPoint2, Supplier, QStringLiteral("Magazin furnizor"));
        auto& con = programConnection();
        for (const Financial& d : Documents)
            con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, "
                                       "DataContabila, ValDocument, ValDisponibila, IdTipDocument, Sens, IsConfirmat, IsAlocat, "
                                       "IsStornat, IdPartener) values (1, %1, %2, '%3', current_date, current_date, %4, %5, %6, "
                                       "'%7', %8, 0, 0, %9)")
                            .arg(d.id)
                            .arg(d.cancelled)
                            .arg(QLatin1String(d.number))
                            .arg(d.value)
                            .arg(d.rest)
                            .arg(d.type)
                            .arg(QLatin1Char(d.sens))
                            .arg(d.confirmed)
                            .arg(d.partner));
    }

    TFFDoc* openForm(const char* action) { return PaymentFixture::openForm<TFFDoc>(action); }
    static TFBODocInchidereDocFinanciar* boOf(TFFDoc* f) { return qobject_cast<TFBODocInchidereDocFinanciar*>(f->BO); }

    // "Adauga" on the list, the partner picked and the number typed.
    void newDocument(TFFDoc* f, const QString& partner, const QString& number)
    {
        QPointer<TFFDoc> alive(f);
        ASSERT_TRUE(ClickNew(f));
        ASSERT_TRUE(alive) << errors.join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(Pick(f, "lcbPartener", partner));
        ASSERT_TRUE(Type(f, "edNumarDocument", number));
    }

    // The filters offered before the chooser, as the last one showed them.
    QStringList filterFields;

    // Answers the filter dialog as the user does: the conditions left from
    // the last time removed with "<<<", then, for a `number`, "Numar
    // document" clicked, the number typed and ">>>" pressed; "Filter"
    // unless `decline`.
    void answerFilter(const QString& number, bool decline)
    {
        TFilterOrderDialog::ShowHook = [this, number, decline](TFilterOrderDialog& fd) {
            fd.show();
            filterFields.clear();
            for (int i = 0; i < fd.FilterFieldList()->count(); ++i)
                filterFields << fd.FilterFieldList()->item(i)->text();
            QPushButton* add = nullptr;
            QPushButton* remove = nullptr;
            for (QPushButton* b : fd.Pages()->widget(0)->findChildren<QPushButton*>()) {
                if (b->text() == QLatin1String(">>>"))
                    add = b;
                if (b->text() == QLatin1String("<<<"))
                    remove = b;
            }
            EXPECT_TRUE(add && remove);
            QListWidget* chosen = fd.SelectedFilters();
            while (remove && chosen->count() > 0) {
                const int before = chosen->count();
                QTest::mouseClick(chosen->viewport(), Qt::LeftButton, {}, chosen->visualItemRect(chosen->item(0)).center());
                QTest::mouseClick(remove, Qt::LeftButton);
                if (chosen->count() == before)
                    break;
            }
            if (!number.isEmpty() && add) {
                QListWidget* fields = fd.FilterFieldList();
                const auto found = fields->findItems(QStringLiteral("Numar document"), Qt::MatchExactly);
                EXPECT_FALSE(found.isEmpty());
                if (!found.isEmpty())
                    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(found.first()).center());
                fd.ValueEdit()->clear();
                QTest::keyClicks(fd.ValueEdit(), number);
                QTest::mouseClick(add, Qt::LeftButton);
            }
            fd.hide();
            return decline ? int(QDialog::Rejected) : int(QDialog::Accepted);
        };
    }
    void TearDown() override
    {
        TFilterOrderDialog::ShowHook = nullptr;
        PaymentFixture::TearDown();
    }

    // "Adauga" on the lines first offers the filters (answered as
    // answerFilter does), then opens the chooser; the documents of the
    // given numbers are ticked and "OK" pressed. The numbers offered are
    // returned.
    QStringList addLines(TFFDoc* f, const QStringList& numbers, const QString& filterNumber = {}, bool declineFilter = false)
    {
        answerFilter(filterNumber, declineFilter);
        QStringList offered;
        bool shown = false;
        ScopedModalHook hook([&](QDialog& d) {
            if (recordError(d, errors))
                return int(QDialog::Accepted);
            auto* dialog = qobject_cast<TFFAdaugareDocFinInchidere*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            shown = true;
            wdg::DBGrid* grid = dialog->gridDocumente();
            const int numberColumn = grid->columns().indexOf(QStringLiteral("Numar"));
            const int tick = grid->columns().indexOf(QStringLiteral("Selectie"));
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                const QString number = grid->model()->index(row, numberColumn).data().toString();
                offered << number;
                if (numbers.contains(number))
                    EXPECT_TRUE(TickCell(grid, row, tick)) << number.toStdString();
            }
            QTest::mouseClick(dialog->btnOK(), Qt::LeftButton);
            return dialog->result();
        });
        trigger(f, "acAddDetail");
        EXPECT_TRUE(shown != declineFilter || !errors.isEmpty()) << "the chooser opened: " << shown;
        return offered;
    }

    // The button of an action of the form clicked (an error goes to the
    // error window).
    static void trigger(TFFDoc* f, const char* name) { ASSERT_TRUE(ClickAction(f, name)); }
    void save(TFFDoc* f) { trigger(f, "acSalveaza"); }

    double rest(int id)
    {
        return money(scalar(QStringLiteral("select ValDisponibila from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(id)))
            .toDouble();
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    int creditRows(int document, const char* tip)
    {
        return count(QStringLiteral("select count(*) from _C_ContareInAsteptare where IdDocument = %1 and Tip = '%2'")
                         .arg(document)
                         .arg(QLatin1String(tip)));
    }
};

// A collection closing: the client's first work point is taken; only its
// confirmed, not cancelled collections with a rest are offered; a document
// ticked again is not added twice; confirming takes the rests, numbers the
// document and queues the client's credit; unconfirming gives all back.
TEST_P(ClosingTest, ACollectionClosingTakesTheRestsItListsAndGivesThemBack)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    TFFDoc* f = openForm("acInchidereDocFinanciarIncasare");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Client Inchidere"), QStringLiteral("IC-1"));
    TFBODocInchidereDocFinanciar* bo = boOf(f);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), ClientPoint);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Partener"))->asString(), QStringLiteral("Sediu client"));

    const QStringList offered = addLines(f, {QStringLiteral("IB-1"), QStringLiteral("IB-2")});
    EXPECT_EQ(offered, (QStringList{QStringLiteral("IB-1"), QStringLiteral("IB-2")}));
    EXPECT_EQ(bo->Detail()->recordCount(), 2) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(m->fieldByName(QStringLiteral("ValDocument"))->asFloat(), 65, 0.00005);
    EXPECT_EQ(filterFields, (QStringList{QStringLiteral("Numar document"), QStringLiteral("Data document"),
                                         QStringLiteral("Data confirmare")}));
    // Filtered on a number, the chooser offers that document only; ticked
    // again, a document already among the lines is passed over.
    EXPECT_EQ(addLines(f, {QStringLiteral("IB-1")}, QStringLiteral("ib-1")), QStringList{QStringLiteral("IB-1")});
    EXPECT_EQ(bo->Detail()->recordCount(), 2);
    // Declining the filters leaves the chooser closed and the lines as
    // they were.
    addLines(f, {QStringLiteral("IB-1")}, {}, true);
    EXPECT_EQ(bo->Detail()->recordCount(), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
    save(f);
    const int doc = bo->CurrentIdDocument();
    ASSERT_EQ(count(QStringLiteral("select count(*) from _DocIncasareXFactOut where IdDocument = %1").arg(doc)), 2)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from _DocIncasareXFactOutMomentOperare where IdDocument = %1").arg(doc)), 2);
    // Saved unconfirmed, nothing is closed yet and no number is given.
    EXPECT_NEAR(rest(9511), 40, 0.00005);
    EXPECT_TRUE(scalar(QStringLiteral("select Numar from _Document where IdDocument = %1").arg(doc)).isNull());

    ASSERT_TRUE(Click(f, "chkConfirmat"));
    save(f);
    ASSERT_EQ(count(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(doc)), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(rest(9511), 0, 0.00005);
    EXPECT_NEAR(rest(9512), 0, 0.00005);
    EXPECT_FALSE(scalar(QStringLiteral("select Numar from _Document where IdDocument = %1").arg(doc)).toString().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select NumarDocument from _Document where IdDocument = %1").arg(doc)).toString(),
              QStringLiteral("IC-1"));
    EXPECT_NEAR(money(scalar(QStringLiteral("select ValDocument from _Document where IdDocument = %1").arg(doc))).toDouble(), 65,
                0.00005);
    EXPECT_EQ(creditRows(doc, "C"), 1);

    f->UnconfirmAllowed = true;
    ASSERT_TRUE(ClickAction(f, "acDeconfirmare"));
    EXPECT_EQ(count(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(doc)), 0);
    EXPECT_NEAR(rest(9511), 40, 0.00005);
    EXPECT_NEAR(rest(9512), 25, 0.00005);
    EXPECT_EQ(creditRows(doc, "C"), 0);

    // Deleted, its lines go with it.
    f->DeleteAllowed = true;
    ASSERT_TRUE(ClickAction(f, "acStergere"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Document where IdDocument = %1").arg(doc)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _DocIncasareXFactOut where IdDocument = %1").arg(doc)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _DocIncasareXFactOutMomentOperare where IdDocument = %1").arg(doc)), 0);
}

// Two closing documents of one rest: the first confirmed takes it, the
// second is refused at its confirmation and stays unconfirmed. A cancelled
// document saved as confirmed closes nothing and runs no credit.
TEST_P(ClosingTest, ARestIsClosedOnceAndACancelledDocumentClosesNothing)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    TFFDoc* f = openForm("acInchidereDocFinanciarIncasare");
    ASSERT_NE(f, nullptr);
    TFBODocInchidereDocFinanciar* bo = boOf(f);
    newDocument(f, QStringLiteral("Client Inchidere"), QStringLiteral("IC-A"));
    addLines(f, {QStringLiteral("IB-1")});
    save(f);
    const int first = bo->CurrentIdDocument();
    newDocument(f, QStringLiteral("Client Inchidere"), QStringLiteral("IC-B"));
    addLines(f, {QStringLiteral("IB-1")});
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    save(f);
    const int second = bo->CurrentIdDocument();
    ASSERT_NE(first, second);
    ASSERT_EQ(count(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(second)), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(rest(9511), 0, 0.00005);

    // The first, confirmed now, finds the rest gone.
    // Back to the list, the first document chosen and opened.
    trigger(f, "acMasterDetail");
    ASSERT_FALSE(bo->InDetail);
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDocument", first));
    trigger(f, "acMasterDetail");
    ASSERT_TRUE(bo->InDetail);
    errors.clear();
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    save(f);
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("a fost inchis intre timp de alt document")))
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(first)), 0);
    EXPECT_NEAR(rest(9511), 0, 0.00005);
    EXPECT_EQ(creditRows(first, "C"), 0);
    trigger(f, "acAnuleaza");

    // Cancelled and confirmed in one save: no rest taken, no credit queued.
    // The screen's boxes exclude each other (a ticked box leaves the
    // document read-only), so the save road, which any caller reaches, is
    // given both flags on the saved document directly.
    newDocument(f, QStringLiteral("Client Inchidere"), QStringLiteral("IC-C"));
    addLines(f, {QStringLiteral("IB-2")});
    save(f);
    {
        ds::DataSet* m = bo->Master();
        m->edit();
        m->fieldByName(QStringLiteral("IsAnulat"))->setAsInteger(1);
        m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        m->post();
    }
    save(f);
    const int cancelled = bo->CurrentIdDocument();
    ASSERT_EQ(count(QStringLiteral("select IsConfirmat + 10 * IsAnulat from _Document where IdDocument = %1").arg(cancelled)), 11)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(rest(9512), 25, 0.00005);
    EXPECT_EQ(creditRows(cancelled, "C"), 0);
}

// A payment closing: a supplier with two work points gets none, and lines
// wait for one; the work point chosen names the document; only the
// payment kinds it closes are offered; its credit is the supplier's.
TEST_P(ClosingTest, APaymentClosingWaitsForItsWorkPointAndClosesPaymentKindsOnly)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    TFFDoc* f = openForm("acInchiderePlati");
    ASSERT_NE(f, nullptr);
    TFBODocInchidereDocFinanciar* bo = boOf(f);
    newDocument(f, QStringLiteral("Furnizor Inchidere"), QStringLiteral("IP-1"));
    EXPECT_TRUE(bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->isNull());
    addLines(f, {QStringLiteral("PB-1")});
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("Alegeti un punct de lucru")))
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(bo->Detail()->recordCount(), 0);
    ASSERT_TRUE(Pick(f, "lcbPunctLucru", QStringLiteral("Magazin")));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Partener"))->asString(), QStringLiteral("Magazin furnizor"));
    EXPECT_EQ(addLines(f, {QStringLiteral("PB-1")}), QStringList{QStringLiteral("PB-1")});
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    // "..." beside the explanation opens the explanations' editor; the one
    // added there is offered at once.
    QStringList opened;
    ModalRunner previous = SetModalRunner([&](QDialog* d) {
        opened << QString::fromLatin1(d->metaObject()->className()) + QLatin1Char(' ') + d->objectName();
        programConnection().execute(QStringLiteral("insert into _Explicatie (IdExplicatie, Denumire, IsActiv) "
                                                   "values (9581, 'Inchidere plati test', 1)"));
        programConnection().execute(QStringLiteral("insert into _ExplicatieXTipTran (IdExplicatie, IdTipTran) values (9581, -1019)"));
        return int(QDialog::Rejected);
    });
    const bool clicked = Click(f, "lcbCauzaPVButton");
    SetModalRunner(std::move(previous));
    ASSERT_TRUE(clicked);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].contains(QStringLiteral("ExplicatieAlteFin"))) << opened[0].toStdString();
    ASSERT_TRUE(Pick(f, "lcbCauzaPV", QStringLiteral("Inchidere plati test")));
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    save(f);
    const int doc = bo->CurrentIdDocument();
    ASSERT_EQ(count(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(doc)), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("select IdCauzaPV from _Document where IdDocument = %1").arg(doc)), 9581);
    EXPECT_NEAR(rest(9521), 0, 0.00005);
    EXPECT_NEAR(rest(9522), 80, 0.00005);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _DocPlataXFactIn where IdDocument = %1").arg(doc)), 1);
    EXPECT_EQ(creditRows(doc, "F"), 1);
}

// A document no longer among those to close is refused by its id, with a
// message that says so.
TEST_P(ClosingTest, AnIdNotAmongTheDocumentsToCloseIsRefusedByName)
{
    TFFDoc* f = openForm("acInchidereDocFinanciarIncasare");
    ASSERT_NE(f, nullptr);
    TFBODocInchidereDocFinanciar* bo = boOf(f);
    newDocument(f, QStringLiteral("Client Inchidere"), QStringLiteral("IC-X"));
    addLines(f, {});
    try {
        bo->AddFinancialDocument(9513);
        ADD_FAILURE() << "a cancelled document was added";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("9513"))) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("nu mai este printre documentele de inchis"))) << e.what();
    }
    EXPECT_EQ(bo->Detail()->recordCount(), 0);
}

// ------------------------------------------------------------------ promissory-note closing

class NoteClosingTest : public ClosingTest {
protected:
    void SetUp() override
    {
        ClosingTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        // A client invoice of 100, 60 of it allocated by the note BO-1; the
        // note BO-2 is closed already by another document.
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                                   "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Numar, NumarDocument, ValDocument, Curs) "
                                   "values (1, 9531, current_date, 0, 1, 702, -1005, (select IdValuta from _Valuta where Nume = 'RON'), "
                                   "%1, %2, 'FC-9', 'FC-9', 100, 1)")
                        .arg(Client)
                        .arg(ClientPoint));
        con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, 9531, 100, 40)"));
        con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, TermenPlata) values (1, 9531, 15)"));
        for (const auto& [id, number] : {std::pair{9541, "BO-1"}, {9542, "BO-2"}}) {
            con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, "
                                       "DataContabila, ValDocument, ValDisponibila, IdTipDocument, Sens, IsConfirmat, IsAlocat, "
                                       "IsStornat, IdPartener, IdValuta, Curs) values (1, %1, 0, '%2', current_date, current_date, "
                                       "100, 40, -250, 'I', 1, 1, 0, %3, (select IdValuta from _Valuta where Nume = 'RON'), 1)")
                            .arg(id)
                            .arg(QLatin1String(number))
                            .arg(Client));
            con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdTipDocBanca) values (1, %1, -100)")
                            .arg(id));
        }
        con.execute(QStringLiteral("insert into _DocIncasareXFactOut (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare) "
                                   "values (1, 9541, 9531, 60)"));
        closeNote(con, 9549, 9542, "IBO-0");
    }

    // Another document closing the note, as another user's save leaves it.
    static void closeNote(db::Connection& con, int id, int note, const char* number)
    {
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, ValDocument, "
                                   "ValDisponibila, IdTipDocument, Sens, IsConfirmat, IsAlocat, IsStornat, IdPartener, "
                                   "IdDocumentFinanciarRef) values (1, %1, 0, '%2', current_date, 100, 100, -371, 'I', 0, 0, 0, %3, %4)")
                        .arg(id)
                        .arg(QLatin1String(number))
                        .arg(Client)
                        .arg(note));
    }

    // "..." beside "BO inchidere": the picker's notes are returned and the
    // one numbered `choose` taken ("Adauga"); `meanwhile` runs before.
    QStringList pickNote(TFFDoc* f, const char* choose, const std::function<void()>& meanwhile = {})
    {
        QStringList offered;
        ScopedModalHook hook([&](QDialog& d) {
            if (auto* e = qobject_cast<TFFEroare*>(&d)) {
                errors << e->errorText();
                return int(QDialog::Accepted);
            }
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            wdg::DBGrid* grid = picker->cxGrid1;
            const int column = grid->columns().indexOf(QStringLiteral("Numar"));
            EXPECT_GE(column, 0);
            int row = -1;
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                offered << grid->model()->index(r, column).data().toString();
                if (offered.last() == QLatin1String(choose))
                    row = r;
            }
            if (row < 0)
                return int(QDialog::Rejected);
            EXPECT_TRUE(ClickCell(grid, row, column));
            if (meanwhile)
                meanwhile();
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            return picker->result();
        });
        // "..." beside "BO inchidere".
        f->ActionList1Update();
        EXPECT_TRUE(Click(f, "btnBOInchidere"));
        return offered;
    }
};

// Picking the note takes its value, saves the document and shows the
// note's allocation as a line of its own that cannot be removed; the
// document's value may go down to the lines' sum, equal included, and no
// further.
TEST_P(NoteClosingTest, ANoteClosingTakesTheNoteAndItsValueMayEqualTheLines)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    TFFDoc* f = openForm("acIncasareInchidereBO");
    ASSERT_NE(qobject_cast<TFFDocFinInchidereBO*>(f), nullptr);
    auto* bo = qobject_cast<TFBODocFinInchidereBO*>(f->BO);
    ASSERT_NE(bo, nullptr);
    newDocument(f, QStringLiteral("Client Inchidere"), QStringLiteral("IBO-1"));
    // No allocation before the note is chosen.
    trigger(f, "acAddDetail");
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("Trebuie sa selectati bonul de ordine pentru inchidere")))
        << errors.join(QLatin1Char('|')).toStdString();
    errors.clear();
    EXPECT_EQ(pickNote(f, "BO-1"), QStringList{QStringLiteral("BO-1")}) << "a note another document closes is not offered";
    const int doc = bo->CurrentIdDocument();
    ASSERT_EQ(scalar(QStringLiteral("select IdDocumentFinanciarRef from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc))
                  .toInt(),
              9541)
        << errors.join(QLatin1Char('|')).toStdString();
    ds::DataSet* m = bo->Master();
    EXPECT_TRUE(m->fieldByName(QStringLiteral("NumarBO"))->asString().startsWith(QStringLiteral("BO-1-")));
    EXPECT_NEAR(m->fieldByName(QStringLiteral("ValDocument"))->asFloat(), 100, 0.00005);
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("TipDoc"))->asInteger(), 1);
    EXPECT_NEAR(d->fieldByName(QStringLiteral("Valoare"))->asFloat(), 60, 0.00005);
    f->ActionList1Update();
    EXPECT_FALSE(f->findChild<QAction*>(QStringLiteral("acDeleteDetail"))->isEnabled()) << "the note's line stays";

    struct Case {
        const char* typed;
        bool accepted;
    };
    for (const Case& c : {Case{"59.99", false}, Case{"60", true}, Case{"75", true}}) {
        SCOPED_TRACE(c.typed);
        errors.clear();
        const double before = m->fieldByName(QStringLiteral("ValDocument"))->asFloat();
        Type(f, "edValDocument", QString::fromLatin1(c.typed));
        const double now = m->fieldByName(QStringLiteral("ValDocument"))->asFloat();
        if (c.accepted) {
            EXPECT_NEAR(now, QString::fromLatin1(c.typed).toDouble(), 0.00005) << errors.join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_NEAR(now, before, 0.00005);
            EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("mai mare sau egala cu suma liniilor")))
                << errors.join(QLatin1Char('|')).toStdString();
        }
    }
}

// The allocation dialog offers the note's own allocations, negated: an
// amount typed there reverses part of one (a negative allocation of this
// document, so the invoice's rest grows again), never more than the note
// allocated; "Adauga tot" reverses what is left of it.
TEST_P(NoteClosingTest, TheDialogReversesTheNotesOwnAllocations)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    TFFDoc* f = openForm("acIncasareInchidereBO");
    auto* bo = qobject_cast<TFBODocFinInchidereBO*>(f ? f->BO : nullptr);
    ASSERT_NE(bo, nullptr);
    newDocument(f, QStringLiteral("Client Inchidere"), QStringLiteral("IBO-3"));
    pickNote(f, "BO-1");
    const int doc = bo->CurrentIdDocument();
    ASSERT_NE(doc, 0) << errors.join(QLatin1Char('|')).toStdString();
    const auto allocated = [&](int document) {
        return number(QStringLiteral("select coalesce(sum(Valoare), 0) from _DocIncasareXFactOut where IdDocumentFinanciar = %1 "
                                     "and IdDocument = 9531")
                          .arg(document));
    };
    const auto offered = [&](const char* field) { return bo->FacturiDePlata()->fieldByName(QLatin1String(field))->asFloat(); };

    inAllocationDialog([&] { trigger(f, "acAddDetail"); },
                       [&](TFFIntroducere& d) {
                           ASSERT_EQ(bo->FacturiDePlata()->recordCount(), 1);
                           EXPECT_EQ(bo->FacturiDePlata()->fieldByName(QStringLiteral("IdDocument"))->asInteger(), 9531);
                           EXPECT_NEAR(offered("ValDePlata"), -100, 0.00005);
                           EXPECT_NEAR(offered("Valoare"), -60, 0.00005);
                           EXPECT_NEAR(offered("RestDePlata"), 60, 0.00005);
                           Type(&d, "edValoare", "60.01");
                           Type(&d, "edValoare", "25");
                       });
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("nu trebuie sa depaseasca restul de plata")))
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(allocated(doc), -25, 0.00005);
    EXPECT_NEAR(allocated(9541), 60, 0.00005);
    ds::DataSet* d = bo->Detail();
    ASSERT_TRUE(d->locate(QStringLiteral("TipDoc"), 2)) << "the reversing line is the document's own";
    EXPECT_NEAR(d->fieldByName(QStringLiteral("Valoare"))->asFloat(), -25, 0.00005);
    EXPECT_NEAR(d->fieldByName(QStringLiteral("ValDePlata"))->asFloat(), 100, 0.00005);

    errors.clear();
    inAllocationDialog([&] { trigger(f, "acAddDetail"); },
                       [&](TFFIntroducere& d) {
                           EXPECT_NEAR(offered("RestDePlata"), 35, 0.00005);
                           Click(&d, "btnAdaugaTot");
                       });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(allocated(doc), -60, 0.00005);
}

// The note's nettings with other documents of the partner are offered
// beside its invoices: reversing one gives the netted document back what is
// reversed (never more than the note netted), a further reversal grows the
// same line, and removing the line takes it back.
TEST_P(NoteClosingTest, TheDialogReversesTheNotesNettingsToo)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto& con = programConnection();
    // A payment of 50 to the client, 30 of it netted with the note BO-1.
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                               "ValDocument, ValDisponibila, IdTipDocument, Sens, IsConfirmat, IsAlocat, IsStornat, IdPartener, "
                               "IdValuta, Curs) values (1, 9551, 0, 'PC-1', current_date, current_date, 50, 20, 2032, 'O', 1, 0, 0, "
                               "%1, (select IdValuta from _Valuta where Nume = 'RON'), 1)")
                   .arg(Client));
    con.execute(QStringLiteral("insert into _DocFinCompensare (IdSpatiu, IdDocFinPlata, IdDocFinIncasare, Valoare) "
                               "values (1, 9551, 9541, 30)"));
    TFFDoc* f = openForm("acIncasareInchidereBO");
    auto* bo = qobject_cast<TFBODocFinInchidereBO*>(f ? f->BO : nullptr);
    ASSERT_NE(bo, nullptr);
    newDocument(f, QStringLiteral("Client Inchidere"), QStringLiteral("IBO-4"));
    pickNote(f, "BO-1");
    const int doc = bo->CurrentIdDocument();
    ASSERT_NE(doc, 0) << errors.join(QLatin1Char('|')).toStdString();
    // The note's invoice and its netting, both read-only lines of the note.
    const auto lines = [&] {
        QStringList out;
        ds::DataSet copy;
        copy.cloneCursor(*bo->Detail(), true);
        for (copy.first(); !copy.eof(); copy.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(copy.fieldByName(QStringLiteral("TipDoc"))->asInteger())
                       .arg(copy.fieldByName(QStringLiteral("Ordine"))->asInteger())
                       .arg(copy.fieldByName(QStringLiteral("IdDocument"))->asInteger())
                       .arg(copy.fieldByName(QStringLiteral("Valoare"))->asMoney().toString(2));
        return out;
    };
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1 0 9531 60.00"), QStringLiteral("1 1 9551 30.00")}));
    const auto netted = [&](int document) {
        return number(QStringLiteral("select coalesce(sum(Valoare), 0) from _DocFinCompensare where IdDocFinPlata = 9551 "
                                     "and IdDocFinIncasare = %1")
                          .arg(document));
    };
    const auto available = [&] {
        return number(QStringLiteral("select ValDisponibila from _DocumentFinanciar where IdDocumentFinanciar = 9551"));
    };
    const auto offered = [&](const char* field) { return bo->FacturiDePlata()->fieldByName(QLatin1String(field))->asFloat(); };
    struct Step {
        const char* typed; // nullptr: "Adauga tot"
        double restOffered, reversed, paymentAvailable;
        bool refused;
    };
    const Step steps[] = {{"30.01", 30, 0, 20, true},
                          {"10", 30, -10, 30, false},
                          {nullptr, 20, -30, 50, false},
                          {"0.01", 0, -30, 50, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed ? s.typed : "Adauga tot");
        errors.clear();
        inAllocationDialog([&] { trigger(f, "acAddDetail"); },
                           [&](TFFIntroducere& d) {
                               ASSERT_EQ(bo->FacturiDePlata()->recordCount(), 2);
                               ASSERT_TRUE(ClickRow(d.gridFacturi(), "IdDocument", 9551));
                               EXPECT_NEAR(offered("ValDePlata"), -50, 0.00005);
                               EXPECT_NEAR(offered("Valoare"), -30, 0.00005);
                               EXPECT_NEAR(offered("RestDePlata"), s.restOffered, 0.00005);
                               if (s.typed)
                                   Type(&d, "edValoare", QString::fromLatin1(s.typed));
                               else
                                   Click(&d, "btnAdaugaTot");
                           });
        EXPECT_EQ(errors.join(QLatin1Char('|')).contains(QStringLiteral("nu trebuie sa depaseasca restul de plata")), s.refused)
            << errors.join(QLatin1Char('|')).toStdString();
        EXPECT_NEAR(netted(doc), s.reversed, 0.00005);
        EXPECT_NEAR(netted(9541), 30, 0.00005) << "the note's own netting stays";
        EXPECT_NEAR(available(), s.paymentAvailable, 0.00005);
    }
    // One line of the document's own for the netted payment; the note's
    // invoice was not touched.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1 0 9531 60.00"), QStringLiteral("1 1 9551 30.00"),
                                    QStringLiteral("2 1 9551 -30.00")}));
    EXPECT_NEAR(invoiceRest(9531), 40, 0.00005);

    // Removing the reversing line nets the payment with the note again.
    wdg::DBGrid* grid = nullptr;
    for (wdg::DBGrid* g : f->findChildren<wdg::DBGrid*>())
        if (g->dataSource() && g->dataSource()->dataSet() == bo->Detail())
            grid = g;
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(ClickRow(grid, "TipDoc", 2));
    errors.clear();
    f->ActionList1Update();
    trigger(f, "acDeleteDetail");
    EXPECT_NEAR(netted(doc), 0, 0.00005) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(available(), 20, 0.00005);

    // An invoice another document closed against this one as an advance
    // is a line of the document's own, read-only, after its nettings.
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, ValDocument, "
                               "ValDisponibila, IdTipDocument, Sens, IsConfirmat, IsAlocat, IsStornat, IdPartener, "
                               "IdDocumentFinanciarRef) values (1, 9561, 0, 'IA-1', current_date, 5, 0, -12003, 'I', 1, 1, 0, %1, %2)")
                    .arg(Client)
                    .arg(doc));
    con.execute(QStringLiteral("insert into _DocIncasareXFactOut (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare) "
                               "values (1, 9561, 9531, 5)"));
    bo->SyncMasterDetail();
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1 0 9531 60.00"), QStringLiteral("1 1 9551 30.00"),
                                    QStringLiteral("2 2 9531 5.00")}));
    ASSERT_TRUE(ClickRow(grid, "Ordine", 2));
    EXPECT_TRUE(bo->Detail()->fieldByName(QStringLiteral("Tip"))->asString().endsWith(QStringLiteral(" - Inchidere avans")));
    f->ActionList1Update();
    EXPECT_FALSE(f->findChild<QAction*>(QStringLiteral("acDeleteDetail"))->isEnabled()) << "an advance closing's line stays";
}

// Both kinds pick their side's note and take its value and accounts; a
// collection takes the note's date, a payment keeps its own.
TEST_P(NoteClosingTest, EachKindPicksItsSidesNoteAndACollectionTakesItsDate)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto& con = programConnection();
    // A supplier's note; both notes dated ten days back.
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                               "ValDocument, ValDisponibila, IdTipDocument, Sens, IsConfirmat, IsAlocat, IsStornat, IdPartener, "
                               "IdValuta, Curs) values (1, 9543, 0, 'BOF-1', current_date, current_date, 80, 80, 2032, 'O', 1, 0, 0, "
                               "%1, (select IdValuta from _Valuta where Nume = 'RON'), 1)")
                   .arg(Supplier));
    con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdTipDocBanca) values (1, 9543, -100)"));
    const QDate noteDay = today().date().addDays(-10);
    con.execute(QStringLiteral("update _DocumentFinanciar set Data = :d where IdDocumentFinanciar in (9541, 9543)"),
                db::params({{QStringLiteral("d"), QDateTime(noteDay, QTime(0, 0))}}));
    struct Case {
        const char* action;
        const char* partner;
        const char* note;
        int noteId;
        double value;
        QDate day;
    };
    const Case cases[] = {{"acIncasareInchidereBO", "Client Inchidere", "BO-1", 9541, 100, noteDay},
                          {"acPlataInchidereBO", "Furnizor Inchidere", "BOF-1", 9543, 80, today().date()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        errors.clear();
        TFFDoc* f = openForm(c.action);
        ASSERT_NE(f, nullptr);
        auto* bo = qobject_cast<TFBODocFinInchidereBO*>(f->BO);
        ASSERT_NE(bo, nullptr);
        newDocument(f, QString::fromLatin1(c.partner), QStringLiteral("N-%1").arg(c.noteId));
        EXPECT_EQ(pickNote(f, c.note), QStringList{QString::fromLatin1(c.note)});
        const int doc = bo->CurrentIdDocument();
        const db::ResultSet row = con.select(QStringLiteral("select IdDocumentFinanciarRef, ValDocument, Data, Sens, IdTipDocument "
                                                            "from _DocumentFinanciar where IdDocumentFinanciar = %1")
                                                 .arg(doc));
        ASSERT_EQ(row.rows.size(), 1) << errors.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(row.rows[0][0].toInt(), c.noteId);
        EXPECT_NEAR(money(row.rows[0][1]).toDouble(), c.value, 0.00005);
        EXPECT_EQ(row.rows[0][2].toDateTime().date(), c.day);
        EXPECT_EQ(row.rows[0][3].toString(), QLatin1String(c.noteId == 9543 ? "O" : "I"));
        EXPECT_EQ(row.rows[0][4].toInt(), c.noteId == 9543 ? -372 : -371);
    }
}

// A note another user closed between the list and the save is not closed
// a second time: the save is refused and names the other document.
TEST_P(NoteClosingTest, ANoteIsNotClosedTwice)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    TFFDoc* f = openForm("acIncasareInchidereBO");
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocFinInchidereBO*>(f->BO);
    newDocument(f, QStringLiteral("Client Inchidere"), QStringLiteral("IBO-2"));
    pickNote(f, "BO-1", [&] { closeNote(programConnection(), 9548, 9541, "IBO-X"); });
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("Biletul la ordin BO-1 este deja inchis de documentul IBO-X")))
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from _DocumentFinanciar where IdDocumentFinanciarRef = 9541")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _DocumentFinanciar where IdDocumentFinanciar = %1")
                        .arg(bo->Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger())),
              0);
}

} // namespace

PV_INSTANTIATE_DB_TEST(ClosingTest);
PV_INSTANTIATE_DB_TEST(NoteClosingTest);
