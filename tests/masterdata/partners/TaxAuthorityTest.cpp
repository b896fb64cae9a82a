// The fiscal-code look-up against recorded pages served on the loopback
// address (nothing leaves the machine), both engines: a found partner is
// filled in; a page without some lines or with empty cells changes only the
// fields it gives; a page without the partner, a server that never answers,
// a page that cannot be used, an answer that is too large and a redirect to
// another server each leave the partner as it was and say why; and the
// page reader loads nothing the page names and reads any page, however
// deeply nested.
#include <gtest/gtest.h>

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

#include "framework/data/MessageHook.h"
#include "masterdata/partners/BOPartener.h"
#include "masterdata/partners/FPartener.h"
#include "masterdata/partners/TaxAuthorityLookup.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

// A recorded page of the authority for a company that pays VAT.
QByteArray foundPage(const QString& name = QStringLiteral("EXEMPLU DISTRIBUTIE SRL"))
{
    return QStringLiteral(
               "<html><body><h2>Informatii privind agentul economic</h2><table>"
               "<tr><td colspan=2><b>AGENTUL ECONOMIC CU CODUL UNIC DE IDENTIFICARE FISCALA 14399840</b></td></tr>"
               "<tr><td>Denumire platitor:</td></tr><tr><td>%1</td></tr>"
               "<tr><td>Adresa:</td></tr><tr><td>MUNICIPIUL ARAD, STR. GARII, NR.5</td></tr>"
               "<tr><td>Judetul:</td></tr><tr><td>Arad</td></tr>"
               "<tr><td>Numar de inmatriculare la Registrul Comertului:</td></tr><tr><td>J02/1234/2001</td></tr>"
               "<tr><td>Codul postal:</td></tr><tr><td>310001</td></tr>"
               "<tr><td>Telefon:</td></tr><tr><td>0257111222</td></tr>"
               "<tr><td>Fax:</td></tr><tr><td>0257111223</td></tr>"
               "<tr><td>Taxa pe valoarea adaugata (data luarii in evidenta):</td></tr><tr><td>01.02.2002</td></tr>"
               "</table></body></html>")
        .arg(name)
        .toUtf8();
}

// A page of the authority from its marker on, with the given rows (label,
// value); a value of nullptr leaves the value's cell out.
QByteArray pageWith(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    QByteArray out = "<html><body><table><tr><td colspan=2><b>AGENTUL ECONOMIC CU CODUL UNIC DE IDENTIFICARE "
                     "FISCALA 14399840</b></td></tr>";
    for (const auto& [label, value] : rows)
        out += QByteArray("<tr><td>") + label + (value ? QByteArray("</td><td>") + value : QByteArray())
               + "</td></tr>\n";
    return out + "</table></body></html>";
}

// Serves fixed pages by the code at the end of the address (`raw`: the
// whole answer as written, a redirect say); a code it does not know gets no
// answer at all. Every request is recorded by its path and query.
class RecordedAuthority : public QObject {
public:
    RecordedAuthority()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray path = s->readAll().split(' ').value(1);
                    requests << QString::fromLatin1(path);
                    const QByteArray code = path.mid(path.lastIndexOf('=') + 1);
                    asked << QString::fromLatin1(code);
                    if (raw.contains(code)) {
                        s->write(raw.value(code));
                        s->disconnectFromHost();
                        return;
                    }
                    if (!pages.contains(code))
                        return; // silence: the client's time limit ends it
                    const QByteArray body = pages.value(code);
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QString base() const { return origin() + QStringLiteral("/cgi-bin/infocodfiscal.html?cod="); }
    QHash<QByteArray, QByteArray> pages;
    QHash<QByteArray, QByteArray> raw;
    QStringList asked;
    QStringList requests;

private:
    QTcpServer m_server;
};

TEST(TaxAuthorityPage, ValuesFollowTheirLabelsAfterTheMarker)
{
    const TaxAuthorityRecord r = TFFinante::ExtractValues(foundPage());
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(r.Nume, QStringLiteral("EXEMPLU DISTRIBUTIE SRL"));
    EXPECT_EQ(r.Judet, QStringLiteral("Arad"));
    EXPECT_EQ(r.NrRegComert, QStringLiteral("J02/1234/2001"));
    EXPECT_EQ(r.Tva, QStringLiteral("01.02.2002"));
    EXPECT_FALSE(TFFinante::ExtractValues("<html><body>Cod inexistent</body></html>").Found);
    EXPECT_TRUE(TFFinante::ExtractValues("<p>Datele se actualizeaz&#259; ...</p>").Updating);
}

