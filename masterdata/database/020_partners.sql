-- The partners' side data: client terms, work points with their client
-- part, bank accounts with their ledger accounts, VAT periods, attribute
-- values, and the result tables of the checks at the tax authority. The core
-- keeps _Firma, _Adresa, _Furnizor, _PunctLucru and _ContBanca; they get the
-- columns the partner card edits.
alter table _Furnizor add column IdMachetaCentruCost integer;

alter table _PunctLucru add column KeyAccount smallint not null default 0;
alter table _PunctLucru add column CodVechi integer;
alter table _PunctLucru add column CodGSU varchar(50);

alter table _ContBanca add column IdPunctLucru integer;
alter table _ContBanca add column SymbolCont varchar(200);
alter table _ContBanca add column IsTVA smallint not null default 0;

create table _Client (
    IdFirma integer not null primary key,
    CotaClient numeric(18,4),
    CALunaraMin numeric(18,4),
    CALunaraMax numeric(18,4),
    VanzareLunaraMax numeric(18,4),
    AdaosMinNet numeric(18,4),
    TermenPlataImplicit integer,
    TermenPlataBlocare integer,
    LimitaCredit numeric(18,4),
    ValTermenPlataBlocare numeric(18,4),
    IsRabatSeparat smallint not null default 0,
    SufixRpt varchar(10),
    DepasireTPNotificare1 integer,
    DepasireTPNotificare2 integer
);

create table _PunctLucruClient (
    IdPunctLucru integer not null primary key,
    IdTipPunctLucru integer,
    IdZonaComerciala integer,
    CuGratuitate smallint not null default 0,
    CreditMaxim numeric(18,4),
    Blocabil smallint not null default 0,
    IsBlocat smallint not null default 0,
    Punctaj integer
);

create table _ContBancaXContCard (
    IdContBanca integer not null,
    SymbolCont varchar(100) not null,
    primary key (IdContBanca, SymbolCont)
);

create table _FirmaXTVASplit (
    IdFirma integer not null,
    StartDate timestamp(3) not null,
    EndDate timestamp(3),
    primary key (IdFirma, StartDate)
);

create table _FirmaXElemDictionar (
    IdFirma integer not null,
    IdElemDic integer not null,
    Valoare varchar(500),
    primary key (IdFirma, IdElemDic)
);

-- One row per partner checked at the tax authority, written when the check
-- screen is saved; the proposals marked SeSalveaza = 1 are then applied.
create table _FirmaXAnaf (
    IdFirmaAnaf integer not null primary key,
    IdFirma integer not null,
    CodFiscalNou varchar(100),
    Comment varchar(4000),
    SeSalveaza integer not null default 0,
    IdLot integer
);

create table _FirmaXAnafSplit (
    IdFirmaAnafSplit integer not null primary key,
    IdFirma integer not null,
    Comment varchar(4000),
    Rezultat varchar(4000),
    SeSalveaza integer not null default 0
);

create index IX_Firma_Nume on _Firma (Nume);
create index IX_Firma_CodFiscal on _Firma (CodFiscal);
create index IX_PunctLucru_IdFirma on _PunctLucru (IdFirma);
create index IX_ContBanca_IdFirma on _ContBanca (IdFirma);

-- Where the fiscal-code look-up and the register checks send their
-- questions: settings, so that an installation (or a test) points them
-- elsewhere.
insert into _Initializari (Nume, Valoare)
select 'Link ANAF Info Cod Fiscal', 'https://www.anaf.ro/cgi-bin/infocodfiscal.html?cod='
where not exists (select 1 from _Initializari where Nume = 'Link ANAF Info Cod Fiscal');
insert into _Initializari (Nume, Valoare)
select 'Link ANAF', 'https://www.anaf.ro/RegistruTVA/searchTVA.do?cui='
where not exists (select 1 from _Initializari where Nume = 'Link ANAF');
insert into _Initializari (Nume, Valoare)
select 'Link ANAF Split', 'https://www.anaf.ro/RegistruTVA/searchSplit.do?cui='
where not exists (select 1 from _Initializari where Nume = 'Link ANAF Split');
