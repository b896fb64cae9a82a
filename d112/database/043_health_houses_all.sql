-- The health insurance houses of the declaration's list: every county's
-- and Bucharest's house beside the one of the defence, public order and
-- national security staff (_A), 43 in all; the first list held six.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod, Alte)
select N.IdElemDic, N.Nume, 1121, 1, N.Cod, null from (
    select 112107 as IdElemDic, 'Arges' as Nume, 'AG' as Cod
    union all select 112108, 'Bacau', 'BC'
    union all select 112109, 'Bihor', 'BH'
    union all select 112110, 'Bistrita-Nasaud', 'BN'
    union all select 112111, 'Botosani', 'BT'
    union all select 112112, 'Brasov', 'BV'
    union all select 112113, 'Braila', 'BR'
    union all select 112114, 'Buzau', 'BZ'
    union all select 112115, 'Caras-Severin', 'CS'
    union all select 112116, 'Calarasi', 'CL'
    union all select 112117, 'Constanta', 'CT'
    union all select 112118, 'Covasna', 'CV'
    union all select 112119, 'Dambovita', 'DB'
    union all select 112120, 'Dolj', 'DJ'
    union all select 112121, 'Galati', 'GL'
    union all select 112122, 'Giurgiu', 'GR'
    union all select 112123, 'Gorj', 'GJ'
    union all select 112124, 'Harghita', 'HR'
    union all select 112125, 'Hunedoara', 'HD'
    union all select 112126, 'Ialomita', 'IL'
    union all select 112127, 'Iasi', 'IS'
    union all select 112128, 'Ilfov', 'IF'
    union all select 112129, 'Maramures', 'MM'
    union all select 112130, 'Mehedinti', 'MH'
    union all select 112131, 'Mures', 'MS'
    union all select 112132, 'Neamt', 'NT'
    union all select 112133, 'Olt', 'OT'
    union all select 112134, 'Prahova', 'PH'
    union all select 112135, 'Satu Mare', 'SM'
    union all select 112136, 'Salaj', 'SJ'
    union all select 112137, 'Sibiu', 'SB'
    union all select 112138, 'Suceava', 'SV'
    union all select 112139, 'Teleorman', 'TR'
    union all select 112140, 'Tulcea', 'TL'
    union all select 112141, 'Vaslui', 'VS'
    union all select 112142, 'Valcea', 'VL'
    union all select 112143, 'Vrancea', 'VN'
) N
where not exists (select 1 from _ElemDictionar E where E.IdDic = 1121 and E.Cod = N.Cod)
  and not exists (select 1 from _ElemDictionar E where E.IdElemDic = N.IdElemDic);
