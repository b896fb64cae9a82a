-- The month of a date is looked up for every note written (its check and its
-- period ids): by the start of the months, the first month that holds the
-- date is found in order without sorting the months.
create index IX_C_AccountPeriod_StartDate on _C_AccountPeriod (StartDate);
