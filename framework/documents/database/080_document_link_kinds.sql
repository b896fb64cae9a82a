-- What a link between two documents is, when its parent names it (a
-- sponsorship's deductions are "Sponsorizari"); empty for the links made
-- before.
alter table _DocumentXDocument add column Tip varchar(50);
