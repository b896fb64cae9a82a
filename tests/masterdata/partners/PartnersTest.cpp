// The partners on the demo company, both engines: the fiscal-code and IBAN
// checks, what a save adds to a new partner, the card's own county and town
// lists, and the card's rights when another screen opens it.
#include <gtest/gtest.h>

#include <QAction>
#include <QMap>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBaseForm.h"
#include "masterdata/partners/BOPartener.h"
#include "masterdata/partners/FPartener.h"
#include "masterdata/partners/FPartenerDialogs.h"
#include "masterdata/partners/FiscalCode.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

// IsValidFiscalCode answers yes or no and takes the code as typed, with blanks, either case and an
// optional RO prefix. By the usual rule the digits before the last are weighted 7 5 3 2 1 7 5 3 2,
// aligned to the right, and ten times the sum modulo 11 must give the last digit. For 14399840 the
// sum is 154, 1540 modulo 11 is 0, and 0 closes the code, so 14399841 fails. For 1590082 the sum
// is 86 and 860 modulo 11 is 2.
TEST(FiscalCode, CheckDigitLengthAndCharacters)
{
    const struct {
        const char* code;
        bool valid;
    } cases[] = {
        {"14399840", true},     {"RO14399840", true}, {"ro 1439 9840", true}, {"1590082", true},
        {"14399841", false},    // wrong check digit
        {"RO14399842", false},  // wrong check digit behind the prefix
        {"1", false},           // too short to hold a check digit
        {"123456789012", false}, // longer than ten digits
        {"14A99840", false},    // a letter among the digits
        {"RO", false},          {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidFiscalCode(QString::fromLatin1(c.code)), c.valid) << c.code;
    // The normalized form is the bare number: prefix, blanks (a tab too) and leading zeros go, so
    // differently typed codes can be compared. StoredFiscalCode, tested below, keeps the prefix
    // instead.
    EXPECT_EQ(NormalizedFiscalCode(QStringLiteral(" ro14399840 ")), QStringLiteral("14399840"));
    EXPECT_EQ(NormalizedFiscalCode(QStringLiteral("RO\t0014399840")), QStringLiteral("14399840"));
    // Leading zeros do not spoil a code: 0014399840 is judged as 14399840.
    EXPECT_TRUE(IsValidFiscalCode(QStringLiteral("0014399840")));
    // The checking variant reports a bad code by throwing where IsValidFiscalCode returns false.
    EXPECT_THROW(CheckFiscalCode(QStringLiteral("14399841")), EQivException);
}

// A partner's code is kept in one form whatever way it was typed; a
// foreign code only loses its blanks.
TEST(FiscalCode, TheStoredFormHasNoBlanksNoLeadingZerosAndACapitalPrefix)
{
    // The stored form is only a matter of writing, not of validity: the 13-digit CNP is longer
    // than IsValidFiscalCode accepts and still comes back whole, and an empty code stays empty.
    // The foreign flag decides the rest: with it, ro14399840 keeps its small letters and
    // BE0123456789 its zero. The literal with the non-breaking space is cut in two because the
    // digits after \xA0 would otherwise be read as part of the hex escape.
    const struct {
        const char* typed;
        bool foreign;
        const char* stored;
    } cases[] = {
        {" ro 14399840 ", false, "RO14399840"},
        {"Ro\t0014399840", false, "RO14399840"},
        {"rO14 399 840", false, "RO14399840"},
        {"0014399840", false, "14399840"},
        {"14\xC2\xA0" "399840", false, "14399840"}, // a non-breaking space
        {"1800101020012", false, "1800101020012"},  // a person's CNP
        {"14399840", false, "14399840"},
        {"", false, ""},
        {"DE 811 234 567", true, "DE811234567"},
        {"BE 0123 456 789", true, "BE0123456789"},  // its zero stays
        {"ro14399840", true, "ro14399840"},
    };
    // The typed text is decoded as UTF-8, so the two bytes C2 A0 arrive as one non-breaking space;
    // Latin-1 would turn them into two characters.
    for (const auto& c : cases)
        EXPECT_EQ(StoredFiscalCode(QString::fromUtf8(c.typed), c.foreign), QString::fromUtf8(c.stored)) << c.typed;
}

// Shared ground of the card tests. They work on the card's business object (BOPartener) and its
// data sets rather than on the editors, and compare with the rows read back from the database by
// rows() and scalar().
class PartnersTest : public pv::test::ScreenTest {
protected:
    // Opens the partners' screen and hands back its form. The check inside is an EXPECT because a
    // gtest ASSERT cannot be used in a function that returns a value, so a failed opening returns
    // null and each caller asserts on it.
    TFFPartener* openCard()
    {
        QStringList messages;
        TFFPartener* f = nullptr;
        {
            // Messages raised while the screen opens are answered Ok and kept for the failure
            // text. The hook ends with this block, so later questions reach the hook of the test
            // itself.
            ScopedMessageHook hook([&](const MessageRequest& r) {
                messages << r.text;
                return MessageButton::Ok;
            });
            f = openScreen<TFFPartener>(QStringLiteral("acPartener"));
        }
        EXPECT_NE(f, nullptr) << messages.join(QLatin1Char('\n')).toStdString() << modals.join(QLatin1Char(',')).toStdString();
        return f;
    }
    static ds::Field* F(ds::DataSet* d, const char* n) { return d->fieldByName(QString::fromLatin1(n)); }
    // Turns the outcome of a save into one comparable text: empty when it went through, "<abort>"
    // when it was broken off silently, else the error's message. EAbort has to be caught first, or
    // the general handler could take it and the silent end would look like an ordinary error.
    static QString saveMessage(TFBO* bo)
    {
        try {
            bo->Save();
        } catch (const EAbort&) {
            return QStringLiteral("<abort>");
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
};

TEST_P(PartnersTest, TheListShowsVisiblePartnersWithTheirFirstBankAccount)
{
    // Set before the card opens, so the list's first reading already meets the hidden partner. A
    // state of -1 hides a partner; 0 is merely inactive and stays listed.
    programConnection().execute(QStringLiteral("update _Firma set IsActiv = -1 where IdFirma = 1002"));
    TFFPartener* f = openCard();
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->BOPartener()->Master();
    ASSERT_TRUE(m->isActive());
    EXPECT_GE(m->recordCount(), 30);
    EXPECT_FALSE(m->locate(QStringLiteral("IdFirma"), 1002));
    ASSERT_TRUE(m->locate(QStringLiteral("IdFirma"), 1001));
    EXPECT_TRUE(F(m, "NrCont")->asString().startsWith(QLatin1String("RO")));
    EXPECT_EQ(F(m, "Banca")->asString(), QStringLiteral("Banca Transilvania"));
    EXPECT_EQ(F(m, "IsActiv1")->displayText(), QStringLiteral("Activ"));

    // Opened by its id, an invisible partner shows all the same.
    f->OpenDocument(0, 1002);
    // One row, not a position in the longer list: opening by id reads that partner alone, and the
    // list's condition on IsActiv does not apply.
    ASSERT_EQ(m->recordCount(), 1);
    EXPECT_EQ(F(m, "IdFirma")->asInteger(), 1002);
}

// The list's first bank account of every partner against the test's own
// choice from the raw rows (the default account, else the newest), after
// the accounts were changed by the card, by a merge of partners, in place,
// by a delete, and before their partner row was written.
TEST_P(PartnersTest, TheListsFirstBankAccountFollowsEveryKindOfChange)
{
    // The changes are made first, each by a different route, then the list is read again and
    // compared row by row with a choice worked out here from _ContBanca.
    TFFPartener* f = openCard();
    ASSERT_NE(f, nullptr);
    TFBOPartener* bo = f->BOPartener();
    db::Connection& con = programConnection();
    ds::DataSet* list = bo->Master();
    ASSERT_TRUE(list->locate(QStringLiteral("IdFirma"), 1001));
    f->acMasterDetail()->trigger();
    // The accounts of the current partner are read before the append, so the new row joins the set
    // that belongs to 1001.
    bo->RefreshBankAccounts();
    ds::DataSet* c = bo->Conturi();
    c->append();
    F(c, "NrCont")->setValue(QStringLiteral("RO49AAAA1B31007593840000"));
    F(c, "IdBanca")->setValue(2);
    F(c, "IdValuta")->setValue(1);
    F(c, "IsImplicit")->setValue(1);
    c->post();
    f->acSalveaza()->trigger();
    // Nothing may stay pending here: the card has to be back on its list before the rows are
    // changed behind it.
    EXPECT_FALSE(bo->HasChanges());
    f->acMasterDetail()->trigger(); // back to the list

    // Both partners are picked before the 9000x rows are added; afterwards max(IdFirma) would give
    // 90002, the partner about to be merged away.
    const int deleted = scalar(QStringLiteral("select min(IdFirma) from _ContBanca where IdFirma > 1001")).toInt();
    const int edited = scalar(QStringLiteral("select max(IdFirma) from _ContBanca")).toInt();
    // Were they the same partner, the delete and the update would hit the same accounts and one
    // kind of change would go untested.
    ASSERT_NE(deleted, edited);
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsActiv) values (90002, 'Sursa', 1)"));
    // The accounts of 90001 are written before the partner itself, which follows in the next
    // statement. Neither is a default, so the higher id, 90012, has to win. The one account of
    // 90002 is a default and goes to 1001 with the merge.
    con.execute(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, NrCont, IsImplicit) values "
                               "(90021, 90002, 3, 'RO02SURSA', 1), (90011, 90001, 4, 'RO01VECHI', 0), "
                               "(90012, 90001, 5, 'RO01NOU', 0)"));
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsActiv) values (90001, 'Conturi inainte', 1)"));
    {
        // The merge runs straight through the database procedure, without the card. Partner 1001
        // then holds two default accounts, the card's and 90021, which makes the id the deciding
        // factor.
        db::TransactionScope tran(con);
        db::Params p;
        p.set(QStringLiteral("@IdPartenerSource"), 90002);
        p.set(QStringLiteral("@IdPartenerDest"), 1001);
        con.callProcedure(QStringLiteral("_DoPartnerMerge"), p);
        tran.commit();
    }
    // Removes the newest account only. If the partner had no other, the list must show both
    // columns empty, which the comparison below covers.
    con.execute(QStringLiteral("delete from _ContBanca where IdContBanca = (select max(IdContBanca) from _ContBanca "
                               "where IdFirma = %1)").arg(deleted));
    // 1 - IsImplicit swaps 0 and 1, so defaults become ordinary accounts and the reverse, and the
    // bank changes in the same statement. The first account may change without a row being added
    // or removed.
    con.execute(QStringLiteral("update _ContBanca set IsImplicit = 1 - IsImplicit, IdBanca = 4 where IdFirma = %1").arg(edited));
    f->acReciteste()->trigger();

    // Each partner's first account, chosen from the raw rows.
    QMap<int, QString> banks;
    // rows() gives each record as one text with bars between the columns. Taking everything after
    // the first bar keeps a bank name whole even if it holds a bar itself.
    for (const QString& r : rows(QStringLiteral("select IdBanca, Nume from _Banca")))
        banks[r.section(QLatin1Char('|'), 0, 0).toInt()] = r.section(QLatin1Char('|'), 1);
    struct Account {
        // The starting flag of -1 lies below both real values, so the first account read for a
        // partner replaces the placeholder even when it is not a default.
        int id = 0, implicit = -1;
        QString number, bank;
    };
    QMap<int, Account> first;
    for (const QString& r : rows(QStringLiteral("select IdFirma, IdContBanca, IsImplicit, NrCont, IdBanca from _ContBanca"))) {
        const QStringList v = r.split(QLatin1Char('|'));
        const Account a{v[1].toInt(), v[2].toInt(), v[3], banks.value(v[4].toInt())};
        Account& f0 = first[v[0].toInt()];
        // Default flag first, then the higher id, whatever order the rows come in. For 90001,
        // account 90011 with flag 0 beats the placeholder's -1, and 90012 then wins on its id;
        // read the other way round, 90012 simply stays.
        if (a.implicit > f0.implicit || (a.implicit == f0.implicit && a.id > f0.id))
            f0 = a;
    }
    QStringList wrong;
    for (list->first(); !list->eof(); list->next()) {
        const int partner = F(list, "IdFirma")->asInteger();
        const QString shown = F(list, "NrCont")->asString() + QLatin1Char('|') + F(list, "Banca")->asString();
        // A partner without accounts is not in the map; value() then gives an empty Account, and
        // the expected text is a lone bar, matching two empty fields.
        const QString expected = first.value(partner).number + QLatin1Char('|') + first.value(partner).bank;
        if (shown != expected)
            wrong << QStringLiteral("%1: %2 (stored %3)").arg(partner).arg(shown, expected);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    // The loop judges only the rows the list has, so an empty or shortened list would pass it. The
    // count closes that gap.
    EXPECT_EQ(list->recordCount(), scalar(QStringLiteral("select count(*) from _Firma where IsActiv >= 0")).toInt());
    // The changes the comparison stands on did happen.
    EXPECT_EQ(first.value(1001).number, QStringLiteral("RO02SURSA")); // the merged default, newer than the card's
    EXPECT_EQ(first.value(90001).number, QStringLiteral("RO01NOU"));
    // The account added by the card is still there, so 90021 was shown because it won the choice,
    // not because it was alone.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ContBanca where IdFirma = 1001 and NrCont = "
                                    "'RO49AAAA1B31007593840000'")).toInt(), 1);
}

