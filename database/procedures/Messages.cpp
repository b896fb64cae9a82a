// Translations and the event log.
#include "database/procedures/Procedures.h"

namespace pv::database::procedures {

namespace {

// _Translate: the translation of a text the client's cache does not hold.
// A text without a translation comes back as it is (never empty), and a
// text nobody asked for before is recorded for the translators.
void translate(ProcCall& call)
{
    auto& con = call.connection();
    const QString text = call.inString(QStringLiteral("@Mesaj"));
    const auto rows = con.select(QStringLiteral("select EN from LNG_Translation where lower(Original) = lower(:t)"),
                                 params({{QStringLiteral("t"), text}}));
    const bool known = !rows.isEmpty();
    const QVariant en = known ? rows.rows[0][0] : QVariant();
    if (!known && !text.isEmpty())
        con.execute(QStringLiteral("insert into LNG_Translation (Original, EN) values (:t, null) "
                                   "on conflict (Original) do nothing"),
                    params({{QStringLiteral("t"), text.left(900)}}));
    call.setOut(QStringLiteral("@NotFound"), known && !en.toString().isEmpty() ? 0 : 1);
    call.resultFromQuery(QStringLiteral("select cast(:t as varchar(8000)) as Translated"),
                         params({{QStringLiteral("t"), en.toString().isEmpty() ? text : en.toString()}}));
}

// _LOG_Event: a row in LOG_LOG for this session; the message is cut to the
// 300 characters of the parameter.
void logEvent(ProcCall& call)
{
    auto& con = call.connection();
    const QString message = call.inString(QStringLiteral("@Message")).left(300);
    // The engine numbers the entry (as it numbers those the change log writes).
    const QVariant id = con.scalar(QStringLiteral("insert into LOG_LOG (TableName, SPID, SessionId, data, Flag) "
                                                  "values (:m, :spid, :sid, getdate(), 0) returning Id"),
                                   params({{QStringLiteral("m"), message}, {QStringLiteral("spid"), con.sessionNumber()},
                                           {QStringLiteral("sid"), con.sessionId()}}));
    call.setOut(QStringLiteral("@id"), id);
}

} // namespace

void registerMessages()
{
    ProcedureDef tr;
    tr.name = QStringLiteral("_Translate");
    tr.params = {{QStringLiteral("@Mesaj"), FieldType::String, ParamDirection::Input, 900, QVariant()},
                 {QStringLiteral("@Limba"), FieldType::String, ParamDirection::Input, 10, QString()},
                 {QStringLiteral("@NotFound"), FieldType::Integer, ParamDirection::InputOutput, 0, 0}};
    tr.body = translate;
    ProcedureRegistry::instance().add(tr);

    ProcedureDef log;
    log.name = QStringLiteral("_LOG_Event");
    log.params = {{QStringLiteral("@Message"), FieldType::String, ParamDirection::Input, 300, QVariant()},
                  {QStringLiteral("@id"), FieldType::Integer, ParamDirection::Output, 0, QVariant()}};
    log.body = logEvent;
    ProcedureRegistry::instance().add(log);
}

} // namespace pv::database::procedures
