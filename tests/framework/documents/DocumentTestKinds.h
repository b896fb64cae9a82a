#pragma once
// The fixture of the document tests: the test-only kinds registered, a few
// products, and helpers that make, fill, save and reopen documents the way
// the document forms do.

#include <QAction>
#include <QDate>
#include <QHash>
#include <memory>
#include <vector>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/documents/BODocIn.h"
#include "framework/documents/BODocOut.h"
#include "framework/documents/FStocOut.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "framework/documents/forms/DocumentFormsClasses.h"
#include "framework/documents/forms/FCentreCost.h"
#include "framework/documents/forms/FDoc.h"
#include "platform/db/Connection.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/ScreenTest.h"
#include "shell/ExceptionHook.h"
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace pv::test {

// The screens' "press" (ScreenTest::press) for fixtures that open a screen
// without the main window.
struct ScreenPress : ScreenTest {
    using ScreenTest::press;
};

// The test reception's object: a kind that may be unconfirmed, as the
// kinds whose screens offer "Deconfirmare" are.
class TFBODocTestIn : public TFBODocIn {
    Q_OBJECT
public:
    using TFBODocIn::TFBODocIn;
    void Unconfirm() override { UnconfirmDocument(); }
};

// The test consumption's, delivery note's and transfer's object: an outgoing kind
// that may be unconfirmed.
class TFBODocTestOut : public TFBODocOut {
    Q_OBJECT
public:
    using TFBODocOut::TFBODocOut;
    void Unconfirm() override { UnconfirmDocument(); }
};

class DocumentsDbTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterFrameworkDocumentsClasses();
        RegisterDocumentFormsClasses();
        RescanResources();
        // The test reception's and consumption's screens
        // (TestIntrareForm.xml, TestConsumForm.xml), opened by a command of
        // their own rights key at the level a test asks for.
        RegisterKind(QStringLiteral("TFFDocTestIntrare"), QStringLiteral("TFFDocIn"));
        RegisterKind(QStringLiteral("TFFDocTestConsum"), QStringLiteral("TFFDocOut"));
        RegisterKind(QStringLiteral("TFFDocTestAviz"), QStringLiteral("TFFDocOut"));
        RegisterKind(QStringLiteral("TFFDocTestComanda"), QStringLiteral("TFFDocOut"));
        RegisterKind(QStringLiteral("TFFDocTestTransfer"), QStringLiteral("TFFDocOut"));
        RegisterKind(QStringLiteral("TFFDocTestRetur"), QStringLiteral("TFFDocIn"));
        RegisterKind(QStringLiteral("TFFDocTestAnulare"), QStringLiteral("TFFDocIn"));
        RegisterKind(QStringLiteral("TFFDocTestExpirare"), QStringLiteral("TFFDocOut"));
        RegisterKind(QStringLiteral("TFFDocTestServ"), QStringLiteral("TFFDoc"));
        RegisterKind(QStringLiteral("TFBODocTestServ"), QStringLiteral("TFBODocServ"));
        registerScreenRights();
        RegisterClass<TFBODocTestIn>();
        RegisterKind(QStringLiteral("TFBODocTestIntrare"), QStringLiteral("TFBODocTestIn"));
        RegisterKinds(QStringLiteral("TFBODocIn"), {QStringLiteral("TFBODocTestRetur"),
                                                    QStringLiteral("TFBODocTestAnulare")});
        RegisterClass<TFBODocTestOut>();
        RegisterKinds(QStringLiteral("TFBODocTestOut"), {QStringLiteral("TFBODocTestConsum"), QStringLiteral("TFBODocTestAviz"),
                                                         QStringLiteral("TFBODocTestTransfer")});
        RegisterKinds(QStringLiteral("TFBODocOut"),
                      {QStringLiteral("TFBODocTestComanda"),
                       QStringLiteral("TFBODocTestExpirare"), QStringLiteral("TFBODocTestReturFurnizor")});
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (1, 19)"));
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, PretVanzare, CodProdus) "
                                   "values (10, 'Lapte', 1, 1, 0, 6, 'L10'), (11, 'Paine', 1, 1, 0, 3, 'P11'), "
                                   "(12, 'Consultanta', 1, 1, 1, 100, 'S12')"));
        con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) values (10, 1, 1), (11, 1, 1), (12, 1, 1)"));
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume) values (5, 'Furnizor SRL')"));
    }

    void TearDown() override
    {
        // The screens (and their documents) go with their commands, before
        // the program's connection.
        closeScreens();
        UnregisterDictionaryService(this);
        ProgramDbTest::TearDown();
    }

    // Every test screen closed with its document, as when the program ends.
    void closeScreens()
    {
        m_screens.clear();
        m_screenCommands.clear();
    }

    // The test screens' rights (and the settings as stored) stand for the
    // program's dictionary; again after a test starts a dictionary of its
    // own.
    void registerScreenRights()
    {
        DictionaryService dictionary;
        dictionary.getUserActionRight = [this](int tag) { return tag == ScreenTag || tag == UnconfirmTag ? m_screenRight : -1; };
        dictionary.headOfficeSetting = [] { return 1; };
        dictionary.userId = [] { return 1; };
        dictionary.getInitDef = [this](const QString& name, const QString& def) {
            const QVariant v = programConnection().scalar(QStringLiteral("select Valoare from _Initializari where Nume = :N"),
                                                          db::params({{QStringLiteral("N"), name}}));
            return v.isNull() ? def : v.toString();
        };
        RegisterDictionaryService(this, dictionary);
    }

    // The rights key of the test reception's command.
    static constexpr int ScreenTag = 990101;
    // The rights key of its "Deconfirmare".
    static constexpr int UnconfirmTag = 990102;

    // The test screen of the kind `screen` opened by its command by a user
    // of the rights level, the lists it picks from opened as a kind opens
    // them: the screen (its document living as long as the test).
    TFFDoc* openTestScreen(const QString& screen, int rightsLevel = 2)
    {
        m_screenRight = rightsLevel;
        auto command = std::make_unique<QAction>();
        command->setProperty("Tag", ScreenTag);
        auto* f = qobject_cast<TFFDoc*>(CreateByClassName(screen, command.get(), QStringLiteral("no screen")));
        EXPECT_NE(f, nullptr);
        if (!f)
            return nullptr;
        m_screenCommands.push_back(std::move(command));
        f->show();
        auto* bo = qobject_cast<TFBODocLife*>(f->BO);
        EXPECT_NE(bo, nullptr);
        if (!bo)
            return nullptr;
        for (const char* list : {"qTestPartener", "qTestProdus", "qTestValuta", "qTestGestiune"})
            if (auto* d = bo->Component<ds::DataSet>(QString::fromLatin1(list)))
                d->open();
        m_screens.insert(bo, f);
        return f;
    }

    // A test screen opened, "Adauga" pressed, the date picked and the
    // partner "Furnizor SRL" picked in its box: the new document's object.
    template <class T>
    T* typeNewDocument(const QString& screen, const char* partnerBox, int rightsLevel)
    {
        TFFDoc* f = openTestScreen(screen, rightsLevel);
        if (!f)
            return nullptr;
        ScreenPress::press(f, "acNewMaster");
        EXPECT_TRUE(test::PickDate(f, "edDataDocument", QDate(2026, 3, 10)));
        EXPECT_TRUE(test::Pick(f, partnerBox, QStringLiteral("Furnizor SRL")));
        return qobject_cast<T*>(f->BO);
    }
    // On the test reception's screen.
    TFBODocIn* typeNewReception(int rightsLevel = 2)
    {
        return typeNewDocument<TFBODocIn>(QStringLiteral("TFFDocTestIntrare"), "lcbFurnizor", rightsLevel);
    }
    // On the test consumption note's screen.
    TFBODocOut* typeNewConsumption()
    {
        return typeNewDocument<TFBODocOut>(QStringLiteral("TFFDocTestConsum"), "lcbPartener", 2);
    }

    // On the test order's screen.
    TFBODocOut* typeNewOrder() { return typeNewDocument<TFBODocOut>(QStringLiteral("TFFDocTestComanda"), "lcbPartener", 2); }
    // On the test delivery note's screen.
    TFBODocOut* typeNewDeliveryNote() { return typeNewDocument<TFBODocOut>(QStringLiteral("TFFDocTestAviz"), "lcbPartener", 2); }

    // The screen of a document typed on it.
    TFFDocIn* screenOf(const TFBODocLife& bo) const
    {
        auto* f = qobject_cast<TFFDocIn*>(m_screens.value(&bo));
        EXPECT_NE(f, nullptr) << "the document was not typed on a screen";
        return f;
    }
    // The screen of a document typed on it, of any kind.
    TFFDoc* formOf(const TFBODocLife& bo) const
    {
        TFFDoc* f = m_screens.value(&bo);
        EXPECT_NE(f, nullptr) << "the document was not typed on a screen";
        return f;
    }

    // The lines' "Adauga" on the document's screen: in the stock picker the
    // product's name typed (Enter asks the server), its batch `lot` reached
    // with the arrow keys, `quantity` typed and the picker's "Adauga"
    // clicked (the batch of the responsible person `raft`, when one is
    // named). What the program said.
    QString pickOnScreen(TFBODoc& bo, int product, const QString& lot, double quantity, int raft = 0)
    {
        TFFDoc* f = formOf(bo);
        if (!f)
            return QStringLiteral("no screen");
        if (!f->InDetailView)
            f->GoToDetail();
        test::Said said;
        bool picked = false;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFStocOut*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            d.show();
            test::TypeOver(picker->edProdus(), productName(product));
            picked = test::GoToRow(picker->StockGrid(), "Lot", lot);
            if (picked && raft) {
                ds::DataSet* rows = picker->StockGrid()->dataSource()->dataSet();
                auto here = [&] {
                    return rows->fieldByName(QStringLiteral("Lot"))->asString() == lot
                           && rows->fieldByName(QStringLiteral("IdRaft"))->asInteger() == raft;
                };
                for (int moves = rows->recordCount(); moves > 0 && !here(); --moves)
                    QTest::keyClick(picker->StockGrid(), Qt::Key_Down);
                picked = here();
            }
            EXPECT_TRUE(picked) << "the picker offers no batch " << lot.toStdString();
            if (!picked)
                return int(QDialog::Rejected);
            QTest::keyClick(picker->edCant(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(picker->edCant(), QString::number(quantity, 'g', 12));
            // An error of the click goes to the program's error box, as the
            // application's event handling sends it there.
            try {
                QTest::mouseClick(picker->btnAdauga(), Qt::LeftButton);
            } catch (...) {
                HandleCurrentException();
            }
            return int(QDialog::Rejected);
        });
        test::ScreenPress::press(f, "acAddDetail");
        EXPECT_TRUE(picked) << "no picker";
        return said.lines.join(QLatin1Char('\n'));
    }

    // The lines' "Adauga" on the document's screen, `typed` typed in the
    // stock picker's product box (Enter asks the server): the rows its list
    // shows, in its order, as "product|batch|free"; the picker then left.
    QStringList stockListed(TFBODoc& bo, const QString& typed)
    {
        TFFDoc* f = formOf(bo);
        if (!f)
            return {QStringLiteral("no screen")};
        if (!f->InDetailView)
            f->GoToDetail();
        QStringList listed;
        bool shown = false;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFStocOut*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            shown = true;
            d.show();
            test::TypeOver(picker->edProdus(), typed);
            wdg::DBGrid* grid = picker->StockGrid();
            ds::DataSet* rows = grid->dataSource()->dataSet();
            const ds::Field* product = rows->fieldByName(QStringLiteral("IdProdus"));
            const ds::Field* lot = rows->fieldByName(QStringLiteral("Lot"));
            const ds::Field* free = rows->fieldByName(QStringLiteral("Disponibil"));
            EXPECT_EQ(grid->model()->rowCount(), rows->recordCount());
            for (int row = 0; row < rows->recordCount(); ++row)
                listed << QStringLiteral("%1|%2|%3")
                              .arg(rows->value(row, product).toInt())
                              .arg(rows->value(row, lot).toString())
                              .arg(num(rows->value(row, free)));
            return int(QDialog::Rejected);
        });
        test::ScreenPress::press(f, "acAddDetail");
        EXPECT_TRUE(shown) << "no picker";
        return listed;
    }

    // A line typed on the screen: "Adauga" on the lines, the product picked,
    // quantity, price, discounted price, batch and best-before date typed.
    void typeLine(TFBODocIn& bo, const QString& product, double quantity, double price, const QString& lot,
                  const QDate& bbd)
    {
        TFFDocIn* f = screenOf(bo);
        ASSERT_NE(f, nullptr);
        if (!f->InDetailView)
            f->GoToDetail();
        ScreenPress::press(f, "acAddDetail");
        wdg::DBGrid* grid = f->DBGrid2();
        const int row = grid->currentIndex().row();
        ASSERT_TRUE(test::PickInCell(grid, row, "Produs", product));
        ASSERT_TRUE(test::TypeInCell(grid, row, "CantDoc", QString::number(quantity, 'g', 12)));
        ASSERT_TRUE(test::TypeInCell(grid, row, "PretDoc", QString::number(price, 'g', 12)));
        ASSERT_TRUE(test::TypeInCell(grid, row, "PretCuDisc", QString::number(price, 'g', 12)));
        if (!lot.isNull())
            ASSERT_TRUE(test::TypeInCell(grid, row, "Lot", lot));
        if (bbd.isValid())
            ASSERT_TRUE(test::TypeInCell(grid, row, "BBD", bbd.toString(QStringLiteral("dd.MM.yyyy"))));
        grid->commitEditor();
    }

    // The document `idDocument` entered from the screen's list as a user
    // does: back on the list, "Reciteste" (when `readAgain`), its row
    // clicked and "Vezi Detalii" pressed. False when the screen is not on
    // the document then (an error of the entry goes to the error box).
    bool enterFromList(TFFDoc* f, int idDocument, bool readAgain = true)
    {
        if (f->InDetailView)
            ScreenPress::press(f, "acMasterDetail");
        if (readAgain)
            ScreenPress::press(f, "acReciteste");
        if (!test::ClickRow(f->DBGrid1(), "IdDocument", idDocument))
            return false;
        ScreenPress::press(f, "acMasterDetail");
        return f->InDetailView;
    }

    // The grid's right-click menu opened on its current row and `item`
    // clicked in it.
    static void chooseInGridMenu(TFFDoc* f, wdg::DBGrid* grid, QAction* item)
    {
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, test::InsideRow(grid, qMax(0, grid->currentIndex().row())));
        QMenu* menu = f->popExcel();
        ASSERT_TRUE(menu->isVisible()) << "no menu on the grid";
        ASSERT_TRUE(item->isVisible()) << item->text().toStdString() << " is not offered";
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QCoreApplication::processEvents();
    }

    // Text typed over a head box of the document's screen.
    bool typeHead(TFBODocLife& bo, const char* box, const QString& text)
    {
        TFFDocIn* f = screenOf(bo);
        auto* line = f ? f->findChild<QLineEdit*>(QString::fromLatin1(box)) : nullptr;
        EXPECT_TRUE(line && !line->isReadOnly()) << box << " takes no typing";
        return line && !line->isReadOnly() && test::Type(f, box, text);
    }

    // "Centru cost" pressed on the document's screen for its current line:
    // the window "Centre de cost" driven by `inside`, then closed with OK.
    void pressCostCentres(TFBODoc& bo, const std::function<void(TFFCentreCost&)>& inside)
    {
        TFFDoc* f = formOf(bo);
        ASSERT_NE(f, nullptr);
        f->DBGrid2()->commitEditor();
        int shown = 0;
        ScopedModalHook hook([&](QDialog& d) {
            auto* w = qobject_cast<TFFCentreCost*>(&d);
            if (!w)
                return int(QDialog::Rejected);
            ++shown;
            d.show();
            inside(*w);
            return int(QDialog::Accepted);
        });
        ScreenPress::press(f, "acCentruCost");
        EXPECT_EQ(shown, 1) << "the cost-centre window";
    }

    // "Confirmat" ticked on the screen and "Salveaza" pressed.
    void pressConfirm(TFBODocLife& bo)
    {
        TFFDoc* f = formOf(bo);
        ASSERT_NE(f, nullptr);
        f->DBGrid2()->commitEditor();
        ASSERT_TRUE(test::Click(f, "chkConfirmat"));
        ScreenPress::press(f, "acSalveaza");
    }

    // "Salveaza" pressed on the document's screen.
    void pressSave(TFBODocLife& bo)
    {
        TFFDoc* f = formOf(bo);
        ASSERT_NE(f, nullptr);
        f->DBGrid2()->commitEditor();
        ScreenPress::press(f, "acSalveaza");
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

    // Confirms the document on its page and saves it.
    template <class T>
    static void confirm(T& bo)
    {
        bo.Master()->edit();
        bo.Master()->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        bo.Master()->post();
        bo.Save();
    }

    // A product's name, as the screen's product list shows it.
    QString productName(int product)
    {
        return programConnection().scalar(QStringLiteral("select Nume from _Produs where IdProdus = %1").arg(product)).toString();
    }

    // Puts stock in through a reception typed and confirmed on the test
    // reception's screen (at 2.50 a unit).
    void receiveOnScreen(const QList<std::tuple<int, double, QString, QDate>>& lines)
    {
        TFBODocIn* in = typeNewReception();
        ASSERT_NE(in, nullptr);
        for (const auto& [product, quantity, lot, bbd] : lines)
            typeLine(*in, productName(product), quantity, 2.5, lot, bbd);
        pressConfirm(*in);
        ASSERT_EQ(in->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1) << "the reception was not confirmed";
    }

    // Free quantity of a product's batch as the picker shows it, opened
    // with the lines' "Adauga" on the document's screen.
    double available(TFBODocOut& bo, int product, const QString& lot)
    {
        double free = 0;
        for (const QString& row : stockListed(bo, QStringLiteral("%")))
            if (row.section(QLatin1Char('|'), 0, 1) == QStringLiteral("%1|%2").arg(product).arg(lot))
                free += row.section(QLatin1Char('|'), 2).toDouble();
        return free;
    }

    QVariant scalar(const QString& sql) { return programConnection().scalar(sql); }

    std::vector<std::unique_ptr<QAction>> m_screenCommands;
    QHash<const TFBODocLife*, TFFDoc*> m_screens;
    int m_screenRight = 2;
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
