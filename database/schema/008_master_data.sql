-- Master data read by the dictionary's shared lookup lists: dictionary
-- elements, addresses and territory, partners and suppliers, products and
-- their categories, VAT, locations and logistics, banks and cash desks,
-- the chart of accounts and cost centres, and the small shared tables
-- (yes/no list, type names, field lookups, print requests). The editors of
-- later issues add their own columns.

-- Elements of the named dictionaries of _Dictionar.
create table _ElemDictionar (
    IdElemDic integer not null primary key,
    Nume varchar(200),
    IdDic integer not null,
    IsActiv smallint not null default 1,
    Cod varchar(50)
);

create index IX_ElemDictionar_IdDic on _ElemDictionar (IdDic);

-- Territory and addresses.
create table _Tara (
    IdTara integer not null primary key,
    Nume varchar(100) not null
);

create table _Judet (
    IdJudet integer not null primary key,
    Nume varchar(100) not null,
    IdTara integer
);

create table _Oras (
    IdOras integer not null primary key,
    IdJudet integer,
    Nume varchar(100) not null
);

create table _Adresa (
    IdAdresa integer not null primary key,
    IdTara integer,
    IdJudet integer,
    IdOras integer,
    Adresa varchar(300),
    Sector smallint,
    Telefon varchar(100),
    Fax varchar(20),
    Email varchar(50),
    WebPage varchar(60),
    Persoana varchar(40)
);

-- Client classifications.
create table _ClasificareClient (
    IdClasificareClient integer not null primary key,
    Cod varchar(50) not null,
    CALunaraMin numeric(18,4),
    CALunaraMax numeric(18,4),
    VanzareLunaraMax numeric(18,4),
    AdaosMinNet numeric(18,4),
    TermenPlata integer,
    LimitaCredit numeric(18,4)
);

-- The supplier side of a partner.
create table _Furnizor (
    IdFirma integer not null primary key,
    IdTip integer,
    TransportInclus smallint not null default 0,
    ProcDisc numeric(18,4),
    TrPlataAplicatDVI smallint not null default 0,
    ValMinComanda numeric(18,4),
    ValMaxComanda numeric(18,4),
    TermenPlata integer,
    ValDisc numeric(18,4),
    TermenLivrare integer,
    IdValuta integer,
    IdTipExtern integer,
    IdModLivrare integer
);

-- VAT rates, and the VAT codes that name a rate.
create table _TVA (
    IdTVA integer not null primary key,
    IsActiv smallint not null default 1,
    Valoare numeric(18,4) not null
);

create table _TVAEx (
    Cod varchar(20) not null primary key,
    IdTVA integer not null,
    IsActiv smallint not null default 1,
    Denumire varchar(200)
);

-- Products.
create table _Produs (
    IdProdus integer not null primary key,
    Nume varchar(100),
    IdTipProdus integer,
    NumeScurt varchar(30),
    IdUV integer,
    IdDCI integer,
    IdClasaVamala integer,
    IdValuta integer,
    PretProducator numeric(19,4),
    PretRidicata numeric(19,4),
    PretAmanuntMax numeric(19,4),
    IdTVA integer,
    IsMedicament smallint not null default 0,
    IsActiv smallint not null default 1,
    NrZileIntervalCritic smallint,
    NrSubdiviziuniUV integer,
    IdProducator integer,
    CodProdus varchar(40),
    PretVanzare numeric(19,4),
    Concentratie varchar(15),
    Greutate integer,
    CodBare varchar(20),
    IsMateriePrima integer not null default 0,
    ProcAdaosLaCostL numeric(6,2),
    ProcAdaosLaPretVz numeric(6,2),
    IsSistatAchiz smallint not null default 0,
    CodComerc varchar(20),
    CodMsf varchar(20),
    CoefDisc numeric(19,4),
    CoefDiscSal numeric(19,4),
    Adancime integer,
    Latime integer,
    Inaltime integer,
    Volum integer,
    IsServici smallint not null default 0,
    IsMijlocFix smallint not null default 0,
    IsMaterialConsumabil smallint not null default 0,
    NrUVAmbColectiv integer
);

-- Sale categories of products.
create table _ProdusCategorie (
    IdProdusCategorie integer not null primary key,
    Denumire varchar(200) not null
);

