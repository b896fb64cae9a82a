-- Every part of every product name, upper-cased as the names are kept
-- beside them (NumeMajuscule), so that a search for a part of a name (the
-- pickers' search: the typed text anywhere in the name, whatever its case)
-- finds the names that contain it through an index instead of comparing
-- every name in turn. A name contains a text exactly when one of its parts
-- (the name from some position on) starts with it; a part keeps the first 32
-- characters from its position, and a longer text is looked up by its first
-- 32 and the names found are compared whole. The search compares the names
-- it finds with the text as before, so the parts only narrow which names are
-- compared: a part of a name no product has any more (renamed, deleted)
-- finds nothing, and none is ever deleted, so two sessions writing products
-- of the same name never take a part from each other.
-- The parts compare byte by byte ("C"), so that a range of them is the parts
-- that start with a text whatever the database's collation.
create table _ProdusNumeParte (
    Parte varchar(32) collate "C" not null,
    Nume varchar(100) not null,
    primary key (Parte, Nume)
);

insert into _ProdusNumeParte (Parte, Nume)
    select distinct substr(upper(P.Nume), S.N, 32), P.Nume from _Produs P
    cross join lateral generate_series(1, length(P.Nume)) as S(N) where P.Nume is not null
    on conflict do nothing;

create function pv_produs_nume_parti() returns trigger language plpgsql as $$
begin
    if new.Nume is not null then
        insert into _ProdusNumeParte (Parte, Nume)
            select distinct substr(upper(new.Nume), S.N, 32), new.Nume from generate_series(1, length(new.Nume)) as S(N)
            on conflict do nothing;
    end if;
    return null;
end $$;

create trigger TR_Produs_NumeParte after insert or update of Nume on _Produs
    for each row execute function pv_produs_nume_parti();
