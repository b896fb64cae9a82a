-- Who changed users, groups and rights, when and what: one row for each row
-- the security editors insert (I), change (U) or delete (D), written by the
-- save itself, in its transaction. The author is the user logged in on the
-- session (NULL for a session without a login); Cheie is the row's key as
-- it was before the change, Valori what the row holds after it.
create table _AuditSecuritate (
    IdAudit integer not null primary key,
    Data timestamp(3) not null,
    SessionId varchar(100),
    IdUtilizator integer,
    Tabel varchar(50) not null,
    Operatie char(1) not null,
    Cheie varchar(200),
    Valori varchar(1000)
);
create index IX_AuditSecuritate_Data on _AuditSecuritate (Data);

-- The author and the moment, as every audit row takes them.
create view _vw_AuditAutor as
select getdate() as Data, pv_session_id() as SessionId,
       (select max(C.IdUser) from _ConnectedUsers C where C.SessionId = pv_session_id()) as IdUtilizator;
