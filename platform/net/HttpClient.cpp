/*
 * Fetches one address and blocks until the answer is complete, refused or out of time. The request
 * is checked and stripped of embedded credentials, then a local event loop runs while the signals
 * of the reply enforce the time limit, the redirect rule and the size limit. Each of these stops
 * the transfer through one shared lambda that records the reason and aborts. After the loop ends,
 * the outcome is sorted into an error or a body.
 */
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
    // Credentials inside the address are dropped; only userName and password of the request are
    // used.
    url.setUserInfo(QString());
    QNetworkRequest req(url);
    // The user-verified policy holds each redirect until redirectAllowed is emitted, which the
    // handler below does after comparing the target. The other policy follows redirects without
    // asking but refuses a step from https down to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, !request.sameOriginOnly
                                                                    ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                    : QNetworkRequest::UserVerifiedRedirectPolicy);
    if (!request.userAgent.isEmpty())
        req.setHeader(QNetworkRequest::UserAgentHeader, request.userAgent);
    if (!request.userName.isEmpty()) {
        const QByteArray pair = (request.userName + u':' + request.password).toUtf8();
        // Sent with the first request, without waiting for the server to ask. "a" and "b" give the
        // pair "a:b", encoded as YTpi.
        req.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }
    QNetworkAccessManager manager;
    QEventLoop loop;
    QNetworkReply* reply = manager.get(req);
    QTimer timer;
    timer.setSingleShot(true);
    QString refused; // why the answer was cut off, when it was
    const auto refuse = [&](const QString& why) {
        // Only the first reason is kept. The abort makes the reply emit finished, which ends the
        // loop.
        if (refused.isEmpty())
            refused = why;
        reply->abort();
    };
    QObject::connect(&timer, &QTimer::timeout, &loop,
                     [&] { refuse(QStringLiteral("Serverul nu a raspuns: %1").arg(shownUrl(url))); });
    if (request.sameOriginOnly)
        QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl& target) {
            // A relative target such as "/new" is made absolute first, so that its scheme, host
            // and port can be compared.
            const QUrl to = url.resolved(target);
            if (to.host().compare(url.host(), Qt::CaseInsensitive) == 0 && to.port() == url.port()
                && to.scheme().compare(url.scheme(), Qt::CaseInsensitive) == 0 && isAllowedUrl(to))
                emit reply->redirectAllowed();
            else
                refuse(QStringLiteral("Serverul trimite la alta adresa, care nu se urmeaza: %1").arg(shownUrl(to)));
        });
    QByteArray body;
    const auto tooLarge = [&](qint64 size) {
        if (request.maxBytes > 0 && size > request.maxBytes)
            refuse(QStringLiteral("Raspunsul serverului este mai mare de %1 octeti: %2")
                       .arg(request.maxBytes)
                       .arg(shownUrl(url)));
    };
    if (request.maxBytes > 0) {
        // The announced length is refused before anything is read; the
        // bytes are counted as they come, whatever was announced.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid())
                tooLarge(length.toLongLong());
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            // Reads at most one byte over the limit, enough to prove the excess without storing
            // it. With a limit of 10 and 8 bytes held, up to 3 are read, and 11 is refused.
            body += reply->read(request.maxBytes + 1 - body.size());
            tooLarge(body.size() + reply->bytesAvailable());
        });
    }
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Started once and never restarted, so the limit covers redirects and the whole body.
    timer.start(request.timeoutMs);
    // A reply already finished would never end the loop, as its signal has passed. User input is
    // held back while waiting, but other timers and events of the thread still run.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested before the reply's own error, because an aborted reply reports only a cancelled
    // operation, which would hide the real reason.
    if (!refused.isEmpty()) {
        result.error = refused;
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = QStringLiteral("%1: %2").arg(shownUrl(url), reply->errorString());
    } else if (reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()) {
        // A redirect the policy did not follow is no answer.
        result.error = QStringLiteral("Redirectionare refuzata: %1").arg(shownUrl(url));
    } else {
        // Takes what the handlers have not read, which is the whole body when there is no limit.
        // The size is checked again since these last bytes were not yet counted.
        body += reply->readAll();
        tooLarge(body.size());
        if (!refused.isEmpty()) {
            result.error = refused;
        } else {
            result.body = body;
            result.ok = true;
        }
    }
    reply->deleteLater();
    return result;
}

} // namespace pv::net
