// The fiscal-code look-up against recorded pages served on the loopback
// address (nothing leaves the machine), both engines: a found partner is
// filled in, and a page without the partner, a server that never answers and
// a page that cannot be used each leave the partner as it was and say why.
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

// Serves fixed pages by the code at the end of the address; a code it does
// not know gets no answer at all.
class RecordedAuthority : public QObject {
public:
    RecordedAuthority()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray path = s->readAll().split(' ').value(1);
                    const QByteArray code = path.mid(path.lastIndexOf('=') + 1);
                    asked << QString::fromLatin1(code);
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
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/cgi-bin/infocodfiscal.html?cod=").arg(m_server.serverPort()); }
    QHash<QByteArray, QByteArray> pages;
    QStringList asked;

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

class TaxAuthorityTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        pv::test::ScreenTest::SetUp();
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
};

TEST_P(TaxAuthorityTest, AFoundPartnerIsFilledInWithItsVatForm)
{
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return MessageButton::Ok;
    });
    authority.pages.insert("14399840", foundPage());
    TFBOPartener* bo = partnerWithCode(QStringLiteral("14399840 "));
    ASSERT_NE(bo, nullptr);
    bo->FillFromTaxAuthority();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(authority.asked, QStringList{QStringLiteral("14399840")});
    // Arad is the county with id 2 in the demo; the page's county is matched
    // without regard to case.
    EXPECT_EQ(partner(bo), (QStringList{QStringLiteral("EXEMPLU DISTRIBUTIE SRL"),
                                        QStringLiteral("MUNICIPIUL ARAD, STR. GARII, NR.5"), QStringLiteral("2"),
                                        QStringLiteral("J02/1234/2001"), QStringLiteral("0257111222"),
                                        QStringLiteral("0257111223"), QStringLiteral("RO14399840")}));
    EXPECT_TRUE(bo->Master()->fieldByName(QStringLiteral("IdOras"))->isNull());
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
    const struct {
        const char* code;
        const char* message;
        int asks;
    } cases[] = {
        {"1590082", "Serverul este ocupat sau partenerul nu a fost gasit", 2},
        {"4267117", "Serverul nu a raspuns", 1},
        {"18547290", "Serverul este ocupat sau partenerul nu a fost gasit", 2},
        {"13548146", "prea lunga", 1},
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
        EXPECT_EQ(authority.asked.size(), c.asks);
        EXPECT_EQ(partner(bo), before);
        EXPECT_EQ(bo->Master()->state(), ds::DataSetState::Browse);
    }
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
