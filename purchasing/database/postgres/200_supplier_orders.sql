-- An order line is billed at most up to its quantity: the invoice lines of
-- invoices that are not cancelled, linked to it, add up to no more than it.
-- The order line's row is taken first, so that of two sessions billing the
-- same line the second counts the first's lines once they are committed.

create or replace function pv_comandafurnizor_verificafacturare(p_spatiu integer, p_elem integer) returns void
language plpgsql as $$
declare
    v_comandat numeric;
    v_facturat numeric;
begin
    select CantUV into v_comandat from _ElemComandaFurnizor
    where IdSpatiu = p_spatiu and IdElemComandaFurnizor = p_elem for update;
    if not found then
        return;
    end if;
    select coalesce(sum(ED.CantDoc), 0) into v_facturat from _ElemComandaFurnizorXElemFactura X
    inner join _ElemDocument ED on ED.IdSpatiu = X.IdSpatiu and ED.IdElemDocument = X.IdElemDocument
    inner join _Document D on D.IdSpatiu = ED.IdSpatiu and D.IdDocument = ED.IdDocument
    where X.IdSpatiu = p_spatiu and X.IdElemComandaFurnizor = p_elem and D.IsAnulat = 0;
    if v_facturat > coalesce(v_comandat, 0) then
        raise exception 'Cantitatea facturata depaseste cantitatea ramasa din comanda furnizor!';
    end if;
end
$$;

create or replace function pv_tr_elemcomandafurnizorxelemfactura() returns trigger language plpgsql as $$
begin
    perform pv_comandafurnizor_verificafacturare(new.IdSpatiu, new.IdElemComandaFurnizor);
    return null;
end
$$;

create trigger TR_ElemComandaFurnizorXElemFactura_Cant after insert on _ElemComandaFurnizorXElemFactura
    for each row execute function pv_tr_elemcomandafurnizorxelemfactura();

create or replace function pv_tr_elemdocument_cantcomandafurnizor() returns trigger language plpgsql as $$
declare
    v_elem integer;
begin
    for v_elem in select L.IdElemComandaFurnizor from _ElemComandaFurnizorXElemFactura L
                  where L.IdSpatiu = new.IdSpatiu and L.IdElemDocument = new.IdElemDocument loop
        perform pv_comandafurnizor_verificafacturare(new.IdSpatiu, v_elem);
    end loop;
    return null;
end
$$;

create trigger TR_ElemDocument_CantComandaFurnizor after update of CantDoc on _ElemDocument
    for each row when (new.CantDoc is distinct from old.CantDoc)
    execute function pv_tr_elemdocument_cantcomandafurnizor();
