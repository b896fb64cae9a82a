-- The quantity and value on hand of each product in each location, kept
-- beside the entries. A confirmation weighs the cost of every product its
-- lines take; summing each product's entries for that read a hundred
-- thousand entries for a document of two thousand lines, and SQLite reads
-- them one index probe after another. Here the sums are kept current by the
-- triggers below, in the same transaction as the move that changes them.
--
-- Only on SQLite: its writers take turns on the whole database anyway, so a
-- row shared by every move of a product costs nobody a wait. On PostgreSQL
-- such a row would make two documents moving the same products wait for
-- each other (or deadlock when they take them in another order), and the
-- server sums the entries fast enough.
--
-- Amounts are kept in ten-thousandths (the money type's fixed point), so
-- that adding and taking away a million times leaves no rounding behind.
-- An entry counts while it has something on hand (CantUV > 0) and both its
-- rows exist (the element going in, Sens 1, and its stock row): its quantity rounded to four decimals, half away from zero,
-- and its value that quantity times its cost, rounded the same way: what
-- the weighted cost has always summed entry by entry. CantUV has at most
-- six decimals, so a quantity times 10,000 lies on a hundredth: the
-- millionth added before rounding only turns a half that the binary
-- product left a hair short back into a half.
create table _StocGestiune (
    IdProdus integer not null,
    IdGestiune integer not null,
    IdSpatiu integer not null,
    Cant integer not null default 0,
    Valoare integer not null default 0,
    primary key (IdProdus, IdGestiune, IdSpatiu)
) without rowid;

insert into _StocGestiune (IdProdus, IdGestiune, IdSpatiu, Cant, Valoare)
select IdProdus, IdGestiune, IdSpatiu, sum(Q),
    sum(case when Q * C >= 0 then (Q * C + 5000) / 10000 else -((5000 - Q * C) / 10000) end)
from (select ET.IdProdus, ET.IdGestiune, ET.IdSpatiu, cast(round(ES.CantUV * 10000 + 0.000001) as integer) as Q,
          cast(round(ET.Cost * 10000) as integer) as C
      from _ElemStoc ES inner join _ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran
      where ES.CantUV > 0 and ET.Sens = 1) E
group by IdProdus, IdGestiune, IdSpatiu;

-- An entry's quantity changed in place (the common move: a line takes from
-- an entry, an unconfirmation gives back): one statement with the
-- difference. The lock that rewrites the quantity unchanged costs nothing.
create trigger TR_ElemStoc_StocGestiuneUpd after update of CantUV on _ElemStoc
when old.CantUV is not new.CantUV and old.IdSpatiu = new.IdSpatiu and old.IdElemTran = new.IdElemTran
begin
    insert into _StocGestiune (IdProdus, IdGestiune, IdSpatiu, Cant, Valoare)
    select IdProdus, IdGestiune, IdSpatiu, QN - QO,
        (case when QN * C >= 0 then (QN * C + 5000) / 10000 else -((5000 - QN * C) / 10000) end)
        - (case when QO * C >= 0 then (QO * C + 5000) / 10000 else -((5000 - QO * C) / 10000) end)
    from (select ET.IdProdus, ET.IdGestiune, ET.IdSpatiu,
              case when new.CantUV > 0 then cast(round(new.CantUV * 10000 + 0.000001) as integer) else 0 end as QN,
              case when old.CantUV > 0 then cast(round(old.CantUV * 10000 + 0.000001) as integer) else 0 end as QO,
              cast(round(ET.Cost * 10000) as integer) as C
          from _ElemTranzactie ET where ET.IdSpatiu = new.IdSpatiu and ET.IdElemTran = new.IdElemTran and ET.Sens = 1) E
    where true
    on conflict (IdProdus, IdGestiune, IdSpatiu) do update
        set Cant = Cant + excluded.Cant, Valoare = Valoare + excluded.Valoare;
end;

