-- The designer's declarations are SQL that every designer report runs (the
-- objects, their columns, the join conditions, the operators): only users
-- with the designer's right (command tag -4361) change them. One row when
-- the session's logged-in user lacks it; the engine triggers refuse then.
create view _vw_rep_DesignerBlocat as
select C.IdUser from _ConnectedUsers C
where C.SessionId = pv_session_id() and C.IdUser is not null
  and coalesce((select max(D.Rang) from _Drept D
                 inner join _GrupXActiuneXDrept GAD on GAD.IdDrept = D.IdDrept
                 inner join _Actiune A on A.IdActiune = GAD.IdActiune
                 inner join _GrupXUtilizator GU on GU.IdGrup = GAD.IdGrup
                 where A.DelphiTag = -4361 and GU.IdPersoana = C.IdUser
                   and GU.IdSpatiu = coalesce((select L.IdLocation from _UserLocation L
                                               where L.SessionId = C.SessionId), GU.IdSpatiu)), -1) < 1;
