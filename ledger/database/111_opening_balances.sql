-- The opening amounts entered by hand for the first working month of the
-- statutory books, in lei, per account: what the ledger reports add to the
-- notes when their interval reaches that month (the months after it take
-- their openings from the notes, which are always current, whereas a later
-- month's balance rows are only as fresh as the last closing).
create view _C_Account_Opening as
select P.IdAccountPeriod, P.StartDate, B.IdAccount,
       sum(B.InitialDebitBalance) as InitialDebitBalance, sum(B.InitialCreditBalance) as InitialCreditBalance
from _C_AccountPeriod P
inner join _C_Account_Balance_All B on B.IdAccountPeriod = P.IdAccountPeriod and B.IdAccountSystem = 0
where P.IsFirst = 1
group by P.IdAccountPeriod, P.StartDate, B.IdAccount;
