// The check of the partners in the tax authority's VAT register: how a page
// is read, and a run over the demo partners with recorded pages (both
// engines): proposals, a stop on an error page and the resumed run, and the
// save that applies only the accepted proposals.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/FMaster.h"
#include "masterdata/partners/FPartnerRegisterCheck.h"
#include "masterdata/partners/PartnerChecks.h"
#include "platform/widgets/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "tests/support/ReferenceRows.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

// The two register answers that lead to a proposal. A company registered for VAT carries the
// prefix "RO" on its code, so PayerPage proposes adding it and CancelledPage proposes removing it.
const QString PayerPage = QStringLiteral("Denumire: EXEMPLU SRL. Inregistrat in scopuri de TVA de la 01.02.2002.");
const QString CancelledPage = QStringLiteral("Denumire: EXEMPLU SRL. Inregistrarea in scopuri de TVA a fost anulata.");

// Exercises the page readers directly, with no screen or database, so a failure here points at the
// reading of the text and not at the run or the save.
TEST(RegisterPage, CodesAndVerdicts)
{
    // The register is asked with the digits alone: a lower-case prefix, a space, a leading "CIF"
    // or a single "R" are all dropped before the query.
    EXPECT_EQ(RegisterQueryCode(QStringLiteral("ro 14399840")), QStringLiteral("14399840"));
    EXPECT_EQ(RegisterQueryCode(QStringLiteral("CIF R14399840")), QStringLiteral("14399840"));

    // Stop marks a page that must end the run; save marks a proposal ticked for saving. A payer
    // whose stored code is 14399840 gets RO14399840 and save, while the same page with RO14399840
    // already stored proposes nothing. A code missing from the register changes nothing but does
    // not stop the run, unlike an incorrect code or an empty page.
    const struct {
        QString page, stored;
        bool stop, save;
        // An empty string stands for no proposal; Qt compares a null and an empty QString as
        // equal, so either form of an unset NewCode passes.
        const char* newCode;
    } cases[] = {
        {PayerPage, QStringLiteral("14399840"), false, true, "RO14399840"},
        {PayerPage, QStringLiteral("RO14399840"), false, false, ""},   // already in its VAT form
        {CancelledPage, QStringLiteral("RO14399840"), false, true, "14399840"},
        {QStringLiteral("CUI 14399840 nu figureaza in registru"), QStringLiteral("14399840"), false, false, ""},
        {QStringLiteral("Codul nu este corect"), QStringLiteral("14399840"), true, false, ""},
        {QString(), QStringLiteral("14399840"), true, false, ""},
    };
    for (const auto& c : cases) {
        const RegisterVerdict v = ClassifyRegisterPage(c.page, QStringLiteral("14399840"), c.stored);
        EXPECT_EQ(v.Stop, c.stop) << c.page.toStdString();
        EXPECT_EQ(v.Save, c.save) << c.page.toStdString();
        EXPECT_EQ(v.NewCode, QString::fromLatin1(c.newCode)) << c.page.toStdString();
        // On a stop the comment is a fixed text instead of the page, so an error page or an empty
        // one still leaves a readable reason; otherwise the page itself is kept.
        EXPECT_EQ(v.Comment, c.stop ? QStringLiteral("cod fiscal incorect") : c.page);
    }

    // The split register's pages are refused when too short, so the padding makes the samples long
    // enough to reach the reading of their text. The bare five-letter page stops.
    const QString pad(120, QLatin1Char('.'));
    EXPECT_TRUE(ClassifySplitPage(QStringLiteral("scurt")).Stop);
    EXPECT_EQ(ClassifySplitPage(pad + QStringLiteral(" inscrierea a fost anulata")).Rezultat, QStringLiteral("anulata"));
    // The result is the date standing before the phrase, kept as text in the register's own
    // day.month.year form.
    EXPECT_EQ(ClassifySplitPage(pad + QStringLiteral(" 01.03.2018 - Contribuabilul aplica plata defalcata")).Rezultat,
              QStringLiteral("01.03.2018"));
    // A long page that names neither a cancellation nor a start date gives an empty result.
    EXPECT_EQ(ClassifySplitPage(pad + QStringLiteral(" nimic de spus")).Rezultat, QString());
}

