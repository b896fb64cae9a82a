-- The catalogue and its rights change only for users with the catalogue right
-- (schema 020_report_rights.sql, _vw_rep_CatalogBlocat).

create or replace function pv_rep_dreptcatalog() returns trigger language plpgsql as $$
begin
    if exists (select 1 from _vw_rep_CatalogBlocat) then
        raise exception 'Nu aveti dreptul sa modificati catalogul de rapoarte!';
    end if;
    return null;
end
$$;

create trigger TR_QIV_REP_REPORTCATEGORY_Drept before insert or update or delete on QIV_REP_REPORTCATEGORY
    for each statement execute function pv_rep_dreptcatalog();

create trigger TR_QIV_REP_REPORT_Drept before insert or update or delete on QIV_REP_REPORT
    for each statement execute function pv_rep_dreptcatalog();

create trigger TR_QIV_REP_PARAM_Drept before insert or update or delete on QIV_REP_PARAM
    for each statement execute function pv_rep_dreptcatalog();

create trigger TR_QIV_REP_REPORT_ACTION_Drept before insert or update or delete on QIV_REP_REPORT_ACTION
    for each statement execute function pv_rep_dreptcatalog();

create trigger TR__QIV_Rep_group_REpCat_Drept before insert or update or delete on _QIV_Rep_group_REpCat
    for each statement execute function pv_rep_dreptcatalog();

create trigger TR__Qiv_Rep_Group_REP_Drept before insert or update or delete on _Qiv_Rep_Group_REP
    for each statement execute function pv_rep_dreptcatalog();

create trigger TR__QIV_REP_USER_RepCat_Drept before insert or update or delete on _QIV_REP_USER_RepCat
    for each statement execute function pv_rep_dreptcatalog();

create trigger TR__QIV_REP_USER_REP_Drept before insert or update or delete on _QIV_REP_USER_REP
    for each statement execute function pv_rep_dreptcatalog();
