-- An account's opening and closing amounts stand on one side: the rows kept
-- before were the plain sums of their partner rows (a debit and a credit
-- side at once). Netting the sums gives what the recomputation now writes,
-- closed months included, which are no longer recomputed.
update _C_Account_Balance
set InitialDebitBalance = case when InitialDebitBalance > InitialCreditBalance
                               then InitialDebitBalance - InitialCreditBalance else 0 end,
    InitialCreditBalance = case when InitialCreditBalance > InitialDebitBalance
                                then InitialCreditBalance - InitialDebitBalance else 0 end,
    FinalDebitBalance = case when FinalDebitBalance > FinalCreditBalance
                             then FinalDebitBalance - FinalCreditBalance else 0 end,
    FinalCreditBalance = case when FinalCreditBalance > FinalDebitBalance
                              then FinalCreditBalance - FinalDebitBalance else 0 end
where (InitialDebitBalance <> 0 and InitialCreditBalance <> 0)
   or (FinalDebitBalance <> 0 and FinalCreditBalance <> 0);
