// Document numbers within a series, and the series that applies to a
// document type on a date.
//
// A series (_SerieDocument) serves the document types listed for it in
// _SerieDocumentXTipDocument from DataInceput to DataSfarsit (open-ended when
// null) while IsActiv = 1. Its numbers run from NumarMinim up to NumarMaxim
// (no limit when null); one counter per series (_CounterSerie), shared by the
// types it serves; raising NumarMinim later moves the counter up to it. A
// document without a series is numbered per type and calendar year
// (_CounterTipDocument), from 1.
#include "database/procedures/Procedures.h"

#include <QDate>

namespace pv::database::procedures {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::ResultColumn;
using pv::db::ResultSet;

namespace {

// The day of the document; a missing date means today on the server's clock.
QDate documentDay(ProcCall& call, const QString& param)
{
    const QVariant v = call.in(param);
    QDate day;
    if (v.isValid() && !v.isNull())
        day = v.toDateTime().date();
    if (!day.isValid())
        day = call.connection().serverTime().date();
    return day;
}

struct Series {
    qint64 id = 0;
    QVariant seria, formatNr, numarMinim, numarMaxim;
};

// The series that applies: the given one when idSerie is not 0, else the
// active series of the type valid on the day (the latest started first).
std::optional<Series> findSeries(Connection& con, qint64 idTip, QDate day, qint64 idSerie)
{
    ResultSet rs;
    if (idSerie != 0) {
        rs = con.select(QStringLiteral("select IdSerieDocument, Seria, FormatNr, NumarMinim, NumarMaxim "
                                       "from _SerieDocument where IdSerieDocument = :IdSerie"),
                        params({{QStringLiteral("IdSerie"), idSerie}}));
    } else {
        // Series dates are days; the document's day is compared with both ends.
        rs = con.select(QStringLiteral("select s.IdSerieDocument, s.Seria, s.FormatNr, s.NumarMinim, s.NumarMaxim "
                                       "from _SerieDocument s "
                                       "inner join _SerieDocumentXTipDocument x on x.IdSerieDocument = s.IdSerieDocument "
                                       "where x.IdTipDocument = :IdTip and s.IsActiv = 1 "
                                       "and s.DataInceput < :NextDay "
                                       "and (s.DataSfarsit is null or s.DataSfarsit >= :Day) "
                                       "order by s.DataInceput desc, s.IdSerieDocument desc limit 1"),
                        params({{QStringLiteral("IdTip"), idTip},
                                {QStringLiteral("Day"), day},
                                {QStringLiteral("NextDay"), day.addDays(1)}}));
    }
    if (rs.isEmpty())
        return std::nullopt;
    Series s;
    s.id = rs.rows[0][0].toLongLong();
    s.seria = rs.rows[0][1];
    s.formatNr = rs.rows[0][2];
    s.numarMinim = rs.rows[0][3];
    s.numarMaxim = rs.rows[0][4];
    return s;
}

ResultSet oneRow(const QList<QPair<QString, QVariant>>& values)
{
    ResultSet rs;
    QVector<QVariant> row;
    for (const auto& v : values) {
        ResultColumn c;
        c.name = v.first;
        c.type = FieldType::String;
        c.size = v.first == QLatin1String("Numar") ? 255 : 100;
        rs.columns.append(c);
        row.append(v.second.isNull() ? QVariant() : QVariant(v.second.toString()));
    }
    rs.rows.append(row);
    return rs;
}

void nextNrDocMax(ProcCall& call)
{
    Connection& con = call.connection();
    const QString tip = call.inString(QStringLiteral("@Tip"));
    const qint64 idTip = call.inInt(QStringLiteral("@IdTipDocument"));
    const qint64 idSerie = call.inInt(QStringLiteral("@IdSerieDocument"));
    const QDate day = documentDay(call, QStringLiteral("@DataDoc"));

    qint64 number = 0;
    if (const auto series = findSeries(con, idTip, day, idSerie)) {
        const qint64 first = series->numarMinim.isNull() ? 1 : series->numarMinim.toLongLong();
        number = con.scalar(QStringLiteral("insert into _CounterSerie (IdSerieDocument, Valoare) values (:Id, :First) "
                                           "on conflict (IdSerieDocument) do update "
                                           "set Valoare = case when _CounterSerie.Valoare + 1 < :Minim then :Minim "
                                           "else _CounterSerie.Valoare + 1 end returning Valoare"),
                            params({{QStringLiteral("Id"), series->id},
                                    {QStringLiteral("First"), first},
                                    {QStringLiteral("Minim"), first}}))
                     .toLongLong();
        // The number is taken in the procedure's own transaction: the error
        // undoes it, so the series stays at its last number.
        if (!series->numarMaxim.isNull() && number > series->numarMaxim.toLongLong())
            throw DbError(QStringLiteral("Seria de documente \"%1\" a ajuns la numarul maxim %2")
                              .arg(series->seria.toString())
                              .arg(series->numarMaxim.toLongLong()));
    } else if (idSerie != 0) {
        throw DbError(QStringLiteral("Seria de documente %1 nu exista").arg(idSerie));
    } else {
        number = con.scalar(QStringLiteral("insert into _CounterTipDocument (Tip, IdTipDocument, An, Valoare) "
                                           "values (:Tip, :IdTip, :An, 1) "
                                           "on conflict (Tip, IdTipDocument, An) do update "
                                           "set Valoare = _CounterTipDocument.Valoare + 1 returning Valoare"),
                            params({{QStringLiteral("Tip"), tip},
                                    {QStringLiteral("IdTip"), idTip},
                                    {QStringLiteral("An"), day.year()}}))
                     .toLongLong();
    }
    call.setResult(oneRow({{QStringLiteral("Numar"), QString::number(number)}}));
}

void serieDocument(ProcCall& call)
{
    Connection& con = call.connection();
    const QDate day = documentDay(call, QStringLiteral("@DataDoc"));
    const auto series = findSeries(con, call.inInt(QStringLiteral("@IdTipDoc")), day,
                                   call.inInt(QStringLiteral("@IdSerieDocument")));
    call.setResult(oneRow({{QStringLiteral("Seria"), series ? series->seria : QVariant()},
                           {QStringLiteral("FormatNr"), series ? series->formatNr : QVariant()}}));
}

} // namespace

void registerDocumentSeries()
{
    ProcedureDef max;
    max.name = QStringLiteral("_GetNextNrDocMax");
    max.params = {{QStringLiteral("@Tip"), FieldType::String, ParamDirection::Input, 10, {}},
                  {QStringLiteral("@IdTipDocument"), FieldType::Integer, ParamDirection::Input, 0, {}},
                  {QStringLiteral("@DataDoc"), FieldType::DateTime, ParamDirection::Input, 0, {}},
                  {QStringLiteral("@IdSerieDocument"), FieldType::Integer, ParamDirection::Input, 0, 0}};
    max.body = nextNrDocMax;
    ProcedureRegistry::instance().add(max);

    ProcedureDef serie;
    serie.name = QStringLiteral("_GetSerieDocument");
    serie.params = {{QStringLiteral("@DataDoc"), FieldType::DateTime, ParamDirection::Input, 0, {}},
                    {QStringLiteral("@IdTipDoc"), FieldType::Integer, ParamDirection::Input, 0, {}},
                    {QStringLiteral("@IdSerieDocument"), FieldType::Integer, ParamDirection::Input, 0, 0}};
    serie.body = serieDocument;
    ProcedureRegistry::instance().add(serie);
}

} // namespace pv::database::procedures
