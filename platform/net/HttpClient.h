#pragma once
// Plain HTTP(S) downloads for the few places the program reads from a web
// server (the update source, the news page). Calls wait for the answer
// (with a time limit) and never throw: the result says what went wrong.
//
// Only "https" addresses are fetched, and "http" on the loopback address
// (a service of this machine, and the tests' local servers). Credentials are
// given apart from the address and never appear in an error text.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace pv::net {

struct HttpResult {
    bool ok = false;
    int status = 0;        // the HTTP status, 0 when no answer came
    QByteArray body;
    QString error;         // why it failed, without credentials
};

struct HttpRequest {
    QUrl url;
    QString userName;      // basic authentication, only when not empty
    QString password;
    QByteArray userAgent;  // empty: Qt's own
    int timeoutMs = 15000;      // for the whole answer, however slowly it comes
    qint64 maxBytes = 0;         // a longer answer is refused (0: no limit)
    // A redirect is followed only to the same scheme, host and port (the
    // credentials never travel to another server); otherwise to any https.
    bool sameOriginOnly = false;
};

// Whether the address may be fetched: https anywhere, http on loopback only.
bool isAllowedUrl(const QUrl& url);

HttpResult httpGet(const HttpRequest& request);

} // namespace pv::net
