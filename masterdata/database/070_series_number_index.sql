-- A range of pre-printed numbers is generated, deleted or cancelled by its
-- location and numbers: each number made is first looked up among those the
-- location holds, so the numbers of a location are indexed.
create index IX_SerieAviz_Numar on _SerieAviz (IdSpatiu, Numar);
create index IX_SerieFactura_Numar on _SerieFactura (IdSpatiu, Numar);
create index IX_SerieChitanta_Numar on _SerieChitanta (IdSpatiu, Numar);
