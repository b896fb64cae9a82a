#pragma once
// The news page ("Stiri"): the maker's news site, read over HTTPS from the
// address in the settings (News/Address) and shown in a browser pane. Every
// request names the program: its own agent text, ";", the date and hour
// (yyyymmddhh), ";", "0". A few fields of the page receive the program's
// fixed texts when they exist. Refreshing the page (F5) is refused.

#include <QDateTime>

#include "framework/forms/FBaseForm.h"

class QTextBrowser;

namespace pv {

class TFFNews : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFNews(QObject* owner = nullptr);

    QTextBrowser* WebBrowser1 = nullptr;

    static QString UserAgent(const QString& own, const QDateTime& now);
    // Writes the fixed texts into the page's fields with those ids.
    static QString FillPageFields(const QString& html);
    // The page's address (the setting).
    static QString NewsAddress();

    void Navigate(const QUrl& url);
    void FormShow() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

private:
    bool m_shown = false;
};

} // namespace pv
