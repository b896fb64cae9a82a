#pragma once
// A question with any number of numbered answers. The first two answers
// have their labels and buttons at design; each further answer adds a row
// and makes the window 34 pixels taller. Clicking a numbered button, or
// pressing its digit, writes the number into the caller's variable and
// closes the dialog; closing it otherwise leaves the variable alone.
//
//   int answer = 0;
//   TFFDialogQuery dlg(owner);
//   dlg.Setup("Ce facem?", {"Salveaza", "Renunta", "Amana"}, answer);
//   RunModal(dlg);

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;

namespace pv {

class TFFDialogQuery : public QDialog {
    Q_OBJECT
public:
    explicit TFFDialogQuery(QWidget* parent = nullptr);

    // Fewer than two answers raise "Intrebarea are mai putine raspunsuri
    // decat 2!!!!". Answer must outlive the dialog's show.
    void Setup(const QString& Title, const QStringList& Answers, int& Answer);

    QLabel* lbTitle = nullptr;
    QLabel* lb1 = nullptr;
    QLabel* lb2 = nullptr;
    // The numbered buttons in order (button k + 1 at index k).
    QList<QPushButton*> AnswerButtons() const { return m_buttons; }
    // The answer the dialog remembers (the caller's variable), or nullptr.
    int* Answer() const { return m_answer; }

    // A numbered button's click: its number becomes the answer.
    void AnswerClick(QPushButton* button);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* MakeButton(int number, int top);
    QList<QPushButton*> m_buttons;
    int* m_answer = nullptr;
};

} // namespace pv
