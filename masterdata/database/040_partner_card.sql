-- The partner card's other pages: contracts, authorisations, the sales
-- agents and attribute values of work points, and the history of the
-- client terms (one row written by every save of a partner's client
-- terms, with who saved them and when).
create table _Contract (
    IdContract integer not null primary key,
    IdFirma integer not null,
    Numar integer,
    Data timestamp(3),
    DataInceput timestamp(3),
    DataSfarsit timestamp(3),
    IsActiv smallint not null default 1
);
create index IX_Contract_IdFirma on _Contract (IdFirma);

create table _FirmaXTipAutorizatie (
    IdAutorizatie integer not null primary key,
    IdFirma integer not null,
    IdTipAutorizatie integer,
    Numar varchar(20),
    DataEmitere timestamp(3),
    DataExpirare timestamp(3)
);
create index IX_FirmaXTipAutorizatie_IdFirma on _FirmaXTipAutorizatie (IdFirma);

create table _AgentVanzariXPunctLucru (
    IdPersoana integer not null,
    IdPunctLucru integer not null,
    primary key (IdPersoana, IdPunctLucru)
);

create table _PunctLucruXElemDictionar (
    IdPunctLucru integer not null,
    IdElemDic integer not null,
    Valoare varchar(500),
    primary key (IdPunctLucru, IdElemDic)
);

create table _Client_Istoric (
    IdClientIstoric integer not null primary key,
    IdFirma integer not null,
    DataModificare timestamp(3) not null,
    IdOperator integer,
    CotaClient numeric(18,4),
    CALunaraMin numeric(18,4),
    CALunaraMax numeric(18,4),
    VanzareLunaraMax numeric(18,4),
    AdaosMinNet numeric(18,4),
    TermenPlataImplicit integer,
    TermenPlataBlocare integer,
    LimitaCredit numeric(18,4),
    ValTermenPlataBlocare numeric(18,4),
    DepasireTPNotificare1 integer,
    DepasireTPNotificare2 integer
);
create index IX_Client_Istoric_IdFirma on _Client_Istoric (IdFirma);

-- The kinds of foreign supplier the supplier terms choose from (a
-- nomenclature of _ElemDictionar, like the delivery modes).
insert into _Dictionar (IdDic, Nume) select 1215, 'TipFurnizorExtern'
where not exists (select 1 from _Dictionar where lower(Nume) = 'tipfurnizorextern' or IdDic = 1215);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select 121501, 'Intracomunitar', IdDic, 1, 'UE' from _Dictionar
where lower(Nume) = 'tipfurnizorextern' and not exists (select 1 from _ElemDictionar where IdElemDic = 121501);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select 121502, 'Extracomunitar', IdDic, 1, 'NONUE' from _Dictionar
where lower(Nume) = 'tipfurnizorextern' and not exists (select 1 from _ElemDictionar where IdElemDic = 121502);
