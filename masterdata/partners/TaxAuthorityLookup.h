#pragma once
// The fiscal-code look-up at the tax authority's public information page:
// the page is fetched over HTTPS with Qt's network layer (an address that
// is a setting, a time limit, a size limit, redirects followed only on the
// same host, no external program), turned into text lines by our own
// reader (net::htmlTextLines: nothing the page names is loaded), and the
// values after fixed labels become the partner's fields. A field changes
// only when the page holds its label and a value after it.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace pv {

// The setting that holds the page's address; the code's digits are appended.
inline constexpr const char* TaxAuthorityUrlSetting = "Link ANAF Info Cod Fiscal";

// What one page says about a partner. Found: the page holds the marker line
// (the values are whatever labels it has; a missing label, or one whose
// cell is empty, leaves its value empty and the partner's field unchanged).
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
    // The page is a few kilobytes; a larger answer is refused unread.
    static constexpr qsizetype MaxPageBytes = 1024 * 1024;

    // Fetches the page of the code and reads it; a fetch failure raises
    // EQivException with the network's own reason.
    TaxAuthorityRecord ParsePage(const QString& Code);
    // The page's bytes.
    QByteArray FetchPage(const QString& Code);
    // Reads a fetched page (no network); a page above the size limit is not
    // read (not found).
    static TaxAuthorityRecord ExtractValues(const QByteArray& Page);
    // The page as text lines: one per block and per table cell, an empty
    // cell as an empty line.
    static QStringList PageLines(const QByteArray& Page);
};

} // namespace pv
