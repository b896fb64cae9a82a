-- A partner's balance is kept per currency (IdValuta; lei for documents
-- without one): invoices and payments in euro are never added to those in
-- lei. The rows kept so far were summed over every currency; they are
-- carried over as the lei balance, and each is worked out again per
-- currency at the partner's next document.
create table _SoldPartenerValuta (
    IdPartener integer not null,
    Tip varchar(10) not null,
    IdValuta integer not null,
    ValFacturi numeric(18,4) not null default 0,
    ValPlati numeric(18,4) not null default 0,
    Sold numeric(18,4) not null default 0,
    DataCalcul timestamp(3),
    primary key (IdPartener, Tip, IdValuta)
);
insert into _SoldPartenerValuta (IdPartener, Tip, IdValuta, ValFacturi, ValPlati, Sold, DataCalcul)
select S.IdPartener, S.Tip, coalesce((select min(V.IdValuta) from _Valuta V where V.Nume = 'RON'), 0), S.ValFacturi, S.ValPlati,
       S.Sold, S.DataCalcul
from _SoldPartener S;
drop table _SoldPartener;
alter table _SoldPartenerValuta rename to _SoldPartener;
