// The common financial document worked through its screen, opened the way
// the program opens it: the screen named for the document's kind in the
// kind-to-screen table, on one document, from another screen whose rights
// it takes. Its way of payment shows its part of the head and says what it
// needs; the invoices are allocated in the "Facturi" dialog; what the
// database then holds (the side rows, the allocations, the side, the note)
// is checked against the test's own figures.
#include <cmath>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QPointer>
#include <QPushButton>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBusinessForm.h"
#include "ledger/accounts/AccountPicker.h"
#include "payments/PaymentsClasses.h"
#include "payments/common/BODocFinanciarCommon.h"
#include "payments/common/FDocFinanciarCommon.h"
#include "payments/documents/FDocFinanciarCentruCost.h"
#include "payments/documents/FIntroducere.h"
#include "platform/widgets/DataSource.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "shell/FFEroare.h"
#include "shell/MainForm.h"
#include "tests/payments/support/PaymentFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

constexpr int SupplierClient = 9600, Supplier = 9601, SupplierPoint = 9601, Desk = 9651, Document = 9661, Netted = 9662, Direct = 9663;

const QList<PaymentInvoice> Invoices{{9621, "FC-A", 30, 120}, {9622, "FC-B", 20, 60}, {9623, "FC-C", 10, 40}};

class CommonDocumentTest : public PaymentFixture {
protected:
    void writeRows() override
    {
        auto& con = programConnection();
        writePartners(SupplierClient, QStringLiteral("Client Comun SRL"), Supplier, QStringLiteral("Furnizor Comun SRL"));
        writeWorkPoint(SupplierPoint, Supplier, QStringLiteral("Sediu"));
        con.execute(QStringLiteral("insert into _Casa (IdCasa, Denumire, IsActiv, IdValuta) "
                                   "select %1, 'Casa comuna', 1, IdValuta from _Valuta where Nume = 'RON'")
                        .arg(Desk));
        for (const PaymentInvoice& i : Invoices)
            writeInvoice(i, 819, Supplier, SupplierPoint, QStringLiteral("_FacturaIn"), 960000);
        // A common payment of 150 saved unconfirmed, which already pays 30
        // of the oldest invoice.
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, "
                                   "DataContabila, ValDocument, ValDisponibila, IdTipDocument, Sens, IsConfirmat, IsAlocat, "
                                   "IsStornat, IdPartener, IdPunctLucru, IdValuta, IdValutaAlocare, Curs, CursValutarAlocare, "
                                   "SeContabilizeaza, MomentOperare) "
                                   "select 1, %1, 0, 'DFC-1', current_date, current_date, 150, 95, -3091, 'O', 0, 0, 0, %2, %3, "
                                   "IdValuta, IdValuta, 1, 1, 1, current_date from _Valuta where Nume = 'RON'")
                        .arg(Document)
                        .arg(Supplier)
                        .arg(SupplierPoint));
        con.execute(QStringLiteral("insert into _DocPlataXFactIn (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare, "
                                   "EchivalentValuta) values (1, %1, 9621, 30, 30)")
                        .arg(Document));
        con.execute(QStringLiteral("insert into _DocPlataXFactInMomentOperare (IdSpatiu, IdDocumentFinanciar, IdDocument, "
                                   "MomentOperare) values (1, %1, 9621, current_date)")
                        .arg(Document));
        con.execute(QStringLiteral("update _Factura set RestDePlata = 90 where IdDocument = 9621"));
        // It also nets 25 of a confirmed collection from the same partner.
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, "
                                   "DataContabila, ValDocument, ValDisponibila, IdTipDocument, Sens, IsConfirmat, IsAlocat, "
                                   "IsStornat, IdPartener, IdValuta, Curs) select 1, %1, 0, 'IN-1', current_date, current_date, "
                                   "25, 0, -250, 'I', 1, 1, 0, %2, IdValuta, 1 from _Valuta where Nume = 'RON'")
                        .arg(Netted)
                        .arg(Supplier));
        con.execute(QStringLiteral("insert into _DocFinCompensare (IdSpatiu, IdDocFinPlata, IdDocFinIncasare, Valoare) "
                                   "values (1, %1, %2, 25)")
                        .arg(Document)
                        .arg(Netted));
        // The supplier's bank account, and an explanation of every common
        // document.
        con.execute(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont) "
                                   "select 9671, %1, min(IdBanca), (select IdValuta from _Valuta where Nume = 'RON'), "
                                   "'RO09FURN0000000000009671' from _Banca")
                        .arg(Supplier));
        con.execute(QStringLiteral("insert into _Explicatie (IdExplicatie, Denumire, IsActiv) values (9681, 'Cheltuieli protocol', 1)"));
        con.execute(QStringLiteral("insert into _ExplicatieXTipTran (IdExplicatie, IdTipTran) values (9681, 0)"));
        // Two cost-centre levels, with their centres.
        con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, IsMandatory, Ordine) "
                                   "values (9691, 'Departament', 1, 0, 1), (9692, 'Proiect', 1, 0, 2)"));
        con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name, IsActiv) values "
                                   "(9693, 9691, 'Zona T Vanzari', 1), (9694, 9691, 'Zona T Productie', 1), (9695, 9692, 'Proiect Delta', 1)"));
        // A direct payment of articles, its number typed, nothing else yet.
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, "
                                   "DataContabila, ValDocument, ValDisponibila, IdTipDocument, Sens, IsConfirmat, IsAlocat, "
                                   "IsStornat, IdValuta, Curs, SeContabilizeaza, MomentOperare) "
                                   "select 1, %1, 0, 'PD-1', current_date, current_date, 0, 0, -3092, 'O', 0, 0, 0, "
                                   "IdValuta, 1, 1, current_date from _Valuta where Nume = 'RON'")
                        .arg(Direct));
    }

    QString joinedErrors() const { return errors.join(QLatin1Char('|')); }

    // The windows the program opened by class, and the product a product
    // card showed.
    QStringList windows;
    QVariant shownProduct;
    void noteWindow(QDialog* d) override
    {
        windows << QString::fromLatin1(d->metaObject()->className());
        if (auto* form = qobject_cast<TFFBusinessForm*>(d); form && form->BO)
            if (auto* bo = qobject_cast<TFBOMasterDetail*>(form->BO); bo && bo->Master()->isActive() && !bo->Master()->isEmpty())
                if (const ds::Field* product = bo->Master()->findField(QStringLiteral("IdProdus")))
                    shownProduct = product->value();
    }

    // The screen the kind-to-screen table names for the document's kind,
    // opened on the document from `master`, worked by `work` while shown.
    void openByKind(QObject* master, int document, const std::function<void(TFFDocFinanciarCommon&)>& work)
    {
        const QString screen =
            scalar(QStringLiteral("select C.DenumireClasa from _TipTranDelphiClass C inner join _DocumentFinanciar F "
                                  "on F.IdTipDocument = C.IdTipTran where F.IdDocumentFinanciar = %1")
                       .arg(document))
                .toString();
        ASSERT_EQ(screen, QStringLiteral("TFFDocFinanciarCommonPlata"));
        bool shown = false;
        // The main window runs the screen modally.
        ModalRunner previous = SetModalRunner([&](QDialog* d) {
            if (auto* e = qobject_cast<TFFEroare*>(d)) {
                errors << e->errorText();
                return int(QDialog::Accepted);
            }
            auto* f = qobject_cast<TFFDocFinanciarCommon*>(d);
            if (!f) {
                noteWindow(d);
                return int(QDialog::Rejected);
            }
            shown = true;
            f->show();
            work(*f);
            return int(QDialog::Accepted);
        });
        mainForm().show();
        try {
            // Opened by its key as the document map opens a document (that
            // window's road, called here).
            mainForm().OpenModalByClass(screen, master, 1, document);
        } catch (...) {
            SetModalRunner(std::move(previous));
            throw;
        }
        SetModalRunner(std::move(previous));
        EXPECT_TRUE(shown) << joinedErrors().toStdString();
    }

    // The screen of a payment kind, as the master the common one opens from.
    TFFBaseForm* openMaster()
    {
        auto* f = openScreen<TFFBaseForm>(QStringLiteral("acPlataBanca"));
        if (f)
            f->show();
        return f;
    }

    static TFBODocFinanciarCommon* boOf(TFFDocFinanciarCommon& f) { return f.BOCommon(); }

    static bool bandShown(TFFDocFinanciarCommon& f, const char* name)
    {
        QWidget* w = f.findChild<QWidget*>(QLatin1String(name));
        return w && w->isVisibleTo(&f);
    }

    // "Data scadenta" chosen.
    static void pickDue(TFFDocFinanciarCommon& f, const QDate& day)
    {
        ASSERT_TRUE(PickDate(&f, "edDataScadenta", day));
    }

    // "Salveaza" pressed: an error is shown, not thrown.
    static void save(TFFDocFinanciarCommon& f)
    {
        ASSERT_TRUE(ClickAction(&f, "acSalveaza"));
    }

    // "Centru cost" opens the split over cost centres.
    void inSplit(TFFDocFinanciarCommon& f, const std::function<void(TFFDocFinanciarCentruCost&)>& work)
    {
        inWindow<TFFDocFinanciarCentruCost>([&] { ASSERT_TRUE(ClickAction(&f, "acCentruCost")); }, work);
    }


    QString vatOption(int percent)
    {
        return scalar(QStringLiteral("select min(cast(cast(T.Valoare as integer) as varchar(20)) || '% - ' || E.Denumire) "
                                     "from _TVAEx E inner join _TVA T on T.IdTVA = E.IdTVA where E.IsActiv = 1 and T.Valoare = %1")
                          .arg(percent))
            .toString();
    }
    // "Adauga" on the lines, then the article and the cells typed in the
    // articles' grid (lookups picked).
    void typeArticle(TFFDocFinanciarCommon& f, const QList<QPair<const char*, QString>>& cells)
    {
        ASSERT_TRUE(ClickAction(&f, "acAddDetail"));
        wdg::DBGrid* grid = f.grdArticole();
        ASSERT_NE(grid, nullptr);
        const int row = grid->currentIndex().row();
        PickInCell(grid, row, "TipDocument", scalar(QStringLiteral("select min(Nume) from _Produs where IsActiv = 1")).toString());
        for (const auto& [field, value] : cells) {
            if (QLatin1String(field) == QLatin1String("TVA"))
                PickInCell(grid, row, field, value);
            else
                TypeInCell(grid, row, field, value);
        }
    }
    // The direct payment opened from `master`, paid from the common desk,
    // with one article of 40 without VAT typed; `work` goes on with it.
    void directFromDeskFor40(TFFBaseForm* master, const std::function<void(TFFDocFinanciarCommon&)>& work)
    {
        openByKind(master, Direct, [&](TFFDocFinanciarCommon& f) {
            ASSERT_TRUE(Pick(&f, "lcbModalitate", QStringLiteral("Casa")));
            ASSERT_TRUE(Pick(&f, "lcbCasa", QStringLiteral("Casa comuna")));
            typeArticle(f, {{"TVA", vatOption(0)}, {"ValPlata", QStringLiteral("40")}});
            work(f);
        });
    }
    // What the document's note moved between two accounts (symbol prefixes).
    double posted(int document, const char* debit, const char* credit)
    {
        return number(QStringLiteral("select coalesce(sum(L.DebitValue), 0) from _C_AccountingNoteDetail L "
                                     "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and "
                                     "N.IdAccountingNote = L.IdAccountingNote inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                                     "inner join _C_Account D on D.IdAccount = L.IdDebitAccount "
                                     "inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
                                     "where X.IdDocumentFinanciar = %1 and D.Symbol like '%2%' and C.Symbol like '%3%'")
                          .arg(document)
                          .arg(QLatin1String(debit), QLatin1String(credit)));
    }
};