create table _ProdusXCategorie (
    IdProdus integer not null primary key,
    IdProdusCategorie integer not null
);

-- Posting accounts of a product by posting kind (-50000 expense, ...).
create table _ProdusContare (
    IdProdus integer not null,
    IdTipContare integer not null,
    Cont varchar(1000),
    primary key (IdProdus, IdTipContare)
);

-- Product hierarchies and their categories, and the category of a
-- product in each hierarchy.
create table _IerarhieProduse (
    IdIerarhieProduse integer not null primary key,
    Nume varchar(100) not null
);

create table _CategorieProduse (
    IdCategorieProduse integer not null primary key,
    Nume varchar(100) not null,
    IdIerarhieProduse integer not null,
    IdParinte integer
);

create table _ProdXCategXIer (
    IdProdus integer not null,
    IdIerarhieProduse integer not null,
    IdCategorieProduse integer not null,
    primary key (IdProdus, IdIerarhieProduse)
);

create table _TipAutorizatie (
    IdTipAutorizatie integer not null primary key,
    Nume varchar(100) not null
);

-- The medicine catalogue, loaded in versions.
create table _MedexVersion (
    IdMedex integer not null primary key,
    DataValabilitateStart timestamp(3) not null
);

create table _Medex (
    IdMedex integer not null,
    Cod_Comerc varchar(20) not null,
    Denumire varchar(200),
    DCI varchar(200),
    Concentratie varchar(50),
    FormaFarmaceutica varchar(100),
    Producator varchar(200),
    primary key (IdMedex, Cod_Comerc)
);

-- Work points (own and of partners), their types, stores and places.
create table _PunctLucru (
    IdPunctLucru integer not null primary key,
    IdFirma integer,
    IdSpatiu integer,
    Nume varchar(200) not null,
    IdAdresa integer,
    IsActiv smallint not null default 1
);

create table _TipPunctLucru (
    IdTipPunctLucru integer not null primary key,
    CreditMaxim numeric(18,4),
    Blocabil smallint not null default 0,
    CuGratuitate smallint not null default 0,
    TermenPlata integer,
    DiscProdInPret smallint not null default 0,
    Nume varchar(100) not null
);

create table _Gestiune (
    IdGestiune integer not null primary key,
    Nume varchar(100) not null,
    SymbolCont varchar(20)
);

create table _GestiuneEx (
    IdGestiune integer not null primary key,
    Cod varchar(20),
    IdParinte integer
);

create table _CentruCostXGestiune (
    IdSpatiu integer not null,
    IdCentruCost integer not null,
    IdGestiune integer not null,
    primary key (IdSpatiu, IdCentruCost, IdGestiune)
);

create table _Celula (
    IdSpatiu integer not null,
    IdCelula integer not null,
    NumeAlfa varchar(50),
    NumeNum integer,
    NrOrdine integer,
    primary key (IdSpatiu, IdCelula)
);

create table _Sectie (
    IdSpatiu integer not null,
    IdSectie integer not null,
    Nume varchar(100) not null,
    primary key (IdSpatiu, IdSectie)
);

create table _Zona (
    IdSpatiu integer not null,
    IdZona integer not null,
    Nume varchar(100) not null,
    primary key (IdSpatiu, IdZona)
);

create table _ZonaComerciala (
    IdZonaComerciala integer not null primary key,
    IdAgentVanzari integer,
    IdOperatorVanzari integer,
    IdPersProtocol integer,
    IdOperatorPreturi integer,
    Nume varchar(100) not null
);

create table _RutaLivrare (
    IdSpatiu integer not null,
    IdRutaLivrare integer not null,
    Nume varchar(100) not null,
    IdAgentLivrare integer,
    Calendar varchar(50),
    primary key (IdSpatiu, IdRutaLivrare)
);

create table _PunctPrintare (
    IdSpatiu integer not null,
    IdPunctPrintare integer not null,
    IsActiv smallint not null default 1,
    Nume varchar(100) not null,
    primary key (IdSpatiu, IdPunctPrintare)
);

create table _Vehicul (
    IdVehicul integer not null primary key,
    Matricola varchar(20) not null
);

-- Banks, bank accounts (of the company and of partners) and cash desks.
create table _Banca (
    IdBanca integer not null primary key,
    IdAdresa integer,
    IsActiv smallint not null default 1,
    Nume varchar(200) not null
);

