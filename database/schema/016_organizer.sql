-- The organiser of the maker's own work: clients, their projects and the
-- tasks of each project. New ids come from the counters named after the
-- tables (org_Client, org_Project, org_Task).

create table org_Client (
    ID integer not null primary key,
    NAME varchar(200) not null,
    STATUS varchar(20) not null
);

create table org_Project (
    ID integer not null primary key,
    NAME varchar(200),
    STATUS varchar(20),
    CLIENTID integer,
    DESCRIPTION varchar(2000)
);
create index IX_org_Project_Client on org_Project (CLIENTID);

-- STATUS: 'Neinceput', 'In progres' or 'Terminat'; PRIORITY 0..9.
-- PARENTID (a parent task) is kept but no window edits it.
create table org_Task (
    ID integer not null primary key,
    NAME varchar(200),
    DESCRIPTION varchar(2000),
    STARTDATE timestamp(3),
    DUEDATE timestamp(3),
    STATUS varchar(20),
    PRIORITY integer check (PRIORITY between 0 and 9),
    PARENTID integer,
    PROJECTID integer
);
create index IX_org_Task_Project on org_Task (PROJECTID);
