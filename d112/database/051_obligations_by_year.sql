-- The obligations of the declaration's section A and the months each
-- applies to. The contributions that OUG 79/2017 ended on 1 January 2018
-- (the employer's health contribution, unemployment of both sides, the wage
-- guarantee fund, the leave and indemnities contribution and the work
-- accident insurance) are of 2017 only; the work insurance contribution
-- (CAM) that replaced the employer's part of them is from 2018; the
-- employer's social insurance contribution stays for the particular and
-- special work conditions. An obligation of the list without months here
-- is shown in every form. CodBugetar is the budget code of those months,
-- where it is known (else the list's own).
create table sv_ObligatiiPerioade (
    Cod varchar(10) not null,
    DeLa integer not null,
    PanaLa integer,
    CodBugetar varchar(10),
    primary key (Cod, DeLa)
);

insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod, Alte)
select N.IdElemDic, N.Nume, 1123, 1, N.Cod, null from (
    select 112305 as IdElemDic, 'Contributia de asigurari sociale datorata de angajator' as Nume, '411' as Cod
    union all select 112306, 'Contributia de asigurari pentru somaj datorata de angajator', '421'
    union all select 112307, 'Contributia individuala de asigurari pentru somaj datorata de angajat', '422'
    union all select 112308, 'Contributia angajatorului la Fondul de garantare pentru plata creantelor salariale', '423'
    union all select 112309, 'Contributia pentru asigurari sociale de sanatate datorata de angajator', '431'
    union all select 112310, 'Contributia pentru concedii si indemnizatii datorata de angajator', '439'
    union all select 112311, 'Contributia de asigurare pentru accidente de munca si boli profesionale datorata de angajator', '451'
) N
where not exists (select 1 from _ElemDictionar E where E.IdDic = 1123 and E.Cod = N.Cod)
  and not exists (select 1 from _ElemDictionar E where E.IdElemDic = N.IdElemDic);

insert into sv_ObligatiiPerioade (Cod, DeLa, PanaLa, CodBugetar)
select N.Cod, N.DeLa, N.PanaLa, null from (
    select '411' as Cod, 201701 as DeLa, cast(null as integer) as PanaLa
    union all select '412', 201701, null
    union all select '421', 201701, 201712
    union all select '422', 201701, 201712
    union all select '423', 201701, 201712
    union all select '431', 201701, 201712
    union all select '432', 201701, null
    union all select '439', 201701, 201712
    union all select '451', 201701, 201712
    union all select '480', 201801, null
    union all select '602', 201701, null
) N;
