#pragma once
// The fixture of the receipt tests: the demo company with a supplier and
// its work point, a stock product, the program started as the
// administrator; supplier invoices written as the invoice screens store
// them (head, invoice rows, lines, line values), confirmed.

#include <gtest/gtest.h>

#include <QDialog>
#include <memory>

#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/documents/BODoc.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "tests/support/StockDocumentFixture.h"

namespace pv::test {

constexpr int Supplier = 9401, SupplierPoint = 9401, Product = 9401, OtherProduct = 9402;

class ReceiptFixture : public StockDocumentFixture {
protected:
    void SetUp() override
    {
        StockDocumentFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsFurnizor, IsActiv) values (%1, 'Furnizor receptii SRL', 1, 1)")
                        .arg(Supplier));
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (%1, %2, 'Sediu', 1)")
                        .arg(SupplierPoint)
                        .arg(Supplier));
        for (int p : {Product, OtherProduct}) {
            con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IsActiv, IsServici, CodProdus, IdTVA) "
                                       "values (%1, 'Cafea receptii %1', 1, 0, 'CR%1', (select min(IdTVA) from _TVA))")
                            .arg(p));
            con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                                       "values (%1, 1, 1)").arg(p));
        }
        startProgram();
    }

    int nextId(const QString& counter)
    {
        db::Params p;
        p.set(QStringLiteral("@Nume"), counter);
        programConnection().callProcedure(QStringLiteral("_GetNextId"), p);
        return p.value(QStringLiteral("@NextId")).toInt();
    }

    // A confirmed supplier invoice of `type` with one line per quantity
    // (product, quantity, price after discount), kept out of stock when
    // `notInStock`. Answers the invoice and fills `lines` with its line ids.
    int invoice(const QList<std::pair<int, double>>& quantities, double price, bool notInStock, QList<int>* lines = nullptr,
                int type = 819, int partner = Supplier, bool confirmed = true)
    {
        auto& con = programConnection();
        const int id = nextId(QStringLiteral("Document"));
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                                   "IdTipTran, IdValuta, IdPartener, IdPunctLucru, NumarDocument, Numar, ValDocument, Curs) "
                                   "values (1, %1, current_date, 0, %5, 702, %2, 1, %3, %4, 'F%1', 'F%1', 0, 1)")
                        .arg(id)
                        .arg(type)
                        .arg(partner)
                        .arg(SupplierPoint)
                        .arg(confirmed ? 1 : 0));
        con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument) values (1, %1)").arg(id));
        con.execute(QStringLiteral("insert into _FacturaIn (IdSpatiu, IdDocument, TermenPlata) values (1, %1, 30)").arg(id));
        for (const auto& q : quantities) {
            const int line = nextId(QStringLiteral("ElemDocument"));
            con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                                       "PretCuDisc, PretFaraDisc, ProcTVA, IdGestiune, Lot, BBD, IsNotStock) values (1, %1, %2, %3, "
                                       "%4, %4, %5, %5, %5, 19, 1, 'L7', '2020-01-01', %6)")
                            .arg(line)
                            .arg(id)
                            .arg(q.first)
                            .arg(q.second)
                            .arg(price)
                            .arg(notInStock ? 1 : 0));
            if (lines)
                lines->append(line);
        }
        return id;
    }

    // The stock the product holds, from the raw rows.
    Money onHand(int product)
    {
        const QVariant v = scalar(QStringLiteral("select coalesce(sum(ES.CantUV), 0) from _ElemStoc ES inner join _ElemTranzactie ET "
                                                 "on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran where ET.IdProdus = %1")
                                      .arg(product));
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
    }

    // Runs `action` answering every question with `answer`; answers the
    // questions asked.
    static QStringList answering(MessageButton answer, const std::function<void()>& action)
    {
        QStringList asked;
        ScopedMessageHook hook([&](const MessageRequest& r) {
            asked << r.text;
            return answer;
        });
        action();
        return asked;
    }
};

} // namespace pv::test
