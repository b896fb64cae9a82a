-- The partner list shows each partner's first bank account (the default
-- one, else the newest). Numbering every partner's accounts on each open
-- of the list cost as much as reading the partners, so the partner row
-- keeps that account's number and bank. Triggers on _ContBanca and _Firma
-- (the engines' companions of this script) keep them current whatever
-- writes the accounts.
alter table _Firma add column NrContPrincipal varchar(100);
alter table _Firma add column IdBancaContPrincipal integer;

update _Firma set
    NrContPrincipal = (select C.NrCont from _ContBanca C where C.IdFirma = _Firma.IdFirma
                       order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1),
    IdBancaContPrincipal = (select C.IdBanca from _ContBanca C where C.IdFirma = _Firma.IdFirma
                            order by coalesce(C.IsImplicit, 0) desc, C.IdContBanca desc limit 1)
where exists (select 1 from _ContBanca C where C.IdFirma = _Firma.IdFirma);
