-- The common financial document: a payment or collection whose kind is
-- chosen on the document among the kinds of its side, and whose way of
-- payment (bank, cash, settlement, promissory note, other) decides which
-- side rows it keeps (_DocumentCasa and _DocumentFinanciarEx are made with
-- the other payments). The payments side owns these tables.


create table _TipTranzactieDocumentFinanciar (
    IdTipTranzactie integer not null primary key,
    IdTipDocumentFinanciar integer not null,
    Nume varchar(200),
    Cod varchar(10)
);

create table _ElemDocumentFinanciar (
    IdSpatiu integer not null,
    IdElemDocumentFinanciar integer not null,
    IdDocumentFinanciar integer not null,
    IdTipElement integer,
    CodTVA varchar(50),
    IdDocument integer,
    Denumire varchar(300),
    Valoare numeric(18,4),
    Observatii varchar(300),
    ValTVA numeric(18,4),
    ValPlata numeric(18,4),
    ProcTVA numeric(18,4),
    Pret numeric(18,4),
    Cant numeric(18,4),
    primary key (IdSpatiu, IdElemDocumentFinanciar)
);

create table _ElemDocumentFinanciarEx (
    IdSpatiu integer not null,
    IdElemDocumentFinanciar integer not null,
    IdDocumentFinanciar integer not null,
    IdTipDeductibilitate integer,
    IdTipDeductibilitateTVA integer,
    IsStocabil smallint,
    IsObInv smallint,
    IsInFolosinta smallint,
    IdGestiune integer,
    primary key (IdSpatiu, IdElemDocumentFinanciar)
);

-- The ways of payment (dictionary -5001), by code: "B" bank, "C" cash,
-- "D" settlement, "BO" promissory note or cheque, "A" other.
insert into _Dictionar (IdDic, Nume)
select -5001, 'ModalitatePlata' where not exists (select 1 from _Dictionar where IdDic = -5001);

insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, -5001, 1, T.Cod from (
    select -500101 as IdElemDic, 'Banca' as Nume, 'B' as Cod
    union all select -500102, 'Casa', 'C'
    union all select -500103, 'Decont', 'D'
    union all select -500104, 'BO/CEC', 'BO'
    union all select -500105, 'Alte', 'A'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

-- The kinds a common document chooses from: the code says its lines, the
-- list the ways of payment it allows (each code followed by a comma).
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select T.IdElemDic, T.Nume, 23, 1, T.Cod from (
    select -3091 as IdElemDic, 'Plata facturi' as Nume, 'PF' as Cod
    union all select -3093, 'Incasare facturi', 'IF'
) T
where not exists (select 1 from _ElemDictionar E where E.IdElemDic = T.IdElemDic);

insert into _TipDocumentFinanciar (IdTipDocumentFinanciar, Nume, Descriere, Sens, ModalitatePlata, Partener)
select E.IdElemDic, E.Nume, E.Nume, case when E.IdElemDic = -3093 then 'I' else 'O' end, 'B,C,D,BO,A,', 1
from _ElemDictionar E
where E.IdElemDic in (-3091, -3093)
  and not exists (select 1 from _TipDocumentFinanciar T where T.IdTipDocumentFinanciar = E.IdElemDic);

insert into _TipTranzactieDocumentFinanciar (IdTipTranzactie, IdTipDocumentFinanciar, Nume, Cod)
select T.IdTipTranzactie, T.IdTipDocumentFinanciar, T.Nume, T.Cod from (
    select -309101 as IdTipTranzactie, -3091 as IdTipDocumentFinanciar, 'Plata furnizor' as Nume, 'PFZ' as Cod
    union all select -309301, -3093, 'Incasare client', 'ICL'
) T
where not exists (select 1 from _TipTranzactieDocumentFinanciar X where X.IdTipTranzactie = T.IdTipTranzactie);

-- No main-window action opens the common document: a document of these
-- kinds opens on its screen through its transaction type.
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select -3091 as IdTipTran, 'TFFDocFinanciarCommonPlata' as DenumireClasa
    union all select -3093, 'TFFDocFinanciarCommonIncasare') T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);
