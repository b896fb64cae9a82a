#pragma once
// The fixture of the card screens: the demo company (with its demo cards)
// as the administrator, a fixed-asset product and a store, the card screen
// opened from its command and shown, and the steps a user takes on it.

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>

#include "assets/cards/BOFisaMF.h"
#include "assets/cards/CardDialogs.h"
#include "assets/cards/CardConstants.h"
#include "assets/cards/FFisaMF.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/StockDocumentFixture.h"
#include "tests/support/UserInput.h"

namespace pv::test {

constexpr int AssetProduct = 9501, AssetStore = 9501, AssetSupplier = 9501;
inline const char* const AssetSupplierName = "Aparatura Industriala SRL";

class CardFixture : public StockDocumentFixture {
protected:
    void SetUp() override
    {
        StockDocumentFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        RescanResources();
        RegisterKind(QStringLiteral("TFBODocTestReceptieMF"), QStringLiteral("TFBODocIn"));
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (%1, 'Depozit mijloace fixe')").arg(AssetStore));
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IsActiv, IsServici, IsMijlocFix, CodProdus) "
                                   "values (%1, 'Strung CNC', 1, 0, 1, 'MF1')").arg(AssetProduct));
        con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                                   "values (%1, 1, 1)").arg(AssetProduct));
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsFurnizor, IsClient, IsActiv) values (%1, '%2', 1, 0, 1)")
                        .arg(AssetSupplier)
                        .arg(QLatin1String(AssetSupplierName)));
        startProgram();
    }

    // The card screen of `action`, shown as the user sees it.
    TFFFisaMF* openCards(const char* action = "acFisaMF")
    {
        TFFFisaMF* f = nullptr;
        {
            // A screen that does not open says why.
            Said said;
            f = openScreen<TFFFisaMF>(QString::fromLatin1(action));
            EXPECT_NE(f, nullptr) << said.text();
        }
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }

    // A card written as the card screen stores it: the card and its
    // history row, of 12,000.00 over `months`, from 31.01.2026.
    int insertCard(const QString& name, int state, int months, int depreciationType = 0, int inventoryObject = 0)
    {
        auto& con = programConnection();
        const int card = nextId(QStringLiteral("_FisaMF"));
        const int history = nextId(QStringLiteral("_MF_FisaIstoric"));
        for (const char* table : {"_MF_FisaIstoric", "_MF_Fisa"})
            con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdFisaMF, IdFisaIstoric, Denumire, IdStare, ProcentUzura, "
                                       "IsObiectInventar, DurataFunc, DurataReala, DateBeginAmort, EnterValue, InitialValue, "
                                       "CurrentValue, Cant, IdTipAmortizare) values (1, %2, %3, '%4', %5, 0, %8, %6, %6, "
                                       "'2026-01-31', 12000, 12000, 12000, 1, %7)")
                            .arg(QString::fromLatin1(table))
                            .arg(card)
                            .arg(history)
                            .arg(name)
                            .arg(state)
                            .arg(months)
                            .arg(depreciationType ? QString::number(depreciationType) : QStringLiteral("null"))
                            .arg(inventoryObject));
        return card;
    }

    int nextId(const QString& counter)
    {
        db::Params p;
        p.set(QStringLiteral("@Nume"), counter);
        programConnection().callProcedure(QStringLiteral("_GetNextId"), p);
        return p.value(QStringLiteral("@NextId")).toInt();
    }

    // Re-reads the list ("Reciteste"), clicks the card's row and enters it
    // ("Vezi Detalii"); false when the screen stayed on the list.
    static bool enterCard(TFFFisaMF* f, int card)
    {
        if (f->InDetailView)
            ClickAction(f, "acMasterDetail");
        ClickAction(f, "acReciteste");
        if (!ClickRow(f->DBGrid1(), "IdFisaMF", card)) {
            ADD_FAILURE() << "card " << card << " is not listed";
            return false;
        }
        ClickAction(f, "acMasterDetail");
        return f->InDetailView;
    }

    struct Shown {
        QList<QDate> dates;
        QList<Money> amounts;
        QString proposedStart, proposedMonths;
        QStringList said;
        bool commandShown = false;
    };

    // Opens "Amortizare" of the card, picks `method` (when given), presses
    // "Generare amortizare" and, in the start-month dialog, types `months`;
    // what the window showed.
    Shown generate(TFFFisaMF* f, const char* method, int months)
    {
        Shown shown;
        Said said;
        ScopedModalHook hook([&](QDialog& d) {
            if (auto* input = qobject_cast<TFFInputAmortizare*>(&d)) {
                shown.proposedStart = input->StartMonth()->text();
                shown.proposedMonths = input->MonthsLeft()->text();
                Type(input, "edLuniRamase", QString::number(months));
                Click(input, "btnGenerare");
                return d.result();
            }
            auto* w = qobject_cast<TFFAmortizare*>(&d);
            if (!w)
                return int(QDialog::Rejected);
            auto* button = w->findChild<QPushButton*>(QStringLiteral("btnGenerare"));
            shown.commandShown = button && button->isVisibleTo(w);
            if (method && shown.commandShown) {
                Pick(w, "cbTipAmortizare", QString::fromLatin1(method));
                Click(w, "btnGenerare");
            }
            ds::DataSet* rows = w->Grid()->dataSet();
            for (rows->first(); !rows->eof(); rows->next()) {
                shown.dates << rows->fieldByName(QStringLiteral("Data"))->asDate();
                shown.amounts << rows->fieldByName(QStringLiteral("Amortizare"))->asMoney();
            }
            Click(w, "btnInchide");
            return d.result();
        });
        Click(f, "btnAmortizare");
        shown.said = said.lines;
        return shown;
    }

    // Takes or gives back a card's lock from another session.
    static QString lockAs(db::Connection& con, int card, int isLock, const QString& user)
    {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocument"), card);
        p.set(QStringLiteral("@IsLock"), isLock);
        p.set(QStringLiteral("@IdTipDocument"), assets::CardLockType);
        p.set(QStringLiteral("@Utilizator"), user);
        const db::ResultSet rows = con.callProcedure(QStringLiteral("_LockDocument"), p);
        return rows.isEmpty() ? QString() : rows.rows[0][0].toString();
    }
};

} // namespace pv::test
