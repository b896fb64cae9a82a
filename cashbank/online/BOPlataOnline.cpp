/*
 * Gathers bank payments into a batch and turns the stored batch into the bytes of a bank file. The
 * chosen account sets the bank and currency, and once the batch has lines the account and bank can
 * no longer change. Candidates are read for that account and copied one at a time into unsaved
 * detail lines, always from the candidate list's current row, so callers position that list first.
 * ExportLines saves what is pending before the database builds the text, and EncodeBankFile then
 * converts it character by character.
 */
#include "cashbank/online/BOPlataOnline.h"

#include <QHash>

#include "cashbank/CashBankRows.h"
#include "cashbank/database/Mt940Reader.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"

namespace pv {

using namespace pv::cashbank;

namespace onlinebo {

// The code page's bytes of the characters above ASCII (read back through
// the bank files' own decoder); Romanian s and t with a comma below are
// written as the code page's cedilla letters, as the banks read them.
const QHash<char16_t, char>& cp1250()
{
    // The decoder is turned round once, at the first call: byte 0xAA, which Windows-1250 reads as
    // U+015E, gives the entry U+015E -> 0xAA.
    static const QHash<char16_t, char> map = [] {
        QHash<char16_t, char> m;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const QString s = DecodeBankText(QByteArray(1, char(b)));
            // A byte that does not decode to one real character gets no entry, so EncodeBankFile
            // can tell a missing character by its absence.
            if (s.size() == 1 && s[0] != QChar(0xFFFD))
                m.insert(s[0].unicode(), char(b));
        }
        // These must follow the loop because they copy entries it made; value() would give a zero
        // byte for a key not yet there.
        m.insert(0x0218, m.value(0x015E));
        m.insert(0x0219, m.value(0x015F));
        m.insert(0x021A, m.value(0x0162));
        m.insert(0x021B, m.value(0x0163));
        return m;
    }();
    return map;
}

} // namespace onlinebo

TQivClientDataSet* TFBOPlataOnline::PlatiCandidate() const { return Component<TQivClientDataSet>(QStringLiteral("PlatiCandidate")); }

TQivClientDataSet* TFBOPlataOnline::ContBancaProprie() const
{
    return Component<TQivClientDataSet>(QStringLiteral("ContBancaProprie"));
}

void TFBOPlataOnline::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    // Without a connection the lists stay closed; MasterIdContBancaChange allows for that by
    // testing isActive.
    if (ProgramConnection())
        BOManager__OnInitializeDictionary();
}

void TFBOPlataOnline::BOManager__OnInitializeDictionary()
{
    for (const char* name : {"ContBancaProprie", "Valute", "Banci"}) {
        auto* list = Component<ds::DataSet>(QLatin1String(name));
        list->close();
        list->open();
    }
}

QString TFBOPlataOnline::GetMasterSQL()
{
    return QStringLiteral("select P.IdSpatiu, P.IdPlataOnline, P.IdValuta, P.IdBanca, P.IdContBanca, P.IdOperator, "
                          "P.MomentOperare, P.IsExportat from _PlataOnline P where P.IdSpatiu = %d and P.IdPlataOnline = %d");
}

bool TFBOPlataOnline::CanDeleteDetail() { return hasRow(Detail()); }

void TFBOPlataOnline::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    F(m, "IdSpatiu")->setValue(FBODictionary() ? FBODictionary()->GetHostLocation() : 1);
    F(m, "IdPlataOnline")->setValue(GetNextId(QStringLiteral("PlataOnline")));
    // min() reduces several matching rows to one id. This is only the starting value:
    // MasterIdContBancaChange replaces it with the account's currency.
    F(m, "IdValuta")->setValue(RequireProgramConnection().scalar(QStringLiteral("select min(IdValuta) from _Valuta where Nume = 'RON'")));
    // Qt takes an invalid QTime beside a valid date as midnight, so the batch starts with a day
    // and no hour.
    F(m, "MomentOperare")->setValue(QDateTime(GetServerDate(), QTime()));
    F(m, "IdOperator")->setValue(DictionaryUserId());
}

void TFBOPlataOnline::BOManager_M_OnCheckMaster()
{
    if (F(Master(), "IdContBanca")->isNull())
        RaiseError(QStringLiteral("Selectati contul!"));
}

void TFBOPlataOnline::MasterIdContBancaValidate(ds::Field* Sender)
{
    // The comparison with the old value lets the same account be set again on a batch that already
    // has lines.
    if (hasRow(Detail()) && Sender->value() != Sender->oldValue())
        RaiseError(QStringLiteral("Nu mai puteti modifica contul, deoarece aveti elemente introduse!"));
}

void TFBOPlataOnline::MasterIdBancaValidate(ds::Field* Sender)
{
    if (hasRow(Detail()) && Sender->value() != Sender->oldValue())
        RaiseError(QStringLiteral("Nu mai puteti modifica banca, deoarece aveti elemente introduse!"));
}

void TFBOPlataOnline::MasterIdContBancaChange(ds::Field* Sender)
{
    ds::DataSet* accounts = ContBancaProprie();
    // locate also moves the list to the account's row, and the two reads below depend on that
    // position. When the account is not found, bank and currency stay as they were.
    if (Sender->isNull() || !accounts->isActive() || !accounts->locate(QStringLiteral("IdContBanca"), Sender->value()))
        return;
    F(Master(), "IdBanca")->setValue(F(accounts, "IdBanca")->value());
    F(Master(), "IdValuta")->setValue(F(accounts, "IdValuta")->value());
}

void TFBOPlataOnline::RefreshPaymentCandidates()
{
    TQivClientDataSet* c = PlatiCandidate();
    // Without a batch row the parameter still gets a value, -1, instead of the previous batch's
    // account.
    setParam(c, "IdContBancaPropriu", hasRow(Master()) ? F(Master(), "IdContBanca")->value() : QVariant(-1));
    reopenKeepingRow(c);
}