// Opened by its kind from another screen, the document that nets a
// collection pays its invoices in list order past the invoice it already
// pays in part, is paid from a cash
// desk and confirmed; it is stored with its cash row and no bank row, on its
// side, posted against the supplier; read again, its lines and what is left
// of it are what the save left.
TEST_P(CommonDocumentTest, OpenedByItsKindItAllocatesIsPaidFromACashDeskAndPosts)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    TFFBaseForm* master = openMaster();
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(master->RightsLevel, 2);
    double available = -1;
    openByKind(master, Document, [&](TFFDocFinanciarCommon& f) {
        TFBODocFinanciarCommon* bo = boOf(f);
        ASSERT_NE(bo, nullptr);
        ASSERT_EQ(bo->Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger(), Document);
        EXPECT_EQ(f.width(), 1000);
        // The advance accounts are the leaves under 409; the only one is
        // taken by itself.
        const auto leaves = programConnection().select(QStringLiteral(
            "select A.IdAccount from _C_Account A where A.Symbol like '409%' and not exists "
            "(select 1 from _C_Account C where C.IdParent = A.IdAccount)"));
        auto* advance = Control<QComboBox>(&f, "lcbContAvans");
        ASSERT_NE(advance, nullptr);
        advance->showPopup();
        advance->hidePopup();
        EXPECT_EQ(advance->count() - (advance->findText(QString()) == 0 ? 1 : 0), int(leaves.rows.size()));
        if (leaves.rows.size() == 1)
            EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdAccountAvans"))->asInteger(), leaves.rows[0][0].toInt());
        else
            EXPECT_TRUE(bo->Master()->fieldByName(QStringLiteral("IdAccountAvans"))->isNull());
        // "..." picks it in the account tree: an account that is no
        // advance account is refused, an advance account is taken.
        ASSERT_FALSE(leaves.rows.isEmpty());
        const QString leaf = scalar(QStringLiteral("select Symbol from _C_Account where IdAccount = %1").arg(leaves.rows[0][0].toInt()))
                                 .toString();
        for (const QString& symbol : {QStringLiteral("5311"), leaf}) {
            ScopedModalHook choose([&](QDialog& d) {
                auto* picker = qobject_cast<TFFAlegereCont*>(&d);
                if (!picker)
                    return int(QDialog::Rejected);
                TypeInto(picker->Edit1, symbol);
                QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
                return picker->result();
            });
            errors.clear();
            ASSERT_TRUE(Click(&f, "lcbContAvansButton"));
            if (symbol != leaf)
                EXPECT_TRUE(joinedErrors().contains(QStringLiteral("Alegeti un cont de avans (409)!"))) << joinedErrors().toStdString();
        }
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdAccountAvans"))->asInteger(), leaves.rows[0][0].toInt());
        // No way of payment yet: none of its parts.
        for (const char* band : {"bndBanca", "bndCasa", "bndDecont", "bndAlte", "bndBOCEC"})
            EXPECT_FALSE(bandShown(f, band)) << band;
        ASSERT_TRUE(Pick(&f, "lcbModalitate", QStringLiteral("Casa")));
        EXPECT_TRUE(bandShown(f, "bndCasa"));
        EXPECT_FALSE(bandShown(f, "bndBanca"));
        ASSERT_TRUE(Pick(&f, "lcbCasa", QStringLiteral("Casa comuna")));
        // What the netting and the part already paid leave: 150 - 25 - 30.
        EXPECT_NEAR(bo->Master()->fieldByName(QStringLiteral("ValDisponibila"))->asFloat(), 95, 0.00005);
        // In list order: the invoice this document pays in part is passed
        // over, the walk goes on and keeps what it appended.
        inDialog(&f, [&](TFFIntroducere& d) { Click(&d, "btnAdaugaPeRand"); });
        EXPECT_EQ(allocations("_DocPlataXFactIn", Document), (QMap<int, double>{{9621, 30}, {9622, 60}, {9623, 35}})) << joinedErrors().toStdString();
        EXPECT_NEAR(bo->Master()->fieldByName(QStringLiteral("ValDisponibila"))->asFloat(), 0, 0.00005);
        ASSERT_TRUE(Click(&f, "chkConfirmat"));
        save(f);
        available = bo->Master()->fieldByName(QStringLiteral("ValDisponibila"))->asFloat();
    });
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(Document)).toInt(),
              1)
        << joinedErrors().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select Sens from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(Document)).toString(),
              QStringLiteral("O"));
    EXPECT_EQ(scalar(QStringLiteral("select IdCasa from _DocumentCasa where IdDocumentFinanciar = %1").arg(Document)).toInt(), Desk);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentBanca where IdDocumentFinanciar = %1").arg(Document)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select IdModalitatePlata from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(Document))
                  .toInt(),
              scalar(QStringLiteral("select IdElemDic from _ElemDictionar where IdDic = -5001 and Cod = 'C'")).toInt());
    // The rests follow the raw allocation rows.
    for (const PaymentInvoice& i : Invoices)
        EXPECT_NEAR(number(QStringLiteral("select RestDePlata from _Factura where IdDocument = %1").arg(i.id)),
                    i.due - allocations("_DocPlataXFactIn", Document).value(i.id), 0.00005)
            << i.number;
    // Posted: the supplier's account debited with the document's value.
    EXPECT_NEAR(number(QStringLiteral("select coalesce(sum(L.DebitValue), 0) from _C_AccountingNoteDetail L "
                                      "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and "
                                      "N.IdAccountingNote = L.IdAccountingNote inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                                      "inner join _C_Account C on C.IdAccount = L.IdDebitAccount "
                                      "where X.IdDocumentFinanciar = %1 and C.Symbol like '401%'")
                           .arg(Document)),
                150, 0.00005);
    // Read again: the lines and the rest are the saved ones.
    openByKind(master, Document, [&](TFFDocFinanciarCommon& f) {
        TFBODocFinanciarCommon* bo = boOf(f);
        EXPECT_EQ(bo->Detail()->recordCount(), 4);
        EXPECT_NEAR(bo->Master()->fieldByName(QStringLiteral("ValDisponibila"))->asFloat(), available, 0.00005);
        EXPECT_NEAR(available, 0, 0.00005);
        EXPECT_TRUE(bandShown(f, "bndCasa"));
        // Confirmed: nothing to change.
        EXPECT_FALSE(f.findChild<QWidget*>(QStringLiteral("chkConfirmat"))->isEnabled());
    });
}

