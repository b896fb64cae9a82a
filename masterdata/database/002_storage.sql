-- The storage layout of the warehouse: sections, zones in a section, and
-- the cells of each zone. A cell belongs to one zone at most: the unique
-- index holds that also for two users saving at the same time.
alter table _Zona add column IdSectie integer;

create table _ZonaXCelula (
    IdSpatiu integer not null,
    IdCelula integer not null,
    IdSpatiuZona integer not null,
    IdZona integer not null,
    primary key (IdSpatiu, IdCelula, IdSpatiuZona, IdZona)
);
create unique index UX_ZonaXCelula_Celula on _ZonaXCelula (IdSpatiu, IdCelula);
