-- The designer's declarations change only for users with its right
-- (schema 024_query_designer_rights.sql).

create or replace function pv_rep_dreptdesigner() returns trigger language plpgsql as $$
begin
    if exists (select 1 from _vw_rep_DesignerBlocat) then
        raise exception 'Nu aveti dreptul sa modificati declaratiile rapoartelor configurabile!';
    end if;
    return null;
end
$$;

create trigger TR_Rep_View_Drept before insert or update or delete on Rep_View
    for each statement execute function pv_rep_dreptdesigner();

create trigger TR_Rep_ViewField_Drept before insert or update or delete on Rep_ViewField
    for each statement execute function pv_rep_dreptdesigner();

create trigger TR_Rep_ViewLink_Drept before insert or update or delete on Rep_ViewLink
    for each statement execute function pv_rep_dreptdesigner();

create trigger TR_Rep_Operator_Drept before insert or update or delete on Rep_Operator
    for each statement execute function pv_rep_dreptdesigner();