create table _ContBanca (
    IdContBanca integer not null primary key,
    IdFirma integer not null,
    IdBanca integer not null,
    IdValuta integer,
    NrCont varchar(100) not null,
    IsImplicit smallint not null default 0
);

create table _Casa (
    IdCasa integer not null primary key,
    Denumire varchar(100) not null,
    IsActiv smallint not null default 1,
    IdValuta integer not null,
    IdLocatie integer
);

-- The chart of accounts (statutory and IFRS), the validity of an account
-- and its attributes over time (DataEnd is the first day no longer
-- covered).
create table _C_Account (
    IdAccount integer not null primary key,
    IdAccountSystem integer,
    IdParent integer,
    Name varchar(200) not null,
    Type varchar(10),
    IdClassification integer,
    Symbol varchar(20) not null,
    Level integer,
    HasAnalitics smallint not null default 0,
    HasCostCenter smallint not null default 0,
    IdValuta integer,
    HasPartner smallint not null default 0,
    IsCant smallint not null default 0,
    IdJurnal integer
);

create table _C_AccountIFRS (
    IdAccount integer not null primary key,
    IdAccountSystem integer,
    IdParent integer,
    Name varchar(200) not null,
    Type varchar(10),
    IdClassification integer,
    Symbol varchar(20) not null,
    Level integer,
    HasAnalitics smallint not null default 0,
    HasCostCenter smallint not null default 0,
    IdValuta integer,
    HasPartner smallint not null default 0,
    IsCant smallint not null default 0,
    IdJurnal integer
);

create table _C_Account_Valability (
    IdAccount integer not null,
    DataStart timestamp(3) not null,
    DataEnd timestamp(3),
    primary key (IdAccount, DataStart)
);

create table _C_Account_Attribute (
    IdAccount integer not null,
    DataStart timestamp(3) not null,
    DataEnd timestamp(3),
    HasAnalitics smallint,
    primary key (IdAccount, DataStart)
);

create table _C_Jurnal (
    IdJurnal integer not null primary key,
    Denumire varchar(100) not null,
    Cod varchar(20),
    IsActiv smallint not null default 1
);

create table _C_TipDocumentContabil (
    IdTipDocumentContabil integer not null primary key,
    TipDoc varchar(20),
    Denumire varchar(100) not null,
    IsActiv smallint not null default 1
);

-- Where the files of a primary document kind (an element of _ElemDictionar)
-- are kept.
create table _C_TipDocPrimar (
    IdElemDic integer not null primary key,
    FileRepositoryPath varchar(1000)
);

-- Cost-centre types, cost centres and the templates that split an amount
-- over them.
create table _C_TipCentruCost (
    IdTipCentruCost integer not null primary key,
    Name varchar(100) not null,
    IsActiv smallint not null default 1,
    IsMandatory smallint not null default 0,
    Ordine integer,
    VizibilMF smallint not null default 0
);

create table _C_CentruCost (
    IdCentruCost integer not null primary key,
    IdTipCentruCost integer,
    Name varchar(200) not null,
    IsActiv smallint not null default 1
);

create table _C_MachetaCentruCost (
    IdMachetaCentruCost integer not null primary key,
    IdTipDocument integer,
    Denumire varchar(100) not null,
    IsActiv smallint not null default 1
);

create table _C_ElemMachetaCentruCost (
    IdElemMachetaCentruCost integer not null primary key,
    IdMachetaCentruCost integer not null,
    IdTipCheltuiala integer,
    IdCentruCost2 integer,
    IdCentruCost3 integer,
    IdCentruCost4 integer,
    IdCentruCost1 integer,
    Procent numeric(18,4)
);

-- Accounting notes of documents, as the lookups read them. The ledger's
-- own tables replace these definitions; until then there are no notes.
create view _vw_C_NotaContabila as
select cast(null as integer) as IdSpatiu,
       cast(null as integer) as IdAccountingNote,
       cast(null as numeric(18,4)) as Valoare,
       cast(null as smallint) as ShowNC
where 1 = 0;

create view _vw_C_DocumenteContabile as
select cast(null as integer) as IdSpatiu,
       cast(null as integer) as IdAccountingNote,
       cast(null as integer) as IdDocument,
       cast(null as varchar(20)) as TipDocument,
       cast(null as varchar(100)) as TranContabil,
       cast(null as timestamp(3)) as Data
