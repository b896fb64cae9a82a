-- D390's call-off stock (goods sent to another member state for an
-- acquirer named beforehand): section A a transfer to the acquirer of
-- tara_m1 / cod_m1; section B a change of it: Motiv 1 the acquirer
-- replaced by the one of tara_m2 / cod_m2, 2 the goods brought back, 3
-- the goods destroyed, lost or stolen. Typed on the return.
create table _C_Declaratia390_Cos (
    IdDeclaratie integer not null,
    IdCos integer not null,
    Tip varchar(1) not null,
    IdTaraM1 integer,
    CodM1 varchar(12),
    Motiv integer,
    IdTaraM2 integer,
    CodM2 varchar(12),
    primary key (IdDeclaratie, IdCos)
);
