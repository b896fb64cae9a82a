#pragma once
// The fixture of the document tests: the test-only kinds registered, a few
// products, and helpers that make, fill, save and reopen documents the way
// the document forms do.

#include <memory>

#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/documents/BODocIn.h"
#include "framework/documents/BODocOut.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "platform/db/Connection.h"
#include "tests/support/ProgramTest.h"

namespace pv::test {

class DocumentsDbTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterFrameworkDocumentsClasses();
        RescanResources();
        RegisterKinds(QStringLiteral("TFBODocIn"), {QStringLiteral("TFBODocTestIntrare"), QStringLiteral("TFBODocTestRetur"),
                                                    QStringLiteral("TFBODocTestAnulare")});
        RegisterKinds(QStringLiteral("TFBODocOut"),
                      {QStringLiteral("TFBODocTestConsum"), QStringLiteral("TFBODocTestAviz"),
                       QStringLiteral("TFBODocTestTransfer"), QStringLiteral("TFBODocTestComanda"),
                       QStringLiteral("TFBODocTestExpirare"), QStringLiteral("TFBODocTestReturFurnizor")});
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (1, 19)"));
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, PretVanzare, CodProdus) "
                                   "values (10, 'Lapte', 1, 1, 0, 6, 'L10'), (11, 'Paine', 1, 1, 0, 3, 'P11'), "
                                   "(12, 'Consultanta', 1, 1, 1, 100, 'S12')"));
        con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) values (10, 1, 1), (11, 1, 1), (12, 1, 1)"));
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume) values (5, 'Furnizor SRL')"));
    }

    // Answers every question with `answer` for the scope.
    struct Answer {
        ScopedMessageHook hook;
        QStringList shown;
        explicit Answer(MessageButton answer)
            : hook([this, answer](const MessageRequest& m) {
                  shown << m.text;
                  return answer;
              })
        {
        }
    };

    template <class T>
    std::unique_ptr<T> make(const QString& kind, int rightsLevel = 2)
    {
        std::unique_ptr<T> bo(CreateByClassName<T>(kind, nullptr, QString()));
        bo->SetRightsLevel(rightsLevel);
        return bo;
    }

    // A new document of the kind, dated, on its page.
    template <class T>
    std::unique_ptr<T> newDocument(const QString& kind, int rightsLevel = 2)
    {
        auto bo = make<T>(kind, rightsLevel);
        bo->AddMaster();
        bo->Master()->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        bo->Master()->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(5);
        bo->Master()->post();
        return bo;
    }

    // A line of an incoming document.
    static void addInLine(TFBODocIn& bo, int product, double quantity, double price, const QString& lot, const QDate& bbd)
    {
        bo.AddDetail();
        ds::DataSet* d = bo.Detail();
        d->fieldByName(QStringLiteral("IdProdus"))->setAsInteger(product);
        d->fieldByName(QStringLiteral("CantDoc"))->setAsFloat(quantity);
        d->fieldByName(QStringLiteral("PretDoc"))->setAsFloat(price);
        d->fieldByName(QStringLiteral("PretCuDisc"))->setAsFloat(price);
        if (!lot.isNull())
            d->fieldByName(QStringLiteral("Lot"))->setAsString(lot);
        if (bbd.isValid())
            d->fieldByName(QStringLiteral("BBD"))->setValue(QDateTime(bbd, QTime(0, 0)));
        d->post();
    }

    // Confirms the document on its page and saves it.
    template <class T>
    static void confirm(T& bo)
    {
        bo.Master()->edit();
        bo.Master()->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        bo.Master()->post();
        bo.Save();
    }

    // Puts stock in through a confirmed incoming document.
    void receive(const QList<std::tuple<int, double, QString, QDate>>& lines)
    {
        auto in = newDocument<TFBODocIn>(QStringLiteral("TFBODocTestIntrare"));
        for (const auto& [product, quantity, lot, bbd] : lines)
            addInLine(*in, product, quantity, 2.5, lot, bbd);
        confirm(*in);
    }

    // Positions the picker's stock list on a product's batch and adds it.
    static void addFromStock(TFBODocOut& bo, int product, const QString& lot, double quantity)
    {
        bo.FilterStock(QStringLiteral("%"));
        ds::DataSet* stock = bo.spStock();
        ASSERT_TRUE(stock->locate(QStringLiteral("IdProdus;Lot"), QVariantList{product, lot}))
            << "no stock row for " << product << " " << lot.toStdString();
        bo.AddStockLine(quantity);
    }

    QVariant scalar(const QString& sql) { return programConnection().scalar(sql); }
    // A numeric column's value (numbers come back as the fixed-point money
    // type or as plain numbers, by engine).
    static double num(const QVariant& v)
    {
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>().toDouble();
        return v.toDouble();
    }
    double numberOf(const QString& sql) { return num(scalar(sql)); }

    // The stock and the reservations as rows of text, to compare states
    // (by product and batch: an entry made again has a new id).
    QStringList stockState()
    {
        QStringList out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select ET.IdProdus, ET.Lot, ES.CantUV from _ElemStoc ES "
                                                        "inner join _ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu "
                                                        "and ET.IdElemTran = ES.IdElemTran "
                                                        "order by ET.IdProdus, ET.Lot, ES.CantUV"))
                                 .rows)
            out << QStringLiteral("S %1 %2 %3").arg(r[0].toString(), r[1].toString(), QString::number(num(r[2]), 'f', 3));
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select R.IDELEMDocument, ET.IdProdus, ET.Lot, R.Cant, R.MARKEDFD "
                                                        "from _ELEMSTOCREZERVAT R inner join _ElemTranzactie ET "
                                                        "on ET.IdSpatiu = R.IDSPATIU and ET.IdElemTran = R.IdElemTran "
                                                        "order by R.IDELEMDocument, ET.IdProdus, ET.Lot"))
                                 .rows)
            out << QStringLiteral("R %1 %2 %3 %4 %5").arg(r[0].toString(), r[1].toString(), r[2].toString(),
                                                         QString::number(num(r[3]), 'f', 3), r[4].toString());
        return out;
    }

    // What is on hand of the entries a condition on the entry (ET) and its
    // stock row (ES) picks.
    double onHand(const QString& where = QStringLiteral("1 = 1"))
    {
        return numberOf(QStringLiteral("select coalesce(sum(ES.CantUV), 0) from _ElemStoc ES inner join _ElemTranzactie ET "
                                       "on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran where ") +
                        where);
    }
};

} // namespace pv::test
