// The partner checks' screens with their browser, against a register site
// on the loopback address (both engines): the screen shows the site's page,
// a run loads each partner's page with the typed captcha and classifies its
// text; an error page, a partner the register does not know or a malformed
// page stops the run at that partner, a
// page that never comes stops it with the reason and is asked for again by
// the next run, "Opreste" during a load leaves that partner unclassified and
// the next run goes on after it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

#include "framework/data/MessageHook.h"
#include "masterdata/partners/FPartnerRegisterCheck.h"
#include "masterdata/partners/PartnerChecks.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/web/WebPage.h"
#include "tests/support/ScreenTest.h"
#include "tests/web/LocalSite.h"

using namespace pv;

namespace {

const QByteArray PayerPage =
    "<html><body><h3>Registrul TVA</h3><p>Denumire: EXEMPLU SRL</p>"
    "<p>Inregistrat in scopuri de TVA de la 01.02.2002.</p></body></html>";
const QByteArray CancelledPage =
    "<html><body><p>Denumire: EXEMPLU SRL</p><p>Inregistrarea in scopuri de TVA a fost anulata.</p></body></html>";
const QByteArray NotFoundPage =
    "<html><body><p>Codul 14399840 nu este in registrul contribuabililor.</p></body></html>";
// Cut off inside a tag: the page has no text at all.
const QByteArray MalformedPage = "<html><body><table><tr><td";

class PartnerCheckBrowserTest : public pv::test::ScreenTest {
protected:
    static void SetUpTestSuite() { test::useWebEngine(); }

    // Points the screen's address setting at the local site and opens the
    // screen; `pages` answers by query code (nothing: no answer).
    TFFPartnerRegisterCheck* open(const char* action, const char* setting, const QString& path)
    {
        programConnection().execute(QStringLiteral("update _Initializari set Valoare = :v where Nume = :n"),
                                    db::params({{QStringLiteral("v"), QString(site.base() + path + QStringLiteral("?cui="))},
                                                {QStringLiteral("n"), QString::fromLatin1(setting)}}));
        site.answer = [this](const QUrl& target) -> std::optional<QByteArray> {
            const QString code = QUrlQuery(target).queryItemValue(QStringLiteral("cui"), QUrl::FullyDecoded);
            if (code.isEmpty())
                return QByteArray("<html><body>Introduceti codul din imagine</body></html>");
            asked << code;
            captchas << QUrlQuery(target).queryItemValue(QStringLiteral("captcha"), QUrl::FullyDecoded);
            return pages(code);
        };
        auto* f = openScreen<TFFPartnerRegisterCheck>(QString::fromLatin1(action));
        if (!f || !f->Browser())
            return nullptr;
        f->PageTimeoutMs = 1500;
        // The screen shows the site's own page for the captcha.
        if (f->Browser()->waitLoaded(20000) != web::LoadResult::Loaded)
            return nullptr;
        m = f->Check()->Master();
        for (m->first(); !m->eof(); m->next())
            codes << RegisterQueryCode(m->fieldByName(QStringLiteral("CodFiscal"))->asString());
        return f;
    }
    QStringList row(int i, const char* resultField)
    {
        m->first();
        for (int k = 0; k < i; ++k)
            m->next();
        return {m->fieldByName(QString::fromLatin1(resultField))->asString(),
                m->fieldByName(QStringLiteral("SeSalveaza"))->asString(),
                m->fieldByName(QStringLiteral("comment"))->asString()};
    }
    // Runs "Cauta informatii"; answers the codes asked for and the messages.
    std::pair<QStringList, QStringList> run(TFFPartnerRegisterCheck* f)
    {
        asked.clear();
        QStringList messages;
        ScopedMessageHook hook([&](const MessageRequest& r) {
            messages << r.text;
            return MessageButton::Ok;
        });
        f->acCautaInformatii()->trigger();
        EXPECT_FALSE(f->Running());
        EXPECT_TRUE(f->acCautaInformatii()->isEnabled());
        return {asked, messages};
    }

