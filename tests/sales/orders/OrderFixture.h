#pragma once
// The fixture of the client order tests: the demo company's program with a
// client of the test's own (a contract and a work point), products in sales
// categories, stock received into the sales location through the stock
// model, and the user's hands on the order's screen and its stock dialog.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "sales/SalesClasses.h"
#include "sales/orders/BOComandaClient.h"
#include "sales/orders/FComandaClient.h"
#include "sales/orders/FComandaClientDialogs.h"
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/TestDatabase.h"

namespace pv::test {

class OrderDbTest : public ScreenTest {
protected:
    static constexpr int Client = 8101, Point = 8201, Store = 8301;
    static constexpr int Milk = 8401, Bread = 8402, Cheese = 8403;

    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = programConnection();
        spatiu = documents::InstallationLocation();
        con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (81, 19)"));
        con.execute(QStringLiteral("insert into _ProdusCategorie (IdProdusCategorie, Denumire, ProcDiscountMaxim, TermenPlata) "
                                   "values (8501, 'Lactate', 10, 30)"));
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, PretVanzare, CodProdus) "
                                   "values (8401, 'Lapte', 81, 1, 0, 10, 'L1'), (8402, 'Paine', 81, 1, 0, 4, 'P1'), "
                                   "(8403, 'Cascaval', 81, 1, 0, 30, 'C1')"));
        con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                                   "values (8401, 1, 1), (8402, 1, 1), (8403, 1, 1)"));
        con.execute(QStringLiteral("insert into _ProdusXCategorie (IdProdus, IdProdusCategorie) values (8401, 8501), "
                                   "(8402, 8501), (8403, 8501)"));
        con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (8301, 'Vanzare test')"));
        con.execute(QStringLiteral("delete from _Initializari where upper(Nume) = 'IDGESTIUNEVANZARE'"));
        con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('IdGestiuneVanzare', '8301')"));
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsActiv, IsClient, ProcDiscMax, IsBlocatVanzare) "
                                   "values (8101, 'Client Test', 1, 1, 50, 0), (8102, 'Client Blocat', 1, 1, 50, 1), "
                                   "(8103, 'Client Fara Contract', 1, 1, 50, 0)"));
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, IdSpatiu, Nume, IsActiv) values "
                                   "(8201, 8101, :s, 'Sediu client', 1), (8202, 8102, :s, 'Sediu blocat', 1), "
                                   "(8203, 8103, :s, 'Sediu fara contract', 1), (8204, 8101, :s, 'Punct blocat', 1)")
                        .replace(QStringLiteral(":s"), QString::number(spatiu)));
        con.execute(QStringLiteral("insert into _PunctLucruClient (IdPunctLucru, IdTipPunctLucru, IsBlocat) values "
                                   "(8201, 1, 0), (8202, 1, 0), (8203, 1, 0), (8204, 1, 1)"));
        con.execute(QStringLiteral("insert into _Contract (IdContract, IdFirma, Numar, DataInceput, DataSfarsit, IsActiv) "
                                   "values (8601, 8101, 1, '2020-01-01 00:00:00', '2099-12-31 00:00:00', 1), "
                                   "(8602, 8102, 2, '2020-01-01 00:00:00', '2099-12-31 00:00:00', 1)"));
        // Orders are entered away from the head office.
        setHeadOffice(HeadOffice::No);
    }

    // --- the user's hands on the order's screen

    // The screen of `command` shown, a new order begun ("Adauga" on the
    // list, "Adauga nou" on an order), dated and its client picked in the
    // head when given (nullptr when a step failed).
    TFFComandaClient* newOrderOnScreen(const QString& client = QStringLiteral("Client Test"),
                                       const char* command = "acComandaClient")
    {
        auto* f = openShown<TFFComandaClient>(command);
        EXPECT_NE(f, nullptr) << command;
        if (!f)
            return nullptr;
        if (!ClickAction(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster"))
            return nullptr;
        EXPECT_TRUE(Type(f, "edDataDocument", QStringLiteral("10/03/2026")));
        if (!client.isEmpty())
            EXPECT_TRUE(pickClient(f, client));
        return f;
    }
    static bool pickClient(TFFComandaClient* f, const QString& client)
    {
        auto* box = Control<QComboBox>(f, "lcbClient");
        return box && PickIn(box, client, Qt::MatchExactly);
    }

    // What the user does in the stock dialog: the list searched for `search`
    // (Enter), the product's row clicked, the quantities, discounts and the
    // reason of a difference typed or picked, "Adauga comanda" clicked.
    struct Line {
        int product;
        double requested, confirmed;
        double percent = 0, value = 0;
        QString reason = QString(); // picked when the quantities differ
        QString search = QStringLiteral("%");
    };
    static void fillStockDialog(TFFComandaClientStock* d, const Line& l, bool search = true,
                                const std::function<void(TFFComandaClientStock*)>& beforeAdd = nullptr)
    {
        if (search) {
            // Every product, those without stock too.
            Tick(d->chkToateProdusele());
            TypeOver(d->edProdus(), l.search);
            EXPECT_TRUE(ClickRow(d->StockGrid(), "IdProdus", l.product)) << "no stock row for " << l.product;
        }
        TypeInto(d->edCantComanda(), QString::number(l.requested));
        TypeInto(d->edCantConfirmata(), QString::number(l.confirmed));
        TypeInto(d->edDisc(), QString::number(l.percent));
        TypeInto(d->edDiscLei(), QString::number(l.value));
        if (d->pnlMotiv()->isVisibleTo(d))
            PickIn(d->cbMotiv(), l.reason, Qt::MatchExactly);
        if (beforeAdd)
            beforeAdd(d);
        QTest::mouseClick(d->btnAdauga(), Qt::LeftButton);
    }
    // "Adauga" on the lines and the line given in the stock dialog that
    // opens (shown while the user works it, then closed); `more` sees the
    // dialog just before "Adauga comanda" is clicked.
    static void addLineOnScreen(TFFComandaClient* f, const Line& l,
                                const std::function<void(TFFComandaClientStock*)>& more = nullptr)
    {
        bool opened = false;
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFComandaClientStock*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            opened = true;
            d->show();
            fillStockDialog(d, l, true, more);
            d->hide();
            return int(QDialog::Rejected);
        });
        ClickAction(f, "acAddDetail");
        EXPECT_TRUE(opened) << "no stock dialog";
    }
    // The lines' grid of the screen.
    static wdg::DBGrid* orderLines(TFFComandaClient* f) { return f->findChild<wdg::DBGrid*>(QStringLiteral("DBGrid2")); }
    static int shownOrder(TFFComandaClient* f)
    {
        return f->BOMD()->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    }
    // Back to the list, "Reciteste", the order double clicked there.
    static void reopenOrder(TFFComandaClient* f, int order)
    {
        if (f->InDetailView)
            ClickAction(f, "acMasterDetail");
        ClickAction(f, "acReciteste");
        EXPECT_TRUE(DoubleClickRow(f->DBGrid1(), "IdDocument", order)) << "the order is not listed";
    }

    // Stock in through the model: (product, quantity, cost) into the sales
    // location, or another.
    void receive(const QList<std::tuple<int, double, double>>& lines, int location = Store)
    {
        auto& con = programConnection();
        const int doc = ++m_receipts + 880000;
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                   "IdCategTran, IdTipTran) values (:s, :d, '2026-03-01 00:00:00', 0, 1, 702, 9825)"),
                    db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), doc}}));
        int n = 0;
        for (const auto& [product, quantity, cost] : lines)
            con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, "
                                       "Cant, PretDoc, PretCuDisc, IdGestiune, Lot, BBD, IsNotStock) values "
                                       "(:s, :e, :d, :p, :q, :q, :c, :c, :g, 'A', '2030-01-01 00:00:00', 0)"),
                        db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("e"), doc * 10 + ++n},
                                    {QStringLiteral("d"), doc}, {QStringLiteral("p"), product},
                                    {QStringLiteral("q"), quantity}, {QStringLiteral("c"), cost},
                                    {QStringLiteral("g"), location}}));
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), spatiu);
        p.set(QStringLiteral("@IdDocument"), doc);
        con.callProcedure(QStringLiteral("_DoStocTranIn"), p);
    }

    static double num(const QVariant& v)
    {
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>().toDouble();
        return v.toDouble();
    }
    // Reserved quantity of a product (all sessions and documents).
    double reserved(int product)
    {
        return num(programConnection().scalar(
            QStringLiteral("select coalesce(sum(R.Cant), 0) from _ELEMSTOCREZERVAT R inner join _ElemTranzactie ET "
                           "on ET.IdSpatiu = R.IDSPATIU and ET.IdElemTran = R.IdElemTran where ET.IdProdus = %1")
                .arg(product)));
    }
    QStringList lines(TFBOComandaClient& bo)
    {
        QStringList out;
        ds::DataSet* d = bo.Detail();
        for (d->first(); !d->eof(); d->next())
            out << QStringLiteral("%1 q%2 d%3")
                       .arg(d->fieldByName(QStringLiteral("IdProdus"))->asInteger())
                       .arg(num(d->fieldByName(QStringLiteral("CantCeruta"))->value()))
                       .arg(num(d->fieldByName(QStringLiteral("ProcDisc"))->value()));
        return out;
    }

    // Every row of a statement as text: numbers with two decimals whatever
    // type the engine gives them in, values joined by '|'.
    QStringList table(const QString& sql)
    {
        QStringList out;
        for (const auto& r : programConnection().select(sql).rows) {
            QStringList cells;
            for (const QVariant& v : r) {
                if (v.isNull())
                    cells << QString();
                else if (v.metaType() == QMetaType::fromType<Money>() || v.metaType().id() == QMetaType::Double)
                    cells << QString::number(num(v), 'f', 2);
                else
                    cells << v.toString();
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    int spatiu = 0;

private:
    int m_receipts = 0;
};

} // namespace pv::test
