-- The security audit's triggers on SQLite (see schema/050_security_audit_triggers.sql).

create trigger TR_Utilizator_AuditI after insert on _Utilizator
begin
    insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
    select Data, SessionId, IdUtilizator, '_Utilizator', 'I', 'IdPersoana=' || cast(NEW.IdPersoana as varchar(20)),
        'IdPersoana=' || coalesce(cast(NEW.IdPersoana as varchar(300)), '') || '; ' ||
        'NumeUtilizator=' || coalesce(cast(NEW.NumeUtilizator as varchar(300)), '') || '; ' ||
        'Limba=' || coalesce(cast(NEW.Limba as varchar(300)), '') || '; ' ||
        'WindowsUsers=' || coalesce(cast(NEW.WindowsUsers as varchar(300)), '')
    from _vw_AuditAutor;
end;

create trigger TR_Utilizator_AuditU after update on _Utilizator
when OLD.IdPersoana is not NEW.IdPersoana or OLD.NumeUtilizator is not NEW.NumeUtilizator or OLD.Limba is not NEW.Limba or OLD.WindowsUsers is not NEW.WindowsUsers or OLD.Parola is not NEW.Parola or OLD.SchimbaParola is not NEW.SchimbaParola
begin
    insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
    select Data, SessionId, IdUtilizator, '_Utilizator', 'U', 'IdPersoana=' || cast(OLD.IdPersoana as varchar(20)),
        case when (OLD.Parola is not NEW.Parola) and not (OLD.IdPersoana is not NEW.IdPersoana or OLD.NumeUtilizator is not NEW.NumeUtilizator or OLD.Limba is not NEW.Limba or OLD.WindowsUsers is not NEW.WindowsUsers) then case when NEW.SchimbaParola = 1 then 'Parola resetata' else 'Parola setata' end
        else 'IdPersoana=' || coalesce(cast(NEW.IdPersoana as varchar(300)), '') || '; ' ||
        'NumeUtilizator=' || coalesce(cast(NEW.NumeUtilizator as varchar(300)), '') || '; ' ||
        'Limba=' || coalesce(cast(NEW.Limba as varchar(300)), '') || '; ' ||
        'WindowsUsers=' || coalesce(cast(NEW.WindowsUsers as varchar(300)), '') ||
        case when OLD.Parola is not NEW.Parola then '; ' || case when NEW.SchimbaParola = 1 then 'Parola resetata' else 'Parola setata' end else '' end end
    from _vw_AuditAutor;
end;

create trigger TR_Utilizator_AuditD after delete on _Utilizator
begin
    insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
    select Data, SessionId, IdUtilizator, '_Utilizator', 'D', 'IdPersoana=' || cast(OLD.IdPersoana as varchar(20)),
        cast(null as varchar(1000))
    from _vw_AuditAutor;
end;

create trigger TR_Grup_AuditI after insert on _Grup
begin
    insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
    select Data, SessionId, IdUtilizator, '_Grup', 'I', 'IdGrup=' || cast(NEW.IdGrup as varchar(20)),
        'IdGrup=' || coalesce(cast(NEW.IdGrup as varchar(300)), '') || '; ' ||
        'Nume=' || coalesce(cast(NEW.Nume as varchar(300)), '')
    from _vw_AuditAutor;
end;

create trigger TR_Grup_AuditU after update on _Grup
when OLD.IdGrup is not NEW.IdGrup or OLD.Nume is not NEW.Nume
begin
    insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
    select Data, SessionId, IdUtilizator, '_Grup', 'U', 'IdGrup=' || cast(OLD.IdGrup as varchar(20)),
        'IdGrup=' || coalesce(cast(NEW.IdGrup as varchar(300)), '') || '; ' ||
        'Nume=' || coalesce(cast(NEW.Nume as varchar(300)), '')
    from _vw_AuditAutor;
end;

create trigger TR_Grup_AuditD after delete on _Grup
begin
    insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
    select Data, SessionId, IdUtilizator, '_Grup', 'D', 'IdGrup=' || cast(OLD.IdGrup as varchar(20)),
        cast(null as varchar(1000))
    from _vw_AuditAutor;
end;

create trigger TR_GrupXUtilizator_AuditI after insert on _GrupXUtilizator
begin
    insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
    select Data, SessionId, IdUtilizator, '_GrupXUtilizator', 'I', 'IdSpatiu=' || cast(NEW.IdSpatiu as varchar(20)) || '; ' || 'IdGrup=' || cast(NEW.IdGrup as varchar(20)) || '; ' || 'IdPersoana=' || cast(NEW.IdPersoana as varchar(20)),
        'IdSpatiu=' || coalesce(cast(NEW.IdSpatiu as varchar(300)), '') || '; ' ||
        'IdGrup=' || coalesce(cast(NEW.IdGrup as varchar(300)), '') || '; ' ||
        'IdPersoana=' || coalesce(cast(NEW.IdPersoana as varchar(300)), '') || '; ' ||
        'AlegereLocatie=' || coalesce(cast(NEW.AlegereLocatie as varchar(300)), '')
    from _vw_AuditAutor;