class PartnerChecksTest : public pv::test::ScreenTest {};

// Three runs share one business object, whose position carries over between them: the first ends
// on an error page, the second on a request to stop, the third reaches the end. The save then
// works on the proposals all three left in the master dataset.
TEST_P(PartnerChecksTest, ARunProposesStopsResumesAndTheSaveAppliesAcceptedCodes)
{
    // Answers Ok to the messages the run and the save raise, so that no dialog waits for a user.
    ScopedMessageHook quiet([](const MessageRequest&) { return MessageButton::Ok; });
    // Every company in its VAT form but one, which the register's payer
    // page will correct.
    programConnection().execute(QStringLiteral("update _Firma set CodFiscal = 'RO' || CodFiscal "
                                               "where IdFirma between 1001 and 1029 and CodFiscal not like 'RO%'"));
    // Must follow the update above, which would otherwise put the prefix back. The substr call
    // counts from 1, so starting at 3 drops exactly the two letters "RO".
    programConnection().execute(QStringLiteral("update _Firma set CodFiscal = substr(CodFiscal, 3) where IdFirma = 1007"));
    auto* f = openScreen<TFFMaster>(QStringLiteral("acVerificareParteneri"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOParteneriAnaf*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->isActive());
    // Active Romanian companies only: no foreign partner, no person's CNP,
    // not the inactive demo partner 1030.
    QStringList listed;
    // The dataset has been opened by the screen, so this reads the partners its own query
    // selected.
    for (m->first(); !m->eof(); m->next())
        listed << m->fieldByName(QStringLiteral("IdFirma"))->asString();
    EXPECT_TRUE(listed.contains(QStringLiteral("1001")));
    for (const char* left : {"1030", "1031", "1032", "1033"})
        EXPECT_FALSE(listed.contains(QString::fromLatin1(left))) << left;

    // Pages by code: the third partner's page is an error page; the others
    // are VAT payers, except one whose registration was cancelled.
    m->first();
    // Holds the codes in dataset order, so codes[i] belongs to row i; the expectations below rely
    // on that order staying the same between runs.
    QStringList codes;
    for (; !m->eof(); m->next())
        codes << RegisterQueryCode(m->fieldByName(QStringLiteral("CodFiscal"))->asString());
    QStringList asked;
    // Stands in for the browser: the run hands over the code it queries and gets the page text
    // back. Recording the codes shows which partners were asked, and in what order.
    const auto source = [&](const QString& code) {
        asked << code;
        if (code == codes[2])
            return QStringLiteral("Codul introdus nu este corect");
        return code == codes[0] ? CancelledPage : PayerPage;
    };
    // False means the run did not reach the end. Rows 0 and 1 were classified and row 2 stopped
    // it, so exactly three codes were asked and nothing after them.
    EXPECT_FALSE(bo->CheckAllPartners(source));
    EXPECT_EQ(asked, codes.mid(0, 3));
    // The resumed run starts after the partner that stopped it; a stop
    // asked for while a page loads leaves that partner unclassified.
    asked.clear();
    // The request to stop arrives while row 5 is loading, from inside the page source. The valid
    // payer page it still returns must be discarded, or row 5 would show a verdict after the user
    // stopped.
    EXPECT_FALSE(bo->CheckAllPartners([&](const QString& code) {
        asked << code;
        if (code == codes[5])
            bo->Stop();
        return PayerPage;
    }));
    // Rows 3, 4 and 5: the error row 2 is not asked again, as asking it would stop every resumed
    // run at the same place.
    EXPECT_EQ(asked, codes.mid(3, 3));
    asked.clear();
    // The last run goes on from row 6, so row 5 is passed over too even though it was never
    // classified, and true reports that the end was reached.
    EXPECT_TRUE(bo->CheckAllPartners(source));
    EXPECT_EQ(asked.first(), codes[6]);

    // Reads the new code, the tick and the start of the comment from row i. It moves the dataset's
    // cursor, so anything that needs a certain current row must position itself afterwards.
    const auto rowOf = [&](int i) {
        m->first();
        for (int k = 0; k < i; ++k)
            m->next();
        return QStringList{m->fieldByName(QStringLiteral("codfiscalnou"))->asString(),
                           m->fieldByName(QStringLiteral("SeSalveaza"))->asString(),
                           m->fieldByName(QStringLiteral("comment"))->asString().left(20)};
    };
    // A stopped partner keeps a reason but gets no new code and no tick, so the save has nothing
    // to apply to it. The text has 19 characters and fits the 20 that rowOf keeps.
    EXPECT_EQ(rowOf(2), (QStringList{QString(), QStringLiteral("0"), QStringLiteral("cod fiscal incorect")}));
    EXPECT_EQ(rowOf(5)[2], QString()); // stopped while loading: untouched

    // Untick one proposal, then save: only the ticked ones change partners.
    // The proposals of the run, by partner.
    QHash<int, QString> proposed;
    // Taken before the save and keyed by partner, so the stored codes can later be compared with
    // what was proposed without depending on row order.
    for (m->first(); !m->eof(); m->next())
        if (m->fieldByName(QStringLiteral("SeSalveaza"))->asInteger() == 1)
            proposed.insert(m->fieldByName(QStringLiteral("IdFirma"))->asInteger(),
                            m->fieldByName(QStringLiteral("codfiscalnou"))->asString());
    m->first();
    const int idFirst = m->fieldByName(QStringLiteral("IdFirma"))->asInteger();
    ASSERT_TRUE(proposed.contains(idFirst)); // its registration was cancelled: the code loses "RO"
    // Partner 1007 lost its prefix in the set-up, so the payer page proposes restoring it. This
    // holds as long as it is not listed at row 2 or row 5, which end without a proposal.
    ASSERT_TRUE(proposed.contains(1007));
    const QString storedFirst = m->fieldByName(QStringLiteral("CodFiscal"))->asString();
    // Unticking goes through edit and post, the way a user's change in the grid reaches the
    // dataset; the proposed code itself stays in the row.
    m->edit();
    m->fieldByName(QStringLiteral("SeSalveaza"))->setValue(0);
    m->post();
    bo->Save();
    // The unticked partner keeps the code read before the save, although a different one was
    // proposed for it.
    EXPECT_EQ(scalar(QStringLiteral("select CodFiscal from _Firma where IdFirma = %1").arg(idFirst)).toString(),
              storedFirst);
    // The save also records the checks themselves under a batch number, well beyond the few
    // partners whose code changes.
    EXPECT_GT(scalar(QStringLiteral("select count(*) from _FirmaXAnaf where IdLot is not null")).toInt(), 20);
    for (auto it = proposed.cbegin(); it != proposed.cend(); ++it)
        if (it.key() != idFirst)
            EXPECT_EQ(scalar(QStringLiteral("select CodFiscal from _Firma where IdFirma = %1").arg(it.key())).toString(),
                      it.value());
}

// The split check shares the run's stop and resume rules, but its save changes periods in
// _FirmaXTVASplit instead of partner codes. Four partners cover a new period, a closed one, a
// stopped check and a period already in place.
TEST_P(PartnerChecksTest, TheSplitCheckStopsOnAShortPageAndItsSaveAppliesTheStates)
{
    ScopedMessageHook quiet([](const MessageRequest&) { return MessageButton::Ok; });
    auto* f = openScreen<TFFMaster>(QStringLiteral("acVerificareParteneriAnafSplit"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Verificare ANAF parteneri"));
    auto* bo = qobject_cast<TFBOParteneriAnafSplit*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    // Rows 0 to 3 are addressed by index below, so a shorter list must end the test here.
    ASSERT_GE(m->recordCount(), 4);
    QList<int> ids;
    QStringList codes;
    for (m->first(); !m->eof(); m->next()) {
        ids << m->fieldByName(QStringLiteral("IdFirma"))->asInteger();
        codes << RegisterQueryCode(m->fieldByName(QStringLiteral("CodFiscal"))->asString());
    }
    // The second partner has an open split-VAT period that the register
    // says was cancelled; the fourth already has the period its page names.
    db::Connection& con = programConnection();
    const auto at = [](int y, int mo, int d) { return QDateTime(QDate(y, mo, d), QTime(0, 0)); };
    // EndDate is left out, so both periods are open from 1 January 2017. The start is bound once
    // and used by both rows.
    con.execute(QStringLiteral("insert into _FirmaXTVASplit (IdFirma, StartDate) values (:a, :s), (:b, :s)"),
                db::params({{QStringLiteral("a"), ids[1]}, {QStringLiteral("b"), ids[3]},
                            {QStringLiteral("s"), at(2017, 1, 1)}}));
    const QString pad(120, QLatin1Char('.'));
    const QString applies = pad + QStringLiteral(" 01.03.2018 - Contribuabilul aplica plata defalcata a TVA");
    // The return type is spelled out so that the branches agree on QString even where joining
    // strings yields a builder expression instead.
    const auto source = [&](const QString& code) -> QString {
        if (code == codes[1])
            return pad + QStringLiteral(" inscrierea in registru a fost anulata");
        if (code == codes[2])
            return QStringLiteral("Eroare"); // too short to be the register's page
        return applies;
    };
    EXPECT_FALSE(bo->CheckAllPartners(source));
    m->first();
    EXPECT_EQ(m->fieldByName(QStringLiteral("Rezultat"))->asString(), QStringLiteral("01.03.2018"));
    m->next();
    EXPECT_EQ(m->fieldByName(QStringLiteral("Rezultat"))->asString(), QStringLiteral("anulata"));
    m->next();
    EXPECT_EQ(m->fieldByName(QStringLiteral("comment"))->asString(), QStringLiteral("cod fiscal incorect"));
    // The result stays null, not an empty text, which tells a check that stopped from one that has
    // an outcome.
    EXPECT_TRUE(m->fieldByName(QStringLiteral("Rezultat"))->isNull());
    // Resumed after the stop, the run goes to the end.
    EXPECT_TRUE(bo->CheckAllPartners(source));
    bo->Save();

    const QString batch = QString::number(bo->Batch());
    // One saved row for each listed partner, including the one whose check stopped.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _FirmaXAnafSplit where IdLot = %1").arg(batch)).toInt(),
              m->recordCount());
    // As many distinct keys as rows: every saved row received a key of its own. A missing key
    // would lower the count, since count(distinct) ignores nulls.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct IdFirmaAnafSplit) from _FirmaXAnafSplit where IdLot = %1")
                         .arg(batch))
                  .toInt(),
              m->recordCount());
    // Gives one text per period with the columns joined by "|"; a null end is written as "-", so a
    // line ending in "|-" is an open period.
    const auto periods = [&](int id) {
        return rows(QStringLiteral("select StartDate, coalesce(cast(EndDate as varchar(30)), '-') from _FirmaXTVASplit "
                                   "where IdFirma = %1 order by StartDate")
                        .arg(id));
    };
    // The partner had no period before, so the save creates one that starts on the day the page
    // named.
    ASSERT_EQ(periods(ids[0]).size(), 1);
    EXPECT_TRUE(periods(ids[0]).first().startsWith(QLatin1String("2018-03-01"))) << periods(ids[0]).first().toStdString();
    EXPECT_FALSE(periods(ids[1]).first().endsWith(QLatin1String("|-"))); // closed
    EXPECT_TRUE(periods(ids[2]).isEmpty());                                 // its check stopped
    // The open period from 2017 already includes 1 March 2018, so no second one is added and the
    // existing one stays open.
    EXPECT_EQ(periods(ids[3]).size(), 1);                                   // already covered
    EXPECT_TRUE(periods(ids[3]).first().endsWith(QLatin1String("|-")));
}

