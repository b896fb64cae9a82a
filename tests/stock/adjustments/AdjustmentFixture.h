#pragma once
// The fixture of the stock adjustment tests: the demo company's program
// with a few products and stock locations of the test's own, stock received
// through the stock model, and the user's hands on the screens (a new
// document dated and its location picked, lines picked in the stock picker,
// confirmed with the box). The entries and reservations read back are the
// test's own products'.

#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <functional>
#include <memory>

#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/FStocOut.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/widgets/DBGrid.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "stock/StockClasses.h"
#include "stock/adjustments/BODocPV.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

namespace pv::test {

class AdjustmentScreenFixture : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (91, 19)"));
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, PretVanzare, CodProdus) "
                                   "values (710, 'Lapte', 91, 1, 0, 6, 'L10'), (711, 'Paine', 91, 1, 0, 3, 'P11'), "
                                   "(712, 'Scaun', 91, 1, 0, 90, 'S12')"));
        con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                                   "values (710, 1, 1), (711, 1, 1), (712, 1, 1)"));
        con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (701, 'Depozit'), (702, 'Magazin'), "
                                   "(703, 'Vanzare')"));
        con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume) values (7801, 'Ion Pop'), (7802, 'Ana Dan')"));
        spatiu = documents::InstallationLocation();
    }

    // Stock in through the model: one confirmed incoming document whose
    // lines become entries (product, quantity, cost, location, batch, date,
    // responsible person).
    struct In {
        int product;
        double quantity;
        double cost;
        int location;
        QString lot;
        QDate bbd;
        QVariant person = QVariant();
    };
    void receive(const QList<In>& lines)
    {
        auto& con = programConnection();
        const int doc = ++m_receipts + 790000;
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                   "IdCategTran, IdTipTran) values (:s, :d, '2026-03-01 00:00:00', 0, 1, 702, 9825)"),
                    db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), doc}}));
        int n = 0;
        for (const In& l : lines)
            con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, "
                                       "Cant, PretDoc, PretCuDisc, IdGestiune, Lot, BBD, IdRaft, IsNotStock) values "
                                       "(:s, :e, :d, :p, :q, :q, :c, :c, :g, :lot, :bbd, :r, 0)"),
                        db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("e"), doc * 10 + ++n},
                                    {QStringLiteral("d"), doc}, {QStringLiteral("p"), l.product},
                                    {QStringLiteral("q"), l.quantity}, {QStringLiteral("c"), l.cost},
                                    {QStringLiteral("g"), l.location}, {QStringLiteral("lot"), l.lot},
                                    {QStringLiteral("bbd"), l.bbd.isValid() ? QVariant(QDateTime(l.bbd, QTime(0, 0)))
                                                                            : QVariant()},
                                    {QStringLiteral("r"), l.person}}));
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
    double numberOf(const QString& sql) { return num(scalar(sql)); }
    // Every row of a statement as text: numbers as numbers (whatever type
    // the engine returns them in), dates as days, values joined by '|'.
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
                else if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
                    cells << v.toDate().toString(Qt::ISODate);
                else
                    cells << v.toString();
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // The entries on hand, as text rows: product, location, batch, date,
    // responsible person, cost and quantity (an entry made again has a new
    // id, so ids are left out).
    QStringList entries()
    {
        QStringList out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select ET.IdProdus, ET.IdGestiune, ET.Lot, ET.BBD, ET.IdRaft, "
                                                        "ET.Cost, ES.CantUV from _ElemStoc ES inner join _ElemTranzactie ET "
                                                        "on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran "
                                                        "where ES.CantUV <> 0 and ET.IdProdus between 710 and 712"))
                                 .rows)
            out << QStringLiteral("%1 g%2 %3 %4 r%5 c%6 q%7")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString(),
                            r[3].toDateTime().date().toString(Qt::ISODate), r[4].toString(),
                            QString::number(num(r[5]), 'f', 2), QString::number(num(r[6]), 'f', 3));
        out.sort();
        return out;
    }
    // The reservations: line, product, batch, quantity.
    QStringList reservations()
    {
        QStringList out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select R.IDELEMDocument, ET.IdProdus, ET.Lot, R.Cant from "
                                                        "_ELEMSTOCREZERVAT R inner join _ElemTranzactie ET on "
                                                        "ET.IdSpatiu = R.IDSPATIU and ET.IdElemTran = R.IdElemTran "
                                                        "where ET.IdProdus between 710 and 712"))
                                 .rows)
            out << QStringLiteral("%1 %2 %3 %4").arg(r[0].toString(), r[1].toString(), r[2].toString(),
                                                     QString::number(num(r[3]), 'f', 3));
        out.sort();
        return out;
    }

    // --- the user's hands

    // The screen of `command` shown, a new document begun ("Adauga" on the
    // list, "Adauga nou" on a document), dated, its stock location picked
    // when given (nullptr when a step failed).
    TFFDoc* newOnScreen(const char* command, const QString& location = QString())
    {
        auto* f = openScreen<TFFDoc>(QString::fromLatin1(command));
        EXPECT_NE(f, nullptr) << command;
        if (!f)
            return nullptr;
        // Shown: the lines' grid takes typing.
        mainForm().show();
        f->show();
        if (!ClickAction(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster"))
            return nullptr;
        EXPECT_TRUE(Type(f, "edDataDocument", QStringLiteral("10/03/2026")));
        if (!location.isEmpty())
            EXPECT_TRUE(Pick(f, "dbGestiune", location));
        return f;
    }

    // "Adauga" on the lines: in the stock picker the list searched ("%"
    // and Enter), the row of the product (and batch, when given) clicked,
    // the quantity typed and "Adauga in document" clicked. `beforeAdd` runs
    // just before that click.
    static void pickOnScreen(TFFDoc* f, int product, const QString& lot, double quantity,
                             const std::function<void()>& beforeAdd = nullptr)
    {
        bool found = false;
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFStocOut*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            TypeOver(picker->edProdus(), QStringLiteral("%"));
            wdg::DBGrid* grid = picker->StockGrid();
            ds::DataSet rows;
            rows.cloneCursor(*grid->dataSource()->dataSet(), false, false);
            int row = 0;
            for (rows.first(); !rows.eof(); rows.next(), ++row)
                if (rows.fieldByName(QStringLiteral("IdProdus"))->asInteger() == product
                    && (lot.isNull() || rows.fieldByName(QStringLiteral("Lot"))->asString() == lot)) {
                    found = true;
                    break;
                }
            if (found) {
                grid->scrollTo(grid->model()->index(row, 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, InsideRow(grid, row));
                TypeInto(picker->edCant(), QString::number(quantity));
                if (beforeAdd)
                    beforeAdd();
                QTest::mouseClick(picker->btnAdauga(), Qt::LeftButton);
            }
            dialog.hide();
            return int(QDialog::Rejected);
        });
        ClickAction(f, "acAddDetail");
        EXPECT_TRUE(found) << "no stock row for " << product << " " << lot.toStdString();
    }

    // The lines' grid of the screen.
    static wdg::DBGrid* lines(TFFDoc* f) { return f->findChild<wdg::DBGrid*>(QStringLiteral("DBGrid2")); }

    // "Confirmat" ticked and "Salveaza" clicked.
    static void confirmOnScreen(TFFDoc* f)
    {
        Tick(f->chkConfirmat());
        ClickAction(f, "acSalveaza");
    }

    static int shownDocument(TFFDoc* f)
    {
        return f->BOMD()->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    }

    // Back to the list ("Vezi Detalii"), the document double clicked there:
    // opened again as it is stored.
    static void reopen(TFFDoc* f)
    {
        const int document = shownDocument(f);
        ClickAction(f, "acMasterDetail");
        EXPECT_FALSE(f->InDetailView);
        ClickAction(f, "acReciteste");
        EXPECT_TRUE(DoubleClickRow(f->DBGrid1(), "IdDocument", document)) << "the document is not listed";
        EXPECT_TRUE(f->InDetailView);
    }

    int spatiu = 0;

private:
    int m_receipts = 0;
};


} // namespace pv::test