TEST_P(PartnersTest, ANewSupplierGetsOneWorkPointAndSupplierTermsAtTheSave)
{
    TFFPartener* f = openCard();
    ASSERT_NE(f, nullptr);
    TFBOPartener* bo = f->BOPartener();
    ds::DataSet* m = bo->Master();
    // The defaults are checked before any field is set, as they come from the adding itself.
    bo->AddMaster();
    EXPECT_EQ(F(m, "IdTara")->asInteger(), 2);
    EXPECT_EQ(F(m, "IsActiv")->asInteger(), 1);
    F(m, "Nume")->setValue(QStringLiteral("Furnizor Nou SRL"));
    F(m, "CodFiscal")->setValue(QStringLiteral("RO14399840"));
    F(m, "Adresa")->setValue(QStringLiteral("Str. Noua 1"));
    F(m, "Email")->setValue(QStringLiteral("x@example.ro"));
    F(m, "IsFurnizor")->setValue(1);
    // The new partner already has its key before the save; it is taken here to find the written
    // rows afterwards.
    const int id = F(m, "IdFirma")->asInteger();
    EXPECT_EQ(saveMessage(bo), QString());
    // The work point takes the partner's name and street but not its e-mail: coalesce turns the
    // null into "-", the third part of the expected row. Comparing the whole list also proves that
    // exactly one was made.
    EXPECT_EQ(rows(QStringLiteral("select P.Nume, A.Adresa, coalesce(A.Email, '-'), P.IdSpatiu from _PunctLucru P "
                                  "join _Adresa A on A.IdAdresa = P.IdAdresa where P.IdFirma = %1")
                       .arg(id)),
              QStringList{QStringLiteral("Furnizor Nou SRL|Str. Noua 1|-|1")});
    EXPECT_EQ(rows(QStringLiteral("select ProcDisc, TermenPlata from _Furnizor where IdFirma = %1").arg(id)).size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select TermenPlata from _Furnizor where IdFirma = %1").arg(id)).toInt(), 0);
    // The e-mail did reach the partner's own address, so its absence from the work point is no
    // sign of a lost value.
    EXPECT_EQ(scalar(QStringLiteral("select A.Email from _Firma F join _Adresa A on A.IdAdresa = F.IdAdresa "
                                    "where F.IdFirma = %1").arg(id)).toString(),
              QStringLiteral("x@example.ro"));

    // A foreign supplier needs its kind of foreign supplier.
    m->edit();
    F(m, "IsExtern")->setValue(1);
    EXPECT_EQ(saveMessage(bo), QStringLiteral("Introduceti tipul de furnizor extern!"));
    // The refused save leaves the edit pending; it is dropped without a question so that the test
    // ends with nothing unsaved.
    bo->CancelChangesWithoutQuestion();
}

TEST_P(PartnersTest, FiscalCodesAndBankAccountsAreCheckedAndInactivePartnersAsked)
{
    QStringList messages;
    // The hook holds this variable by reference, so assigning to it later changes the reply to the
    // questions that follow.
    MessageButton answer = MessageButton::No;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return answer;
    });
    TFFPartener* f = openCard();
    ASSERT_NE(f, nullptr);
    TFBOPartener* bo = f->BOPartener();
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->locate(QStringLiteral("IdFirma"), 1001));
    const QString before = F(m, "CodFiscal")->asString();

    m->edit();
    F(m, "CodFiscal")->setValue(QStringLiteral("RO14399841"));
    // The refusal comes from the save, not from setting the field, which took the wrong code
    // without complaint. The old code is then put back so that it does not block the saves below.
    EXPECT_EQ(saveMessage(bo), QStringLiteral("Codul fiscal nu este valid!"));
    F(m, "CodFiscal")->setValue(before);
    m->post();

    bo->RefreshBankAccounts();
    ds::DataSet* c = bo->Conturi();
    c->append();
    // A wrong check pair is asked about; "No" keeps the value out.
    EXPECT_THROW(F(c, "NrCont")->setValue(QStringLiteral("RO48AAAA1B31007593840000")), EAbort);
    EXPECT_TRUE(messages.last().contains(QLatin1String("IBAN"), Qt::CaseInsensitive)
                || messages.last().contains(QLatin1String("cont"), Qt::CaseInsensitive))
        << messages.last().toStdString();
    F(c, "NrCont")->setValue(QStringLiteral("RO49AAAA1B31007593840000"));
    // A refused post leaves the row open for editing, so the bank and then the currency can be
    // filled in on the same row and posted again.
    EXPECT_THROW(c->post(), EQivException); // no bank
    F(c, "IdBanca")->setValue(1);
    EXPECT_THROW(c->post(), EQivException); // no currency
    F(c, "IdValuta")->setValue(1);
    c->post();

    // An inactive partner is asked about: "No" keeps everything unsaved.
    m->edit();
    F(m, "IsActiv")->setValue(0);
    // Cleared so that the comparison below sees only what this save asks, once and with exactly
    // this text.
    messages.clear();
    EXPECT_EQ(saveMessage(bo), QStringLiteral("<abort>"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Partenerul nu este activ! Doriti sa continuati?")});
    // The posted account has so far lived only in the data set: the table still holds the demo's
    // single row. After "Yes" the same save writes both the account and the partner's new state.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ContBanca where IdFirma = 1001")).toInt(), 1);
    answer = MessageButton::Yes;
    EXPECT_EQ(saveMessage(bo), QString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ContBanca where IdFirma = 1001")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select IsActiv from _Firma where IdFirma = 1001")).toInt(), 0);
}

