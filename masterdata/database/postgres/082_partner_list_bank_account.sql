-- The partner row's first bank account (see the shared script), found
-- again for the partner whose accounts changed: the old partner and the new
-- one when an update moves an account (a merge of partners).
create or replace function pv_firma_cont_principal(p_id integer) returns void language sql as $$
    update _Firma F set NrContPrincipal = C.NrCont, IdBancaContPrincipal = C.IdBanca
    from (select 1) one
    left join lateral (select C.NrCont, C.IdBanca from _ContBanca C where C.IdFirma = p_id
                       order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1) C on true
    where F.IdFirma = p_id
$$;

create or replace function pv_tr_contbanca_lista() returns trigger language plpgsql as $$
begin
    if tg_op <> 'INSERT' then
        perform pv_firma_cont_principal(old.IdFirma);
    end if;
    if tg_op <> 'DELETE' and (tg_op = 'INSERT' or new.IdFirma is distinct from old.IdFirma) then
        perform pv_firma_cont_principal(new.IdFirma);
    end if;
    return null;
end
$$;

create trigger TR_ContBanca_Lista after insert or delete on _ContBanca
    for each row execute function pv_tr_contbanca_lista();

create trigger TR_ContBanca_ListaUpd after update of IdFirma, IdBanca, NrCont, IsImplicit, IdContBanca on _ContBanca
    for each row execute function pv_tr_contbanca_lista();

-- A partner row written after its accounts (or given another key) takes
-- them up.
create or replace function pv_tr_firma_contbanca() returns trigger language plpgsql as $$
begin
    if exists (select 1 from _ContBanca C where C.IdFirma = new.IdFirma) then
        perform pv_firma_cont_principal(new.IdFirma);
    end if;
    return null;
end
$$;

create trigger TR_Firma_ContBancaIns after insert on _Firma
    for each row execute function pv_tr_firma_contbanca();

create trigger TR_Firma_ContBancaKey after update of IdFirma on _Firma
    for each row when (new.IdFirma is distinct from old.IdFirma)
    execute function pv_tr_firma_contbanca();
