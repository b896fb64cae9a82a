/*
 * Fetches an HTML page, writes fixed texts into some of its elements and shows it in a text
 * browser. The first FormShow reads the address from the settings and calls Navigate, which
 * clicked links use as well, so each request carries the same kind of agent text and each page
 * gets its fields filled.
 */
#include "shell/tools/FFNews.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/net/HttpClient.h"

namespace pv {

TFFNews::TFFNews(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFNews"));
    setWindowTitle(QStringLiteral("Stiri"));
    DesignFormStyle = TFormStyle::fsMDIChild;
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // The browser must not follow links by itself: a click only emits anchorClicked, and Navigate
    // makes the request.
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setContextMenuPolicy(Qt::NoContextMenu); // no refresh from the menu
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { Navigate(url); });
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(WebBrowser1);
}

QString TFFNews::UserAgent(const QString& own, const QDateTime& now)
{
    // The hour runs from 00 to 23, so 3 pm ends the middle part with 15.
    return own + u';' + now.toString(QStringLiteral("yyyyMMddhh")) + QStringLiteral(";0");
}

QString TFFNews::FillPageFields(const QString& html)
{
    static const std::pair<const char*, const char*> fields[] = {
        {"pharmName", "farmacie"},
        {"pharmAddress", "Adresa1"},
        {"pharmAddress1", "adresa 2"},
        {"version", "Porvento for Financiar v"},
        {"cnas_list", "Lista CNAS: 2016/11/11"},
        {"list_version", "Versiune lista: 2016/11/11"},
    };
    QString out = html;
    for (const auto& [id, text] : fields) {
        // Group 1 is the opening tag and is kept; the text up to the next tag is replaced. The
        // quote required after the id keeps pharmAddress from matching pharmAddress1.
        const QRegularExpression element(QStringLiteral("(<[^>]*\\bid\\s*=\\s*[\"']%1[\"'][^>]*>)[^<]*")
                                             .arg(QRegularExpression::escape(QString::fromLatin1(id))));
        out.replace(element, QStringLiteral("\\1") + QString::fromLatin1(text).toHtmlEscaped());
    }
    return out;
}

QString TFFNews::NewsAddress() { return QSettings().value(QStringLiteral("News/Address")).toString(); }

void TFFNews::Navigate(const QUrl& url)
{
    net::HttpRequest request;
    request.url = url;
    const QString own = QCoreApplication::applicationName() + u'/' + QCoreApplication::applicationVersion();
    request.userAgent = UserAgent(own, QDateTime::currentDateTime()).toUtf8();
    const net::HttpResult result = net::httpGet(request);
    if (!result.ok) {
        WebBrowser1->setPlainText(result.error);
        return;
    }
    WebBrowser1->setHtml(FillPageFields(QString::fromUtf8(result.body)));
}

void TFFNews::FormShow()
{
    TFFBaseForm::FormShow();
    if (m_shown)
        return;
    // Set before loading, so later shows keep what the pane holds, even an error text.
    m_shown = true;
    const QString address = NewsAddress();
    if (address.isEmpty())
        WebBrowser1->setPlainText(QStringLiteral("Adresa paginii de stiri nu este configurata (News/Address)."));
    else
        Navigate(QUrl(address));
}

void TFFNews::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_F5) {
        Key = 0; // refreshing is refused
        return;
    }
    TFFBaseForm::FormKeyDown(Key, Shift);
}

} // namespace pv

#include "moc_FFNews.cpp"
