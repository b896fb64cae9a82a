-- Client service invoices and client contracts: the collection types an
-- invoice's collections take, the contracts with their lines, cost
-- centres, attached files and invoices, the titles of the contract
-- documents, and the screen of the service invoice's transaction type.

-- The kinds of collection entered on an invoice (the first is the default).
create table _TipIncasare (
    IdTipDoc integer not null primary key,
    Denumire varchar(100) not null,
    IsDefault smallint not null default 0
);
insert into _TipIncasare (IdTipDoc, Denumire, IsDefault) values (1, 'Chitanta', 1);
insert into _TipIncasare (IdTipDoc, Denumire, IsDefault) values (2, 'Ordin de plata', 0);
insert into _TipIncasare (IdTipDoc, Denumire, IsDefault) values (3, 'Card', 0);
create view _vw_TipIncasare as select IdTipDoc, Denumire, IsDefault from _TipIncasare;

create table _ContractPartenerXCentruCost (
    IdSpatiu integer not null,
    IdContractPartener integer not null,
    IdCentruCost1 integer,
    IdCentruCost2 integer,
    IdCentruCost3 integer,
    IdCentruCost4 integer,
    primary key (IdSpatiu, IdContractPartener)
);

create table _ElemContractXCentruCost (
    IdElemContractPartenerXCentruCost integer not null primary key,
    IdSpatiu integer not null,
    IdElemContract integer not null,
    IdCentruCost1 integer,
    IdCentruCost2 integer,
    IdCentruCost3 integer,
    IdCentruCost4 integer,
    IdTipCheltuiala integer,
    Cant numeric(19,4),
    Valoare numeric(19,4),
    NrComanda varchar(50),
    Explicatie varchar(200)
);

-- Files kept in the database (a contract's attachments).
create table _Fisier (
    IdFisier integer not null primary key,
    Nume varchar(200),
    NumeFisier varchar(260),
    Descriere varchar(1000),
    Storage bytea
);
create table _ContractXFisier (
    IdSpatiu integer not null,
    IdContract integer not null,
    IdFisier integer not null,
    primary key (IdSpatiu, IdContract, IdFisier)
);

-- The contract of a generated invoice is read in the contract's own location.
alter table _FacturaOut add column IdSpatiuContractClient integer;
create index IX_FacturaOut_Contract on _FacturaOut (IdSpatiuContractClient, IdContractClient);

-- The titles of the contract documents (each a .docx template of the same name).
insert into _Dictionar (IdDic, Nume) select -10000002, 'Modele contract client'
where not exists (select 1 from _Dictionar where IdDic = -10000002);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) select -10000021, 'Contract licenta Kestravin', -10000002, 1
where not exists (select 1 from _ElemDictionar where IdElemDic = -10000021);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) select -10000022, 'Contract mentenanta software', -10000002, 1
where not exists (select 1 from _ElemDictionar where IdElemDic = -10000022);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) select -10000023, 'Draft Act aditional contract furnizare servicii', -10000002, 1
where not exists (select 1 from _ElemDictionar where IdElemDic = -10000023);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) select -120002, 'TFFFacturaIesireServ'
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = -120002);
