-- Persons brought in by an import of another program (one row per person
-- and import session) and the link of such a person to a person of the
-- company. A person may be linked to several imported persons; a link is
-- one pair, so removing one leaves the person's others.
create table ImpPerson (
    ImportSessionId integer not null,
    ExtPersonId varchar(50) not null,
    LastName varchar(100),
    FirstName varchar(100),
    primary key (ImportSessionId, ExtPersonId)
);

create table linkPerson (
    ExtPersonId varchar(50) not null,
    IdPersoana integer not null,
    primary key (IdPersoana, ExtPersonId)
);

-- The cost-centre types a person's equivalent cost centre is chosen from:
-- type ids separated by commas; empty, every type.
insert into _Initializari (Nume, Valoare)
select 'Tipuri centru cost persoana', ''
where not exists (select 1 from _Initializari where Nume = 'Tipuri centru cost persoana');
