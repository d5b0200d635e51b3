// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The framework reports, the application presents. The few alerts the framework owns (a failed
// save, availability advisories, location failures) go through here. The application installs a
// presenter that shows a modal message box; without one (tests, tools) each alert is recorded and
// answered with its first button, so nothing ever blocks a headless run.
class AlertService {
public:
    enum class Style { Informational, Warning, Critical };

    struct Alert {
        QString title;
        QString message;
        QStringList buttons;
        Style style = Style::Warning;
        // The answer when the alert is dismissed without a choice (Esc, closing its window): the
        // index of the button that changes nothing. -1 answers the last button.
        int cancelButton = -1;
    };

    // Returns the index of the button chosen.
    using Presenter = std::function<int(const Alert &)>;

    static void installPresenter(Presenter presenter);
    static int show(const Alert &alert);
    static int show(const QString &title, const QString &message,
                    const QStringList &buttons = {}, Style style = Style::Warning);

    // Alerts shown while no presenter was installed, oldest first.
    static QList<Alert> recorded();
    static void clearRecorded();
};