// Each way of payment shows its parts and refuses a confirmation without
// what it needs; a way of payment that no longer needs the bank account or
// the cash desk drops it, and the save drops its row.
TEST_P(CommonDocumentTest, EachWayOfPaymentShowsItsPartsAndAsksForWhatItNeeds)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    // Paid within an employee's advance settlement: the "Decont" part names it.
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _DocumentFinanciarMaster (IdSpatiu, IdDocumentFinanciarMaster, Numar, Data, "
                               "IdTipDocument, IdPersoana, IsAnulat, IsFinalizat) select 1, 9665, 'DEC-7', '2026-03-05 00:00:00', "
                               "-120018, min(IdPersoana), 0, 0 from _Persoana"));
    con.execute(QStringLiteral("insert into _DocumentFinanciarMasterXDoc (IdSpatiu, IdDocumentFinanciarMaster, "
                               "IdDocumentFinanciar, Tip, Stare) values (1, 9665, %1, 'D', 0)")
                    .arg(Document));
    const QString person =
        scalar(QStringLiteral("select Nume from _Persoana where IdPersoana = (select min(IdPersoana) from _Persoana)")).toString();
    TFFBaseForm* master = openMaster();
    ASSERT_NE(master, nullptr);
    openByKind(master, Document, [&](TFFDocFinanciarCommon& f) {
        struct Case {
            const char* modality;
            QStringList shown;
        };
        const QList<Case> cases{{"BO/CEC", {"bndBOCEC", "bndBanca"}},
                                {"Alte", {"bndAlte"}},
                                {"Decont", {"bndDecont"}},
                                {"Banca", {"bndBanca"}},
                                {"Casa", {"bndCasa"}}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.modality);
            ASSERT_TRUE(Pick(&f, "lcbModalitate", QString::fromLatin1(c.modality)));
            for (const char* band : {"bndBanca", "bndCasa", "bndDecont", "bndAlte", "bndBOCEC"})
                EXPECT_EQ(bandShown(f, band), c.shown.contains(QLatin1String(band))) << band;
            if (c.shown.contains(QLatin1String("bndDecont"))) {
                auto* settlement = Control<wdg::DBEdit>(&f, "edDecont");
                ASSERT_NE(settlement, nullptr);
                EXPECT_EQ(settlement->text(), QStringLiteral("DEC-7 din 05/03/2026 - ") + person);
                EXPECT_TRUE(settlement->readOnly());
            }
        }
        // What a confirmation needs, asked for one at a time.
        ASSERT_TRUE(Pick(&f, "lcbModalitate", QStringLiteral("BO/CEC")));
        struct Need {
            std::function<void()> give;
            const char* message;
        };
        const QList<Need> needs{
            {[] {}, "Introduceti banca proprie!"},
            {[&] { Pick(&f, "lcbContPropriu", QStringLiteral("RO")); },
             "Introduceti o data a scadentei BO/CEC mai mare decat data documentului!"},
            {[&] { pickDue(f, today().date().addDays(-1)); },
             "Introduceti o data a scadentei BO/CEC mai mare decat data documentului!"},
        };
        for (const Need& n : needs) {
            errors.clear();
            n.give();
            if (!f.findChild<wdg::DBCheckBox*>(QStringLiteral("chkConfirmat"))->isChecked())
                Click(&f, "chkConfirmat");
            save(f);
            EXPECT_TRUE(joinedErrors().contains(QLatin1String(n.message))) << n.message << " | " << joinedErrors().toStdString();
            EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(Document))
                          .toInt(),
                      0);
        }
        // Saved unconfirmed with the bank account: its bank row.
        Click(&f, "chkConfirmat");
        pickDue(f, today().date().addDays(5));
        save(f);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentBanca where IdDocumentFinanciar = %1").arg(Document)).toInt(), 1)
            << joinedErrors().toStdString();
        // Paid from a cash desk instead: the bank account goes, and its row.
        ASSERT_TRUE(Pick(&f, "lcbModalitate", QStringLiteral("Casa")));
        EXPECT_TRUE(boOf(f)->Master()->fieldByName(QStringLiteral("IdContBancaProprie"))->isNull());
        errors.clear();
        Click(&f, "chkConfirmat");
        save(f);
        EXPECT_TRUE(joinedErrors().contains(QStringLiteral("Introduceti casa!"))) << joinedErrors().toStdString();
        Click(&f, "chkConfirmat");
        ASSERT_TRUE(Pick(&f, "lcbCasa", QStringLiteral("Casa comuna")));
        save(f);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentBanca where IdDocumentFinanciar = %1").arg(Document)).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("select IdCasa from _DocumentCasa where IdDocumentFinanciar = %1").arg(Document)).toInt(), Desk);
        // Deleted, it leaves none of its rows.
        f.UnconfirmAllowed = f.DeleteAllowed = true;
        ASSERT_TRUE(ClickAction(&f, "acStergere"));
    });
    for (const char* table : {"_DocumentFinanciar", "_DocumentCasa", "_DocumentFinanciarEx", "_DocPlataXFactIn"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where IdDocumentFinanciar = %2").arg(QLatin1String(table)).arg(Document))
                      .toInt(),
                  0)
            << table;
}

