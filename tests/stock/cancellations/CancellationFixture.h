#pragma once
// The fixture of the cancellation and return tests: the demo company with a
// product, a store, a client with its work point, the program started as
// the administrator; goods received and sold through the document bases;
// the stock and the account balances read from the raw rows.

#include <gtest/gtest.h>

#include <QDialog>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/documents/BODocIn.h"
#include "framework/documents/BODocOut.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "stock/cancellations/BODocAnulareIesire.h"
#include "tests/support/ScreenTest.h"

namespace pv::test {


constexpr int Product = 9101, Client = 9101, WorkPoint = 9101, Store = 9101;

class CancellationFixture : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        RescanResources();
        RegisterKind(QStringLiteral("TFBODocTestReceptieStoc"), QStringLiteral("TFBODocIn"));
        RegisterKind(QStringLiteral("TFBODocTestFacturaClient"), QStringLiteral("TFBODocOut"));
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (%1, 'Depozit anulari')").arg(Store));
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IsActiv, IsServici, PretVanzare, CodProdus) "
                                   "values (%1, 'Lapte anulari', 1, 0, 5, 'LA1')").arg(Product));
        con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                                   "values (%1, 1, 1)").arg(Product));
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient) values (%1, 'Client anulari SRL', 1)").arg(Client));
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) "
                                   "values (%1, %2, 'Sediu client', 1)").arg(WorkPoint).arg(Client));
        startProgram();
    }

    template <class T>
    std::unique_ptr<T> make(const QString& kind)
    {
        std::unique_ptr<T> bo(CreateByClassName<T>(kind, nullptr, QString()));
        bo->SetRightsLevel(2);
        return bo;
    }

    static void confirm(TFBODoc& bo)
    {
        bo.Master()->edit();
        bo.Master()->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        bo.Master()->post();
        bo.Save();
    }

    QDateTime today() { return QDateTime(scalar(QStringLiteral("select current_date")).toDate(), QTime(0, 0)); }

    // 10 of batch A at 2.50 into the store.
    void receive()
    {
        auto in = make<TFBODocIn>(QStringLiteral("TFBODocTestReceptieStoc"));
        in->AddMaster();
        in->Master()->fieldByName(QStringLiteral("DataDocument"))->setValue(today());
        in->Master()->post();
        in->AddDetail();
        ds::DataSet* d = in->Detail();
        d->fieldByName(QStringLiteral("IdProdus"))->setAsInteger(Product);
        d->fieldByName(QStringLiteral("IdGestiune"))->setAsInteger(Store);
        d->fieldByName(QStringLiteral("CantDoc"))->setAsFloat(10);
        d->fieldByName(QStringLiteral("PretDoc"))->setAsFloat(2.5);
        d->fieldByName(QStringLiteral("PretCuDisc"))->setAsFloat(2.5);
        d->fieldByName(QStringLiteral("Lot"))->setAsString(QStringLiteral("A"));
        d->fieldByName(QStringLiteral("BBD"))->setValue(QDateTime(QDate(2030, 1, 31), QTime(0, 0)));
        d->post();
        confirm(*in);
    }

    // A confirmed client invoice of the client's work point: `quantity` of
    // batch A at `price` (5.00 unless given) plus 19% VAT.
    // Another outgoing type (a delivery note, a consumption voucher) when
    // `type` is given.
    int invoice(double quantity, double price = 5, int type = -1005)
    {
        auto out = make<TFBODocOut>(QStringLiteral("TFBODocTestFacturaClient"));
        out->BODocument()->SetIdTipTran(type);
        out->AddMaster();
        out->Master()->fieldByName(QStringLiteral("DataDocument"))->setValue(today());
        out->Master()->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Client);
        out->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->setAsInteger(WorkPoint);
        out->Master()->post();
        out->FilterStock(QStringLiteral("%"));
        EXPECT_TRUE(out->spStock()->locate(QStringLiteral("IdProdus;Lot"), QVariantList{Product, QStringLiteral("A")}));
        out->AddStockLine(quantity);
        ds::DataSet* d = out->Detail();
        d->edit();
        d->fieldByName(QStringLiteral("PretCuDisc"))->setAsFloat(price);
        d->fieldByName(QStringLiteral("ProcTVA"))->setAsFloat(19);
        d->post();
        confirm(*out);
        return out->CurrentIdDocument();
    }

    // What is left of the product's entries, by batch, and the balance of
    // every account the notes touch, from the raw rows.
    QStringList stock()
    {
        QStringList out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select ET.Lot, ES.CantUV, ET.Cost from _ElemStoc ES "
                                                        "inner join _ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu "
                                                        "and ET.IdElemTran = ES.IdElemTran where ET.IdProdus = %1")
                                             .arg(Product))
                                 .rows)
            out << QStringLiteral("%1 %2 @%3").arg(r[0].toString(), money(r[1]).toString(3), money(r[2]).toString(4));
        out.sort();
        return out;
    }
    static Money money(const QVariant& v)
    {
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
    }
    QMap<QString, Money> balances()
    {
        QMap<QString, Money> out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select A.Symbol, D.DebitValue, 1 from _C_AccountingNoteDetail D "
                                                        "inner join _C_Account A on A.IdAccount = D.IdDebitAccount "
                                                        "union all select A.Symbol, D.CreditValue, -1 "
                                                        "from _C_AccountingNoteDetail D "
                                                        "inner join _C_Account A on A.IdAccount = D.IdCreditAccount"))
                                 .rows) {
            const Money v = money(r[1]);
            out[r[0].toString()] += r[2].toInt() > 0 ? v : Money() - v;
        }
        for (auto it = out.begin(); it != out.end();)
            it = it.value() == Money() ? out.erase(it) : std::next(it);
        return out;
    }

    // A new client-invoice cancellation with the client's work point chosen
    // and, when `pick` is set, that invoice picked from the candidates.
    std::unique_ptr<TFBODocAnulareIesire> newCancellation(int pick)
    {
        auto bo = make<TFBODocAnulareIesire>(QStringLiteral("TFBODocAnulareFacturaClient"));
        bo->AddMaster();
        bo->Master()->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Client);
        bo->Master()->post();
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), WorkPoint)
            << "the client's first work point is chosen";
        if (pick)
            EXPECT_TRUE(choose(*bo, pick));
        return bo;
    }

    std::unique_ptr<TFBODocAnulareIesire> newCancellationWithoutPick() { return newCancellation(0); }

    // "Cautare" with the document picked in the list; false when it is not
    // offered.
    template <class T>
    static bool choose(T& bo, int document)
    {
        bool offered = false;
        ScopedModalHook hook([&](QDialog&) {
            offered = bo.DocumentInitial()->locate(QStringLiteral("IdDocument"), document);
            return offered ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        bo.ChooseInitialDocument();
        return offered;
    }

    // Two sessions at once: `other`, on a connection of its own, does its
    // work inside a transaction and holds it half a second before its
    // commit; meanwhile this session runs `mine`, which must wait for it.
    // Answers the errors of both (empty: none).
    std::pair<QString, QString> race(const std::function<void(pv::db::Connection&)>& other, const std::function<void()>& mine)
    {
        std::atomic<bool> holding{false};
        QString otherError, mineError;
        std::thread second([&] {
            try {
                auto con = database().connect();
                con->beginTrans();
                other(*con);
                holding = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                con->commitTrans();
            } catch (const std::exception& e) {
                otherError = QString::fromUtf8(e.what());
                holding = true;
            }
        });
        while (!holding)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        try {
            mine();
        } catch (const std::exception& e) {
            mineError = QString::fromUtf8(e.what());
        }
        second.join();
        return {otherError, mineError};
    }

    struct Yes {
        QStringList shown;
        ScopedMessageHook hook{[this](const MessageRequest& m) {
            shown << m.text;
            return MessageButton::Yes;
        }};
    };
};

} // namespace pv::test
