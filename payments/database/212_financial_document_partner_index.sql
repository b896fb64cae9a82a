-- A partner's balance sums its confirmed payments or collections at every
-- save of one; without this index each sum read every financial document
-- of the work place, so saving got slower with every document there.
create index IX_DocumentFinanciar_Partener on _DocumentFinanciar (IdPartener, Sens);
