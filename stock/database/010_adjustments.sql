-- The stock adjustment reports, consumption vouchers and notes.

-- The receiver of a consumption or damaged-goods voucher.
create table _BonConsum (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdPersoana integer,
    primary key (IdSpatiu, IdDocument)
);

-- The cost centres a voucher's expense goes to, chosen once for the whole
-- document and copied onto its lines.
create table _DocumentXCentruCost (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdCentruCost1 integer,
    IdCentruCost2 integer,
    IdCentruCost3 integer,
    IdCentruCost4 integer,
    primary key (IdSpatiu, IdDocument)
);

-- The location change and the damaged-goods voucher answer to rights of
-- their own (they shared the consumption voucher's).
insert into _Actiune (IdActiune, Nume, DelphiTag)
select (select coalesce(max(IdActiune), 0) + 1 from _Actiune), 'acGestiune', -2026720
where not exists (select 1 from _Actiune where DelphiTag = -2026720);
insert into _Actiune (IdActiune, Nume, DelphiTag)
select (select coalesce(max(IdActiune), 0) + 1 from _Actiune), 'acPVDeteriorare', -2026721
where not exists (select 1 from _Actiune where DelphiTag = -2026721);
update _Actiune set Nume = 'acBonConsum' where DelphiTag = -9954;

-- The screen of each transaction type, so that the document map and the
-- notes open the document.
insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select T.IdTipTran, T.DenumireClasa from (
    select -201 as IdTipTran, 'TFFDocPVLotBBD' as DenumireClasa
    union all select 822, 'TFFDocPVDistrugere'
    union all select -202, 'TFFDocPVMarfaDeteriorata'
    union all select -203, 'TFFDocPVModificareGestiune'
    union all select -204, 'TFFDocPVOrdinMiscare'
    union all select 826, 'TFFDocPVCorectieMinus'
    union all select -4000, 'TFFDocPVCorectieProdus'
    union all select -2026709, 'TFFDocPVCompunere'
    union all select -501, 'TFFDocPVTransferGestiuneVanzare'
    union all select -502, 'TFFDocPVTransferDinGestiuneVanzare'
    union all select 816, 'TFFDocAvizMostre'
    union all select 815, 'TFFDocAvizProtocol'
    union all select -110114, 'TFFDocAvizIesire'
    union all select -110116, 'TFFDocBonConsum'
    union all select 825, 'TFFDocPVCorectieIntrare'
) T
where not exists (select 1 from _TipTranDelphiClass X where X.IdTipTran = T.IdTipTran);
