-- Document maintenance: a register of purchase documents kept beside the
-- document road. A document is a _Document row of category -2026673 with its
-- _DocumentTVA row and its own values (_DocumentFB: currency value, advance
-- and reversal flags, due dates, whether it is the detailed variant); it is
-- split into cost-centre lines, and each line carries the payments made
-- against it, so the rest to pay is known per cost centre.
create table _DocumentFB (
    IdSpatiu integer not null,
    IdDocument integer not null,
    ValoareValuta numeric(19,4),
    IsAvans smallint not null default 0,
    IsStorno smallint not null default 0,
    Detaliu smallint not null default 0,
    DataScadenta timestamp(3),
    DataScadenta2 timestamp(3),
    DataScadenta3 timestamp(3),
    primary key (IdSpatiu, IdDocument)
);

create table _DocumentXCentruCostFB (
    IdDocumentXCentruCostFB integer not null,
    IdSpatiu integer not null,
    IdDocument integer not null,
    Descriere varchar(4000),
    IdCentruCost1 integer,
    IdCentruCost2 integer,
    IdCentruCost3 integer,
    IdCentruCost4 integer,
    Valoare numeric(19,4),
    TVA numeric(19,6),
    Curs numeric(19,6),
    IdValuta integer,
    RestPlata numeric(19,4),
    ValoareCuTva numeric(19,4),
    ValoareValuta numeric(19,4),
    ValoareValutaCuTva numeric(19,4),
    DataIntroducere timestamp(3),
    primary key (IdDocumentXCentruCostFB)
);
create index IX_DocumentXCentruCostFB_Document on _DocumentXCentruCostFB (IdSpatiu, IdDocument);

create table _CentruCostXPlataFB (
    IdPlata integer not null primary key,
    IdDocumentXCentruCostFB integer not null,
    IdTipDocument integer,
    DataDocument timestamp(3),
    NumarDocument varchar(254),
    Valoare numeric(19,4),
    IdValuta integer,
    Curs numeric(19,6),
    IdPersoana integer,
    DescriereDecont varchar(4000),
    IdDocument integer,
    DataIntroducere timestamp(3),
    InSold smallint not null default 0
);
create index IX_CentruCostXPlataFB_Linie on _CentruCostXPlataFB (IdDocumentXCentruCostFB);

-- Who sees the documents of type -2026696 in the register is a right of its
-- own (a command without a menu), not a list of users.
insert into _Actiune (IdActiune, Nume, DelphiTag)
select 11301, 'acIntretinereDocumenteToate', -1012301
where not exists (select 1 from _Actiune where DelphiTag = -1012301 or IdActiune = 11301);
insert into _Actiune (IdActiune, Nume, DelphiTag)
select 11302, 'acIntretinereDocumente', -10071
where not exists (select 1 from _Actiune where DelphiTag = -10071 or IdActiune = 11302);