// Opened from a screen whose user may change but not confirm, the document
// can be changed and not confirmed; from one whose user may confirm, both.
TEST_P(CommonDocumentTest, OpenedFromAnotherScreenItTakesThatScreensRights)
{
    TFFBaseForm* master = openMaster();
    ASSERT_NE(master, nullptr);
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        master->RightsLevel = level;
        openByKind(master, Document, [&](TFFDocFinanciarCommon& f) {
            EXPECT_EQ(f.RightsLevel, level);
            EXPECT_TRUE(f.findChild<QWidget*>(QStringLiteral("chkAnulat"))->isEnabled());
            EXPECT_EQ(f.findChild<QWidget*>(QStringLiteral("chkConfirmat"))->isEnabled(), level == 2);
        });
    }
}

// By its key the common document (a direct payment here) opens only for a
// user with a right on its kind, as every other kind does: without one the
// user is told and no window opens.
TEST_P(CommonDocumentTest, ByItsKeyItOpensOnlyWithARightOnItsKind)
{
    for (const Right right : {Right::None, Right::Hidden, Right::View}) {
        SCOPED_TRACE(int(right));
        setRight(QStringLiteral("acDocFinanciarCommonPlata"), right);
        startProgram(1);
        TFFBaseForm* master = openMaster();
        ASSERT_NE(master, nullptr);
        if (right == Right::View) {
            openByKind(master, Direct, [&](TFFDocFinanciarCommon& f) {
                EXPECT_EQ(boOf(f)->Master()->fieldByName(QStringLiteral("Numar"))->asString(), QStringLiteral("PD-1"));
            });
            continue;
        }
        QString refused;
        try {
            openByKind(master, Direct, [&](TFFDocFinanciarCommon&) { ADD_FAILURE() << "opened"; });
        } catch (const EQivException& e) {
            refused = e.message();
        }
        EXPECT_EQ(refused, QStringLiteral("Nu aveti drept de acces la acest tip de document!"));
    }
}