    test::LocalSite site;
    std::function<std::optional<QByteArray>(const QString& code)> pages;
    QStringList codes, asked, captchas;
    ds::DataSet* m = nullptr;
};

TEST_P(PartnerCheckBrowserTest, TheRegisterRunStopsOnBadPagesTimeOutsAndOpresteAndResumes)
{
    auto* f = open("acVerificareParteneri", "Link ANAF", QStringLiteral("/RegistruTVA/searchTVA.do"));
    ASSERT_NE(f, nullptr);
    ASSERT_GE(codes.size(), 9);
    EXPECT_EQ(f->Browser()->url().path(), QStringLiteral("/RegistruTVA/searchTVA.do"));
    // Whatever the user types stays the captcha's value in the address.
    f->Captcha()->setText(QStringLiteral("a b&cui=1"));

    bool fifthAnswers = false;
    pages = [&](const QString& code) -> std::optional<QByteArray> {
        if (code == codes[1])
            return CancelledPage;
        if (code == codes[2])
            return MalformedPage;
        if (code == codes[3])
            return NotFoundPage;
        if (code == codes[4] && !fifthAnswers)
            return std::nullopt;
        if (code == codes[6]) {
            // "Opreste" while the page loads.
            QTimer::singleShot(0, f, [f] { f->acOpreste()->trigger(); });
            return std::nullopt;
        }
        return PayerPage;
    };

    auto [first, firstMessages] = run(f);
    EXPECT_EQ(first, codes.mid(0, 3));
    EXPECT_EQ(captchas.value(0), QStringLiteral("a b&cui=1"));
    EXPECT_TRUE(firstMessages.isEmpty()) << firstMessages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(row(2, "codfiscalnou"), (QStringList{QString(), QStringLiteral("0"), QStringLiteral("cod fiscal incorect")}));
    // The text the browser shows is what was classified.
    const QString cancelled = row(1, "comment")[0];
    EXPECT_TRUE(cancelled.startsWith(QLatin1String("Denumire: EXEMPLU SRL\n")) && cancelled.endsWith(QLatin1String("anulata.")))
        << cancelled.toStdString();

    // Resumed after the malformed page: the next partner is not in the
    // register, which stops the run too.
    auto [notFound, notFoundMessages] = run(f);
    EXPECT_EQ(notFound, codes.mid(3, 1));
    EXPECT_TRUE(notFoundMessages.isEmpty());
    EXPECT_EQ(row(3, "codfiscalnou"), (QStringList{QString(), QStringLiteral("0"), QStringLiteral("cod fiscal incorect")}));

    // The fifth partner's page never comes.
    auto [second, secondMessages] = run(f);
    EXPECT_EQ(second, codes.mid(4, 1));
    ASSERT_EQ(secondMessages.size(), 1);
    EXPECT_TRUE(secondMessages[0].contains(QLatin1String("nu a raspuns"))) << secondMessages[0].toStdString();
    EXPECT_EQ(row(4, "codfiscalnou"), (QStringList{QString(), QStringLiteral("0"), QString()}));

    // The next run asks for that page again, then is stopped during a load.
    fifthAnswers = true;
    auto [third, thirdMessages] = run(f);
    EXPECT_EQ(third, codes.mid(4, 3));
    EXPECT_TRUE(thirdMessages.isEmpty()) << thirdMessages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(row(4, "comment")[2].startsWith(QLatin1String("Registrul TVA\n")));
    EXPECT_EQ(row(6, "codfiscalnou"), (QStringList{QString(), QStringLiteral("0"), QString()}));

    // After the stop the run goes on after that partner, to the end.
    auto [fourth, fourthMessages] = run(f);
    EXPECT_EQ(fourth, codes.mid(7));
    EXPECT_EQ(fourthMessages, QStringList{QStringLiteral("S-au verificat toti partenerii!")});
    EXPECT_EQ(row(6, "comment")[2], QString());
    // The last payer's code is proposed in its VAT form unless it has it.
    const QStringList last = row(int(codes.size()) - 1, "codfiscalnou");
    EXPECT_TRUE(last[2].startsWith(QLatin1String("Registrul TVA\n")));
    const QString vatForm = QStringLiteral("RO") + codes.last();
    const bool hasIt = m->fieldByName(QStringLiteral("CodFiscal"))->asString() == vatForm;
    EXPECT_EQ(last[0], hasIt ? QString() : vatForm);
    EXPECT_EQ(last[1], hasIt ? QStringLiteral("0") : QStringLiteral("1"));
}

TEST_P(PartnerCheckBrowserTest, TheSplitCheckReadsItsSiteStopsOnAShortPageAndOnClosing)
{
    auto* f = open("acVerificareParteneriAnafSplit", "Link ANAF Split", QStringLiteral("/RegistruTVA/searchSplit.do"));
    ASSERT_NE(f, nullptr);
    ASSERT_GE(codes.size(), 3);
    const QByteArray applies = "<html><body><p>" + QByteArray(120, '.')
                               + "</p><p>01.03.2018 - Contribuabilul aplica plata defalcata a TVA</p></body></html>";
    pages = [&](const QString& code) -> std::optional<QByteArray> {
        if (code == codes[1])
            return QByteArray("<html><body>Eroare</body></html>");
        return applies;
    };
    auto [asked, messages] = run(f);
    EXPECT_EQ(asked, codes.mid(0, 2));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(row(0, "Rezultat")[0], QStringLiteral("01.03.2018"));
    EXPECT_EQ(row(1, "Rezultat")[2], QStringLiteral("cod fiscal incorect"));

    // Closing the screen while a page loads stops the run; the screen goes
    // once the run is over.
    QPointer<TFFPartnerRegisterCheck> screen(f);
    pages = [&](const QString&) -> std::optional<QByteArray> {
        QTimer::singleShot(0, f, [f] { f->close(); });
        return std::nullopt;
    };
    auto [closing, closingMessages] = run(f);
    EXPECT_EQ(closing, codes.mid(2, 1));
    EXPECT_TRUE(closingMessages.isEmpty());
    for (int i = 0; i < 20 && screen && screen->isVisible(); ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(!screen || !screen->isVisible());
}

PV_INSTANTIATE_DB_TEST(PartnerCheckBrowserTest);

} // namespace
