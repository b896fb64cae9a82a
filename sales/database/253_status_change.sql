-- The two-letter status of confirmed client invoices ("IN", "OK") and the
-- status-change documents (type -120024) that switch it: one row per
-- invoice of a document, with the status it had and the one it gets.
create table _DocumentStatus (
    IdSpatiu integer not null,
    IdDocument integer not null,
    Status varchar(2) not null,
    primary key (IdSpatiu, IdDocument)
);

create table _DocumentStatusChange (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdSpatiuChild integer not null,
    IdDocumentChild integer not null,
    OldStatus varchar(2),
    NewStatus varchar(2) not null,
    primary key (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild)
);
create index IX_DocumentStatusChange_Child on _DocumentStatusChange (IdSpatiuChild, IdDocumentChild);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select -120024, 'TFFDocModificareStare'
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = -120024);