TEST(TaxAuthorityPage, ALabelWithoutAValueGivesNothingAndOddPagesAreReadWhole)
{
    // An empty cell, a cell of blanks and a label whose value row is
    // missing: none takes the next label for its value.
    TaxAuthorityRecord r = TFFinante::ExtractValues(pageWith({{"Denumire platitor:", "S&#259;GEATA &amp; CO SRL"},
                                                              {"Adresa:", ""},
                                                              {"Telefon:", " &nbsp; "},
                                                              {"Fax:", "0257111223"},
                                                              {"Judetul:", nullptr}}));
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(r.Nume, QStringLiteral("S\u0103GEATA & CO SRL"));
    EXPECT_EQ(r.Adresa, QString());
    EXPECT_EQ(r.Telefon, QString());
    EXPECT_EQ(r.Fax, QStringLiteral("0257111223"));
    EXPECT_EQ(r.Tva, QString());
    // The label and its value in cells of one row or in rows of their own,
    // with scripts, styles and comments around: only the page's text counts.
    r = TFFinante::ExtractValues(
        "<html><head><title>Fax:</title><style>td{color:red}</style><script>var s='<td>Fax:</td>';</script></head>"
        "<body><!-- <td>Fax:</td><td>0</td> --><p>AGENTUL ECONOMIC CU CODUL UNIC DE IDENTIFICARE FISCALA 1</p>"
        "<table><tr><td><span>Fax:</span></td></tr><tr><td><b>0257</b>111223</td></tr></table></body></html>");
    EXPECT_EQ(r.Fax, QStringLiteral("0257111223"));
    // Nested far deeper than any page is, and left unclosed: read in one
    // pass, the values found.
    QByteArray deep;
    for (int i = 0; i < 40000; ++i)
        deep += "<div><table><tr><td>";
    r = TFFinante::ExtractValues(deep + pageWith({{"Fax:", "0257111223"}}));
    EXPECT_EQ(r.Fax, QStringLiteral("0257111223"));
    // A page larger than the limit is not read.
    EXPECT_FALSE(TFFinante::ExtractValues(pageWith({{"Fax:", "1"}}) + QByteArray(TFFinante::MaxPageBytes, ' ')).Found);
}

class TaxAuthorityTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        pv::test::ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        programConnection().execute(
            QStringLiteral("update _Initializari set Valoare = '%1' where Nume = '%2'")
                .arg(authority.base(), QString::fromLatin1(TaxAuthorityUrlSetting)));
    }
    // The demo partner 1001 on the card, its code set to the given one.
    TFBOPartener* partnerWithCode(const QString& code)
    {
        auto* f = openScreen<TFFPartener>(QStringLiteral("acPartener"));
        EXPECT_NE(f, nullptr);
        if (!f)
            return nullptr;
        TFBOPartener* bo = f->BOPartener();
        bo->TaxAuthorityTimeoutMs = 400;
        bo->TaxAuthorityTries = 2;
        bo->TaxAuthorityPauseMs = 10;
        ds::DataSet* m = bo->Master();
        EXPECT_TRUE(m->locate(QStringLiteral("IdFirma"), 1001));
        m->edit();
        m->fieldByName(QStringLiteral("CodFiscal"))->setValue(code);
        m->post();
        return bo;
    }
    QStringList partner(TFBOPartener* bo)
    {
        QStringList out;
        for (const char* f : {"Nume", "Adresa", "IdJudet", "NrRegComert", "Telefon", "Fax", "CodFiscal"})
            out << bo->Master()->fieldByName(QString::fromLatin1(f))->asString();
        return out;
    }
    RecordedAuthority authority;
    RecordedAuthority elsewhere; // another server on this machine
};

TEST_P(TaxAuthorityTest, AFoundPartnerIsFilledInWithItsVatForm)
{
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return MessageButton::Ok;
    });
    // The page is reached through a redirect on the same server; it names a
    // style sheet, an import, images and a local file, none of which is
    // asked for.
    authority.raw.insert("14399840", "HTTP/1.1 302 Found\r\nLocation: /cgi-bin/infocodfiscal.html?cod=x14399840\r\n"
                                     "Content-Length: 0\r\nConnection: close\r\n\r\n");
    authority.pages.insert("x14399840",
                           foundPage().replace("<html>", QStringLiteral("<html><head><link rel=stylesheet href=\"%1/a.css\">"
                                                                        "<style>@import url(%1/b.css);</style></head>"
                                                                        "<img src=\"%1/c.png\"><img src=\"file:///etc/hostname\">"
                                                                        "<link rel=stylesheet href=\"file:///etc/hostname\">")
                                                                 .arg(authority.origin())
                                                                 .toUtf8()));
    TFBOPartener* bo = partnerWithCode(QStringLiteral("14399840 "));
    ASSERT_NE(bo, nullptr);
    bo->FillFromTaxAuthority();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(authority.asked, (QStringList{QStringLiteral("14399840"), QStringLiteral("x14399840")}));
    // Arad is the county with id 2 in the demo; the page's county is matched
    // without regard to case.
    EXPECT_EQ(partner(bo), (QStringList{QStringLiteral("EXEMPLU DISTRIBUTIE SRL"),
                                        QStringLiteral("MUNICIPIUL ARAD, STR. GARII, NR.5"), QStringLiteral("2"),
                                        QStringLiteral("J02/1234/2001"), QStringLiteral("0257111222"),
                                        QStringLiteral("0257111223"), QStringLiteral("RO14399840")}));
    EXPECT_TRUE(bo->Master()->fieldByName(QStringLiteral("IdOras"))->isNull());
}

