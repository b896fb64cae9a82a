-- States of a detachment (two-letter codes) with their Romanian names;
-- StatUE is 'DA' for the states the declaration treats as EU states.
create table sv_State (
    Cod varchar(3) not null primary key,
    Nume varchar(100) not null,
    StatUE varchar(2)
);

insert into sv_State (Cod, Nume, StatUE) values
('AT', 'Austria', 'DA'), ('BE', 'Belgia', null), ('BG', 'Bulgaria', 'DA'), ('CY', 'Cipru', 'DA'),
('CZ', 'Republica Ceha', 'DA'), ('DE', 'Germania', 'DA'), ('DK', 'Danemarca', 'DA'), ('EE', 'Estonia', 'DA'),
('ES', 'Spania', 'DA'), ('FI', 'Finlanda', 'DA'), ('FR', 'Franta', 'DA'), ('GB', 'Marea Britanie', 'DA'),
('GR', 'Grecia', 'DA'), ('HR ', 'Croatia', 'DA'), ('HU', 'Ungaria', 'DA'), ('IE', 'Irlanda', null),
('IT', 'Italia', 'DA'), ('LT', 'Lituania', 'DA'), ('LU', 'Luxemburg', 'DA'), ('LV', 'Letonia', 'DA'),
('MT', 'Malta', null), ('NL', 'Olanda', 'DA'), ('PL', 'Polonia', 'DA'), ('PT', 'Portugalia', 'DA'),
('RO', 'Romania', 'DA'), ('SE', 'Suedia', null), ('SI', 'Slovenia', 'DA'), ('SK', 'Slovacia', 'DA'),
('CH', 'Elvetia', null), ('NO', 'Norvegia', null), ('IS', 'Islanda', null), ('LI', 'Liechtenstein', null),
('MD', 'Republica Moldova', null), ('UA', 'Ucraina', null), ('RS', 'Serbia', null), ('TR', 'Turcia', null),
('US', 'Statele Unite ale Americii', null), ('CA', 'Canada', null), ('CN', 'China', null),
('IL', 'Israel', null), ('AN', 'Antilele Olandeze', null), ('CS', 'Serbia si Muntenegru', null),
('XK', 'Kosovo', null), ('XL', 'Alte state', null), ('XX', 'Stat necunoscut', null), ('X5', 'Apatrid', null);
