-- The product row's copy of its accounts (see the shared script). A product
-- has at most one account of a kind (the key of _ProdusContare), so a row
-- written sets its kind's column and a row removed clears it.
create trigger TR_ProdusContare_ListaIns after insert on _ProdusContare
when new.IdTipContare between -50007 and -50000
begin
    update _Produs set
        ContareCheltuiala = case when new.IdTipContare = -50000 then new.Cont else ContareCheltuiala end,
        ContareStoc = case when new.IdTipContare = -50001 then new.Cont else ContareStoc end,
        ContareVenit = case when new.IdTipContare = -50002 then new.Cont else ContareVenit end,
        ContareAmortizare = case when new.IdTipContare = -50003 then new.Cont else ContareAmortizare end,
        ContareLeasing = case when new.IdTipContare = -50004 then new.Cont else ContareLeasing end,
        ContareCheltAvans = case when new.IdTipContare = -50005 then new.Cont else ContareCheltAvans end,
        ContareFurnizor = case when new.IdTipContare = -50006 then new.Cont else ContareFurnizor end,
        ContareClient = case when new.IdTipContare = -50007 then new.Cont else ContareClient end
    where IdProdus = new.IdProdus;
end;

create trigger TR_ProdusContare_ListaDel after delete on _ProdusContare
when old.IdTipContare between -50007 and -50000
begin
    update _Produs set
        ContareCheltuiala = case when old.IdTipContare = -50000 then null else ContareCheltuiala end,
        ContareStoc = case when old.IdTipContare = -50001 then null else ContareStoc end,
        ContareVenit = case when old.IdTipContare = -50002 then null else ContareVenit end,
        ContareAmortizare = case when old.IdTipContare = -50003 then null else ContareAmortizare end,
        ContareLeasing = case when old.IdTipContare = -50004 then null else ContareLeasing end,
        ContareCheltAvans = case when old.IdTipContare = -50005 then null else ContareCheltAvans end,
        ContareFurnizor = case when old.IdTipContare = -50006 then null else ContareFurnizor end,
        ContareClient = case when old.IdTipContare = -50007 then null else ContareClient end
    where IdProdus = old.IdProdus;
end;

-- An update may move the row to another product (a merge of products) or
-- kind: the old place is cleared first, then the new one set.
create trigger TR_ProdusContare_ListaUpd after update on _ProdusContare
begin
    update _Produs set
        ContareCheltuiala = case when old.IdTipContare = -50000 then null else ContareCheltuiala end,
        ContareStoc = case when old.IdTipContare = -50001 then null else ContareStoc end,
        ContareVenit = case when old.IdTipContare = -50002 then null else ContareVenit end,
        ContareAmortizare = case when old.IdTipContare = -50003 then null else ContareAmortizare end,
        ContareLeasing = case when old.IdTipContare = -50004 then null else ContareLeasing end,
        ContareCheltAvans = case when old.IdTipContare = -50005 then null else ContareCheltAvans end,
        ContareFurnizor = case when old.IdTipContare = -50006 then null else ContareFurnizor end,
        ContareClient = case when old.IdTipContare = -50007 then null else ContareClient end
    where IdProdus = old.IdProdus and old.IdTipContare between -50007 and -50000;
    update _Produs set
        ContareCheltuiala = case when new.IdTipContare = -50000 then new.Cont else ContareCheltuiala end,
        ContareStoc = case when new.IdTipContare = -50001 then new.Cont else ContareStoc end,
        ContareVenit = case when new.IdTipContare = -50002 then new.Cont else ContareVenit end,
        ContareAmortizare = case when new.IdTipContare = -50003 then new.Cont else ContareAmortizare end,
        ContareLeasing = case when new.IdTipContare = -50004 then new.Cont else ContareLeasing end,
        ContareCheltAvans = case when new.IdTipContare = -50005 then new.Cont else ContareCheltAvans end,
        ContareFurnizor = case when new.IdTipContare = -50006 then new.Cont else ContareFurnizor end,
        ContareClient = case when new.IdTipContare = -50007 then new.Cont else ContareClient end
    where IdProdus = new.IdProdus and new.IdTipContare between -50007 and -50000;
end;

-- A product row written after its accounts (or given another key) takes
-- them up from _ProdusContare.
create trigger TR_Produs_ContareIns after insert on _Produs
when exists (select 1 from _ProdusContare K where K.IdProdus = new.IdProdus)
begin
    update _Produs set
        ContareCheltuiala = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50000),
        ContareStoc = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50001),
        ContareVenit = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50002),
        ContareAmortizare = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50003),
        ContareLeasing = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50004),
        ContareCheltAvans = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50005),
        ContareFurnizor = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50006),
        ContareClient = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50007)
    where IdProdus = new.IdProdus;
end;

create trigger TR_Produs_ContareKey after update of IdProdus on _Produs
when new.IdProdus <> old.IdProdus
begin
    update _Produs set
        ContareCheltuiala = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50000),
        ContareStoc = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50001),
        ContareVenit = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50002),
        ContareAmortizare = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50003),
        ContareLeasing = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50004),
        ContareCheltAvans = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50005),
        ContareFurnizor = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50006),
        ContareClient = (select Cont from _ProdusContare K where K.IdProdus = new.IdProdus and K.IdTipContare = -50007)
    where IdProdus = new.IdProdus;
end;
