-- The product row's copy of its accounts (see the shared script). A product
-- has at most one account of a kind (the key of _ProdusContare), so a row
-- written sets its kind's column and a row removed clears it; an update may
-- move the row to another product (a merge of products) or kind, so the old
-- place is cleared first, then the new one set.
create or replace function pv_produs_contare_kind(p_id integer, p_kind integer, p_cont varchar) returns void
language sql as $$
    update _Produs set
        ContareCheltuiala = case when p_kind = -50000 then p_cont else ContareCheltuiala end,
        ContareStoc = case when p_kind = -50001 then p_cont else ContareStoc end,
        ContareVenit = case when p_kind = -50002 then p_cont else ContareVenit end,
        ContareAmortizare = case when p_kind = -50003 then p_cont else ContareAmortizare end,
        ContareLeasing = case when p_kind = -50004 then p_cont else ContareLeasing end,
        ContareCheltAvans = case when p_kind = -50005 then p_cont else ContareCheltAvans end,
        ContareFurnizor = case when p_kind = -50006 then p_cont else ContareFurnizor end,
        ContareClient = case when p_kind = -50007 then p_cont else ContareClient end
    where IdProdus = p_id and p_kind between -50007 and -50000
$$;

create or replace function pv_tr_produscontare_lista() returns trigger language plpgsql as $$
begin
    if tg_op <> 'INSERT' then
        perform pv_produs_contare_kind(old.IdProdus, old.IdTipContare, null);
    end if;
    if tg_op <> 'DELETE' then
        perform pv_produs_contare_kind(new.IdProdus, new.IdTipContare, new.Cont);
    end if;
    return null;
end
$$;

create trigger TR_ProdusContare_Lista after insert or update or delete on _ProdusContare
    for each row execute function pv_tr_produscontare_lista();

-- A product row written after its accounts (or given another key) takes
-- them up from _ProdusContare.
create or replace function pv_tr_produs_contare() returns trigger language plpgsql as $$
begin
    if not exists (select 1 from _ProdusContare where IdProdus = new.IdProdus) then
        return null;
    end if;
    update _Produs P set
        ContareCheltuiala = K.K0, ContareStoc = K.K1, ContareVenit = K.K2, ContareAmortizare = K.K3,
        ContareLeasing = K.K4, ContareCheltAvans = K.K5, ContareFurnizor = K.K6, ContareClient = K.K7
    from (select max(case when IdTipContare = -50000 then Cont end) as K0,
                 max(case when IdTipContare = -50001 then Cont end) as K1,
                 max(case when IdTipContare = -50002 then Cont end) as K2,
                 max(case when IdTipContare = -50003 then Cont end) as K3,
                 max(case when IdTipContare = -50004 then Cont end) as K4,
                 max(case when IdTipContare = -50005 then Cont end) as K5,
                 max(case when IdTipContare = -50006 then Cont end) as K6,
                 max(case when IdTipContare = -50007 then Cont end) as K7
          from _ProdusContare where IdProdus = new.IdProdus) K
    where P.IdProdus = new.IdProdus;
    return null;
end
$$;

create trigger TR_Produs_ContareIns after insert on _Produs
    for each row execute function pv_tr_produs_contare();

create trigger TR_Produs_ContareKey after update of IdProdus on _Produs
    for each row when (new.IdProdus is distinct from old.IdProdus)
    execute function pv_tr_produs_contare();