// Runs the same filter on both screens, since each has its own query to narrow by accounting
// notes.
TEST_P(PartnerChecksTest, BothChecksNarrowToThePartnersOfADaysNotes)
{
    ScopedMessageHook quiet([](const MessageRequest&) { return MessageButton::Ok; });
    db::Connection& con = programConnection();
    // A note of the day carrying a time of day counts; the edges of the
    // days around it do not.
    const struct {
        int partner, id;
        QDateTime at;
    } notes[] = {{1004, 9301, QDateTime(QDate(2025, 2, 3), QTime(16, 45, 30))},
                 {1005, 9302, QDateTime(QDate(2025, 2, 4), QTime(0, 0))},
                 {1006, 9303, QDateTime(QDate(2025, 2, 2), QTime(23, 59, 59))}};
    // The update goes by partner, so other notes these partners may have move to the same moment
    // and cannot bring them in, or keep them out, by another date.
    for (const auto& n : notes) {
        pv::test::insertRowNaming(con, QStringLiteral("_C_AccountingNote_All"), QStringLiteral("IdPartener"),
                                  n.partner, n.id);
        con.execute(QStringLiteral("update _C_AccountingNote_All set Data = :d, State = 1 where IdPartener = :p"),
                    db::params({{QStringLiteral("d"), n.at}, {QStringLiteral("p"), n.partner}}));
    }
    for (const char* action : {"acVerificareParteneri", "acVerificareParteneriAnafSplit"}) {
        auto* f = openScreen<TFFMaster>(QString::fromLatin1(action));
        ASSERT_NE(f, nullptr) << action;
        auto* filter = f->BO->findChild<TFilterClientDataset*>(QStringLiteral("Filter"));
        ASSERT_NE(filter, nullptr) << action;
        // The condition carries the displayed text and the typed value, midnight of 3 February
        // 2025. Plain equality with midnight would miss the note at 16:45:30, so the filter has to
        // cover the whole day.
        filter->AddCondition(QStringLiteral("Data tranzactie"), QStringLiteral(" = "), QStringLiteral("03/02/2025"),
                             QDateTime(QDate(2025, 2, 3), QTime(0, 0)));
        ds::DataSet* m = qobject_cast<TFBOMaster*>(f->BO)->Master();
        // The dataset was already opened with the screen; it must be reopened for the new
        // condition to take part in its query.
        m->close();
        m->open();
        // Exactly one row: the note at 23:59:59 the day before and the one at midnight the day
        // after both fall outside.
        ASSERT_EQ(m->recordCount(), 1) << action;
        EXPECT_EQ(m->fieldByName(QStringLiteral("IdFirma"))->asInteger(), 1004) << action;
    }
}

