-- Two accounting notes tied together with a value and a comment (the first
-- note against the second); the bank statements over financial-document
-- masters show the ties of their documents' notes.
create table _C_AccountingNoteXAccountingNote (
    IdSpatiu_1 integer not null,
    IdAccountingNote_1 integer not null,
    IdSpatiu_2 integer not null,
    IdAccountingNote_2 integer not null,
    Val numeric(18,4),
    Comment varchar(255),
    primary key (IdSpatiu_1, IdAccountingNote_1, IdSpatiu_2, IdAccountingNote_2)
);
create index IX_C_AccountingNoteXAccountingNote_2 on _C_AccountingNoteXAccountingNote (IdSpatiu_2, IdAccountingNote_2);
