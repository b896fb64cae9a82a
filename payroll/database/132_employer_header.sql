-- The employer firm's own data the month's D112 header takes: its main
-- activity's CAEN code and its health insurance house (the code of the
-- "Case de asigurari" list). The declarant comes from the settings
-- D112_NUME_DECLARANT, D112_PRENUME_DECLARANT and D112_FUNCTIE_DECLARANT,
-- else the firm's administrator.
alter table _HR_Firme add column CodCAEN varchar(4);
alter table _HR_Firme add column CasaAng varchar(2);
insert into _AppParam (Cod, Valoare, Nume, Tip) select 'D112_NUME_DECLARANT', null, 'D112: numele declarantului', 'ptString'
where not exists (select 1 from _AppParam where upper(Cod) = 'D112_NUME_DECLARANT');
insert into _AppParam (Cod, Valoare, Nume, Tip) select 'D112_PRENUME_DECLARANT', null, 'D112: prenumele declarantului', 'ptString'
where not exists (select 1 from _AppParam where upper(Cod) = 'D112_PRENUME_DECLARANT');
insert into _AppParam (Cod, Valoare, Nume, Tip) select 'D112_FUNCTIE_DECLARANT', null, 'D112: functia declarantului', 'ptString'
where not exists (select 1 from _AppParam where upper(Cod) = 'D112_FUNCTIE_DECLARANT');