void TFBOPlataOnline::AddPaymentToBatch(bool skipExisting)
{
    ds::DataSet* c = PlatiCandidate();
    if (!hasRow(c))
        return;
    ds::DataSet* d = Detail();
    // The lines must be open before the duplicate search and the append below.
    if (!d->isActive())
        SyncMasterDetail();
    const QVariant id = F(c, "IdDocumentFinanciar")->value();
    // The search reads rows by index, from 0, and leaves the current line where it is.
    if (skipExisting)
        for (int r = 0; r < d->recordCount(); ++r)
            if (d->value(r, F(d, "IdDocumentFinanciar")) == id)
                return;
    d->append();
    F(d, "IdSpatiu")->setValue(F(Master(), "IdSpatiu")->value());
    F(d, "IdPlataOnline")->setValue(F(Master(), "IdPlataOnline")->value());
    // The names are the same in both data sets, so a field added here must exist in the candidates
    // and in the lines.
    for (const char* name : {"IdDocumentFinanciar", "Numar", "Data", "ValDocument", "TipDoc", "FurnizorS", "PunctLucruS",
                             "ContFurnizor"})
        F(d, name)->setValue(F(c, name)->value());
    d->post();
}

void TFBOPlataOnline::AddAllCandidates()
{
    ds::DataSet* c = PlatiCandidate();
    if (!hasRow(c))
        return;
    // Record numbers start at 1, unlike the row indexes in AddPaymentToBatch. The candidates are
    // not reopened inside the loop, so the positions hold until the end.
    for (int r = 1; r <= c->recordCount(); ++r) {
        c->setRecNo(r);
        AddPaymentToBatch(true);
    }
}

void TFBOPlataOnline::AddLastSavedPayment(int idDocumentFinanciar)
{
    // The list was read before the payment existed, so it is read again before the search. An id
    // of 0 means that nothing was saved, and then only the refresh happens.
    RefreshPaymentCandidates();
    if (idDocumentFinanciar != 0 && PlatiCandidate()->locate(QStringLiteral("IdDocumentFinanciar"), idDocumentFinanciar))
        AddPaymentToBatch(true);
}

bool TFBOPlataOnline::ExportLines(QStringList& lines, QString& fileName)
{
    ds::DataSet* m = Master();
    if (!hasRow(m) || F(m, "IdPlataOnline")->isNull())
        return false;
    // The procedure receives only the batch's key and reads the rest from the database, so edits
    // still held in memory would be missing from the file.
    if (m->state() != ds::DataSetState::Browse || m->changeCount() > 0 || Detail()->changeCount() > 0)
        Save();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdPlataOnline"), F(m, "IdPlataOnline")->value());
    const db::ResultSet rs = RequireProgramConnection().callProcedure(QStringLiteral("_ExportPlataOnline"), p);
    lines.clear();
    for (int r = 0; r < rs.rowCount(); ++r)
        lines << rs.value(r, QStringLiteral("Linie")).toString();
    // Read after the call: the name is not among the values set above, it comes back from the
    // procedure.
    fileName = p.value(QStringLiteral("@FileName")).toString();
    return true;
}

QByteArray TFBOPlataOnline::EncodeBankFile(const QStringList& lines)
{
    const auto& table = onlinebo::cp1250();
    QByteArray out;
    for (const QString& line : lines) {
        // The loop goes over UTF-16 units: 'a' passes as 0x61 and U+0219 becomes 0xBA. A character
        // beyond U+FFFF arrives as two surrogates, neither of which is in the table, so it is
        // refused too.
        for (const QChar ch : line) {
            if (ch.unicode() < 0x80) {
                out.append(char(ch.unicode()));
                continue;
            }
            const auto it = table.constFind(ch.unicode());
            if (it == table.constEnd())
                RaiseError(QStringLiteral("Caracterul '%1' din linia \"%2\" nu se poate scrie in fisierul bancii!").arg(ch).arg(line));
            out.append(*it);
        }
        out.append("\r\n");
    }
    return out;
}

void TFBOPlataOnline::OpenBatchLineDocument()
{
    ds::DataSet* d = Detail();
    if (hasRow(d)) {
        const db::ResultSet rs = RequireProgramConnection().select(
            QStringLiteral("select distinct TC.DenumireClasa, DF.IdSpatiu, DF.IdDocumentFinanciar from _DocumentFinanciar DF "
                           "inner join _TipTranDelphiClass TC on DF.IdTipDocument = TC.IdTipTran "
                           "where DF.IdSpatiu = :s and DF.IdDocumentFinanciar = :d"),
            db::params({{QStringLiteral("s"), F(d, "IdSpatiu")->value()}, {QStringLiteral("d"), F(d, "IdDocumentFinanciar")->value()}}));
        // Only the first row is used, even if the document type is linked to several classes. With
        // no row nothing opens, and the steps after this block still run.
        if (!rs.isEmpty()) {
            const QString formClass = rs.rows[0][0].toString();
            if (!IsClassRegistered(formClass))
                RaiseError(QStringLiteral("Nu exista initializata forma!"));
            if (DictionaryHost* host = dictionaryHost())
                host->openModalByClass(formClass, this, rs.rows[0][1].toInt(), rs.rows[0][2].toInt());
        }
    }
    // The lines as the documents left them.
    if (Master()->changeCount() > 0 || Detail()->changeCount() > 0)
        Save();
    // Read again after the save, since the payment may have been changed in its own form while
    // pending batch edits were still in memory here.
    SyncMasterDetail();
}

} // namespace pv

#include "moc_BOPlataOnline.cpp"
