-- Documents open for editing. A row belongs to the session that took it;
-- a row whose session is gone no longer holds the document.
create table _DocumentLock (
    IdSpatiu integer not null,
    IdDocument integer not null,
    IdTipDocument integer not null default 0,
    SessionId varchar(100) not null,
    Utilizator varchar(100),
    DataBlocare timestamp(3),
    primary key (IdSpatiu, IdDocument, IdTipDocument)
);
