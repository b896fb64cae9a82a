-- A template's version, raised by every save of the template editor: the
-- posting keeps a compiled template for as long as its version stands.
alter table _C_MachetaContare add column Versiune integer not null default 0;
