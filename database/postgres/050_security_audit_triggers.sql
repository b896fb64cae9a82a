-- The security audit's triggers on PostgreSQL (see schema/050_security_audit_triggers.sql).

create or replace function pv_auditutilizator() returns trigger language plpgsql as $$
begin
    if TG_OP = 'INSERT' then
        insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
        select Data, SessionId, IdUtilizator, '_Utilizator', 'I', 'IdPersoana=' || cast(NEW.IdPersoana as varchar(20)),
            'IdPersoana=' || coalesce(cast(NEW.IdPersoana as varchar(300)), '') || '; ' ||
            'NumeUtilizator=' || coalesce(cast(NEW.NumeUtilizator as varchar(300)), '') || '; ' ||
            'Limba=' || coalesce(cast(NEW.Limba as varchar(300)), '') || '; ' ||
            'WindowsUsers=' || coalesce(cast(NEW.WindowsUsers as varchar(300)), '')
        from _vw_AuditAutor;
    elsif TG_OP = 'UPDATE' then
        if not (OLD.IdPersoana is distinct from NEW.IdPersoana or OLD.NumeUtilizator is distinct from NEW.NumeUtilizator or OLD.Limba is distinct from NEW.Limba or OLD.WindowsUsers is distinct from NEW.WindowsUsers or OLD.Parola is distinct from NEW.Parola or OLD.SchimbaParola is distinct from NEW.SchimbaParola) then
            return null;
        end if;
        insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
        select Data, SessionId, IdUtilizator, '_Utilizator', 'U', 'IdPersoana=' || cast(OLD.IdPersoana as varchar(20)),
            case when (OLD.Parola is distinct from NEW.Parola) and not (OLD.IdPersoana is distinct from NEW.IdPersoana or OLD.NumeUtilizator is distinct from NEW.NumeUtilizator or OLD.Limba is distinct from NEW.Limba or OLD.WindowsUsers is distinct from NEW.WindowsUsers) then case when NEW.SchimbaParola = 1 then 'Parola resetata' else 'Parola setata' end
            else 'IdPersoana=' || coalesce(cast(NEW.IdPersoana as varchar(300)), '') || '; ' ||
            'NumeUtilizator=' || coalesce(cast(NEW.NumeUtilizator as varchar(300)), '') || '; ' ||
            'Limba=' || coalesce(cast(NEW.Limba as varchar(300)), '') || '; ' ||
            'WindowsUsers=' || coalesce(cast(NEW.WindowsUsers as varchar(300)), '') ||
            case when OLD.Parola is distinct from NEW.Parola then '; ' || case when NEW.SchimbaParola = 1 then 'Parola resetata' else 'Parola setata' end else '' end end
        from _vw_AuditAutor;
    else
        insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
        select Data, SessionId, IdUtilizator, '_Utilizator', 'D', 'IdPersoana=' || cast(OLD.IdPersoana as varchar(20)),
            cast(null as varchar(1000))
        from _vw_AuditAutor;
    end if;
    return null;
end
$$;
create trigger TR_Utilizator_Audit after insert or update or delete on _Utilizator
    for each row execute function pv_auditutilizator();

create or replace function pv_auditgrup() returns trigger language plpgsql as $$
begin
    if TG_OP = 'INSERT' then
        insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
        select Data, SessionId, IdUtilizator, '_Grup', 'I', 'IdGrup=' || cast(NEW.IdGrup as varchar(20)),
            'IdGrup=' || coalesce(cast(NEW.IdGrup as varchar(300)), '') || '; ' ||
            'Nume=' || coalesce(cast(NEW.Nume as varchar(300)), '')
        from _vw_AuditAutor;
    elsif TG_OP = 'UPDATE' then
        if not (OLD.IdGrup is distinct from NEW.IdGrup or OLD.Nume is distinct from NEW.Nume) then
            return null;
        end if;
        insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
        select Data, SessionId, IdUtilizator, '_Grup', 'U', 'IdGrup=' || cast(OLD.IdGrup as varchar(20)),
            'IdGrup=' || coalesce(cast(NEW.IdGrup as varchar(300)), '') || '; ' ||
            'Nume=' || coalesce(cast(NEW.Nume as varchar(300)), '')
        from _vw_AuditAutor;
    else
        insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
        select Data, SessionId, IdUtilizator, '_Grup', 'D', 'IdGrup=' || cast(OLD.IdGrup as varchar(20)),
            cast(null as varchar(1000))
        from _vw_AuditAutor;
    end if;
    return null;
end
$$;
create trigger TR_Grup_Audit after insert or update or delete on _Grup
    for each row execute function pv_auditgrup();