-- The rest goes as an entry's contribution taken away and another added:
-- a stock row written, deleted or moved to another key, an entry's row
-- written or deleted before or after its stock row, an entry given another
-- product, location or cost. Each side counts only while the other exists.
-- Only elements going in (Sens 1) are entries with a stock row: the
-- elements going out, two thousand of a confirmation, pass untouched.
create trigger TR_ElemStoc_StocGestiuneIns after insert on _ElemStoc when new.CantUV > 0
begin
    insert into _StocGestiune (IdProdus, IdGestiune, IdSpatiu, Cant, Valoare)
    select IdProdus, IdGestiune, IdSpatiu, Q,
        case when Q * C >= 0 then (Q * C + 5000) / 10000 else -((5000 - Q * C) / 10000) end
    from (select ET.IdProdus, ET.IdGestiune, ET.IdSpatiu, cast(round(new.CantUV * 10000 + 0.000001) as integer) as Q,
              cast(round(ET.Cost * 10000) as integer) as C
          from _ElemTranzactie ET where ET.IdSpatiu = new.IdSpatiu and ET.IdElemTran = new.IdElemTran and ET.Sens = 1) E
    where true
    on conflict (IdProdus, IdGestiune, IdSpatiu) do update
        set Cant = Cant + excluded.Cant, Valoare = Valoare + excluded.Valoare;
end;

create trigger TR_ElemStoc_StocGestiuneDel after delete on _ElemStoc when old.CantUV > 0
begin
    update _StocGestiune set Cant = Cant - E.Q,
        Valoare = Valoare - case when E.Q * E.C >= 0 then (E.Q * E.C + 5000) / 10000
                                 else -((5000 - E.Q * E.C) / 10000) end
    from (select ET.IdProdus, ET.IdGestiune, ET.IdSpatiu, cast(round(old.CantUV * 10000 + 0.000001) as integer) as Q,
              cast(round(ET.Cost * 10000) as integer) as C
          from _ElemTranzactie ET where ET.IdSpatiu = old.IdSpatiu and ET.IdElemTran = old.IdElemTran and ET.Sens = 1) E
    where _StocGestiune.IdProdus = E.IdProdus and _StocGestiune.IdGestiune = E.IdGestiune
        and _StocGestiune.IdSpatiu = E.IdSpatiu;
end;

create trigger TR_ElemStoc_StocGestiuneKey after update of IdSpatiu, IdElemTran on _ElemStoc
when old.IdSpatiu <> new.IdSpatiu or old.IdElemTran <> new.IdElemTran
begin
    update _StocGestiune set Cant = Cant - E.Q,
        Valoare = Valoare - case when E.Q * E.C >= 0 then (E.Q * E.C + 5000) / 10000
                                 else -((5000 - E.Q * E.C) / 10000) end
    from (select ET.IdProdus, ET.IdGestiune, ET.IdSpatiu, cast(round(old.CantUV * 10000 + 0.000001) as integer) as Q,
              cast(round(ET.Cost * 10000) as integer) as C
          from _ElemTranzactie ET where ET.IdSpatiu = old.IdSpatiu and ET.IdElemTran = old.IdElemTran and ET.Sens = 1 and old.CantUV > 0) E
    where _StocGestiune.IdProdus = E.IdProdus and _StocGestiune.IdGestiune = E.IdGestiune
        and _StocGestiune.IdSpatiu = E.IdSpatiu;
    insert into _StocGestiune (IdProdus, IdGestiune, IdSpatiu, Cant, Valoare)
    select IdProdus, IdGestiune, IdSpatiu, Q,
        case when Q * C >= 0 then (Q * C + 5000) / 10000 else -((5000 - Q * C) / 10000) end
    from (select ET.IdProdus, ET.IdGestiune, ET.IdSpatiu, cast(round(new.CantUV * 10000 + 0.000001) as integer) as Q,
              cast(round(ET.Cost * 10000) as integer) as C
          from _ElemTranzactie ET where ET.IdSpatiu = new.IdSpatiu and ET.IdElemTran = new.IdElemTran and ET.Sens = 1
              and new.CantUV > 0) E
    where true
    on conflict (IdProdus, IdGestiune, IdSpatiu) do update
        set Cant = Cant + excluded.Cant, Valoare = Valoare + excluded.Valoare;
