-- The invoices generated from a supplier contract (the contracts and their
-- lines are the documents' tables, shared with the client contracts).

-- The invoices generated from a contract, each once per contract and date.
create table _ContractPartenerXFactura (
    IdSpatiu integer not null,
    IdContract integer not null,
    IdDocument integer not null,
    DataFactura timestamp(3) not null,
    primary key (IdSpatiu, IdDocument),
    constraint UQ_ContractPartenerXFactura unique (IdSpatiu, IdContract, DataFactura)
);
