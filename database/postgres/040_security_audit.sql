-- SQLite numbers an omitted integer primary key itself; here a sequence does.
create sequence _AuditSecuritate_IdAudit_seq;
alter table _AuditSecuritate alter column IdAudit set default nextval('_AuditSecuritate_IdAudit_seq');
alter sequence _AuditSecuritate_IdAudit_seq owned by _AuditSecuritate.IdAudit;
