// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QComboBox;

// The style pop-up's two manners: a style is indented under its set's heading by drawing, so
// that the item's text stays the style's own, and typing selects. Typing a code ("18B") or the
// start of a name ("American Pale") picks the first style that begins so, whether the menu is
// open or closed. A closed menu shows each match as the keys come and acts as if the user had
// chosen the last one once the typing ends (the platform's input interval passes, the menu loses
// the focus or opens, or Return is pressed): "18B" is one choice, not 1A, 18A and then 18B.
class BRWStyleMenu : public QObject
{
    Q_OBJECT
public:
    // The texts an item may be found by (its code and its name); none for headings and separators.
    using Keys = std::function<QStringList(int index)>;

    BRWStyleMenu(QComboBox *popUp, Keys keys);

    // Marks the item at the index as drawn one level in.
    static void setIndented(QComboBox *popUp, int index);
    static bool isIndented(const QComboBox *popUp, int index);

    // The first item after the current one (wrapping round) that the typed text begins; -1 when none.
    int matchingIndex(const QString &typed) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Ends a type-ahead on the closed menu: its last match is chosen, once.
    void finishTyping();

private:
    bool typed(const QString &text, bool open);

    QComboBox *m_popUp;
    Keys m_keys;
    QString m_typed;
    QElapsedTimer m_sinceLastKey;
    QTimer *m_typingEnds;
    bool m_choicePending = false;
};
