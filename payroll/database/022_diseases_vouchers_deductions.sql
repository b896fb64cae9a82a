-- Diseases of the medical-leave certificates, with the extra data a
-- certificate for each must carry.
create table _HR_Boala (
    IdBoala integer not null primary key,
    Cod varchar(20),
    Denumire varchar(200),
    IsActiv smallint not null default 1,
    IdDicLegatura integer,
    HasCNP smallint not null default 0,
    HasAvizExpert smallint not null default 0
);

-- The dictionaries a disease may require an entry of. The rows may already
-- be there when the employee file's dictionaries came first.
insert into _Dictionar (IdDic, Nume)
select -517, 'Urgente medico-chirurgicale'
where not exists (select 1 from _Dictionar where IdDic = -517 or Nume = 'Urgente medico-chirurgicale');
insert into _Dictionar (IdDic, Nume)
select -518, 'Boli infecto-contagioase grupa A'
where not exists (select 1 from _Dictionar where IdDic = -518 or Nume = 'Boli infecto-contagioase grupa A');

insert into _HR_Boala (IdBoala, Cod, Denumire, IsActiv, IdDicLegatura, HasCNP, HasAvizExpert) values
(1, '01', 'Boala obisnuita', 1, null, 0, 0),
(2, '06', 'Urgenta medico-chirurgicala', 1, -517, 0, 0),
(3, '05', 'Boala infecto-contagioasa din grupa A', 1, -518, 0, 0),
(4, '08', 'Sarcina si lauzie', 1, null, 0, 0),
(5, '09', 'Ingrijirea copilului bolnav', 1, null, 1, 0),
(6, '10', 'Reducerea timpului de munca', 1, null, 0, 1);
insert into _Counter (Nume, Valoare) values ('Boala', 100);

-- The meal-voucher record of a salary month: one document a month (the
-- unique index keeps a second one out also when two users save at once),
-- one line an employee.
create table _HR_TichetMaster (
    IdTichetMaster integer not null primary key,
    IdLunaSalariu integer,
    IdSpatiu integer,
    IdTipTichet integer,
    IsFinalizat integer not null default 0,
    ValoareNominala numeric(18,4),
    NrZileLucratoare integer not null default 0
);

create unique index UX_HR_TichetMaster_Luna on _HR_TichetMaster (IdLunaSalariu);

create table _HR_TichetPeLuna (
    IdSpatiu integer,
    IdTichetePeLuna integer not null primary key,
    IdTichetMaster integer not null,
    IdAngajat integer not null,
    ZileLucrate integer,
    OreNorme integer,
    TichetePtZileLucrate integer,
    ZileConcediu integer,
    Diurne integer not null default 0,
    ReportLunaAnterioara integer,
    TicheteDeScazut integer,
    TicheteScazute integer,
    Acordate integer,
    ReportLunaCurenta integer,
    xxxIdContractAditional integer
);

create index IX_HR_TichetPeLuna_Master on _HR_TichetPeLuna (IdTichetMaster);

-- The voucher kinds (their Cod holds the nominal value); 11136 is the meal
-- voucher the record is made for.
insert into _Dictionar (IdDic, Nume)
select -526, 'Tip tichet'
where not exists (select 1 from _Dictionar where IdDic = -526);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select 11136, 'Tichete de masa', -526, 1, '0'
where not exists (select 1 from _ElemDictionar where IdElemDic = 11136);

-- The types of planned deductions and bonuses, one dictionary a page of the
-- deductions and bonuses screen, and the bonus frequencies.
insert into _Dictionar (IdDic, Nume) select 1330, 'Retineri'
where not exists (select 1 from _Dictionar where Nume = 'Retineri' or IdDic = 1330);
insert into _Dictionar (IdDic, Nume) select 1331, 'Garantii'
where not exists (select 1 from _Dictionar where Nume = 'Garantii' or IdDic = 1331);
insert into _Dictionar (IdDic, Nume) select 1332, 'Popriri'
where not exists (select 1 from _Dictionar where Nume = 'Popriri' or IdDic = 1332);
insert into _Dictionar (IdDic, Nume) select 1333, 'Penalizari'
where not exists (select 1 from _Dictionar where Nume = 'Penalizari' or IdDic = 1333);
insert into _Dictionar (IdDic, Nume) select 1334, 'Premii'
where not exists (select 1 from _Dictionar where Nume = 'Premii' or IdDic = 1334);
insert into _Dictionar (IdDic, Nume) select 1335, 'AlteDrepturi'
where not exists (select 1 from _Dictionar where Nume = 'AlteDrepturi' or IdDic = 1335);
insert into _Dictionar (IdDic, Nume) select 1336, 'FrecventaBonus'
where not exists (select 1 from _Dictionar where Nume = 'FrecventaBonus' or IdDic = 1336);

insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select v.IdElemDic, v.Nume, d.IdDic, 1, v.Cod
from (select 133001 as IdElemDic, 'Retinere diversa' as Nume, 'Retineri' as Dic, 'RD' as Cod
      union all select 133002, 'Rata imprumut', 'Retineri', 'RI'
      union all select 133101, 'Garantie gestionara', 'Garantii', 'GG'
      union all select 133201, 'Poprire judecatoreasca', 'Popriri', 'PJ'
      union all select 133202, 'Pensie alimentara', 'Popriri', 'PA'
      union all select 133301, 'Penalizare disciplinara', 'Penalizari', 'PD'
      union all select 133401, 'Prima de performanta', 'Premii', 'PP'
      union all select 133402, 'Prima de sarbatori', 'Premii', 'PS'
      union all select 133501, 'Spor de vechime', 'AlteDrepturi', 'SV'
      union all select 133601, 'Lunar', 'FrecventaBonus', 'L'
      union all select 133602, 'O singura data', 'FrecventaBonus', 'U'
      union all select 133603, 'Anual', 'FrecventaBonus', 'A') v
join _Dictionar d on d.Nume = v.Dic
where not exists (select 1 from _ElemDictionar e where e.IdElemDic = v.IdElemDic);
