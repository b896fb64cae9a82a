/*
 * Generates, deletes and cancels numbered series, and sets their print point, through stored
 * procedures named by a fixed beginning plus m_name. SeriesRange builds the parameters these calls
 * share. RunSeriesProcedure makes one call in its own transaction and returns a count, which
 * report shows to the user. Generation takes another path, GenerateSeriesWithProgress, so that its
 * progress can be passed on as a signal. CheckRange turns typed limits into numbers and is not
 * called by the methods here, which expect integers.
 */
#include "masterdata/series/BOSeriiAviz.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "masterdata/series/SeriesGeneration.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"

#include <algorithm>

namespace pv {

int RunSeriesProcedure(const QString& name, const QList<QPair<QString, QVariant>>& values)
{
    db::Params p;
    for (const auto& [param, value] : values)
        p.set(param, value);
    const QString counted = QStringLiteral("@NumarSerii");
    const db::ProcedureDef* def = db::ProcedureRegistry::instance().find(name);
    // The count parameter is added only when the registered definition declares it. For a
    // procedure that is not registered, or has no such parameter, the result is 0.
    const bool counts = def && std::any_of(def->params.begin(), def->params.end(), [&](const db::ProcParamDef& d) {
        return db::Params::sameName(d.name, counted);
    });
    if (counts)
        p.set(counted, 0);
    DataModuleTransactionScope tran;
    RequireProgramConnection().callProcedure(name, p);
    // Reached only when the call returns normally; an exception skips the commit and goes on to
    // the caller.
    tran.commit();
    return counts ? p.value(counted).toInt() : 0;
}

int GenerateSeriesReporting(const QString& name, const QList<QPair<QString, QVariant>>& params, int First, int Last,
                            const QString& done, const std::function<void(int, int)>& onProgress)
{
    const int n = GenerateSeriesWithProgress(name, params, First, Last, onProgress);
    // A negative count marks a stopped run. The user is told and the caller gets 0, so the success
    // text is not shown.
    if (n < 0) {
        TranslatedMessageDlg(QStringLiteral("Generarea a fost oprita: nu s-a generat nici o serie!"));
        return 0;
    }
    TranslatedMessageDlg(done);
    return n;
}

QPair<int, int> CheckRange(const QString& First, const QString& Last)
{
    bool okFirst = false, okLast = false;
    const int first = First.trimmed().toInt(&okFirst);
    const int last = Last.trimmed().toInt(&okLast);
    if (!okFirst || !okLast)
        RaiseError(QStringLiteral("Introduceti numere corecte!"));
    // Equal limits are accepted: 5 to 5 is a range of one, while 7 to 5 is refused. Spaces around
    // a number were trimmed above, but "12a" or an empty text has already been refused.
    if (last < first)
        RaiseError(QStringLiteral("Numarul de inceput trebuie sa fie mai mic decat numarul de sfarsit!"));
    return {first, last};
}

QList<QPair<QString, QVariant>> SeriesRange(int First, int Last, const QString& Sufix, const QString& Prefix)
{
    TFBODictionary* dict = FBODictionary();
    // Without a dictionary the location is sent as 0.
    return {{QStringLiteral("@IdSpatiu"), dict ? dict->GetHostLocation() : 0}, {QStringLiteral("@FirstNumber"), First},
        {QStringLiteral("@LastNumber"), Last}, {QStringLiteral("@Prefix"), Prefix}, {QStringLiteral("@Sufix"), Sufix}};
}

void TFBOSeriiAviz::report(const QString& pattern, int count) const
{
    // The two placeholders are filled in turn: arg puts m_word in place of %1 and leaves %d alone,
    // then TranslatedFormat receives the count for %d.
    TranslatedMessageDlg(TranslatedFormat(pattern.arg(m_word), {count}));
}

int TFBOSeriiAviz::GenerateSeries(
    int First, int Last, const QVariant& IdPunctPrintare, const QString& Sufix, const QString& Prefix)
{
    return GenerateSeriesReporting(QStringLiteral("_GenerateSerii") + m_name,
        SeriesRange(First, Last, Sufix, Prefix) << qMakePair(QStringLiteral("@IdPunctPrintare"), IdPunctPrintare),
        First, Last, QStringLiteral("S-au generat cu succes seriile de %1!").arg(m_word),
        [this](int done, int total) { emit SeriesProgress(done, total); });
}

int TFBOSeriiAviz::SetPrintPoint(
    int First, int Last, const QVariant& IdPunctPrintare, const QString& Sufix, const QString& Prefix)
{
    const int n = RunSeriesProcedure(QStringLiteral("_PunctPrintareSerii") + m_name,
        SeriesRange(First, Last, Sufix, Prefix) << qMakePair(QStringLiteral("@IdPunctPrintare"), IdPunctPrintare));
    report(QStringLiteral("S-au modificat cu succes %d serii de %1!"), n);
    return n;
}

int TFBOSeriiAviz::DeleteSeries(int First, int Last, const QString& Sufix, const QString& Prefix)
{
    const int n = RunSeriesProcedure(QStringLiteral("_DeleteSerii") + m_name, SeriesRange(First, Last, Sufix, Prefix));
    report(QStringLiteral("S-au sters cu succes %d serii de %1!"), n);
    return n;
}

int TFBOSeriiAviz::CancelSeries(int First, int Last, const QString& Sufix, const QString& Prefix)
{
    const int n =
        RunSeriesProcedure(QStringLiteral("_AnuleazaSerii") + m_name, SeriesRange(First, Last, Sufix, Prefix));
    report(QStringLiteral("S-au anulat cu succes %d serii de %1!"), n);
    return n;
}

void TFBOSeriiAviz::RefreshData()
{
    // A refresh goes ahead only when the Filter component exists and its CommandTextChanged
    // returns true; otherwise the error is raised before the base reloads anything.
    auto* filter = Component<TFilterClientDataset>(QStringLiteral("Filter"));
    if (!filter || !filter->CommandTextChanged())
        RaiseError(QStringLiteral("Trebuie sa aveti un filtru!"));
    TFBONomenclator::RefreshData();
}

} // namespace pv

#include "moc_BOSeriiAviz.cpp"
