// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AlertService.h"

#include <QDebug>
#include <QMutex>

namespace
{

struct State {
    QMutex mutex;
    AlertService::Presenter presenter;
    AlertService::Dismisser dismisser;
    quint64 lastId = 0;
    QList<AlertService::Alert> recorded;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void AlertService::installPresenter(Presenter presenter, Dismisser dismisser)
{
    QMutexLocker lock(&state().mutex);
    state().presenter = std::move(presenter);
    state().dismisser = std::move(dismisser);
}

quint64 AlertService::makeId()
{
    QMutexLocker lock(&state().mutex);
    return ++state().lastId;
}

void AlertService::dismiss(quint64 id)
{
    Dismisser dismisser;
    {
        QMutexLocker lock(&state().mutex);
        dismisser = state().dismisser;
    }
    if (dismisser && id != 0)
        dismisser(id);
}

int AlertService::show(const Alert &alert)
{
    Presenter presenter;
    {
        QMutexLocker lock(&state().mutex);
        presenter = state().presenter;
        if (!presenter) {
            state().recorded.append(alert);
            qInfo().noquote() << "alert:" << alert.title << "-" << alert.message;
            return 0;
        }
    }
    return presenter(alert);
}

int AlertService::show(const QString &title, const QString &message, const QStringList &buttons, Style style)
{
    return show(Alert { title, message, buttons, style });
}

void AlertService::report(
    const QString &title, const QString &message, const QStringList &buttons, Style style)
{
    Alert alert { title, message, buttons, style };
    alert.waitsForAnswer = false;
    show(alert);
}

QList<AlertService::Alert> AlertService::recorded()
{
    QMutexLocker lock(&state().mutex);
    return state().recorded;
}

void AlertService::clearRecorded()
{
    QMutexLocker lock(&state().mutex);
    state().recorded.clear();
}
