#pragma once
// The screens of a salary month's stages (advance, settlement): the month
// list, and on the month's page the firm, year and month, the stage's
// "Finalizeaza" box and comment, the fetch buttons and the stage's grid.
// The editability rule: the box is read-only while the month is closed;
// the grid, the comment and the fetch buttons are editable only while the
// month is open and the stage not finalised (the settlement keeps them
// editable in an open month whatever its box says).

#include <QVBoxLayout>
#include <QWidget>

#include "framework/forms/FMasterDetail.h"

class QPushButton;
class QHBoxLayout;

namespace pv {

class TFBOStageMonth;

// A panel of our own inside the document page (which may already carry a
// layout of the base form's).
inline QWidget* PagePanel(QWidget* page)
{
    auto* panel = new QWidget(page);
    if (!page->layout())
        new QVBoxLayout(page);
    page->layout()->addWidget(panel);
    return panel;
}

namespace wdg {
class DBCheckBox;
class DBEdit;
class DBText;
} // namespace wdg

class TFFStageMonth : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFStageMonth(QObject* owner = nullptr);

    TFBOStageMonth* Stage() const;
    void ActionList1Update() override;
    // A month is never added here.
    bool CanAddMaster() override { return false; }

    QPushButton* btnFetchAll() const { return m_fetchAll; }
    QPushButton* btnFetchMissing() const { return m_fetchMissing; }
    QPushButton* btnFetchCurrent() const { return m_fetchCurrent; }
    wdg::DBCheckBox* chkFinalizat() const { return m_finalizat; }

protected:
    // Builds the month header bound to the stage's flag and comment fields.
    void BuildStageHeader(const QString& FlagField, const QString& CommentField, const QString& FetchGroup);
    // A button of the header's second row running a handler.
    QPushButton* AddButton(const QString& Caption, std::function<void()> Handler);

private:
    QHBoxLayout* m_buttons = nullptr;
    QPushButton* m_fetchAll = nullptr;
    QPushButton* m_fetchMissing = nullptr;
    QPushButton* m_fetchCurrent = nullptr;
    wdg::DBCheckBox* m_finalizat = nullptr;
    wdg::DBEdit* m_comment = nullptr;
};

} // namespace pv