where 1 = 0;

-- The yes/no list.
create table _boolean (
    Val smallint not null primary key
);

insert into _boolean (Val) values (0);
insert into _boolean (Val) values (1);

-- The type names a user may give to a defined field or an attribute.
create table systypes (
    Name varchar(128) not null primary key,
    status integer not null default 0
);

insert into systypes (Name, status) values ('bigint', 0);
insert into systypes (Name, status) values ('bit', 0);
insert into systypes (Name, status) values ('char', 0);
insert into systypes (Name, status) values ('date', 0);
insert into systypes (Name, status) values ('datetime', 0);
insert into systypes (Name, status) values ('decimal', 0);
insert into systypes (Name, status) values ('float', 0);
insert into systypes (Name, status) values ('int', 0);
insert into systypes (Name, status) values ('money', 0);
insert into systypes (Name, status) values ('nchar', 0);
insert into systypes (Name, status) values ('numeric', 0);
insert into systypes (Name, status) values ('nvarchar', 0);
insert into systypes (Name, status) values ('real', 0);
insert into systypes (Name, status) values ('smalldatetime', 0);
insert into systypes (Name, status) values ('smallint', 0);
insert into systypes (Name, status) values ('text', 0);
insert into systypes (Name, status) values ('tinyint', 0);
insert into systypes (Name, status) values ('varchar', 0);

-- Lookups that defined fields may use.
create table _C_FieldLookup (
    LookupId integer not null primary key,
    LookupName varchar(100) not null,
    LookupTable varchar(100) not null,
    LookupField varchar(100) not null,
    KeyField varchar(100) not null,
    OrderFileld varchar(100),
    WhereClause varchar(1000)
);

-- Print requests of documents, and picking documents. Only one picking
-- that is not annulled (Stare 'A') may exist for a document.
create table _CererePrintare (
    IdCererePrintare integer not null primary key,
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdTipTran integer not null,
    Utilizator varchar(100),
    Data timestamp(3)
);

create table _DocumentTiparire (
    IdDocumentTiparire integer not null primary key,
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdTipTran integer not null,
    IdPersoanaEmitere integer,
    DataEmitere timestamp(3),
    Stare varchar(1) not null default 'E'
);

create unique index UX_DocumentTiparire_Valid on _DocumentTiparire (IdSpatiu, IdDocument, IdTipTran)
    where Stare <> 'A';

-- Columns of the company's own tables that the lookups read.
alter table _Persoana add column IsAgentVanzari smallint not null default 0;
alter table _Persoana add column IsOperatorVanzari smallint not null default 0;
alter table _Persoana add column IsPersoanaProtocol smallint not null default 0;

alter table _Firma add column Cod varchar(30);
alter table _Firma add column NrRegComert varchar(30);
alter table _Firma add column IsClient smallint not null default 0;
alter table _Firma add column IsBarter smallint not null default 0;
alter table _Firma add column IsConsignatie smallint not null default 0;
alter table _Firma add column IsExtern smallint not null default 0;
alter table _Firma add column PIC smallint not null default 0;
alter table _Firma add column KeyAccount smallint not null default 0;
alter table _Firma add column CifraAfacere numeric(18,4);
alter table _Firma add column NumeHolding varchar(200);
alter table _Firma add column IsAvizFactura smallint not null default 0;
alter table _Firma add column CapitalSocial numeric(18,4);
alter table _Firma add column TermenPlataMax integer;
alter table _Firma add column CreditMax numeric(18,4);
alter table _Firma add column IsBlocatVanzare smallint not null default 0;
alter table _Firma add column ProcDiscMax numeric(18,4);
alter table _Firma add column ProcPenalizare numeric(18,4);
alter table _Firma add column IsFurnizorServici smallint not null default 0;
alter table _Firma add column IdClasificareClient integer;
alter table _Firma add column IsCasaAsigurare smallint not null default 0;
alter table _Firma add column IdPersoana integer;
alter table _Firma add column IdTipPartener integer;

-- The value of a firm's period of a kind (for 'TVA': VAT on collection).
alter table _FirmaXPerioada add column Valoare integer;

-- The first accounting month the company worked in.
alter table _C_AccountPeriod add column IsFirst smallint not null default 0;
