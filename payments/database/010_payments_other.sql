-- Other payments and collections (by cash or bank, for a reason other than
-- an invoice), the miscellaneous closing of invoices, the cost-centre split
-- and the attributes of a financial document.

-- The explanation of a financial document and its free text; the month
-- and year it refers to are stored as they stand.
create table _DocumentFinanciarEx (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdTipDocEx integer,
    Comentariu varchar(1000),
    LunaReferinta integer,
    AnReferinta integer,
    primary key (IdSpatiu, IdDocumentFinanciar)
);

-- The cash desk of a cash document.
create table _DocumentCasa (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdCasa integer,
    primary key (IdSpatiu, IdDocumentFinanciar)
);

-- The natural person a document pays or collects from, with the kind of
-- operation.
create table _DocumentFinanciarSalariat (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdPersoana integer,
    IdTipOperatie integer,
    primary key (IdSpatiu, IdDocumentFinanciar)
);

-- The split of a financial document over cost centres.
create table _DocumentFinanciarXCentruCost (
    IdSpatiu integer not null,
    IdDocumentFinanciarXCentruCost integer not null,
    IdDocumentFinanciar integer not null,
    IdCentruCost1 integer,
    IdCentruCost2 integer,
    IdCentruCost3 integer,
    IdCentruCost4 integer,
    IdCentruCost5 integer,
    IdCentruCost6 integer,
    IdCentruCost7 integer,
    IdCentruCost8 integer,
    IdCentruCost9 integer,
    IdCentruCost10 integer,
    IdTipCheltuiala integer,
    Valoare numeric(18,4),
    NrComanda varchar(100),
    Explicatie varchar(200),
    Explicatie2 varchar(1000),
    primary key (IdSpatiu, IdDocumentFinanciarXCentruCost)
);
create index IX_DocFinXCentruCost_Doc on _DocumentFinanciarXCentruCost (IdSpatiu, IdDocumentFinanciar);

-- The values of the attributes defined for the document's kind.
create table _DocumentFinanciarXAttribute (
    IdSpatiu integer not null,
    IdDocumentFinanciar integer not null,
    IdAttribute integer not null,
    Valoare varchar(1000),
    primary key (IdSpatiu, IdDocumentFinanciar, IdAttribute)
);

-- The explanations of the other financial documents: a dictionary of its
-- own (the account symbol of each in Cod).
insert into _Dictionar (IdDic, Nume)
select -23, 'ExplicatieDocFin' where not exists (select 1 from _Dictionar where IdDic = -23 or Nume = 'ExplicatieDocFin');

-- The kinds' names among the financial document kinds (dictionary 23),
-- their side and the screen of their transaction type.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, 23, 1, T.Cod from (
    select -1020 as IdElemDic, 'Plata factura diverse' as Nume, 'PFD' as Cod
    union all select -1021, 'Incasare factura diverse', 'IFD'
    union all select -110119, 'Alte plati cash', 'APC'
    union all select -110120, 'Alte plati banca', 'APB'
    union all select -110121, 'Alte incasari cash', 'AIC'
    union all select -110122, 'Alte incasari banca', 'AIB'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume, Descriere, Sens, ModalitatePlata, Partener)
select E.IdElemDic, E.Nume, E.Nume,
       case when E.IdElemDic in (-1021, -110121, -110122) then 'I' else 'O' end,
       case when E.IdElemDic in (-110119, -110121) then 'Casa,' when E.IdElemDic in (-110120, -110122) then 'Banca,'
            else 'Diverse,' end,
       1
from _ElemDictionar E
where E.IdElemDic in (-1020, -1021, -110119, -110120, -110121, -110122)
  and not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = E.IdElemDic);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select -1020 as IdTipTran, 'TFFDocFinanciarPlataDiverse' as DenumireClasa
    union all select -1021, 'TFFDocFinanciarIncasareDiverse'
    union all select -110119, 'TFFDocFinanciarPlataFF'
    union all select -110120, 'TFFDocFinanciarPlataBancaFF'
    union all select -110121, 'TFFDocFinanciarIncasareFF'
    union all select -110122, 'TFFDocFinanciarIncasareBancaFF') T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);

-- A document's netting with another financial document is read from
-- either side.
create index IX_DocFinCompensare_Incasare on _DocFinCompensare (IdSpatiu, IdDocFinIncasare);
