/*
 * Walks a list of partners, has a register page read for each and writes what the page says into
 * the row. CheckAllPartners takes the text from its page source and passes it to the ClassifyPage
 * of the concrete check, which lets a free function judge the text and then posts the row. m_stop,
 * m_retry and m_resumeAt outlive a run and decide where the next one starts. Classified rows carry
 * the batch number drawn when the module was created, and the split check hands that number to a
 * procedure when the rows are saved.
 */
#include "masterdata/partners/PartnerChecks.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/net/HttpClient.h"

namespace pv {

// The parts are removed wherever they stand, not only in front: "ro 1234" and "CIF 1234" both give
// "1234".
QString RegisterQueryCode(const QString& CodFiscal)
{
    QString c = CodFiscal.toUpper();
    c.remove(QStringLiteral("RO"));
    c.remove(QLatin1Char('R'));
    c.remove(QLatin1Char(' '));
    c.remove(QStringLiteral("CIF"));
    return c;
}

RegisterVerdict ClassifyRegisterPage(const QString& PageText, const QString& Code, const QString& StoredCode)
{
    RegisterVerdict v;
    if (PageText.trimmed().isEmpty() || PageText.contains(QLatin1String("nu este corect"))
        || PageText.contains(QLatin1String("nu este in registrul contribuabililor"))) {
        v.Stop = true;
        v.Comment = QStringLiteral("cod fiscal incorect");
        return v;
    }
    // A partner counts as a VAT payer unless the page says otherwise. The first phrase stops short
    // of its last letter, so the way the page spells that letter does not matter.
    const bool payer = !PageText.contains(QLatin1String("nu figureaz")) && !PageText.contains(QLatin1String("anulat"));
    const QString proposed = payer ? QStringLiteral("RO") + Code : Code;
    // The comparison is exact, so a mere difference in spelling is proposed too. For a payer with
    // code "1234", a stored "1234" or "RO 1234" leads to the proposal "RO1234", while a stored
    // "RO1234" leads to none.
    if (StoredCode != proposed) {
        v.NewCode = proposed;
        v.Save = true;
    }
    v.Comment = PageText;
    return v;
}

SplitVerdict ClassifySplitPage(const QString& PageText)
{
    // A text under 100 characters is taken for an error page whatever it says.
    SplitVerdict v;
    if (PageText.contains(QLatin1String("Codul introdus nu este corect"))
        || PageText.contains(QLatin1String("Nu ati introdus codul corect"))
        || PageText.contains(QLatin1String("nu este in registrul contribuabililor ANAF")) || PageText.size() < 100) {
        v.Stop = true;
        v.Comment = QStringLiteral("cod fiscal incorect");
        return v;
    }
    // The order of the tests below decides when several phrases occur: "anulat" wins over a date.
    // With the phrase at position 40, the date is read from positions 27 to 36, three characters
    // short of the phrase; near the start of the text the range shrinks instead of running into
    // the phrase.
    const int applies = PageText.indexOf(QLatin1String("Contribuabilul aplic"));
    if (PageText.contains(QLatin1String("anulat")))
        v.Rezultat = QStringLiteral("anulata");
    else if (PageText.contains(QLatin1String("cod eronat"))
             || PageText.contains(QLatin1String("nu este in registrul contribuabililor")))
        v.Rezultat = QStringLiteral("cod eronat");
    else if (applies >= 0)
        // The date the register prints just before the phrase.
        v.Rezultat = PageText.mid(qMax(0, applies - 13), qMin(10, applies)).trimmed();
    else if (PageText.contains(QLatin1String("Contribuabilul a mai fost")))
        v.Rezultat = QStringLiteral("Contribuabilul a mai fost inscris in registru! Modificati manual partenerul!");
    v.Comment = PageText;
    return v;
}

void TFBOPartnerRegisterCheck::DataModuleCreate()
{
    TFBOMaster::DataModuleCreate();
    // This opening's rows are told apart from other users' by their batch.
    Master()->params().set(QStringLiteral("IdLot"), GetNextId(QStringLiteral("FirmaAnafLot")));
}

int TFBOPartnerRegisterCheck::Batch() const { return Master()->params().value(QStringLiteral("IdLot")).toInt(); }

void TFBOPartnerRegisterCheck::BOManagerInitializeDictionary()
{
    ReopenDataSets({Master()}, true);
    m_stop = false;
    m_retry = false;
    // The resume position is a row number, which means nothing once the list has been read again,
    // so the next run starts at the top.
    m_resumeAt = -1;
}

QString TFBOPartnerRegisterCheck::SiteAddress() const
{
    const QString setting = QString::fromLatin1(AddressSetting());
    const QString address = DictionaryGetInitDef(setting, QString()).trimmed();
    if (address.isEmpty())
        RaiseError(QStringLiteral("Nu este configurata adresa paginii ANAF (setarea %1)!").arg(setting));
    if (!net::isAllowedUrl(QUrl(address)))
        RaiseError(QStringLiteral("Adresa paginii ANAF (setarea %1) nu este permisa: %2").arg(setting, address));
    return address;
}

QUrl TFBOPartnerRegisterCheck::PartnerPageUrl(const QString& Code, const QString& Captcha) const
{
    const auto encoded = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    // Encoding keeps each value inside its own place: a captcha typed as "a&b" is sent as "a%26b"
    // and does not begin another parameter.
    return QUrl(SiteAddress() + encoded(Code) + QStringLiteral("&captcha=") + encoded(Captcha));
}

void TFBOPartnerRegisterCheck::ShowPartner()
{
    ds::DataSet* m = Master();
    // A row without IdFirma has no partner card to open, so the request is quietly ignored.
    if (!m->isActive() || m->isEmpty() || m->fieldByName(QStringLiteral("IdFirma"))->isNull())
        return;
    DictionaryHost* host = dictionaryHost();
    if (!host)
        RaiseError(QStringLiteral("Fereastra principala nu este deschisa."));
    // The card keeps the user's own right on partners (it checks it
    // whoever opens it).
    host->openModalByClass(QStringLiteral("TFFPartener"), this, 0,
                           m->fieldByName(QStringLiteral("IdFirma"))->asInteger());
}

void TFBOPartnerRegisterCheck::MasterBeforePost(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QString::fromLatin1(ResultKeyField()))
        ->setValue(GetNextId(QString::fromLatin1(ResultCounter())));
}

