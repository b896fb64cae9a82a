/*
 * Runs the range operations on receipt numbers for one receipt book and then brings the list back
 * to that book. Each operation takes the book's id from currentBook before its procedure runs,
 * passes it as @IdChitantier and hands the same id to reopen, since closing the list loses the
 * current record. Generating and changing the agent save the card first, so that the procedure
 * finds the book's row. An error raised on the way leaves the operation before reopen, so the list
 * is not read again then.
 */
#include "masterdata/series/BOSeriiChitante.h"

#include "framework/data/DataSetUtils.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "masterdata/series/BOSeriiAviz.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

// A closed list, an empty one or a null id raises an error here, which keeps the procedures from
// running with a null @IdChitantier.
QVariant TFBOSeriiChitante::currentBook() const
{
    const QVariant book = Master()->fieldByName(QStringLiteral("IdChitantier"))->value();
    if (!Master()->isActive() || Master()->isEmpty() || book.isNull())
        RaiseError(QStringLiteral("Alegeti un chitantier!"));
    return book;
}

void TFBOSeriiChitante::reopen(const QVariant& book)
{
    ds::DataSet* m = Master();
    // The whole book list (a new book's screen had opened it empty).
    auto* filter = Component<TFilterClientDataset>(QStringLiteral("Filter"));
    if (filter && filter->NoRecords())
        filter->SetNoRecords(false);
    // Re-reading moves the list under the open card: allowed here.
    const bool allowed = ScrollAllowed;
    ScrollAllowed = true;
    // Puts ScrollAllowed back on every way out, an error from close, open or locate included; the
    // old value was taken before the flag was set.
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{ScrollAllowed, allowed};
    m->close();
    m->open();
    m->locate(QStringLiteral("IdChitantier"), book);
    // Has to follow locate: the detail is matched to the record the list stands on at this moment.
    SyncDetailWithMaster(RecordRef(m), *Detail(), true, false);
}

int TFBOSeriiChitante::GenerateSeries(
    int First, int Last, const QVariant& IdAgent, const QString& Sufix, const QString& Prefix)
{
    Save();
    const QVariant book = currentBook();
    // The agent may be null here, unlike the range; the book and agent go along as extra
    // parameters after those of SeriesRange.
    const int n = GenerateSeriesReporting(QStringLiteral("_GenerateSeriiChitanta"),
        SeriesRange(First, Last, Sufix, Prefix)
            << qMakePair(QStringLiteral("@IdAgent"), IdAgent) << qMakePair(QStringLiteral("@IdChitantier"), book),
        First, Last, QStringLiteral("S-au generat cu succes seriile de chitante!"),
        [this](int done, int total) { emit SeriesProgress(done, total); });
    reopen(book);
    return n;
}

int TFBOSeriiChitante::SetAgent(const QVariant& IdAgent)
{
    Save();
    const QVariant book = currentBook();
    const int n = RunSeriesProcedure(QStringLiteral("_AgentSeriiChitanta"),
        {{QStringLiteral("@IdAgent"), IdAgent}, {QStringLiteral("@IdChitantier"), book}});
    TranslatedMessageDlg(TranslatedFormat(QStringLiteral("S-a modificat agentul pentru %d serii de chitante!"), {n}));
    reopen(book);
    return n;
}

int TFBOSeriiChitante::DeleteSeries(int First, int Last, const QString& Sufix, const QString& Prefix)
{
    const QVariant book = currentBook();
    const int n = RunSeriesProcedure(QStringLiteral("_DeleteSeriiChitanta"),
        SeriesRange(First, Last, Sufix, Prefix) << qMakePair(QStringLiteral("@IdChitantier"), book));
    TranslatedMessageDlg(TranslatedFormat(QStringLiteral("S-au sters cu succes %d serii de chitante!"), {n}));
    reopen(book);
    return n;
}

int TFBOSeriiChitante::CancelSeries(int First, int Last, const QString& Sufix, const QString& Prefix)
{
    const QVariant book = currentBook();
    const int n = RunSeriesProcedure(QStringLiteral("_AnuleazaSeriiChitanta"),
        SeriesRange(First, Last, Sufix, Prefix) << qMakePair(QStringLiteral("@IdChitantier"), book));
    TranslatedMessageDlg(TranslatedFormat(QStringLiteral("S-au anulat cu succes %d serii de chitante!"), {n}));
    reopen(book);
    return n;
}

} // namespace pv

#include "moc_BOSeriiChitante.cpp"
