// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// The framework reports, the application presents. The few alerts the framework owns (a failed
// save, availability advisories, location failures) go through here. The application installs a
// presenter that shows a modal message box; without one (tests, tools) each alert is recorded and
// answered with its first button, so nothing ever blocks a headless run.
class AlertService
{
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
        // Set (from makeId()) on an alert its sender may have to close itself, when what it
        // asks about has gone by; 0 otherwise.
        quint64 id = 0;
        // False for a report that asks nothing: show() returns at once (with its cancel button)
        // while the report stays open until the brewer closes it, so the program goes on meanwhile
        // (files a later start hands over are imported). A modal alert holds the program's work
        // (the import queue among it) until it is answered.
        bool waitsForAnswer = true;
    };

    // Returns the index of the button chosen.
    using Presenter = std::function<int(const Alert &)>;
    // Closes the alert with that id, if it is showing, as if it were dismissed without a choice.
    using Dismisser = std::function<void(quint64 id)>;

    static void installPresenter(Presenter presenter, Dismisser dismisser = {});
    static int show(const Alert &alert);
    static quint64 makeId();
    // Closes a showing alert: its show() returns the alert's cancel button. Nothing happens when
    // it is no longer showing.
    static void dismiss(quint64 id);
    static int show(const QString &title, const QString &message, const QStringList &buttons = {},
        Style style = Style::Warning);
    // A report that asks nothing (waitsForAnswer false): the program's work goes on while it is
    // open. For an alert that must hold its caller (a question, the last word before the program
    // ends), show().
    static void report(const QString &title, const QString &message, const QStringList &buttons = {},
        Style style = Style::Warning);

    // Alerts shown while no presenter was installed, oldest first.
    static QList<Alert> recorded();
    // Only the tests call this: they run without a presenter and read the record case by case.
    static void clearRecorded();
};
