-- The designer's declarations change only for users with its right
-- (schema 024_query_designer_rights.sql).

create trigger TR_Rep_View_DreptI before insert on Rep_View
when exists (select 1 from _vw_rep_DesignerBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati declaratiile rapoartelor configurabile!');
end;

create trigger TR_Rep_View_DreptU before update on Rep_View
when exists (select 1 from _vw_rep_DesignerBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati declaratiile rapoartelor configurabile!');
end;

create trigger TR_Rep_View_DreptD before delete on Rep_View
when exists (select 1 from _vw_rep_DesignerBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati declaratiile rapoartelor configurabile!');
end;

create trigger TR_Rep_ViewField_DreptI before insert on Rep_ViewField
when exists (select 1 from _vw_rep_DesignerBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati declaratiile rapoartelor configurabile!');
end;

create trigger TR_Rep_ViewField_DreptU before update on Rep_ViewField
when exists (select 1 from _vw_rep_DesignerBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati declaratiile rapoartelor configurabile!');
end;

create trigger TR_Rep_ViewField_DreptD before delete on Rep_ViewField
when exists (select 1 from _vw_rep_DesignerBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati declaratiile rapoartelor configurabile!');
end;

create trigger TR_Rep_ViewLink_DreptI before insert on Rep_ViewLink
when exists (select 1 from _vw_rep_DesignerBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati declaratiile rapoartelor configurabile!');
end;

create trigger TR_Rep_ViewLink_DreptU before update on Rep_ViewLink
when exists (select 1 from _vw_rep_DesignerBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati declaratiile rapoartelor configurabile!');
end;

create trigger TR_Rep_ViewLink_DreptD before delete on Rep_ViewLink
when exists (select 1 from _vw_rep_DesignerBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati declaratiile rapoartelor configurabile!');
end;

create trigger TR_Rep_Operator_DreptI before insert on Rep_Operator
when exists (select 1 from _vw_rep_DesignerBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati declaratiile rapoartelor configurabile!');
end;

create trigger TR_Rep_Operator_DreptU before update on Rep_Operator
when exists (select 1 from _vw_rep_DesignerBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati declaratiile rapoartelor configurabile!');
end;

create trigger TR_Rep_Operator_DreptD before delete on Rep_Operator
when exists (select 1 from _vw_rep_DesignerBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati declaratiile rapoartelor configurabile!');
end;
