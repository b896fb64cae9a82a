/*
 * Fetches a company's page of fiscal information, reads the values that follow known labels and
 * fills them into the current partner. TFFinante does the reading: ParsePage passes the bytes from
 * FetchPage to ExtractValues, whose record says whether the data was found or is being updated.
 * FillFromTaxAuthority repeats this until the data is found or the tries run out. It then prepares
 * the values before it changes a field, and puts the old ones back if a change fails. Failures are
 * shown to the user as messages and do not leave that method.
 */
#include "masterdata/partners/TaxAuthorityLookup.h"

#include <QThread>
#include <QUrl>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilText.h"
#include "masterdata/partners/BOPartener.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/net/HtmlText.h"
#include "platform/net/HttpClient.h"

namespace pv {

namespace {

// The company's data begins at the line holding this text; a page without it counts as not found.
const QLatin1String Marker("AGENTUL ECONOMIC CU CODUL UNIC DE IDENTIFICARE");

// Every label of the page: the line after a label is its value unless it is
// empty or another label (the page leaves a cell empty when it knows
// nothing).
const char* const Labels[] = {"Denumire platitor:",
                              "Adresa:",
                              "Judetul:",
                              "Numar de inmatriculare la Registrul Comertului:",
                              "Codul postal:",
                              "Telefon:",
                              "Fax:",
                              "Stare societate:",
                              "Taxa pe valoarea adaugata (data luarii in evidenta):"};

// The whole line must equal a label, apart from case and outer blanks, so a value that merely
// contains a label's words is still a value.
bool IsLabel(const QString& line)
{
    for (const char* l : Labels)
        if (line.trimmed().compare(QLatin1String(l), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

TFFinante::TFFinante(QObject* owner) : QObject(owner) {}

QByteArray TFFinante::FetchPage(const QString& Code)
{
    // An address set on the object takes precedence over the setting.
    QString base = BaseUrl;
    if (base.isEmpty())
        base = DictionaryGetInitDef(QString::fromLatin1(TaxAuthorityUrlSetting), QString());
    if (base.trimmed().isEmpty())
        RaiseError(QStringLiteral("Nu este configurata adresa paginii de informatii fiscale (setarea %1)!")
                       .arg(QString::fromLatin1(TaxAuthorityUrlSetting)));
    // Only digits reach the address: the code cannot change what is asked.
    const QString digits = DigitsOnly(Code);
    net::HttpRequest request;
    request.url = QUrl(base.trimmed() + digits);
    request.timeoutMs = TimeoutMs;
    request.maxBytes = MaxPageBytes;
    request.sameOriginOnly = true;
    const net::HttpResult result = net::httpGet(request);
    if (!result.ok)
        RaiseError(result.error);
    // Status 0 is let through along with 200; any other, such as 404, is raised as an error.
    if (result.status != 0 && result.status != 200)
        RaiseError(QStringLiteral("Serverul a raspuns cu codul %1").arg(result.status));
    return result.body;
}

QStringList TFFinante::PageLines(const QByteArray& Page) { return net::htmlTextLines(Page); }

TaxAuthorityRecord TFFinante::ExtractValues(const QByteArray& Page)
{
    TaxAuthorityRecord r;
    // The fetch has the same limit, but this method can also be given bytes that came from
    // elsewhere.
    if (Page.size() > MaxPageBytes)
        return r;
    // The raw bytes are searched, so the last letter has to be tried both as an HTML entity and as
    // its two UTF-8 bytes.
    if (Page.contains("Datele se actualizeaz&#259") || Page.contains("Datele se actualizeaz\xc4\x83")) {
        r.Updating = true;
        return r;
    }
    QStringList lines = PageLines(Page);
    int start = -1;
    for (int i = 0; i < lines.size() && start < 0; ++i)
        if (lines[i].contains(Marker, Qt::CaseInsensitive))
            start = i;
    if (start < 0)
        return r;
    // Labels that stand above the marker are cut off and cannot be mistaken for the company's own.
    lines = lines.mid(start);
    r.Found = true;
    // The first matching label wins. Where "Telefon:" is followed directly by "Fax:", the
    // telephone is empty and not "Fax:"; a label on the last line gives an empty value too.
    const auto after = [&lines](const char* label) {
        const QString l = QString::fromLatin1(label).trimmed();
        for (int i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].trimmed().compare(l, Qt::CaseInsensitive) == 0)
                return IsLabel(lines[i + 1]) ? QString() : lines[i + 1].trimmed();
        return QString();
    };
    r.Nume = after("Denumire platitor:");
    r.Adresa = after("Adresa:");
    r.Judet = after("Judetul:");
    r.NrRegComert = after("Numar de inmatriculare la Registrul Comertului:");
    r.Telefon = after("Telefon:");
    r.Fax = after("Fax:");
    r.Tva = after("Taxa pe valoarea adaugata (data luarii in evidenta):");
    return r;
}

TaxAuthorityRecord TFFinante::ParsePage(const QString& Code) { return ExtractValues(FetchPage(Code)); }

// ------------------------------------------------------------------ the partner

void TFBOPartener::FillFromTaxAuthority()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    const QString code = m->fieldByName(QStringLiteral("CodFiscal"))->asString();
    // Without digits the address would be asked with no code at all.
    if (DigitsOnly(code).isEmpty())
        return;
    TFFinante reader;
    reader.TimeoutMs = TaxAuthorityTimeoutMs;
    TaxAuthorityRecord found;
    try {
        // A page without the partner's data may be the authority being
        // busy: a few more tries, a moment apart.
        for (int attempt = 0; attempt < TaxAuthorityTries && !found.Found; ++attempt) {
            // The pause falls only between tries, so three tries mean two pauses. It blocks the
            // calling thread.
            if (attempt > 0)
                QThread::msleep(TaxAuthorityPauseMs);
            found = reader.ParsePage(code);
            if (found.Updating)
                ShowMessage(QStringLiteral("Informatiile sunt in proces de actualizare si nu se pot extrage !"),
                            MessageKind::Warning, MessageButtons::Ok);
        }
    } catch (const EQivException& e) {
        // An error raised during a try ends the whole attempt at once; only pages without data are
        // tried again.
        ShowMessage(e.message(), MessageKind::Error, MessageButtons::Ok);
        return;
    }
    if (!found.Found) {
        ShowMessage(QStringLiteral("Serverul este ocupat sau partenerul nu a fost gasit, reincercati !"),
                    MessageKind::Warning, MessageButtons::Ok);
        return;
    }

    // Everything is worked out before the first field changes, so that a
    // failure leaves the partner as it was.
    QVariant idJudet;
    if (!found.Judet.trimmed().isEmpty()) {
        // A name such as "MUNICIPIUL BUCURESTI" is cut down to "BUCURESTI" before it is looked up.
        // Other names must match the list in full, apart from case and outer blanks.
        const QString wanted = found.Judet.contains(QLatin1String("BUCURESTI"), Qt::CaseInsensitive)
                                   ? QStringLiteral("BUCURESTI")
                                   : found.Judet.trimmed().toUpper();
        if (auto* judete = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Judet")))) {
            if (!judete->isActive())
                judete->open();
            // When no county matches, idJudet stays null and the partner keeps the county it has.
            for (judete->first(); !judete->eof(); judete->next())
                if (judete->fieldByName(QStringLiteral("Nume"))->asString().trimmed().toUpper() == wanted) {
                    idJudet = judete->fieldByName(QStringLiteral("IdJudet"))->value();
                    break;
                }
        }
    }
    const QString digits = DigitsOnly(code);
    // The VAT form changes only when the page says it: a page without the
    // VAT line leaves "RO" as it was.
    const QString vat = found.Tva.trimmed();
    QList<QPair<QString, QVariant>> values;
    // Empty values are left out, so data the page does not give never blanks a field.
    const auto take = [&values](const char* field, const QString& v) {
        if (!v.trimmed().isEmpty())
            values.append({QString::fromLatin1(field), v.trimmed()});
    };
    take("Nume", found.Nume);
    take("Adresa", found.Adresa);
    take("NrRegComert", found.NrRegComert);
    take("Telefon", found.Telefon);
    take("Fax", found.Fax);
    // For a code typed as "RO 1234", the answer "NU" gives "1234", and any other text, such as a
    // date, gives "RO1234".
    if (!vat.isEmpty())
        values.append({QStringLiteral("CodFiscal"),
                       vat.compare(QLatin1String("NU"), Qt::CaseInsensitive) != 0 ? QStringLiteral("RO") + digits
                                                                                  : digits});

    const bool wasBrowsing = m->state() == ds::DataSetState::Browse;
    // The old values are kept for every field about to be set. IdOras is kept as well, in case
    // setting the county changes it, and it stands last so that it is put back after IdJudet.
    QList<QPair<QString, QVariant>> before;
    for (const auto& [name, v] : values)
        before.append({name, m->fieldByName(name)->value()});
    before.append({QStringLiteral("IdJudet"), m->fieldByName(QStringLiteral("IdJudet"))->value()});
    before.append({QStringLiteral("IdOras"), m->fieldByName(QStringLiteral("IdOras"))->value()});
    try {
        // Nothing is posted here: after a success the new values stay in the open edit for the
        // user to save or drop.
        EditIfBrowse(*m);
        if (!idJudet.isNull())
            m->fieldByName(QStringLiteral("IdJudet"))->setValue(idJudet);
        for (const auto& [name, v] : values) {
            // A size of 0 sets no limit. With a size of 50, a value of 51 characters is refused
            // and the changes already made are undone.
            ds::Field* f = m->fieldByName(name);
            // A value longer than the column would be cut: refuse instead.
            if (f->size() > 0 && v.toString().size() > f->size())
                RaiseError(QStringLiteral("Valoarea primita pentru %1 este prea lunga!").arg(name));
            f->setValue(v);
        }
    } catch (const std::exception& e) {
        // Cancel drops only an edit that was begun here. If the user was already editing, it would
        // lose their other changes too, so just the recorded fields are put back.
        if (wasBrowsing)
            m->cancel();
        else
            for (const auto& [name, v] : before)
                m->fieldByName(name)->setValue(v);
        const auto* q = dynamic_cast<const EQivException*>(&e);
        ShowMessage(q ? q->message() : QString::fromLocal8Bit(e.what()), MessageKind::Error, MessageButtons::Ok);
    }
}

} // namespace pv

#include "moc_TaxAuthorityLookup.cpp"
