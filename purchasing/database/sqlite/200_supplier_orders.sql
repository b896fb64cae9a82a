-- An order line is billed at most up to its quantity: the invoice lines of
-- invoices that are not cancelled, linked to it, add up to no more than it.
-- Checked when a line is linked and when a linked line's quantity changes.

create trigger TR_ElemComandaFurnizorXElemFactura_Cant after insert on _ElemComandaFurnizorXElemFactura
when (select coalesce(sum(ED.CantDoc), 0) from _ElemComandaFurnizorXElemFactura X
      inner join _ElemDocument ED on ED.IdSpatiu = X.IdSpatiu and ED.IdElemDocument = X.IdElemDocument
      inner join _Document D on D.IdSpatiu = ED.IdSpatiu and D.IdDocument = ED.IdDocument
      where X.IdSpatiu = new.IdSpatiu and X.IdElemComandaFurnizor = new.IdElemComandaFurnizor and D.IsAnulat = 0)
   > (select EC.CantUV + 0.00005 from _ElemComandaFurnizor EC
      where EC.IdSpatiu = new.IdSpatiu and EC.IdElemComandaFurnizor = new.IdElemComandaFurnizor)
begin
    select raise(abort, 'Cantitatea facturata depaseste cantitatea ramasa din comanda furnizor!');
end;

create trigger TR_ElemDocument_CantComandaFurnizor after update of CantDoc on _ElemDocument
when exists (select 1 from _ElemComandaFurnizorXElemFactura L
             inner join _ElemComandaFurnizor EC on EC.IdSpatiu = L.IdSpatiu
                 and EC.IdElemComandaFurnizor = L.IdElemComandaFurnizor
             where L.IdSpatiu = new.IdSpatiu and L.IdElemDocument = new.IdElemDocument
               and (select coalesce(sum(ED.CantDoc), 0) from _ElemComandaFurnizorXElemFactura X
                    inner join _ElemDocument ED on ED.IdSpatiu = X.IdSpatiu and ED.IdElemDocument = X.IdElemDocument
                    inner join _Document D on D.IdSpatiu = ED.IdSpatiu and D.IdDocument = ED.IdDocument
                    where X.IdSpatiu = L.IdSpatiu and X.IdElemComandaFurnizor = L.IdElemComandaFurnizor
                      and D.IsAnulat = 0) > EC.CantUV + 0.00005)
begin
    select raise(abort, 'Cantitatea facturata depaseste cantitatea ramasa din comanda furnizor!');
end;