end;

create trigger TR_ElemTranzactie_StocGestiuneIns after insert on _ElemTranzactie when new.Sens = 1
begin
    insert into _StocGestiune (IdProdus, IdGestiune, IdSpatiu, Cant, Valoare)
    select new.IdProdus, new.IdGestiune, new.IdSpatiu, Q,
        case when Q * C >= 0 then (Q * C + 5000) / 10000 else -((5000 - Q * C) / 10000) end
    from (select cast(round(ES.CantUV * 10000 + 0.000001) as integer) as Q, cast(round(new.Cost * 10000) as integer) as C
          from _ElemStoc ES where ES.IdSpatiu = new.IdSpatiu and ES.IdElemTran = new.IdElemTran and ES.CantUV > 0) E
    where true
    on conflict (IdProdus, IdGestiune, IdSpatiu) do update
        set Cant = Cant + excluded.Cant, Valoare = Valoare + excluded.Valoare;
end;

create trigger TR_ElemTranzactie_StocGestiuneDel after delete on _ElemTranzactie when old.Sens = 1
begin
    update _StocGestiune set Cant = Cant - E.Q,
        Valoare = Valoare - case when E.Q * E.C >= 0 then (E.Q * E.C + 5000) / 10000
                                 else -((5000 - E.Q * E.C) / 10000) end
    from (select cast(round(ES.CantUV * 10000 + 0.000001) as integer) as Q, cast(round(old.Cost * 10000) as integer) as C
          from _ElemStoc ES where ES.IdSpatiu = old.IdSpatiu and ES.IdElemTran = old.IdElemTran and ES.CantUV > 0) E
    where _StocGestiune.IdProdus = old.IdProdus and _StocGestiune.IdGestiune = old.IdGestiune
        and _StocGestiune.IdSpatiu = old.IdSpatiu;
end;

create trigger TR_ElemTranzactie_StocGestiuneUpd after update of IdSpatiu, IdElemTran, IdProdus, IdGestiune, Cost, Sens
on _ElemTranzactie
when (old.Sens = 1 or new.Sens = 1) and (old.IdSpatiu <> new.IdSpatiu or old.IdElemTran <> new.IdElemTran
    or old.IdProdus <> new.IdProdus or old.IdGestiune <> new.IdGestiune or old.Cost is not new.Cost or old.Sens <> new.Sens)
begin
    update _StocGestiune set Cant = Cant - E.Q,
        Valoare = Valoare - case when E.Q * E.C >= 0 then (E.Q * E.C + 5000) / 10000
                                 else -((5000 - E.Q * E.C) / 10000) end
    from (select cast(round(ES.CantUV * 10000 + 0.000001) as integer) as Q, cast(round(old.Cost * 10000) as integer) as C
          from _ElemStoc ES where ES.IdSpatiu = old.IdSpatiu and ES.IdElemTran = old.IdElemTran and ES.CantUV > 0
              and old.Sens = 1) E
    where _StocGestiune.IdProdus = old.IdProdus and _StocGestiune.IdGestiune = old.IdGestiune
        and _StocGestiune.IdSpatiu = old.IdSpatiu;
    insert into _StocGestiune (IdProdus, IdGestiune, IdSpatiu, Cant, Valoare)
    select new.IdProdus, new.IdGestiune, new.IdSpatiu, Q,
        case when Q * C >= 0 then (Q * C + 5000) / 10000 else -((5000 - Q * C) / 10000) end
    from (select cast(round(ES.CantUV * 10000 + 0.000001) as integer) as Q, cast(round(new.Cost * 10000) as integer) as C
          from _ElemStoc ES where ES.IdSpatiu = new.IdSpatiu and ES.IdElemTran = new.IdElemTran and ES.CantUV > 0
              and new.Sens = 1) E
    where true
    on conflict (IdProdus, IdGestiune, IdSpatiu) do update
        set Cant = Cant + excluded.Cant, Valoare = Valoare + excluded.Valoare;
end;
