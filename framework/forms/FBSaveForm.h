#pragma once
// Layout persistence of a form: where its window was, the width and order
// of its grid columns and the position of its splitters, per owner, user,
// form, frame and screen size, in the tables metFORMS, metGRIDS and
// metIDTABLE (database/schema/011_form_layouts.sql; created here when
// missing).
//
// Keys are made of the owner's name, the user id, the form's name, the frame
// and the screen size; the form's caption is not part of them (a caption
// that shows a document number would start a new row for every document;
// a generic form shown with other contents restores only the columns it
// knows). A key longer than its column keeps its start and ends with a hash
// of the whole key, so it is stored, stays distinct and is found again.
//
// Loading and saving never stop a form: callers ignore their errors.

#include <QObject>
#include <QString>

class QWidget;

namespace pv::db {
class Connection;
}

namespace pv {

class TFFBaseForm;

class TFBSaveForm : public QObject {
    Q_OBJECT

public:
    explicit TFBSaveForm(QObject* owner = nullptr);

    // Lengths of the key columns.
    static constexpr int FormKeyLength = 200;
    static constexpr int GridKeyLength = 100;

    // The key parts: owner's name, user id, form's name, frame, screen size.
    static QString WindowKey(const TFFBaseForm* form);
    static QString SplitterKey(const TFFBaseForm* form, const QWidget* splitter, const QString& frame);
    static QString GridKey(const TFFBaseForm* form, const QString& frame);
    // A key cut to `length` characters with a hash of the whole key at its
    // end when it is longer.
    static QString FitKey(const QString& key, int length);

    // Creates the tables when metFORMS is missing.
    void EnsureTables();

    // One saved position (left, top, width, height); false when none.
    bool LoadPosition(const QString& key, int& left, int& top, int& width, int& height);
    void SavePosition(const QString& key, int left, int top, int width, int height);

    struct GridColumn {
        QString columnName;
        int indexId = 0;
        int width = 0;
    };
    QList<GridColumn> LoadGrid(const QString& formKey, const QString& gridName);
    void SaveGridColumn(const QString& formKey, const QString& gridName, const QString& columnName, int indexId,
                        int width);

    // The walks of the form.
    void LoadFormPosition(TFFBaseForm* form);
    void SaveFormPosition(TFFBaseForm* form);
    void LoadGridLayouts(TFFBaseForm* form);
    void SaveGridLayouts(TFFBaseForm* form);

private:
    db::Connection& connection() const;
};

} // namespace pv
