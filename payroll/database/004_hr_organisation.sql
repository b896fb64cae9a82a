-- Organisation chart in dated versions: each node is an internal function
-- (an element of the internal-functions dictionary) under its parent node.
create table _HR_FunctiuniVersiune (
    IdVersiune integer not null primary key,
    DataInceput timestamp not null,
    DataSfarsit timestamp,
    IsCurrent smallint not null default 0
);

create table _HR_Functiuni (
    IdFunctiuni integer not null primary key,
    IdParinte integer,
    IdElemDic integer not null,
    IdVersiune integer not null,
    ImageIndex integer not null default 0
);
create index IX_HR_Functiuni on _HR_Functiuni (IdVersiune, IdParinte);

-- Evaluations of candidates and employees by competence. Candidates are kept
-- apart from persons; an evaluation names a candidate by the negative of its
-- id (IdPersoana < 0), so it never names a person by mistake.
create table _HR_Candidat (
    IdCandidat integer not null primary key,
    Nume varchar(100),
    Prenume varchar(100)
);

create table _HR_DomeniuCompetenta (
    IdDomeniu integer not null primary key,
    Denumire varchar(200) not null
);

create table _HR_Competenta (
    IdCompetenta integer not null primary key,
    IdDomeniu integer not null,
    Denumire varchar(200) not null
);

create table _HR_Evaluare (
    IdEvaluare integer not null primary key,
    IdPersoana integer not null,
    TipEvaluare smallint not null,
    Punctaj double precision,
    Data timestamp
);

create table _HR_EvaluareXCompetenta (
    IdEvaluare integer not null,
    IdCompetenta integer not null,
    Punctaj double precision,
    primary key (IdEvaluare, IdCompetenta)
);
