-- What the documents of a VAT return's period give in its rate rows, in
-- whole lei (the bases and the VAT the invoices state at their own rates).
-- A base typed over on the return moves its VAT by the difference at the
-- rate of its row; the VAT of the documents themselves stays as they state
-- it, whatever else is typed on the return.
create table _C_Declaratia300_Documente (
    IdDeclaratie integer not null,
    Celula varchar(10) not null,
    Baza integer not null,
    ValTVA integer not null,
    primary key (IdDeclaratie, Celula)
);
