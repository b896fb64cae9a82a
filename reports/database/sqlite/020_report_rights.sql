-- The catalogue and its rights change only for users with the catalogue right
-- (schema 020_report_rights.sql, _vw_rep_CatalogBlocat).

create trigger TR_QIV_REP_REPORTCATEGORY_DreptI before insert on QIV_REP_REPORTCATEGORY
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR_QIV_REP_REPORTCATEGORY_DreptU before update on QIV_REP_REPORTCATEGORY
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR_QIV_REP_REPORTCATEGORY_DreptD before delete on QIV_REP_REPORTCATEGORY
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR_QIV_REP_REPORT_DreptI before insert on QIV_REP_REPORT
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR_QIV_REP_REPORT_DreptU before update on QIV_REP_REPORT
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR_QIV_REP_REPORT_DreptD before delete on QIV_REP_REPORT
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR_QIV_REP_PARAM_DreptI before insert on QIV_REP_PARAM
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR_QIV_REP_PARAM_DreptU before update on QIV_REP_PARAM
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR_QIV_REP_PARAM_DreptD before delete on QIV_REP_PARAM
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR_QIV_REP_REPORT_ACTION_DreptI before insert on QIV_REP_REPORT_ACTION
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR_QIV_REP_REPORT_ACTION_DreptU before update on QIV_REP_REPORT_ACTION
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR_QIV_REP_REPORT_ACTION_DreptD before delete on QIV_REP_REPORT_ACTION
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR__QIV_Rep_group_REpCat_DreptI before insert on _QIV_Rep_group_REpCat
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR__QIV_Rep_group_REpCat_DreptU before update on _QIV_Rep_group_REpCat
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR__QIV_Rep_group_REpCat_DreptD before delete on _QIV_Rep_group_REpCat
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR__Qiv_Rep_Group_REP_DreptI before insert on _Qiv_Rep_Group_REP
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR__Qiv_Rep_Group_REP_DreptU before update on _Qiv_Rep_Group_REP
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR__Qiv_Rep_Group_REP_DreptD before delete on _Qiv_Rep_Group_REP
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR__QIV_REP_USER_RepCat_DreptI before insert on _QIV_REP_USER_RepCat
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR__QIV_REP_USER_RepCat_DreptU before update on _QIV_REP_USER_RepCat
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR__QIV_REP_USER_RepCat_DreptD before delete on _QIV_REP_USER_RepCat
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR__QIV_REP_USER_REP_DreptI before insert on _QIV_REP_USER_REP
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR__QIV_REP_USER_REP_DreptU before update on _QIV_REP_USER_REP
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;

create trigger TR__QIV_REP_USER_REP_DreptD before delete on _QIV_REP_USER_REP
when exists (select 1 from _vw_rep_CatalogBlocat)
begin
    select raise(abort, 'Nu aveti dreptul sa modificati catalogul de rapoarte!');
end;
