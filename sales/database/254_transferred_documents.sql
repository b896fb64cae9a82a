-- The dictionary of the transaction types whose documents reach the
-- database from elsewhere and are corrected on the transferred documents'
-- screen; the types are registered in it by the installation.
insert into _Dictionar (IdDic, Nume) select -600, 'Documente transferate'
where not exists (select 1 from _Dictionar where IdDic = -600);
