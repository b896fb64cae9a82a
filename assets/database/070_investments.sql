-- Investments in fixed assets: the work done on one card, its costs
-- gathered from the lines of the investment reception PVs, and what a
-- finished investment has already put on its card (applied once: a save
-- of a finished investment applies only what its costs grew by since).
insert into _Dictionar (IdDic, Nume) select 1240, 'StareInvestitie'
where not exists (select 1 from _Dictionar where Nume = 'StareInvestitie' or IdDic = 1240);
insert into _Dictionar (IdDic, Nume) select 1241, 'TipInvestitie'
where not exists (select 1 from _Dictionar where Nume = 'TipInvestitie' or IdDic = 1241);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-12401, 'Definita', 1240, 1, 'D');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-12402, 'In derulare', 1240, 1, 'A');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-12403, 'Terminata', 1240, 1, 'T');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-12411, 'Modernizare', 1241, 1, 'M');
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-12412, 'Extindere', 1241, 1, 'E');

create table _MF_Investitie (
    IdSpatiu integer not null,
    IdInvestitie integer not null,
    IdFisaMF integer not null,
    IdTipInvestitie integer,
    IdStare integer not null,
    DataIncepere date,
    DataTerminare date,
    Denumire varchar(200) not null,
    Descriere varchar(2000),
    DurataAmortizare integer,
    ValoareAplicata numeric(19,4) not null default 0,
    primary key (IdSpatiu, IdInvestitie),
    check (DataTerminare is null or DataIncepere is null or DataTerminare >= DataIncepere)
);
create index IX_MF_Investitie_Fisa on _MF_Investitie (IdSpatiu, IdFisaMF);

-- A document line charged to an investment (one investment per line).
create table _MF_InvestitieXElemDocument (
    IdSpatiu integer not null,
    IdInvestitie integer not null,
    IdElemDocument integer not null,
    Valoare numeric(19,4),
    primary key (IdSpatiu, IdElemDocument)
);
create index IX_MF_InvestitieXElemDocument_Inv on _MF_InvestitieXElemDocument (IdSpatiu, IdInvestitie);

insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-120150, 'PV Investitie', 1233, 1, 'PVI');
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values (-120150, 'TFFPVInvestitie');
