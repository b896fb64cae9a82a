-- Who sees which catalogue reports: rights of groups and of single users,
-- on whole categories or on single reports. Type 'A' permits, 'D' denies;
-- a group x category row only permits (it has no Type). How the four
-- combine is _GetUserReportRights' (docs/reports-catalogue.md, "Rights").

create table _QIV_Rep_group_REpCat (
    REPORTCATEGORYID integer not null,
    IdGrup integer not null,
    primary key (REPORTCATEGORYID, IdGrup)
);

create table _Qiv_Rep_Group_REP (
    IdGrup integer not null,
    REPORTID integer not null,
    Type char(10),
    primary key (IdGrup, REPORTID)
);

create table _QIV_REP_USER_RepCat (
    IdPersoana integer not null,
    REPORTCATEGORYID integer not null,
    Type char(10),
    primary key (IdPersoana, REPORTCATEGORYID)
);

create table _QIV_REP_USER_REP (
    IdPersoana integer not null,
    REPORTID integer not null,
    Type char(10),
    primary key (IdPersoana, REPORTID)
);

-- One row when the session's logged-in user lacks the catalogue right
-- (command tag -4360, level 1 or more in one of the user's groups at the
-- session's location). The catalogue's SQL runs for every user, so the
-- database itself refuses their changes to it (engine triggers below); a
-- session with no login (installation, the demo company) is not a user.
create view _vw_rep_CatalogBlocat as
select C.IdUser from _ConnectedUsers C
where C.SessionId = pv_session_id() and C.IdUser is not null
  and coalesce((select max(D.Rang) from _Drept D
                 inner join _GrupXActiuneXDrept GAD on GAD.IdDrept = D.IdDrept
                 inner join _Actiune A on A.IdActiune = GAD.IdActiune
                 inner join _GrupXUtilizator GU on GU.IdGrup = GAD.IdGrup
                 where A.DelphiTag = -4360 and GU.IdPersoana = C.IdUser
                   and GU.IdSpatiu = coalesce((select L.IdLocation from _UserLocation L
                                               where L.SessionId = C.SessionId), GU.IdSpatiu)), -1) < 1;
