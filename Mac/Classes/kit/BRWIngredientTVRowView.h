// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;

// A list row of two lines with a value on the right (an ingredient with its note and amount). The
// subtitle is light on a selected (dark) row and mid-grey otherwise.
class BRWIngredientTVRowView : public QWidget
{
    Q_OBJECT
public:
    enum class BackgroundStyle { Light, Dark };

    explicit BRWIngredientTVRowView(QWidget *parent = nullptr);

    QLabel *textField() const { return m_title; }
    QLabel *subtitle() const { return m_subtitle; }
    QLabel *value() const { return m_value; }

    void setBackgroundStyle(BackgroundStyle style);

    // The height in pixels of a list row the design gives in points (22 for one line, 34 or 40 for
    // two), for the font in use. The design's rows are laid out for a 13-point system font whose
    // line is 16 pixels high: a font with a taller line makes the row taller by as much, and a row
    // is never lower than its view needs, so no descender or comma is cut off.
    static int rowHeight(int points, const QWidget *rowView);
    // The same for rows painted in this font without a row view.
    static int rowHeight(int points, const QFont &font);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_value = nullptr;
    BackgroundStyle m_style = BackgroundStyle::Light;
};