TEST_P(PartnersTest, ASharedFiscalCodeIsShownAndStillSaved)
{
    TFFPartener* f = openCard();
    ASSERT_NE(f, nullptr);
    TFBOPartener* bo = f->BOPartener();
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->locate(QStringLiteral("IdFirma"), 1002));
    const QString other = scalar(QStringLiteral("select CodFiscal from _Firma where IdFirma = 1001")).toString();
    m->edit();
    F(m, "CodFiscal")->setValue(other);
    QStringList shown;
    // Stands in for the user at the viewer that lists the partners sharing the code. Its 0 equals
    // QDialog::Rejected, so the save must go on however the viewer is closed.
    ScopedModalHook viewer([&](QDialog& d) {
        shown << d.windowTitle();
        return 0;
    });
    EXPECT_EQ(saveMessage(bo), QString());
    EXPECT_EQ(shown, QStringList{QStringLiteral("!! Exista partener cu acelasi cod fiscal (cu acelasi numar)!!")});
    EXPECT_EQ(scalar(QStringLiteral("select CodFiscal from _Firma where IdFirma = 1002")).toString(), other);
}

TEST_P(PartnersTest, CountyAndTownListsAreTheCardsOwn)
{
    TFFPartener* f = openCard();
    ASSERT_NE(f, nullptr);
    TFBOPartener* bo = f->BOPartener();
    auto* shared = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Judet")));
    ASSERT_NE(shared, nullptr);
    // The shared list may not have been opened yet; its full count is needed as the measure for
    // the checks below.
    if (!shared->isActive())
        shared->open();
    const int all = shared->recordCount();
    ASSERT_GE(all, 42);

    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->locate(QStringLiteral("IdFirma"), 1001));
    bo->FilterCounties();
    EXPECT_EQ(bo->qJudetCard()->recordCount(), all); // every county is Romanian
    m->edit();
    F(m, "IdTara")->setValue(4);                      // Germany: no county in the demo
    // The change of country alone empties the county and narrows the list; no call to
    // FilterCounties stands in between.
    EXPECT_TRUE(F(m, "IdJudet")->isNull());
    EXPECT_EQ(bo->qJudetCard()->recordCount(), 0);
    F(m, "IdTara")->clear();
    EXPECT_EQ(bo->qJudetCard()->recordCount(), 0);    // no country: no county
    F(m, "IdTara")->setValue(2);
    F(m, "IdJudet")->setValue(2);
    // The towns are filtered by an explicit call once the county is set; county 2 has a single
    // town in the demo data.
    bo->FilterTowns();
    EXPECT_EQ(bo->qOrasCard()->recordCount(), 1);
    // What other screens read stays whole.
    EXPECT_FALSE(shared->filtered() && !shared->filter().isEmpty());
    // The same count as at the start: the filters above worked on the card's own data sets and
    // left the shared one alone.
    EXPECT_EQ(shared->recordCount(), all);
    bo->CancelChangesWithoutQuestion();
}

