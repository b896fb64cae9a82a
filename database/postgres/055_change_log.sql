-- LOG_LOG's ids from a sequence (see schema/055_change_log.sql), above the
-- ids already given (by the counter that numbered them until now).
create sequence LOG_LOG_Id_seq;
select setval('LOG_LOG_Id_seq', (select coalesce(max(Id), 0) + 1 from LOG_LOG), false);
alter table LOG_LOG alter column Id set default nextval('LOG_LOG_Id_seq');
alter sequence LOG_LOG_Id_seq owned by LOG_LOG.Id;

-- The entry of one change, for the triggers (database/ChangeLog.cpp): the
-- session's author as _vw_LogAutor gives it, found by the session's
-- identity. That identity is read from pg_stat_activity once per session
-- and kept in the setting pv.session_id (a backend's identity never
-- changes): read for every row, it made a bulk change of 20,000 rows cost
-- twenty times the change itself.
create or replace function pv_log_entry(p_table varchar, out p_id integer, out p_data timestamp(3),
                                        out p_user integer, out p_name varchar)
language plpgsql volatile as $$
declare
    v_session varchar := current_setting('pv.session_id', true);
    v_spid integer;
    v_login timestamp(3);
begin
    if v_session is null or v_session = '' then
        v_session := pv_session_id();
        perform set_config('pv.session_id', v_session, false);
    end if;
    select C.SPID, C.Login_time, C.IdUser, P.Nume into v_spid, v_login, p_user, p_name
    from _ConnectedUsers C left join _Persoana P on P.IdPersoana = C.IdUser
    where C.SessionId = v_session order by C.IdConnection desc limit 1;
    p_data := getdate();
    insert into LOG_LOG (TableName, SPID, Login_time, SessionId, data, Flag)
    values (p_table, v_spid, v_login, v_session, p_data, 0) returning Id into p_id;
end
$$;
