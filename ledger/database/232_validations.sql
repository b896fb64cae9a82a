-- General validations: each run of the checks (_V_Master) has its findings
-- (_V_Detail, an error or a warning within a group) and each finding the
-- documents it concerns, which the user marks resolved.
create table _V_Master (
    IdValidare integer not null primary key,
    MomentValidare timestamp(3) not null,
    Status smallint not null default 1
);

create table _V_Group (
    IdValidareGroup integer not null primary key,
    Nume varchar(100) not null
);

create table _V_Detail (
    IdValidareDetail integer not null primary key,
    IdValidare integer not null,
    Descriere varchar(500),
    IdValidareGroup integer not null,
    Comentariu varchar(1000),
    Status smallint not null
);
create index IX_V_Detail_Validare on _V_Detail (IdValidare);

create table _V_DetailXDocument (
    IdValidareDetail integer not null,
    TipDoc varchar(10) not null,
    IdSpatiu integer not null,
    IdDocument integer not null,
    Status smallint not null default 0,
    primary key (IdValidareDetail, TipDoc, IdSpatiu, IdDocument)
);

insert into _V_Group (IdValidareGroup, Nume) values (1, 'Contabilitate'), (2, 'Documente');

create view _vw_V_Documente as
select X.IdValidareDetail, X.TipDoc, X.IdSpatiu, X.IdDocument, X.Status,
       coalesce(D.NumarDocument, D.Numar, F.Numar) as Numar,
       coalesce(D.DataDocument, F.Data) as Data,
       coalesce(E.Nume, T.Nume, EF.Nume, TF.Nume) as TranDoc
from _V_DetailXDocument X
left join _Document D on X.TipDoc = 'D' and D.IdSpatiu = X.IdSpatiu and D.IdDocument = X.IdDocument
left join _DocumentFinanciar F on X.TipDoc = 'DF' and F.IdSpatiu = X.IdSpatiu and F.IdDocumentFinanciar = X.IdDocument
left join _ElemDictionar E on E.IdElemDic = D.IdTipTran
left join _C_TipTranXTipDocPrimar T on T.IdTipTran = D.IdTipTran
left join _ElemDictionar EF on EF.IdElemDic = F.IdTipDocument
left join _C_TipTranXTipDocPrimar TF on TF.IdTipTran = F.IdTipDocument;