// A direct payment of articles: its lines typed in the articles' grid make
// its value; a line with VAT wants the supplier; confirmed, it is stored
// with its lines and posted from the bank, the expense and the deductible
// VAT each as the raw lines add them up.
TEST_P(CommonDocumentTest, ADirectPaymentTypesItsArticlesAndPostsTheirExpenseAndVat)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    TFFBaseForm* master = openMaster();
    ASSERT_NE(master, nullptr);
    openByKind(master, Direct, [&](TFFDocFinanciarCommon& f) {
        TFBODocFinanciarCommon* bo = boOf(f);
        ASSERT_NE(bo, nullptr);
        // Articles, not invoices: their grid, and the value is theirs.
        EXPECT_TRUE(f.grdArticole()->isVisibleTo(&f));
        EXPECT_FALSE(f.DBGrid2()->isVisibleTo(&f));
        EXPECT_FALSE(f.findChild<QWidget*>(QStringLiteral("edValDocument"))->isEnabled());
        ASSERT_TRUE(Pick(&f, "lcbModalitate", QStringLiteral("Banca")));
        ASSERT_TRUE(Pick(&f, "lcbContPropriu", QStringLiteral("RO")));
        ds::DataSet* lines = bo->Detail2();
        typeArticle(f, {{"Pret", QStringLiteral("12.10")}, {"Cant", QStringLiteral("3")}, {"TVA", vatOption(19)}});
        EXPECT_EQ(lines->fieldByName(QStringLiteral("ValPlata"))->asMoney().toString(4), QStringLiteral("36.3000"));
        EXPECT_EQ(lines->fieldByName(QStringLiteral("Valoare"))->asMoney().toString(4), QStringLiteral("30.5042"));
        typeArticle(f, {{"TVA", vatOption(9)}, {"Valoare", QStringLiteral("100")}});
        EXPECT_EQ(lines->fieldByName(QStringLiteral("ValPlata"))->asMoney().toString(4), QStringLiteral("109.0000"));
        EXPECT_EQ(lines->fieldByName(QStringLiteral("Pret"))->asMoney().toString(4), QStringLiteral("109.0000"));
        bo->CalculValori();
        EXPECT_NEAR(bo->Master()->fieldByName(QStringLiteral("ValDocument"))->asFloat(), 145.30, 0.00005);
        // VAT on a line: not without the supplier.
        errors.clear();
        ASSERT_TRUE(Click(&f, "chkConfirmat"));
        save(f);
        EXPECT_TRUE(joinedErrors().contains(QStringLiteral("Alegeti furnizorul!"))) << joinedErrors().toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(Direct)).toInt(),
                  0);
        ASSERT_TRUE(Pick(&f, "lcbPartener", QStringLiteral("Furnizor Comun SRL")));
        // The supplier's own bank accounts are offered, and the explanations.
        auto* accounts = Control<QComboBox>(&f, "lcbContPartener");
        ASSERT_NE(accounts, nullptr);
        const int account = accounts->findText(QStringLiteral("RO09FURN0000000000009671"), Qt::MatchContains);
        ASSERT_GE(account, 0);
        ASSERT_TRUE(Pick(&f, "lcbContPartener", accounts->itemText(account)));
        ASSERT_TRUE(Pick(&f, "lcbExplicatie", QStringLiteral("Cheltuieli protocol")));
        EXPECT_FALSE(f.findChild<QWidget*>(QStringLiteral("lcbContAvans"))->isVisibleTo(&f));
        if (!f.findChild<wdg::DBCheckBox*>(QStringLiteral("chkConfirmat"))->isChecked())
            Click(&f, "chkConfirmat");
        errors.clear();
        save(f);
        EXPECT_TRUE(errors.isEmpty()) << joinedErrors().toStdString();
    });
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(Direct)).toInt(), 1)
        << joinedErrors().toStdString();
    // The raw lines against the document and its note.
    const auto rs = programConnection().select(
        QStringLiteral("select Valoare, ValTVA, ValPlata from _ElemDocumentFinanciar where IdDocumentFinanciar = :f"),
        db::params({{QStringLiteral("f"), Direct}}));
    ASSERT_EQ(rs.rows.size(), 2);
    double net = 0, vat = 0, paid = 0;
    for (const auto& r : rs.rows) {
        net += money(r[0]).toDouble();
        vat += money(r[1]).toDouble();
        paid += money(r[2]).toDouble();
        EXPECT_NEAR(money(r[0]).toDouble() + money(r[1]).toDouble(), money(r[2]).toDouble(), 0.0001);
    }
    EXPECT_NEAR(number(QStringLiteral("select ValDocument from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(Direct)), paid,
                0.00005);
    EXPECT_EQ(scalar(QStringLiteral("select IdContBanca from _DocumentBanca where IdDocumentFinanciar = %1").arg(Direct)).toInt(), 9671);
    EXPECT_EQ(scalar(QStringLiteral("select IdExpl from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(Direct)).toInt(), 9681);
    EXPECT_NEAR(posted(Direct, "628", "5121"), net, 0.0001);
    EXPECT_NEAR(posted(Direct, "4426", "5121"), vat, 0.0001);
    // Read again: its lines, frozen.
    openByKind(master, Direct, [&](TFFDocFinanciarCommon& f) {
        EXPECT_EQ(boOf(f)->Detail2()->recordCount(), 2);
        EXPECT_TRUE(f.grdArticole()->readOnly());
    });
}

// Without VAT on any line a direct payment from the cash desk is confirmed
// without a partner and posted from the desk; "Vezi produs" shows the
// product of the line.
TEST_P(CommonDocumentTest, ADirectPaymentWithoutVatNeedsNoPartner)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    TFFBaseForm* master = openMaster();
    ASSERT_NE(master, nullptr);
    directFromDeskFor40(master, [&](TFFDocFinanciarCommon& f) {
        // "Vezi produs" shows the line's product card.
        windows.clear();
        ASSERT_TRUE(ClickAction(&f, "acVeziProdus"));
        EXPECT_EQ(windows, QStringList{QStringLiteral("pv::TFFProdus")}) << joinedErrors().toStdString();
        EXPECT_EQ(shownProduct.toInt(), boOf(f)->Detail2()->fieldByName(QStringLiteral("IdTipElement"))->asInteger());
        ASSERT_TRUE(Click(&f, "chkConfirmat"));
        save(f);
    });
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(Direct)).toInt(), 1)
        << joinedErrors().toStdString();
    EXPECT_TRUE(scalar(QStringLiteral("select IdPartener from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(Direct)).isNull());
    EXPECT_NEAR(posted(Direct, "628", "5311"), 40, 0.0001);
    EXPECT_NEAR(posted(Direct, "4426", ""), 0, 0.0001);
}

// "Alocare cheltuiala pe perioada" spreads the current article line over
// months: each line keeps its own months (a second line's spread leaves
// the first's), the parts are the value / months to the cent with the rest
// in the last month, and the dialog will not close on months worth more
// than the line. Saved, the rows carry their line and sum to its value.
TEST_P(CommonDocumentTest, EachArticleLineIsSpreadOverItsOwnMonths)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    TFFBaseForm* master = openMaster();
    ASSERT_NE(master, nullptr);
    const QDate start(today().date().year(), 1, 10);
    // The dialog on the current line: `months` spread from `start`, then
    // `work` on its rows before it is closed with "Inchide".
    const auto spread = [&](TFFDocFinanciarCommon& f, int months, const std::function<void(TFFFacturaAlocarePerioada&)>& work) {
        inPeriodDialog(&f, "acAlocareChelt", months, start, [&](TFFFacturaAlocarePerioada& d) {
            work(d);
            QTest::mouseClick(d.btnInchide(), Qt::LeftButton);
        });
    };
    directFromDeskFor40(master, [&](TFFDocFinanciarCommon& f) {
        TFBODocFinanciarCommon* bo = boOf(f);
        spread(f, 2, [](TFFFacturaAlocarePerioada&) {});
        typeArticle(f, {{"TVA", vatOption(0)}, {"Valoare", QStringLiteral("100")}});
        spread(f, 3, [&](TFFFacturaAlocarePerioada& d) {
            ds::DataSet* shown = d.Grid()->dataSet();
            EXPECT_EQ(shown->recordCount(), 3) << "only the line's own months";
            errors.clear();
            TypeInCell(d.Grid(), 0, "Val1", QStringLiteral("50"));
            QTest::mouseClick(d.btnInchide(), Qt::LeftButton);
            EXPECT_TRUE(joinedErrors().contains(QStringLiteral("Valoarea alocata este mai mare decat valoarea detaliului!")))
                << joinedErrors().toStdString();
            TypeInCell(d.Grid(), 0, "Val1", QStringLiteral("33.33"));
        });
        EXPECT_EQ(bo->DocumentXActiune()->recordCount(), 5);
        errors.clear();
        save(f);
        EXPECT_TRUE(errors.isEmpty()) << joinedErrors().toStdString();
    });
    // line -> its months (day|part), from the raw rows.
    QMap<int, QStringList> months;
    for (const QString& r : rows(QStringLiteral("select A.IdElemDocument, A.DataActiune, cast(A.Val1 as double precision) from _DocumentXActiune A "
                                                "where A.TipDoc = 'DF' and A.IdDocPrimar = %1 and A.IdActiuneDocument = -2 "
                                                "order by A.IdElemDocument, A.DataActiune")
                                     .arg(Direct)))
        months[r.section(QLatin1Char('|'), 0, 0).toInt()]
            << r.section(QLatin1Char('|'), 1, 1).left(10) + QLatin1Char('|')
                   + QString::number(r.section(QLatin1Char('|'), 2).toDouble(), 'f', 2);
    const auto lastDays = [&](const QList<const char*>& parts) {
        QStringList out;
        for (int k = 0; k < parts.size(); ++k) {
            const QDate month = start.addMonths(k);
            out << QDate(month.year(), month.month(), month.daysInMonth()).toString(Qt::ISODate) + QLatin1Char('|')
                       + QLatin1String(parts[k]);
        }
        return out;
    };
    const QList<int> lines = months.keys();
    ASSERT_EQ(lines.size(), 2) << joinedErrors().toStdString();
    for (const int line : lines) {
        const double value = number(QStringLiteral("select Valoare from _ElemDocumentFinanciar where IdElemDocumentFinanciar = %1").arg(line));
        if (std::abs(value - 40) < 0.005)
            EXPECT_EQ(months[line], lastDays({"20.00", "20.00"}));
        else
            EXPECT_EQ(months[line], lastDays({"33.33", "33.33", "33.34"}));
    }
}

// A document keeps the lines of its kind: the type picker refuses a kind
// with invoice allocations while article lines are saved, and a kind with
// articles while invoices are allocated; the lines stay as they were.
TEST_P(CommonDocumentTest, TheTypeCannotChangeToAKindThatHidesTheSavedLines)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    TFFBaseForm* master = openMaster();
    ASSERT_NE(master, nullptr);
    directFromDeskFor40(master, [&](TFFDocFinanciarCommon& f) {
        save(f);
        errors.clear();
        Pick(&f, "lcbTipDocument", QStringLiteral("Plata facturi"));
        EXPECT_TRUE(joinedErrors().contains(QStringLiteral("daca documentul are articole"))) << joinedErrors().toStdString();
        EXPECT_EQ(boOf(f)->Master()->fieldByName(QStringLiteral("IdTipDocument"))->asInteger(), -3092);
        EXPECT_EQ(boOf(f)->Detail2()->recordCount(), 1);
    });
    EXPECT_EQ(scalar(QStringLiteral("select IdTipDocument from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(Direct)).toInt(), -3092);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemDocumentFinanciar where IdDocumentFinanciar = %1").arg(Direct)).toInt(), 1);
    openByKind(master, Document, [&](TFFDocFinanciarCommon& f) {
        errors.clear();
        Pick(&f, "lcbTipDocument", QStringLiteral("Plata directa"));
        EXPECT_TRUE(joinedErrors().contains(QStringLiteral("daca documentul are facturi alocate"))) << joinedErrors().toStdString();
        EXPECT_EQ(boOf(f)->Master()->fieldByName(QStringLiteral("IdTipDocument"))->asInteger(), -3091);
    });
}

// "Centru cost" splits the document's value over cost centres in its own
// window: the levels in use titled by their types, a new share taking what
// is left, a percentage giving its part of the value; the save stores the
// shares, and a confirmed document shows them frozen.
TEST_P(CommonDocumentTest, TheSplitOverCostCentresIsEditedInItsWindow)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    TFFBaseForm* master = openMaster();
    ASSERT_NE(master, nullptr);
    openByKind(master, Document, [&](TFFDocFinanciarCommon& f) {
        inSplit(f, [&](TFFDocFinanciarCentruCost& d) {
            wdg::DBGrid* grid = d.DBGrid1();
            // Two levels in use, titled by their types.
            EXPECT_EQ(grid->columns().find(QStringLiteral("CentruCost1"))->title(), QStringLiteral("Departament"));
            EXPECT_TRUE(grid->columns().find(QStringLiteral("CentruCost2"))->visible());
            EXPECT_FALSE(grid->columns().find(QStringLiteral("CentruCost3"))->visible());
            // 40 % to sales on the delta project.
            ASSERT_TRUE(Click(&d, "btnAdauga"));
            PickInCell(grid, 0, "CentruCost1", QStringLiteral("Zona T Vanzari"));
            PickInCell(grid, 0, "CentruCost2", QStringLiteral("Proiect Delta"));
            TypeInCell(grid, 0, "Procent", QStringLiteral("40"));
            // The next share takes what is left: to production.
            ASSERT_TRUE(Click(&d, "btnAdauga"));
            PickInCell(grid, 1, "CentruCost1", QStringLiteral("Zona T Productie"));
            TypeInCell(grid, 1, "Explicatie", QStringLiteral("rest"));
            grid->commitEditor();
            EXPECT_TRUE(d.RestText().contains(QStringLiteral("Ramas: 0.00"))) << d.RestText().toStdString();
        });
        // The project level is mandatory: the share without one is refused.
        programConnection().execute(QStringLiteral("update _C_TipCentruCost set IsMandatory = 1 where IdTipCentruCost = 9692"));
        errors.clear();
        save(f);
        EXPECT_TRUE(joinedErrors().contains(QStringLiteral("Introduceti Proiect!"))) << joinedErrors().toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciarXCentruCost where IdDocumentFinanciar = %1").arg(Document))
                      .toInt(),
                  0);
        inSplit(f, [&](TFFDocFinanciarCentruCost& d) { PickInCell(d.DBGrid1(), 1, "CentruCost2", QStringLiteral("Proiect Delta")); });
        save(f);
    });
    const auto rs = programConnection().select(
        QStringLiteral("select IdCentruCost1, IdCentruCost2, Valoare, IdTipCheltuiala from _DocumentFinanciarXCentruCost "
                       "where IdDocumentFinanciar = :f order by IdDocumentFinanciarXCentruCost"),
        db::params({{QStringLiteral("f"), Document}}));
    ASSERT_EQ(rs.rows.size(), 2) << joinedErrors().toStdString();
    const double value = number(QStringLiteral("select ValDocument from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(Document));
    EXPECT_EQ(rs.rows[0][0].toInt(), 9693);
    EXPECT_EQ(rs.rows[0][1].toInt(), 9695);
    EXPECT_NEAR(money(rs.rows[0][2]).toDouble(), value * 0.4, 0.0001);
    EXPECT_EQ(rs.rows[1][0].toInt(), 9694);
    EXPECT_EQ(rs.rows[1][1].toInt(), 9695);
    EXPECT_NEAR(money(rs.rows[1][2]).toDouble(), value - value * 0.4, 0.0001);
    EXPECT_EQ(rs.rows[0][3].toInt(), -120026);
    // A share deleted goes with the next save.
    openByKind(master, Document, [&](TFFDocFinanciarCommon& f) {
        inSplit(f, [&](TFFDocFinanciarCentruCost& d) {
            EXPECT_EQ(d.DBGrid1()->dataSource()->dataSet()->recordCount(), 2);
            // The last share clicked, then "Sterge".
            wdg::DBGrid* shares = d.DBGrid1();
            QTest::mouseClick(shares->viewport(), Qt::LeftButton, {}, InsideRow(shares, 1));
            ASSERT_EQ(shares->dataSource()->dataSet()->recNo(), 2);
            ASSERT_TRUE(Click(&d, "btnSterge"));
        });
        save(f);
    });
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciarXCentruCost where IdDocumentFinanciar = %1").arg(Document))
                  .toInt(),
              1);
}

} // namespace

PV_INSTANTIATE_DB_TEST(CommonDocumentTest);
