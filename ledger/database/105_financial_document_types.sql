-- The financial document types are the elements of dictionary 23; what the
-- cash and bank documents read of them (a description, the direction, the
-- payment modalities allowed, each followed by a comma, and whether a
-- partner is asked for) is kept beside the element under its id. They are
-- added and removed on "Contare documente primare" with their element.
create table if not exists _TipDocumentFinanciar (
    IdTipDocumentFinanciar integer not null primary key,
    Nume varchar(200),
    Descriere varchar(500),
    Sens varchar(10),
    ModalitatePlata varchar(200),
    Partener smallint not null default 0
);
insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume)
select E.IdElemDic, E.Nume from _ElemDictionar E
where E.IdDic = 23
  and not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = E.IdElemDic);