end;

create trigger TR_GrupXUtilizator_AuditU after update on _GrupXUtilizator
when OLD.IdSpatiu is not NEW.IdSpatiu or OLD.IdGrup is not NEW.IdGrup or OLD.IdPersoana is not NEW.IdPersoana or OLD.AlegereLocatie is not NEW.AlegereLocatie
begin
    insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
    select Data, SessionId, IdUtilizator, '_GrupXUtilizator', 'U', 'IdSpatiu=' || cast(OLD.IdSpatiu as varchar(20)) || '; ' || 'IdGrup=' || cast(OLD.IdGrup as varchar(20)) || '; ' || 'IdPersoana=' || cast(OLD.IdPersoana as varchar(20)),
        'IdSpatiu=' || coalesce(cast(NEW.IdSpatiu as varchar(300)), '') || '; ' ||
        'IdGrup=' || coalesce(cast(NEW.IdGrup as varchar(300)), '') || '; ' ||
        'IdPersoana=' || coalesce(cast(NEW.IdPersoana as varchar(300)), '') || '; ' ||
        'AlegereLocatie=' || coalesce(cast(NEW.AlegereLocatie as varchar(300)), '')
    from _vw_AuditAutor;
end;

create trigger TR_GrupXUtilizator_AuditD after delete on _GrupXUtilizator
begin
    insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
    select Data, SessionId, IdUtilizator, '_GrupXUtilizator', 'D', 'IdSpatiu=' || cast(OLD.IdSpatiu as varchar(20)) || '; ' || 'IdGrup=' || cast(OLD.IdGrup as varchar(20)) || '; ' || 'IdPersoana=' || cast(OLD.IdPersoana as varchar(20)),
        cast(null as varchar(1000))
    from _vw_AuditAutor;
end;

create trigger TR_GrupXActiuneXDrept_AuditI after insert on _GrupXActiuneXDrept
begin
    insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
    select Data, SessionId, IdUtilizator, '_GrupXActiuneXDrept', 'I', 'IdGrup=' || cast(NEW.IdGrup as varchar(20)) || '; ' || 'IdActiune=' || cast(NEW.IdActiune as varchar(20)) || '; ' || 'IdDrept=' || cast(NEW.IdDrept as varchar(20)),
        'IdGrup=' || coalesce(cast(NEW.IdGrup as varchar(300)), '') || '; ' ||
        'IdActiune=' || coalesce(cast(NEW.IdActiune as varchar(300)), '') || '; ' ||
        'IdDrept=' || coalesce(cast(NEW.IdDrept as varchar(300)), '')
    from _vw_AuditAutor;
end;

create trigger TR_GrupXActiuneXDrept_AuditU after update on _GrupXActiuneXDrept
when OLD.IdGrup is not NEW.IdGrup or OLD.IdActiune is not NEW.IdActiune or OLD.IdDrept is not NEW.IdDrept
begin
    insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
    select Data, SessionId, IdUtilizator, '_GrupXActiuneXDrept', 'U', 'IdGrup=' || cast(OLD.IdGrup as varchar(20)) || '; ' || 'IdActiune=' || cast(OLD.IdActiune as varchar(20)) || '; ' || 'IdDrept=' || cast(OLD.IdDrept as varchar(20)),
        'IdGrup=' || coalesce(cast(NEW.IdGrup as varchar(300)), '') || '; ' ||
        'IdActiune=' || coalesce(cast(NEW.IdActiune as varchar(300)), '') || '; ' ||
        'IdDrept=' || coalesce(cast(NEW.IdDrept as varchar(300)), '')
    from _vw_AuditAutor;
end;

create trigger TR_GrupXActiuneXDrept_AuditD after delete on _GrupXActiuneXDrept
begin
    insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
    select Data, SessionId, IdUtilizator, '_GrupXActiuneXDrept', 'D', 'IdGrup=' || cast(OLD.IdGrup as varchar(20)) || '; ' || 'IdActiune=' || cast(OLD.IdActiune as varchar(20)) || '; ' || 'IdDrept=' || cast(OLD.IdDrept as varchar(20)),
        cast(null as varchar(1000))
    from _vw_AuditAutor;
end;
