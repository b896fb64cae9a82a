-- pv_hold_picked_entry: a line's hold of the entry its user picked, taken
-- when that much of the entry is free. The entry is locked first; the hold
-- is then written by a statement of its own, which (the function being
-- volatile) reads the holds with a snapshot taken after the lock, so a hold
-- another session committed while this one waited is counted. Gives the
-- rows written: 1 held, 0 not (too little free, no such entry, an entry of
-- another product when `a_produs` is given). One call is one round trip
-- where the two statements sent apart were two, at every line picked.
create or replace function pv_hold_picked_entry(a_spatiu integer, a_entry integer, a_document integer, a_line integer,
    a_quantity numeric, a_session varchar, a_produs integer) returns integer
language plpgsql volatile as $$
declare
    written integer;
begin
    update _ElemStoc set CantUV = CantUV where IdSpatiu = a_spatiu and IdElemTran = a_entry;
    insert into _ELEMSTOCREZERVAT (IDSPATIU, IDELEMDocument, IdDocument, IdElemTran, Cant, SessionId, MARKEDFD)
    select ET.IdSpatiu, a_line, a_document, ET.IdElemTran, a_quantity, a_session, 0
    from _ElemTranzactie ET inner join _ElemStoc ES on ES.IdSpatiu = ET.IdSpatiu and ES.IdElemTran = ET.IdElemTran
    where ET.IdSpatiu = a_spatiu and ET.IdElemTran = a_entry and ET.IdElemTranOrig = ET.IdElemTran
      and (a_produs is null or ET.IdProdus = a_produs)
      and ES.CantUV - coalesce((select sum(R.Cant) from _ELEMSTOCREZERVAT R
                                where R.IDSPATIU = ET.IdSpatiu and R.IdElemTran = ET.IdElemTran
                                  and not (R.IdDocument = a_document and R.MARKEDFD = 1)), 0) >= a_quantity;
    get diagnostics written = row_count;
    return written;
end $$;
