-- The stock free to be taken: each entry that still holds goods with what
-- is left of it (CantUV) and what the reservations of documents and
-- sessions leave free of that (CantUVR).
create view _vwElemStocAv as
select T.IdSpatiu, T.IdElemTran, T.IdProdus, T.IdGestiune, T.IdCelula, T.Lot, T.BBD, E.CantUV,
       E.CantUV - coalesce((select sum(R.Cant) from _ELEMSTOCREZERVAT R
                            where R.IDSPATIU = T.IdSpatiu and R.IdElemTran = T.IdElemTran), 0) as CantUVR
from _ElemStoc E
inner join _ElemTranzactie T on T.IdSpatiu = E.IdSpatiu and T.IdElemTran = E.IdElemTran
where E.CantUV <> 0;