TEST_P(TaxAuthorityTest, OnlyTheFieldsThePageGivesChange)
{
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return MessageButton::Ok;
    });
    // No VAT line, no address line, an empty telephone cell before the fax.
    authority.pages.insert("14399840", pageWith({{"Denumire platitor:", "EXEMPLU NOU SRL"},
                                                 {"Telefon:", ""},
                                                 {"Fax:", "0257111223"}}));
    TFBOPartener* bo = partnerWithCode(QStringLiteral("RO14399840"));
    ASSERT_NE(bo, nullptr);
    QStringList expected = partner(bo);
    bo->FillFromTaxAuthority();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    expected[0] = QStringLiteral("EXEMPLU NOU SRL");
    expected[5] = QStringLiteral("0257111223");
    EXPECT_EQ(partner(bo), expected); // "RO" kept, address and telephone as they were

    // A non-payer's page takes "RO" off.
    authority.pages.insert("14399840", pageWith({{"Taxa pe valoarea adaugata (data luarii in evidenta):", "NU"}}));
    bo->FillFromTaxAuthority();
    expected[6] = QStringLiteral("14399840");
    EXPECT_EQ(partner(bo), expected);
}

TEST_P(TaxAuthorityTest, FailuresLeaveThePartnerUnchangedAndSayWhy)
{
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return MessageButton::Ok;
    });
    // Not found (a page without the partner's data), a server that never
    // answers, a page that is not the authority's, and a page whose name
    // does not fit the partner's column.
    authority.pages.insert("1590082", "<html><body><p>Codul fiscal nu exista</p></body></html>");
    authority.pages.insert("18547290", QByteArray("\x00\x01garbage<<<>>", 14));
    authority.pages.insert("13548146", foundPage(QString(300, QLatin1Char('X'))));
    // Too large, announced or not; sent on to another server.
    authority.pages.insert("2816464", foundPage() + QByteArray(TFFinante::MaxPageBytes, ' '));
    authority.raw.insert("2864518", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                                        + foundPage() + QByteArray(TFFinante::MaxPageBytes, ' '));
    authority.raw.insert("1563533", "HTTP/1.1 302 Found\r\nLocation: " + elsewhere.base().toUtf8()
                                        + "1563533\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    elsewhere.pages.insert("1563533", foundPage());
    const struct {
        const char* code;
        const char* message;
        int asks;
    } cases[] = {
        {"1590082", "Serverul este ocupat sau partenerul nu a fost gasit", 2},
        {"4267117", "Serverul nu a raspuns", 1},
        {"18547290", "Serverul este ocupat sau partenerul nu a fost gasit", 2},
        {"13548146", "prea lunga", 1},
        {"2816464", "mai mare de 1048576 octeti", 1},
        {"2864518", "mai mare de 1048576 octeti", 1},
        {"1563533", "alta adresa", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TFBOPartener* bo = partnerWithCode(QString::fromLatin1(c.code));
        ASSERT_NE(bo, nullptr);
        const QStringList before = partner(bo);
        messages.clear();
        authority.asked.clear();
        bo->FillFromTaxAuthority();
        ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(messages.first().contains(QLatin1String(c.message))) << messages.first().toStdString();
        EXPECT_EQ(authority.asked.count(QString::fromLatin1(c.code)), c.asks);
        EXPECT_EQ(partner(bo), before);
        EXPECT_EQ(bo->Master()->state(), ds::DataSetState::Browse);
    }
    EXPECT_TRUE(elsewhere.asked.isEmpty());
}

TEST_P(TaxAuthorityTest, APartnerWithoutACodeAsksNothing)
{
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return MessageButton::Ok;
    });
    TFBOPartener* bo = partnerWithCode(QString());
    ASSERT_NE(bo, nullptr);
    bo->FillFromTaxAuthority();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(authority.asked.isEmpty());
}

PV_INSTANTIATE_DB_TEST(TaxAuthorityTest);

} // namespace
