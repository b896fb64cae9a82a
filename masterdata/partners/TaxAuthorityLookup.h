#pragma once
// The fiscal-code look-up at the tax authority's public information page:
// the page is fetched over HTTPS with Qt's network layer (an address that
// is a setting, a time limit, no external program), turned into text lines,
// and the values after fixed labels become the partner's fields.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace pv {

// The setting that holds the page's address; the code's digits are appended.
inline constexpr const char* TaxAuthorityUrlSetting = "Link ANAF Info Cod Fiscal";

// What one page says about a partner. Found: the page holds the marker line
// (the values are whatever labels it has; a missing label leaves its value
// empty and the partner's field unchanged).
struct TaxAuthorityRecord {
    bool Found = false;
    bool Updating = false; // the authority is updating its data
    QString Nume, Adresa, Judet, NrRegComert, Telefon, Fax, Tva;
};

// The page reader: fetches and reads one page.
class TFFinante : public QObject {
    Q_OBJECT

public:
    explicit TFFinante(QObject* owner = nullptr);

    // The page address before the code; empty: the setting.
    QString BaseUrl;
    int TimeoutMs = 15000;

    // Fetches the page of the code and reads it; a fetch failure raises
    // EQivException with the network's own reason.
    TaxAuthorityRecord ParsePage(const QString& Code);
    // The page's bytes.
    QByteArray FetchPage(const QString& Code);
    // Reads a fetched page (no network).
    static TaxAuthorityRecord ExtractValues(const QByteArray& Page);
    // The page as plain text lines.
    static QStringList PageLines(const QByteArray& Page);
};

} // namespace pv