bool TFBOPartnerRegisterCheck::CheckAllPartners(const PageSource& Source)
{
    ds::DataSet* m = Master();
    if (!m->isActive())
        m->open();
    int at = 0;
    // Rows count from 0. After a stop on row 4, the next run begins at row 4 if the page never
    // came, otherwise at row 5. A run that reached the end leaves m_stop false, and the next one
    // begins at row 0.
    if (m_stop && m_resumeAt >= 0)
        at = m_retry ? m_resumeAt : m_resumeAt + 1;
    // Both flags have told their story above and must be cleared before the loop, which would
    // otherwise end at once.
    m_stop = false;
    m_retry = false;
    m->first();
    for (int i = 0; i < at && !m->eof(); ++i)
        m->next();
    int row = at;
    while (!m->eof() && !m_stop) {
        // Recorded before the page is asked for, so that a stop during the load refers to this
        // partner.
        m_resumeAt = row;
        const QString code = RegisterQueryCode(m->fieldByName(QStringLiteral("CodFiscal"))->asString());
        const QString page = Source(code);
        // A stop asked for while the page loaded leaves this partner as it was.
        if (m_stop)
            break;
        // An error page raises m_stop in here. The cursor still moves on once before the loop
        // ends, but m_resumeAt keeps the row just classified.
        ClassifyPage(page, code);
        m->next();
        ++row;
    }
    return !m_stop;
}

void TFBOParteneriAnaf::ClassifyPage(const QString& PageText, const QString& Code)
{
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    const RegisterVerdict v =
        ClassifyRegisterPage(PageText, Code, m->fieldByName(QStringLiteral("CodFiscal"))->asString());
    // The batch and the comment are written for error pages as well, so the row where the run
    // stopped shows the reason.
    m->fieldByName(QStringLiteral("IdLot"))->setValue(Batch());
    m->fieldByName(QStringLiteral("comment"))->setValue(v.Comment);
    if (v.Stop) {
        m_stop = true;
        m->fieldByName(QStringLiteral("SeSalveaza"))->setValue(0);
    } else if (v.Save) {
        m->fieldByName(QStringLiteral("codfiscalnou"))->setValue(v.NewCode);
        m->fieldByName(QStringLiteral("SeSalveaza"))->setValue(1);
    }
    m->post();
}

void TFBOParteneriAnafSplit::ClassifyPage(const QString& PageText, const QString&)
{
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    // The query code is not needed here: the split check proposes no new code, only a state.
    const SplitVerdict v = ClassifySplitPage(PageText);
    m->fieldByName(QStringLiteral("IdLot"))->setValue(Batch());
    m->fieldByName(QStringLiteral("comment"))->setValue(v.Comment);
    if (v.Stop) {
        m_stop = true;
        m->fieldByName(QStringLiteral("SeSalveaza"))->setValue(0);
    } else if (!v.Rezultat.isEmpty()) {
        m->fieldByName(QStringLiteral("Rezultat"))->setValue(v.Rezultat);
    }
    m->post();
}

void TFBOParteneriAnafSplit::AfterUpdatesTran()
{
    // The inherited step comes first; the procedure then receives just the batch number, the same
    // one ClassifyPage wrote into the rows.
    TFBOPartnerRegisterCheck::AfterUpdatesTran();
    db::Params p;
    p.set(QStringLiteral("@IdLot"), Batch());
    RequireProgramConnection().callProcedure(QStringLiteral("_sp_PrelucreazaSplit"), p);
}

} // namespace pv

#include "moc_PartnerChecks.cpp"
