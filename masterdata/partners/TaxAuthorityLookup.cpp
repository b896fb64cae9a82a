#include "masterdata/partners/TaxAuthorityLookup.h"

#include <QTextDocument>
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
#include "platform/net/HttpClient.h"

namespace pv {

namespace {

const QLatin1String Marker("AGENTUL ECONOMIC CU CODUL UNIC DE IDENTIFICARE");

} // namespace

TFFinante::TFFinante(QObject* owner) : QObject(owner) {}

QByteArray TFFinante::FetchPage(const QString& Code)
{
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
    const net::HttpResult result = net::httpGet(request);
    if (!result.ok)
        RaiseError(result.error);
    if (result.status != 0 && result.status != 200)
        RaiseError(QStringLiteral("Serverul a raspuns cu codul %1").arg(result.status));
    return result.body;
}

QStringList TFFinante::PageLines(const QByteArray& Page)
{
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(Page));
    QStringList lines;
    for (QString line : doc.toPlainText().split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        line.replace(QChar(0x00A0), QLatin1Char(' '));
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

TaxAuthorityRecord TFFinante::ExtractValues(const QByteArray& Page)
{
    TaxAuthorityRecord r;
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
    lines = lines.mid(start);
    r.Found = true;
    const auto after = [&lines](const char* label) {
        const QString l = QString::fromLatin1(label).trimmed();
        for (int i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].compare(l, Qt::CaseInsensitive) == 0)
                return lines[i + 1];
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
    if (DigitsOnly(code).isEmpty())
        return;
    TFFinante reader;
    reader.TimeoutMs = TaxAuthorityTimeoutMs;
    TaxAuthorityRecord found;
    try {
        // A page without the partner's data may be the authority being
        // busy: a few more tries, a moment apart.
        for (int attempt = 0; attempt < TaxAuthorityTries && !found.Found; ++attempt) {
            if (attempt > 0)
                QThread::msleep(TaxAuthorityPauseMs);
            found = reader.ParsePage(code);
            if (found.Updating)
                ShowMessage(QStringLiteral("Informatiile sunt in proces de actualizare si nu se pot extrage !"),
                            MessageKind::Warning, MessageButtons::Ok);
        }
    } catch (const EQivException& e) {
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
        const QString wanted = found.Judet.contains(QLatin1String("BUCURESTI"), Qt::CaseInsensitive)
                                   ? QStringLiteral("BUCURESTI")
                                   : found.Judet.trimmed().toUpper();
        if (auto* judete = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Judet")))) {
            if (!judete->isActive())
                judete->open();
            for (judete->first(); !judete->eof(); judete->next())
                if (judete->fieldByName(QStringLiteral("Nume"))->asString().trimmed().toUpper() == wanted) {
                    idJudet = judete->fieldByName(QStringLiteral("IdJudet"))->value();
                    break;
                }
        }
    }
    const QString digits = DigitsOnly(code);
    const bool payer = !found.Tva.trimmed().isEmpty() && found.Tva.trimmed().compare(QLatin1String("NU"), Qt::CaseInsensitive) != 0;
    QList<QPair<QString, QVariant>> values;
    const auto take = [&values](const char* field, const QString& v) {
        if (!v.trimmed().isEmpty())
            values.append({QString::fromLatin1(field), v.trimmed()});
    };
    take("Nume", found.Nume);
    take("Adresa", found.Adresa);
    take("NrRegComert", found.NrRegComert);
    take("Telefon", found.Telefon);
    take("Fax", found.Fax);
    values.append({QStringLiteral("CodFiscal"), payer ? QStringLiteral("RO") + digits : digits});

    const bool wasBrowsing = m->state() == ds::DataSetState::Browse;
    QList<QPair<QString, QVariant>> before;
    for (const auto& [name, v] : values)
        before.append({name, m->fieldByName(name)->value()});
    before.append({QStringLiteral("IdJudet"), m->fieldByName(QStringLiteral("IdJudet"))->value()});
    before.append({QStringLiteral("IdOras"), m->fieldByName(QStringLiteral("IdOras"))->value()});
    try {
        EditIfBrowse(*m);
        if (!idJudet.isNull())
            m->fieldByName(QStringLiteral("IdJudet"))->setValue(idJudet);
        for (const auto& [name, v] : values) {
            ds::Field* f = m->fieldByName(name);
            // A value longer than the column would be cut: refuse instead.
            if (f->size() > 0 && v.toString().size() > f->size())
                RaiseError(QStringLiteral("Valoarea primita pentru %1 este prea lunga!").arg(name));
            f->setValue(v);
        }
    } catch (const std::exception& e) {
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
