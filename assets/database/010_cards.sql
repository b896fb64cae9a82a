-- What the cards need beside their own rows: the states a card passes
-- through, the split of its depreciation over cost centres, and the rows of
-- the fixed-asset documents the card lists among its documents.

-- The states of a card, elements of their own dictionary; documents compare
-- their codes (I received, A in use, IC in conservation, S out of use,
-- C scrapped), the screens never their names.
insert into _Dictionar (IdDic, Nume) select 1232, 'STAREMIJFIX'
where not exists (select 1 from _Dictionar where Nume = 'STAREMIJFIX' or IdDic = 1232);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-10011, 'Receptionat', 1232, 1, 'I');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-10008, 'Activ', 1232, 1, 'A');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-10010, 'In conservare', 1232, 1, 'IC');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-10009, 'Scos din uz', 1232, 1, 'S');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-10012, 'Casat', 1232, 1, 'C');

-- The split of a card's depreciation: up to four cost centres (one per
-- cost-centre type order) and a percentage per row.
create table _MF_FisaXCentruCost (
    IdFisaXCentruCost integer not null primary key,
    IdSpatiu integer not null,
    IdFisaMF integer not null,
    IdCentruCost1 integer,
    IdCentruCost2 integer,
    IdCentruCost3 integer,
    IdCentruCost4 integer,
    IdTipCheltuiala integer,
    Procent numeric(9,4),
    check (Procent is null or (Procent >= 0 and Procent <= 100))
);
create index IX_MF_FisaXCentruCost_Fisa on _MF_FisaXCentruCost (IdSpatiu, IdFisaMF);

-- A fixed-asset document: one card, the history row current when the card
-- was chosen and the row the document writes.
create table _MF_Document (
    IdSpatiu integer not null,
    IdDocumentMF integer not null,
    IdFisaMF integer,
    NumarDocument varchar(200),
    DataDocument timestamp(3),
    IdOperator integer,
    Descriere varchar(50),
    IdTipTran integer not null,
    IsConfirmat smallint not null default 0,
    IsAnulat smallint not null default 0,
    IdFisaIstoricOld integer,
    IdFisaIstoricNew integer,
    IdExplicatie integer,
    IdDocument integer,
    primary key (IdSpatiu, IdDocumentMF)
);
create index IX_MF_Document_Fisa on _MF_Document (IdSpatiu, IdFisaMF);

-- A document over several cards and the single-card rows it holds.
create table _MF_DocumentMaster (
    IdSpatiu integer not null,
    IdDocumentMFMaster integer not null,
    NumarDocument varchar(200),
    DataDocument timestamp(3),
    IdTipTran integer,
    IsConfirmat smallint not null default 0,
    IsAnulat smallint not null default 0,
    Descriere varchar(50),
    primary key (IdSpatiu, IdDocumentMFMaster)
);

create table _MF_DocumentMasterXDocument (
    IdSpatiu integer not null,
    IdDocumentMFMaster integer not null,
    IdDocumentMF integer not null,
    primary key (IdSpatiu, IdDocumentMFMaster, IdDocumentMF)
);
create index IX_MF_DocumentMasterXDocument_Doc on _MF_DocumentMasterXDocument (IdSpatiu, IdDocumentMF);
