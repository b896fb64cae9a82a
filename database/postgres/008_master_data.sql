-- PostgreSQL side of the master-data tables.

-- SQLite numbers an omitted integer primary key itself; here a sequence does.
create sequence _CererePrintare_IdCererePrintare_seq;
alter table _CererePrintare alter column IdCererePrintare set default nextval('_CererePrintare_IdCererePrintare_seq');
alter sequence _CererePrintare_IdCererePrintare_seq owned by _CererePrintare.IdCererePrintare;

create sequence _DocumentTiparire_IdDocumentTiparire_seq;
alter table _DocumentTiparire alter column IdDocumentTiparire set default nextval('_DocumentTiparire_IdDocumentTiparire_seq');
alter sequence _DocumentTiparire_IdDocumentTiparire_seq owned by _DocumentTiparire.IdDocumentTiparire;
