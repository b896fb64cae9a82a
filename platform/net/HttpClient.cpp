#include "platform/net/HttpClient.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace pv::net {

namespace {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The address as it may be shown: no user name or password in it.
QString shownUrl(const QUrl& url) { return url.toString(QUrl::RemoveUserInfo); }

} // namespace

bool isAllowedUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

HttpResult httpGet(const HttpRequest& request)
{
    HttpResult result;
    if (!isAllowedUrl(request.url)) {
        result.error = QStringLiteral("Adresa nu este permisa (doar https): %1").arg(shownUrl(request.url));
        return result;
    }
    QUrl url = request.url;
    url.setUserInfo(QString());
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     request.sameOriginOnly ? QNetworkRequest::SameOriginRedirectPolicy
                                            : QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!request.userAgent.isEmpty())
        req.setHeader(QNetworkRequest::UserAgentHeader, request.userAgent);
    if (!request.userName.isEmpty()) {
        const QByteArray pair = (request.userName + u':' + request.password).toUtf8();
        req.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }
    QNetworkAccessManager manager;
    QEventLoop loop;
    QNetworkReply* reply = manager.get(req);
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    bool tooLarge = false;
    if (request.maxBytes > 0)
        QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
            if (!tooLarge && (received > request.maxBytes || total > request.maxBytes)) {
                tooLarge = true;
                reply->abort();
            }
        });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(request.timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooLarge) {
        result.error = QStringLiteral("Raspunsul depaseste %1 octeti: %2").arg(request.maxBytes).arg(shownUrl(url));
    } else if (timedOut) {
        result.error = QStringLiteral("Serverul nu a raspuns: %1").arg(shownUrl(url));
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = QStringLiteral("%1: %2").arg(shownUrl(url), reply->errorString());
    } else if (reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()) {
        // A redirect the policy did not follow is no answer.
        result.error = QStringLiteral("Redirectionare refuzata: %1").arg(shownUrl(url));
    } else {
        result.body = reply->readAll();
        result.ok = request.maxBytes <= 0 || result.body.size() <= request.maxBytes;
        if (!result.ok) {
            result.body.clear();
            result.error = QStringLiteral("Raspunsul depaseste %1 octeti: %2").arg(request.maxBytes).arg(shownUrl(url));
        }
    }
    reply->deleteLater();
    return result;
}

} // namespace pv::net