create or replace function pv_auditgrupxutilizator() returns trigger language plpgsql as $$
begin
    if TG_OP = 'INSERT' then
        insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
        select Data, SessionId, IdUtilizator, '_GrupXUtilizator', 'I', 'IdSpatiu=' || cast(NEW.IdSpatiu as varchar(20)) || '; ' || 'IdGrup=' || cast(NEW.IdGrup as varchar(20)) || '; ' || 'IdPersoana=' || cast(NEW.IdPersoana as varchar(20)),
            'IdSpatiu=' || coalesce(cast(NEW.IdSpatiu as varchar(300)), '') || '; ' ||
            'IdGrup=' || coalesce(cast(NEW.IdGrup as varchar(300)), '') || '; ' ||
            'IdPersoana=' || coalesce(cast(NEW.IdPersoana as varchar(300)), '') || '; ' ||
            'AlegereLocatie=' || coalesce(cast(NEW.AlegereLocatie as varchar(300)), '')
        from _vw_AuditAutor;
    elsif TG_OP = 'UPDATE' then
        if not (OLD.IdSpatiu is distinct from NEW.IdSpatiu or OLD.IdGrup is distinct from NEW.IdGrup or OLD.IdPersoana is distinct from NEW.IdPersoana or OLD.AlegereLocatie is distinct from NEW.AlegereLocatie) then
            return null;
        end if;
        insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
        select Data, SessionId, IdUtilizator, '_GrupXUtilizator', 'U', 'IdSpatiu=' || cast(OLD.IdSpatiu as varchar(20)) || '; ' || 'IdGrup=' || cast(OLD.IdGrup as varchar(20)) || '; ' || 'IdPersoana=' || cast(OLD.IdPersoana as varchar(20)),
            'IdSpatiu=' || coalesce(cast(NEW.IdSpatiu as varchar(300)), '') || '; ' ||
            'IdGrup=' || coalesce(cast(NEW.IdGrup as varchar(300)), '') || '; ' ||
            'IdPersoana=' || coalesce(cast(NEW.IdPersoana as varchar(300)), '') || '; ' ||
            'AlegereLocatie=' || coalesce(cast(NEW.AlegereLocatie as varchar(300)), '')
        from _vw_AuditAutor;
    else
        insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
        select Data, SessionId, IdUtilizator, '_GrupXUtilizator', 'D', 'IdSpatiu=' || cast(OLD.IdSpatiu as varchar(20)) || '; ' || 'IdGrup=' || cast(OLD.IdGrup as varchar(20)) || '; ' || 'IdPersoana=' || cast(OLD.IdPersoana as varchar(20)),
            cast(null as varchar(1000))
        from _vw_AuditAutor;
    end if;
    return null;
end
$$;
create trigger TR_GrupXUtilizator_Audit after insert or update or delete on _GrupXUtilizator
    for each row execute function pv_auditgrupxutilizator();

create or replace function pv_auditgrupxactiunexdrept() returns trigger language plpgsql as $$
begin
    if TG_OP = 'INSERT' then
        insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
        select Data, SessionId, IdUtilizator, '_GrupXActiuneXDrept', 'I', 'IdGrup=' || cast(NEW.IdGrup as varchar(20)) || '; ' || 'IdActiune=' || cast(NEW.IdActiune as varchar(20)) || '; ' || 'IdDrept=' || cast(NEW.IdDrept as varchar(20)),
            'IdGrup=' || coalesce(cast(NEW.IdGrup as varchar(300)), '') || '; ' ||
            'IdActiune=' || coalesce(cast(NEW.IdActiune as varchar(300)), '') || '; ' ||
            'IdDrept=' || coalesce(cast(NEW.IdDrept as varchar(300)), '')
        from _vw_AuditAutor;
    elsif TG_OP = 'UPDATE' then
        if not (OLD.IdGrup is distinct from NEW.IdGrup or OLD.IdActiune is distinct from NEW.IdActiune or OLD.IdDrept is distinct from NEW.IdDrept) then
            return null;
        end if;
        insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
        select Data, SessionId, IdUtilizator, '_GrupXActiuneXDrept', 'U', 'IdGrup=' || cast(OLD.IdGrup as varchar(20)) || '; ' || 'IdActiune=' || cast(OLD.IdActiune as varchar(20)) || '; ' || 'IdDrept=' || cast(OLD.IdDrept as varchar(20)),
            'IdGrup=' || coalesce(cast(NEW.IdGrup as varchar(300)), '') || '; ' ||
            'IdActiune=' || coalesce(cast(NEW.IdActiune as varchar(300)), '') || '; ' ||
            'IdDrept=' || coalesce(cast(NEW.IdDrept as varchar(300)), '')
        from _vw_AuditAutor;
    else
        insert into _AuditSecuritate (Data, SessionId, IdUtilizator, Tabel, Operatie, Cheie, Valori)
        select Data, SessionId, IdUtilizator, '_GrupXActiuneXDrept', 'D', 'IdGrup=' || cast(OLD.IdGrup as varchar(20)) || '; ' || 'IdActiune=' || cast(OLD.IdActiune as varchar(20)) || '; ' || 'IdDrept=' || cast(OLD.IdDrept as varchar(20)),
            cast(null as varchar(1000))
        from _vw_AuditAutor;
    end if;
    return null;
end
$$;
create trigger TR_GrupXActiuneXDrept_Audit after insert or update or delete on _GrupXActiuneXDrept
    for each row execute function pv_auditgrupxactiunexdrept();
