-- Profit-tax templates: a computation is made after one template, chosen
-- when it is created and kept once its first step is computed. Template 1
-- is the law since 2018; template 2 the years 2016-2017, when sponsorship
-- was credited up to 0.5% of the revenues (not 0.75%).
create table _C_CalculImpozit_Template (
    IdTemplate integer not null primary key,
    Denumire varchar(200) not null,
    IsActiv smallint not null default 1
);

insert into _C_CalculImpozit_Template (IdTemplate, Denumire, IsActiv) values
(1, 'Impozit pe profit 16% (din 2018)', 1),
(2, 'Impozit pe profit 16% (2016-2017, sponsorizare 0,5%)', 1);

alter table _C_CalculImpozit add IdTemplate integer not null default 1;

insert into _C_CalculImpozit_TemplateDetail (IdTemplateDetail, IdTemplate, Cod, Nume, Formula, Grup, NrGrup, NrIteratieGrup)
select IdTemplateDetail + 1000, 2, Cod, Nume,
       case when Cod = 'LSS' then 'MIN(R(VEN) * 0.005; R(IBR) * 0.2)' else Formula end, Grup, NrGrup, NrIteratieGrup
from _C_CalculImpozit_TemplateDetail where IdTemplate = 1 and IdTemplateDetail <= 16;

update _Counter set Valoare = (select max(IdTemplateDetail) from _C_CalculImpozit_TemplateDetail)
where lower(Nume) = 'calculimpozittemplatedetail'
  and Valoare < (select max(IdTemplateDetail) from _C_CalculImpozit_TemplateDetail);
