#pragma once
// "Aviz initial": the return notes an invoice may be made from, with the
// lines of the note the cursor stands on below them. "Adauga" takes the
// note (OK), closing the window takes none. The return invoice makes it
// once and keeps it.

#include <QDialog>
#include <functional>

class QPushButton;

namespace pv::ds {
class DataSet;
}

namespace pv::wdg {
class DBGrid;
class DataSource;
} // namespace pv::wdg

namespace pv {

class TFFReturFactAvizAvize : public QDialog {
    Q_OBJECT
public:
    // `followNote` reads the lines of the note `notes` stands on into
    // `lines`; it runs whenever the cursor moves among the notes.
    TFFReturFactAvizAvize(ds::DataSet* notes, ds::DataSet* lines, std::function<void()> followNote);

    wdg::DBGrid* gridAvize() const { return m_notes; }
    wdg::DBGrid* gridElemente() const { return m_lines; }
    QPushButton* btnAdauga() const { return m_add; }
    QPushButton* btnInchide() const { return m_close; }

    // The lines of the current note read again (after the notes opened).
    void FollowNote();

private:
    wdg::DBGrid* m_notes = nullptr;
    wdg::DBGrid* m_lines = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_close = nullptr;
    std::function<void()> m_follow;
};

} // namespace pv
