-- What is left of each entry, kept by its key alone. As a table with row
-- ids SQLite found an entry's quantity in two steps, the key's index and
-- then the row: the picker reads fifty of them at every list, and every
-- stock move writes both. Keyed by the entry itself, each read is one step
-- and each write one tree.
--
-- The rows are copied aside, the table made again and filled back before
-- its triggers are: the quantities on hand kept beside the entries already
-- count these rows, and the table dropped takes its triggers with it
-- without running them. The triggers are then made again as they were.
create table _ElemStocCopie (IdSpatiu integer not null, IdElemTran integer not null, CantUV numeric(19,6) not null);
insert into _ElemStocCopie (IdSpatiu, IdElemTran, CantUV) select IdSpatiu, IdElemTran, CantUV from _ElemStoc;
drop table _ElemStoc;
create table _ElemStoc (
    IdSpatiu integer not null,
    IdElemTran integer not null,
    CantUV numeric(19,6) not null,
    primary key (IdSpatiu, IdElemTran)
) without rowid;
insert into _ElemStoc (IdSpatiu, IdElemTran, CantUV) select IdSpatiu, IdElemTran, CantUV from _ElemStocCopie;
drop table _ElemStocCopie;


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
