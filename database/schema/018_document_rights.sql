-- The right to unconfirm and definitively delete documents ("Deconfirmare",
-- "Stergere" of the document forms): the Tag of the form's acDeconfirmare,
-- 1000 unless the form has a right of its own.
insert into _Actiune (IdActiune, Nume, DelphiTag) select 5000, 'acDeconfirmare', 1000 where not exists (select 1 from _Actiune where DelphiTag = 1000 or IdActiune = 5000);
insert into _Actiune (IdActiune, Nume, DelphiTag) select 5001, 'acDeconfirmare TFFFacturaIntrareExtern', -1000 where not exists (select 1 from _Actiune where DelphiTag = -1000 or IdActiune = 5001);
insert into _Actiune (IdActiune, Nume, DelphiTag) select 5002, 'acDeconfirmare TFFDocPVReceptieMF', -1001 where not exists (select 1 from _Actiune where DelphiTag = -1001 or IdActiune = 5002);
insert into _Actiune (IdActiune, Nume, DelphiTag) select 5003, 'acDeconfirmare TFFDocReturFacturaServiciiFurnizor', -1002 where not exists (select 1 from _Actiune where DelphiTag = -1002 or IdActiune = 5003);
insert into _Actiune (IdActiune, Nume, DelphiTag) select 5004, 'acDeconfirmare TFFFacturaIntrareServNesosite', -1003 where not exists (select 1 from _Actiune where DelphiTag = -1003 or IdActiune = 5004);
insert into _Actiune (IdActiune, Nume, DelphiTag) select 5005, 'acDeconfirmare TFFFacturaIntrare', -1004 where not exists (select 1 from _Actiune where DelphiTag = -1004 or IdActiune = 5005);
insert into _Actiune (IdActiune, Nume, DelphiTag) select 5006, 'acDeconfirmare TFFFacturaIesireAlte, TFFAvizIesireClient', -1005 where not exists (select 1 from _Actiune where DelphiTag = -1005 or IdActiune = 5006);
insert into _Actiune (IdActiune, Nume, DelphiTag) select 5007, 'acDeconfirmare TFFFacturaIntrareAlte, TFFNIR, TFFAvizIntrareFurnizor, TFFSponsorizari', -1006 where not exists (select 1 from _Actiune where DelphiTag = -1006 or IdActiune = 5007);
insert into _Actiune (IdActiune, Nume, DelphiTag) select 5008, 'acDeconfirmare TFFFacturaIesireServ', -1007 where not exists (select 1 from _Actiune where DelphiTag = -1007 or IdActiune = 5008);
insert into _Actiune (IdActiune, Nume, DelphiTag) select 5009, 'acDeconfirmare TFFFacturaIntrareServ, TFFDocPreluareCesiune', -1008 where not exists (select 1 from _Actiune where DelphiTag = -1008 or IdActiune = 5009);
