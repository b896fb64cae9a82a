-- The state budget: the supplier of every state-budget debt and the payee of
-- its payments, with its two treasury work points. Every company has it,
-- an empty one too. It is marked neither supplier nor client, so that the
-- lists of suppliers and clients keep to real partners: the payments find
-- it by its id.
insert into _Firma (IdFirma, Nume, IsActiv, IsFurnizor)
select -100001, 'Bugetul de stat', 1, 0 where not exists (select 1 from _Firma where IdFirma = -100001);
insert into _Furnizor (IdFirma) select -100001 where not exists (select 1 from _Furnizor where IdFirma = -100001);
insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv)
select -100001, -100001, 'Trezorerie - buget de stat', 1
where not exists (select 1 from _PunctLucru where IdPunctLucru = -100001);
insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv)
select -100002, -100001, 'Trezorerie - bugetul asigurarilor sociale', 1
where not exists (select 1 from _PunctLucru where IdPunctLucru = -100002);
