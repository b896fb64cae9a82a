#pragma once
// "View-uri rapoarte": the objects (views or tables) the designed reports
// read, each with the columns it offers. "... Alege" takes the object chosen
// in the list of the database's tables and views and adds a line for each of
// its columns not yet listed. "Salveaza" writes the object and its lines in
// one transaction. Changing them is the designer's right (the database
// refuses the others too).

#include "framework/forms/FBaseForm.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace pv::reports {

// The database's tables and views, by name.
QStringList DesignerDatabaseObjects();
// The columns of a table or view the database lists, with the designer's
// type of each ("int", "varchar", "float", "money", "datetime"), by name.
QList<QPair<QString, QString>> DesignerObjectColumns(const QString& object);
// Whether the logged-in user has the designer's right.
bool HasDesignerRight();

class TFFViews : public pv::TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFViews(QObject* owner = nullptr);

    QListWidget* lstViews = nullptr;
    QLineEdit* edtNume = nullptr;
    QLineEdit* edtObiect = nullptr;
    QComboBox* cbObiecte = nullptr;
    QTableWidget* grdCampuri = nullptr; // DBName, Caption, Type, IsVisible

    // "Salveaza" (false when refused, with the message shown).
    bool Save();
    int CurrentViewId() const { return m_id; }

private:
    void readViews(int select = 0);
    void showView(int id);
    void newView();
    void pickObject();
    void addFieldLine(int idField, const QString& dbName, const QString& caption, const QString& type, bool visible);
    void deleteView();
    void deleteLine();
    void applyRight();

    int m_id = 0; // 0: a new object not yet saved
    bool m_filling = false;
};

} // namespace pv::reports