// The split-VAT register's results applied to the periods, each partner
// by its latest result of the check; the result rows say which were
// applied.
TEST_P(PartnerChecksTest, TheSplitResultsApplyToThePeriods)
{
    db::Connection& con = programConnection();
    // A cancelled registration closes the open period on the current day, and that day is taken
    // from the database server, where the procedure runs, rather than from this machine.
    const QDate today = con.serverTime().date();
    const QString manual = QStringLiteral("Contribuabilul a mai fost inscris in registru! Modificati manual partenerul!");
    using Period = std::pair<QDate, QDate>; // an invalid end: open
    // Each case gives the periods before, the saved results and what must be left. Partner 1003
    // has been open since 2017, so a start of 01.03.2018 changes nothing and counts as not
    // applied; 1006 has no period that a cancellation could close. Results that are neither a date
    // nor "anulata" leave the periods alone.
    const struct {
        int partner;
        QList<Period> before;
        QStringList results; // oldest first
        QList<Period> after;
        int applied;
    } cases[] = {
        {1001, {}, {QStringLiteral("01.03.2018")}, {{QDate(2018, 3, 1), {}}}, 1},
        // An open period recorded later began on the register's day.
        {1002, {{QDate(2019, 1, 1), {}}}, {QStringLiteral("01.03.2018")}, {{QDate(2018, 3, 1), {}}}, 1},
        {1003, {{QDate(2017, 1, 1), {}}}, {QStringLiteral("01.03.2018")}, {{QDate(2017, 1, 1), {}}}, 0},
        // A closed period after that day contradicts the register.
        {1004, {{QDate(2019, 1, 1), QDate(2019, 2, 1)}}, {QStringLiteral("01.03.2018")},
         {{QDate(2019, 1, 1), QDate(2019, 2, 1)}}, 0},
        {1005, {{QDate(2017, 1, 1), {}}}, {QStringLiteral("anulata")}, {{QDate(2017, 1, 1), today}}, 1},
        {1006, {}, {QStringLiteral("anulata")}, {}, 0},
        {1007, {{QDate(2017, 1, 1), {}}}, {QStringLiteral("cod eronat")}, {{QDate(2017, 1, 1), {}}}, 0},
        {1008, {{QDate(2017, 1, 1), {}}}, {manual}, {{QDate(2017, 1, 1), {}}}, 0},
        // Saved twice: the latest result counts.
        {1009, {{QDate(2017, 1, 1), {}}}, {QStringLiteral("anulata"), QStringLiteral("01.03.2018")},
         {{QDate(2017, 1, 1), {}}}, 0},
    };
    // An invalid date becomes a null value, which stores an open end; periods below turns it back,
    // so both sides compare as the same invalid QDate.
    const auto at = [](const QDate& d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); };
    // Keys rise in the order of insertion, so the later of two results for a partner has the
    // greater key. For 1009 the date therefore outranks the earlier "anulata", and its open period
    // stays.
    int key = 99000;
    for (const auto& c : cases) {
        for (const Period& p : c.before)
            con.execute(QStringLiteral("insert into _FirmaXTVASplit (IdFirma, StartDate, EndDate) values (:f, :s, :e)"),
                        db::params({{QStringLiteral("f"), c.partner}, {QStringLiteral("s"), at(p.first)},
                                    {QStringLiteral("e"), at(p.second)}}));
        for (const QString& r : c.results)
            con.execute(QStringLiteral("insert into _FirmaXAnafSplit (IdFirmaAnafSplit, IdFirma, Rezultat, IdLot) "
                                       "values (:k, :f, :r, 7)"),
                        db::params({{QStringLiteral("k"), ++key}, {QStringLiteral("f"), c.partner},
                                    {QStringLiteral("r"), r}}));
    }
    // Another check's result is not this one's.
    con.execute(QStringLiteral("insert into _FirmaXTVASplit (IdFirma, StartDate) values (1010, :s)"),
                db::params({{QStringLiteral("s"), at(QDate(2017, 1, 1))}}));
    // Belongs to batch 8 while the procedure is called for batch 7. If the batch were ignored,
    // this cancellation would close the period of partner 1010.
    con.execute(QStringLiteral("insert into _FirmaXAnafSplit (IdFirmaAnafSplit, IdFirma, Rezultat, IdLot) "
                               "values (98999, 1010, 'anulata', 8)"));

    db::Params p;
    p.set(QStringLiteral("@IdLot"), 7);
    con.callProcedure(QStringLiteral("_sp_PrelucreazaSplit"), p);

    const auto periods = [&](int partner) {
        QList<Period> out;
        const db::ResultSet rs = con.select(
            QStringLiteral("select StartDate, EndDate from _FirmaXTVASplit where IdFirma = :f order by StartDate"),
            db::params({{QStringLiteral("f"), partner}}));
        for (const auto& r : rs.rows)
            out.append({r[0].toDateTime().date(), r[1].isNull() ? QDate() : r[1].toDateTime().date()});
        return out;
    };
    for (const auto& c : cases) {
        EXPECT_EQ(periods(c.partner), c.after) << c.partner;
        // Reads the flag from the newest result row, the one that decides when a partner has
        // several.
        EXPECT_EQ(con.scalar(QStringLiteral("select SeSalveaza from _FirmaXAnafSplit where IdFirma = %1 "
                                            "order by IdFirmaAnafSplit desc")
                                 .arg(c.partner))
                      .toInt(),
                  c.applied)
            << c.partner;
    }
    EXPECT_EQ(periods(1010), (QList<Period>{{QDate(2017, 1, 1), QDate()}}));
}

