-- The transferred client invoice: a client invoice that reached the
-- database from another installation. Its type belongs to the transferred
-- documents' dictionary (-600), not to the client invoices', so its
-- documents are listed, corrected and opened by their key on the
-- transferred documents' screen.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod)
select -600001, 'Factura client transferata', -600, 1, 'D'
where not exists (select 1 from _ElemDictionar where IdElemDic = -600001);

insert into _TipTranDelphiClass (IdTipTran, DenumireClasa)
select -600001, 'TFFDocumentTransfer'
where not exists (select 1 from _TipTranDelphiClass where IdTipTran = -600001);
