-- PostgreSQL side of the business-object tables and functions.

-- SQLite numbers an omitted integer primary key itself; here a sequence does.
create sequence _Atasamente_IdAtasament_seq;
alter table _Atasamente alter column IdAtasament set default nextval('_Atasamente_IdAtasament_seq');
alter sequence _Atasamente_IdAtasament_seq owned by _Atasamente.IdAtasament;

-- A value of _AppParam: column 'VAL', 'VALMIN' or 'VALMAX' (any case) of the
-- row whose Cod is code (any case); null for another column or no row.
create or replace function fnAppParamGet(code varchar, col varchar) returns varchar
language sql stable as $$
    select case upper(col)
               when 'VAL' then Valoare
               when 'VALMIN' then ValoareMin
               when 'VALMAX' then ValoareMax
           end
    from _AppParam
    where upper(Cod) = upper(code)
    limit 1
$$;
