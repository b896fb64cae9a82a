-- LOG_LOG's ids from a sequence (see schema/055_change_log.sql), above the
-- ids already given (by the counter that numbered them until now).
create sequence LOG_LOG_Id_seq;
select setval('LOG_LOG_Id_seq', (select coalesce(max(Id), 0) + 1 from LOG_LOG), false);
alter table LOG_LOG alter column Id set default nextval('LOG_LOG_Id_seq');
alter sequence LOG_LOG_Id_seq owned by LOG_LOG.Id;
