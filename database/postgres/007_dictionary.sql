-- PostgreSQL side of the dictionary tables.

-- SQLite numbers an omitted integer primary key itself; here a sequence does.
create sequence _Alert_Mail_IdAlertMail_seq;
alter table _Alert_Mail alter column IdAlertMail set default nextval('_Alert_Mail_IdAlertMail_seq');
alter sequence _Alert_Mail_IdAlertMail_seq owned by _Alert_Mail.IdAlertMail;

create sequence _ConnectedUsers_IdConnection_seq;
alter table _ConnectedUsers alter column IdConnection set default nextval('_ConnectedUsers_IdConnection_seq');
alter sequence _ConnectedUsers_IdConnection_seq owned by _ConnectedUsers.IdConnection;