TEST_P(PartnersTest, TheCardOpenedFromAnotherScreenKeepsThePartnersRight)
{
    addUser(7, QStringLiteral("Operator"));
    // The two rights differ on purpose: view on partners, full on counties. If the card took over
    // its owner's level it would show 2 instead of 0.
    setRight(QStringLiteral("acPartener"), pv::test::Right::View, 7);
    setRight(QStringLiteral("acJudet"), pv::test::Right::Full, 7);
    startProgram(7);
    TFFBaseForm* other = openScreenForm(QStringLiteral("acJudet"));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->RightsLevel, 2);

    auto* card = CreateByClassName<TFFPartener>(QStringLiteral("TFFPartener"), other, QString());
    ASSERT_NE(card, nullptr);
    // The order matters: the card is created with its owner, then constructed, and only then
    // opened on a document. The levels are read after that.
    card->Construct();
    card->OpenDocument(0, 1001);
    EXPECT_EQ(card->RightsLevel, 0);
    EXPECT_EQ(card->BO->RightsLevel(), 0);
    auto* name = card->findChild<QWidget*>(QStringLiteral("edtNume"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->property("readOnly").toBool());
    delete card;

    // With the right to change partners the same card is editable.
    setRight(QStringLiteral("acPartener"), pv::test::Right::Modify, 7);
    // The program is started again so that the changed right takes effect, and the owner screen is
    // fetched anew for the second card.
    startProgram(7);
    other = openScreenForm(QStringLiteral("acJudet"));
    card = CreateByClassName<TFFPartener>(QStringLiteral("TFFPartener"), other, QString());
    card->Construct();
    card->OpenDocument(0, 1001);
    EXPECT_EQ(card->RightsLevel, 1);
    EXPECT_FALSE(card->findChild<QWidget*>(QStringLiteral("edtNume"))->property("readOnly").toBool());
    // The record page shows that partner's own work points and accounts.
    for (const char* grid : {"DBGridPuncteLucru", "DBGridConturi"}) {
        // Each grid's data set must hold the one row of partner 1001, so the detail sets follow
        // the document opened by id.
        auto* g = card->findChild<wdg::DBGrid*>(QString::fromLatin1(grid));
        ASSERT_NE(g, nullptr) << grid;
        ds::DataSet* d = g->dataSource()->dataSet();
        ASSERT_EQ(d->recordCount(), 1) << grid;
        EXPECT_EQ(d->fieldByName(QStringLiteral("IdFirma"))->asInteger(), 1001) << grid;
    }
    delete card;
}

