-- The common financial documents (-3091 / -3092 payments, -3093 / -3094
-- collections) open by their key only for a user with a right on them, as
-- every other kind does: a command without a menu each. A company that
-- had them before keeps them where it kept the bank's payments and
-- collections: each group gets the level it holds on those.
insert into _Actiune (IdActiune, Nume, DelphiTag)
select 11303, 'acDocFinanciarCommonPlata', -3092
where not exists (select 1 from _Actiune where DelphiTag = -3092 or IdActiune = 11303);
insert into _Actiune (IdActiune, Nume, DelphiTag)
select 11304, 'acDocFinanciarCommonIncasare', -3094
where not exists (select 1 from _Actiune where DelphiTag = -3094 or IdActiune = 11304);
insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept)
select G.IdGrup, K.IdActiune, max(G.IdDrept) from _GrupXActiuneXDrept G
inner join _Actiune A on A.IdActiune = G.IdActiune
inner join (select -10000 as DelphiTag, 11303 as IdActiune union all select -9998, 11304) K on K.DelphiTag = A.DelphiTag
where not exists (select 1 from _GrupXActiuneXDrept X where X.IdGrup = G.IdGrup and X.IdActiune = K.IdActiune)
group by G.IdGrup, K.IdActiune;
