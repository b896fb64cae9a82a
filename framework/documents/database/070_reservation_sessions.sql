-- The sessions that hold reservations, found without reading every
-- reservation: each list, reservation and stock-out first looks for the
-- reservations of sessions that are gone, one index step per session.
create index IX_ELEMSTOCREZERVAT_Session on _ELEMSTOCREZERVAT (SessionId);