// Partners are head-office data: at another installation the card is
// read-only, except for the multiple payment, which gets the whole card
// editable as long as the user may change partners.
TEST_P(PartnersTest, TheMultiplePaymentGetsTheWholeCardEditable)
{
    setHeadOffice(pv::test::HeadOffice::No);
    addUser(7, QStringLiteral("Operator"));
    setRight(QStringLiteral("acJudet"), pv::test::Right::Full, 7);
    // Editable takes both conditions: the multiple payment as owner and the right to modify
    // partners. The second case drops the first, the third drops the second.
    const struct {
        bool payment; // owned by the multiple payment, else by another screen
        pv::test::Right right;
        bool editable;
    } cases[] = {
        {true, pv::test::Right::Modify, true},
        {false, pv::test::Right::Modify, false},
        {true, pv::test::Right::View, false},
    };
    for (const auto& c : cases) {
        setRight(QStringLiteral("acPartener"), c.right, 7);
        startProgram(7);
        // The payments' multiple-payment screen: the card goes by its
        // owner's class.
        std::unique_ptr<TFFBaseForm> payment(CreateByClassName<TFFBaseForm>(QStringLiteral("TFFPlataMultipla"), nullptr, QString()));
        ASSERT_NE(payment, nullptr);
        // Level 2 in every case, also in the one where the card must stay read-only: what counts
        // is the user's right on partners, not the owner's level.
        payment->RightsLevel = 2; // the payments' own right
        QObject* owner = c.payment ? static_cast<QObject*>(payment.get()) : openScreenForm(QStringLiteral("acJudet"));
        ASSERT_NE(owner, nullptr);
        auto* card = CreateByClassName<TFFPartener>(QStringLiteral("TFFPartener"), owner, QString());
        ASSERT_NE(card, nullptr);
        card->Construct();
        card->OpenDocument(0, 1001);
        card->show();
        for (const char* name : {"edtNume", "DBGridConturi"}) {
            auto* w = card->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(w, nullptr) << name;
            EXPECT_EQ(!w->property("readOnly").toBool(), c.editable) << name << " payment " << c.payment;
        }
        // Moving to another partner keeps the rule.
        card->OpenDocument(0, 1002);
        EXPECT_EQ(!card->findChild<QWidget*>(QStringLiteral("edtNume"))->property("readOnly").toBool(), c.editable);
        // So do the card's dialogs: the bank accounts.
        int shown = 0;
        {
            // Answers the modal dialog in place of a user and closes it as rejected, so no account
            // changes. The cast lets only the bank accounts' dialog count and be checked.
            ScopedModalHook banks([&](QDialog& d) {
                if (auto* dlg = qobject_cast<TFFPartenerContBanca*>(&d)) {
                    ++shown;
                    EXPECT_EQ(!dlg->grdConturi()->readOnly(), c.editable) << " payment " << c.payment;
                }
                return int(QDialog::Rejected);
            });
            card->acBanciExecute();
        }
        // Without this count a dialog that never appeared would pass unnoticed, as the check on
        // its grid sits inside the hook.
        EXPECT_EQ(shown, 1);
        // Deleted before the pass ends, because the payment screen that may own the card is
        // destroyed there.
        delete card;
    }
}

