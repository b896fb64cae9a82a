-- The partner row's first bank account (see the shared script), found
-- again for the partner whose accounts changed: the old partner and the new
-- one when an update moves an account (a merge of partners).
create trigger TR_ContBanca_ListaIns after insert on _ContBanca
begin
    update _Firma set
        NrContPrincipal = (select C.NrCont from _ContBanca C where C.IdFirma = new.IdFirma
                           order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1),
        IdBancaContPrincipal = (select C.IdBanca from _ContBanca C where C.IdFirma = new.IdFirma
                                order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1)
    where IdFirma = new.IdFirma;
end;

create trigger TR_ContBanca_ListaDel after delete on _ContBanca
begin
    update _Firma set
        NrContPrincipal = (select C.NrCont from _ContBanca C where C.IdFirma = old.IdFirma
                           order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1),
        IdBancaContPrincipal = (select C.IdBanca from _ContBanca C where C.IdFirma = old.IdFirma
                                order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1)
    where IdFirma = old.IdFirma;
end;

create trigger TR_ContBanca_ListaUpd after update of IdFirma, IdBanca, NrCont, IsImplicit, IdContBanca on _ContBanca
begin
    update _Firma set
        NrContPrincipal = (select C.NrCont from _ContBanca C where C.IdFirma = old.IdFirma
                           order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1),
        IdBancaContPrincipal = (select C.IdBanca from _ContBanca C where C.IdFirma = old.IdFirma
                                order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1)
    where IdFirma = old.IdFirma;
    update _Firma set
        NrContPrincipal = (select C.NrCont from _ContBanca C where C.IdFirma = new.IdFirma
                           order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1),
        IdBancaContPrincipal = (select C.IdBanca from _ContBanca C where C.IdFirma = new.IdFirma
                                order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1)
    where IdFirma = new.IdFirma;
end;

-- A partner row written after its accounts (or given another key) takes
-- them up.
create trigger TR_Firma_ContBancaIns after insert on _Firma
when exists (select 1 from _ContBanca C where C.IdFirma = new.IdFirma)
begin
    update _Firma set
        NrContPrincipal = (select C.NrCont from _ContBanca C where C.IdFirma = new.IdFirma
                           order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1),
        IdBancaContPrincipal = (select C.IdBanca from _ContBanca C where C.IdFirma = new.IdFirma
                                order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1)
    where IdFirma = new.IdFirma;
end;

create trigger TR_Firma_ContBancaKey after update of IdFirma on _Firma
when new.IdFirma <> old.IdFirma
begin
    update _Firma set
        NrContPrincipal = (select C.NrCont from _ContBanca C where C.IdFirma = new.IdFirma
                           order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1),
        IdBancaContPrincipal = (select C.IdBanca from _ContBanca C where C.IdFirma = new.IdFirma
                                order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1)
    where IdFirma = new.IdFirma;
end;
