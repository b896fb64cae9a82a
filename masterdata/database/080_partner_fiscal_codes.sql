-- Every partner's fiscal code in the one form the partner card keeps
-- (StoredFiscalCode, masterdata/partners/FiscalCode.h), for the codes stored
-- before the card kept it: no blanks, tabs, no-break spaces or line breaks;
-- a Romanian partner's code (IsExtern <> 1) also without the zeros before
-- its number and with "RO" in capitals when it has the prefix. A foreign
-- partner's code only loses its blanks.
--
-- Nothing is refused and nothing is merged: every code changed is listed in
-- _FirmaCodFiscalNormalizat with the code it had, and where the new code is
-- also another partner's, that partner (the lowest id) is named in
-- IdFirmaAcelasiCod. Both partners stay; whether they are one company is
-- for a person to decide (the partner merge joins them).
--
-- The blanks are removed with their own characters (a tab, a no-break space,
-- a carriage return and a line feed between the quotes): the two engines
-- share no function that names a character by its code.
create table _FirmaCodFiscalNormalizat (
    IdFirma integer not null primary key,
    CodFiscalVechi varchar(50),
    CodFiscalNou varchar(50),
    IdFirmaAcelasiCod integer
);

insert into _FirmaCodFiscalNormalizat (IdFirma, CodFiscalVechi, CodFiscalNou)
select IdFirma, CodFiscal, CodNou
from (
    select IdFirma, CodFiscal,
        case when IsExtern = 1 then Cod when Prefixat = 1 then 'RO' || Numar else Numar end as CodNou
    from (
        select IdFirma, CodFiscal, IsExtern, Cod, Prefixat,
            case when ltrim(Rest, '0') = '' and Rest <> '' then '0' else ltrim(Rest, '0') end as Numar
        from (
            select IdFirma, CodFiscal, IsExtern, Cod,
                case when upper(substr(Cod, 1, 2)) = 'RO' then 1 else 0 end as Prefixat,
                case when upper(substr(Cod, 1, 2)) = 'RO' then substr(Cod, 3) else Cod end as Rest
            from (
                select IdFirma, CodFiscal, IsExtern,
                    replace(replace(replace(replace(replace(CodFiscal, ' ', ''), '	', ''), ' ', ''), '', ''), '
', '') as Cod
                from _Firma
                where CodFiscal is not null
            ) Curatat
        ) Prefix
    ) Cifre
) Normalizat
where CodNou <> CodFiscal;

update _Firma set CodFiscal = (select N.CodFiscalNou from _FirmaCodFiscalNormalizat N where N.IdFirma = _Firma.IdFirma)
where IdFirma in (select IdFirma from _FirmaCodFiscalNormalizat);

update _FirmaCodFiscalNormalizat set IdFirmaAcelasiCod = (
    select min(F.IdFirma) from _Firma F
    where F.CodFiscal = _FirmaCodFiscalNormalizat.CodFiscalNou and F.IdFirma <> _FirmaCodFiscalNormalizat.IdFirma)
where CodFiscalNou <> '';
