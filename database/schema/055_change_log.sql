-- The change log (database/ChangeLog.h): every change of the audited tables
-- (persons, partners with their addresses, bank accounts, work points and
-- client and supplier terms, products, the installation's settings) is one
-- LOG_LOG entry, named by the table, and one row of the table's audit table
-- LOG<table> that points at it: the moment, the user logged in on the
-- session (id and name; NULL before a login), the operation ('I', 'U', 'D'),
-- the row's key as it was before the change, and the values before and
-- after it ("Name=value; ..."; for an update only the columns that
-- changed). The audit tables, all alike, and the triggers that write them
-- are made by the upgrade from the list of audited tables and each table's
-- columns, after the scripts have run.
--
-- LOG_LOG takes its ids from the engine from now on (SQLite numbers an
-- omitted integer key itself, PostgreSQL from a sequence: see the
-- companion), so that a change written inside a long transaction holds no
-- counter row that other sessions' log entries would wait for.
delete from _Counter where lower(Nume) = 'log_log';

-- Who writes the entry, and when: the session's latest connected-users row
-- (found through the session's index).
create view _vw_LogAutor as
select A.Data, A.SessionId, C.SPID, C.Login_time, C.IdUser as IdUtilizator, P.Nume as Utilizator
from (select getdate() as Data, pv_session_id() as SessionId) A
left join _ConnectedUsers C on C.SessionId = A.SessionId
    and not exists (select 1 from _ConnectedUsers N where N.SessionId = A.SessionId and N.IdConnection > C.IdConnection)
left join _Persoana P on P.IdPersoana = C.IdUser;

-- The viewer lists a connection's entries by its session.
create index IX_LOG_LOG_Session on LOG_LOG (SessionId, Id);
