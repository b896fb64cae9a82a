-- The D394's lines that carry a remark (what the file cannot declare as
-- it stands) are few, and they are looked for after every rebuild of the
-- lines and before every file: without an index each look read every line
-- of the return (200,000 in a busy month).
create index IX_C_Declaratia394_Facturi_Comment on _C_Declaratia394_Facturi (IdDeclaratie) where Comment is not null;
