-- The goods types the stock documents rely on by name (read at start-up:
-- a missing one stops the program with its name): the dictionary "TipMarfa"
-- and its elements "MarfaOK", "MarfaDeteriorata" and "MarfaExpirata". Rows
-- already there are left as they are.
insert into _Dictionar (IdDic, Nume) select 50, 'TipMarfa' where not exists (select 1 from _Dictionar where Nume = 'TipMarfa' or IdDic = 50);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, Cod) select 5001, 'MarfaOK', D.IdDic, 'OK' from _Dictionar D where D.Nume = 'TipMarfa' and not exists (select 1 from _ElemDictionar E where E.IdDic = D.IdDic and E.Nume = 'MarfaOK') and not exists (select 1 from _ElemDictionar where IdElemDic = 5001);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, Cod) select 5002, 'MarfaDeteriorata', D.IdDic, 'DET' from _Dictionar D where D.Nume = 'TipMarfa' and not exists (select 1 from _ElemDictionar E where E.IdDic = D.IdDic and E.Nume = 'MarfaDeteriorata') and not exists (select 1 from _ElemDictionar where IdElemDic = 5002);
insert into _ElemDictionar (IdElemDic, Nume, IdDic, Cod) select 5003, 'MarfaExpirata', D.IdDic, 'EXP' from _Dictionar D where D.Nume = 'TipMarfa' and not exists (select 1 from _ElemDictionar E where E.IdDic = D.IdDic and E.Nume = 'MarfaExpirata') and not exists (select 1 from _ElemDictionar where IdElemDic = 5003);
-- Ids given here are taken: a counter of these tables that already exists
-- below them would later hand them out again.
update _Counter set Valoare = 50 where lower(Nume) = '_dictionar' and Valoare < 50;
update _Counter set Valoare = 5003 where lower(Nume) = '_elemdictionar' and Valoare < 5003;
