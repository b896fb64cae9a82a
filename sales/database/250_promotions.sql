-- The sales promotions kept on their own screen: the offer types the user
-- chooses from (the code of the type decides which element fields count),
-- the mandatory and general flags of an offer, an element switched off
-- without being deleted, and the depots an offer is restricted to. The
-- offer keeps its type's code in TipOferta as well, which the client orders
-- read.
create table _TipOfertaVanzare (
    IdTipOfertaVanzare integer not null primary key,
    Denumire varchar(100) not null,
    Cod varchar(10) not null,
    IsActiv smallint not null default 1
);
insert into _TipOfertaVanzare (IdTipOfertaVanzare, Denumire, Cod, IsActiv) values
    (1, 'Discount la cantitate cumparata', 'DCP', 1),
    (2, 'Rabat in natura la pachet', 'RNP', 1),
    (3, 'Discount pe gama de expirare', 'DRGTE', 1);

alter table _OfertaVanzare add column IdTipOfertaVanzare integer;
alter table _OfertaVanzare add column IsObligatoriu smallint not null default 0;
alter table _OfertaVanzare add column IsOfertaGenerala smallint not null default 1;
update _OfertaVanzare set IdTipOfertaVanzare =
    (select T.IdTipOfertaVanzare from _TipOfertaVanzare T where T.Cod = _OfertaVanzare.TipOferta);

alter table _ElemOfertaVanzare add column IsActiv smallint not null default 1;

create table _OfertaVanzareXDepozit (
    IdOfertaVanzare integer not null,
    IdSpatiu integer not null,
    primary key (IdOfertaVanzare, IdSpatiu)
);
