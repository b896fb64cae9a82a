-- The states of the declaration's list: every code of ISO 3166-1 beside
-- those the authority's list adds (AN, CS, XK, XL, XX, X5), 255 in all, with
-- their Romanian names. The first list spelled Croatia's code with a blank
-- and left four states of the European Union (Belgium, Ireland, Malta,
-- Sweden) unmarked, and still marked the United Kingdom, out of the Union
-- since February 2020: these are put right, in the persons' detachment too.
update sv_socAsigurat set stat_detasat = 'HR' where stat_detasat = 'HR ';
update sv_State set Cod = 'HR' where Cod = 'HR ';
update sv_State set StatUE = 'DA' where Cod in ('BE', 'IE', 'MT', 'SE');
update sv_State set StatUE = null where Cod = 'GB';

insert into sv_State (Cod, Nume, StatUE)
select N.Cod, N.Nume, N.StatUE from (
    select 'AD' as Cod, 'Andorra' as Nume, cast(null as varchar(2)) as StatUE
    union all select 'AE', 'Emiratele Arabe Unite', null
    union all select 'AF', 'Afganistan', null
    union all select 'AG', 'Antigua si Barbuda', null
    union all select 'AI', 'Anguilla', null
    union all select 'AL', 'Albania', null
    union all select 'AM', 'Armenia', null
    union all select 'AO', 'Angola', null
    union all select 'AQ', 'Antarctica', null
    union all select 'AR', 'Argentina', null
    union all select 'AS', 'Samoa Americana', null
    union all select 'AU', 'Australia', null
    union all select 'AW', 'Aruba', null
    union all select 'AX', 'Insulele Aland', null
    union all select 'AZ', 'Azerbaidjan', null
    union all select 'BA', 'Bosnia si Hertegovina', null
    union all select 'BB', 'Barbados', null
    union all select 'BD', 'Bangladesh', null
    union all select 'BF', 'Burkina Faso', null
    union all select 'BH', 'Bahrain', null
    union all select 'BI', 'Burundi', null
    union all select 'BJ', 'Benin', null
    union all select 'BL', 'Saint-Barthelemy', null
    union all select 'BM', 'Bermude', null
    union all select 'BN', 'Brunei', null
    union all select 'BO', 'Bolivia', null
    union all select 'BQ', 'Bonaire, Sint Eustatius si Saba', null
    union all select 'BR', 'Brazilia', null
    union all select 'BS', 'Bahamas', null
    union all select 'BT', 'Bhutan', null
    union all select 'BV', 'Insula Bouvet', null
    union all select 'BW', 'Botswana', null
    union all select 'BY', 'Belarus', null
    union all select 'BZ', 'Belize', null
    union all select 'CC', 'Insulele Cocos (Keeling)', null
    union all select 'CD', 'Republica Democrata Congo', null
    union all select 'CF', 'Republica Centrafricana', null
    union all select 'CG', 'Congo', null
    union all select 'CI', 'Coasta de Fildes', null
    union all select 'CK', 'Insulele Cook', null
    union all select 'CL', 'Chile', null
    union all select 'CM', 'Camerun', null
    union all select 'CO', 'Columbia', null
    union all select 'CR', 'Costa Rica', null
    union all select 'CU', 'Cuba', null
    union all select 'CV', 'Capul Verde', null
    union all select 'CW', 'Curacao', null
    union all select 'CX', 'Insula Christmas', null
    union all select 'DJ', 'Djibouti', null
    union all select 'DM', 'Dominica', null
    union all select 'DO', 'Republica Dominicana', null
    union all select 'DZ', 'Algeria', null
    union all select 'EC', 'Ecuador', null
    union all select 'EG', 'Egipt', null
    union all select 'EH', 'Sahara Occidentala', null
    union all select 'ER', 'Eritreea', null
    union all select 'ET', 'Etiopia', null
    union all select 'FJ', 'Fiji', null
    union all select 'FK', 'Insulele Falkland', null
    union all select 'FM', 'Micronezia', null
    union all select 'FO', 'Insulele Feroe', null
    union all select 'GA', 'Gabon', null
    union all select 'GD', 'Grenada', null
    union all select 'GE', 'Georgia', null
    union all select 'GF', 'Guyana Franceza', null
    union all select 'GG', 'Guernsey', null
    union all select 'GH', 'Ghana', null
    union all select 'GI', 'Gibraltar', null
    union all select 'GL', 'Groenlanda', null
    union all select 'GM', 'Gambia', null
    union all select 'GN', 'Guineea', null
    union all select 'GP', 'Guadelupa', null
    union all select 'GQ', 'Guineea Ecuatoriala', null
    union all select 'GS', 'Georgia de Sud si Insulele Sandwich de Sud', null
    union all select 'GT', 'Guatemala', null
    union all select 'GU', 'Guam', null
    union all select 'GW', 'Guineea-Bissau', null
    union all select 'GY', 'Guyana', null
    union all select 'HK', 'Hong Kong', null
    union all select 'HM', 'Insulele Heard si McDonald', null
    union all select 'HN', 'Honduras', null
    union all select 'HT', 'Haiti', null
    union all select 'ID', 'Indonezia', null
    union all select 'IM', 'Insula Man', null
    union all select 'IN', 'India', null
    union all select 'IO', 'Teritoriul Britanic din Oceanul Indian', null
    union all select 'IQ', 'Irak', null
    union all select 'IR', 'Iran', null
    union all select 'JE', 'Jersey', null
    union all select 'JM', 'Jamaica', null
    union all select 'JO', 'Iordania', null
    union all select 'JP', 'Japonia', null
    union all select 'KE', 'Kenya', null
    union all select 'KG', 'Kirghizstan', null
    union all select 'KH', 'Cambodgia', null
    union all select 'KI', 'Kiribati', null
    union all select 'KM', 'Comore', null
    union all select 'KN', 'Saint Kitts si Nevis', null
    union all select 'KP', 'Coreea de Nord', null
    union all select 'KR', 'Coreea de Sud', null
    union all select 'KW', 'Kuweit', null
    union all select 'KY', 'Insulele Cayman', null
    union all select 'KZ', 'Kazahstan', null
    union all select 'LA', 'Laos', null
    union all select 'LB', 'Liban', null
    union all select 'LC', 'Saint Lucia', null
    union all select 'LK', 'Sri Lanka', null
    union all select 'LR', 'Liberia', null
    union all select 'LS', 'Lesotho', null
    union all select 'LY', 'Libia', null
    union all select 'MA', 'Maroc', null
    union all select 'MC', 'Monaco', null
    union all select 'ME', 'Muntenegru', null
    union all select 'MF', 'Saint-Martin (partea franceza)', null
    union all select 'MG', 'Madagascar', null
    union all select 'MH', 'Insulele Marshall', null
    union all select 'MK', 'Macedonia de Nord', null
    union all select 'ML', 'Mali', null
    union all select 'MM', 'Myanmar', null
    union all select 'MN', 'Mongolia', null
    union all select 'MO', 'Macao', null
    union all select 'MP', 'Insulele Mariane de Nord', null
    union all select 'MQ', 'Martinica', null
    union all select 'MR', 'Mauritania', null
    union all select 'MS', 'Montserrat', null
    union all select 'MU', 'Mauritius', null
    union all select 'MV', 'Maldive', null
    union all select 'MW', 'Malawi', null
    union all select 'MX', 'Mexic', null
    union all select 'MY', 'Malaysia', null
    union all select 'MZ', 'Mozambic', null
    union all select 'NA', 'Namibia', null
    union all select 'NC', 'Noua Caledonie', null
    union all select 'NE', 'Niger', null
    union all select 'NF', 'Insula Norfolk', null
    union all select 'NG', 'Nigeria', null
    union all select 'NI', 'Nicaragua', null
    union all select 'NP', 'Nepal', null
    union all select 'NR', 'Nauru', null
    union all select 'NU', 'Niue', null
    union all select 'NZ', 'Noua Zeelanda', null
    union all select 'OM', 'Oman', null
    union all select 'PA', 'Panama', null
    union all select 'PE', 'Peru', null
    union all select 'PF', 'Polinezia Franceza', null
    union all select 'PG', 'Papua Noua Guinee', null
    union all select 'PH', 'Filipine', null
    union all select 'PK', 'Pakistan', null
    union all select 'PM', 'Saint-Pierre si Miquelon', null
    union all select 'PN', 'Insulele Pitcairn', null
    union all select 'PR', 'Puerto Rico', null
    union all select 'PS', 'Palestina', null
    union all select 'PW', 'Palau', null
    union all select 'PY', 'Paraguay', null
    union all select 'QA', 'Qatar', null
    union all select 'RE', 'Reunion', null
    union all select 'RU', 'Rusia', null
    union all select 'RW', 'Rwanda', null
    union all select 'SA', 'Arabia Saudita', null
    union all select 'SB', 'Insulele Solomon', null
    union all select 'SC', 'Seychelles', null
    union all select 'SD', 'Sudan', null
    union all select 'SG', 'Singapore', null
    union all select 'SH', 'Sfanta Elena, Ascension si Tristan da Cunha', null
    union all select 'SJ', 'Svalbard si Jan Mayen', null
    union all select 'SL', 'Sierra Leone', null
    union all select 'SM', 'San Marino', null
    union all select 'SN', 'Senegal', null
    union all select 'SO', 'Somalia', null
    union all select 'SR', 'Suriname', null
    union all select 'SS', 'Sudanul de Sud', null
    union all select 'ST', 'Sao Tome si Principe', null
    union all select 'SV', 'El Salvador', null
    union all select 'SX', 'Sint Maarten (partea olandeza)', null
    union all select 'SY', 'Siria', null
    union all select 'SZ', 'Eswatini', null
    union all select 'TC', 'Insulele Turks si Caicos', null
    union all select 'TD', 'Ciad', null
    union all select 'TF', 'Teritoriile Australe si Antarctice Franceze', null
    union all select 'TG', 'Togo', null
    union all select 'TH', 'Thailanda', null
    union all select 'TJ', 'Tadjikistan', null
    union all select 'TK', 'Tokelau', null
    union all select 'TL', 'Timorul de Est', null
    union all select 'TM', 'Turkmenistan', null
    union all select 'TN', 'Tunisia', null
    union all select 'TO', 'Tonga', null
    union all select 'TT', 'Trinidad si Tobago', null
    union all select 'TV', 'Tuvalu', null
    union all select 'TW', 'Taiwan', null
    union all select 'TZ', 'Tanzania', null
    union all select 'UG', 'Uganda', null
    union all select 'UM', 'Insulele Minore Indepartate ale Statelor Unite', null
    union all select 'UY', 'Uruguay', null
    union all select 'UZ', 'Uzbekistan', null
    union all select 'VA', 'Vatican', null
    union all select 'VC', 'Saint Vincent si Grenadine', null
    union all select 'VE', 'Venezuela', null
    union all select 'VG', 'Insulele Virgine Britanice', null
    union all select 'VI', 'Insulele Virgine Americane', null
    union all select 'VN', 'Vietnam', null
    union all select 'VU', 'Vanuatu', null
    union all select 'WF', 'Wallis si Futuna', null
    union all select 'WS', 'Samoa', null
    union all select 'YE', 'Yemen', null
    union all select 'YT', 'Mayotte', null
    union all select 'ZA', 'Africa de Sud', null
    union all select 'ZM', 'Zambia', null
    union all select 'ZW', 'Zimbabwe', null
) N
where not exists (select 1 from sv_State S where S.Cod = N.Cod);