// The screen's buttons besides the run (which needs the browser, tested
// with it in tests/web): without a browser engine a run says so and changes
// nothing; "Vezi partener" opens the current row's card; the export writes
// the grid; a proposal to apply shows green.
TEST_P(PartnerChecksTest, TheScreensButtonsWithoutABrowser)
{
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return MessageButton::Ok;
    });
    auto* f = openScreen<TFFPartnerRegisterCheck>(QStringLiteral("acVerificareParteneri"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Browser(), nullptr);
    ds::DataSet* m = f->Check()->Master();
    f->acCautaInformatii()->trigger();
    // Stops the test if no message came, as the next line reads the first one.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QLatin1String("Browserul nu este disponibil"))) << messages[0].toStdString();
    // The refused run leaves the dataset unmodified and its action enabled, so the user can go on
    // working in the screen.
    EXPECT_FALSE(m->modified());
    EXPECT_TRUE(f->acCautaInformatii()->isEnabled());

    m->first();
    // Moves off the first row, so the card is opened from a current row that was chosen and not
    // just the initial one.
    m->next();
    f->acVeziPartener()->trigger();
    ASSERT_EQ(modals.size(), 1);
    EXPECT_TRUE(modals[0].endsWith(QLatin1String("TFFPartener"))) << modals[0].toStdString();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("verificare.xlsx"));
    QStringList opened;
    // Replaces the file dialog and the opening of the document with local functions, so the export
    // runs unattended and the opened name can be checked.
    TFFBaseForm::SetSaveFileQuestion([&](QWidget*, const QString&) { return file; });
    TFFBaseForm::SetDocumentOpener([&](const QString& name) { opened << name; });
    f->acSalveazaExcel()->trigger();
    // Both hooks are static and refer to variables of this test, so they are cleared before any
    // assertion can leave the function early.
    TFFBaseForm::SetSaveFileQuestion(nullptr);
    TFFBaseForm::SetDocumentOpener(nullptr);
    QFile book(file);
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    // An xlsx workbook is a ZIP archive, and "PK" are the first two bytes of one; this shows a
    // real workbook was written, not merely an empty file.
    EXPECT_EQ(book.read(2), QByteArray("PK"));
    EXPECT_EQ(opened, QStringList{file});

    wdg::DBGrid* grid = f->DBGrid1();
    const int column = grid->columns().indexOf(QStringLiteral("SeSalveaza"));
    // The index is -1 if the grid does not show the column, and cellStyle must not be asked about
    // that.
    ASSERT_GE(column, 0);
    m->first();
    m->edit();
    m->fieldByName(QStringLiteral("SeSalveaza"))->setValue(1);
    m->post();
    // The colour follows the value of the row: the ticked first row turns green, while the second,
    // with no proposal, has an invalid colour, meaning no background of its own.
    EXPECT_EQ(grid->cellStyle(0, column).background, QColor(Qt::green));
    EXPECT_FALSE(grid->cellStyle(1, column).background.isValid());
}

// Tests written with TEST_P run only once their suite is instantiated with parameters, so without
// this line the screen tests above would not run.
PV_INSTANTIATE_DB_TEST(PartnerChecksTest);

} // namespace