TEST_P(PartnersTest, AnotherScreenAddsASupplierOfServicesThroughTheCard)
{
    TFFPartener* f = openCard();
    ASSERT_NE(f, nullptr);
    // The partner is added through the interface rather than the form's own type, the way a
    // calling screen would do it.
    IPartnerCard* card = f;
    // Set before AddPartner: by the time the card is shown, both supplier flags must already be on
    // the new row.
    f->SupplierMode = true;
    int shown = 0;
    // Plays the user while AddPartner waits on the modal card: fills in name and code, then saves.
    // The save closes the card and sets its result, which is passed on unchanged so that
    // AddPartner learns the true outcome.
    ScopedModalHook user([&](QDialog& d) {
        ++shown;
        EXPECT_EQ(&d, static_cast<QDialog*>(f));
        ds::DataSet* m = f->BOPartener()->Master();
        EXPECT_EQ(F(m, "IsFurnizor")->asInteger(), 1);
        EXPECT_EQ(F(m, "IsFurnizorServici")->asInteger(), 1);
        F(m, "Nume")->setValue(QStringLiteral("Servicii Curatenie SRL"));
        // A valid code whose remainder is 10: the weighted sum is 111, 1110 modulo 11 is 10, and
        // 10 is written as check digit 0.
        F(m, "CodFiscal")->setValue(QStringLiteral("18547290"));
        f->acSalveazaExecute();
        return d.result();
    });
    const QVariantList result = card->AddPartner();
    EXPECT_EQ(shown, 1);
    // On success the list holds one value, the new partner's id, by which the written row is
    // looked up next.
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(rows(QStringLiteral("select Nume, IsFurnizor, IsFurnizorServici from _Firma where IdFirma = %1")
                       .arg(result.first().toInt())),
              QStringList{QStringLiteral("Servicii Curatenie SRL|1|1")});
    // The card closed itself after the save.
    EXPECT_EQ(f->result(), int(QDialog::Accepted));
}

// The TEST_P cases run only through this instantiation; the FiscalCode cases are plain TESTs, need
// no database and run once.
PV_INSTANTIATE_DB_TEST(PartnersTest);

} // namespace

#include "PartnersTest.moc"
