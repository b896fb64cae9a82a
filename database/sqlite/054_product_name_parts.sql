-- Every part of every product name, upper-cased, so that a search for a part
-- of a name (the pickers' search: the typed text anywhere in the name,
-- whatever the case of its ASCII letters, as like compares) finds the names
-- that contain it through an index instead of comparing every name in turn.
-- A name contains a text exactly when one of its parts (the name from some
-- position on) starts with it; a part keeps the first 32 characters from its
-- position, and a longer text is looked up by its first 32 and the names
-- found are compared whole. The search compares the names it finds with the
-- text as before, so the parts only narrow which names are compared: a part
-- of a name no product has any more (renamed, deleted) finds nothing.
create table _ProdusNumeParte (
    Parte varchar(32) not null,
    Nume varchar(100) not null,
    primary key (Parte, Nume)
) without rowid;

-- The positions of a name, for the triggers below (a trigger cannot count
-- with a recursive select). A name longer than them gets a part '' that every
-- search reads, so such a name is still compared whole.
create table _NumePozitie (N integer not null primary key);
insert into _NumePozitie (N)
    with recursive S (N) as (select 1 union all select N + 1 from S where N < 1000) select N from S;

insert or ignore into _ProdusNumeParte (Parte, Nume)
    select substr(upper(P.Nume), S.N, 32), P.Nume from _Produs P inner join _NumePozitie S on S.N <= length(P.Nume)
    where P.Nume is not null;
insert or ignore into _ProdusNumeParte (Parte, Nume) select '', P.Nume from _Produs P where length(P.Nume) > 1000;

create trigger TR_Produs_NumeParte_Insert after insert on _Produs when new.Nume is not null
begin
    insert or ignore into _ProdusNumeParte (Parte, Nume)
        select substr(upper(new.Nume), S.N, 32), new.Nume from _NumePozitie S where S.N <= length(new.Nume);
    insert or ignore into _ProdusNumeParte (Parte, Nume) select '', new.Nume where length(new.Nume) > 1000;
end;

create trigger TR_Produs_NumeParte_Update after update of Nume on _Produs when new.Nume is not null
begin
    insert or ignore into _ProdusNumeParte (Parte, Nume)
        select substr(upper(new.Nume), S.N, 32), new.Nume from _NumePozitie S where S.N <= length(new.Nume);
    insert or ignore into _ProdusNumeParte (Parte, Nume) select '', new.Nume where length(new.Nume) > 1000;
end;
