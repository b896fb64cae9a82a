-- Shortcut keys of the business forms, configurable per installation: a
-- key code (0 = none) under the name the forms look it up by.
create table ShortCut (
    ShortCutName varchar(100) not null primary key,
    ShortCutKey integer not null default 0
);

-- The user's own menu: main-window actions chosen by the user, with the
-- caption the action had when it was added.
create table _CustomMenu (
    IdPersoana integer not null,
    Menu varchar(100) not null,
    Caption varchar(100),
    primary key (IdPersoana, Menu)
);
